/*
 * Sends touches to buttons on an otherwise empty scene and checks when the callback runs, which
 * look is shown and who gets a touch where buttons overlap. A touch goes from the app to the
 * listener with the lowest priority number, and a button that claims it keeps it from those
 * behind. The buttons share one position, so a single point serves for hits, edges and overlaps.
 */
#include <gtest/gtest.h>

#include "controls/MButton.h"
#include "engine/Engine.h"
#include "engine/resources/FrameCache.h"
#include "engine/scene/Scene.h"
#include "support/TestApp.h"

namespace {

const engine::Vec2 kAt(400, 240);

// Buttons on a plain scene; each counts the calls of its callback.
class MButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app.launch([this](TorvekApp&) {
            engine::RefPtr<engine::Scene> made = engine::Scene::create();
            scene = made.get();
            return made;
        });
        ASSERT_NE(scene, nullptr);
    }

    // The callback holds calls by reference, so the counter must outlive any touch the button can
    // receive. The returned pointer is kept alive by the scene; a test that takes the button out
    // and goes on using it needs its own RefPtr.
    MButton* add(const char* frame, const char* touched, int priority, int& calls, float idle = 1.0f,
                 float pressed = 1.2f) {
        engine::RefPtr<MButton> button = MButton::createButtonWithFrameName(
            frame, touched, [&calls](engine::Ref*) { ++calls; }, idle, pressed, priority);
        button->setPosition(kAt);
        scene->addChild(button.get());
        return button.get();
    }

    engine::SpriteFrame* frame(const char* name) {
        return engine::Engine::get().frames().getSpriteFrameByName(name);
    }

    torvek::test::TestApp app;
    engine::Scene* scene = nullptr;
};

}  // namespace

TEST_F(MButtonTest, TapRunsTheCallbackOnlyWhenItBeginsAndEndsInside) {
    int calls = 0;
    MButton* button = add("pause_button.png", "bomb_button.png", -1000, calls);
    const engine::Rect area = button->rect();
    ASSERT_GT(area.size.width, 0);
    const float halfW = area.size.width / 2;
    const float halfH = area.size.height / 2;
    struct Case {
        const char* name;
        engine::Vec2 down, up;
        int calls;
        bool selectedAfter;
    };
    // The border belongs to the button, while one point beyond it is outside. Both ends of the
    // touch have to be inside for a call.
    for (Case c : {Case{"centre", kAt, kAt, 1, false},
                   Case{"right edge", kAt + engine::Vec2(halfW, 0), kAt + engine::Vec2(halfW, 0), 1, false},
                   Case{"lower left corner", kAt - engine::Vec2(halfW, halfH),
                        kAt - engine::Vec2(halfW, halfH), 1, false},
                   Case{"slides off", kAt, kAt + engine::Vec2(halfW + 1, 0), 0, true},
                   Case{"begins outside", kAt + engine::Vec2(0, halfH + 1), kAt, 0, false}}) {
        calls = 0;
        // A touch that slides off leaves the button selected although its idle picture is back, so
        // the flag is cleared before the next row, which expects false.
        button->unselected();
        app.touchDown(c.down);
        app.touchUp(c.up);
        EXPECT_EQ(calls, c.calls) << c.name;
        EXPECT_EQ(button->isSelected(), c.selectedAfter) << c.name;
        EXPECT_EQ(button->getImage()->getSpriteFrame(), frame("pause_button.png")) << c.name;
        EXPECT_FLOAT_EQ(button->getImage()->getScaleX(), 1.0f) << c.name;
    }
}

TEST_F(MButtonTest, PressedLookShowsWhileHeldEvenWhenDisabled) {
    int calls = 0;
    MButton* button = add("pause_button.png", "bomb_button.png", -1000, calls, 1.0f, 1.2f);
    // Disabling holds back the callback but not the touch: the button still claims it and shows
    // its pressed frame and scale.
    button->setEnabled(false);
    app.touchDown(kAt);
    EXPECT_TRUE(button->isSelected());
    EXPECT_EQ(button->getImage()->getSpriteFrame(), frame("bomb_button.png"));
    EXPECT_FLOAT_EQ(button->getImage()->getScaleX(), 1.2f);
    EXPECT_FLOAT_EQ(button->getImage()->getScaleY(), 1.2f);
    app.touchUp(kAt);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(button->getImage()->getSpriteFrame(), frame("pause_button.png"));
    EXPECT_FLOAT_EQ(button->getImage()->getScaleX(), 1.0f);

    // Without a pressed frame only the scale changes.
    int plainCalls = 0;
    // The disabled button would otherwise compete for the same point at the same priority.
    scene->removeChild(button);
    MButton* plain = add("pause_button.png", "", -1000, plainCalls, 0.75f, 0.85f);
    app.touchDown(kAt);
    EXPECT_EQ(plain->getImage()->getSpriteFrame(), frame("pause_button.png"));
    EXPECT_FLOAT_EQ(plain->getImage()->getScaleX(), 0.85f);
    app.touchUp(kAt);
    EXPECT_EQ(plainCalls, 1);
}

TEST_F(MButtonTest, LowerPriorityNumberTakesTheTouchAndSwallowsIt) {
    int front = 0;
    int back = 0;
    MButton* behind = add("pause_button.png", "", -1000, back);
    add("pause_button.png", "", -2000, front);
    app.tap(kAt);
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
    EXPECT_FALSE(behind->isSelected());

    // A hidden button still claims touches in its area.
    scene->getChildren().back()->setVisible(false);
    // The last child is the button with priority -2000. Hidden, it still runs its own callback and
    // keeps the touch from the one behind.
    app.tap(kAt);
    EXPECT_EQ(front, 2);
    EXPECT_EQ(back, 0);
}

TEST_F(MButtonTest, ReaddedButtonListensAgainWithOneListener) {
    int calls = 0;
    // Holds the button while it is out of the scene, which was its other owner.
    engine::RefPtr<MButton> button(add("pause_button.png", "", -1000, calls));
    button->removeFromParent();
    app.tap(kAt);
    EXPECT_EQ(calls, 0);

    scene->addChild(button.get());
    // One tap must add exactly 1; a second listener left from before would make it 2.
    app.tap(kAt);
    EXPECT_EQ(calls, 1);
    // A new priority must replace the listener, not add one, so the count goes to 2 and not 3.
    button->setPriority(-500);
    app.tap(kAt);
    EXPECT_EQ(calls, 2);
}
