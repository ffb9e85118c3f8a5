/*
 * Lays power-ups on a level's board and checks how they are hidden, uncovered and picked up. Three
 * tests place the item by hand and point level.playerUtility at it; the other two let initUility
 * pick the brick. A pick-up leaves its result in progress (the effect and score), in
 * powerUps.isUtilityEaten and on the item, which is hidden and parked. The flag and progress
 * outlive a pick-up, so a loop over kinds has to reset both.
 */
#include <functional>
#include <string>

#include "BombSceneFixture.h"
#include "controls/MButton.h"
#include "model/SavedGame.h"
#include "ui/PlayFeedback.h"

namespace {

// before runs on the reset scene ahead of the item being laid, to bring a counter near its cap;
// check runs after the pick-up and reads the kind's own effect.
struct KindCase {
    const char* name;
    utilityType kind;
    std::function<void(GameScene&)> before;
    std::function<void(GameScene&)> check;
};

}  // namespace

using PowerUpTest = BombSceneTest;

// Walking onto an uncovered power-up: the kind's effect, the music of the door hunt, 1000 points, and the
// power-up leaves the board. The two counters stop at 15 and 10.
TEST_F(PowerUpTest, PickUpAppliesEachKind) {
    // Both counters are 1 after the reset, so one pick-up gives 2. For the blast length, 14 going
    // to 15 shows that the last step is still granted, and 15 staying at 15 shows the cap.
    const std::vector<KindCase> cases = {
        {"blast length grows", utilityBombStretch, [](GameScene&) {},
         [](GameScene& s) { EXPECT_EQ(s.progress.bombExplodingLength, 2); }},
        {"blast length reaches 15", utilityBombStretch,
         [](GameScene& s) { s.progress.bombExplodingLength = 14; },
         [](GameScene& s) { EXPECT_EQ(s.progress.bombExplodingLength, 15); }},
        {"blast length stops at 15", utilityBombStretch,
         [](GameScene& s) { s.progress.bombExplodingLength = 15; },
         [](GameScene& s) { EXPECT_EQ(s.progress.bombExplodingLength, 15); }},
        {"one more bomb", utilityAddBomb, [](GameScene&) {},
         [](GameScene& s) { EXPECT_EQ(s.progress.usableBombNumber, 2); }},
        {"bombs stop at 10", utilityAddBomb, [](GameScene& s) { s.progress.usableBombNumber = 10; },
         [](GameScene& s) { EXPECT_EQ(s.progress.usableBombNumber, 10); }},
        {"remote detonation", utilityRemoteBomb, [](GameScene&) {},
         [](GameScene& s) {
             EXPECT_TRUE(s.progress.isControlBomb);
             EXPECT_TRUE(s.bombControlButton->isVisible());
         }},
        {"speed", utilitySpeed, [](GameScene&) {},
         [](GameScene& s) {
             EXPECT_TRUE(s.progress.isPlayerSpeedUp);
             EXPECT_FLOAT_EQ(s.level.player->getTorvekPlayerSpeed(), 115.0f);
         }},
        {"bomb-pass", utilityBombThrough, [](GameScene&) {},
         [](GameScene& s) { EXPECT_TRUE(s.progress.isThroughBomb); }},
        {"wall-pass", utilityWallThrough, [](GameScene&) {},
         [](GameScene& s) { EXPECT_TRUE(s.progress.isThroughWall); }},
        {"question mark", utilityQuestionMark, [](GameScene&) {},
         [](GameScene& s) {
             // This kind touches none of the values the others change, yet the loop below still
             // expects its score, music and label.
             EXPECT_EQ(s.progress.bombExplodingLength, 1);
             EXPECT_EQ(s.progress.usableBombNumber, 1);
             EXPECT_FALSE(s.progress.isControlBomb || s.progress.isPlayerSpeedUp ||
                          s.progress.isThroughBomb || s.progress.isThroughWall || s.progress.isNonExploding);
         }},
        {"blast-proof", utilityNonExploded, [](GameScene&) {},
         [](GameScene& s) { EXPECT_TRUE(s.progress.isNonExploding); }},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The kinds share one scene, so what the last pick-up changed is undone here. An eaten
        // flag left true would fail the check made while the item is hidden, and a button left
        // visible would let the remote case pass by itself. The speed is read from the player, so
        // it is updated after progress is reset.
        clearLevel();
        SavedGame::reset(scene->progress);
        scene->powerUps.isUtilityEaten = false;
        scene->bombControlButton->setVisible(false);
        scene->updatePlayerSpeed();
        c.before(*scene);
        engine::RefPtr<PlayerUtility> utilityItem = PlayerUtility::create(c.kind);
        ASSERT_NE(utilityItem, nullptr);
        EXPECT_EQ(utilityItem->getUtilityType(), c.kind);
        EXPECT_FLOAT_EQ(utilityItem->getBoundingBox().size.width, 34.0f);
        utilityItem->setPosition(centre(3, 1));
        utilityItem->setVisible(false);
        scene->addElement(utilityItem.get());
        scene->level.playerUtility = utilityItem.get();
        // The player stands on the item from the start, so its being hidden is what stops the
        // first frame from picking it up.
        scene->level.player->setPosition(centre(3, 1));
        const int score = scene->progress.gameScore;

        frame();  // still under its brick
        EXPECT_FALSE(scene->powerUps.isUtilityEaten);
        utilityItem->setVisible(true);
        frame();
        EXPECT_TRUE(scene->powerUps.isUtilityEaten);
        EXPECT_EQ(scene->progress.gameScore, score + 1000);
        EXPECT_EQ(audio().currentMusic(), "stage-main-theme-find-the-door.wav");
        EXPECT_FALSE(utilityItem->isVisible());
        EXPECT_EQ(utilityItem->getPosition(), engine::Vec2(kParkedCoord, kParkedCoord));
        // The player is told what it was, near where it was.
        engine::Label* name = scene->playFeedback->getPowerUpLabel();
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->getString(), PlayFeedback::powerUpName(c.kind));
        EXPECT_TRUE(name->getParent()->isVisible());
        c.check(*scene);
    }
}

