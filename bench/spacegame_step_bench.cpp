// The space game's logic step on a saturated wave, against a copy of the
// objects' table: 40 enemies standing on the bases' row (an invasion
// eroding the bases), the mothership crossing, 20 shots, 20 bombs of every
// kind and 30 debris particles in flight. Every timed step starts from the
// same saturated state, restored untimed, so each times the full load; the
// counters give the mean and the 99th percentile of a step (aim: p99 under
// 50 us).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "space_game_setup.h"
#include "engine/engine.h"
#include "shell/game_data.h"
#include "shell/game_rand.h"
#include "shell/shell_state.h"
#include "spacegame/formation_motion.h"
#include "spacegame/hits_scoring.h"
#include "spacegame/level_start.h"
#include "spacegame/levels_file.h"
#include "spacegame/space_scene.h"
#include "spacegame/space_state.h"
#include "spacegame/space_step.h"
#include "tile3d/world_objects.h"

namespace {

// Starts the engine's modules in `folder` and sets up the default slot's
// full grid with its fly-in over; false when the folder is missing.
bool SetUpWave(const std::string& folder) {
    if (!space_game_setup::StartEngine(folder)) return false;
    space_game_setup::PlayDefaultSlot();
    return true;
}

// Fills every pool: the grid down on the bases' row, shots, bombs and
// debris spread over the field, the mothership on its way.
void Saturate() {
    const double cell = scene_cell(), rows = scene_rows();
    for (s32 slot = 0; slot < formation.size; ++slot) {
        const s32 enemy = object_pools.enemies[slot];
        place_object(enemy, objects[enemy].x, objects[enemy].y, (rows - 5) * cell + 0.1 * (slot % 4));
    }
    formation.invasion = formation.stop_descending = 1;
    formation.erosion_timer = 0.0f;
    for (s32 i = 0; i < SHOT_POOL; ++i) {
        const s32 shot = object_pools.shots[i];
        objects[shot].sprite = static_cast<s16>(SPRITE_SHOT + i % 5);
        apply_sprite_definition(shot);
        place_object(shot, (31.0 + 0.7 * i) * cell, -9.5, (rows - 12 + 0.3 * i) * cell);
        parameter(shot, 11) = 100;
        parameter(shot, 4) = static_cast<s16>(i % 5 == 4 ? 5 : i % 5 == 3 ? 10 : i % 5 == 2 ? 50 : 0);
        parameter(shot, 5) = 1;
    }
    for (s32 i = 0; i < BOMB_POOL; ++i) {
        const s32 bomb = object_pools.bombs[i];
        const s16 kind = static_cast<s16>(i % BOMB_KIND_COUNT);
        objects[bomb].sprite = BombKind[kind].sprite;
        apply_sprite_definition(bomb);
        place_object(bomb, (31.5 + 0.7 * i) * cell, -9.5, (rows - 9 + 0.15 * i) * cell);
        parameter(bomb, 4) = kind;
        parameter(bomb, 5) = static_cast<s16>(objects[bomb].x * 10);
        parameter(bomb, 7) = BombKind[kind].speed;
    }
    for (s32 i = 0; i < DEBRIS_POOL; ++i)
        Spawn_Debris(i % 20, 1, 12, 6, (31.0 + 0.5 * i) * cell, -9.0, (rows - 8) * cell, 0);
    mothership.delay_timer = 0.0f;
    while (is_parked(object_pools.enemies[formation.mothership_slot])) Move_Mothership();
    engine_setup::Keys()[KEY_FIRE] = 1;
}

// Everything a step changes, kept to start every timed step from.
struct Snapshot {
    std::vector<WorldObject> objects;
    std::vector<CellObjectList> lists;
    std::vector<WorldCell> cells;
    ShipState ship;
    SpaceProgress progress;
    SpaceCamera camera;
    FormationState formation;
    BaseState bases[BASE_COUNT];
    MothershipState mothership;
    BombState bombs;
    float level_end;

    void Take() {
        const size_t cell_count = static_cast<size_t>(level_settings.world_width) * level_settings.world_height;
        objects.assign(::objects, ::objects + last_object + 1);
        lists.assign(tiles_obj, tiles_obj + cell_count);
        cells.assign(world, world + cell_count);
        ship = ::ship, progress = ::progress, camera = ::camera, formation = ::formation;
        std::copy(::bases, ::bases + BASE_COUNT, bases);
        mothership = ::mothership, bombs = bomb_state, level_end = level_end_timer;
    }
    void Restore() const {
        std::copy(objects.begin(), objects.end(), ::objects);
        std::copy(lists.begin(), lists.end(), tiles_obj);
        std::copy(cells.begin(), cells.end(), world);
        ::ship = ship, ::progress = progress, ::camera = camera, ::formation = formation;
        std::copy(bases, bases + BASE_COUNT, ::bases);
        ::mothership = mothership, bomb_state = bombs, level_end_timer = level_end;
    }
};

void BM_SpaceStep_Saturated(benchmark::State& state) {
    const std::string folder = space_game_setup::DataFolder();
    const std::string missing = space_game_setup::MissingScene(folder);
    if (!missing.empty() || !SetUpWave(folder)) {
        state.SkipWithError(missing.c_str());
        return;
    }
    Saturate();
    Snapshot saturated;
    saturated.Take();
    std::vector<double> seconds;
    seconds.reserve(static_cast<size_t>(state.max_iterations));
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        saturated.Restore();
        const Clock::time_point start = Clock::now();
        Space_Step();
        benchmark::ClobberMemory();
        const std::chrono::duration<double> step = Clock::now() - start;
        state.SetIterationTime(step.count());
        seconds.push_back(step.count());
    }
    double total = 0.0;
    for (double s : seconds) total += s;
    std::sort(seconds.begin(), seconds.end());
    state.counters["us_per_step"] = total * 1e6 / static_cast<double>(seconds.size());
    state.counters["p99_us"] = seconds[seconds.size() * 99 / 100] * 1e6;
    bench::ReportRatio(state, "objects_memcpy", total,
                       bench::MemcpyBaseline(static_cast<size_t>(last_object + 1) * sizeof(WorldObject)));
    Unload_Level();
    Free_Levels();
}

BENCHMARK(BM_SpaceStep_Saturated)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
