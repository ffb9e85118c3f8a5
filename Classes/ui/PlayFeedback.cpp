/*
 * Shows short texts over a running level. The nodes are built once by create and kept hidden, so
 * that showing one only moves, scales and fades what is already there; the controls line is the
 * exception, as it starts its own timed fade while it is built. Each text is a pair of labels
 * under a holder node, and the animations act on the holder so that the text and its shadow move
 * together. The raw label pointers rely on the node tree, which owns the labels.
 */
#include "ui/PlayFeedback.h"

#include "engine/actions/Actions.h"
#include "model/Texts.h"
#include "ui/KeyHints.h"

namespace {

constexpr const char* kFont = "HoboStd.ttf";
// With the controls (drawn after them), under the dialogs.
constexpr float kFeedbackZ = 10;
constexpr float kRise = 34;
constexpr float kPowerUpShown = 1.4f;
constexpr float kHintShown = 5.0f;
constexpr float kFade = 0.6f;
// The first level's line of the controls, in the head-up display's strip.
constexpr float kHintX = 400;
constexpr float kHintY = 461;
constexpr float kHintWidth = 440;
constexpr float kHintHeight = 34;
constexpr float kHintTextSize = 14;
const engine::Color3B kGold(255, 214, 72);
const engine::Color3B kInk(26, 16, 38);

// Gives null when the label cannot be made, so callers that keep the result must check it. The
// parent holds the reference after addChild, which is what keeps the returned raw pointer valid.
engine::Label* addText(engine::Node* parent, const char* text, float size, const engine::Color3B& colour,
                       float x, float y) {
    engine::RefPtr<engine::Label> label = engine::Label::createWithTTF(
        texts::tr(text), kFont, size, engine::Size(0, 0), engine::TextHAlignment::Center);
    if (!label) return nullptr;
    label->setTextColor(colour);
    label->setPosition(x, y);
    label->setGlobalZOrder(kFeedbackZ);
    parent->addChild(label.get());
    return label.get();
}

// A text with a dark copy just below it, readable on any part of the board.
engine::Label* addShadowedText(engine::Node* parent, const char* text, float size,
                               const engine::Color3B& colour) {
    // The dark copy goes in first: both copies share one global z, and the coloured one must end
    // up on top. Only the coloured label is returned; the shadow is reached through the parent's
    // children.
    addText(parent, text, size, kInk, 2, -2);
    return addText(parent, text, size, colour, 0, 0);
}

}  // namespace

// The bounds check must follow the length of the table: kinds 0 to 7 have a name, and for the rest
// the result is an empty string, never null, so callers may test its first character.
const char* PlayFeedback::powerUpName(int kind) {
    static const char* const kNames[] = {N_("Blast up"),  N_("Bomb up"),   N_("Remote"),  N_("Speed"),
                                         N_("Bomb pass"), N_("Wall pass"), N_("Mystery"), N_("Blast proof")};
    return kind >= 0 && kind < 8 ? kNames[kind] : "";
}

engine::RefPtr<PlayFeedback> PlayFeedback::create(int powerUpKind, bool firstLevelHint,
                                                  KeyHints::Device device) {
    engine::RefPtr<PlayFeedback> feedback(new PlayFeedback());
    feedback->initPowerUpLabel(powerUpKind);
    feedback->initStageClear();
    if (firstLevelHint) feedback->initHint(device);
    return feedback;
}

void PlayFeedback::initPowerUpLabel(int kind) {
    // The level's own kind is ready; a level without one still gets the label.
    const char* name = *powerUpName(kind) ? powerUpName(kind) : powerUpName(0);
    engine::RefPtr<engine::Node> holder = engine::Node::create();
    // Hidden until showPowerUp; the pointer kept is the front label, and the holder is found again
    // as its parent.
    holder->setVisible(false);
    addChild(holder.get());
    powerUpLabel = addShadowedText(holder.get(), name, 24, kGold);
}

