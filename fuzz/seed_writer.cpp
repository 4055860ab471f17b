// seed_writer <folder>
// Writes the starting corpus of every fuzz target into <folder>/<target>/,
// each file made by the project's own writers, small enough for quick runs
// yet covering each format's variants. A new target adds one function here
// and its line in kTargets; scripts/fuzz.sh warns of a target without seeds.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bfn_writer.h"
#include "bmp_writer.h"
#include "byte_writer.h"
#include "engine/music/s3m_loader.h"
#include "engine/music/song_player.h"
#include "flic_writer.h"
#include "level_def_writer.h"
#include "level_map_writer.h"
#include "menu_resource_writer.h"
#include "fuzz_engine.h"
#include "options.h"
#include "palette_writer.h"
#include "pcx_writer.h"
#include "resource_file_writer.h"
#include "s3m_writer.h"
#include "spk_writer.h"
#include "text_file_writer.h"
#include "wav_writer.h"

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

// Pixels with a flat stretch at the start of each row and changing ones
// after it, so that run-length coders meet both, and every index 0-255.
Bytes pattern(int width, int height, int salt) {
    Bytes pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] =
                static_cast<uint8_t>(x < width / 3 ? salt : x * 7 + y * 13 + salt);
    return pixels;
}

std::vector<RgbColor> palette(int salt) {
    std::vector<RgbColor> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * salt)};
    return colours;
}

using Lines = std::vector<std::string>;

Bytes text_bytes(const Lines& lines) {
    ByteWriter out;
    build_text_file(lines, out);
    return out.data();
}

std::string in(const fs::path& dir, const char* name) { return (dir / name).string(); }

// ---------------------------------------------------------------- engine

bool flic_seeds(const fs::path& dir) {
    struct Case {
        const char* name;
        FlicFormat format;
        int width, height, frames;
    };
    const Case cases[] = {
        {"three_frames.flc", FlicFormat::Flc, 32, 20, 3},
        {"two_frames.fli", FlicFormat::Fli, 17, 9, 2},
        {"one_frame.flc", FlicFormat::Flc, 2, 1, 1},
    };
    const std::vector<RgbColor> first = palette(3);
    std::vector<RgbColor> changed = first;
    changed[200] = {1, 2, 3};
    bool ok = true;
    for (const Case& c : cases) {
        // The second frame repeats the first (a frame without chunks); the
        // third changes pixels and one palette entry.
        const Bytes still = pattern(c.width, c.height, 0);
        const Bytes moved = pattern(c.width, c.height, 5);
        const FlicFrame all[] = {{still, first}, {still, first}, {moved, changed}};
        const FlicAnimation animation{c.format, c.width, c.height, 5, std::span(all, c.frames)};
        ok &= save_flic(in(dir, c.name), animation);
    }
    return ok;
}

// Two patterns over an 8-bit looped sample and a 16-bit one, with notes,
// volumes, a note cut and effects on three channels.
S3mModule module(bool mono) {
    S3mModule m;
    m.name = "seed";
    m.mono = mono;
    m.channel_settings = s3m_stereo_channels(4);
    if (!mono) m.pan_table = std::vector<uint8_t>{0x23, 0x2C, 0x27};
    m.orders = {0, 1, S3M_ORDER_MARKER, 0, S3M_ORDER_END};
    S3mSample looped{"loop", "loop.smp", {}, {}, true, 8, 48};
    for (int i = 0; i < 48; ++i) looped.pcm.push_back(static_cast<int8_t>(i * 5 - 120));
    S3mSample deep{"deep", "deep.smp", {}, {}, false};
    for (int i = 0; i < 40; ++i) deep.pcm16.push_back(static_cast<int16_t>(i * 1500 - 30000));
    deep.c2_rate = 22050;
    m.samples = {looped, deep, S3mSample{.empty = true}};
    S3mPattern first;
    first.cells = {{0, 0, s3m_note(4, 0), 1, 64, s3m_command('A'), 4},
                   {0, 1, s3m_note(5, 7), 2, -1, s3m_command('D'), 0x0F},
                   {4, 0, s3m_note(4, 4), 1, 32, s3m_command('E'), 0x12},
                   {8, 2, s3m_note(3, 11), 2, 48, s3m_command('H'), 0x46},
                   {12, 0, S3M_NOTE_CUT},
                   {63, 1, S3M_NO_NOTE, 0, 10, s3m_command('C'), 0}};
    S3mPattern second;
    second.cells = {{0, 3, s3m_note(6, 2), 1, 64, s3m_command('Q'), 0x33},
                    {2, 3, S3M_NO_NOTE, 0, -1, s3m_command('G'), 0x20},
                    {5, 0, s3m_note(4, 9), 2, -1, s3m_command('T'), 0x90}};
    m.patterns = {first, second};
    return m;
}

