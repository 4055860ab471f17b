#include "mazegame_maze_builder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>

#include "mazegame_layout.h"

namespace {

constexpr int kMaxWater = 199;  // the game stops at a 200th water cell
constexpr int kVaultSize = 3;   // crossings across and down
constexpr int kFewestCrossings = 7;  // across and down: the house, its ring and a way round them

// A small seeded generator (xorshift64*), the same on every machine.
class MazeRandom {
public:
    explicit MazeRandom(uint32_t seed) : state_(0x9E3779B97F4A7C15ull ^ (uint64_t{seed} * 0xBF58476D1CE4E5B9ull)) {
        if (state_ == 0) state_ = 1;
    }
    uint32_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return static_cast<uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
    }
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<uint32_t>(n)); }
    bool percent(int p) { return below(100) < p; }
    template <class T>
    void shuffle(std::vector<T>& items) {
        for (size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[below(static_cast<int>(i))]);
    }

private:
    uint64_t state_;  // never 0; every draw moves it on
};

// A cell of the layout: column, row.
struct Cell {
    int x, y;
};

class MazeBuilder {
public:
    explicit MazeBuilder(const MazePlan& plan)
        : plan_(plan),
          random_(plan.seed),
          nx_(std::max(kFewestCrossings, plan.node_columns | 1)),
          ny_(std::max(kFewestCrossings, plan.node_rows)),
          width_(2 * nx_ + 1),
          height_(2 * ny_ + 1),
          centre_(nx_ / 2),
          ring_top_((ny_ - 4) / 2),
          region_(nx_ * ny_, kOutside),
          rows_(height_, std::string(width_, '#')) {}

    std::vector<std::string> build() {
        mark_shape();
        mark_vaults();
        open_ring();
        join_regions();
        braid();
        open_loops();
        open_gates();
        draw_house();
        place_power_pellets();
        place_keys();
        strew_tiles();
        close_outside();
        if (plan_.dark) darken();
        std::vector<std::string> rows = rows_;
        for (int r = 0; r < kMazeRimRowsInFront; ++r) rows.push_back(std::string(width_, '%'));
        return rows;
    }

private:
    static constexpr int kOutside = -1;  // a crossing outside the shape or inside the house
    static constexpr int kOpenMaze = 0;  // the region the player starts in; vaults are 1, 2, ...

    int ring_bottom() const { return ring_top_ + 2; }
    Cell start_node() const { return {centre_, ring_bottom() + 1}; }
    int& region(int i, int j) { return region_[j * nx_ + i]; }
    bool in_grid(int i, int j) const { return i >= 0 && j >= 0 && i < nx_ && j < ny_; }
    char& at(Cell c) { return rows_[c.y][c.x]; }
    static Cell cell_of(int i, int j) { return {2 * i + 1, 2 * j + 1}; }
    Cell mirror(Cell c) const { return {width_ - 1 - c.x, c.y}; }
    // The cell between two neighbouring crossings.
    static Cell between(int i, int j, int di, int dj) { return {2 * i + 1 + di, 2 * j + 1 + dj}; }
    // Sets a cell and its mirror image.
    void set_pair(Cell c, char ch) {
        at(c) = ch;
        at(mirror(c)) = ch;
    }

    bool in_ring(int i, int j) const {
        const bool rows = j >= ring_top_ && j <= ring_bottom();
        const bool columns = i >= centre_ - 2 && i <= centre_ + 2;
        return rows && columns && (j != ring_top_ + 1 || i == centre_ - 2 || i == centre_ + 2);
    }
    bool in_house(int i, int j) const { return j == ring_top_ + 1 && i >= centre_ - 1 && i <= centre_ + 1; }

    bool shape_holds(int i, int j) const {
        const int side = std::min(i, nx_ - 1 - i);  // crossings from the nearer side
        const int end = std::min(j, ny_ - 1 - j);
        switch (plan_.shape) {
            case MazeShape::Rectangle: return true;
            case MazeShape::CutCorners: return side + end >= 2;
            case MazeShape::Cross: return side >= 2 || end >= 2;
            case MazeShape::Waist: return side >= 2 || std::abs(2 * j - (ny_ - 1)) > ny_ / 3;
            case MazeShape::Islands: return !((side == 1 || side == 2) && std::abs(2 * j - (ny_ - 1)) <= 2);
        }
        return true;
    }

