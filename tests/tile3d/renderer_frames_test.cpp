// Whole frames of the 3D view on the solid-colour fixture levels, where a
// pixel's colour says which face drew it: what must and must not show, the
// order of objects, translucency and fog, and a few frames kept by hash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor_font_writer.h"
#include "tile3d/background.h"
#include "tile3d/editor_font.h"
#include "tile3d/render_fixture.h"

namespace {

constexpr int kCell = 32;

std::vector<std::string> open_layout() { return std::vector<std::string>(kFixtureRows, "....."); }

class RendererFramesTest : public RenderTest {
protected:
    // The fixture with every cell open but those set by `blocks` ({row,
    // column} pairs, block_height high).
    void load_blocks(const std::vector<std::array<int, 2>>& blocks, int block_height = 16,
                     const std::vector<std::array<double, 2>>& objects = {}) {
        std::vector<std::string> layout = open_layout();
        for (const auto& [row, column] : blocks) layout[row][column] = '#';
        load(solid_colour_level(layout, kCell, block_height, objects));
    }
};

TEST_F(RendererFramesTest, WallAheadFillsThePredictedRows) {
    load_blocks({{15, 2}});
    for (const auto& [max_x, max_y] : {std::array<int, 2>{319, 199}, {639, 479}, {1023, 767}}) {
        start(max_x, max_y);
        // Eye 8 units up, looking straight at the block's front face 48 away.
        const double eye = 8.0, distance = 48.0;
        render(80.0, eye, 16 * kCell + distance);
        const int top = viewport.horizon - static_cast<int>((16 - eye) * viewport.focal_y / distance);
        const int bottom = viewport.horizon + static_cast<int>(eye * viewport.focal_y / distance);
        const int x = viewport.centre_x;
        for (int y = top + 1; y < bottom; ++y) ASSERT_EQ(frame.at(x, y), kFrontColour) << max_x << ": row " << y;
        EXPECT_NE(frame.at(x, top - 2), kFrontColour) << max_x;
        EXPECT_NE(frame.at(x, bottom + 2), kFrontColour) << max_x;
        EXPECT_EQ(frame.at(x, bottom + 2), kFloorColour) << "the floor in front of it";
        close_3d_engine();
    }
}

// A tile number without a definition (the space game writes such numbers
// into its bases as they wear) draws as no tile.
TEST_F(RendererFramesTest, AnUndefinedTileNumberDrawsAsNoTile) {
    load_blocks({{15, 2}});
    start(319, 199);
    WorldCell& block = world[15 * level_settings.world_width + 2];
    const s16 defined = block.tile;
    ASSERT_FALSE(tiles[150].defined);
    auto view_with = [&](s16 tile) {
        block.tile = tile;
        render(80.0, 8.0, 16 * kCell + 48.0);
        return frame.pixels();
    };
    const std::vector<uint8_t> none = view_with(0);
    EXPECT_NE(view_with(defined), none);
    EXPECT_EQ(view_with(150), none);
}

TEST_F(RendererFramesTest, NoBackWallShowsBehindAFrontWall) {
    load(solid_colour_level(corridor_layout(), kCell));
    start(319, 199);
    for (double x : {-40.0, 10.0, 80.0, 150.0, 210.0})
        for (double y : {4.0, 12.0, 40.0, 120.0})
            for (double z : {kCell * 20.0 + 30, kCell * 14.5, kCell * 11.0, kCell * 7.3}) {
                render(x, y, z);
                EXPECT_EQ(frame.count(kBackColour), 0) << x << ", " << y << ", " << z;
                EXPECT_LT(frame.count(0), static_cast<int>(frame.size())) << x << ", " << y << ", " << z;
            }
}

// With the surfaces off, a wall between two blocks would be in plain view
// from above.
TEST_F(RendererFramesTest, NoWallBetweenEqualNeighboursButOneBesideAnOpenCell) {
    load_blocks({{15, 2}, {15, 3}});
    start(319, 199);
    viewport.draw_surfaces = 0;
    const double x = 20.0, y = 60.0, z = 18 * kCell;  // left of both, above them
    render(x, y, z);
    const int pair_left = frame.count(kLeftColour);
    EXPECT_GT(pair_left, 0) << "the first block's left wall";

    set_cell(15, 2, kFloorTile, 0, 256);
    render(x, y, z);
    const int single_left = frame.count(kLeftColour);
    EXPECT_GT(single_left, 0) << "a block beside an open cell shows its wall";

    set_cell(15, 2, kBlockTile, 16, 0);
    set_cell(15, 3, kBlockTile, 24, 0);
    render(x, y, z);
    EXPECT_GT(frame.count(kLeftColour), pair_left) << "a higher neighbour shows the part above";

    set_cell(15, 3, kBlockTile, 16, 0);
    render(x, y, z);
    EXPECT_EQ(frame.count(kLeftColour), pair_left);
}

// A floor sloped across, off to the left and seen from above: its near
// right corner projects left of its far left one, and it still shows.
TEST_F(RendererFramesTest, FloorSlopedAcrossShowsFromAboveWhereverItLies) {
    load_blocks({});
    start(319, 199);
    for (int i = 0; i < 10 * kFixtureColumns; ++i) world[i].tile = 0;  // nothing beyond it
    WorldCell& cell = world[10 * kFixtureColumns];
    const s16 rising_right[4] = {0, 0, 8, 8};
    std::copy(rising_right, rising_right + 4, cell.lower);
    const double x = 50.0, y = 20.0, z = 11 * kCell + 8.0;  // far edge 40 away, near edge 8
    render(x, y, z);
    // A point of the surface near its far right corner: 20 left of the
    // camera, 38 away, 7.5 high.
    const int px = viewport.centre_x + static_cast<int>(-20.0 * viewport.focal_x / 38.0);
    const int py = viewport.horizon - static_cast<int>((7.5 - y) * viewport.focal_y / 38.0);
    EXPECT_EQ(frame.at(px, py), kFloorColour) << px << ", " << py;
    // Seen from below, no floor shows.
    render(x, -20.0, z);
    EXPECT_EQ(frame.count(kFloorColour), 0);
}

TEST_F(RendererFramesTest, CameraOnARowBoundaryDrawsNoFrontWallsInThatRow) {
    load_blocks({{15, 2}});
    start(319, 199);
    // Row 15's far edge is 32 away, its near edge 0: clipped to 5.
    render(80.0, 8.0, 16 * kCell);
    EXPECT_EQ(frame.count(kFrontColour), 0);
    EXPECT_GT(frame.count(kBackColour), 0) << "the block's back wall, seen through its open front";
    render(80.0, 8.0, 16 * kCell + 5.0);
    EXPECT_GT(frame.count(kFrontColour), 0);
}

TEST_F(RendererFramesTest, TranslucentObjectAcrossTwoCellsBlendsEachPixelOnce) {
    // An object 8 wide standing across the edge of columns 1 and 2.
    load_blocks({}, 16, {{2.0 * kCell, 14.0 * kCell}});
    load_recording_tables();
    start(319, 199);
    const double x = 70.0, y = 12.0, z = 17 * kCell;
    ASSERT_EQ(objects[1].flag, 0);
    render(x, y, z);
    const std::vector<uint8_t> opaque = frame.pixels();
    const int covered = frame.count(kSpriteColour);
    ASSERT_GT(covered, 20);

    const s16 row_list = static_cast<s16>(14 * kFixtureColumns);
    const std::vector<uint8_t> counts = {tiles_obj[row_list + 1].count, tiles_obj[row_list + 2].count};
    ASSERT_EQ(counts, (std::vector<uint8_t>{1, 1})) << "listed in both cells";
    objects[1].flag = 1;
    render(x, y, z);
    const std::vector<uint8_t> translucent = frame.pixels();
    objects[1].y = -1000.0;  // out of sight
    render(x, y, z);
    const std::vector<uint8_t>& without = frame.pixels();
    int blended = 0;
    for (size_t i = 0; i < opaque.size(); ++i) {
        if (opaque[i] == kSpriteColour) {
            ASSERT_EQ(translucent[i], static_cast<uint8_t>(without[i] + 1)) << "pixel " << i;
            ++blended;
        } else {
            ASSERT_EQ(translucent[i], without[i]) << "pixel " << i;
        }
    }
    EXPECT_EQ(blended, covered);
}

TEST_F(RendererFramesTest, ObjectsInOneCellAreDrawnFarthestFirst) {
    const double column_centre = 2.5 * kCell, row = 12.0 * kCell;
    load_blocks({}, 16, {{column_centre, row + 30}, {column_centre, row + 10}, {column_centre, row + 20}});
    load_recording_tables();
    start(319, 199);
    shading.shade_objects = 1;
    shading.fog_start = 15;
    objects[1].light = 3;  // each object's own colour, 50 + light
    objects[2].light = 1;
    objects[3].light = 2;
    const CellObjectList& list = tiles_obj[12 * kFixtureColumns + 2];
    ASSERT_EQ(list.count, 3);
    const double eye = 30.0, camera_z = 17 * kCell;
    render(column_centre, eye, camera_z);
    EXPECT_EQ(objects[list.objects[0]].z, row + 10);
    EXPECT_EQ(objects[list.objects[1]].z, row + 20);
    EXPECT_EQ(objects[list.objects[2]].z, row + 30);
    // The nearest stands in front: its colour at the centre, the others'
    // above it, where only the farther (taller on screen) ones reach.
    const int nearest_base = viewport.horizon + static_cast<int>(eye * viewport.focal_y / (camera_z - row - 30));
    EXPECT_EQ(frame.at(viewport.centre_x, nearest_base - 3), kSpriteColour + 3);
    EXPECT_GT(frame.count(kSpriteColour + 1), 0);
    EXPECT_GT(frame.count(kSpriteColour + 2), 0);
}

TEST_F(RendererFramesTest, FogDarkensRowsBeyondItsStart) {
    load_blocks({});
    load_recording_tables();
    start(319, 199);
    shading.shade_cells = 1;
    shading.fog_start = 15;
    shading.fog_rate = 0.0;
    const double x = 80.0, y = 40.0, z = 20 * kCell;
    render(x, y, z);
    const std::vector<uint8_t> clear = frame.pixels();
    shading.fog_start = 4;
    shading.fog_rate = 1.5;
    render(x, y, z);
    // The floor d rows ahead has brightness trunc(15 - (d - 4) x 1.5), at
    // least 0; the rows strictly between its edges show it alone.
    const int column = viewport.centre_x;
    for (int d = 1; d <= 15; ++d) {
        const int far_row = viewport.horizon + static_cast<int>(y * viewport.focal_y / (d * kCell));
        const int near_row = std::min(viewport.max_y + 1, viewport.horizon + static_cast<int>(y * viewport.focal_y / std::max(5.0, (d - 1.0) * kCell)));
        const int darker = d > 4 ? 15 - std::max(0, static_cast<int>(15 - (d - 4) * 1.5)) : 0;
        for (int screen_row = far_row + 1; screen_row < near_row; ++screen_row) {
            EXPECT_EQ(frame.at(column, screen_row), kFloorColour - darker) << "d " << d;
            EXPECT_EQ(clear[screen_row * frame.width() + column], kFloorColour);
        }
    }
}

TEST_F(RendererFramesTest, EditorOverlayFramesTheCellFourRowsAheadOnlyWhenAsked) {
    load_blocks({{11, 2}});
    ASSERT_TRUE(save_editor_font("EDIT.FNT", editor_font_glyphs()));
    load_editor_font("EDIT.FNT");
    start(319, 199);
    viewport.editor_colours[0] = 60;
    viewport.editor_colours[1] = 61;
    viewport.editor_colours[2] = 62;
    const double x = 80.0, y = 40.0, z = 15.5 * kCell;  // row 15: the overlay frames row 11
    render(x, y, z, 0);
    EXPECT_EQ(frame.count(60) + frame.count(61) + frame.count(62), 0);
    render(x, y, z, 1);
    const double near = z - 12 * kCell;
    const int left = viewport.centre_x + static_cast<int>((2 * kCell - x) * viewport.focal_x / near);
    const int right = viewport.centre_x + static_cast<int>((3 * kCell - x) * viewport.focal_x / near);
    // Its sides run the frame's height; nearer cells cover them below the
    // horizon, as they cover the cell.
    int sides = 0;
    for (int row = 0; row < viewport.horizon; ++row) sides += (frame.at(left, row) == 60) + (frame.at(right, row) == 60);
    EXPECT_EQ(sides, 2 * viewport.horizon);
    EXPECT_GT(frame.count(62), 0) << "the corner heights";
    write_png("renderer_editor_overlay.png");
    viewport.hide_editor_numbers = 1;
    render(x, y, z, 1);
    EXPECT_EQ(frame.count(62), 0);
    set_cell(11, 2, 0, 0, 0);
    render(x, y, z, 1);
    EXPECT_EQ(frame.count(60), 0);
    EXPECT_GT(frame.count(61), 0) << "an empty cell's frame";
    free_editor_font();
}

// Frames kept by hash after a person looked at their pictures.
TEST_F(RendererFramesTest, GoldenFrames) {
    std::vector<std::string> layout = corridor_layout();
    layout[6] = "#...#";
    layout[10] = "##.##";
    load(solid_colour_level(layout, kCell, 16, {{40.0, 13.5 * kCell}, {120.0, 8.5 * kCell}}));
    const struct {
        const char* name;
        int max_x, max_y;
        double x, y, z;
        uint64_t hash;
    } cases[] = {
        {"renderer_golden_320_above", 319, 199, 80.0, 40.0, 20 * kCell + 10.0, 0xe646f1d46fae8c78ull},
        {"renderer_golden_640_low_left", 639, 479, 30.0, 10.0, 16.3 * kCell, 0xaa571c2d4931c975ull},
        {"renderer_golden_1024_right", 1023, 767, 140.0, 24.0, 14.8 * kCell, 0xf0562a445b01db8cull},
    };
    for (const auto& c : cases) {
        start(c.max_x, c.max_y);
        render(c.x, c.y, c.z);
        write_png(std::string(c.name) + ".png");
        EXPECT_EQ(frame.hash(), c.hash) << c.name << ": 0x" << std::hex << frame.hash();
        close_3d_engine();
    }
}

// The typical maze level as the maze game shows it, from several cameras,
// written beside the test programs for a person to look at.
TEST_F(RendererFramesTest, TypicalMazeLevelPictures) {
    const std::string data = TestDataDir() + "/mazegame";
    ASSERT_TRUE(std::filesystem::exists(data + "/LEVEL/W01L01.DEF")) << data;
    std::filesystem::current_path(data);
    ASSERT_EQ(Load_Level("LEVEL\\W01L01.DEF", "LEVEL\\W01L01.MAP", 1), 0);
    load_transparency_tables("data\\transp.tab");
    std::array<uint8_t, 768> palette{};
    std::ifstream pal("DATA/GAME.PAL", std::ios::binary);
    ASSERT_TRUE(pal.read(reinterpret_cast<char*>(palette.data()), palette.size()));
    const double cell = level_settings.cell_size;
    int start_row = 0, start_column = 0;
    for (int i = 0; i < level_settings.world_width * level_settings.world_height; ++i)
        if (world[i].tile == 198) start_row = i / level_settings.world_width, start_column = i % level_settings.world_width;
    const double px = (start_column + 0.5) * cell, pz = (start_row + 0.5) * cell;
    const double far_end = pz + 6 * cell;  // the maze's last rim row; more rim lies beyond it
    const struct {
        const char* name;
        double x, y, z;
    } cameras[] = {
        {"maze_view_behind_player", px, 60.0, pz + 200.0},
        {"maze_view_low_in_the_start_cell", px, 12.0, pz + 12.0},
        {"maze_view_high", level_settings.world_width * cell / 2, 150.0, far_end + 60.0},
        {"maze_view_from_the_side", 3.5 * cell, 40.0, far_end - 3.5 * cell},
    };
    start(639, 479);
    shading = {1, 1, 8, 1.0};  // as the maze game sets it
    for (const auto& c : cameras) {
        frame.clear();
        draw_background(c.x, c.y);
        render_3d_view(c.x, c.y, c.z, 0);
        ASSERT_TRUE(frame.guards_intact());
        EXPECT_LT(frame.count(0), static_cast<int>(frame.size()) / 2) << c.name;
        EXPECT_TRUE(write_frame_png(picture_path(std::string(c.name) + ".png"), frame.data(), frame.width(),
                                    frame.height(), frame.width(), palette));
    }
}

}  // namespace