bool s3m_seeds(const fs::path& dir) {
    return save_s3m(in(dir, "stereo.s3m"), module(false)) && save_s3m(in(dir, "mono.s3m"), module(true));
}

// The target's input: a count of call bytes, the calls, then one track's
// event stream, taken here from the module above as the loader converts it.
bool song_call_seeds(const fs::path& dir) {
    const std::string path = in(dir, "module.s3m");
    if (!save_s3m(path, module(false))) return false;
    const Bytes calls = {
        4, 0x88, 0x13, 0,  // render 5000 frames
        8,                 // keep every parameter
        2,                 // restart
        3, 64, 0x40, 0x1F, 0, 0x13, 1, 1, 1, 0, 0x80, 0,  // new parameters
        4, 0x40, 0x1F, 1,  // render
        1, 0, 0,           // deselect and select again
        4, 0x10, 0x27, 0,
    };
    ZQ_IO_CONFIG config{0, nullptr, nullptr};
    fuzz_engine_start(&config);
    zq_s3m_install();
    zq_song_init(16, 1, 1, 0, 0, 8, 360);
    bool ok = false;
    if (SongHeader* song = zq_s3m_load(path.c_str())) {
        zq_song_register(0, song);
        int written = 0;
        for (u32 t = 0; t < song->track_count && written < 3; ++t) {
            const SongTrack& track = *song->tracks[t];
            if (!track.events || track.length == 0) continue;
            ByteWriter out;
            out.u8(static_cast<uint8_t>(calls.size()));
            out.bytes(calls.data(), calls.size());
            out.bytes(track.events, track.length);
            const std::string name = "track" + std::to_string(++written) + ".bin";
            if (!out.save(in(dir, name.c_str()))) break;
        }
        ok = written == 3;
        zq_s3m_unload(0);
    }
    zq_song_free_pools();
    zq_song_shutdown();
    fuzz_engine_stop();
    std::error_code ignored;
    fs::remove(path, ignored);
    return ok;
}

bool resource_file_seeds(const fs::path& dir) {
    const Bytes texts = text_bytes({"[Application]", "Title=Seed", "[Sound]", "MusicVolume=80"});
    const Bytes font = pattern(16, 4, 9);
    ByteWriter sound;
    const Bytes samples = pattern(40, 1, 128);
    build_wav({1, 8, 11025, samples}, sound);
    const ResourceMember one[] = {{"DATA\\TEXTS.TXT", "", texts, 0x5C}};
    const ResourceMember three[] = {
        {"DATA\\TEXTS.TXT", "", texts, 0x5C},
        {"data\\font.dat", "FONT.DAT", font, 0},
        {"SND\\EAT.WAV", "", sound.data(), 0xA7},
    };
    return save_resource_file(in(dir, "one_member.dat"), {one, 0x3D}) &&
           save_resource_file(in(dir, "three_members.dat"), {three, 0x00});
}

