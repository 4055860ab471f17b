// The maze game played whole on its generated data, on the headless host
// with scripted keys, from start-up to the quit page: a key in the attract
// mode opens the menu, a new game starts in the world-selection hub, where
// the player walks onto the first world's portal; the hidden key leaves one
// pellet of its first level and eating it clears the level; in the second
// level the menu saves into the third slot and abandons the game; the
// attract mode's menu loads the slot, and the player eats a row of pellets,
// then loses its three lives to the ghosts; the game over leads to the
// name entry, the high-score table is shown from the menu, and the quit
// page's YES ends the program with 0. The saved games and the high scores
// are checked byte for byte. A second run steps the volumes on the options
// page and finds them in the settings file.
//
// The pictures of every moment were looked at before their hashes were kept;
// they are written beside the test program (maze_whole_<moment>.png) for a
// person to look at again.
#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "maze_run.h"

namespace {

// A script for the headless host, built frame by frame. Arrow keys are held
// for one frame, as the game reads them from the keyboard's state; Escape,
// Tab and (while the menu is open) Return also reach the game through their
// key messages, so a press and release at once is enough for them.
class Script {
public:
    void at(int frame, const std::string& action) { text_ << "frame " << frame << ' ' << action << '\n'; }
    void tap(int frame, const char* key) {
        at(frame, std::string("keydown ") + key);
        at(frame + 1, std::string("keyup ") + key);
    }
    // Every present from `first` to `last` followed by `ms` of virtual time,
    // so that the logic runs many steps a frame (the overlay's countdowns
    // still run one tick a frame).
    void fast(int first, int last, int ms) {
        for (int frame = first; frame <= last; ++frame) at(frame, "wait " + std::to_string(ms));
    }
    void moment(int frame, const std::string& name) {
        at(frame, "dump " + name + ".png");
        at(frame, "hash");
    }
    // The program must have quit by `frame`; 7 tells that it did not.
    std::string text(int frame) const { return text_.str() + "frame " + std::to_string(frame) + " end 7\n"; }

private:
    std::ostringstream text_;
};

using maze_run::Moment;

// The whole game's keys, frame by frame, as found by looking at the
// pictures of a run. The spacing of the menu's keys leaves its key repeat
// guard (24 frames after Escape, 8 after a choice) run out between them.
void WholeGameKeys(Script& s) {
    s.tap(40, "A");  // any key during the demo opens the menu
    s.at(90, "key Return");  // NEW GAME: the hub
    // The player runs left from its start and stops at the wall; each held
    // key then takes it to the end of a corridor: up, left, up the left edge
    // to the row under the portals, and right until the first way up, the
    // first world's portal, whose top it reaches. Down, then Right as it
    // passes the portal's entry, takes it in: the first level begins.
    s.at(480, "keydown Up");
    s.at(540, "keyup Up");
    s.at(540, "keydown Left");
    s.at(600, "keyup Left");
    s.at(600, "keydown Up");
    s.at(760, "keyup Up");
    s.tap(760, "Right");
    s.at(762, "keydown Up");
    s.at(890, "keyup Up");
    s.tap(900, "Down");
    s.at(920, "keydown Right");
    s.at(950, "keyup Right");
    s.at(1102, "key Tab");  // one pellet left of the first level
    s.at(1102, "keydown Down");  // the player turns down the first corridor and eats it
    s.at(1142, "keyup Down");
    // The second level: save into the third slot, then abandon the game.
    s.at(1692, "key Escape");
    s.tap(1722, "Down");  // SAVE GAME
    s.at(1742, "key Return");
    s.tap(1762, "Down");
    s.tap(1782, "Down");  // the third slot
    s.at(1802, "key Return");
    s.tap(1822, "Up");  // ABANDON GAME
    s.at(1842, "key Return");
    s.tap(1862, "Up");  // YES
    s.at(1882, "key Return");
    // The attract mode's menu: load the slot under the cursor, which stayed.
    s.tap(1902, "Down");  // LOAD GAME
    s.at(1922, "key Return");
    s.at(1942, "key Return");
    // The player eats its way down to the bottom row and along it, then
    // waits with Up held; the ghosts catch it three times over (it starts
    // up the middle after each), and the logic runs 20 steps a frame
    // meanwhile.
    s.at(1962, "keydown Down");
    s.fast(1992, 2480, 190);
    s.at(2030, "keyup Down");
    s.at(2030, "keydown Right");
    s.at(2050, "keyup Right");
    s.at(2050, "keydown Up");
    s.at(2480, "keyup Up");
    // The name entry: D, then B, then '=' (below the blank), moving along
    // the name with Right and Left; Space and Return move on a letter, and
    // past the last one the table is saved.
    for (int frame : {2602, 2617, 2632}) s.tap(frame, "Up");
    s.tap(2652, "space");
    s.tap(2682, "Right");
    s.tap(2707, "Down");
    s.tap(2722, "Down");
    s.tap(2737, "Left");
    s.tap(2757, "Up");
    for (int frame : {2782, 2812, 2842}) s.tap(frame, "Return");
    // Back in the attract mode's menu: the high scores, then quit.
    s.tap(2877, "Down");
    s.tap(2897, "Down");  // HIGH SCORES
    s.at(2917, "key Return");
    s.at(2942, "key Escape");
    for (int frame : {2972, 2992, 3012}) s.tap(frame, "Down");  // QUIT
    s.at(3032, "key Return");
    s.tap(3052, "Up");  // YES
    s.at(3072, "key Return");
}

const Moment kMoments[] = {
    {"attract", 30, 0x23204b311320f4bfull},  // the first demo, with its texts
    {"attract_menu", 70, 0x339b140b0cddd794ull},  // the menu over the demo
    {"hub", 300, 0x3155d0f6068db621ull},  // the hub, its lap and countdown
    {"portal", 890, 0x390e455bb6de0713ull},  // on the first world's portal, whose name shows
    {"level_start", 1042, 0xa546389cde02d937ull},  // the first world's first level
    {"level_cleared", 1242, 0x5049d21c58d7164bull},  // its last pellet eaten
    {"next_level", 1672, 0x783174befc903345ull},  // the second level
    {"save_page", 1797, 0x767ef5a610cbe92aull},  // the cursor on the third slot
    {"saved", 1817, 0xe95273ac76275f09ull},  // back on the main page, the game kept
    {"abandon_page", 1877, 0x13708beef05c688full},  // YES chosen
    {"attract_again", 1897, 0x13459433f23ac824ull},  // the attract mode's menu after abandoning
    {"load_page", 1937, 0x4038a6dfdf3bbc49ull},  // the third slot holds the second level of lap 1
    {"loaded", 1972, 0xb625483d91daa0d2ull},  // the loaded game starts: score 0, three lives
    {"game_over", 2520, 0x3ceb26f4c5b162baull},  // the last life lost
    {"name_entry", 2772, 0x5757c13c28237a99ull},  // "DB=" entered, not yet confirmed
    {"high_scores", 2937, 0x671a261d71a821e7ull},  // the table with the new name on top
    {"quit_page", 3067, 0x5e6f0ce8fbff7cffull},  // YES chosen
};

constexpr int kWholeGameLastFrame = 3200;

// The 10 slots of data\games.dat: the third holds lap 1, world 1 (0),
// level 2, score 0 and 3 lives; the others are empty.
std::string ExpectedSavedGames() {
    std::string bytes(110, '\0');
    const std::array<uint8_t, 11> slot = {1, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0};
    for (size_t i = 0; i < slot.size(); ++i) bytes[2 * 11 + i] = static_cast<char>(slot[i]);
    return bytes;
}

// data\hi_score.dat: the new score on top with its name, the nine default
// rows (100, "AAA") below.
std::string ExpectedHighScores(int32_t score, const char* name) {
    std::string bytes;
    for (int row = 0; row < 10; ++row) {
        const int32_t value = row == 0 ? score : 100;
        for (int b = 0; b < 4; ++b) bytes += static_cast<char>((value >> (8 * b)) & 0xFF);
        bytes.append(row == 0 ? name : "AAA", 3);
        bytes += '\0';
    }
    return bytes;
}

class MazeWholeGame : public ::testing::Test {
protected:
    void SetUp() override {
        if (TestBinDir().empty()) GTEST_SKIP() << "run through ctest (ARCADE_TEST_BIN)";
        maze_run::CopyData(dir_, false);
    }

