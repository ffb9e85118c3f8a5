/*
 * Builds a modal panel from its Layout and runs it until it closes. create() makes the whole node
 * tree before the panel is in a scene; open() adds it to the running scene, where onEnter starts
 * catching touches and update counts down. The buttons, the back key, a click and the end of the
 * countdown all lead to close(), which acts once and runs the chosen action after the panel is
 * gone. Tabs only change the panel's state and leave it open. Inside the box, positions are
 * measured from its centre with y upwards.
 */
#include "platform/host/HostPanel.h"

#include <cmath>
#include <cstdio>

#include "controls/MButton.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "model/Texts.h"
#include "ui/FocusGroup.h"

namespace {

constexpr const char* kFont = "HoboStd.ttf";
constexpr int kLocalZ = 5000;
// Keys: before the screens' and dialogs' own.
constexpr int kKeyPriority = FocusGroup::kKeyPriority - 10;
constexpr float kButtonWidth = 132;
constexpr float kButtonHeight = 52;
constexpr float kButtonGap = 18;
const engine::Color3B kGold(255, 214, 72);

// Scales from the unscaled content size. A side of size 0 keeps its scale, which avoids a division
// by zero.
void stretch(engine::Node* node, float w, float h) {
    const engine::Size size = node->getContentSize();
    if (size.width > 0) node->setScaleX(w / size.width);
    if (size.height > 0) node->setScaleY(h / size.height);
}

}  // namespace

engine::RefPtr<HostPanel> HostPanel::create(Layout layout) {
    engine::RefPtr<HostPanel> panel(new HostPanel(std::move(layout)));
    panel->build();
    return panel;
}

engine::Label* HostPanel::addText(engine::Node* parent, const std::string& text, float size, float x, float y,
                                  const engine::Color3B& colour) {
    engine::RefPtr<engine::Label> label = engine::Label::createWithTTF(
        texts::tr(text), kFont, size, engine::Size(0, 0), engine::TextHAlignment::Center);
    if (!label) return nullptr;
    label->setTextColor(colour);
    label->setPosition(x, y);
    label->setGlobalZOrder(kBaseZ + 2);
    // A line wider than the panel shrinks to fit inside it.
    const float room = layout.width - 40;
    const float width = label->getContentSize().width;
    if (width > room) label->setScale(room / width);
    parent->addChild(label.get());
    return label.get();
}

void HostPanel::build() {
    setPosition(0, 0);
    if (engine::RefPtr<engine::Sprite> dimmer = engine::Sprite::create("PopupGameBg.jpg")) {
        dimmer->setPosition(400, 240);
        dimmer->setOpacity(200);
        dimmer->setGlobalZOrder(kBaseZ);
        addChild(dimmer.get());
    }
    engine::RefPtr<engine::Node> box = engine::Node::create();
    box->setPosition(400, 240);
    addChild(box.get());
    // A plain pointer, like focus, the buttons and the captions: the node tree keeps these objects
    // alive.
    body = box.get();
    if (engine::RefPtr<engine::Sprite> frame = engine::Sprite::createWithSpriteFrameName("pauseBg.png")) {
        stretch(frame.get(), layout.width, layout.height);
        frame->setGlobalZOrder(kBaseZ + 1);
        box->addChild(frame.get());
    }

    const float top = layout.height / 2;
    addText(box.get(), layout.title, 30, 0, top - 34, kGold);
    // With the default height of 250 and no tabs, contentTop() is 51, so the lines sit at 47, 19,
    // -9 and so on.
    float y = contentTop() - 4;
    for (const std::string& line : layout.lines) {
        addText(box.get(), line, 20, 0, y, engine::Color3B::white());
        y -= 28;
    }
    if (layout.countdown > 0) {
        remaining = layout.countdown;
        // Starts empty; showCountdown fills it at once because shownSeconds begins at -1, which no
        // running countdown shows.
        countdownLabel = addText(box.get(), "", 44, 0, y - 14, kGold);
        showCountdown();
    }

    engine::RefPtr<FocusGroup> keys = FocusGroup::create(kKeyPriority);
    keys->setSwallowKeys(true);
    keys->setOnBack([this] {
        if (layout.onCancel) close(layout.onCancel);
    });
    focus = keys.get();

    // The buttons are the panel's frame at button size.
    float sx = 1, sy = 1;
    // This sprite is made only to measure the art, since the buttons take scale factors and not a
    // size. If it is missing, the factors stay 1.
    if (engine::RefPtr<engine::Sprite> probe = engine::Sprite::createWithSpriteFrameName("pauseBg.png")) {
        const engine::Size size = probe->getContentSize();
        if (size.width > 0 && size.height > 0) {
            sx = kButtonWidth / size.width;
            sy = kButtonHeight / size.height;
        }
    }
    const size_t n = layout.buttons.size();
    // Two buttons make a row of 2 * 132 + 18 = 282, which puts their centres at -75 and 75.
    const float rowWidth = n * kButtonWidth + (n > 0 ? (n - 1) * kButtonGap : 0);
    // Leaves 16 between the buttons and the panel's lower edge: at height 250 their centre is at
    // -83.
    const float buttonY = -top + kButtonHeight / 2 + 16;
    for (size_t i = 0; i < n; ++i) {
        const float x = -rowWidth / 2 + kButtonWidth / 2 + i * (kButtonWidth + kButtonGap);
        std::function<void()> action = layout.buttons[i].action;
        if (MButton* button = addButton(
                layout.buttons[i].caption, x, buttonY, sx, sy, [this, action] { close(action); }, nullptr)) {
            keys->add(button);
            buttons.push_back(button);
        }
    }
    // After the buttons, so that the first button keeps the focus at the start.
    buildTabs(keys.get(), sx, sy);
    // The group joins the tree once it is filled; until then only the local reference keeps it
    // alive.
    box->addChild(keys.get());
}