bool palette_seeds(const fs::path& dir) {
    const Bytes pixels = pattern(8, 4, 2);
    const std::vector<RgbColor> colours = palette(7);
    // A picture ends in its palette too, which the palette reader takes.
    return save_palette(in(dir, "game.pal"), colours) && save_pcx8(in(dir, "picture.pcx"), {8, 4, pixels, colours});
}

bool pcx_seeds(const fs::path& dir) {
    struct Case {
        const char* name;
        int width, height;
    };
    const Case cases[] = {{"tiny.pcx", 2, 1}, {"small.pcx", 16, 9}, {"texture.pcx", 64, 48}};
    const std::vector<RgbColor> colours = palette(5);
    bool ok = true;
    for (const Case& c : cases) {
        const Bytes pixels = pattern(c.width, c.height, 0xC1);
        ok &= save_pcx8(in(dir, c.name), {c.width, c.height, pixels, colours});
    }
    return ok;
}

// The target reads two length bytes, the section and the key, then the file.
bool string_file_seeds(const fs::path& dir) {
    struct Case {
        const char* name;
        std::string section, key;
        Lines lines;
    };
    const Case cases[] = {
        {"volume.txt", "Sound", "MusicVolume", {"[Application]", "Title=Seed", "", "[Sound]", "MusicVolume=80", "SoundEffects=1"}},
        {"file_name.txt", "Levels", "First", {"[Levels]", "First=DATA\\LEVEL1.MAP", "Second=data\\level2.map"}},
        {"missing_key.txt", "Sound", "Nope", {"[Sound]", "MusicVolume = -75", "[Other]", "Nope=1"}},
    };
    bool ok = true;
    for (const Case& c : cases) {
        ByteWriter out;
        out.u8(static_cast<uint8_t>(c.section.size()));
        out.u8(static_cast<uint8_t>(c.key.size()));
        out.bytes(c.section.data(), c.section.size());
        out.bytes(c.key.data(), c.key.size());
        ok &= build_text_file(c.lines, out) && out.save(in(dir, c.name));
    }
    return ok;
}

// ---------------------------------------------------------------- 3D engine

// Definitions with every directive, from the writer and as a person might
// type them (blanks, lower case, '!' walls, percent sizes, a series).
bool level_definition_seeds(const fs::path& dir) {
    LevelDefinition d;
    d.settings = {6, 5, 16, 8, 16, 64, 10, 10, 40};
    d.background = DefBackground{"DATA\\SKY.PCX", 150, 120};
    d.floors = {{"FLOOR", "F.PCX"}, {"HOLE", "H.PCX", 1, true}};
    d.walls = {{"WALL", "W.PCX", 2, true}};
    d.bitmap_animations = {{"WATER", true, {{"FLOOR", 5}, {"HOLE", 7}}}};
    d.sprite_bitmaps = {{"BALL", "B.PCX", 3}};
    d.sprite_series = {{"FIRE", true, "FLAME", 3, 10}};
    d.sprite_animations = {{"BLINK", false, {{"BALL", 4}, {"FIRE01", 6}}}};
    d.tiles = {{1, "FLOOR", "NULL", {"WALL", true}, {"WALL"}, {}, {"WATER"}}, {2, "HOLE", "FLOOR", {}, {}, {"WALL"}, {}}};
    d.sprites = {{3, "BALL", -50, -25, 2, {1, 2, 3, 4, 5, 6, 7, 8}}, {0, "NULL", 10, 12, 0, {}}};
    d.moving_cells = {{2, 3, 1, 0, -50, 1, {{24, 10, 30}, {0, 5, 20}}}};
    d.animated_objects = {{3, {{0, 0, 0, 2, 5}, {30, 0, 40, 5, 0}}}};
    ByteWriter written;
    const Lines typed = {"; typed by hand", "@a 4", "@b 3", "@d 16", "@e 32", "@f 256", "@c 12",
                         "# floor = F.PCX%1", "$ wall = W.PCX#", "^ ball = B.PCX", "<*spin = ball 3 , ball 4",
                         "% 7 = floor null wall! wall wall null", "& 298 = spin 8 -100 1 0 0 0 0 0 0 0 0",
                         "* 1,2 = 7 10 0 2 5 3 1", "+ 298 = 4 0 4 1 0 , 20 0 4 1 3"};
    return build_def_file(d, written) && written.save(in(dir, "every_directive.def")) &&
           save_text_file(in(dir, "typed.def"), typed);
}

