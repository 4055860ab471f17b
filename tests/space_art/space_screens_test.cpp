// What a player reads over the space game's scene, drawn from the game's
// own data folder by the game's own overlay, menu and credits: every menu
// page in every language, the status bar as the ship crosses the scene,
// and the attract mode's credits passing its texts and logo. The pictures
// are kept beside the test programs for a person to look at:
//   space_menus_<language>.png     every page, 320 x 200 and 640 x 480
//   space_menus_<language>_wave6.png  every page over the sixth wave, its swarm low (and _640)
//   space_hud.png                  the status bar, the ship left, middle, right
//   space_attract_<language>.png   the credits' pass, a frame every two lines
//   space_attract_640.png          the same in English at 640 x 480, every four lines
//   space_demo_<language>.png      a recorded game's sweep under DEMO and the prompt
//   space_demo_<language>_640.png  the same at 640 x 480
//   space_title_<language>.png     the title picture, alone and under every page
//   space_title_<language>_640.png the same at 640 x 480
// Beside them the checks that the credits never run over the attract
// mode's DEMO, its prompt, its logo or the ship, that the prompt leaves the
// ship in sight, that no menu line writes on the title's lettering or on
// the ship, and that every letter of every line reads over every scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/string_file.h"
#include "shell/high_scores.h"
#include "shell/menu_lines.h"
#include "shell/screen_sheets.h"
#include "shell/shell_state.h"
#include "space_view_fixture.h"
#include "spacegame/credits.h"
#include "spacegame/space_menu.h"
#include "spacegame/space_overlay.h"
#include "spacegame/space_step.h"
#include "palette_ramps.h"
#include "spacegame_intro.h"
#include "spacegame_scene.h"
#include "tile3d/frame_sheet.h"
#include "tile3d/world.h"

namespace {

using Page = ShownPage;
const Page kPages[] = {
    {"main, attract mode", true, MENU_MAIN, 0}, {"main, in a game", false, MENU_MAIN, 1},
    {"quit", true, MENU_QUIT, 5},               {"abandon", false, MENU_ABANDON, 5},
    {"high scores", true, MENU_HIGH_SCORES, 0}, {"game options", false, MENU_GAME_OPTIONS, 1},
    {"sound and video", false, MENU_SOUND_VIDEO, 2},
};
constexpr int kPageCount = static_cast<int>(std::size(kPages));
// The pages the attract mode's menu opens over the title.
const Page kTitlePages[] = {
    {"main", true, MENU_MAIN, 0},
    {"game options", true, MENU_GAME_OPTIONS, 1},
    {"high scores", true, MENU_HIGH_SCORES, 0},
    {"sound and video", true, MENU_SOUND_VIDEO, 0},
    {"quit", true, MENU_QUIT, 5},
};
constexpr int kTitlePageCount = static_cast<int>(std::size(kTitlePages));

constexpr FrameSize kSizes[] = {kSmallFrame, kLargeFrame};

// Letter faces over black: a menu line's at least, dimmed and translucent
// included; a credits line's when it shows whole or three quarters.
constexpr int kMenuFace = 40, kCreditsFace = 110;
// The brightness steps (of 255) that the edges of each line's letters keep
// over whatever lies beside them, bar a tenth of them: the dimmed menu
// lines are half translucent, the credits are drawn whole.
constexpr int kMenuEdge = 60, kCreditsEdge = 128;
// The step a tenth of each menu letter's own edges keep, at least.
constexpr int kMenuLetterEdge = 60;

// A recorded game's moves that sweep the ship right, all the way left and
// back, jumping every 60 steps.
std::vector<u8> sweep_with_jumps() {
    std::vector<u8> moves;
    for (const auto& [input, steps] : {std::pair{0x08, 200}, {0x04, 400}, {0x08, 200}})
        for (int k = 0; k < steps; ++k) moves.push_back(static_cast<u8>(input | (k % 60 < 4 ? 0x20 : 0)));
    return moves;
}

class SpaceScreensTest : public SpaceViewTest {
protected:
    void TearDown() override {
        Free_Credits();
        Free_Game_Messages();
        Free_Hi_Scores();
        menu_open = 0;
        paused = 0;
        attract_mode = 0;
        SpaceViewTest::TearDown();
    }

    void language(const char* code) {
        Free_Game_Messages();
        Load_Game_Messages(("DATA\\MSG_" + std::string(code) + ".TXT").c_str());
        Free_Credits();
        Load_Credits(("DATA\\CRD_" + std::string(code) + ".TXT").c_str());
    }

