// The settings screen: a popup over the menu or the pause menu, worked like every other (focus, back key).
#include <algorithm>
#include <string>

#include "controls/MButton.h"
#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Stage.h"
#include "engine/storage/Settings.h"
#include "model/StoredKeys.h"
#include "model/Texts.h"
#include "ui/AudioSwitches.h"
#include "ui/FocusGroup.h"
#include "ui/PopupGame.h"
#include "ui/SoundCues.h"

namespace {

constexpr const char* kFont = "HoboStd.ttf";
// Over every other popup, the pause menu's panel included.
constexpr float kDimmerZ = 30;
// Each layer lies one step above the last: dimmer 30, panel 31, buttons 32, text 33. A caption has
// to stay above its button, since both are placed at the same point.
constexpr float kPanelZ = 31;
constexpr float kButtonZ = 32;
constexpr float kTextZ = 33;
constexpr float kPanelWidth = 560;
constexpr float kPanelHeight = 460;
constexpr float kNameX = -250;
constexpr float kMinusX = 40;
// Midway between the two buttons: (40 + 230) / 2 = 135. With a width of 130 the value spans 70 to
// 200, which leaves 30 units to the centre of the button on either side.
constexpr float kValueX = 135;
constexpr float kPlusX = 230;
constexpr float kValueWidth = 130;
constexpr float kBackY = -185;
const engine::Color3B kGold(255, 214, 72);

// Returns a bare pointer that stays good only while the parent holds the label, or null when the
// label cannot be made. Left-aligned text is anchored at its left edge, so x is where it begins;
// for the others x is the middle.
engine::Label* addLabel(engine::Node* parent, const std::string& text, float size, float x, float y,
                        engine::TextHAlignment align, const engine::Color3B& colour) {
    engine::RefPtr<engine::Label> label =
        engine::Label::createWithTTF(text, kFont, size, engine::Size(0, 0), align);
    if (!label) return nullptr;
    label->setTextColor(colour);
    if (align == engine::TextHAlignment::Left) label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setPosition(x, y);
    label->setGlobalZOrder(kTextZ);
    parent->addChild(label.get());
    return label.get();
}

void setText(engine::Label* label, const std::string& text) {
    if (!label) return;
    label->setString(text);
    // The scale goes back to 1 first, so a short text that follows a long one returns to full
    // size. A text 200 wide is then drawn at 130/200 = 0.65.
    label->setScale(1);
    const float width = label->getContentSize().width;
    if (width > kValueWidth) label->setScale(kValueWidth / width);
}

int storedControlMethod() {
    // Whatever is stored, the answer is 0 or 1, so the switch below can flip it with 1 - method.
    return engine::Engine::get().settings().getIntegerForKey(storedKey::kControlMethod) == 1 ? 1 : 0;
}

}  // namespace

// Nothing is shown without a screen or when the popup cannot be made. The extra local step puts
// the settings above a popup added to the same screen at kPopupLocalZ.
void PopupGame::openSettings(engine::Node* screen, AppServices& services, Actions actions) {
    engine::RefPtr<PopupGame> settings = create(popupSettingsScreen, services, std::move(actions));
    if (settings && screen) screen->addChild(settings.get(), kPopupLocalZ + 1);
}

