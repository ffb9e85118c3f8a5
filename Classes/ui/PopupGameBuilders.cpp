// The builders of the popup kinds and their shared pieces.
#include <cstdio>

#include "controls/MButton.h"
#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/Settings.h"
#include "model/SavedGame.h"
#include "model/StoredKeys.h"
#include "model/Texts.h"
#include "services/DownloadLinkImageGame.h"
#include "ui/AppServices.h"
#include "ui/AudioSwitches.h"
#include "ui/FocusGroup.h"
#include "ui/PopupGame.h"
#include "ui/ScreenPieces.h"

namespace {

constexpr float kScreenCentreX = 400.0f;
constexpr float kScreenCentreY = 240.0f;
constexpr uint8_t kDimmerOpacity = 200;
constexpr const char* kFont = "HoboStd.ttf";
// The start sequence of a card, found again so that it is never started twice on one popup.

constexpr float kPanelZ = 11;
// Global z layers of the pause menu and the sound panel: dimmer 10, background 11, buttons and
// markers 12. A new piece of these panels needs a value that fits this order.
constexpr int kPanelButtonZ = 12;
constexpr float kPictureWidth = 175.0f;
// Moves the pause panel down to make room for the picture above it: its centre goes from y = 240
// to 152.
constexpr float kPictureOffset = -88.0f;
constexpr float kMarkerWidth = 20.0f;
// Space kept free between a dialog's text and the sides of its frame.
constexpr float kTextMargin = 24.0f;

const engine::Color3B kRed(255, 0, 0);

// Scales a node so that its content fills w x h.
void stretch(engine::Node* node, float w, float h) {
    // The two axes are scaled separately, so the proportions may change: 500 x 200 stretched to
    // 250 x 300 gets the scales 0.5 and 1.5. An axis with no size keeps its scale, which avoids a
    // division by zero.
    const engine::Size size = node->getContentSize();
    if (size.width > 0) node->setScaleX(w / size.width);
    if (size.height > 0) node->setScaleY(h / size.height);
}

// Takes the untranslated text and translates it here. Gives null when the label cannot be made,
// which fitWidth accepts.
engine::Label* addText(engine::Node* parent, const char* text, float fontSize, engine::TextHAlignment align,
                       const engine::Color3B& color, float x, float y, int z) {
    engine::RefPtr<engine::Label> label =
        engine::Label::createWithTTF(texts::tr(text), kFont, fontSize, engine::Size(0, 0), align);
    if (!label) return nullptr;
    label->setTextColor(color);
    label->setPosition(x, y);
    parent->addChild(label.get(), z);
    return label.get();
}

// A text keeps its size unless the font runs wider than its frame; then it shrinks to fit inside it.
void fitWidth(engine::Label* label, float frameWidth) {
    if (!label) return;
    // A frame 440 wide leaves 440 - 2 * 24 = 392 for the text, so a label 490 wide is scaled by
    // 0.8.
    const float room = frameWidth - 2 * kTextMargin;
    const float width = label->getContentSize().width;
    if (width > room) label->setScale(room / width);
}

}  // namespace

MButton* PopupGame::addButton(engine::Node* parent, const char* frame, std::function<void()> callback,
                              float idleX, float idleY, float touchX, float touchY, float x, float y) {
    // The same frame serves both states of the button, so the idle and touch numbers alone tell
    // them apart. The button takes the popup's own touchPriority, which lets it be served before
    // the catch-all listener that onEnter adds later.
    engine::RefPtr<MButton> button = MButton::createButtonWithFrameName(
        frame, frame, [callback](engine::Ref*) { callback(); }, idleX, idleY, touchX, touchY, touchPriority);
    // Callers that go on using the button must allow for null.
    if (!button) return nullptr;
    button->setPosition(x, y);
    parent->addChild(button.get());
    // Joining the focus group is what lets the keyboard and gamepad reach the button; one added to
    // the panel by hand would answer to touch alone.
    if (focus) focus->add(button.get());
    return button.get();
}

void PopupGame::addCaption(engine::Node* parent, const char* text, float x, float y) {
    addText(parent, text, 32, engine::TextHAlignment::Center, engine::Color3B::white(), x, y, 2);
}

void PopupGame::initLayerColor() {
    engine::RefPtr<engine::Sprite> dimmer = engine::Sprite::create("PopupGameBg.jpg");
    if (!dimmer) return;
    dimmer->setPosition(kScreenCentreX, kScreenCentreY);
    dimmer->setOpacity(kDimmerOpacity);
    // Just below the panel's background at 11, so that the dimmer covers the screen beneath but
    // not the dialog.
    dimmer->setGlobalZOrder(10);
    addChild(dimmer.get());
}