    // Wave `wave` set up in a `size` frame, its fly-in over.
    void start(FrameSize size, s32 wave = 1) {
        Unload_Level();
        SpaceViewTest::start(size.width, size.height);
        if (wave != 1) {
            progress.level = wave;
            attract_mode = 1;  // no song
            Setup_Level(0, 0);
            attract_mode = 0;
        }
        while (camera.fly_in) Space_Step();
        progress.score = 12340;
    }

    // The attract mode or a game paused under the open menu.
    void mode(bool attract, const Page* page) {
        attract_mode = attract;
        menu_open = page != nullptr;
        paused = !attract && page;
        demo_ended = 0;
        key_repeat_guard = 0.0f;
        menu_idle_timer = MENU_IDLE_TIME;
        if (!page) return;
        menu_page = page->page;
        menu_selection = page->selection;
        if (page->page == MENU_HIGH_SCORES) Load_Hi_Scores();
    }

    // The title's still picture shown in a `size` frame, as the attract
    // mode shows it (without its song).
    void title(FrameSize size) {
        Unload_Level();
        frame_.assign(static_cast<size_t>(size.width) * size.height, 0);
        frame_buffer = frame_.data();
        view_max_x = size.width - 1;
        view_max_y = size.height - 1;
        Load_Scene("LEVEL\\TITLE.DEF", "LEVEL\\TITLE.MAP");
        still_scene = 1;
        attract_mode = 1;
        Setup_Level(0, 0);
        still_screen = 500.0f;
    }
    void leave_title() {
        Unload_Level();
        still_scene = 0;
        still_screen = 0.0f;
    }

    // One frame as the game draws it: the scene (with the credits in the
    // attract mode) or the still picture, then the overlay.
    const std::vector<u8>& draw(bool attract, const Page* page) {
        mode(attract, page);
        std::fill(frame_.begin(), frame_.end(), 0);
        Draw_View();
        Game_Overlay(1.0f);
        Free_Hi_Scores();
        return frame_;
    }

    // The scene as Draw_Scene leaves it over a cleared frame.
    const std::vector<u8>& drawn_frame() {
        std::fill(frame_.begin(), frame_.end(), 0);
        Draw_Scene();
        return frame_;
    }

    template <class Paint>
    std::vector<bool> drawn_by(Paint&& paint) {
        return drawn_pixels(frame_, paint);
    }

    int brightness(u8 colour) const {
        return (30 * palette_[3 * colour] + 59 * palette_[3 * colour + 1] + 11 * palette_[3 * colour + 2]) / 100;
    }

    // The pixels `paint` alone draws at least `face` bright over black; the
    // frame is left as it was.
    template <class Paint>
    std::vector<bool> faces_of(Paint&& paint, int face) {
        const std::vector<u8> shown = frame_;
        drawn_by(paint);
        std::vector<bool> faces(frame_.size());
        for (size_t i = 0; i < frame_.size(); ++i) faces[i] = frame_[i] != 0 && brightness(frame_[i]) >= face;
        frame_ = shown;
        return faces;
    }

    // How well the lines of letters `paint` draws stand out in the frame
    // last drawn: the brightness steps across the edges of the letters'
    // faces (what `paint` alone draws at least `face` bright over black) to
    // the pixels beside them, rim or scene. For each line (a run of rows
    // with faces) the step a tenth of its edges fall short of; the least
    // of these.
    template <class Paint>
    int weak_letter_edge(Paint&& paint, int face) {
        const std::vector<u8> shown = frame_;
        const std::vector<bool> faces = faces_of(paint, face);
        const int width = viewport.max_x + 1, height = viewport.max_y + 1;
        int weakest = 255;
        std::vector<int> line;
        const auto close_line = [&] {
            if (line.size() < 20) return line.clear();
            std::nth_element(line.begin(), line.begin() + line.size() / 10, line.end());
            weakest = std::min(weakest, line[line.size() / 10]);
            line.clear();
        };
        for (int y = 1; y + 1 < height; ++y) {
            bool any = false;
            for (int x = 1; x + 1 < width; ++x) {
                const size_t i = static_cast<size_t>(y) * width + x;
                if (!faces[i]) continue;
                any = true;
                for (const size_t j : {i - 1, i + 1, i - width, i + width})
                    if (!faces[j]) line.push_back(std::abs(brightness(shown[i]) - brightness(shown[j])));
            }
            if (!any) close_line();
        }
        close_line();
        return weakest;
    }