// Maps for the target's fixed definition: 6 x 5 cells of 16, tiles 1, 2 and
// 200, sprites 0..5.
bool level_map_seeds(const fs::path& dir) {
    const auto map_of = [](int rows, int columns, int32_t cell, bool old_format) {
        LevelMapFile map;
        map.old_format = old_format;
        map.cell_size = cell;
        map.rows = rows;
        map.columns = columns;
        const int16_t tiles[] = {1, 2, 200, 0};
        for (int i = 0; i < rows * columns; ++i) {
            MapCell c;
            c.tile = tiles[i % 4];
            c.lower = {int16_t(i % 7), int16_t(i % 5), 0, 3};
            c.upper = {100, 100, 90, 90};
            c.light = static_cast<uint8_t>(i % 17);
            map.cells.push_back(c);
        }
        for (int s = 0; s <= 5; ++s) {
            MapObject o;
            o.sprite = static_cast<int16_t>(s);
            o.x = 8 + 16 * s;
            o.y = s;
            o.z = 8 + 12 * s;
            map.objects.push_back(o);
        }
        return map;
    };
    return save_map_file(in(dir, "current.map"), map_of(5, 6, 16, false)) &&
           save_map_file(in(dir, "other_cell.map"), map_of(5, 6, 32, false)) &&
           save_map_file(in(dir, "old_format.map"), map_of(5, 6, 0, true)) &&
           save_map_file(in(dir, "larger.map"), map_of(7, 8, 16, false));
}

// The 3D view's inputs are read as numbers front to back: seeds of a few
// byte patterns, so that grids, heights and cameras start out varied.
bool render_seeds(const fs::path& dir) {
    for (int salt = 1; salt <= 3; ++salt) {
        ByteWriter out;
        const Bytes bytes = pattern(64, 6, salt * 37);
        out.bytes(bytes.data(), bytes.size());
        const std::string name = "pattern" + std::to_string(salt) + ".bin";
        if (!out.save(in(dir, name.c_str()))) return false;
    }
    return true;
}

// The user INI of the 3D games: a window, a full screen, and values that
// lie outside every mode and screen.
bool display_ini_seeds(const fs::path& dir) {
    return save_text_file(in(dir, "window.ini"),
                          Lines{"[Display]", "Resolution=400x300x32", "WindowPosition=10,20,320,200", "Fullscreen=0",
                                "FullPosition=0,0,320,200", "", "[Application]", "Language=2"}) &&
           save_text_file(in(dir, "full.ini"),
                          Lines{"[Display]", "Resolution=320x200x8", "Fullscreen=1", "FullPosition=30,20,340,220"}) &&
           save_text_file(in(dir, "outside.ini"),
                          Lines{"[Display]", "Resolution=360x240x16", "WindowPosition=-40,900,100,100", "Fullscreen=1",
                                "FullPosition=-5000,99999,0,-3", "[Application]", "Language=7"});
}

// ---------------------------------------------------------------- platform

bool profile_seeds(const fs::path& dir) {
    return save_text_file(in(dir, "settings.ini"), Lines{"[Display]", "Mode=2", "", "[Sound]", "Volume=3", "", ""}) &&
           save_text_file(in(dir, "no_sound.ini"), Lines{"; settings", "[Display]", "Mode=1"}) &&
           save_text_file(in(dir, "spaced.ini"), Lines{" [ sound ] ", "  volume = 9", "Other=x"});
}

