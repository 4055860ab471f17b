/*
 * Reads text layouts into rows of cells, checks them against the game's limits and decides whether
 * a player can finish them. The table kCellKinds gives a character its tile, surface and sprite,
 * and both the checks and the search look it up through maze_cell_kind. parse_maze_layout splits
 * the text and hands its rows to check_maze_layout; layout_completable floods the grid with
 * LayoutWalk, opening doors as their keys are reached. The check belongs before the walk, which
 * relies on rows of equal width.
 */
#include "mazegame_layout.h"

#include <array>
#include <sstream>

#include "mazegame_theme.h"

namespace {

constexpr int kPellet = 1, kPower = 10, kKey = 20;  // sprite numbers of the pickups
constexpr int kDoorKinds = 5;
// The game's limits on a level.
constexpr size_t kMostCells = 32767;  // cell indexes are 16-bit
constexpr int kMostWater = 199;
constexpr int kMostDoors = 6;         // of one kind

// Door tiles and key sprites run in kind order, so tile - kDoorTile and sprite - kKey both give
// the door kind: 'd' has sprite 23, hence kind 3, the door drawn as '3'. Keep those runs unbroken,
// since the door and key arrays are indexed by these differences.
constexpr MazeCellKind kCellKinds[] = {
    {'%', kRimTile, MazeSurface::Rim, 0},
    {'#', kBlockTile, MazeSurface::Block, 0},
    {'~', kWaterTile, MazeSurface::Water, 0},
    {'=', kWaterTile, MazeSurface::ShallowWater, 0},
    {'.', kFloorTile, MazeSurface::Floor, kPellet},
    {'o', kFloorTile, MazeSurface::Floor, kPower},
    {' ', kFloorTile, MazeSurface::Floor, 0},
    {'-', kHouseDoorTile, MazeSurface::Floor, 0},
    {'H', kHouseTile, MazeSurface::Floor, 0},
    {'g', kHouseTile, MazeSurface::Floor, 0},
    {'G', kEnemyStartTile, MazeSurface::Floor, 0},
    {'P', kPlayerStartTile, MazeSurface::Floor, 0},
    {'0', kDoorTile + 0, MazeSurface::RaisedDoor, 0},
    {'1', kDoorTile + 1, MazeSurface::RaisedDoor, 0},
    {'2', kDoorTile + 2, MazeSurface::RaisedDoor, 0},
    {'3', kDoorTile + 3, MazeSurface::SunkenDoor, 0},
    {'4', kDoorTile + 4, MazeSurface::SunkenDoor, 0},
    {'a', kFloorTile, MazeSurface::Floor, kKey + 0},
    {'b', kFloorTile, MazeSurface::Floor, kKey + 1},
    {'c', kFloorTile, MazeSurface::Floor, kKey + 2},
    {'d', kFloorTile, MazeSurface::Floor, kKey + 3},
    {'e', kFloorTile, MazeSurface::Floor, kKey + 4},
    {'^', kArrowUpTile, MazeSurface::Floor, 0},
    {'v', kArrowDownTile, MazeSurface::Floor, 0},
    {'<', kArrowLeftTile, MazeSurface::Floor, 0},
    {'>', kArrowRightTile, MazeSurface::Floor, 0},
    {'N', kArrowUpTile + 3, MazeSurface::Floor, 0},
    {'S', kArrowDownTile + 3, MazeSurface::Floor, 0},
    {'W', kArrowLeftTile + 3, MazeSurface::Floor, 0},
    {'E', kArrowRightTile + 3, MazeSurface::Floor, 0},
    {':', kGlueTile, MazeSurface::Floor, kPellet},
    {'*', kBounceTile, MazeSurface::Floor, 0},
    {'!', kDeadlyTile, MazeSurface::Floor, 0},
    {'i', kLampTile, MazeSurface::Floor, kPellet},
    {',', kLightTile, MazeSurface::Floor, kPellet},
    {'_', kLightTile, MazeSurface::Floor, 0},
    {'+', kFreeTurnTile, MazeSurface::Floor, kPellet},
    {'X', kPortalTile + 0, MazeSurface::Floor, 0},
    {'x', kPortalTile + 1, MazeSurface::Floor, 0},
    {'Y', kPortalTile + 2, MazeSurface::Floor, 0},
    {'y', kPortalTile + 3, MazeSurface::Floor, 0},
    {'Z', kPortalTile + 4, MazeSurface::Floor, 0},
    {'z', kPortalTile + 5, MazeSurface::Floor, 0},
};

// Up, down, left, right as {x, y}. Opposite ways must stay paired as 0/1 and 2/3 for opposite(),
// and hard_push() returns indexes in this order.
constexpr std::array<std::array<int, 2>, 4> kMoves = {{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}};

// The way a hard arrow pushes (index into kMoves), or -1.
int hard_push(char c) {
    switch (c) {
        case 'N': return 0;
        case 'S': return 1;
        case 'W': return 2;
        case 'E': return 3;
        default: return -1;
    }
}

// Flipping the lowest bit swaps the two ways of a pair: 2 (left) becomes 3 (right).
int opposite(int move) { return move ^ 1; }

// Searches one layout, with a cell numbered k = y * width + x. It keeps a reference to the rows,
// so they must outlive it, and there must be at least one.
class LayoutWalk {
public:
    explicit LayoutWalk(const std::vector<std::string>& rows)
        : rows_(rows), width_(static_cast<int>(rows[0].size())), height_(static_cast<int>(rows.size())) {}

