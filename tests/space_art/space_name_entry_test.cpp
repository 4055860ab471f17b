// The space game's name entry on its high-score page, drawn with the game's
// own sprite font: the end marker (END, FIN) in every language at either
// size. The rows are kept for a person to look at in
// space_name_entry.png and space_name_entry_640.png, one language under
// the other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/end_marker_check.h"
#include "shell/game_data.h"
#include "shell/overlay_text.h"
#include "shell/screen_sheets.h"
#include "space_view_fixture.h"
#include "tile3d/frame_sheet.h"

namespace {

class SpaceNameEntryTest : public SpaceViewTest {
protected:
    void TearDown() override {
        End_Name_Entry();
        Free_Game_Messages();
        SpaceViewTest::TearDown();
    }
};

// The marker's letters stand apart, one run of columns each, take at least
// three fifths of the room a letter of the name takes, and keep a blank
// column from the name before it and a score of seven digits after it.
TEST_F(SpaceNameEntryTest, TheEndMarkerReadsInEveryLanguage) {
    for (const FrameSize size : {kSmallFrame, kLargeFrame}) {
        Unload_Level();
        start(size.width, size.height);
        FrameSheet sheet(1, static_cast<int>(std::size(kSheetLanguages)), size.width, size.height);
        int k = 0;
        for (const char* code : kSheetLanguages) {
            Free_Game_Messages();
            Load_Game_Messages(("DATA\\MSG_" + std::string(code) + ".TXT").c_str());
            const std::string word = message_text(48);
            const EndMarkerFit fit = end_marker_on_page(frame_);
            EXPECT_EQ(fit.letters, static_cast<int>(word.size()))
                << size.width << ", " << code << ": \"" << word << "\" runs its letters together";
            EXPECT_TRUE(fit.clear) << size.width << ", " << code << ": \"" << word << "\" touches the name or the score";
            EXPECT_GE(fit.room, 0.6) << size.width << ", " << code << ": \"" << word << "\" squeezed to " << fit.room
                                     << " of the name's room per letter";
            sheet.place(k++, frame_);
        }
        EXPECT_TRUE(sheet.save(size.width == kSmallFrame.width ? "space_name_entry.png" : "space_name_entry_640.png",
                               palette_));
    }
}

}  // namespace