    // The weakest letter `paint` draws over the frame last drawn. A letter
    // is a run of columns with faces (what `paint` alone draws at least
    // `face` bright over black) within a line (a run of rows with faces);
    // its score is the brightness step across its faces' edges, to rim or
    // scene, that a tenth of its edges fall short of: where part of a
    // letter fades into what lies under it, its score falls.
    struct WeakLetter {
        int score = 255, x = -1, y = -1;
    };
    template <class Paint>
    WeakLetter weakest_letter(Paint&& paint, int face) {
        const std::vector<u8> shown = frame_;
        const std::vector<bool> faces = faces_of(paint, face);
        const int width = viewport.max_x + 1, height = viewport.max_y + 1;
        const auto face_at = [&](int x, int y) { return faces[static_cast<size_t>(y) * width + x]; };
        WeakLetter weakest;
        std::vector<int> steps;
        for (int top = 1; top + 1 < height;) {
            int bottom = top;
            while (bottom + 1 < height && std::any_of(faces.begin() + bottom * width, faces.begin() + (bottom + 1) * width,
                                                     [](bool f) { return f; }))
                ++bottom;
            if (bottom == top) {
                ++top;
                continue;
            }
            for (int left = 1; left + 1 < width;) {
                int right = left;
                const auto column_has_face = [&](int x) {
                    for (int y = top; y < bottom; ++y)
                        if (face_at(x, y)) return true;
                    return false;
                };
                while (right + 1 < width && column_has_face(right)) ++right;
                if (right == left) {
                    ++left;
                    continue;
                }
                steps.clear();
                for (int y = std::max(top, 1); y < std::min(bottom, height - 1); ++y)
                    for (int x = left; x < right; ++x) {
                        const size_t i = static_cast<size_t>(y) * width + x;
                        if (!faces[i]) continue;
                        for (const size_t j : {i - 1, i + 1, i - width, i + width})
                            if (!faces[j]) steps.push_back(std::abs(brightness(shown[i]) - brightness(shown[j])));
                    }
                if (steps.size() >= 12) {
                    std::nth_element(steps.begin(), steps.begin() + steps.size() / 10, steps.end());
                    const int score = steps[steps.size() / 10];
                    if (score < weakest.score) weakest = {score, left, top};
                }
                left = right;
            }
            top = bottom;
        }
        return weakest;
    }