bool help_seeds(const fs::path& dir) {
    const std::string paragraph =
        "Eat every pellet of the maze to finish a level, and keep away from the ghosts that roam it; "
        "a power pellet turns them blue for a while.";
    return save_text_file(in(dir, "game.hlp"), Lines{"Game Help", paragraph, "", "KEYS", "  F1          this help",
                                                      "  Esc\tthe menu", "Fran\xE7" "ais, Fran\xC3\xA7" "ais"}) &&
           save_text_file(in(dir, "title_only.hlp"), Lines{"Help"});
}

// A splash section as the games write it, one without a text, one with
// its text placed partly outside the picture in accented letters.
bool splash_seeds(const fs::path& dir) {
    return save_text_file(in(dir, "plain.txt"),
                          Lines{"[Splash]", "Bitmap=SPLASH.PCX", "Text=Loading...", "PosX=2", "PosY=1",
                                "ColorR=255", "ColorG=255", "ColorB=0"}) &&
           save_text_file(in(dir, "no_text.txt"), Lines{"[Other]", "Text=x", "[Splash]", "Bitmap=SPLASH.PCX"}) &&
           save_text_file(in(dir, "outside.txt"),
                          Lines{"[Splash]", "Bitmap=SPLASH.PCX", "Text=Fran\xE7" "ais \xE9t\xE9", "PosX=-3",
                                "PosY=2", "ColorR=300", "ColorG=-1", "ColorB=128"});
}

bool menu_seeds(const fs::path& dir) {
    using menu_resources::Item;
    using menu_resources::Kind;
    const Item separator{Kind::Separator, 0, 0, {}, {}};
    const Item quality{Kind::Popup, 0, 0, "Music &Quality",
                       {{Kind::String, 0x08, 51003, "&Low", {}}, {Kind::String, 0x01, 51004, "&Normal", {}}}};
    const std::vector<Item> bar{
        {Kind::Popup, 0, 0, "&Game",
         {{Kind::Popup, 0, 0, "&Language", {{Kind::String, 0x01, 0, "Available Languages", {}}}}, separator,
          {Kind::String, 0, 40005, "E&xit", {}}}},
        {Kind::Popup, 0, 0, "&Affichage", {{Kind::String, 0, 50003, "&Plein \xE9" "cran\tF4", {}}, separator, quality}},
    };
    std::string error;
    return save_menu_resource(in(dir, "two_languages.res"), {{"ZQMAZRUN", 0x409, bar}, {"zqmazrun", 0x40C, bar}}, error) &&
           save_menu_resource(in(dir, "empty_bar.res"), {{"M", 0x407, {}}}, error) &&
           save_menu_resource(in(dir, "no_menus.res"), {}, error);
}

// ---------------------------------------------------------------- shell

bool text_seeds(const fs::path& dir, std::initializer_list<std::pair<const char*, Lines>> files) {
    bool ok = true;
    for (const auto& [name, lines] : files) ok &= save_text_file(in(dir, name), lines);
    return ok;
}

bool world_list_seeds(const fs::path& dir) {
    return text_seeds(dir, {{"world.dat",
                             {"@THE FIRST WORLD", "; levels", "#W01L01 STAGE1.S3M 90,100,110,120,130",
                              "#W01L02 STAGE2.S3M 80 90", "", "#W01L03", "#W01L04,STAGE1.S3M,,70"}},
                            {"no_name.dat", {"#A B 1,2,3,4,5,6"}}});
}

bool space_levels_seeds(const fs::path& dir) {
    return text_seeds(dir, {{"levels.txt",
                             {"- a grid, then rings", "!1", "@38", "#15", "$85", "%0123334555", "^AAAAAAAAAA",
                              "&BB  BB  BB", "*CCCCCCCCCC", "(DDDDDDDDDD", "!2", "@20", "#9", "$100", "%5",
                              "^ABCDEFGHIJKLMNOP", "&QRSTUVWXYZAB", "*CDEFGHIJ", "(KLMN"}},
                            {"open_level.txt", {"!2", "@45", "#12"}}});
}

