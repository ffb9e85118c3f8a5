#include <algorithm>
#include <deque>
#include <random>

#include "AllocationCounter.h"
#include "EnemyTestWorld.h"
#include "enemies/EnemyKinds.h"
#include "player/TorvekManPlayer.h"

namespace {

using EnemySearch = EnemyTestWorld;
using Path = std::vector<engine::Vec2>;

// Row 1 is a corridor from column 1 to column 23; everything else is rock.
std::vector<std::string> corridorMap() {
    std::vector<std::string> rows(kBoardRows, std::string(kBoardColumns, '#'));
    rows[kBoardRows - 2] = "#" + std::string(kBoardColumns - 2, '.') + "#";
    return rows;
}

// Cells from `from` to `to` on a shortest way over the cells the enemy may enter, by breadth-first search;
// -1 when there is none.
int breadthFirstDistance(const BaseEnemy& enemy, const engine::Vec2& from, const engine::Vec2& to,
                         BaseEnemy::Board board) {
    int distance[kBoardColumns][kBoardRows];
    for (auto& column : distance) std::fill(std::begin(column), std::end(column), -1);
    std::deque<engine::Vec2> frontier{from};
    distance[int(from.x)][int(from.y)] = 0;
    while (!frontier.empty()) {
        const engine::Vec2 at = frontier.front();
        frontier.pop_front();
        if (at == to) return distance[int(at.x)][int(at.y)];
        for (const engine::Vec2& next : enemy.getNearbyTileCoord(at, board)) {
            int& d = distance[int(next.x)][int(next.y)];
            if (d >= 0) continue;
            d = distance[int(at.x)][int(at.y)] + 1;
            frontier.push_back(next);
        }
    }
    return -1;
}

// The search as lists of steps run it: the open list in F order, a step inserted before the first of no lower
// F (so the last of equal F is taken first), the neighbours below, above, left, right, a cheaper way
// inserting the step again with its new parent, and no more than 21 steps taken off the list.
Path stepListSearch(const BaseEnemy& enemy, const engine::Vec2& from, const engine::Vec2& to,
                    BaseEnemy::Board board) {
    if (from == to || !enemy.isValidCoord(to) || !enemy.canMoveAtCoord(to, board)) return {};
    struct Step {
        engine::Vec2 cell;
        int g, h, parent;
    };
    std::vector<Step> steps{{from, 0, 0, -1}};
    std::vector<int> open{0}, closed;
    auto find = [&](std::vector<int>& list, const engine::Vec2& c) {
        return std::find_if(list.begin(), list.end(), [&](int s) { return steps[s].cell == c; });
    };
    auto insert = [&](int s) {
        const int f = steps[s].g + steps[s].h;
        open.insert(
            std::find_if(open.begin(), open.end(), [&](int o) { return steps[o].g + steps[o].h >= f; }), s);
    };
    while (!open.empty() && closed.size() <= 20) {
        const int current = open.front();
        open.erase(open.begin());
        closed.push_back(current);
        if (steps[current].cell == to) {
            Path path;
            for (int s = current; s >= 0; s = steps[s].parent) path.insert(path.begin(), steps[s].cell);
            return path;
        }
        for (const engine::Vec2& next : enemy.getNearbyTileCoord(steps[current].cell, board)) {
            if (find(closed, next) != closed.end()) continue;
            const int g = steps[current].g + 1;
            const auto known = find(open, next);
            if (known == open.end()) {
                steps.push_back({next, g, enemy.computeHScore(next, to), current});
                insert(static_cast<int>(steps.size()) - 1);
            } else if (g < steps[*known].g) {
                const int s = *known;
                open.erase(known);
                steps[s].g = g;
                steps[s].parent = current;
                insert(s);
            }
        }
    }
    return {};
}

}  // namespace