    // The pixels of the scene the ship's sprite gives, with the stars and
    // planets, which move from frame to frame, left out.
    std::vector<bool> ship_drawn() {
        const u8 stars = stars_on, planets = planets_on;
        stars_on = planets_on = 0;
        WorldObject& ship_object = objects[object_pools.ship];
        const s16 bitmap = ship_object.sprite_bitmap;
        ship_object.sprite_bitmap = -1;
        drawn_by([] { Draw_Scene(); });
        const std::vector<u8> without = frame_;
        ship_object.sprite_bitmap = bitmap;
        drawn_by([] { Draw_Scene(); });
        std::vector<bool> ship_pixels(frame_.size());
        for (size_t i = 0; i < frame_.size(); ++i) ship_pixels[i] = frame_[i] != without[i];
        stars_on = stars;
        planets_on = planets;
        return ship_pixels;
    }
};

TEST_F(SpaceScreensTest, EveryMenuPageInEveryLanguage) {
    for (const char* code : kSheetLanguages) {
        language(code);
        for (const FrameSize size : kSizes) {
            start(size);
            FrameSheet sheet(4, (kPageCount + 3) / 4, size.width, size.height);
            for (int p = 0; p < kPageCount; ++p) {
                sheet.place(p, draw(kPages[p].attract, &kPages[p]));
                const int edge = weak_letter_edge([] { Game_Menu(0.0f); }, kMenuFace);
                EXPECT_GE(edge, kMenuEdge) << code << " " << size.width << " x " << size.height << ", " << kPages[p].name;
            }
            EXPECT_TRUE(sheet.save("space_menus_" + std::string(code) + (size.width == 320 ? "" : "_640") + ".png",
                                   palette_));
        }
    }
}

TEST_F(SpaceScreensTest, TheStatusBarAsTheShipCrossesTheScene) {
    language("ENG");
    for (const FrameSize size : kSizes) {
        start(size);
        FrameSheet sheet(3, 1, size.width, size.height);
        const float middle = (ship.x_min + ship.x_max) / 2, reach = (ship.x_max - ship.x_min) / 2;
        for (int k = 0; k < 3; ++k) {
            camera.x += middle + static_cast<float>(k - 1) * reach - ship.x;
            ship.x = middle + static_cast<float>(k - 1) * reach;
            sheet.place(k, draw(false, nullptr));
        }
        EXPECT_TRUE(sheet.save(size.width == 320 ? "space_hud.png" : "space_hud_640.png", palette_));
    }
}

// Over a whole pass of the credits, in every language, no credits line
// writes where the DEMO, the prompt or the logo do.
TEST_F(SpaceScreensTest, TheCreditsPassClearOfTheAttractModesTextsAndLogo) {
    start(kSizes[0]);
    for (const char* code : kSheetLanguages) {
        language(code);
        mode(true, nullptr);
        const std::vector<bool> texts = drawn_by([] { Game_Overlay(1.0f); });
        const double lines = game_credits_count + 8;
        FrameSheet sheet(4, static_cast<int>(lines / 8) + 1, kSizes[0].width, kSizes[0].height);
        int k = 0;
        for (double line = -8; line < game_credits_count; line += 0.25) {
            credits_position = static_cast<float>(12 * line);
            const std::vector<bool> credits = drawn_by([] { Draw_Credits(); });
            EXPECT_EQ(pixels_in_both(credits, texts), 0) << code << ", the credits at line " << line;
            if (static_cast<int>(line * 4) % 8 != 0) continue;
            sheet.place(k++, draw(true, nullptr));
            const int edge = weak_letter_edge([] { Draw_Credits(); }, kCreditsFace);
            EXPECT_GE(edge, kCreditsEdge) << code << ", the credits at line " << line;
        }
        EXPECT_TRUE(sheet.save("space_attract_" + std::string(code) + ".png", palette_));
    }
}

// The attract mode's DEMO and prompt stand at the bottom right, where the
// ship flies at the bottom middle: as a recorded game sweeps the ship
// across its whole reach and jumps, in every language and at both sizes,
// no prompt pixel lies on the ship.
TEST_F(SpaceScreensTest, TheShipFliesClearOfTheAttractModesTexts) {
    std::vector<u8> moves = sweep_with_jumps();
    for (const char* code : kSheetLanguages) {
        language(code);
        for (const FrameSize size : kSizes) {
            SCOPED_TRACE(testing::Message() << code << " " << size.width << " x " << size.height);
            start(size);
            FrameSheet sheet(4, 2, size.width, size.height);
            Player_Movement_Table = moves.data();
            demo_step_count = static_cast<s32>(moves.size());
            demo_step_index = 0;
            credits_position = CREDITS_START;  // no credits line over the frames
            mode(true, nullptr);
            const std::vector<bool> texts = drawn_by([] { Game_Overlay(1.0f); });
            for (size_t step = 0; step + 1 < moves.size(); ++step) {
                Space_Step();
                if (step % 16 != 0) continue;
                credits_position = CREDITS_START;
                const std::vector<bool> ship_pixels = ship_drawn();
                EXPECT_EQ(pixels_in_both(ship_pixels, texts), 0) << "step " << step;
                if (step % 112 == 0) sheet.place(static_cast<int>(step / 112), draw(true, nullptr));
            }
            Player_Movement_Table = nullptr;
            EXPECT_TRUE(sheet.save("space_demo_" + std::string(code) + (size.width == 320 ? "" : "_640") + ".png",
                                   palette_));
        }
    }
}

// The pixels of the frame that show the title picture's lettering, as the
// background scales the picture to the frame (nearest neighbour), checked
// against the frame the still picture gives.
std::vector<bool> title_lettering(const std::vector<u8>& frame, int width, int height) {
    GlyphSet glyphs;
    std::string error;
    EXPECT_TRUE(load_glyphs(ARCADE_CONTENT_DIR "/shooter/glyphs_base.txt", glyphs, error)) << error;
    char name[100] = "";
    zq_io_strfile_get("Application", "Title", name, sizeof name, "DATA\\TEXTS.TXT");
    const Canvas8 letters = space_title_lettering(glyphs, name);
    std::vector<bool> mask(frame.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int px = static_cast<int>((static_cast<int64_t>(x) * (letters.width() * 65536 / width)) >> 16);
            const int py = static_cast<int>((static_cast<int64_t>(y) * (letters.height() * 65536 / height)) >> 16);
            const size_t from = static_cast<size_t>(py) * letters.width() + px, at = static_cast<size_t>(y) * width + x;
            if (!letters.opaque()[from]) continue;
            mask[at] = true;
            EXPECT_EQ(frame[at], game_colour(letters.pixels()[from])) << "the title's lettering at " << x << ", " << y;
        }
    return mask;
}

// The mask grown by a pixel every way.
std::vector<bool> grown(const std::vector<bool>& mask, int width, int height) {
    std::vector<bool> out(mask.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx >= 0 && sy >= 0 && sx < width && sy < height && mask[static_cast<size_t>(sy) * width + sx])
                        out[static_cast<size_t>(y) * width + x] = true;
                }
    return out;
}