void PopupGame::initBackGround() {
    screenPieces::addFullScreenPicture(this, "PopupGameBg.jpg");
}

void PopupGame::initGameLevelIndiator() {
    screenPieces::addStageNumber(this, SavedGame::levelToPlay());
}

void PopupGame::initStartGame() {
    // A second start on the same popup would build a second level over the first.
    if (getActionByTag(kStartSequenceTag)) return;
    // The wait runs on the popup and not on its panel. That is why callbackCreateNewGame can stop
    // the panel's actions without stopping the card, and why getActionByTag on the popup finds it.
    engine::RefPtr<engine::Sequence> start = engine::Sequence::create(
        {engine::Delay::create(timeDelay), engine::CallFunc::create([this] { enterGameScene(); })});
    // The tag is how onTouchBegan, skipStartCard and the check above recognise a card that is
    // still waiting.
    start->setTag(kStartSequenceTag);
    runAction(start);
    if (focus) {
        // The card covers whatever dialog it was opened from; any key now only hurries the level.
        focus->clear();
        focus->setOnAnyKey([this] { skipStartCard(); });
        // The back key does nothing on the card; it must not reach the screen beneath either.
        focus->setOnBack([] {});
    }
    initBackGround();
    initGameLevelIndiator();
    engine::Engine::get().audio().playBackgroundMusic("level-start.mp3", false);
}

void PopupGame::initConfirmDialog(const char* text, float fontSize, engine::TextHAlignment alignment,
                                  float width, void (PopupGame::*onYes)()) {
    engine::RefPtr<engine::Sprite> dimmer = engine::Sprite::create("PopupGameBg.jpg");
    if (dimmer) {
        dimmer->setPosition(kScreenCentreX, kScreenCentreY);
        dimmer->setOpacity(kDimmerOpacity);
        addChild(dimmer.get());
    }

    // The panel comes before the zoom, the text and the buttons: runOpeningZoom returns without
    // doing anything when there is none, and the keys would then never be released by
    // finishedShowPopup.
    engine::Node* panel = createPanel(kScreenCentreX, kScreenCentreY);
    panel->setGlobalZOrder(kPanelZ);
    engine::RefPtr<engine::Sprite> frame = engine::Sprite::create("exitBg.png");
    if (frame) {
        stretch(frame.get(), width, 200);
        panel->addChild(frame.get());
    }
    // With the default timeDelay of 2.5 the settle time is 0.1 second, so the dialog counts as
    // open after 0.6.
    runOpeningZoom(timeDelay - 2.4f);

    // The width of the frame is passed on, so a long translation shrinks to stay inside it, 24
    // clear of each side.
    fitWidth(addText(panel, text, fontSize, alignment, engine::Color3B::black(), 0, 50, 1), width);

    // No is added to the focus group before Yes, and no setFocus call follows; keep this order
    // when changing the buttons.
    addButton(
        panel, "pauseBg.png", [this] { hidePopupGame(); }, 0.5f, 0.7f, 0.6f, 0.9f, -140, -40);
    // The answer is a member function chosen by the caller, so the Yes button and the Y key below
    // run the same step.
    addButton(
        panel, "pauseBg.png", [this, onYes] { (this->*onYes)(); }, 0.5f, 0.7f, 0.6f, 0.9f, 140, -40);
    addCaption(panel, N_("No"), -140, -40);
    addCaption(panel, N_("Yes"), 140, -40);
    // The safe answer has the focus first; Y and N answer at once.
    focus->bindKey(engine::KeyCode::Y, [this, onYes] { (this->*onYes)(); });
    focus->bindKey(engine::KeyCode::N, [this] { hidePopupGame(); });
}

void PopupGame::initConfirmNewGame() {
    // The longer text is set at size 23, against 33 in the exit dialog, and in a slightly wider
    // frame.
    initConfirmDialog(N_("Your data will be reset\n Do you really want to create New Game ?"), 33 - 10,
                      engine::TextHAlignment::Center, 440, &PopupGame::callbackCreateNewGame);
}

void PopupGame::initExitGame() {
    initConfirmDialog(N_("Do you really want to exit ?"), 33, engine::TextHAlignment::Left, 430,
                      &PopupGame::callbackExitGame);
}

