/*
 * Keeps the choice for the visual warnings in the settings store and runs the two marks that show
 * them. create makes both marks hidden; showDoorWave then replays a timed sequence on one, while
 * showTimeLeft sets the other directly from the seconds given. The labels belong to their parents
 * and are held here as bare pointers, so the board must outlast the use of its mark. Showing a
 * mark does not consult enabled(), so that decision lies with the caller.
 */
#include "ui/SoundCues.h"

#include <cstdio>

#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/storage/Settings.h"
#include "model/StoredKeys.h"

namespace {

constexpr const char* kFont = "HoboStd.ttf";
// Over the board's pieces and the head-up display, under every popup.
constexpr float kMarkZ = 20;
const engine::Color3B kWarning(255, 96, 48);
// The door mark stands over the door, clear of the enemies coming out of it.
constexpr float kDoorMarkRise = 30;

engine::Label* addMark(engine::Node* parent, float size, const engine::Vec2& at) {
    if (!parent) return nullptr;
    engine::RefPtr<engine::Label> mark = engine::Label::createWithTTF("!", kFont, size);
    if (!mark) return nullptr;
    mark->setTextColor(kWarning);
    mark->setPosition(at);
    mark->setGlobalZOrder(kMarkZ);
    mark->setVisible(false);
    parent->addChild(mark.get());
    return mark.get();
}

}  // namespace

bool SoundCues::enabled() {
    engine::Settings& store = engine::Engine::get().settings();
    const int value = store.getIntegerForKey(storedKey::kSoundCues, 0);
    if (value == 0 || value == 1) return value == 1;
    std::fprintf(stderr, "torvek: the stored %s %d is neither 0 nor 1; the sound cues are off now\n",
                 storedKey::kSoundCues, value);
    // Storing 0 makes the next call find a valid value, so the message is not repeated.
    store.setIntegerForKey(storedKey::kSoundCues, 0);
    return false;
}

void SoundCues::setEnabled(bool on) {
    engine::Settings& store = engine::Engine::get().settings();
    store.setIntegerForKey(storedKey::kSoundCues, on ? 1 : 0);
    store.flush();
}

engine::RefPtr<SoundCues> SoundCues::create(engine::Node* board, const engine::Vec2& timeAt) {
    engine::RefPtr<SoundCues> cues(new SoundCues());
    cues->doorMark = addMark(board, 48, engine::Vec2(0, 0));
    cues->lowTimeMark = addMark(cues.get(), 34, timeAt);
    if (cues->doorMark) {
        cues->doorMarkLife = engine::Sequence::create(
            {engine::Show::create(true), engine::Delay::create(kDoorMarkTime), engine::Show::create(false)});
        // Run once here, so that the first wave's mark finds its place in the action manager already made.
        cues->doorMark->runAction(cues->doorMarkLife);
        cues->doorMark->stopAction(cues->doorMarkLife.get());
        cues->doorMark->setVisible(false);
    }
    return cues;
}

void SoundCues::showDoorWave(const engine::Vec2& doorAt) {
    if (!doorMark) return;
    // Stopping first gives a second wave within 0.8 s a full showing of its own, instead of
    // running the same sequence twice at once.
    doorMark->stopAction(doorMarkLife.get());
    doorMark->setPosition(doorAt.x, doorAt.y + kDoorMarkRise);
    doorMark->runAction(doorMarkLife);
}

void SoundCues::showTimeLeft(int secondsLeft) {
    // Visible from 10 down to 1; at 11 and at 0 the mark is hidden.
    if (lowTimeMark) lowTimeMark->setVisible(secondsLeft > 0 && secondsLeft <= kLowTimeSeconds);
}