// The title picture, alone and under every page of the attract mode's
// menu, in every language and at both sizes: no pixel of any page's lines (with the pointer and
// either window line) falls on the lettering or next to it. The
// high-score table fills the screen; over the title it first covers the
// picture with its sky alone, so none of the lettering shows.
TEST_F(SpaceScreensTest, TheMenuLinesKeepClearOfTheTitlesLettering) {
    for (const FrameSize size : kSizes) {
        title(size);
        mode(true, nullptr);
        std::fill(frame_.begin(), frame_.end(), 0);
        Draw_View();
        const std::vector<u8> picture = frame_;
        const std::vector<bool> lettering = title_lettering(picture, size.width, size.height);
        ASSERT_GT(std::count(lettering.begin(), lettering.end(), true), size.width) << "the title has its lettering";
        const std::vector<bool> near_lettering = grown(lettering, size.width, size.height);
        for (const char* code : kSheetLanguages) {
            SCOPED_TRACE(testing::Message() << code << " " << size.width << " x " << size.height);
            language(code);
            FrameSheet sheet(3, 2, size.width, size.height);
            sheet.place(0, draw(true, nullptr));
            for (int p = 0; p < kTitlePageCount; ++p) sheet.place(p + 1, draw(true, &kTitlePages[p]));
            // Every page's lines, a game's too, though those never open over
            // the title, whose scene has no status bar.
            for (const Page& page : kPages) {
                if (page.page == MENU_HIGH_SCORES) {
                    draw(true, &page);
                    int shown = 0;
                    for (size_t i = 0; i < frame_.size(); ++i) shown += lettering[i] && frame_[i] == picture[i];
                    EXPECT_EQ(shown, 0) << "lettering pixels left beside the high scores";
                    continue;
                }
                for (const s32 full_screen : {0, 1}) {
                    fullscreen_flag = full_screen;
                    mode(page.attract, &page);
                    const std::vector<bool> lines = drawn_by([] { Game_Menu(0.0f); });
                    EXPECT_EQ(pixels_in_both(lines, near_lettering), 0) << page.name << ", full screen " << full_screen;
                }
                fullscreen_flag = 0;
            }
            EXPECT_TRUE(sheet.save("space_title_" + std::string(code) + (size.width == 320 ? "" : "_640") + ".png",
                                   palette_));
        }
        leave_title();
    }
}

// Every letter of every line of every page, lit or dimmed, in every
// language and at both sizes, over every scene the menu opens on: the
// title, and the first, fourth and sixth waves (the attract mode's recorded
// games) as the swarm comes down. Each letter is measured at its weakest
// edges, so one that fades where it crosses a base's emblem or the swarm
// fails however well the rest of its line reads. The pages over the sixth
// wave, its swarm low, go on a sheet.
TEST_F(SpaceScreensTest, EveryLetterOfEveryMenuLineReadsOverEveryScene) {
    std::vector<u8> idle(4000, 0);
    for (const char* code : kSheetLanguages) {
        language(code);
        for (const FrameSize size : kSizes) {
            SCOPED_TRACE(testing::Message() << code << " " << size.width << " x " << size.height);
            // The high-score page's table, without the sky it covers the
            // title's lettering with.
            const auto check = [&](const Page& page, const char* scene, int step) {
                const bool table = page.page == MENU_HIGH_SCORES;
                const WeakLetter letter = weakest_letter(
                    [table] {
                        if (table) Draw_Hi_Scores();
                        else Game_Menu(0.0f);
                    },
                    kMenuFace);
                EXPECT_GE(letter.score, kMenuLetterEdge) << page.name << " over " << scene << " at step " << step
                                                         << ": the letter at " << letter.x << ", " << letter.y;
            };
            title(size);
            for (const Page& page : kTitlePages) {
                draw(true, &page);
                check(page, "the title", 0);
            }
            leave_title();
            FrameSheet sheet(4, (kPageCount + 3) / 4, size.width, size.height);
            for (const int wave : {1, 4, 6}) {
                start(size, wave);
                Player_Movement_Table = idle.data();
                demo_step_count = static_cast<s32>(idle.size());
                demo_step_index = 0;
                for (int step = 0; step <= 3000; ++step) {
                    attract_mode = 1;
                    if (step % 1500 == 0)
                        for (int p = 0; p < kPageCount; ++p) {
                            draw(kPages[p].attract, &kPages[p]);
                            check(kPages[p], ("wave " + std::to_string(wave)).c_str(), step);
                            if (wave == 6 && step == 3000) sheet.place(p, frame_);
                        }
                    Space_Step();
                }
                Player_Movement_Table = nullptr;
            }
            EXPECT_TRUE(sheet.save("space_menus_" + std::string(code) + (size.width == 320 ? "" : "_640") + "_wave6.png",
                                   palette_));
        }
    }
}