    // The shape's crossings that join the ring, the ring and the start always.
    void mark_shape() {
        for (int j = 0; j < ny_; ++j)
            for (int i = 0; i < nx_; ++i)
                if (!in_house(i, j) && (shape_holds(i, j) || in_ring(i, j))) region(i, j) = kOpenMaze;
        region(start_node().x, start_node().y) = kOpenMaze;
        std::vector<bool> joined(nx_ * ny_, false);
        std::vector<Cell> queue = {{centre_ - 2, ring_top_}};
        joined[ring_top_ * nx_ + centre_ - 2] = true;
        while (!queue.empty()) {
            const Cell n = queue.back();
            queue.pop_back();
            for (const auto& [di, dj] : kSteps) {
                const int i = n.x + di, j = n.y + dj;
                if (!in_grid(i, j) || region(i, j) == kOutside || joined[j * nx_ + i]) continue;
                joined[j * nx_ + i] = true;
                queue.push_back({i, j});
            }
        }
        for (int k = 0; k < nx_ * ny_; ++k)
            if (!joined[k]) region_[k] = kOutside;
    }

    // A vault pair per door kind: top corners, bottom corners, then the
    // middle of the sides; a vault that does not fit the shape is left out.
    void mark_vaults() {
        const int firsts[] = {0, ny_ - kVaultSize, ring_top_};
        for (size_t v = 0; v < plan_.door_kinds.size() && v < std::size(firsts); ++v) {
            const int top = firsts[v];
            bool fits = centre_ - 2 >= kVaultSize && top >= 0 && top + kVaultSize <= ny_;
            for (int j = top; fits && j < top + kVaultSize; ++j)
                for (int i = 0; i < kVaultSize; ++i)
                    fits = fits && region(i, j) == kOpenMaze && !in_ring(i, j) &&
                           !(i == start_node().x && j == start_node().y);
            if (!fits) continue;
            for (int j = top; j < top + kVaultSize; ++j)
                for (int i = 0; i < kVaultSize; ++i) region(i, j) = region(nx_ - 1 - i, j) = static_cast<int>(v) + 1;
            vaults_.push_back({plan_.door_kinds[v], top});
        }
    }

    void open_ring() {
        for (int j = ring_top_; j <= ring_bottom(); ++j)
            for (int i = centre_ - 2; i <= centre_ + 2; ++i) {
                if (!in_ring(i, j)) continue;
                at(cell_of(i, j)) = ' ';
                if (i < centre_ + 2 && in_ring(i + 1, j)) at(between(i, j, 1, 0)) = ' ';
                if (j < ring_bottom() && in_ring(i, j + 1)) at(between(i, j, 0, 1)) = ' ';
            }
        for (int j = 0; j < ny_; ++j)
            for (int i = 0; i < nx_; ++i)
                if (region(i, j) != kOutside && at(cell_of(i, j)) == '#') at(cell_of(i, j)) = '.';
        // The player starts in a corridor running across.
        const Cell start = start_node();
        if (region(start.x - 1, start.y) == kOpenMaze) set_pair(between(start.x - 1, start.y, 1, 0), '.');
    }

    // Walls between crossings of one region, each with its mirror image:
    // those of the left half and the middle column.
    struct Wall {
        int i, j, di, dj;
    };
    std::vector<Wall> closed_walls() {
        std::vector<Wall> walls;
        for (int j = 0; j < ny_; ++j)
            for (int i = 0; i <= centre_; ++i)
                for (const auto& [di, dj] : {std::pair{1, 0}, {0, 1}}) {
                    const int a = i + di, b = j + dj;
                    if (!in_grid(a, b) || (di == 1 && i == centre_)) continue;
                    if (region(i, j) == kOutside || region(i, j) != region(a, b)) continue;
                    if (at(between(i, j, di, dj)) == '#') walls.push_back({i, j, di, dj});
                }
        return walls;
    }
    void open_wall(const Wall& w) { set_pair(between(w.i, w.j, w.di, w.dj), '.'); }

    int degree(int i, int j) {
        int n = 0;
        for (const auto& [di, dj] : kSteps)
            if (in_grid(i + di, j + dj) && at(between(i, j, di, dj)) != '#') ++n;
        return n;
    }

    // A spanning tree of each region (Kruskal's, walls in random order).
    void join_regions() {
        std::vector<int> parent(nx_ * ny_);
        std::iota(parent.begin(), parent.end(), 0);
        const auto root = [&parent](int k) {
            while (parent[k] != k) k = parent[k] = parent[parent[k]];
            return k;
        };
        const auto join = [&](int a, int b) { parent[root(a)] = root(b); };
        for (int j = 0; j < ny_; ++j)
            for (int i = 0; i < nx_; ++i)
                for (const auto& [di, dj] : {std::pair{1, 0}, {0, 1}})
                    if (in_grid(i + di, j + dj) && at(between(i, j, di, dj)) != '#')
                        join(j * nx_ + i, (j + dj) * nx_ + i + di);
        std::vector<Wall> walls = closed_walls();
        random_.shuffle(walls);
        for (const Wall& w : walls) {
            const int a = w.j * nx_ + w.i, b = (w.j + w.dj) * nx_ + w.i + w.di;
            if (root(a) == root(b)) continue;
            open_wall(w);
            join(a, b);
            const int ma = w.j * nx_ + (nx_ - 1 - w.i), mb = (w.j + w.dj) * nx_ + (nx_ - 1 - w.i - w.di);
            join(ma, mb);
        }
    }

