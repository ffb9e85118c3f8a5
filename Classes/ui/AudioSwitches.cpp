/*
 * Keeps the audio engine's volumes, the stored percentages and the switch pictures in step.
 * applyStored() carries the stored values to the engine at the start; after that the engine's
 * volume is what the getters and switches read, and the setters change the engine first and then
 * the store. Percentages are whole steps of 10, while the engine takes 0.0 to 1.0.
 */
#include "ui/AudioSwitches.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "controls/MButton.h"
#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/storage/Settings.h"
#include "model/StoredKeys.h"

namespace {

void show(MButton* button, bool on, const char* onFrame, const char* offFrame) {
    if (!button) return;
    const char* frame = on ? onFrame : offFrame;
    button->setFileImageTouch(frame, frame);
}

// Adding half a step before the whole-number division rounds to the nearest step: 44 gives 49 / 10
// * 10 = 40 and 45 gives 50. Clamping first keeps the result within 0 to 100.
int onStep(int percent) {
    const int clamped = std::clamp(percent, 0, AudioSwitches::kFull);
    return (clamped + AudioSwitches::kStep / 2) / AudioSwitches::kStep * AudioSwitches::kStep;
}

// Rounds before converting to int, as a float product can land just under the whole number. A
// volume of 0.66 becomes 66 and is reported as 70.
int percentOf(float volume) {
    return onStep(static_cast<int>(std::lround(volume * 100.0f)));
}

// A missing value counts as full volume. A wrong one is not rounded but replaced: 45 becomes 100,
// not 50. Writing the replacement back keeps the message from repeating on the next read.
int storedPercent(const char* key) {
    engine::Settings& store = engine::Engine::get().settings();
    const int value = store.getIntegerForKey(key, AudioSwitches::kFull);
    if (value >= 0 && value <= AudioSwitches::kFull && value % AudioSwitches::kStep == 0) return value;
    std::fprintf(stderr,
                 "torvek: the stored %s %d is not a volume (0 to 100 in steps of 10); it is 100 now\n", key,
                 value);
    store.setIntegerForKey(key, AudioSwitches::kFull);
    return AudioSwitches::kFull;
}

void store(const char* key, int percent) {
    engine::Settings& settings = engine::Engine::get().settings();
    settings.setIntegerForKey(key, percent);
    // Written out at once, so that the choice does not depend on a later flush.
    settings.flush();
}

}  // namespace

void AudioSwitches::applyStored() {
    engine::Audio& audio = engine::Engine::get().audio();
    audio.setBackgroundMusicVolume(storedPercent(storedKey::kMusicVolume) / 100.0f);
    audio.setEffectsVolume(storedPercent(storedKey::kSoundVolume) / 100.0f);
}

int AudioSwitches::musicPercent() {
    return percentOf(engine::Engine::get().audio().getBackgroundMusicVolume());
}

int AudioSwitches::soundPercent() {
    return percentOf(engine::Engine::get().audio().getEffectsVolume());
}

void AudioSwitches::setMusicPercent(int percent) {
    const int value = onStep(percent);
    engine::Engine::get().audio().setBackgroundMusicVolume(value / 100.0f);
    store(storedKey::kMusicVolume, value);
}

void AudioSwitches::setSoundPercent(int percent) {
    const int value = onStep(percent);
    engine::Engine::get().audio().setEffectsVolume(value / 100.0f);
    store(storedKey::kSoundVolume, value);
}

void AudioSwitches::showSound(MButton* button) {
    // Comparing with exactly zero works because turning the volume off sets 0 / 100.0f, which is
    // exactly 0.
    show(button, engine::Engine::get().audio().getEffectsVolume() != 0.0f, "pause_sound.png",
         "pause_sound_off.png");
}

void AudioSwitches::showMusic(MButton* button) {
    show(button, engine::Engine::get().audio().getBackgroundMusicVolume() != 0.0f, "pause_music.png",
         "pause_music_off.png");
}

// The earlier level is not remembered: from 30 the first call gives 0 and the next gives 100. The
// picture is updated last because showSound() reads the new volume from the engine.
void AudioSwitches::toggleSound(MButton* button) {
    setSoundPercent(engine::Engine::get().audio().getEffectsVolume() != 0.0f ? 0 : kFull);
    showSound(button);
}

void AudioSwitches::toggleMusic(MButton* button) {
    setMusicPercent(engine::Engine::get().audio().getBackgroundMusicVolume() != 0.0f ? 0 : kFull);
    showMusic(button);
}