// The quit and abandon pages put their answers where the ship's nose is:
// while they ask, the ship is not drawn, so no line of theirs lies on it;
// under the main page it stays. Every language, both sizes.
TEST_F(SpaceScreensTest, TheQuestionsLeaveTheShipOutOfThePicture) {
    const Page& main = kPages[0];
    for (const char* code : kSheetLanguages) {
        language(code);
        for (const FrameSize size : kSizes) {
            SCOPED_TRACE(testing::Message() << code << " " << size.width << " x " << size.height);
            start(size);
            mode(main.attract, &main);
            const std::vector<bool> under_main = ship_drawn();
            EXPECT_GT(std::count(under_main.begin(), under_main.end(), true), 0) << "the ship under the main page";
            for (const Page& page : kPages) {
                if (page.page != MENU_QUIT && page.page != MENU_ABANDON) continue;
                mode(page.attract, &page);
                const std::vector<bool> ship_pixels = ship_drawn();
                const std::vector<bool> lines = drawn_by([] { Game_Menu(0.0f); });
                EXPECT_EQ(pixels_in_both(ship_pixels, lines), 0) << page.name;
            }
        }
    }
}

// As a recorded game sweeps the ship across its reach and jumps, and the
// credits pass from the bottom of their window to its top, nothing of the
// credits shows on the ship: it stands in front of them. Every language,
// both sizes.
TEST_F(SpaceScreensTest, TheShipStandsInFrontOfTheCredits) {
    std::vector<u8> moves = sweep_with_jumps();
    for (const char* code : kSheetLanguages) {
        language(code);
        for (const FrameSize size : kSizes) {
            SCOPED_TRACE(testing::Message() << code << " " << size.width << " x " << size.height);
            start(size);
            Player_Movement_Table = moves.data();
            demo_step_count = static_cast<s32>(moves.size());
            demo_step_index = 0;
            mode(true, nullptr);
            stars_on = planets_on = 0;  // they move from frame to frame
            for (size_t step = 0; step + 1 < moves.size(); ++step) {
                Space_Step();
                if (step % 100 != 2) continue;  // a jump's start and its height among the frames
                const std::vector<bool> ship_pixels = ship_drawn();
                credits_position = CREDITS_START;
                const std::vector<u8> without = drawn_frame();
                for (double line = -8; line < game_credits_count; line += 1.5) {
                    credits_position = static_cast<float>(12 * line);
                    const std::vector<u8>& with = drawn_frame();
                    int covered = 0;
                    for (size_t i = 0; i < with.size(); ++i) covered += ship_pixels[i] && with[i] != without[i];
                    EXPECT_EQ(covered, 0) << "step " << step << ", the credits at line " << line;
                }
            }
            Player_Movement_Table = nullptr;
            credits_position = CREDITS_START;
        }
    }
}

TEST_F(SpaceScreensTest, TheCreditsPassAt640x480) {
    language("ENG");
    start(kLargeFrame);
    FrameSheet sheet(3, game_credits_count / 12 + 1, kLargeFrame.width, kLargeFrame.height);
    int k = 0;
    for (int line = -8; line < game_credits_count; line += 4) {
        credits_position = static_cast<float>(12 * line);
        sheet.place(k++, draw(true, nullptr));
    }
    EXPECT_TRUE(sheet.save("space_attract_640.png", palette_));
}

}  // namespace