void PopupGame::initSoundMusicSwitches(float x, float y, float idle, float touched) {
    // Needs popupNode, so createPanel must have run. The sound switch goes to -x and the music
    // switch to x: 60 in the pause menu puts them at -60 and 60.
    soundButton = addButton(
        popupNode, "pause_sound.png", [this] { callbackSoundGame(); }, idle, idle, touched, touched, -x, y);
    musicButton = addButton(
        popupNode, "pause_music.png", [this] { callbackMusicGame(); }, idle, idle, touched, touched, x, y);
    for (MButton* button : {soundButton, musicButton}) {
        if (button) button->setButtonGlobalZOder(kPanelButtonZ);
    }
    // Brings the new buttons in line with the current switches; without this they would show their
    // first look until pressed.
    AudioSwitches::showSound(soundButton);
    AudioSwitches::showMusic(musicButton);
}

void PopupGame::initPauseGame() {
    initLayerColor();
    // The panel starts at the origin because its final place depends on whether there is a
    // picture.
    engine::Node* panel = createPanel(0, 0);

    float offset = 0;
    // Without a picture the panel stays in the middle, and imageGame stays null, so onTouchBegan
    // skips its picture test.
    if (engine::Sprite* picture = services.remoteCheck().getImageGame()) {
        imageGame = picture;
        // The same picture serves every pause menu; keep it alive while it changes parents.
        engine::RefPtr<engine::Sprite> keep(picture);
        // A node can have just one parent, so the picture must leave the previous pause menu
        // before it is added here. Passing false detaches it without the cleanup meant for a node
        // that is thrown away.
        picture->removeFromParentAndCleanup(false);
        const float width = picture->getContentSize().width;
        // A picture 350 wide gets the scale 0.5; its height follows in proportion.
        if (width > 0) picture->setScale(kPictureWidth / width);
        picture->setPosition(kScreenCentreX, 390);
        picture->setGlobalZOrder(200);
        // The picture is a child of the popup and not of the panel, so it stands still while the
        // panel zooms.
        addChild(picture, 100);
        offset = kPictureOffset;
    }
    panel->setPosition(kScreenCentreX, kScreenCentreY + offset);

    engine::RefPtr<engine::Sprite> background = engine::Sprite::createWithSpriteFrameName("pauseBg.png");
    if (background) {
        stretch(background.get(), 250, 300);
        background->setGlobalZOrder(kPanelZ);
        panel->addChild(background.get());
    }
    runOpeningZoom(timeDelay - 2.4f);

    MButton* menu = addButton(
        panel, "pause_menu.png", [this] { callbackBackToMenu(); }, 1.2f, 1.2f, 1.3f, 1.3f, -60, 90);
    // Play skips the closing shrink: removePopup runs onRemoved at once, and that is what resumes
    // the level.
    MButton* play = addButton(
        panel, "pause_play.png", [this] { removePopup(); }, 1.2f, 1.2f, 1.3f, 1.3f, 60, 90);
    initSoundMusicSwitches(60, 10, 0.4f, 0.5f);
    dPadButton = addButton(
        panel, "d_pad.png", [this] { callbackSettingControlMethod(0); }, 0.3f, 0.3f, 0.4f, 0.4f, -60, -70);
    joystickButton = addButton(
        panel, "j_control.png", [this] { callbackSettingControlMethod(1); }, 0.3f, 0.3f, 0.4f, 0.4f, 60, -70);
    MButton* settings = addButton(
        panel, "settings.png",
        [this] {
            // The settings screen gets a fresh set of actions, with just the control switch handed
            // on. Copying the whole set would pass on this menu's onRemoved, and closing the
            // settings would resume the level under a menu still open.
            Actions forSettings;
            forSettings.setControlMethod = actions.setControlMethod;
            // The sound, the music and the control method may have changed on the settings screen,
            // so the switches and markers here are refreshed when it closes. The markers are
            // placed directly, as going through callbackSettingControlMethod would apply the
            // method once more.
            forSettings.onRemoved = [this] {
                AudioSwitches::showSound(soundButton);
                AudioSwitches::showMusic(musicButton);
                placeControlMarkers(
                    engine::Engine::get().settings().getIntegerForKey(storedKey::kControlMethod));
            };
            openSettings(this, services, std::move(forSettings));
        },
        0.3f, 0.3f, 0.34f, 0.34f, 0, 10);
    for (MButton* button : {menu, play, dPadButton, joystickButton, settings}) {
        if (button) button->setButtonGlobalZOder(kPanelButtonZ);
    }
    // Menu was added first but would leave the level, so the focus is set on Play explicitly.
    focus->setFocus(play);
    // P and Start close the menu they opened, as the back key does.
    for (engine::KeyCode key : {engine::KeyCode::P, engine::KeyCode::PadStart}) {
        focus->bindKey(key, [this] {
            // A press during the opening zoom is ignored; after it the menu closes with the
            // shrink, unlike the Play button.
            if (finishedShow) hidePopupGame();
        });
    }

    // Pointers to the two members, so that one loop can build both markers and store each in its
    // own field.
    engine::Sprite** markers[] = {&controlSelected, &controlNotSelected};
    const char* markerFrames[] = {"control_selected.png", "control_not_selected.png"};
    for (int i = 0; i < 2; ++i) {
        engine::RefPtr<engine::Sprite> marker = engine::Sprite::createWithSpriteFrameName(markerFrames[i]);
        // An empty sprite stands in for a frame that cannot be found. placeControlMarkers needs
        // both markers, so a null here would leave the other one unplaced too.
        if (!marker) marker = engine::Sprite::create();
        const float width = marker->getContentSize().width;
        if (width > 0) marker->setScale(kMarkerWidth / width);
        marker->setGlobalZOrder(kPanelButtonZ);
        panel->addChild(marker.get());
        *markers[i] = marker.get();
    }
    // Comes last because it needs the pad button's position and both markers; called earlier it
    // would return without placing anything.
    placeControlMarkers(engine::Engine::get().settings().getIntegerForKey(storedKey::kControlMethod));
}