// The space game's recorded games: a short one with values that have their
// top bit set, one on the default slot with no steps, and one cut short.
bool space_demo_seeds(const fs::path& dir) {
    auto file_of = [](uint32_t level, uint32_t steps, uint32_t values, uint32_t cut) {
        ByteWriter out;
        out.u32(level);
        out.u32(steps);
        out.u32(values);
        for (uint32_t i = 0; i < steps; ++i) out.u8(static_cast<uint8_t>(1u << (i % 6)));
        for (uint32_t i = 0; i < values - cut; ++i) out.u32(0x9E3779B9u * (i + 1));
        return out;
    };
    return file_of(1, 40, 12, 0).save(in(dir, "game.dem")) && file_of(6, 0, 0, 0).save(in(dir, "empty.dem")) &&
           file_of(2, 8, 6, 2).save(in(dir, "cut.dem"));
}

bool space_credits_seeds(const fs::path& dir) {
    return text_seeds(dir, {{"credits.txt", {"#ZORBITAL SWARM", "#", "; a note", "#A LONGER LINE OF CREDITS TEXT"}},
                            {"plain.txt", {"no credits here"}}});
}

bool messages_seeds(const fs::path& dir) {
    return text_seeds(dir, {{"messages.txt", {"; menu", "#NEW GAME", "#ABANDON GAME", "#", "#MUSIC ----------"}}});
}

// The maze game's own files, as its saves write them: used slots in the
// world, in the hub and empty, a damaged slot and a file cut short.
bool saved_games_seeds(const fs::path& dir) {
    struct Slot {
        uint8_t lap, world, level;
        int32_t score, lives;
    };
    auto file_of = [](std::initializer_list<Slot> slots) {
        ByteWriter out;
        for (const Slot& s : slots) {
            out.u8(s.lap);
            out.u8(s.world);
            out.u8(s.level);
            out.i32(s.score);
            out.i32(s.lives);
        }
        return out;
    };
    const Slot empty{};
    const ByteWriter played = file_of({{1, 0, 3, 0, 3}, empty, {2, 0xFF, 5, 0, 7}, empty, {9, 2, 24, 0, 1},
                                       {1, 7, 0, -5, 100}, empty, empty, {3, 1, 1, 0, 99}, empty});
    ByteWriter cut = file_of({{1, 0, 3, 0, 3}, {2, 1, 2, 0, 4}});
    cut.zeros(5);
    return played.save(in(dir, "played.dat")) && file_of({empty, empty}).save(in(dir, "empty.dat")) &&
           cut.save(in(dir, "cut.dat"));
}

bool high_score_seeds(const fs::path& dir) {
    auto file_of = [](int count, int32_t first, const char* names) {
        ByteWriter out;
        for (int i = 0; i < count; ++i) {
            out.i32(first - 1000 * i);
            out.bytes(names + 4 * (i % 4), 4);
        }
        return out;
    };
    const char names[] = "AAA\0ZED\0a=b\0LONG";  // the last without its 0
    return file_of(10, 100, "AAA\0AAA\0AAA\0AAA").save(in(dir, "defaults.dat")) &&
           file_of(10, 9000, names).save(in(dir, "played.dat")) && file_of(3, 500, names).save(in(dir, "cut.dat"));
}