TEST_F(EnemySearch, FailuresGiveAnEmptyPath) {
    layBoard(openMap());
    setTile(5, 5, titleBrick);
    setBomb(7, 7, true);
    // A pocket walled off by rock: the open list runs out before the limit.
    setTile(20, 9, titleRock);
    setTile(21, 10, titleRock);
    setTile(22, 9, titleRock);
    setTile(21, 8, titleRock);
    Skivo* enemy = add<Skivo>(centre(3, 3));
    const struct {
        const char* name;
        engine::Vec2 from, to;
    } cases[] = {
        {"same cell", cell(3, 3), cell(3, 3)},
        {"target off the board", cell(3, 3), cell(-1, 3)},
        {"target beyond the last column", cell(23, 3), cell(25, 3)},
        {"target a rock", cell(3, 3), cell(0, 3)},
        {"target a brick", cell(4, 5), cell(5, 5)},
        {"target holds a bomb", cell(6, 7), cell(7, 7)},
        {"start walled in", cell(21, 9), cell(21, 6)},
        {"target too far for the search", cell(1, 1), cell(23, 11)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(enemy->getShortestPath(c.from, c.to, board()).empty());
    }
}

TEST_F(EnemySearch, AdjacentCellsGiveTheTwoCellPath) {
    Skivo* enemy = add<Skivo>(centre(3, 1));
    EXPECT_EQ(enemy->getShortestPath(cell(3, 1), cell(4, 1), board()), (Path{cell(3, 1), cell(4, 1)}));
}

TEST_F(EnemySearch, CorridorLimitFindsTwentyCellsAwayButNotTwentyOne) {
    layBoard(corridorMap());
    Skivo* enemy = add<Skivo>(centre(1, 1));
    const Path& found = enemy->getShortestPath(cell(1, 1), cell(21, 1), board());
    ASSERT_EQ(found.size(), 21u);
    for (int k = 0; k < 21; ++k) EXPECT_EQ(found[k], cell(1 + k, 1));

    EXPECT_TRUE(enemy->getShortestPath(cell(1, 1), cell(22, 1), board()).empty());
    EXPECT_EQ(enemy->getShortestPath(cell(22, 1), cell(2, 1), board()).size(), 21u);
}

TEST_F(EnemySearch, NeighboursComeBelowAboveLeftRight) {
    layBoard(openMap());
    Skivo* enemy = add<Skivo>(centre(5, 5));
    auto list = [&](const engine::Vec2& c) {
        Path cells;
        for (const engine::Vec2& n : enemy->getNearbyTileCoord(c, board())) cells.push_back(n);
        return cells;
    };
    EXPECT_EQ(list(cell(5, 5)), (Path{cell(5, 4), cell(5, 6), cell(4, 5), cell(6, 5)}));
    setBomb(5, 6, true);
    setTile(4, 5, titleBrick);
    EXPECT_EQ(list(cell(5, 5)), (Path{cell(5, 4), cell(6, 5)}));
    EXPECT_EQ(list(cell(0, 0)), (Path{}));
}

// In open ground every shortest way from (5, 5) to (7, 7) ties; the last inserted of equal score (the right
// neighbour, then the one above) is expanded first, which fixes the path.
TEST_F(EnemySearch, TiesFollowTheInsertionOrder) {
    layBoard(openMap());
    Skivo* enemy = add<Skivo>(centre(5, 5));
    EXPECT_EQ(enemy->getShortestPath(cell(5, 5), cell(7, 7), board()),
              (Path{cell(5, 5), cell(6, 5), cell(7, 5), cell(7, 6), cell(7, 7)}));
}

// The start cell is not tested: a start beyond the board is searched from as it stands, through a gap in the
// outer wall, and nothing of such a search is left over for the next one on the same cells.
TEST_F(EnemySearch, AStartOffTheBoardIsSearchedFromAsItStands) {
    layBoard(openMap());
    setTile(0, 5, titleEmpty);
    Skivo* enemy = add<Skivo>(centre(3, 5));
    EXPECT_EQ(enemy->getShortestPath(cell(-1, 5), cell(1, 5), board()),
              (Path{cell(-1, 5), cell(0, 5), cell(1, 5)}));
    EXPECT_TRUE(enemy->getShortestPath(cell(-58, -58), cell(1, 5), board()).empty());
    EXPECT_EQ(enemy->getShortestPath(cell(3, 5), cell(0, 5), board()),
              (Path{cell(3, 5), cell(2, 5), cell(1, 5), cell(0, 5)}));
}

TEST_F(EnemySearch, WispenCrossesABrickWallThatStopsASkivo) {
    layBoard(openMap());
    for (int row = 1; row < kBoardRows - 1; ++row) setTile(10, row, titleBrick);
    Wispen* wispen = add<Wispen>(centre(9, 5));
    Skivo* skivo = add<Skivo>(centre(9, 5));
    EXPECT_EQ(wispen->getShortestPath(cell(9, 5), cell(11, 5), board()),
              (Path{cell(9, 5), cell(10, 5), cell(11, 5)}));
    EXPECT_TRUE(skivo->getShortestPath(cell(9, 5), cell(11, 5), board()).empty());
}

// On many random boards of rock, brick and bombs, every path found is a walk over enterable neighbouring
// cells and exactly as long as the shortest way breadth-first search finds. A score lowered on the open list
// must bring its parent along, or the path walks the older, longer way. Every search, found or not, gives
// the very path the search over lists of steps gives, ties and the limit included.
TEST_F(EnemySearch, FoundPathsAreAsShortAsBreadthFirst) {
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> column(1, kBoardColumns - 2), row(1, kBoardRows - 2), percent(0, 99);
    Skivo* skivo = add<Skivo>(centre(1, 1));
    Wispen* wispen = add<Wispen>(centre(1, 1));
    int found = 0;
    for (int boardNumber = 0; boardNumber < 300; ++boardNumber) {
        std::vector<std::string> rows = openMap();
        for (int j = 1; j < kBoardRows - 1; ++j) {
            for (int i = 1; i < kBoardColumns - 1; ++i) {
                const int roll = percent(random);
                rows[kBoardRows - 1 - j][i] = roll < 22 ? '#' : roll < 36 ? '+' : roll < 39 ? 'o' : '.';
            }
        }
        layBoard(rows);
        for (int pair = 0; pair < 40; ++pair) {
            const engine::Vec2 from = cell(column(random), row(random));
            const engine::Vec2 to = cell(column(random), row(random));
            for (BaseEnemy* enemy : {static_cast<BaseEnemy*>(skivo), static_cast<BaseEnemy*>(wispen)}) {
                SCOPED_TRACE(testing::Message() << "board " << boardNumber << " from (" << from.x << ", "
                                                << from.y << ") to (" << to.x << ", " << to.y << ")");
                const BaseEnemy::CellPath path = enemy->getShortestPath(from, to, board());
                ASSERT_EQ(path, stepListSearch(*enemy, from, to, board()));
                if (!enemy->canMoveAtCoord(from, board()) || path.empty()) continue;
                ++found;
                ASSERT_EQ(path.front(), from);
                ASSERT_EQ(path.back(), to);
                for (size_t k = 1; k < path.size(); ++k) {
                    ASSERT_EQ(std::abs(path[k].x - path[k - 1].x) + std::abs(path[k].y - path[k - 1].y),
                              1.0f);
                    ASSERT_TRUE(enemy->canMoveAtCoord(path[k], board()));
                }
                ASSERT_EQ(static_cast<int>(path.size()) - 1, breadthFirstDistance(*enemy, from, to, board()));
            }
        }
    }
    // Enough searches succeed for the comparison to mean something.
    EXPECT_GT(found, 3000);
}

TEST_F(EnemySearch, SearchAndChaseAllocateNothingOnceWarm) {
    if (!AllocationCounter::works()) GTEST_SKIP() << "operator new is replaced elsewhere in this program";
    layBoard(openMap());
    Tazzle* enemy = addRunning<Tazzle>(centre(3, 3), moveRight);
    engine::RefPtr<TorvekManPlayer> player = TorvekManPlayer::create();
    ASSERT_TRUE(player);
    player->setPosition(centre(6, 3));
    const float dt = 1.0f / 60;
    enemy->chasePlayer(dt, board(), player);
    enemy->getShortestPath(cell(1, 1), cell(8, 8), board());

    AllocationCounter counter;
    for (int k = 0; k < 20; ++k) {
        enemy->getShortestPath(cell(1, 1), cell(8, 8), board());
        enemy->getShortestPath(cell(1, 1), cell(23, 11), board());
        enemy->chasePlayer(dt, board(), player);
    }
    EXPECT_EQ(counter.count(), 0u);
    EXPECT_TRUE(enemy->getChasePlayerActive());
}

// An enemy gives its last path again while the ends stay and every cell that search asked about answers as
// before. Cells near the ends turn between rock, brick, bomb and ground between the searches (sometimes
// none, so that the record is used), the ends move now and then, and each path must be the one an enemy of
// the same kind that forgets its record finds afresh: a brick is a wall to one kind and ground to the other.
TEST_F(EnemySearch, ARecordedPathIsTheOneAFreshSearchFinds) {
    layBoard(openMap());
    std::mt19937 random(20270101);
    std::uniform_int_distribution<int> column(3, 12), row(2, 9), kind(0, 5), toggles(0, 2);
    Skivo* skivo = add<Skivo>(centre(1, 1));
    Skivo* freshSkivo = add<Skivo>(centre(1, 1));
    Wispen* wispen = add<Wispen>(centre(1, 1));
    Wispen* freshWispen = add<Wispen>(centre(1, 1));
    const std::pair<BaseEnemy*, BaseEnemy*> pairs[] = {{skivo, freshSkivo}, {wispen, freshWispen}};
    engine::Vec2 from = cell(3, 5), to = cell(12, 5);
    int found = 0;
    for (int round = 0; round < 4000; ++round) {
        if (round % 25 == 0) {
            from = cell(column(random), row(random));
            to = cell(column(random), row(random));
        }
        for (int k = toggles(random); k > 0; --k) {
            const int i = column(random), j = row(random);
            const engine::Vec2 c = cell(i, j);
            if (c == from || c == to) continue;
            const int what = kind(random);
            setTile(i, j, what == 0 ? titleRock : what == 1 ? titleBrick : titleEmpty);
            setBomb(i, j, what == 2);
        }
        for (const auto& [recorded, fresh] : pairs) {
            fresh->forgetSearchRecord();
            const BaseEnemy::CellPath expected = fresh->getShortestPath(from, to, board());
            SCOPED_TRACE(testing::Message() << "round " << round);
            ASSERT_EQ(recorded->getShortestPath(from, to, board()), expected);
            found += expected.empty() ? 0 : 1;
        }
    }
    // Both found and missing paths come up often enough to mean something.
    EXPECT_GT(found, 2000);
    EXPECT_LT(found, 7000);
}
