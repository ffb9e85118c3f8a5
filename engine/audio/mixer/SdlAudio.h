#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/Audio.h"

namespace engine {

class Files;

// SDL_mixer backend: WAV, MP3 and OGG; effects on mixer channels, music on the music stream.
// Pitch other than 1 is approximated by resampling the chunk once per distinct pitch.
class SdlAudio : public Audio {
  public:
    // Opens the audio device; null when there is none (the caller then falls back to recording audio).
    static std::unique_ptr<SdlAudio> open(Files& files);
    ~SdlAudio() override;

    // True when the file exists and decodes (used by asset checks).
    bool canDecode(const std::string& file) const;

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
    explicit SdlAudio(Files& files);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
