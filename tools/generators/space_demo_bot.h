// The player of the space game's recorded demos. Before each logic step it
// looks at the scene as the last step left it and chooses that step's
// inputs (a step byte): it slides out from under bombs that fall toward the
// ship, goes for weapon pickups, otherwise moves under the lowest enemy
// nearest to it and fires when lined up over a gap between the bases (so
// its shots spare them), and jumps now and then.
#pragma once

#include <cstdint>
#include <random>

class SpaceDemoBot {
public:
    // `seed` decides when it jumps and how it breaks ties.
    explicit SpaceDemoBot(uint32_t seed);

    // The step byte of the next step.
    uint8_t next_step();

private:
    // The x the ship should make for this step, and whether it may fire
    // once there.
    double choose_target(bool& may_fire);
    // Left or right (or neither) to reach `x` and stop on it.
    uint8_t steer_to(double x) const;

    std::mt19937 random_;  // the jumps' timing
    int jump_wait_;        // steps until the next jump
};