void PlayFeedback::initStageClear() {
    engine::RefPtr<engine::Node> banner = engine::Node::create();
    banner->setPosition(400, 300);
    banner->setVisible(false);
    addChild(banner.get());
    if (engine::RefPtr<engine::Sprite> frame = engine::Sprite::createWithSpriteFrameName("pauseBg.png")) {
        const engine::Size size = frame->getContentSize();
        // The picture is stretched to 330 x 78 whatever its own size; the test avoids dividing by
        // zero for an empty picture.
        if (size.width > 0 && size.height > 0) frame->setScale(330 / size.width, 78 / size.height);
        frame->setGlobalZOrder(kFeedbackZ);
        banner->addChild(frame.get());
    }
    addShadowedText(banner.get(), N_("Stage clear"), 40, kGold);
    stageClear = banner.get();
}

void PlayFeedback::initHint(KeyHints::Device device) {
    engine::RefPtr<engine::Node> line = engine::Node::create();
    line->setPosition(kHintX, kHintY);
    addChild(line.get());
    // On a plate of its own over the score, between the time and the lives, above the board's top row.
    if (engine::RefPtr<engine::Sprite> plate = engine::Sprite::createWithSpriteFrameName("pauseBg.png")) {
        const engine::Size size = plate->getContentSize();
        if (size.width > 0 && size.height > 0)
            plate->setScale(kHintWidth / size.width, kHintHeight / size.height);
        plate->setGlobalZOrder(kFeedbackZ);
        line->addChild(plate.get());
    }
    hintLabel =
        addShadowedText(line.get(), KeyHints::playLine(device), kHintTextSize, engine::Color3B::white());
    // A line longer than its plate (in some languages) shrinks to fit on it, its shadow with it.
    const float room = kHintWidth - 16;
    if (hintLabel && hintLabel->getContentSize().width > room) {
        const float scale = room / hintLabel->getContentSize().width;
        for (const engine::RefPtr<engine::Node>& child : line->getChildren()) {
            // The plate is a child of the same node and already has its own scale, so the cast
            // picks out just the two labels.
            if (dynamic_cast<engine::Label*>(child.get())) child->setScale(scale);
        }
    }
    // The line holds for 5 seconds, fades for 0.6 and is then hidden. The raw pointer is enough
    // because the action runs on that same node.
    line->runAction(
        engine::Sequence::create({engine::Delay::create(kHintShown), engine::FadeTo::create(kFade, 0),
                                  engine::CallFunc::create([raw = line.get()] { raw->setVisible(false); })}));
}

void PlayFeedback::showPowerUp(int kind, const engine::Vec2& at) {
    const char* name = powerUpName(kind);
    if (!powerUpLabel || !*name) return;
    engine::Node* holder = powerUpLabel->getParent();
    for (const engine::RefPtr<engine::Node>& child : holder->getChildren()) {
        // The cast needs no check because the holder gets its children from addShadowedText alone;
        // a child of another type added there would break it.
        auto* text = static_cast<engine::Label*>(child.get());
        if (text->getString() != name) text->setString(name);
    }
    // A second pickup may come while the first name is still rising. Without this stop the old
    // sequence would go on moving the holder and hide it too early. The opacity is reset as well,
    // since a finished run leaves it at 0.
    holder->stopAllActions();
    holder->setPosition(at.x, at.y + 26);
    holder->setOpacity(255);
    holder->setVisible(true);
    // The steps run one after the other: for a pickup at y = 200 the name rises from 226 to 260 in
    // 1.4 seconds, then fades in place for 0.6.
    holder->runAction(engine::Sequence::create(
        {engine::MoveTo::create(kPowerUpShown, engine::Vec2(at.x, at.y + 26 + kRise)),
         engine::FadeTo::create(kFade, 0),
         engine::CallFunc::create([holder] { holder->setVisible(false); })}));
}

void PlayFeedback::showStageClear() {
    if (!stageClear) return;
    // The banner springs from a fifth of its size past full size and settles there. Nothing hides
    // it again; it stays until this node goes.
    stageClear->setScale(0.2f);
    stageClear->setVisible(true);
    stageClear->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(0.5f, 1.0f), 0.6f));
}
