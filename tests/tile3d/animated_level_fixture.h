// A fixture level with animations, for the tests of world animation and of
// the objects' own animations: the solid-colour corridor of level_fixture.h
// (cell 32) with four sprite bitmaps F0..F3 of sizes 2x3, 4x5, 6x7 and 8x9
// and these animations:
//   FLASH   floor bitmaps FLOOR, TOP (delays 1, 1)
//   RUN     F0, F1 (delays 5, 5)
//   CYCLE   F0, F1, F2 (delays 1, 2, 3)
//   PP4     ping-pong F0, F1, F2, F3
//   PP2     ping-pong F0, F1
//   SOLO    F0 alone, SOLOPP the same as a ping-pong
#pragma once

#include <string>
#include <vector>

#include "tile3d/level_fixture.h"
#include "tile3d/world.h"

class AnimatedLevelTest : public LevelTest {
protected:
    // The fixture level plus the moving cells, animated objects and map
    // objects of `extra`, loaded with or without its animated objects.
    void load(const FixtureLevel& extra = {}, u8 create_animated = 1) {
        FixtureLevel level = solid_colour_level(corridor_layout());
        LevelDefinition& d = level.definition;
        for (int i = 0; i < 4; ++i) {
            const std::string name = {'F', static_cast<char>('0' + i)};
            write_picture(name + ".PCX", 2 + 2 * i, 3 + 2 * i, {static_cast<uint8_t>(60 + i)});
            d.sprite_bitmaps.push_back({name, name + ".PCX"});
        }
        d.bitmap_animations = {{"FLASH", false, {{"FLOOR", 1}, {"TOP", 1}}}};
        d.sprite_animations = {{"RUN", false, {{"F0", 5}, {"F1", 5}}},
                               {"CYCLE", false, {{"F0", 1}, {"F1", 2}, {"F2", 3}}},
                               {"PP4", true, {{"F0", 1}, {"F1", 1}, {"F2", 1}, {"F3", 1}}},
                               {"PP2", true, {{"F0", 1}, {"F1", 1}}},
                               {"SOLO", false, {{"F0", 1}}},
                               {"SOLOPP", true, {{"F0", 1}}}};
        d.moving_cells = extra.definition.moving_cells;
        d.animated_objects = extra.definition.animated_objects;
        level.map.objects = extra.map.objects;
        write_fixture_level(level, "ANIM");
        ASSERT_EQ(Load_Level("ANIM.DEF", "ANIM.MAP", create_animated), 0);
    }

    static s32 animation(const char* name) { return find_sprite_animation(name); }
    static const SpriteBitmapEntry& sprite_bitmap(const char* name) {
        return sprite_bitmap_index[find_sprite_bitmap(name)];
    }
};
