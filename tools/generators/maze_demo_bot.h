// The player of the maze game's recorded demos. Before each logic step it
// looks at the maze as the last step left it and chooses that step's inputs
// (a step byte): it walks the corridors toward the nearest pellets and keys,
// keeps away from ghosts that come close, makes for a power pellet when they
// do and then hunts the frightened ones, takes a fruit in passing, and jumps
// now and then. It never steps onto a deadly tile, a portal or water, nor
// onto an arrow that would push it there: a death or a portal would end the
// demo.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

class MazeDemoBot {
public:
    // `seed` decides when it jumps; everything else follows from the maze.
    explicit MazeDemoBot(uint32_t seed);

    // The step byte of the next step (direction and jump bits).
    uint8_t next_step();

private:
    // Who walks a search: a ghost (any level move), the player (level moves
    // onto safe cells), or the player keeping away from ghosts.
    enum class Walker { kGhost, kPlayer, kPlayerAwayFromGhosts };

    // Breadth-first from the cells in queue_ (at distance 0) through the
    // moves `walker` makes, no further than `limit` cells.
    void search(std::vector<int32_t>& distance, int32_t limit, Walker walker);
    // The ghosts' distances and what lies in each cell, this step.
    void survey();
    // The player's distances from `here` and the first move toward each cell.
    void reach(int32_t here, bool away_from_ghosts);
    // The nearest cell reached holding `mark`, within `limit` cells; -1 none.
    int32_t nearest(uint8_t mark, int32_t limit) const;
    int32_t choose_target(int32_t here);
    uint8_t choose_direction(int32_t here, int32_t target, bool threatened) const;

    std::mt19937 random_;            // the bot's own choices (jump times)
    int32_t target_ = -1;            // the cell it walks to, -1 none
    int32_t steps_until_jump_ = 0;   // counts down to the next jump of its own
    std::vector<int32_t> player_distance_;  // cells from the player, this step
    std::vector<int32_t> ghost_distance_;   // cells from the nearest dangerous ghost, this step
    std::vector<int32_t> first_move_;       // first direction of the shortest way to each cell
    std::vector<uint8_t> marks_;            // what each cell holds this step (pickups, enemies)
    std::vector<int32_t> queue_;            // the breadth-first search's queue
};