    // No dead ends: each opens one more wall of its region, toward another
    // dead end when it can.
    void braid() {
        for (int j = 0; j < ny_; ++j)
            for (int i = 0; i <= centre_; ++i) {
                if (region(i, j) == kOutside || degree(i, j) != 1) continue;
                std::vector<Wall> options, better;
                for (const auto& [di, dj] : kSteps) {
                    const int a = i + di, b = j + dj;
                    if (!in_grid(a, b) || region(a, b) != region(i, j) || at(between(i, j, di, dj)) != '#') continue;
                    const Wall w = di < 0 || dj < 0 ? Wall{a, b, -di, -dj} : Wall{i, j, di, dj};
                    options.push_back(w);
                    if (degree(a, b) == 1) better.push_back(w);
                }
                const std::vector<Wall>& pick = better.empty() ? options : better;
                if (!pick.empty()) open_wall(pick[random_.below(static_cast<int>(pick.size()))]);
            }
    }

    void open_loops() {
        for (const Wall& w : closed_walls())
            if (random_.percent(plan_.loops)) open_wall(w);
    }

    // Each vault opens to the open maze through one door, on the side that
    // faces it.
    void open_gates() {
        for (const Vault& v : vaults_) {
            std::vector<Cell> gates;
            for (int j = v.top; j < v.top + kVaultSize; ++j)
                if (region(kVaultSize, j) == kOpenMaze) gates.push_back(between(kVaultSize - 1, j, 1, 0));
            for (int i = 0; i < kVaultSize; ++i) {
                if (v.top > 0 && region(i, v.top - 1) == kOpenMaze) gates.push_back(between(i, v.top, 0, -1));
                const int below = v.top + kVaultSize;
                if (below < ny_ && region(i, below) == kOpenMaze) gates.push_back(between(i, below - 1, 0, 1));
            }
            if (!gates.empty()) set_pair(gates[random_.below(static_cast<int>(gates.size()))], static_cast<char>('0' + v.kind));
        }
    }

