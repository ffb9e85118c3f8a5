#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"

class FocusGroup;
class MButton;

// A panel of the host's inside the game window, drawn with the game's own art and font: a dimmer over the
// screen, the game's framed panel, a title, lines of text and a row of buttons. It lies over everything and
// takes every touch and key while it is open; the keyboard and a gamepad work its buttons, and the back key
// (Escape, B) closes it. Used for the host's answers to the game: the leaderboard, the rating question and
// the rewarded intermission.
class HostPanel : public engine::Node {
  public:
    struct Button {
        std::string caption;
        std::function<void()> action;  // runs after the panel has closed
    };
    struct Layout {
        std::string title;
        std::vector<std::string> lines;
        std::vector<Button> buttons;
        float width = 460;
        float height = 250;
        // Runs when the panel is closed by the back key or a click beside the buttons; null: only the
        // buttons close it.
        std::function<void()> onCancel;
        bool clickCloses = false;
        // Seconds on a countdown shown under the text; 0: none. `onCountdownEnd` runs (after the panel has
        // closed) when it reaches 0.
        float countdown = 0;
        std::function<void()> onCountdownEnd;
        // Choices in a row under the title, the first chosen at the start. Choosing one keeps the panel
        // open, shows it chosen and runs `onTab` with its index.
        std::vector<std::string> tabs;
        std::function<void(size_t)> onTab;
    };

    // Drawing layers of a panel, above everything a game screen draws.
    static constexpr int kBaseZ = 400;
    // Touches: before every other listener of the game.
    static constexpr int kTouchPriority = -3000;

    static engine::RefPtr<HostPanel> create(Layout layout);
    // Puts the panel over the running scene; false when there is none.
    bool open();
    // Takes the panel away (once); `then` runs afterwards.
    void close(const std::function<void()>& then = nullptr);

    // The node that holds the text lines, for panels that lay out more (a table).
    engine::Node* getBody() const { return body; }
    FocusGroup* getFocus() const { return focus; }
    const std::vector<MButton*>& getButtons() const { return buttons; }
    const std::vector<MButton*>& getTabs() const { return tabs; }
    size_t getChosenTab() const { return chosenTab; }
    // Chooses tab `index` as a press on it does.
    void chooseTab(size_t index);
    // Where the content under the title starts (its top, from the panel's centre).
    float contentTop() const;
    engine::Label* getCountdownLabel() const { return countdownLabel; }
    bool isClosed() const { return closed; }

    // Adds a text to the panel at (x, y) from its centre.
    engine::Label* addText(engine::Node* parent, const std::string& text, float size, float x, float y,
                           const engine::Color3B& colour);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

  protected:
    explicit HostPanel(Layout layout) : layout(std::move(layout)) {}

  private:
    void build();
    void showCountdown();
    void markChosenTab();
    void buildTabs(FocusGroup* keys, float sx, float sy);
    MButton* addButton(const std::string& caption, float x, float y, float sx, float sy,
                       std::function<void()> press, engine::Label** captionOut);

    Layout layout;
    engine::Node* body = nullptr;
    FocusGroup* focus = nullptr;
    std::vector<MButton*> buttons;
    std::vector<MButton*> tabs;
    std::vector<engine::Label*> tabCaptions;
    size_t chosenTab = 0;
    engine::Label* countdownLabel = nullptr;
    engine::RefPtr<engine::TouchOneByOneListener> touchListener;
    float remaining = 0;
    int shownSeconds = -1;
    bool closed = false;
};
