/*
 * Touches the on-screen direction pad and checks three results together: the direction given to
 * the game, the arm drawn as lit and whether the player runs. A touch down on the pad starts the
 * walk, moves of the held finger steer it and the release stops it. The angle is measured from the
 * pad's centre in degrees, with 0 to the right and 90 up, and is then cut into four sectors.
 */
#include "controls/FourDirButton.h"
#include "engine/Engine.h"
#include "engine/resources/FrameCache.h"
#include "game/level/LevelFixture.h"

namespace {

const engine::Vec2 kPadCentre(105, 110);

// The game scene's own pad, steering the player.
class FourDirButtonTest : public LevelTest {
  protected:
    FourDirButton* pad() const { return scene->fourDirButton; }
    // The arm shown lit, or null when none is.
    engine::Sprite* litArm() const {
        // Listed in the same order as arms below, since the two are compared index by index.
        static const char* const kLit[4] = {"button_right_on.png", "button_up_on.png", "button_left_on.png",
                                            "button_down_on.png"};
        engine::Sprite* arms[4] = {pad()->rightArm, pad()->upArm, pad()->leftArm, pad()->downArm};
        engine::Sprite* lit = nullptr;
        for (int k = 0; k < 4; ++k) {
            // An arm counts as lit by the picture it shows, not by its visibility or opacity.
            if (arms[k]->getSpriteFrame() == engine::Engine::get().frames().getSpriteFrameByName(kLit[k])) {
                EXPECT_EQ(lit, nullptr) << "two arms lit";
                lit = arms[k];
            }
        }
        return lit;
    }
};

}  // namespace

// The exact diagonals go to the sideways directions: 45 and -45 degrees are right, 135 and -135
// are left. The centre itself gives angle 0 and so right. The last row is atan2(-60, 10), about
// -80.5 degrees, well inside the down sector.
TEST_F(FourDirButtonTest, SectorsLightTheArmOfTheDirectionTaken) {
    EXPECT_FLOAT_EQ(pad()->rect().size.width, 191);
    struct Case {
        engine::Vec2 offset;
        float angle;
        moveDirection dir;
    };
    for (Case c :
         {Case{{50, 50}, 45, moveRight}, Case{{-50, 50}, 135, moveLeft}, Case{{50, -50}, -45, moveRight},
          Case{{-50, -50}, -135, moveLeft}, Case{{0, 0}, 0, moveRight}, Case{{0, 60}, 90, moveUp},
          Case{{-60, 0}, 180, moveLeft}, Case{{10, -60}, -80.53767f, moveDown}}) {
        engine::Sprite* expected = c.dir == moveRight  ? pad()->rightArm
                                   : c.dir == moveUp   ? pad()->upArm
                                   : c.dir == moveLeft ? pad()->leftArm
                                                       : pad()->downArm;
        // Cleared so that a direction left by the row before cannot pass for the result of this
        // touch.
        scene->movement.playerDirection = moveNone;
        app.touchDown(kPadCentre + c.offset);
        EXPECT_NEAR(pad()->angle, c.angle, 1e-4) << c.offset.x << "," << c.offset.y;
        EXPECT_EQ(scene->movement.playerDirection, c.dir) << c.offset.x << "," << c.offset.y;
        EXPECT_EQ(litArm(), expected) << c.offset.x << "," << c.offset.y;
        EXPECT_TRUE(player->getPlayerRunningStatus());
        app.touchUp(kPadCentre + c.offset);
        EXPECT_EQ(litArm(), nullptr);
        EXPECT_FALSE(player->getPlayerRunningStatus());
    }
}

// A touch that began on the pad keeps steering wherever the finger goes, while one that begins
// outside is ignored from the start.
TEST_F(FourDirButtonTest, HeldFingerSteersOffThePadAndATouchBesideItIsNotClaimed) {
    app.touchDown(kPadCentre + engine::Vec2(40, 0));
    app.touchMove(kPadCentre + engine::Vec2(0, 300));
    EXPECT_EQ(scene->movement.playerDirection, moveUp);
    EXPECT_EQ(litArm(), pad()->upArm);
    app.touchUp(kPadCentre + engine::Vec2(0, 300));
    EXPECT_FALSE(player->getPlayerRunningStatus());

    scene->movement.playerDirection = moveNone;
    // Half the width of 191 is 95.5, so this point lies 96 to the right of the centre, half a
    // point past the edge.
    const engine::Vec2 beside = kPadCentre + engine::Vec2(pad()->rect().size.width / 2 + 0.5f, 0);
    app.touchDown(beside);
    EXPECT_EQ(scene->movement.playerDirection, moveNone);
    EXPECT_FALSE(player->getPlayerRunningStatus());
    app.touchUp(beside);
}

// Disabling the pad freezes its state: the move would have turned the player right and the release
// would have stopped the walk, but neither is acted on.
TEST_F(FourDirButtonTest, DisabledWhileHeldKeepsTheLitArmAndTheWalk) {
    app.touchDown(kPadCentre + engine::Vec2(0, -40));
    pad()->setEnabled(false);
    app.touchMove(kPadCentre + engine::Vec2(40, 0));
    app.touchUp(kPadCentre + engine::Vec2(40, 0));
    EXPECT_EQ(litArm(), pad()->downArm);
    EXPECT_EQ(scene->movement.playerDirection, moveDown);
    EXPECT_TRUE(player->getPlayerRunningStatus());
}

TEST_F(FourDirButtonTest, OpacityAndDepthOfBackgroundAndArms) {
    // As the game scene sets them: background 150 at z 9, arms 200 at z 10.
    EXPECT_EQ(pad()->background->getOpacity(), 150);
    EXPECT_FLOAT_EQ(pad()->background->getGlobalZOrder(), 9);
    EXPECT_EQ(pad()->upArm->getOpacity(), 200);
    EXPECT_FLOAT_EQ(pad()->upArm->getGlobalZOrder(), 10);
    // The value goes to the arms only; the background becomes fully transparent instead of taking
    // 40 as well.
    pad()->setBtnOpacity(40);
    EXPECT_EQ(pad()->background->getOpacity(), 0);
    EXPECT_EQ(pad()->leftArm->getOpacity(), 40);
}
