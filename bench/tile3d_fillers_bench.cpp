// The 3D engine's fillers alone, each covering a whole frame, shaded:
// walls (column order) at 1024x768 with a pitch of 1024 and of 1032, their
// texels read from the bitmap's page or from its copy column by column, a
// level floor and a sloped polygon (row order), and a sprite opaque and
// translucent.
//
// Counters: ns per pixel, the time over a memset of the frame ("x_memset")
// and over one shaded, textured pass over the frame in row order
// ("x_textured"), and for walls at pitch 1024 the time over the same walls at pitch 1032
// ("x_pitch1032"), which shows what cache aliasing of a 1024-byte stride
// costs the column-order filler.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "bench_ratio.h"
#include "tile3d/tile3d.h"

namespace {

constexpr int kHeight = 768;
constexpr int kWallWidth = 64;  // columns of one face

// The engine state a FillerScene points elsewhere, as it found it.
struct EngineTables {
    u8* frame = frame_buffer;
    ViewportState view = viewport;
    LevelSettings settings = level_settings;
    u8* colours[std::size(ColourTables)] = {};
    s32 colour_count = colour_table_count;
    const u8* identity_row = shade_identity_row;
    WorldObject* object_table = objects;
    SpriteBitmapEntry* sprite_bitmaps = sprite_bitmap_index;

    EngineTables() { std::copy(std::begin(ColourTables), std::end(ColourTables), colours); }
    void restore() const {
        frame_buffer = frame;
        viewport = view;
        level_settings = settings;
        std::copy(std::begin(colours), std::end(colours), ColourTables);
        colour_table_count = colour_count;
        shade_identity_row = identity_row;
        objects = object_table;
        sprite_bitmap_index = sprite_bitmaps;
    }
};

// The engine's tables and a frame of `width` x 768 the fillers draw into;
// the engine gets its own tables back when the scene ends, so a level
// loaded later never frees the scene's vectors as its own.
struct FillerScene {
    EngineTables saved;
    std::vector<u8> frame;
    std::vector<u8> page = std::vector<u8>(65536);
    // The page column by column, as pool_columns holds a level's pool.
    static constexpr u32 kColumnLength = 256 + 256;
    std::vector<u8> page_columns = std::vector<u8>(256 * kColumnLength);
    std::vector<u8> tables = std::vector<u8>(5 * 65536);
    std::vector<u8> sprite_pixels = std::vector<u8>(64 * 64);
    std::vector<WorldObject> object_table = std::vector<WorldObject>(MAX_OBJECTS);
    std::vector<SpriteBitmapEntry> sprite_bitmap_table = std::vector<SpriteBitmapEntry>(MAX_SPRITE_BITMAPS);

