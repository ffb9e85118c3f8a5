/*
 * Feeds hand-built SDL events to the host's input classes and checks what the game would receive.
 * For HostInput, the fixture registers a touch and a key listener on a stage, and both write lines
 * to one shared log. take() empties that log, so a check sees just what came since the last one.
 * GamepadInput needs no stage: its callback collects pairs of key and pressed state.
 */
#include <gtest/gtest.h>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Stage.h"
#include "platform/host/GamepadInput.h"
#include "platform/host/HostInput.h"

using engine::KeyCode;
using engine::Vec2;

namespace {

class HostInputTest : public ::testing::Test {
  protected:
    HostInputTest() : input(stage) {
        stage.setFrameSize(engine::Size(1200, 720));
        touches = engine::TouchOneByOneListener::create();
        touches->onTouchBegan = [this](engine::Touch* t) {
            log.push_back("began " + where(*t));
            return true;
        };
        touches->onTouchMoved = [this](engine::Touch* t) { log.push_back("moved " + where(*t)); };
        touches->onTouchEnded = [this](engine::Touch* t) { log.push_back("ended " + where(*t)); };
        touches->onTouchCancelled = [this](engine::Touch* t) { log.push_back("cancelled " + where(*t)); };
        stage.getEventDispatcher().addEventListenerWithFixedPriority(touches.get(), -1000);
        keys = engine::KeyListener::create();
        keys->onKeyPressed = [this](KeyCode c) {
            log.push_back("press " + std::to_string(static_cast<int>(c)));
        };
        keys->onKeyReleased = [this](KeyCode c) {
            log.push_back("release " + std::to_string(static_cast<int>(c)));
        };
        stage.getEventDispatcher().addEventListenerWithFixedPriority(keys.get(), -20);
    }
    // Adding 0.5 before the cast rounds to the nearest whole number, so a scaled 399.99997 still
    // prints as 400. This holds for coordinates that are not negative. The form is id@x,y.
    static std::string where(const engine::Touch& t) {
        return std::to_string(t.id) + "@" + std::to_string(static_cast<int>(t.location.x + 0.5f)) + "," +
               std::to_string(static_cast<int>(t.location.y + 0.5f));
    }
    // `which` names the mouse. SDL_TOUCH_MOUSEID there marks an event that SDL made out of a
    // finger.
    static SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                                 Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
        return e;
    }
    static SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
        return e;
    }
    // x and y are fractions of the window from 0 to 1, not pixels as in the mouse events.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    // Swapping with an empty vector hands over the lines and clears the log in one step.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    std::vector<std::string> log;  // outlives the stage
    // Declared before the input, whose constructor takes it, and so destroyed after it.
    engine::Stage stage;
    HostInput input;
    engine::RefPtr<engine::TouchOneByOneListener> touches;
    engine::RefPtr<engine::KeyListener> keys;
};

using Log = std::vector<std::string>;

TEST_F(HostInputTest, MouseAndFingersBecomeTouchesInDesignPoints) {
    // A 1200 x 720 window: pixels scale by 2/3, and y turns upwards.
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 600, 360));
    // The top right corner: 1200 * 2/3 = 800, and y 0 at the top becomes 480. The mouse's touch
    // has id 0.
    input.handle(mouseMotion(1200, 0));
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, 1200, 0));
    EXPECT_EQ(take(), (Log{"began 0@400,240", "moved 0@800,480", "ended 0@800,480"}));

    // Motion without a button held, other buttons and the touch screen's own mouse copies are no touches.
    input.handle(mouseMotion(10, 10));
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    EXPECT_TRUE(take().empty());

    // Fingers come in fractions of the window; each gets its own small id.
    input.handle(finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f));
    // The bottom right corner, so y comes out as 0. This finger is never lifted, which leaves it
    // held for releaseAll below.
    input.handle(finger(SDL_FINGERDOWN, 78, 1.0f, 1.0f));
    input.handle(finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f));
    input.handle(finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
    input.handle(finger(SDL_FINGERMOTION, 77, 0.1f, 0.1f));  // already lifted: ignored
    EXPECT_EQ(take(), (Log{"began 1@200,240", "began 2@800,0", "moved 1@400,240", "ended 1@400,240"}));

    // Going to the background lets go of what is still held.
    input.releaseAll();
    // The mouse and finger 77 have already ended, so one touch is cancelled, at its last known
    // place.
    EXPECT_EQ(take(), (Log{"cancelled 2@800,0"}));

    // Takes design points directly, with no scaling or flipping, and uses an id well away from
    // those of the mouse and fingers.
    input.tap(Vec2(400, 275));
    EXPECT_EQ(take(), (Log{"began 1000@400,275", "ended 1000@400,275"}));
}