    void draw_house() {
        const int x = 2 * centre_ + 1, y = 2 * ring_top_ + 1;
        const char* house[] = {"###-###", "#HgGgH#", "#######"};
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 7; ++k) rows_[y + 1 + r][x - 3 + k] = house[r][k];
        const Cell start = cell_of(start_node().x, start_node().y);
        at(start) = 'P';
    }

    // The crossing of the open maze nearest a corner of the left half.
    void place_power_pellets() {
        if (plan_.power_pellets <= 0) return;
        const int corners[] = {ny_ - 1, 0};
        for (int k = 0; k < plan_.power_pellets / 2 && k < 2; ++k) {
            int best = -1, best_distance = 1 << 30;
            for (int j = 0; j < ny_; ++j)
                for (int i = 0; i < centre_; ++i) {
                    if (region(i, j) != kOpenMaze || at(cell_of(i, j)) != '.') continue;
                    const int distance = i + std::abs(j - corners[k]);
                    if (distance < best_distance) best = j * nx_ + i, best_distance = distance;
                }
            if (best >= 0) set_pair(cell_of(best % nx_, best / nx_), 'o');
        }
    }

    // One key per kind, on a crossing of the open maze for the first kind
    // and of the vaults before for the others, on either side.
    void place_keys() {
        for (size_t v = 0; v < vaults_.size(); ++v) {
            std::vector<Cell> spots;
            for (int j = 0; j < ny_; ++j)
                for (int i = 0; i < nx_; ++i) {
                    const Cell c = cell_of(i, j);
                    const int away = std::abs(i - start_node().x) + std::abs(j - start_node().y);
                    if (region(i, j) == static_cast<int>(v) && at(c) == '.' && (v > 0 || away >= 4)) spots.push_back(c);
                }
            if (!spots.empty()) at(spots[random_.below(static_cast<int>(spots.size()))]) = static_cast<char>('a' + vaults_[v].kind);
        }
    }

    // Cells of the open maze's left half still holding a pellet: corridors
    // between crossings, or the crossings themselves.
    std::vector<Cell> pellet_cells(bool crossings) {
        std::vector<Cell> cells;
        const Cell start = cell_of(start_node().x, start_node().y);
        for (int y = 1; y < height_ - 1; ++y)
            for (int x = 1; 2 * x < width_ - 1; ++x) {
                const bool crossing = x % 2 == 1 && y % 2 == 1;
                const int i = x / 2, j = y / 2;
                if (rows_[y][x] != '.' || crossing != crossings || region(i, j) != kOpenMaze) continue;
                if (std::abs(x - start.x) + std::abs(y - start.y) < 4) continue;
                cells.push_back({x, y});
            }
        random_.shuffle(cells);
        return cells;
    }

    // Each tile goes on a pellet's cell and its mirror image; arrows point
    // along their corridor, deadly tiles and hard arrows only where the
    // level stays completable and the player cannot be trapped.
    void strew_tiles() {
        std::vector<Cell> corridors = pellet_cells(false);
        std::vector<Cell> crossings = pellet_cells(true);
        const auto take = [](std::vector<Cell>& from, int count, auto&& put) {
            for (int placed = 0; placed < count && !from.empty();) {
                const Cell c = from.back();
                from.pop_back();
                placed += put(c);
            }
        };
        take(corridors, plan_.bounces, [this](Cell c) { return set_pair(c, '*'), 1; });
        take(corridors, plan_.deadly, [this](Cell c) { return try_pair(c, '!', '!'); });
        take(corridors, plan_.hard_arrows, [this](Cell c) { return try_arrow(c, true); });
        take(corridors, plan_.soft_arrows, [this](Cell c) { return try_arrow(c, false); });
        take(corridors, plan_.glues, [this](Cell c) { return set_pair(c, ':'), 1; });
        take(crossings, plan_.lamps, [this](Cell c) { return set_pair(c, 'i'), 1; });
        take(crossings, plan_.free_turns, [this](Cell c) { return set_pair(c, '+'), 1; });
    }

    int try_arrow(Cell c, bool hard) {
        const bool across = c.x % 2 == 0;  // a corridor between two crossings of one row
        const bool forward = random_.percent(50);
        const char* soft = across ? "<>" : "^v";
        const char* strong = across ? "WE" : "NS";
        const char ch = (hard ? strong : soft)[forward];
        const char mirrored = across ? (hard ? strong : soft)[!forward] : ch;
        return try_pair(c, ch, mirrored);
    }

    // Keeps the pair only when every pellet and key stays within reach
    // without a deadly tile and every cell reached leads back to the start.
    int try_pair(Cell c, char ch, char mirrored) {
        const Cell m = mirror(c);
        at(c) = ch;
        at(m) = mirrored;
        if (layout_completable(rows_)) return 1;
        at(c) = '.';
        at(m) = '.';
        return 0;
    }

    // Walls with no corridor around them become rim, or pools where the
    // world has water. A pool then takes in the walls along its edge, so
    // that its water lies beside the corridors; those come first when the
    // game's limit on water cells is reached, and the rest of such a pool
    // stays rim.
    void close_outside() {
        std::vector<Cell> inner;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                if (rows_[y][x] != '#') continue;
                const bool border = x == 0 || y == 0 || x == width_ - 1 || y == height_ - 1;
                if (border) rows_[y][x] = '%';
                else if (!near_floor({x, y})) inner.push_back({x, y});
            }
        for (const Cell c : inner) at(c) = '%';
        if (!plan_.water) return;
        const char water = plan_.shallow_water ? '=' : '~';
        int count = 0;
        for (const Cell c : inner)
            for (const auto& [dx, dy] : kSteps) {
                char& edge = at({c.x + dx, c.y + dy});
                if (edge == '#' && count < kMaxWater) edge = water, ++count;
            }
        for (const Cell c : inner)
            if (count < kMaxWater) at(c) = water, ++count;
    }

    // True when a cell or one of its eight neighbours is walked on.
    bool near_floor(Cell c) const {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int a = c.x + dx, b = c.y + dy;
                if (a < 0 || b < 0 || a >= width_ || b >= height_) continue;
                const char n = rows_[b][a];
                if (n != '#' && n != '%') return true;
            }
        return false;
    }

    void darken() {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                char& c = rows_[y][x];
                if (c == '.') c = ',';
                else if (c == ' ') c = '_';
            }
    }

    static constexpr std::array<std::pair<int, int>, 4> kSteps = {{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};

    struct Vault {
        int kind;
        int top;  // its first row of crossings
    };

    const MazePlan& plan_;
    MazeRandom random_;
    const int nx_, ny_;          // crossings across and down
    const int width_, height_;   // cells of the maze, rim included
    const int centre_;           // the middle column of crossings
    const int ring_top_;         // the row of crossings above the house
    std::vector<int> region_;    // per crossing: kOutside, kOpenMaze or a vault's number
    std::vector<Vault> vaults_;  // the vault pairs that fitted, in order of their kinds
    std::vector<std::string> rows_;
};

}  // namespace

std::vector<std::string> build_maze_rows(const MazePlan& plan) { return MazeBuilder(plan).build(); }