    bool completable() {
        int start = -1;
        for (int k = 0; k < width_ * height_; ++k)
            if (at(k) == 'P') start = k;
        if (start < 0) return false;
        std::vector<bool> reached;
        // Each round walks with the doors opened so far, then opens the kinds whose keys were
        // reached. A new kind calls for another round, as its doors may lead to further keys; at
        // most five rounds can open something, so the loop ends.
        for (bool more = true; more;) {
            reached = walk(start, false);
            // Tested before the new keys open anything, so a one-way trap fails the layout even if
            // a door opened later would give a way out.
            if (!returns(reached, walk(start, true))) return false;
            more = false;
            for (int k = 0; k < width_ * height_; ++k) {
                const MazeCellKind* kind = maze_cell_kind(at(k));
                // Pellets (1 - 20 = -19) and empty cells (-20) come out negative and are skipped
                // below, which leaves the keys as 0..4.
                const int door = kind ? kind->sprite - kKey : -1;
                if (!reached[k] || door < 0 || door >= kDoorKinds || opened_[door]) continue;
                opened_[door] = more = true;
            }
        }
        for (int k = 0; k < width_ * height_; ++k) {
            const MazeCellKind* kind = maze_cell_kind(at(k));
            if (kind && kind->sprite != 0 && !reached[k]) return false;
        }
        return true;
    }

private:
    char at(int k) const { return rows_[k / width_][k % width_]; }

    bool passable(int k) const {
        const MazeCellKind* kind = maze_cell_kind(at(k));
        // Deadly floor has the surface Floor, so it has to be refused by its character before the
        // surface test lets it through.
        if (!kind || at(k) == '!') return false;
        if (kind->surface == MazeSurface::Floor) return true;
        const bool door = kind->surface == MazeSurface::RaisedDoor || kind->surface == MazeSurface::SunkenDoor;
        // The door test comes first because the tile of another surface would give an index
        // outside opened_.
        return door && opened_[kind->tile - kDoorTile];
    }

    // A step from cell `from` the `move` way; hard arrows cannot be left
    // or entered against their push.
    bool can_step(int from, int to, int move) const {
        if (!passable(from) || !passable(to)) return false;
        // An 'E' cell can be left only to the right (3) and cannot be entered by a leftward step
        // (2), but a step down into it from above is allowed.
        const int out = hard_push(at(from)), in = hard_push(at(to));
        return (out < 0 || out == move) && (in < 0 || in != opposite(move));
    }