    int run(const std::string& script) { return maze_run::RunLogged(dir_, script); }

    // Every moment's frame logged with its kept hash.
    template <size_t N>
    void expect_hashes(const Moment (&moments)[N]) {
        const std::map<int, uint64_t> hashes = maze_run::LoggedHashes(dir_);
        for (const Moment& m : moments) ASSERT_NO_FATAL_FAILURE(maze_run::ExpectLoggedHash(hashes, m));
    }

    // A file the game wrote into its DATA folder, whatever the case of its name.
    std::string written(const std::string& name) {
        for (const std::string& entry : dir_.entries("DATA")) {
            std::string lower = entry;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower == name) return read_text(dir_.file("DATA/" + entry));
        }
        ADD_FAILURE() << "DATA/" << name << " not written";
        return "";
    }

    void keep_picture(const std::string& name) {
        if (!std::filesystem::exists(dir_.file(name + ".png"))) return;
        std::filesystem::copy_file(dir_.file(name + ".png"), TestBinDir() + "/maze_whole_" + name + ".png",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    ScratchDir dir_;
};

TEST_F(MazeWholeGame, PlaysFromTheAttractModeToTheQuitPageAndKeepsItsFiles) {
    Script script;
    WholeGameKeys(script);
    for (const Moment& m : kMoments) script.moment(m.present, m.name);
    EXPECT_EQ(run(script.text(kWholeGameLastFrame)), 0) << read_text(dir_.file("stderr.txt"));
    for (const Moment& m : kMoments) keep_picture(m.name);

    EXPECT_EQ(written("games.dat"), ExpectedSavedGames());
    // The loaded game's score: 25 pellets and a power pellet.
    EXPECT_EQ(written("hi_score.dat"), ExpectedHighScores(300, "DB="));
    expect_hashes(kMoments);
}

// The options page reached from the attract mode's menu: Right steps the
// music up to 100 and no further, Return there wraps it to silence, Left
// steps the sound down from the settings' 75 onto the steps of 10; quitting
// writes both volumes into the settings file.
void VolumeKeys(Script& s) {
    s.tap(40, "A");
    for (int frame : {70, 85, 100, 115}) s.tap(frame, "Down");  // OPTIONS
    s.at(130, "key Return");
    for (int frame : {150, 165, 180, 195}) s.tap(frame, "Right");
    s.at(215, "key Return");
    s.tap(230, "Down");
    s.tap(245, "Left");
    s.tap(260, "Left");
    s.at(280, "key Escape");
    s.tap(310, "Down");  // QUIT
    s.at(325, "key Return");
    s.tap(340, "Up");  // YES
    s.at(355, "key Return");
}

const Moment kVolumeMoments[] = {
    {"options", 145, 0x15071fa89cb45d9cull},  // both bars at the settings' 75
    {"music_full", 210, 0xd2cfe14db370eaf0ull},  // the music bar's last mark
    {"volumes_set", 275, 0x2cbabee9d9c61771ull},  // the music off, the sound at 60
};

TEST_F(MazeWholeGame, TheOptionsPagesVolumeBarsFollowTheKeysAndReachTheSettingsFile) {
    const std::string ini_name = maze_run::Setting(dir_, "INIFile");
    ASSERT_FALSE(ini_name.empty());
    Script script;
    VolumeKeys(script);
    for (const Moment& m : kVolumeMoments) script.moment(m.present, m.name);
    EXPECT_EQ(run(script.text(500)), 0) << read_text(dir_.file("stderr.txt"));
    for (const Moment& m : kVolumeMoments) keep_picture(m.name);

    const std::string ini = read_text(dir_.file(ini_name));
    for (const char* line : {"MusicVolume=0\r\n", "SoundVolume=60\r\n"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
    expect_hashes(kVolumeMoments);
}

}  // namespace