// Recorded games of the attract mode: a short game with values that have
// their top bit set, one of no steps, and one cut short in its values.
bool demo_file_seeds(const fs::path& dir) {
    auto file_of = [](uint8_t world, uint32_t steps, uint32_t values, uint32_t cut) {
        ByteWriter out;
        out.u8(world);
        for (uint8_t level_and_lap : {1, 1, 2, 1, 1, 3}) out.u8(level_and_lap);
        out.u32(steps);
        out.u32(values);
        for (uint32_t i = 0; i < steps; ++i) out.u8(static_cast<uint8_t>(1u << (i % 5)));
        for (uint32_t i = 0; i < values - cut; ++i) out.u32(0x9E3779B9u * (i + 1));
        return out;
    };
    return file_of(1, 40, 12, 0).save(in(dir, "game.dem")) && file_of(0, 0, 0, 0).save(in(dir, "empty.dem")) &&
           file_of(2, 8, 6, 2).save(in(dir, "cut.dem"));
}

bool demo_list_seeds(const fs::path& dir) {
    return text_seeds(dir, {{"demos.dat", {"#LEVEL\\DEMO1.DEM", "$500 LEVEL\\TITLE.PCX", "; a comment",
                                           "@DATA\\INTRO.FLC"}},
                            {"one_still.dat", {"$5X9_A.PCX"}}});
}

// ---------------------------------------------------------------- shooter

bool bfn_seeds(const fs::path& dir) {
    // Glyphs from one to six pixels wide, one of them empty.
    std::vector<Bytes> pixels;
    std::vector<FontGlyph> glyphs;
    for (int i = 0; i < 40; ++i) pixels.push_back(pattern(i % 7, 7, i));
    for (int i = 0; i < 40; ++i) glyphs.push_back({i % 7, pixels[i]});
    const std::span<const FontGlyph> some(glyphs);
    return save_bfn(in(dir, "text.bfn"), {32, 7, 4, 1, some}) &&
           save_bfn(in(dir, "three_letters.bfn"), {65, 7, 0, 2, some.subspan(1, 3)}) &&
           save_bfn(in(dir, "last_letters.bfn"), {127 - 9, 7, 3, 0, some.subspan(0, 10)});
}

bool bmp_seeds(const fs::path& dir) {
    struct Case {
        const char* name;
        int width, height;
    };
    // Row lengths with each padding, and a row as wide as the screen.
    const Case cases[] = {{"dot.bmp", 1, 1}, {"small.bmp", 3, 2}, {"odd.bmp", 13, 7}, {"wide.bmp", 640, 3}};
    const std::vector<RgbColor> colours = palette(2);
    bool ok = true;
    for (const Case& c : cases) {
        const Bytes pixels = pattern(c.width, c.height, 1);
        ok &= save_bmp8(in(dir, c.name), {c.width, c.height, pixels, colours});
    }
    return ok;
}

// The settings file is written by the game's own save, in the current folder.
bool options_seeds(const fs::path& dir) {
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    bool ok = true;
    auto save_as = [&ok](const char* name) {
        OptionsSave();
        std::error_code error;
        fs::rename("options.cfg", name, error);
        ok &= !error;
    };
    OptionsSetDefaults();
    save_as("defaults.cfg");

    g_options.startingLives = 9;
    g_options.freshField = 1;
    g_options.difficulty = 2;
    g_options.soundOn = 0;
    const char* names[] = {"ACE", "BOB", "CAT", "DOTTY", "EIGHTCHR"};
    for (int32_t entry = 0; entry < 5; ++entry) {
        std::strncpy(g_options.names[entry], names[entry], sizeof g_options.names[entry]);
        HighScoreSetScore(entry, 50000 - entry * 9000);
    }
    save_as("played.cfg");

    // Fields out of their ranges and a name without its terminator, as a
    // damaged file holds them.
    g_options.startingLives = 0;
    g_options.difficulty = 7;
    g_options.cheatsOn = 1;
    std::memset(g_options.names[2], 'Z', sizeof g_options.names[2]);
    HighScoreSetScore(4, -1);
    save_as("damaged.cfg");

    fs::current_path(previous);
    return ok;
}

