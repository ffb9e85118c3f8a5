/*
 * Keeps no state of its own: each picture is chosen from the audio engine's current volume. The
 * toggles therefore set the volume first and then call the matching show method, which reads it
 * back.
 */
#include "ui/AudioSwitches.h"

#include "controls/MButton.h"
#include "engine/Engine.h"
#include "engine/audio/Audio.h"

namespace {

void show(MButton* button, bool on, const char* onFrame, const char* offFrame) {
    if (!button) return;
    const char* frame = on ? onFrame : offFrame;
    button->setFileImageTouch(frame, frame);
}

}  // namespace

void AudioSwitches::showSound(MButton* button) {
    show(button, engine::Engine::get().audio().getEffectsVolume() != 0.0f, "pause_sound.png",
         "pause_sound_off.png");
}

void AudioSwitches::showMusic(MButton* button) {
    show(button, engine::Engine::get().audio().getBackgroundMusicVolume() != 0.0f, "pause_music.png",
         "pause_music_off.png");
}

void AudioSwitches::toggleSound(MButton* button) {
    engine::Audio& audio = engine::Engine::get().audio();
    // A partial volume is not remembered: 0.4 turns to 0, and the next toggle gives 1.
    audio.setEffectsVolume(audio.getEffectsVolume() != 0.0f ? 0.0f : 1.0f);
    showSound(button);
}

void AudioSwitches::toggleMusic(MButton* button) {
    engine::Audio& audio = engine::Engine::get().audio();
    audio.setBackgroundMusicVolume(audio.getBackgroundMusicVolume() != 0.0f ? 0.0f : 1.0f);
    showMusic(button);
}