MButton* HostPanel::addButton(const std::string& caption, float x, float y, float sx, float sy,
                              std::function<void()> press, engine::Label** captionOut) {
    engine::RefPtr<MButton> button = MButton::createButtonWithFrameName(
        "pauseBg.png", "pauseBg.png", [press](engine::Ref*) { press(); }, sx, sy, 1.08f * sx, 1.08f * sy,
        kTouchPriority);
    if (!button) return nullptr;
    button->setPosition(x, y);
    button->setButtonGlobalZOder(kBaseZ + 3);
    body->addChild(button.get());
    engine::Label* label = addText(body, caption, 20, x, y, engine::Color3B::white());
    // addText puts text on layer kBaseZ + 2, which is below the button's layer, so a caption has
    // to be raised above it.
    if (label) label->setGlobalZOrder(kBaseZ + 4);
    if (captionOut) *captionOut = label;
    return button.get();
}

void HostPanel::buildTabs(FocusGroup* keys, float sx, float sy) {
    const size_t n = layout.tabs.size();
    if (n == 0) return;
    // Tabs are 165 wide, so two of them make a row of 348 with centres at -91.5 and 91.5.
    const float tabWidth = kButtonWidth * 1.25f;
    const float rowWidth = n * tabWidth + (n - 1) * kButtonGap;
    const float y = layout.height / 2 - 80;
    for (size_t i = 0; i < n; ++i) {
        const float x = -rowWidth / 2 + tabWidth / 2 + i * (tabWidth + kButtonGap);
        engine::Label* caption = nullptr;
        MButton* tab = addButton(
            layout.tabs[i], x, y, sx * 1.25f, sy, [this, i] { chooseTab(i); }, &caption);
        if (!tab) continue;
        keys->add(tab);
        tabs.push_back(tab);
        tabCaptions.push_back(caption);
    }
    // Marks the first tab without running onTab, so whoever opens the panel provides the first
    // tab's content.
    markChosenTab();
}

void HostPanel::chooseTab(size_t index) {
    if (closed || index >= tabCaptions.size()) return;
    chosenTab = index;
    markChosenTab();
    // Runs last, so the callback already sees the new choice in getChosenTab(). Pressing the
    // chosen tab again runs it again.
    if (layout.onTab) layout.onTab(index);
}

void HostPanel::markChosenTab() {
    for (size_t i = 0; i < tabCaptions.size(); ++i)
        if (tabCaptions[i]) tabCaptions[i]->setTextColor(i == chosenTab ? kGold : engine::Color3B::white());
}

float HostPanel::contentTop() const {
    // A row of tabs moves the content down by 52: at height 250 it starts at -1 instead of 51.
    return layout.height / 2 - (layout.tabs.empty() ? 74 : 126);
}

bool HostPanel::open() {
    engine::Stage* stage = engine::Stage::current();
    engine::Scene* scene = stage ? stage->getRunningScene() : nullptr;
    if (!scene) return false;
    // The scene now holds a reference, so the caller need not keep its own while the panel is
    // open.
    scene->addChild(this, kLocalZ);
    if (layout.countdown > 0) scheduleUpdate();
    return true;
}

void HostPanel::close(const std::function<void()>& then) {
    if (closed) return;
    // Set before anything else, so a second trigger, such as a press after the countdown has
    // ended, cannot run another action.
    closed = true;
    // Closing may drop the last reference; keep the panel until `then` has run.
    engine::RefPtr<HostPanel> keep(this);
    unscheduleUpdate();
    // Comes before `then`, so that the action can open another panel without this one still lying
    // in the scene.
    removeFromParent();
    if (then) then();
}

void HostPanel::showCountdown() {
    if (!countdownLabel) return;
    // Rounds up, so 2.1 seconds show as 3 and 0 is not shown while time remains. The label is
    // rewritten only when the number changes.
    const int seconds = static_cast<int>(std::ceil(remaining));
    if (seconds == shownSeconds) return;
    shownSeconds = seconds;
    char text[16];
    std::snprintf(text, sizeof text, "%d", seconds);
    countdownLabel->setString(text);
}

void HostPanel::update(float dt) {
    if (closed || layout.countdown <= 0) return;
    remaining -= dt;
    if (remaining > 0) {
        showCountdown();
        return;
    }
    close(layout.onCountdownEnd);
}

void HostPanel::onEnter() {
    // The buttons register first, so at the shared priority they are asked before the catch-all below.
    engine::Node::onEnter();
    engine::Stage* stage = engine::Stage::current();
    if (!stage) return;
    touchListener = engine::TouchOneByOneListener::create();
    touchListener->swallowTouches = true;
    // Claims every touch that the buttons did not take, and swallowing keeps it from the listeners
    // behind the panel.
    touchListener->onTouchBegan = [](engine::Touch*) { return true; };
    touchListener->onTouchEnded = [this](engine::Touch*) {
        // The position is not tested, so a click on the panel's own frame closes it just like one
        // on the dimmer.
        if (layout.clickCloses && layout.onCancel) close(layout.onCancel);
    };
    stage->getEventDispatcher().addEventListenerWithFixedPriority(touchListener.get(), kTouchPriority);
}

void HostPanel::onExit() {
    // The listener's callback captures this panel, so it must leave the dispatcher before the
    // panel can be destroyed. It is null if there was no stage on entering.
    if (touchListener) {
        if (engine::Stage* stage = engine::Stage::current())
            stage->getEventDispatcher().removeEventListener(touchListener.get());
        touchListener = nullptr;
    }
    engine::Node::onExit();
}