void PopupGame::initSettingGame() {
    initLayerColor();
    engine::Node* panel = createPanel(kScreenCentreX, kScreenCentreY);
    engine::RefPtr<engine::Sprite> background = engine::Sprite::createWithSpriteFrameName("pauseBg.png");
    if (background) {
        stretch(background.get(), 300, 150);
        background->setGlobalZOrder(kPanelZ);
        panel->addChild(background.get());
    }
    // Reads popupNode, which createPanel has set above.
    initSoundMusicSwitches(75, 0, 0.8f, 0.9f);
    // The background is 300 x 150 around the panel's centre, so (150, 75) is its upper right
    // corner.
    MButton* close = addButton(
        panel, "button_x.png", [this] { hidePopupGame(); }, 0.4f, 0.4f, 0.5f, 0.5f, 150, 75);
    if (close) close->setButtonGlobalZOder(kPanelButtonZ);
    // The settle time is 0.5 here, so finishedShow turns true after a full second. The zoom scales
    // the whole panel, so it may start after the children are added.
    runOpeningZoom(timeDelay - 2.0f);
}

void PopupGame::initUpdateGame() {
    engine::RefPtr<engine::Sprite> dimmer = engine::Sprite::create("Images/BlackBg.jpg");
    if (dimmer) {
        dimmer->setPosition(kScreenCentreX, kScreenCentreY);
        dimmer->setOpacity(kDimmerOpacity);
        // This notice is ordered by local z instead of global: dimmer and background at -1,
        // buttons and text at 1, the caption at 2.
        addChild(dimmer.get(), -1);
    }
    engine::Node* panel = createPanel(kScreenCentreX, kScreenCentreY);
    // Settles for 0.2 second; callbackLaterUpdate ignores presses until 0.7 second has passed.
    runOpeningZoom(timeDelay - 2.3f);

    engine::RefPtr<engine::Sprite> background = engine::Sprite::create("Images/yellowBg.png");
    if (background) {
        stretch(background.get(), 400, 180);
        panel->addChild(background.get(), -1);
    }
    fitWidth(
        addText(panel, N_("New version, please update !"), 28, engine::TextHAlignment::Left, kRed, 0, 60, 1),
        400);
    MButton* update = addButton(
        panel, texts::frame("btn_bg.png").c_str(), [this] { callbackUpdateGame(); }, 0.5f, 0.5f, 0.55f, 0.55f,
        -90, -20);
    if (update) update->setLocalZOrder(1);
    // The way back to the menu; the back key does the same.
    MButton* later = addButton(
        panel, "pauseBg.png", [this] { callbackLaterUpdate(); }, 0.6f, 0.3f, 0.66f, 0.33f, 90, -20);
    if (later) later->setLocalZOrder(1);
    // Placed at the same point as the Later button and one step above it, or the button would hide
    // it. It is smaller than the captions of addCaption, 24 against 32, to suit the flatter
    // button.
    addText(panel, N_("Later"), 24, engine::TextHAlignment::Center, engine::Color3B::white(), 90, -20, 2);
}