// Builds the rows from top to bottom, 55 units apart, with empty value labels. The labels are kept
// in members, and showSettingsValues fills them at the end and again after each step button's
// press.
void PopupGame::initSettingsScreen() {
    engine::RefPtr<engine::Sprite> dimmer = engine::Sprite::create("PopupGameBg.jpg");
    if (dimmer) {
        dimmer->setPosition(400, 240);
        dimmer->setOpacity(230);
        dimmer->setGlobalZOrder(kDimmerZ);
        addChild(dimmer.get());
    }
    engine::Node* panel = createPanel(400, 240);
    engine::RefPtr<engine::Sprite> background = engine::Sprite::createWithSpriteFrameName("pauseBg.png");
    if (background) {
        const engine::Size size = background->getContentSize();
        // Each axis is stretched on its own to reach exactly 560 x 460, so the picture's
        // proportions are not kept. The check avoids dividing by an empty size.
        if (size.width > 0 && size.height > 0)
            background->setScale(kPanelWidth / size.width, kPanelHeight / size.height);
        background->setGlobalZOrder(kPanelZ);
        panel->addChild(background.get());
    }
    runOpeningZoom(timeDelay - 2.4f);

    addLabel(panel, texts::tr(N_("Settings")), 34, 0, 160, engine::TextHAlignment::Center, kGold);
    addSettingsRow(panel, N_("Music"), 95);
    // Kept so that the focus can start on the top row once the buttons are in place.
    MButton* first = addStepButton(panel, "-", kMinusX, 95, [] {
        AudioSwitches::setMusicPercent(AudioSwitches::musicPercent() - AudioSwitches::kStep);
    });
    addStepButton(panel, "+", kPlusX, 95, [] {
        AudioSwitches::setMusicPercent(AudioSwitches::musicPercent() + AudioSwitches::kStep);
    });
    musicValue =
        addLabel(panel, "", 26, kValueX, 95, engine::TextHAlignment::Center, engine::Color3B::white());

    addSettingsRow(panel, N_("Sound"), 40);
    addStepButton(panel, "-", kMinusX, 40, [] {
        AudioSwitches::setSoundPercent(AudioSwitches::soundPercent() - AudioSwitches::kStep);
    });
    addStepButton(panel, "+", kPlusX, 40, [] {
        AudioSwitches::setSoundPercent(AudioSwitches::soundPercent() + AudioSwitches::kStep);
    });
    soundValue =
        addLabel(panel, "", 26, kValueX, 40, engine::TextHAlignment::Center, engine::Color3B::white());

    addSettingsRow(panel, N_("Language"), -15);
    addStepButton(panel, ">", kPlusX, -15, [this] { changeLanguage(); });
    languageValue =
        addLabel(panel, "", 26, kValueX, -15, engine::TextHAlignment::Center, engine::Color3B::white());

    addSettingsRow(panel, N_("Touch controls"), -70);
    addStepButton(panel, ">", kPlusX, -70, [this] {
        const int method = 1 - storedControlMethod();
        // With a callback from the opener, the choice goes through it alone and nothing is written
        // here. The row's text is read back from the store, so the callback has to store the
        // method for the change to show.
        if (actions.setControlMethod) {
            actions.setControlMethod(method);
        } else {
            engine::Settings& store = engine::Engine::get().settings();
            store.setIntegerForKey(storedKey::kControlMethod, method);
            store.flush();
        }
    });
    controlValue =
        addLabel(panel, "", 26, kValueX, -70, engine::TextHAlignment::Center, engine::Color3B::white());

    addSettingsRow(panel, N_("Sound cues"), -125);
    addStepButton(panel, ">", kPlusX, -125, [] { SoundCues::setEnabled(!SoundCues::enabled()); });
    cuesValue =
        addLabel(panel, "", 26, kValueX, -125, engine::TextHAlignment::Center, engine::Color3B::white());

    MButton* back = addButton(
        panel, "pauseBg.png", [this] { hidePopupGame(); }, 0.65f, 0.38f, 0.7f, 0.42f, 0, kBackY);
    if (back) back->setButtonGlobalZOder(kButtonZ);
    if (engine::Label* caption = addLabel(panel, texts::tr(N_("Back")), 28, 0, kBackY,
                                          engine::TextHAlignment::Center, engine::Color3B::white()))
        caption->setScale(std::min(1.0f, 120.0f / std::max(1.0f, caption->getContentSize().width)));
    // The focus is set after the buttons have been added, and the back key closes the popup just
    // as the Back button does.
    focus->setFocus(first);
    focus->setOnBack([this] { hidePopupGame(); });
    showSettingsValues();
}

void PopupGame::addSettingsRow(engine::Node* panel, const char* name, float y) {
    engine::Label* label = addLabel(panel, texts::tr(name), 26, kNameX, y, engine::TextHAlignment::Left,
                                    engine::Color3B::white());
    // The name keeps clear of the row's first button.
    const float room = kMinusX - 30 - kNameX;
    // The room is 40 - 30 + 250 = 260, so a name 325 wide is drawn at 0.8. The label is anchored
    // on its left, so shrinking it keeps the names lined up.
    if (label && label->getContentSize().width > room) label->setScale(room / label->getContentSize().width);
}

MButton* PopupGame::addStepButton(engine::Node* panel, const char* caption, float x, float y,
                                  std::function<void()> onPress) {
    MButton* button = addButton(
        panel, "pauseBg.png",
        [this, onPress] {
            onPress();
            // Refreshing here spares each row's action from doing it. It also runs after
            // changeLanguage, which is possible because that method only schedules the removal of
            // this popup and does not carry it out during the press.
            showSettingsValues();
        },
        0.24f, 0.28f, 0.27f, 0.31f, x, y);
    if (button) button->setButtonGlobalZOder(kButtonZ);
    addLabel(panel, caption, 30, x, y, engine::TextHAlignment::Center, engine::Color3B::white());
    return button;
}

void PopupGame::showSettingsValues() {
    setText(musicValue, std::to_string(AudioSwitches::musicPercent()) + " %");
    setText(soundValue, std::to_string(AudioSwitches::soundPercent()) + " %");
    setText(languageValue, texts::nativeName(texts::current()));
    setText(controlValue, texts::tr(storedControlMethod() == 1 ? N_("Joystick") : N_("Pad")));
    setText(cuesValue, texts::tr(SoundCues::enabled() ? N_("On") : N_("Off")));
}

void PopupGame::changeLanguage() {
    // The remainder leads from the last language back to the first.
    const int next = (static_cast<int>(texts::current()) + 1) % texts::kLanguageCount;
    engine::Engine& e = engine::Engine::get();
    texts::use(static_cast<texts::Language>(next), e.files());
    // The stored number is one above the language's index: index 0 is kept as 1. Code that reads
    // this key has to take the one off again.
    e.settings().setIntegerForKey(storedKey::kLanguage, next + 1);
    e.settings().flush();
    // The screen is built again in the new language once the press that asked for it is over.
    engine::Node* screen = getParent();
    // Without a parent there is nothing to rebuild on, but the new language is already in use and
    // stored.
    if (!screen) return;
    // This reference keeps the popup alive until the scheduled call has run, also past
    // removeFromParent, after which its services are still read. The call runs on the screen
    // because the popup itself is about to leave it.
    engine::RefPtr<PopupGame> self(this);
    screen->runAction(engine::CallFunc::create([self, screen] {
        // The copy is taken while onRemoved is still set, and only then is it cleared on the old
        // popup. The new popup thus carries the callback, and swapping the two does not count as
        // closing the settings.
        Actions same = self->actions;
        self->actions.onRemoved = nullptr;
        self->removeFromParent();
        openSettings(screen, self->services, std::move(same));
    }));
}
