/*
 * Draws the control lists beside the pause menu, one framed column of labels per device. create()
 * builds all three as hidden-together children, and show() then only switches visibility, so the
 * texts are translated once, when the panel is made. The lists array holds plain pointers indexed
 * by the Device value; the nodes live as long as they stay children of the panel.
 */
#include "ui/KeyHintsPanel.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "model/Texts.h"

namespace {

constexpr const char* kFont = "HoboStd.ttf";
// Over the pause menu's dimmer, like its panel.
constexpr float kFrameZ = 11;
constexpr float kTextZ = 12;
constexpr float kX = 132;
constexpr float kTop = 356;
constexpr float kLine = 27;
constexpr float kTextRoom = 190;
// The lines of play come first, then a gap, then those of the menus.
constexpr size_t kPlayLines = 5;
const engine::Color3B kGold(255, 214, 72);

}  // namespace

engine::RefPtr<KeyHintsPanel> KeyHintsPanel::create() {
    engine::RefPtr<KeyHintsPanel> panel(new KeyHintsPanel());
    // The enum value is the index into lists, so a new Device needs a larger array and an entry
    // here, or getList() has nothing to return for it.
    for (KeyHints::Device device :
         {KeyHints::Device::Touch, KeyHints::Device::Keyboard, KeyHints::Device::Gamepad})
        panel->lists[static_cast<size_t>(device)] = panel->buildList(device);
    panel->hide();
    return panel;
}

engine::Node* KeyHintsPanel::buildList(KeyHints::Device device) {
    const std::vector<const char*> lines = KeyHints::pauseLines(device);
    engine::RefPtr<engine::Node> list = engine::Node::create();
    addChild(list.get());
    // Eight lines give 27 * 8 + 44 = 260 units of frame.
    const float height = kLine * lines.size() + 44;
    if (engine::RefPtr<engine::Sprite> frame = engine::Sprite::createWithSpriteFrameName("pauseBg.png")) {
        const engine::Size size = frame->getContentSize();
        // The two axes scale separately to reach 215 by height whatever the picture's size; the
        // test keeps an empty picture from causing a division by zero.
        if (size.width > 0 && size.height > 0) frame->setScale(215 / size.width, height / size.height);
        // The frame is placed by its middle, so its top edge stays at 356 + 22 = 378 however many
        // lines there are.
        frame->setPosition(kX, kTop + 22 - height / 2);
        frame->setGlobalZOrder(kFrameZ);
        list->addChild(frame.get());
    }
    float y = kTop;
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool title = i == 0;
        if (i == kPlayLines) y -= 8;
        engine::RefPtr<engine::Label> line = engine::Label::createWithTTF(
            texts::tr(lines[i]), kFont, title ? 22 : 16, engine::Size(0, 0), engine::TextHAlignment::Center);
        if (line) {
            line->setTextColor(title ? kGold : engine::Color3B::white());
            line->setPosition(kX, y);
            line->setGlobalZOrder(kTextZ);
            // A line longer than the frame (in some languages) shrinks to fit inside it.
            const float width = line->getContentSize().width;
            // A label 250 wide, for example, is scaled by 190 / 250 = 0.76, while shorter ones
            // keep their size.
            if (width > kTextRoom) line->setScale(kTextRoom / width);
            list->addChild(line.get());
        }
        y -= kLine;
    }
    return list.get();
}

void KeyHintsPanel::show(KeyHints::Device device) {
    setVisible(true);
    // Every list is set, not just the wanted one, because the one shown last time is still marked
    // visible.
    for (engine::Node* list : lists) list->setVisible(list == getList(device));
}

void KeyHintsPanel::hide() {
    setVisible(false);
}