    explicit FillerScene(int width) : frame(static_cast<size_t>(width) * kHeight, 7) {
        for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<u8>(1 + (i * 7 + i / 256 * 13) % 250);
        for (size_t i = 0; i < page.size(); ++i) page_columns[i % 256 * kColumnLength + i / 256] = page[i];
        for (size_t i = 0; i < tables.size(); ++i) tables[i] = static_cast<u8>(i * 31 / 7);
        for (size_t i = 0; i < sprite_pixels.size(); ++i) sprite_pixels[i] = static_cast<u8>(i % 9 == 0 ? 0 : i);
        for (int k = 0; k < 5; ++k) ColourTables[k] = tables.data() + k * 65536;
        colour_table_count = 5;
        shade_identity_row = ColourTables[SHADE_TABLE] + SHADE_IDENTITY_ROW * 256;
        frame_buffer = frame.data();
        viewport = ViewportState{};
        viewport.max_x = width - 1;
        viewport.max_y = kHeight - 1;
        viewport.centre_x = width / 2;
        viewport.horizon = kHeight / 2;
        level_settings = LevelSettings{};
        objects = object_table.data();
        sprite_bitmap_index = sprite_bitmap_table.data();
    }
    ~FillerScene() { saved.restore(); }
    FillerScene(const FillerScene&) = delete;
    FillerScene& operator=(const FillerScene&) = delete;
    // A shade row that is not the identity.
    const u8* shade() const { return ColourTables[SHADE_TABLE] + 7 * 256; }
    int width() const { return viewport.max_x + 1; }
    // The textured baseline: every pixel a shaded texel, in row order.
    void textured_pass() {
        const u8* row_shade = shade();
        const int width = this->width();
        for (int y = 0; y < kHeight; ++y) {
            u8* screen = frame.data() + static_cast<size_t>(y) * width;
            const u8* texels = page.data() + (y & 255) * 256;
            for (int x = 0; x < width; ++x) screen[x] = row_shade[texels[(x + y) & 255]];
        }
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    int64_t pixels() const { return static_cast<int64_t>(frame.size()); }
};

// Faces side by side across the frame, each from above it to below it,
// u across the wall bitmap, one bitmap height over the frame's height; read
// from the page's copy column by column when `columns`, as the renderer
// reads a level's walls.
void draw_walls(const FillerScene& scene, u8 depth_correct, bool columns) {
    for (int x = 0; x < scene.width(); x += kWallWidth) {
        WallFace face{};
        face.x_left = x;
        face.x_right = x + kWallWidth - 1;
        face.top_left = -20;
        face.top_right = -10;
        face.bottom_left = kHeight + 10;
        face.bottom_right = kHeight + 20;
        face.depth_left = 40;
        face.depth_right = 44;
        face.u_left = 0;
        face.u_right = 31 * 65536;
        face.height_left = face.height_right = kHeight;
        face.pixels = scene.page.data();
        face.perspective = depth_correct;
        face.shade = scene.shade();
        face.columns = columns ? scene.page_columns.data() : nullptr;
        face.column_length = FillerScene::kColumnLength;
        draw_wall_face(face);
    }
}

// Reports ns per pixel of a figure that covers the frame once per run.
void report_per_pixel(benchmark::State& state, double seconds, int64_t pixels) {
    if (state.iterations() > 0)
        state.counters["ns_per_pixel"] = seconds * 1e9 / (static_cast<double>(state.iterations()) * pixels);
}

// Times `draw` and reports it per pixel and against both baselines.
template <class Draw>
double run_filler(benchmark::State& state, FillerScene& scene, Draw draw) {
    std::vector<u8> memset_target(scene.frame.size());
    const double seconds = bench::RunWithRatio(
        state, "memset",
        [&] {
            draw();
            benchmark::DoNotOptimize(scene.frame.data());
            benchmark::ClobberMemory();
        },
        [&] {
            std::memset(memset_target.data(), 9, memset_target.size());
            benchmark::DoNotOptimize(memset_target.data());
            benchmark::ClobberMemory();
        });
    bench::ReportRatio(state, "textured", seconds, [&] { scene.textured_pass(); });
    report_per_pixel(state, seconds, scene.pixels());
    return seconds;
}

void BM_WallFiller(benchmark::State& state) {
    const int pitch = static_cast<int>(state.range(0));
    const u8 depth_correct = static_cast<u8>(state.range(1));
    const bool columns = state.range(2) != 0;
    FillerScene scene(pitch);
    const double seconds = run_filler(state, scene, [&] { draw_walls(scene, depth_correct, columns); });
    if (pitch != 1032) {
        FillerScene wider(1032);
        bench::ReportRatio(state, "pitch1032", seconds, [&] {
            draw_walls(wider, depth_correct, columns);
            benchmark::DoNotOptimize(wider.frame.data());
            benchmark::ClobberMemory();
        });
    }
}
BENCHMARK(BM_WallFiller)
    ->ArgNames({"pitch", "depth_correct", "columns"})
    ->ArgsProduct({{1024, 1032}, {0, 1}, {0, 1}});

void BM_LevelSurface(benchmark::State& state) {
    FillerScene scene(1024);
    LevelSurface floor{};
    floor.far_left = -200;
    floor.far_right = 1224;
    floor.near_left = -600;
    floor.near_right = 1624;
    floor.far_row = -5;
    floor.near_row = kHeight + 5;
    floor.far_distance = 200 * 256;
    floor.near_distance = 10 * 256;
    floor.far_v = 0;
    floor.near_v = 31 * 65536;
    floor.pixels = scene.page.data();
    floor.perspective = static_cast<u8>(state.range(0));
    floor.shade = scene.shade();
    run_filler(state, scene, [&] { draw_level_surface(floor); });
}
BENCHMARK(BM_LevelSurface)->ArgName("depth_correct")->Arg(0)->Arg(1);

void BM_SurfacePolygon(benchmark::State& state) {
    FillerScene scene(1024);
    std::vector<u8> buffer(POLYGON_BUFFER_SIZE);
    const s32 count = 4;
    const PolygonVertex corners[4] = {{-300, kHeight + 40, 64, 31 * 256},
                                      {-10, -30, 64, 64},
                                      {1040, -10, 31 * 256, 64},
                                      {1300, kHeight + 10, 31 * 256, 31 * 256}};
    std::memcpy(buffer.data(), &count, sizeof count);
    std::memcpy(buffer.data() + POLYGON_VERTICES_OFFSET, corners, sizeof corners);
    run_filler(state, scene, [&] { draw_surface_polygon(buffer.data(), scene.page.data(), scene.shade()); });
}
BENCHMARK(BM_SurfacePolygon);

void BM_ObjectSprite(benchmark::State& state) {
    FillerScene scene(1024);
    SpriteBitmapEntry& bitmap = scene.sprite_bitmap_table[1];
    bitmap.width = bitmap.height = 64;
    bitmap.pixels = scene.sprite_pixels.data();
    WorldObject& object = scene.object_table[1];
    object.sprite_bitmap = 1;
    object.width = object.height = 60;  // 1,200 x 996 pixels at depth 10: the whole frame
    object.y = -30.0;
    object.z = -10.0;
    object.flag = static_cast<u8>(state.range(0));
    run_filler(state, scene, [&] {
        draw_object_sprite(1, 0.0, 0.0, 0.0, -1500.0, 1500.0, 999.0, -999.0, scene.shade());
    });
}
BENCHMARK(BM_ObjectSprite)->ArgName("flag")->Arg(0)->Arg(2);

}  // namespace