TEST_F(HostInputTest, KeysArePressedAndReleasedOnceAndRepeatsAreDropped) {
    const std::string back = std::to_string(static_cast<int>(KeyCode::Back));
    const std::string space = std::to_string(static_cast<int>(KeyCode::Space));
    input.handle(key(SDL_KEYDOWN, SDLK_ESCAPE));
    input.handle(key(SDL_KEYDOWN, SDLK_ESCAPE, true));
    input.handle(key(SDL_KEYUP, SDLK_ESCAPE));
    // Backspace means Back as well. No press came before this release, and it is passed on all the
    // same.
    input.handle(key(SDL_KEYUP, SDLK_BACKSPACE));
    input.handle(key(SDL_KEYDOWN, SDLK_SPACE));
    input.handle(key(SDL_KEYDOWN, SDLK_F1));   // not one of the game's keys
    input.handle(key(SDL_KEYDOWN, SDLK_F11));  // the desktop's own (full screen)
    EXPECT_EQ(take(), (Log{"press " + back, "release " + back, "release " + back, "press " + space}));
}

TEST(GamepadInputTest, ButtonsAndStickHoldTheGamesKeysOnceEach) {
    std::vector<std::pair<KeyCode, bool>> got;
    GamepadInput pads([&](KeyCode c, bool pressed) { got.emplace_back(c, pressed); });
    // The same controller number is used here and in `stick`, so both act as parts of one pad.
    auto button = [&](Uint32 type, Uint8 b) {
        SDL_Event e{};
        e.type = type;
        e.cbutton.which = 3;
        e.cbutton.button = b;
        return pads.handle(e);
    };
    auto stick = [&](Uint8 axis, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = 3;
        e.caxis.axis = axis;
        e.caxis.value = value;
        return pads.handle(e);
    };
    using Got = std::vector<std::pair<KeyCode, bool>>;

    EXPECT_TRUE(button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));
    button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A);
    button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_Y);  // not mapped
    EXPECT_EQ(got, (Got{{KeyCode::PadA, true}, {KeyCode::PadA, false}}));
    got.clear();

    // The d-pad and the stick both hold Left: pressed once, released when the last lets go.
    button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    stick(SDL_CONTROLLER_AXIS_LEFTX, -20000);
    // The stick still holds Left, so letting go of the d-pad must not send a release.
    button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(got, (Got{{KeyCode::PadLeft, true}}));
    // Hysteresis: the stick lets go only well inside its threshold.
    stick(SDL_CONTROLLER_AXIS_LEFTX, -10000);
    // -10000 is nearer the centre than the -20000 that pressed the key, yet the key stays held. At
    // -5000 it is released.
    EXPECT_EQ(got.size(), 1u);
    stick(SDL_CONTROLLER_AXIS_LEFTX, -5000);
    // Straight across to the other side: the old direction goes before the new one comes.
    stick(SDL_CONTROLLER_AXIS_LEFTX, -20000);
    stick(SDL_CONTROLLER_AXIS_LEFTX, 20000);
    // SDL's vertical axis grows downwards, so a positive value is Down. Right stays held beside
    // it.
    stick(SDL_CONTROLLER_AXIS_LEFTY, 30000);
    EXPECT_EQ(got, (Got{{KeyCode::PadLeft, true},
                        {KeyCode::PadLeft, false},
                        {KeyCode::PadLeft, true},
                        {KeyCode::PadLeft, false},
                        {KeyCode::PadRight, true},
                        {KeyCode::PadDown, true}}));
    got.clear();

    pads.releaseAll();
    // Right and Down are what the stick still holds, so two releases come. Left was let go before.
    EXPECT_EQ(got.size(), 2u);
    for (const auto& g : got) EXPECT_FALSE(g.second);

    SDL_Event other{};
    other.type = SDL_MOUSEMOTION;
    // The return value tells the caller whether the event belonged to a controller.
    EXPECT_FALSE(pads.handle(other)) << "not a controller event";
}

}  // namespace
