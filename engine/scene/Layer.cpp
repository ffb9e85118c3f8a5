/*
 * Gives a node the stage's design size and, on request, a key listener whose events are forwarded
 * to two virtual hooks that do nothing until overridden.
 */
#include "engine/scene/Layer.h"

#include "engine/input/EventListener.h"
#include "engine/scene/Stage.h"

namespace engine {

Layer::Layer() {
    const Stage* stage = Stage::current();
    setContentSize(stage ? stage->getDesignSize() : Size(800, 480));
}

Layer::~Layer() {
    // The listener's handlers point at this layer; it goes before the layer stops being one.
    setKeypadEnabled(false);
}

RefPtr<Layer> Layer::create() {
    return RefPtr<Layer>(new Layer());
}

void Layer::setKeypadEnabled(bool enabled) {
    // Repeating the current state changes nothing, so a second listener is not registered on top
    // of the first.
    if (enabled == keypadEnabled_) return;
    Stage* stage = Stage::current();
    if (enabled) {
        // With no stage the flag stays false, so a later call can still switch the keypad on.
        if (!stage) return;
        keyListener_ = KeyListener::create();
        keyListener_->onKeyPressed = [this](KeyCode code) { onKeyPressed(code); };
        keyListener_->onKeyReleased = [this](KeyCode code) { onKeyReleased(code); };
        stage->getEventDispatcher().addEventListenerWithSceneGraphPriority(keyListener_.get(), this);
    } else {
        if (stage && keyListener_) stage->getEventDispatcher().removeEventListener(keyListener_.get());
        keyListener_ = nullptr;
    }
    keypadEnabled_ = enabled;
}

void Layer::onKeyPressed(KeyCode) {}

void Layer::onKeyReleased(KeyCode) {}

}  // namespace engine
