#include "tile3d/hud_sprites.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_box.h"
#include "tile3d/level_fixture.h"
#include "tile3d/render_fixture.h"
#include "tile3d/renderer.h"
#include "tile3d/viewport.h"

namespace {

TEST(SpriteFontTest, CharactersMapToTheirSprites) {
    init_sprite_font();
    const struct {
        int code, sprite;
    } cases[] = {
        {'A', 200}, {'Z', 225}, {'0', 226}, {'9', 235}, {' ', 236}, {'-', 237}, {255, 238}, {'!', 239},
        {')', 246}, {'@', 247}, {'*', 248}, {'\\', 249}, {':', 250}, {',', 251}, {'=', 252}, {'.', 253},
        {'+', 254}, {'?', 255}, {'"', 256}, {';', 257}, {'/', 258}, {'a', 170}, {'z', 170}, {0, 170},
        {128, 170}, {254, 170},
    };
    for (const auto& c : cases) EXPECT_EQ(SpriteFontMap[c.code], c.sprite) << c.code;
}

// Sprites drawn flat on a 320 x 200 screen at the projection 200 / 166:
// the fixture's sprite 1 and the characters A, B, 1, the apostrophe and
// the unknown character's sprite 170, each a solid colour of its own.
class HudSpriteTest : public LevelTest {
protected:
    static constexpr uint8_t kA = 70, kB = 71, kOne = 72, kUnknown = 73, kApostrophe = 74;

    void SetUp() override {
        LevelTest::SetUp();
        FixtureLevel level = solid_colour_level(corridor_layout());
        const struct {
            const char* name;
            int sprite;
            uint8_t colour;
        } glyphs[] = {{"GA", 200, kA}, {"GB", 201, kB}, {"G1", 227, kOne}, {"GX", 170, kUnknown},
                     {"GQ", 244, kApostrophe}};
        for (const auto& g : glyphs) {
            write_picture(std::string(g.name) + ".PCX", 4, 4, {g.colour});
            level.definition.sprite_bitmaps.push_back({g.name, std::string(g.name) + ".PCX"});
            level.definition.sprites.push_back({g.sprite, g.name, 4, 4, 0, {}});
        }
        write_fixture_level(level, "HUD");
        ASSERT_EQ(Load_Level("HUD.DEF", "HUD.MAP", 1), 0);
        init_sprite_font();
        viewport = ViewportState{};
        viewport.focal_x = 200;
        viewport.focal_y = 166;
        frame.assign(320 * 200, 0);
        frame_buffer = frame.data();
    }
    void TearDown() override {
        frame_buffer = nullptr;
        viewport = ViewportState{};
        shading = ShadingSettings{};
        free_transparency_tables();
        LevelTest::TearDown();
    }

    using Box = FrameBox;
    // Where the frame holds `colour`.
    Box box_of(uint8_t colour) const { return frame_box(frame.data(), 320, 200, colour); }