bool spk_seeds(const fs::path& dir) {
    const Bytes small = pattern(4, 3, 0);
    const Bytes small_mask = {1, 1, 0, 1, 0, 1, 1, 0, 1, 1, 1, 1};
    const Bytes wide = pattern(40, 3, 0);
    const Bytes long_rows = pattern(130, 2, 9);
    const Bytes dot = pattern(1, 1, 0);
    const SpriteFrame frames[] = {
        {4, 3, 2, 1, small, small_mask, -1},
        {40, 3, 0, 0, wide, {}, 0},       // the flat stretch is the key: holes
        {130, 2, -3, 5, long_rows, {}, -1},  // runs longer than 127 split
        {1, 1, 0, 0, dot, {}, -1},
    };
    return save_spk(in(dir, "four_images.spk"), frames) &&
           save_spk(in(dir, "one_image.spk"), std::span(frames).subspan(3, 1));
}

bool wav_seeds(const fs::path& dir) {
    const Bytes mono8 = pattern(300, 1, 128);
    const Bytes stereo16 = pattern(600, 1, 0);
    const Bytes odd = pattern(151, 1, 64);  // the data chunk gets its pad byte
    return save_wav(in(dir, "mono8.wav"), {1, 8, 22050, mono8}) &&
           save_wav(in(dir, "stereo16.wav"), {2, 16, 44100, stereo16}) &&
           save_wav(in(dir, "mono8_odd.wav"), {1, 8, 11025, odd});
}

// Every fuzz target and the function that writes its seeds.
const struct {
    const char* target;
    bool (*write)(const fs::path& dir);
} kTargets[] = {
    {"fuzz_engine_display_ini", display_ini_seeds},
    {"fuzz_engine_flic", flic_seeds},
    {"fuzz_engine_io", resource_file_seeds},
    {"fuzz_engine_palette", palette_seeds},
    {"fuzz_engine_pcx", pcx_seeds},
    {"fuzz_engine_s3m", s3m_seeds},
    {"fuzz_engine_song_api", song_call_seeds},
    {"fuzz_engine_splash", splash_seeds},
    {"fuzz_engine_string_file", string_file_seeds},
    {"fuzz_engine_wav", wav_seeds},  // the 3D games' effects are the same files
    {"fuzz_help_text", help_seeds},
    {"fuzz_mazegame_demo", demo_file_seeds},
    {"fuzz_mazegame_games", saved_games_seeds},
    {"fuzz_mazegame_hiscores", high_score_seeds},
    {"fuzz_mazegame_worlds", world_list_seeds},
    {"fuzz_menu_resources", menu_seeds},
    {"fuzz_profile", profile_seeds},
    {"fuzz_shell_demos_list", demo_list_seeds},
    {"fuzz_shell_messages", messages_seeds},
    {"fuzz_shooter_bfn", bfn_seeds},
    {"fuzz_shooter_bmp", bmp_seeds},
    {"fuzz_shooter_options", options_seeds},
    {"fuzz_shooter_spk", spk_seeds},
    {"fuzz_shooter_wav", wav_seeds},
    {"fuzz_spacegame_credits", space_credits_seeds},
    {"fuzz_spacegame_demo", space_demo_seeds},
    {"fuzz_spacegame_levels", space_levels_seeds},
    {"fuzz_tile3d_def", level_definition_seeds},
    {"fuzz_tile3d_map", level_map_seeds},
    {"fuzz_tile3d_pcx", pcx_seeds},  // the 3D engine's textures are the same files
    {"fuzz_tile3d_render", render_seeds},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: seed_writer <folder>\n");
        return 2;
    }
    const fs::path top = fs::absolute(argv[1]);
    for (const auto& target : kTargets) {
        const fs::path dir = top / target.target;
        std::error_code error;
        fs::create_directories(dir, error);
        if (error || !target.write(dir)) {
            std::fprintf(stderr, "seed_writer: could not write the seeds of %s\n", target.target);
            return 1;
        }
    }
    return 0;
}
