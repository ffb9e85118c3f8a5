#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/audio/Audio.h"

namespace engine {

class Files;

// The sound module: a shared object (kSoundModuleFile) whose entry opens the audio device and returns the
// mixer backend, or null when there is no device.
constexpr const char* kSoundModuleFile = "libtorvek-sound.so";
constexpr const char* kSoundModuleEntry = "torvek_sound_open";
using SoundModuleOpen = Audio* (*)(Files*);

// The desktop's audio: loads the sound module and opens the device on a thread of its own, beside the rest
// of the start-up; the first call waits for it. Without the module, or without a device, it plays nothing
// (a RecordingAudio), having said why on stderr in the first case.
class ModuleAudio : public Audio {
  public:
    static std::unique_ptr<Audio> start(Files& files);
    ~ModuleAudio() override;

    void preloadEffect(const std::string& file) override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setEffectsVolume(float v) override;
    float getEffectsVolume() const override;
    void setBackgroundMusicVolume(float v) override;
    float getBackgroundMusicVolume() const override;

  private:
    explicit ModuleAudio(Files& files);
    // The backend, once the loading thread has made it.
    Audio& ready() const;

    mutable std::thread loader_;
    std::unique_ptr<Audio> backend_;
};

}  // namespace engine