    std::vector<uint8_t> frame;
};

TEST_F(HudSpriteTest, PositionAndSizeAreInHudUnits) {
    draw_hud_sprite(kFixtureSprite, 10, 10, 0, 15, 0, 12, 8, 0, 0);
    const Box b = box_of(kSpriteColour);
    EXPECT_EQ(b.left, 20);
    EXPECT_EQ(b.top, 18);
    EXPECT_EQ(b.width(), 16);
    EXPECT_EQ(b.height(), 19);
    EXPECT_EQ(b.count, 16 * 19);

    const WorldObject& scratch = objects[HUD_OBJECT];
    EXPECT_EQ(scratch.height, 12);
    EXPECT_EQ(scratch.width, 8);
    EXPECT_EQ(scratch.z, 0);
}

TEST_F(HudSpriteTest, LightAndBrightnessAreKeptWithinTheShadeTable) {
    const struct {
        int light, brightness, kept_light, kept_brightness;
    } cases[] = {{40, 99, 15, 15}, {-3, -1, 0, 0}, {7, 9, 7, 9}};
    for (const auto& c : cases) {
        draw_hud_sprite(kFixtureSprite, 10, 10, c.light, c.brightness, 1, 12, 8, 1, 1);
        EXPECT_EQ(objects[HUD_OBJECT].light, c.kept_light);
        EXPECT_EQ(objects[HUD_OBJECT].brightness, c.kept_brightness);
        EXPECT_EQ(objects[HUD_OBJECT].flag, 1) << "the given flag, not the sprite's";
        EXPECT_EQ(objects[HUD_OBJECT].mirror, 1);
        EXPECT_EQ(objects[HUD_OBJECT].flip, 1);
    }
}

TEST_F(HudSpriteTest, TextStepsEveryCharacterBlanksIncluded) {
    draw_sprite_text("AB 1", 10, 10, 0, 15, 0, 12, 8, 0, 0, 10);
    const struct {
        uint8_t colour;
        int left;
    } glyphs[] = {{kA, 20}, {kB, 40}, {kOne, 80}};
    for (const auto& g : glyphs) {
        const Box b = box_of(g.colour);
        EXPECT_EQ(b.left, g.left) << int(g.colour);
        EXPECT_EQ(b.top, 18) << int(g.colour);
        EXPECT_EQ(b.count, 16 * 19) << int(g.colour);
    }
    EXPECT_EQ(box_of(0).count, 320 * 200 - 3 * 16 * 19) << "the blank draws nothing";

    frame.assign(frame.size(), 0);
    draw_sprite_text("a\xFE", 10, 10, 0, 15, 0, 12, 8, 0, 0, 10);  // lower case and codes past 127
    EXPECT_EQ(box_of(kUnknown).count, 2 * 16 * 19);
}

// The fonts draw the apostrophe at the left of its place, so a whole
// step after it would part the word ("L' ESSAIM"): it advances by 4 of
// the step's 10 units, the next letter 8 pixels on.
TEST_F(HudSpriteTest, AnApostropheTakesANarrowPlace) {
    draw_sprite_text("A'B'", 10, 10, 0, 15, 0, 12, 8, 0, 0, 10);
    EXPECT_EQ(box_of(kA).left, 20);
    EXPECT_EQ(box_of(kApostrophe).left, 40);
    EXPECT_EQ(box_of(kB).left, 48);
    EXPECT_EQ(box_of(kApostrophe).right, 68 + 15) << "the second after a whole step";
}

TEST_F(HudSpriteTest, ShadeRowAndBlendTableComeFromTheArguments) {
    // Recording tables: shade row light x 16 + brightness gives colour c + light
    // - (15 - brightness), blend table n adds n to the screen colour.
    load_recording_tables();
    shading.shade_objects = 1;
    const struct {
        int light, brightness;
        uint8_t flag, colour;
    } cases[] = {
        {0, 15, 0, kSpriteColour},           // the identity row
        {2, 7, 0, kSpriteColour + 2 - 8},    // row 39
        {40, 99, 0, kSpriteColour + 15},     // row 255, the last
        {-5, -5, 0, kSpriteColour - 15},     // row 0
        {3, 3, 2, 2},                        // flag 2 blends over colour 0 through the second table, unshaded
    };
    for (const auto& c : cases) {
        frame.assign(frame.size(), 0);
        draw_hud_sprite(kFixtureSprite, 10, 10, c.light, c.brightness, c.flag, 12, 8, 0, 0);
        EXPECT_EQ(box_of(c.colour).count, 16 * 19) << c.light << " " << c.brightness;
    }
}

TEST_F(HudSpriteTest, ShadingOffDrawsUnshadedButStillBlends) {
    load_recording_tables();
    shading.shade_objects = 0;
    draw_hud_sprite(kFixtureSprite, 10, 10, 2, 7, 0, 12, 8, 0, 0);
    EXPECT_EQ(box_of(kSpriteColour).count, 16 * 19) << "row 39 is not applied";
    frame.assign(frame.size(), 0);
    draw_hud_sprite(kFixtureSprite, 10, 10, 3, 3, 2, 12, 8, 0, 0);
    EXPECT_EQ(box_of(2).count, 16 * 19);
}

// A frame wider than the HUD's usual clip window still shows its right side.
TEST_F(HudSpriteTest, AFrameWiderThanTheClipWindowIsDrawnToItsRightEdge) {
    std::vector<uint8_t> wide(2000 * 200, 0);
    frame_buffer = wide.data();
    viewport.max_x = 1999;
    viewport.centre_x = 1000;
    draw_hud_sprite(kFixtureSprite, 900, 10, 0, 15, 0, 12, 8, 0, 0);  // columns 1800 .. 1815
    const FrameBox b = frame_box(wide.data(), 2000, 200, kSpriteColour);
    EXPECT_EQ(b.left, 1800);
    EXPECT_EQ(b.count, 16 * 19);
}

}  // namespace
