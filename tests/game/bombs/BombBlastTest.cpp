/*
 * Fires a bomb on a cleared board and checks the cross it makes: segment positions, end caps,
 * check rectangles and the timing of the pictures. A bomb is laid with layAt, then
 * explodingCommand hands it its segments at once, while pictures, sound and rectangles are checked
 * only after a frame has been stepped. Stepping on to the end of the sequence empties the bomb's
 * lists, so the tests copy segment pointers beforehand. Arrays of four share one order: left,
 * right, up, down.
 */
#include <vector>

#include "BombSceneFixture.h"

namespace {

// Expected centre of a middle piece in board points; cells are 34 wide, so cell (1, 1) has its
// centre at (51, 51).
struct Segment {
    float x, y;
};

struct LayoutCase {
    const char* name;
    int column, row, length;
    std::vector<std::pair<int, int>> bricks;
    // Cells each arm covers beyond the bomb's own. A brick stops the arm in the cell before it:
    // from column 5 with a brick in column 3, the left arm is 1.
    int arms[4];  // left, right, up, down
    // An arm of full length spends its last cell on the cap, while a shortened arm has middles
    // only. With length 3, left 1 and right 3 give 1 + 2 = 3 horizontal middles.
    int horTotal, verTotal;
    bool ends[4];                  // left, right, up, down
    std::vector<Segment> middles;  // horizontal ones first (left arm first), then vertical (up arm first)
    // Each is 30 across and runs from the bomb's centre for 34 per cell plus 15, so an arm of 2
    // gives 83 and an arm of 0 still gives 15. Left and down start that far back: centre 119 with
    // an arm of 1 starts at 70.
    engine::Rect rects[4];         // left, right, up, down
};

// Frames count from 1, so passing 0 asks that none of the four pictures is visible.
bool pictureShows(engine::Node* segment, int frame) {
    for (int k = 1; k <= 4; ++k)
        if (segment->getChildByTag(k)->isVisible() != (k == frame)) return false;
    return true;
}

}  // namespace

using BombBlastTest = BombSceneTest;

// The cross of a blast: where its segments go, which arms get an end cap, and the rectangles that hurt.
TEST_F(BombBlastTest, LaysOutTheCrossAndItsCheckRectangles) {
    // clang-format off
    const std::vector<LayoutCase> cases = {
        {"length 2 from the corner",
         1, 1, 2, {}, {0, 2, 2, 0}, 1, 1, {false, true, true, false},
         {{85, 51}, {51, 85}},
         {{36, 36, 15, 30}, {51, 36, 83, 30}, {36, 51, 30, 83}, {36, 36, 30, 15}}},
        {"length 1 with every arm free",
         3, 3, 1, {}, {1, 1, 1, 1}, 0, 0, {true, true, true, true},
         {},
         {{70, 104, 49, 30}, {119, 104, 49, 30}, {104, 119, 30, 49}, {104, 70, 30, 49}}},
        {"length 3 with a brick two cells to the left",
         5, 1, 3, {{3, 1}}, {1, 3, 3, 0}, 3, 2, {false, true, true, false},
         {{153, 51}, {221, 51}, {255, 51}, {187, 85}, {187, 119}},
         {{138, 36, 49, 30}, {187, 36, 117, 30}, {172, 51, 30, 117}, {172, 36, 30, 15}}},
        {"boxed in",
         1, 1, 2, {{2, 1}, {1, 2}}, {0, 0, 0, 0}, 0, 0, {false, false, false, false},
         {},
         {{36, 36, 15, 30}, {51, 36, 15, 30}, {36, 51, 30, 15}, {36, 36, 30, 15}}},
    };
    // clang-format on
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Bricks of the previous case would otherwise shorten this one's arms.
        clearLevel();
        for (auto [i, j] : c.bricks) brick(i, j);
        scene->progress.bombExplodingLength = c.length;
        scene->progress.isControlBomb = true;
        scene->progress.isNonExploding = true;
        Bomb* bomb = layAt(c.column, c.row);
        ASSERT_NE(bomb, nullptr);
        const engine::Vec2 p = centre(c.column, c.row);

        const std::array<int32_t, 4> arms = scene->blasts.checkDirLenExplosion(bomb);
        for (int d = 0; d < 4; ++d) EXPECT_EQ(arms[d], c.arms[d]) << "arm " << d;
        scene->explodingCommand(bomb);

        ASSERT_NE(bomb->getCenterExp(), nullptr);
        EXPECT_EQ(bomb->getCenterExp()->getPosition(), p);
        EXPECT_EQ(bomb->getHorExpTotal(), c.horTotal);
        EXPECT_EQ(bomb->getVerExpTotal(), c.verTotal);
        const bool ends[4] = {bomb->getLeftEnd(), bomb->getRightEnd(), bomb->getUpEnd(), bomb->getDownEnd()};
        engine::Node* caps[4] = {bomb->getLeftExp(), bomb->getRightExp(), bomb->getUpExp(),
                                 bomb->getDownExp()};
        // The configured length serves here instead of the arm's own, because a cap is expected
        // only where the arm reaches full length.
        const engine::Vec2 capAt[4] = {{p.x - 34.0f * c.length, p.y},
                                       {p.x + 34.0f * c.length, p.y},
                                       {p.x, p.y + 34.0f * c.length},
                                       {p.x, p.y - 34.0f * c.length}};
        for (int d = 0; d < 4; ++d) {
            EXPECT_EQ(ends[d], c.ends[d]) << "end " << d;
            EXPECT_EQ(caps[d] != nullptr, c.ends[d]) << "cap " << d;
            if (caps[d]) {
                EXPECT_EQ(caps[d]->getPosition(), capAt[d]) << "cap " << d;
            }
        }
        // A copy with the vertical pieces appended, to match the order of the expected middles.
        std::vector<engine::Node*> middles = bomb->getHorExpArr();
        middles.insert(middles.end(), bomb->getVerExpArr().begin(), bomb->getVerExpArr().end());
        ASSERT_EQ(middles.size(), c.middles.size());
        for (size_t k = 0; k < middles.size(); ++k) {
            EXPECT_EQ(middles[k]->getPosition(), engine::Vec2(c.middles[k].x, c.middles[k].y))
                << "middle " << k;
            EXPECT_TRUE(middles[k]->isVisible());
        }
        // Nothing shows before the first step.
        EXPECT_TRUE(pictureShows(bomb->getCenterExp(), 0));

        frame();
        const engine::Rect rects[4] = {bomb->getLeftExplodingCheckRect(), bomb->getRightExplodingCheckRect(),
                                       bomb->getUpExplodingCheckRect(), bomb->getDownExplodingCheckRect()};
        for (int d = 0; d < 4; ++d) EXPECT_EQ(rects[d], c.rects[d]) << "rect " << d;
        EXPECT_TRUE(pictureShows(bomb->getCenterExp(), 1));
        for (engine::Node* m : middles) EXPECT_TRUE(pictureShows(m, 1));
        // Lets the sequence finish, so the next case starts with this bomb idle.
        run(0.5f);
        ASSERT_FALSE(bomb->isVisible());
    }
}

