#include "autoplay/Planner.h"

#include <algorithm>
#include <cmath>

namespace autoplay {

namespace {

// Frames of leeway around a blast's window when the player walks through a cell.
constexpr int kBlastMargin = 12;
// An enemy must be at least this many frames away from a cell the player rests on, and this many behind the
// moment the player walks through one.
constexpr int kRestGuard = 24;
constexpr int kPassGuard = 6;
// How far off a cell's centre the player may be and still turn into a crossing corridor, and how close to it
// counts as standing on it.
constexpr float kTurnSlack = 3.0f;
constexpr float kArriveSlack = 1.5f;
// A bomb is also worth laying when an enemy can be at it within this many frames.
constexpr int kEnemyNear = 45;
// A brick a bomb breaks is worth this much; a sure kill twice as much.
constexpr int kValueUnit = 100;
// Enemies further than this many cells (across the grid) from a bomb are not counted as its catch.
constexpr int kKillRadius = 8;
// A bomb waiting for the detonator is planned as if it burst this many frames from now: the player sets it
// off as soon as it stands out of reach.
constexpr int kDetonateFrames = 120;
// How far past the edge of its cell the player still counts as in it.
constexpr float kEdgeSlack = 4.0f;
// Half the side of the square through which blasts and enemies hit the player.
constexpr float kTouchHalf = kCellSize / 6 + 0.5f;

constexpr int kSteps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

int cellIndex(int column, int row) {
    return column * kBoardRows + row;
}
int columnOf(int cell) {
    return cell / kBoardRows;
}
int rowOf(int cell) {
    return cell % kBoardRows;
}
int cellOfPoint(float x, float y) {
    return cellIndex(static_cast<int>(x / kCellSize), static_cast<int>(y / kCellSize));
}
float centreOf(int index) {
    return kCellSize * static_cast<float>(index) + kCellSize / 2;
}

}  // namespace

int Planner::framesPerCell(float speed) const {
    return speed > 0 ? static_cast<int>(std::ceil(kCellSize / speed * kFramesPerSecond)) : kNever;
}

bool Planner::hasBomb(const BoardView& v, int cell, int extraCell) const {
    if (cell == extraCell) return true;
    for (int b = 0; b < v.bombCount; ++b)
        if (cellIndex(v.bombs[b].column, v.bombs[b].row) == cell) return true;
    return false;
}

void Planner::findDanger(const BoardView& v, int extraCell, Danger& out) const {
    std::fill(out.start, out.start + kCells, kNever);
    std::fill(out.end, out.end + kCells, -1);
    std::fill(out.doomed, out.doomed + kCells, false);
    const int count = v.bombCount + (extraCell >= 0 ? 1 : 0);
    int cells[kMaxSeenBombs + 1];
    int times[kMaxSeenBombs + 1];
    for (int b = 0; b < v.bombCount; ++b) {
        cells[b] = cellIndex(v.bombs[b].column, v.bombs[b].row);
        times[b] = v.bombs[b].bursting                           ? 0
                   : v.bombs[b].framesLeft == SeenBomb::kWaiting ? kDetonateFrames
                                                                 : v.bombs[b].framesLeft;
    }
    if (extraCell >= 0) {
        cells[v.bombCount] = extraCell;
        times[v.bombCount] = v.remote ? kDetonateFrames : kFuseFrames;
    }
    // Whether bomb b's blast reaches cell `to`.
    auto reaches = [&](int from, int to) {
        const int fi = columnOf(from), fj = rowOf(from), ti = columnOf(to), tj = rowOf(to);
        if (from == to) return true;
        if (fi != ti && fj != tj) return false;
        const int di = (ti > fi) - (ti < fi), dj = (tj > fj) - (tj < fj);
        for (int k = 1; k <= v.blastLength; ++k) {
            const int i = fi + di * k, j = fj + dj * k;
            if (!isInsideBoard(i, j) || v.ground[i][j] != Ground::open) return false;
            if (i == ti && j == tj) return true;
        }
        return false;
    };
    // A bomb in another's blast goes off a frame after it; a chain settles within `count` rounds.
    for (int round = 0; round < count; ++round) {
        bool changed = false;
        for (int a = 0; a < count; ++a)
            for (int b = 0; b < count; ++b)
                if (a != b && times[a] + 1 < times[b] && reaches(cells[a], cells[b])) {
                    times[b] = times[a] + 1;
                    changed = true;
                }
        if (!changed) break;
    }
    // The bricks the arms stop at burst; a bomb that goes off after one has burst reaches past it. So the
    // second pass, which marks the cells in reach, treats every doomed brick as ground already (a player
    // who walks through bricks must not wait in one).
    for (int pass = 0; pass < 2; ++pass) {
        for (int b = 0; b < count; ++b) {
            const int start = times[b];
            const int end = start + kBlastFrames + 2;
            auto cover = [&](int cell) {
                out.start[cell] = std::min(out.start[cell], start);
                out.end[cell] = std::max(out.end[cell], end);
            };
            if (pass == 1) cover(cells[b]);
            for (const auto& step : kSteps) {
                for (int k = 1; k <= v.blastLength; ++k) {
                    const int i = columnOf(cells[b]) + step[0] * k, j = rowOf(cells[b]) + step[1] * k;
                    if (!isInsideBoard(i, j) || v.ground[i][j] == Ground::rock) break;
                    const int c = cellIndex(i, j);
                    if (v.ground[i][j] == Ground::brick && pass == 0) {
                        out.doomed[c] = true;
                        break;
                    }
                    if (v.ground[i][j] == Ground::brick && !out.doomed[c]) break;
                    if (pass == 1) cover(c);
                }
            }
        }
    }
}

void Planner::findEnemyTimes(const BoardView& v, int extraCell, int* out) {
    std::fill(out, out + kCells, kNever);
    for (int e = 0; e < v.enemyCount; ++e) {
        const SeenEnemy& enemy = v.enemies[e];
        const int perCell = framesPerCell(enemy.speed);
        const int from = cellOfPoint(enemy.x, enemy.y);
        if (from < 0 || from >= kCells) continue;
        std::fill(enemyDistance_, enemyDistance_ + kCells, -1);
        int head = 0, tail = 0;
        queue_[tail++] = from;
        enemyDistance_[from] = 0;
        while (head < tail) {
            const int c = queue_[head++];
            // Half a cell less: the enemy may already be on its way out of its cell; a cell and a half less
            // for one that hunts the player, which comes straight on.
            const int lead = enemy.chases ? perCell * 3 / 2 : perCell / 2;
            const int t = std::max(0, enemyDistance_[c] * perCell - lead);
            out[c] = std::min(out[c], t);
            for (const auto& step : kSteps) {
                const int i = columnOf(c) + step[0], j = rowOf(c) + step[1];
                if (!isInsideBoard(i, j)) continue;
                const int n = cellIndex(i, j);
                if (enemyDistance_[n] >= 0) continue;
                const Ground g = v.ground[i][j];
                if (g == Ground::rock || (g == Ground::brick && !enemy.throughBricks)) continue;
                if (hasBomb(v, n, extraCell)) continue;
                enemyDistance_[n] = enemyDistance_[c] + 1;
                queue_[tail++] = n;
            }
        }
    }
}

void Planner::findPaths(const BoardView& v, int start, int extraCell, const Danger& danger,
                        const int* enemyTime, Paths& out, bool pressed) {
    std::fill(out.arrive, out.arrive + kCells, kNever);
    std::fill(out.parent, out.parent + kCells, -1);
    const int perCell = framesPerCell(v.playerSpeed);
    // The first steps are measured from where the player stands in its cell, the later ones cell by cell.
    const float dx = v.playerX - centreOf(columnOf(start)), dy = v.playerY - centreOf(rowOf(start));
    auto firstStep = [&](const int(&step)[2]) {
        const float along = kCellSize - (step[0] != 0 ? dx * step[0] : dy * step[1]);
        const float across = step[0] != 0 ? std::fabs(dy) : std::fabs(dx);
        return static_cast<int>(std::ceil((along + across) / v.playerSpeed * kFramesPerSecond));
    };
    int head = 0, tail = 0;
    queue_[tail++] = start;
    out.arrive[start] = 0;
    out.parent[start] = start;
    while (head < tail) {
        const int c = queue_[head++];
        for (const auto& step : kSteps) {
            const int t = c == start ? firstStep(step) : out.arrive[c] + perCell;
            const int i = columnOf(c) + step[0], j = rowOf(c) + step[1];
            if (!isInsideBoard(i, j)) continue;
            const int n = cellIndex(i, j);
            if (out.parent[n] >= 0) continue;
            const Ground g = v.ground[i][j];
            if (g == Ground::rock || (g == Ground::brick && !v.wallPass)) continue;
            if (!v.bombPass && hasBomb(v, n, extraCell)) continue;
            if (!v.blastProof) {
                const int from = t - perCell * 7 / 10 - kBlastMargin,
                          to = t + perCell * 7 / 10 + kBlastMargin;
                if (danger.start[n] <= to && from <= danger.end[n]) continue;
            }
            // Pressed by a blast, only a cell an enemy surely holds by then is avoided.
            const int guard = pressed ? -perCell : perCell / 2 + kPassGuard;
            if (enemyTime[n] <= t + guard) continue;
            out.arrive[n] = t;
            out.parent[n] = c;
            queue_[tail++] = n;
        }
    }
}

bool Planner::blastFree(const BoardView& v, int cell, int arrive, const Danger& danger) const {
    return v.blastProof || danger.start[cell] == kNever || danger.end[cell] + kBlastMargin < arrive;
}

bool Planner::restSafe(const BoardView& v, int cell, int arrive, const Danger& danger,
                       const int* enemyTime) const {
    if (!v.blastProof && danger.start[cell] != kNever && danger.end[cell] + kBlastMargin >= arrive)
        return false;
    return enemyTime[cell] - arrive > kRestGuard;
}

int Planner::bombValue(const BoardView& v, int cell, const Danger& danger) {
    int bricks = 0;
    const int ci = columnOf(cell), cj = rowOf(cell);
    if (v.doorShown && cell == cellIndex(v.doorColumn, v.doorRow)) return -1;
    std::fill(covered_, covered_ + kCells, false);
    covered_[cell] = true;
    for (const auto& step : kSteps) {
        for (int k = 1; k <= v.blastLength; ++k) {
            const int i = ci + step[0] * k, j = cj + step[1] * k;
            if (!isInsideBoard(i, j) || v.ground[i][j] == Ground::rock) break;
            const int c = cellIndex(i, j);
            if (v.ground[i][j] == Ground::brick) {
                if (!danger.doomed[c]) ++bricks;
                break;
            }
            if (v.doorShown && i == v.doorColumn && j == v.doorRow) return -1;
            covered_[c] = true;
        }
    }
    return bricks * kValueUnit + killChance(v, cell);
}

int Planner::killChance(const BoardView& v, int cell) {
    // Where each enemy near enough can be when the bomb bursts (the bomb blocking it), and how much of that
    // the blast covers.
    int chance = 0;
    for (int e = 0; e < v.enemyCount; ++e) {
        const SeenEnemy& enemy = v.enemies[e];
        const int from = cellOfPoint(enemy.x, enemy.y);
        if (from < 0 || from >= kCells) continue;
        const int ei = columnOf(from), ej = rowOf(from);
        if (std::abs(ei - columnOf(cell)) + std::abs(ej - rowOf(cell)) > kKillRadius) continue;
        const int reach = std::max(1, kFuseFrames / framesPerCell(enemy.speed));
        std::fill(enemyDistance_, enemyDistance_ + kCells, -1);
        int head = 0, tail = 0, seen = 0, hit = 0;
        queue_[tail++] = from;
        enemyDistance_[from] = 0;
        // A wandering enemy goes on the way it walks: the cell behind it comes last, if at all.
        if (enemy.heading >= moveRight && enemy.heading <= moveDown) {
            const int bi = ei - kSteps[enemy.heading][0], bj = ej - kSteps[enemy.heading][1];
            if (isInsideBoard(bi, bj)) enemyDistance_[cellIndex(bi, bj)] = reach;
        }
        while (head < tail) {
            const int c = queue_[head++];
            ++seen;
            if (covered_[c]) ++hit;
            if (enemyDistance_[c] >= reach) continue;
            for (const auto& step : kSteps) {
                const int i = columnOf(c) + step[0], j = rowOf(c) + step[1];
                if (!isInsideBoard(i, j)) continue;
                const int n = cellIndex(i, j);
                if (enemyDistance_[n] >= 0 || n == cell) continue;
                const Ground g = v.ground[i][j];
                if (g == Ground::rock || (g == Ground::brick && !enemy.throughBricks)) continue;
                if (hasBomb(v, n, -1)) continue;
                enemyDistance_[n] = enemyDistance_[c] + 1;
                queue_[tail++] = n;
            }
        }
        if (hit == 0) continue;
        chance += 2 * kValueUnit * hit / seen;
    }
    return chance;
}

bool Planner::canEscape(const BoardView& v, int cell) {
    findDanger(v, cell, trialDanger_);
    findEnemyTimes(v, cell, trialEnemyTime_);
    findPaths(v, cell, cell, trialDanger_, trialEnemyTime_, trialPaths_);
    for (int c = 0; c < kCells; ++c)
        if (trialPaths_.arrive[c] < kNever &&
            restSafe(v, c, trialPaths_.arrive[c], trialDanger_, trialEnemyTime_))
            return true;
    return false;
}

moveDirection Planner::stepTowards(const BoardView& v, int start, int goal, const Paths& paths) const {
    const float cx = centreOf(columnOf(start)), cy = centreOf(rowOf(start));
    if (goal == start || paths.parent[goal] < 0) {
        const float dx = cx - v.playerX, dy = cy - v.playerY;
        if (std::fabs(dx) <= kArriveSlack && std::fabs(dy) <= kArriveSlack) return moveNone;
        if (std::fabs(dx) >= std::fabs(dy)) return dx > 0 ? moveRight : moveLeft;
        return dy > 0 ? moveUp : moveDown;
    }
    int next = goal;
    while (paths.parent[next] != start) next = paths.parent[next];
    const bool horizontal = rowOf(next) == rowOf(start);
    // Line up with the corridor first, then walk into it.
    if (horizontal && std::fabs(v.playerY - cy) > kTurnSlack) return v.playerY < cy ? moveUp : moveDown;
    if (!horizontal && std::fabs(v.playerX - cx) > kTurnSlack) return v.playerX < cx ? moveRight : moveLeft;
    if (horizontal) return columnOf(next) > columnOf(start) ? moveRight : moveLeft;
    return rowOf(next) > rowOf(start) ? moveUp : moveDown;
}

int Planner::findShelter(const BoardView& v) const {
    // Out of every blast first, then away from the enemies: the nearest cell safe from both; else the cell
    // out of every blast furthest from the enemies; else the one a blast reaches last.
    int best = -1;
    long bestScore = -kNever;
    for (int c = 0; c < kCells; ++c) {
        const int t = paths_.arrive[c];
        if (t >= kNever) continue;
        const bool free = blastFree(v, c, t, danger_);
        const int enemyMargin = std::min(enemyTime_[c] - t, 5000);
        long score;
        if (free && enemyMargin > kRestGuard)
            score = 3000000L - t;
        else if (free)
            score = 2000000L + 10L * enemyMargin - t;
        else
            score = 1000000L + std::min(danger_.start[c] - t, 5000) * 10L + std::min(enemyMargin, 100);
        if (score > bestScore) bestScore = score, best = c;
    }
    return best;
}

int Planner::findBombSpot(const BoardView& v, int here) {
    // The best places to bomb by what a bomb there is worth over the time to get there, the first of them
    // that leaves a way out.
    for (int c = 0; c < kCells; ++c) {
        const int t = paths_.arrive[c];
        spotValue_[c] = 0;
        if (t >= kNever || hasBomb(v, c, -1) || v.ground[columnOf(c)][rowOf(c)] != Ground::open) continue;
        if (c != here && !restSafe(v, c, t, danger_, enemyTime_)) continue;
        spotValue_[c] = bombValue(v, c, danger_);
    }
    int tried[kEscapeChecks];
    int triedCount = 0;
    while (triedCount < kEscapeChecks) {
        int best = -1;
        long bestScore = 0;
        for (int c = 0; c < kCells; ++c) {
            const int value = spotValue_[c];
            if (value < kValueUnit / 12) continue;
            if (std::find(tried, tried + triedCount, c) != tried + triedCount) continue;
            const long score = value * 1000L / (paths_.arrive[c] + 60);
            if (score > bestScore) bestScore = score, best = c;
        }
        if (best < 0) return -1;
        tried[triedCount++] = best;
        if (canEscape(v, best)) return best;
    }
    return -1;
}

int Planner::findWaitingPlace(const BoardView& v, int here) const {
    // Nothing to bomb within reach: wait out of danger where enemies come in a while.
    int best = here, bestScore = -kNever;
    for (int c = 0; c < kCells; ++c) {
        const int t = paths_.arrive[c];
        if (t >= kNever || !restSafe(v, c, t, danger_, enemyTime_)) continue;
        const int score = -std::abs(enemyTime_[c] - t - 120) - t / 4;
        if (score > bestScore) bestScore = score, best = c;
    }
    return best;
}

Command Planner::decide(const BoardView& v) {
    Command command;
    const int standing = cellOfPoint(v.playerX, v.playerY);
    if (standing < 0 || standing >= kCells) return command;
    int here = standing;
    // Just over the edge of the cell it stood in, the player still counts as there: on the edge itself a
    // goal seen from one side would turn it back from the other, frame after frame.
    if (lastHere_ >= 0 && lastHere_ != here &&
        std::fabs(v.playerX - centreOf(columnOf(lastHere_))) < kCellSize / 2 + kEdgeSlack &&
        std::fabs(v.playerY - centreOf(rowOf(lastHere_))) < kCellSize / 2 + kEdgeSlack)
        here = lastHere_;
    lastHere_ = here;
    findDanger(v, -1, danger_);
    findEnemyTimes(v, -1, enemyTime_);
    findPaths(v, here, -1, danger_, enemyTime_, paths_);

    bool waiting = false;
    for (int b = 0; b < v.bombCount; ++b) waiting = waiting || v.bombs[b].framesLeft == SeenBomb::kWaiting;
    // The detonator, once no laid bomb reaches any cell the player touches.
    if (v.remote && waiting) {
        bool clear = true;
        for (const float dx : {-kTouchHalf, kTouchHalf})
            for (const float dy : {-kTouchHalf, kTouchHalf}) {
                const int c = cellOfPoint(v.playerX + dx, v.playerY + dy);
                if (c >= 0 && c < kCells && danger_.start[c] != kNever) clear = false;
            }
        command.detonate = clear || v.blastProof;
    }

    const bool reachable = goal_ >= 0 && paths_.arrive[goal_] < kNever;
    const bool keep = reachable && goalAge_ < kGoalFrames;
    ++goalAge_;
    auto choose = [&](int cell, Reason reason) {
        if (cell != goal_ || reason != reason_) goalAge_ = 0;
        goal_ = cell;
        reason_ = reason;
    };
    const int door = cellIndex(v.doorColumn, v.doorRow);
    const int powerUp = cellIndex(v.powerUpColumn, v.powerUpRow);
    if (v.remote && waiting && !command.detonate && restSafe(v, here, 0, danger_, enemyTime_)) {
        // Out of reach, but still touching a cell the waiting bomb covers: to the middle of this one first.
        choose(here, Reason::shelter);
    } else if (!restSafe(v, here, 0, danger_, enemyTime_)) {
        // A shelter is kept while it stays out of every blast, so that the player does not waver.
        if (!(keep && reason_ == Reason::shelter && blastFree(v, goal_, paths_.arrive[goal_], danger_))) {
            int shelter = findShelter(v);
            if (shelter >= 0 && !blastFree(v, shelter, paths_.arrive[shelter], danger_)) {
                // No way out of the blast past the enemies: look again, risking the enemies.
                findPaths(v, here, -1, danger_, enemyTime_, paths_, true);
                shelter = findShelter(v);
            }
            choose(shelter, Reason::shelter);
        }
    } else if (v.doorShown && v.enemyCount == 0) {
        choose(paths_.arrive[door] < kNever ? door : here, Reason::door);
    } else if (v.powerUpShown && paths_.arrive[powerUp] < kNever &&
               restSafe(v, powerUp, paths_.arrive[powerUp], danger_, enemyTime_)) {
        choose(powerUp, Reason::powerUp);
    } else {
        const bool keepSpot =
            keep && reason_ == Reason::bombSpot && !hasBomb(v, goal_, -1) &&
            bombValue(v, goal_, danger_) >= kValueUnit / 12 &&
            (goal_ == here || restSafe(v, goal_, paths_.arrive[goal_], danger_, enemyTime_));
        if (!keepSpot) {
            const int spot = findBombSpot(v, here);
            if (spot >= 0)
                choose(spot, Reason::bombSpot);
            else if (!(keep && reason_ == Reason::wait && goal_ != here &&
                       restSafe(v, goal_, paths_.arrive[goal_], danger_, enemyTime_)))
                choose(findWaitingPlace(v, here), Reason::wait);
        }
        const bool enemyNear = enemyTime_[here] < kEnemyNear + kRestGuard;
        // A bomb is laid in the cell the player stands in: only there, not in the one it still counts as in.
        if (v.bombsFree > 0 && here == standing && !hasBomb(v, here, -1) &&
            bombValue(v, here, danger_) >= kValueUnit / 12 && (goal_ == here || enemyNear) &&
            canEscape(v, here)) {
            command.layBomb = true;
            choose(here, Reason::none);
        }
    }
    const int goal = goal_;
    command.walk = stepTowards(v, here, goal, paths_);
    return command;
}

}  // namespace autoplay
