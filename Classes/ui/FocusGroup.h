#pragma once

#include <functional>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/input/EventListener.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class MButton;

// Lets the keyboard and a gamepad work a screen's buttons: one button has the focus, shown as a pulsing plate
// of the game's gold-rimmed panel behind it; the arrows and the d-pad move the focus to the nearest button
// that way, Tab to the next one, and Enter, Space or A press it. Screens add it as a child with their
// buttons.
//
// Only the group that came on stage last acts (the dialog over a screen, not the screen beneath), so keys
// never reach buttons a dialog covers. The glow shows while the keyboard or a gamepad was used last; after a
// touch or a click it hides, and the next direction key only brings it back.
class FocusGroup : public engine::Node {
  public:
    // The key priority of screens and dialogs; panels over everything listen before them.
    static constexpr int kKeyPriority = -30;

    static engine::RefPtr<FocusGroup> create(int keyPriority = kKeyPriority);
    // The keys that go back in menus and dialogs: the device's back key (Escape, Backspace), and a
    // gamepad's B and Back.
    static bool isBackKey(engine::KeyCode code) {
        return code == engine::KeyCode::Back || code == engine::KeyCode::PadB ||
               code == engine::KeyCode::PadBack;
    }
    ~FocusGroup() override;

    // Adds a button (not owned; it must live as long as the group). The first one added has the focus.
    void add(MButton* button);
    void setFocus(MButton* button);
    MButton* getFocus() const { return focused; }
    // Runs `action` when `code` is pressed, before the keys above are looked at.
    void bindKey(engine::KeyCode code, std::function<void()> action);
    // Runs for every other key pressed (a card that any key skips).
    void setOnAnyKey(std::function<void()> action) { onAnyKey = std::move(action); }
    // Runs when a back key (isBackKey) is let go after it was pressed here. On the release, so the screen
    // beneath never sees half of that key.
    void setOnBack(std::function<void()> action) { onBack = std::move(action); }
    // A dialog that opens with an animation holds its keys until it has opened: a key pressed before then
    // (one meant for the screen it opened over) does nothing, nor does its release. openToKeys() ends it.
    void holdKeysUntilOpen() { keysHeld = true; }
    void openToKeys() { keysHeld = false; }
    // Forgets the buttons (the dialog has been covered by a card).
    void clear();
    // Takes every key away from the listeners served after it (a panel over everything).
    void setSwallowKeys(bool swallow);

    // True while this is the last group on stage.
    bool isActive() const;
    bool isFocusShown() const { return focusShown; }

    // The group's reaction to one key press or release; false when the group is not active or the key
    // means nothing to it.
    bool handleKey(engine::KeyCode code);
    bool handleKeyRelease(engine::KeyCode code);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

  protected:
    explicit FocusGroup(int keyPriority) : keyPriority(keyPriority) {}

  private:
    struct Binding {
        engine::KeyCode code;
        std::function<void()> action;
    };
    // The nearest button from the focused one in the direction (dx, dy), or null.
    MButton* nearest(float dx, float dy) const;
    void moveFocus(MButton* to);
    void placeGlow();
    // Gives the picture that breathed with the focus its own scale back.
    void restorePicture();
    void removeKeyListener();

    int keyPriority;
    std::vector<MButton*> buttons;
    std::vector<Binding> bindings;
    std::function<void()> onAnyKey;
    std::function<void()> onBack;
    bool backPressed = false;
    bool keysHeld = false;
    MButton* focused = nullptr;
    engine::RefPtr<engine::Sprite> glow;
    engine::RefPtr<engine::KeyListener> keyListener;
    bool swallowKeys = false;
    bool focusShown = false;
    // The button whose picture breathes, and its picture's own scale.
    MButton* grown = nullptr;
    float grownScaleX = 1, grownScaleY = 1;
    float clock = 0;
};