// Four pictures of 0.1 s on every segment, then everything is given back and the bomb is idle again.
TEST_F(BombBlastTest, PlaysFourPicturesThenReturnsToIdle) {
    scene->progress.bombExplodingLength = 2;
    scene->progress.isControlBomb = true;
    scene->progress.isNonExploding = true;
    Bomb* bomb = layAt(1, 1);
    ASSERT_NE(bomb, nullptr);
    scene->explodingCommand(bomb);
    // Collected now because the bomb drops its pointers when the blast ends. From cell (1, 1) the
    // left and down arms are 0, so they have no caps to add.
    std::vector<engine::Node*> segments = {bomb->getCenterExp(), bomb->getRightExp(), bomb->getUpExp()};
    for (engine::Node* m : bomb->getHorExpArr()) segments.push_back(m);
    for (engine::Node* m : bomb->getVerExpArr()) segments.push_back(m);
    EXPECT_TRUE(bomb->getBombSprite()->isVisible());

    frame();
    EXPECT_EQ(audio().countPlays("boom.wav"), 1);
    EXPECT_FALSE(bomb->getBombSprite()->isVisible());
    // Each check falls in the middle of its picture's 0.1 s.
    run(0.05f);
    // The checks fall 4, 10, 16 and 22 frames after firing, six frames apart like the pictures.
    for (int picture = 1; picture <= 4; ++picture) {
        SCOPED_TRACE(picture);
        for (engine::Node* s : segments) EXPECT_TRUE(pictureShows(s, picture));
        run(0.1f);
    }
    // The loop ends 28 frames after firing; two more bring it to 30, past the last picture.
    run(kFrame * 2);
    for (engine::Node* s : segments) {
        EXPECT_FALSE(s->isVisible());
        EXPECT_TRUE(pictureShows(s, 0));
    }
    EXPECT_FALSE(bomb->isVisible());
    EXPECT_EQ(bomb->getPosition(), engine::Vec2(kParkedCoord, kParkedCoord));
    EXPECT_EQ(bomb->getIndexPos(), engine::Vec2(kParkedCoord, kParkedCoord));
    EXPECT_FALSE(bomb->getAlreadyExploded());
    // The same priority an idle bomb has when a level starts.
    EXPECT_EQ(bomb->getExplodingPriority(), 1000);
    EXPECT_TRUE(bomb->getBombSprite()->isVisible());
    EXPECT_EQ(bomb->getCenterExp(), nullptr);
    EXPECT_TRUE(bomb->getHorExpArr().empty());
    EXPECT_EQ(scene->blasts.activeBombCount, 0);

    // It can be laid again at once, and the freed segments serve the next blast first.
    engine::Node* firstCentre = segments[0];
    Bomb* again = layAt(1, 1);
    ASSERT_EQ(again, bomb);
    scene->explodingCommand(again);
    EXPECT_EQ(again->getCenterExp(), firstCentre);
}

// An owed blast (the fuse ended during a pause) starts no sequence until the game scene fires it again.
TEST_F(BombBlastTest, OwedBlastStartsNothing) {
    scene->progress.isControlBomb = true;
    Bomb* bomb = layAt(1, 1);
    ASSERT_NE(bomb, nullptr);
    frame();
    bomb->setPauseExploding(true);
    // Called directly with four arms of 1, so a left rectangle that is still empty shows that the
    // sequence never began.
    bomb->explodeBomb(1, 1, 1, 1);
    EXPECT_EQ(bomb->getBombSprite()->getNumberOfRunningActions(), 1u);  // the blinking only
    EXPECT_EQ(bomb->getLeftExplodingCheckRect(), engine::Rect());
}
