/*
 * Drives the floating joystick with touches and checks its base, its knob and the player's
 * movement. A touch down places the base under the finger without steering, the moves that follow
 * set angle, knob and direction, and the release stops the player and sends both parts home. The
 * control method decides whether the stick listens at all: 1 switches it on and 0 off.
 */
#include "controls/Joystick.h"
#include "controls/MButton.h"
#include "game/level/LevelFixture.h"

namespace {

const engine::Vec2 kHome(105, 110);
// Away from kHome, so that a jump of the base to the finger can be told from a base that stayed at
// rest.
const engine::Vec2 kStart(300, 220);

// The game scene's own joystick, switched on.
class JoystickTest : public LevelTest {
  protected:
    // The level has to exist before the control method can be switched, so the base class sets up
    // first.
    void SetUp() override {
        LevelTest::SetUp();
        scene->setControlMethod(1);
        stick = scene->joystick;
    }
    // Measured from the base, because the base itself moves to wherever the touch began.
    engine::Vec2 knobOffset() const { return stick->knob->getPosition() - stick->base->getPosition(); }

    Joystick* stick = nullptr;
};

}  // namespace

TEST_F(JoystickTest, StickJumpsUnderTheFingerAndTheKnobStaysWithin43Points) {
    app.touchDown(kStart);
    EXPECT_EQ(stick->base->getPosition(), kStart);
    EXPECT_EQ(scene->movement.playerDirection, moveNone);  // a touch that begins reports nothing
    EXPECT_FALSE(player->getPlayerRunningStatus());

    struct Case {
        engine::Vec2 offset;
        float angle;
        moveDirection dir;
        engine::Vec2 knob;
    };
    // The knob follows the finger up to 43 points and is then held on that circle in the same
    // direction. The offset (30, 40) is 50 long, so it is scaled by 43 / 50 = 0.86 to (25.8,
    // 34.4), while (-20, 0) is short enough to stay as it is. The rows belong to one touch, and
    // each angle differs from the one before by far more than a degree.
    for (Case c : {Case{{0, -100}, -90, moveDown, {0, -43}}, Case{{100, 0}, 0, moveRight, {43, 0}},
                   Case{{-20, 0}, 180, moveLeft, {-20, 0}}, Case{{0, 0}, 0, moveRight, {0, 0}},
                   Case{{30, 40}, 53.130102f, moveUp, {25.8f, 34.4f}}}) {
        app.touchMove(kStart + c.offset);
        EXPECT_NEAR(stick->angle, c.angle, 1e-4) << c.offset.x << "," << c.offset.y;
        EXPECT_EQ(scene->movement.playerDirection, c.dir) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(knobOffset().x, c.knob.x, 1e-3) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(knobOffset().y, c.knob.y, 1e-3) << c.offset.x << "," << c.offset.y;
    }
    EXPECT_TRUE(player->getPlayerRunningStatus());

    app.touchUp(kStart);
    EXPECT_FALSE(player->getPlayerRunningStatus());
    EXPECT_EQ(stick->base->getPosition(), kHome);
    EXPECT_EQ(stick->knob->getPosition(), kHome);
}

// Each new touch's first movement steers, even when it points where the last touch did; only the later
// movements of the same touch are held to the one-degree change.
TEST_F(JoystickTest, EveryNewPushSteersEvenTheWayTheLastOneDid) {
    clearBoard();
    struct Push {
        engine::Vec2 offset;
        moveDirection dir;
    };
    // The repeated rows matter: the second push to the right has the same angle as the first and
    // would be dropped if the last angle outlived its touch. The running status reveals that,
    // since playerDirection still holds the old value.
    for (Push p :
         {Push{{60, 0}, moveRight}, Push{{60, 0}, moveRight}, Push{{0, 60}, moveUp}, Push{{0, 60}, moveUp}}) {
        app.touchDown(kStart);
        app.touchMove(kStart + p.offset);
        EXPECT_TRUE(player->getPlayerRunningStatus()) << p.offset.x << "," << p.offset.y;
        EXPECT_EQ(scene->movement.playerDirection, p.dir) << p.offset.x << "," << p.offset.y;
        app.step(10);
        app.touchUp(kStart + p.offset);
        EXPECT_FALSE(player->getPlayerRunningStatus());
    }
    // Within one touch a change of less than a degree is still ignored.
    app.touchDown(kStart);
    app.touchMove(kStart + engine::Vec2(60, 61));     // 45.5 degrees: up
    app.touchMove(kStart + engine::Vec2(60, 59.6f));  // 44.8 degrees: right's sector, but too small a change
    EXPECT_EQ(scene->movement.playerDirection, moveUp);
    app.touchUp(kStart);
}

// The button claims the touch when it begins, so even a slide of 100 points away from it does not
// move the stick.
TEST_F(JoystickTest, TouchOnAButtonNeverReachesTheStick) {
    clearBoard();
    const engine::Vec2 bombButton = scene->bombButton->getPosition();
    app.touchDown(bombButton);
    app.touchMove(bombButton + engine::Vec2(-100, 0));
    app.touchUp(bombButton + engine::Vec2(-100, 0));
    EXPECT_EQ(stick->base->getPosition(), kHome);
    EXPECT_EQ(scene->movement.playerDirection, moveNone);

    app.tap(bombButton);
    // Exactly one bomb: the tap laid it, and the earlier touch that slid off the button laid none.
    EXPECT_EQ(scene->blasts.activeBombs.size(), 1u);
    EXPECT_EQ(stick->base->getPosition(), kHome);
}

TEST_F(JoystickTest, DisabledStickNeitherMovesNorStopsThePlayer) {
    scene->setControlMethod(0);
    // Starts a walk upwards without the stick. The touch below would turn it downwards and its
    // release would end it, so both checks at the end would notice a stick that still listens.
    scene->receiveJoystickCommand(90, true);
    app.touchDown(kStart);
    app.touchMove(kStart + engine::Vec2(0, -80));
    app.touchUp(kStart + engine::Vec2(0, -80));
    EXPECT_EQ(stick->base->getPosition(), kHome);
    EXPECT_EQ(scene->movement.playerDirection, moveUp);
    EXPECT_TRUE(player->getPlayerRunningStatus());
}