    // The cells reached from `start`, or with `backward` those from which
    // `start` can be reached.
    std::vector<bool> walk(int start, bool backward) const {
        std::vector<bool> seen(width_ * height_, false);
        std::vector<int> queue = {start};
        seen[start] = true;
        while (!queue.empty()) {
            const int k = queue.back();
            queue.pop_back();
            const int x = k % width_, y = k / width_;
            for (int m = 0; m < 4; ++m) {
                const int nx = x + kMoves[m][0], ny = y + kMoves[m][1];
                if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
                const int n = ny * width_ + nx;
                // Going backward, the step tested is the player's own, from n to k, so its
                // direction is the reverse of m. Moving left from k to n asks whether n can be
                // left to the right.
                const bool ok = backward ? can_step(n, k, opposite(m)) : can_step(k, n, m);
                if (ok && !seen[n]) {
                    // Marked when queued rather than when taken out, so a cell enters the queue
                    // once at most.
                    seen[n] = true;
                    queue.push_back(n);
                }
            }
        }
        return seen;
    }

    static bool returns(const std::vector<bool>& reached, const std::vector<bool>& back) {
        for (size_t k = 0; k < reached.size(); ++k)
            if (reached[k] && !back[k]) return false;
        return true;
    }

    const std::vector<std::string>& rows_;
    const int width_, height_;
    std::array<bool, kDoorKinds> opened_{};  // door kinds whose key has been reached
};

}  // namespace

// The pointer leads into the constant table, so it stays valid and the caller doesn't own it.
const MazeCellKind* maze_cell_kind(char c) {
    for (const MazeCellKind& k : kCellKinds)
        if (k.character == c) return &k;
    return nullptr;
}

bool parse_maze_layout(const std::string& text, MazeLayout& layout, std::string& error) {
    layout.rows.clear();
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only an empty line is dropped; a line of blanks is a row of bare floor.
        if (line.empty() || line[0] == ';') continue;
        layout.rows.push_back(line);
    }
    return check_maze_layout(layout.rows, error);
}

bool check_maze_layout(const std::vector<std::string>& rows, std::string& error) {
    // The comma expression stores the reason and then returns false; the other failures here do
    // the same.
    if (rows.empty()) return error = "no rows", false;
    if (rows.size() * rows[0].size() > kMostCells) return error = "more than 32767 cells", false;
    int players = 0, enemies = 0, water = 0;
    std::array<int, kDoorKinds> doors{}, keys{};
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::string& row = rows[r];
        if (row.size() != rows[0].size()) return error = "row " + std::to_string(r + 1) + " is not as wide as the first", false;
        for (char c : row) {
            const MazeCellKind* kind = maze_cell_kind(c);
            if (!kind) return error = "row " + std::to_string(r + 1) + " has an unknown character '" + c + "'", false;
            players += c == 'P';
            enemies += c == 'G';
            water += kind->surface == MazeSurface::Water || kind->surface == MazeSurface::ShallowWater;
            if (kind->surface == MazeSurface::RaisedDoor || kind->surface == MazeSurface::SunkenDoor) ++doors[kind->tile - kDoorTile];
            if (kind->sprite >= kKey) ++keys[kind->sprite - kKey];
        }
    }
    if (players != 1 || enemies != 1) return error = "a layout needs one player start and one enemy start", false;
    if (water > kMostWater) return error = "more than 199 water cells", false;
    for (int k = 0; k < kDoorKinds; ++k) {
        if (doors[k] > kMostDoors) return error = "more than 6 doors of kind " + std::to_string(k), false;
        // Exactly one key for a kind with doors and none for a kind without: two doors of kind 1
        // need a single 'b'.
        if (keys[k] != (doors[k] > 0 ? 1 : 0)) return error = "door kind " + std::to_string(k) + " needs one key, and only with doors", false;
    }
    return true;
}

bool layout_completable(const std::vector<std::string>& rows) { return !rows.empty() && LayoutWalk(rows).completable(); }
