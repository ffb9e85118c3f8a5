/*
 * Opens the audio backend on a worker thread and passes audio calls on to whatever that thread
 * produced. The constructor starts the thread, which alone writes backend_, and the forwarding
 * methods reach it through ready(), which joins the thread first. That join, rather than a lock,
 * makes the write visible to the game thread, so backend_ must not be read any other way.
 */
#include "engine/audio/module/SoundModule.h"

#include <SDL.h>

#include <cstdio>

#include "engine/audio/RecordingAudio.h"
#include "engine/resources/module/Module.h"

namespace engine {

std::unique_ptr<Audio> ModuleAudio::start(Files& files) {
    return std::unique_ptr<Audio>(new ModuleAudio(files));
}

ModuleAudio::ModuleAudio(Files& files) {
    // The thread keeps a reference to files, so files must stay alive at least until the join.
    loader_ = std::thread([this, &files] {
        std::string error;
        auto open =
            reinterpret_cast<SoundModuleOpen>(Module::entry(kSoundModuleFile, kSoundModuleEntry, error));
        if (open) backend_.reset(open(&files));
        if (!open) std::fprintf(stderr, "torvek: no sound: %s\n", error.c_str());
        // Covers both a module without an entry and an entry that returned null, so backend_ is
        // set once the thread ends.
        if (!backend_) backend_ = std::make_unique<RecordingAudio>();
        // What SDL keeps for this thread (its error message) goes with it.
        SDL_TLSCleanup();
    });
}

ModuleAudio::~ModuleAudio() {
    // Destroying a thread that is still joinable ends the program, and here no audio call may have
    // joined it yet.
    if (loader_.joinable()) loader_.join();
}

Audio& ModuleAudio::ready() const {
    // Only the game thread calls the audio; the first call waits for the loading thread.
    if (loader_.joinable()) loader_.join();
    // After the first join loader_ is no longer joinable, so later calls cost just that check.
    return *backend_;
}

void ModuleAudio::preloadEffect(const std::string& file) {
    ready().preloadEffect(file);
}
unsigned ModuleAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    return ready().playEffect(file, loop, pitch, pan, gain);
}
void ModuleAudio::stopEffect(unsigned id) {
    ready().stopEffect(id);
}
void ModuleAudio::stopAllEffects() {
    ready().stopAllEffects();
}
void ModuleAudio::pauseAllEffects() {
    ready().pauseAllEffects();
}
void ModuleAudio::resumeAllEffects() {
    ready().resumeAllEffects();
}
void ModuleAudio::playBackgroundMusic(const std::string& file, bool loop) {
    ready().playBackgroundMusic(file, loop);
}
void ModuleAudio::stopBackgroundMusic() {
    ready().stopBackgroundMusic();
}
void ModuleAudio::pauseBackgroundMusic() {
    ready().pauseBackgroundMusic();
}
void ModuleAudio::resumeBackgroundMusic() {
    ready().resumeBackgroundMusic();
}
bool ModuleAudio::isBackgroundMusicPlaying() const {
    return ready().isBackgroundMusicPlaying();
}
void ModuleAudio::setEffectsVolume(float v) {
    ready().setEffectsVolume(v);
}
float ModuleAudio::getEffectsVolume() const {
    return ready().getEffectsVolume();
}
void ModuleAudio::setBackgroundMusicVolume(float v) {
    ready().setBackgroundMusicVolume(v);
}
float ModuleAudio::getBackgroundMusicVolume() const {
    return ready().getBackgroundMusicVolume();
}

}  // namespace engine