// It is picked up with the player's centre anywhere on its square, border included, and not while paused.
TEST_F(PowerUpTest, PickUpNeedsThePlayerOnItAndThePlayRunning) {
    engine::RefPtr<PlayerUtility> item = PlayerUtility::create(utilityAddBomb);
    ASSERT_NE(item, nullptr);
    item->setPosition(centre(3, 1));
    scene->addElement(item.get());
    scene->level.playerUtility = item.get();
    item->setVisible(true);
    const engine::Rect box = item->getBoundingBox();

    // The item is centred on x 119 and is 34 wide, so its right edge is at 136: 136.5 misses and
    // 136 counts.
    scene->level.player->setPosition(box.getMaxX() + 0.5f, 51);
    scene->powerUps.eatUtility();
    EXPECT_FALSE(scene->powerUps.isUtilityEaten);

    scene->level.player->setPosition(box.getMaxX(), 51);
    // The player is already on the border, so the pause alone holds the pick-up back until the
    // next frame after it is lifted.
    scene->level.isPauseGame = true;
    frame();
    EXPECT_FALSE(scene->powerUps.isUtilityEaten);
    scene->level.isPauseGame = false;
    frame();
    EXPECT_TRUE(scene->powerUps.isUtilityEaten);
    EXPECT_EQ(scene->progress.usableBombNumber, 2);

    // Once eaten, nothing more comes of it.
    item->setVisible(true);
    // The pick-up parked the item, so it is put back where the player still stands; the bomb count
    // must stay at 2 all the same.
    item->setPosition(centre(3, 1));
    frame();
    EXPECT_EQ(scene->progress.usableBombNumber, 2);
}

// Where the power-up hides: under a brick other than the door's, at the centre of its cell, below the tiles.
TEST_F(PowerUpTest, HidesUnderABrickOtherThanTheDoors) {
    // One of the two bricks covers the door, which leaves (9, 3) as the sole choice and makes the
    // result predictable.
    brick(5, 1);
    brick(9, 3);
    scene->level.door->setPosition(centre(5, 1));
    scene->level.playerUtility = nullptr;
    scene->progress.utilityLevelFinished = 0;
    scene->powerUps.initUility(utilitySpeed);
    ASSERT_NE(scene->level.playerUtility, nullptr);
    EXPECT_EQ(scene->level.playerUtility->getPosition(), centre(9, 3));
    EXPECT_FALSE(scene->level.playerUtility->isVisible());
    EXPECT_EQ(scene->level.playerUtility->getGlobalZOrder(), 1.0f);
    EXPECT_EQ(scene->level.playerUtility->getParent(), scene->level.boardLayer);
}

// Each row has one reason to place nothing while its other values would allow it. In the first,
// utilityLevelFinished equals gameLevel, both 1. The kinds 8 and -1 lie just outside the range at
// either end. In the last, the brick at (5, 1) is the door's and there is no other.
TEST_F(PowerUpTest, PlacesNoneWhenItCannot) {
    struct Case {
        const char* name;
        int type;
        int utilityLevelFinished;
        bool secondBrick;
    } cases[] = {
        {"its power-up was taken before a death", utilitySpeed, 1, true},
        {"a kind outside the eight", 8, 0, true},
        {"a negative kind", -1, 0, true},
        {"only the door's brick", utilitySpeed, 0, false},  // must end, not draw forever
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearLevel();
        brick(5, 1);
        if (c.secondBrick) brick(9, 3);
        scene->level.door->setPosition(centre(5, 1));
        scene->level.playerUtility = nullptr;
        scene->progress.gameLevel = 1;
        scene->progress.utilityLevelFinished = c.utilityLevelFinished;
        scene->powerUps.initUility(c.type);
        EXPECT_EQ(scene->level.playerUtility, nullptr);
    }
}

// A blast that bursts the brick over the power-up uncovers it, and the blast leaves it where it is.
TEST_F(PowerUpTest, BlastUncoversThePowerUp) {
    brick(2, 1);
    engine::RefPtr<PlayerUtility> item = PlayerUtility::create(utilityAddBomb);
    ASSERT_NE(item, nullptr);
    item->setPosition(centre(2, 1));
    item->setVisible(false);
    scene->addElement(item.get());
    scene->level.playerUtility = item.get();
    // With remote control on, the bomb waits for explodingCommand. It lies next to the brick, so a
    // blast length of 1 is enough.
    scene->progress.isControlBomb = true;
    Bomb* bomb = layAt(1, 1);
    ASSERT_NE(bomb, nullptr);
    // Clear of the blast, and off the item, so that uncovering it does not turn into a pick-up.
    scene->level.player->setPosition(centre(1, 11));
    scene->explodingCommand(bomb);
    frame();
    EXPECT_TRUE(item->isVisible());
    EXPECT_EQ(item->getPosition(), centre(2, 1));
    EXPECT_FALSE(scene->powerUps.isUtilityEaten);
}
