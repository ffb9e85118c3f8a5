#pragma once

#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine {

// Plays nothing; records every call so tests can read what the game asked for, and keeps the state a real
// engine would have (which effects loop and are alive, paused flags, the current track, the volumes).
class RecordingAudio : public Audio {
  public:
    struct Call {
        std::string op;  // "preloadEffect", "playEffect", "stopEffect", "stopAllEffects", "pauseAllEffects",
                         // "resumeAllEffects", "playBackgroundMusic", "stopBackgroundMusic",
                         // "pauseBackgroundMusic", "resumeBackgroundMusic", "setEffectsVolume",
                         // "setBackgroundMusicVolume"
        std::string file;  // for preload / play
        unsigned id = 0;   // for playEffect (the id returned) and stopEffect
        bool loop = false;
        float pitch = 1, pan = 0, gain = 1;  // for playEffect
        float value = 0;                     // volume for the volume setters (as passed, before clamping)
    };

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
    float getEffectsVolume() const override { return effectsVolume_; }
    void setBackgroundMusicVolume(float v) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }

    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Looping effects started and not stopped.
    int activeLoopingEffects() const;
    const std::string& currentMusic() const { return music_; }
    bool isMusicPaused() const { return musicPaused_; }
    bool areEffectsPaused() const { return effectsPaused_; }
    // How many playEffect calls named `file`.
    int countPlays(const std::string& file) const;
    // How many calls of the operation `op` ("stopAllEffects", ...).
    int countCalls(const std::string& op) const;
    // The latest call of `op`, or null.
    const Call* lastCall(const std::string& op) const;

  private:
    std::vector<Call> calls_;
    std::vector<unsigned> loopingAlive_;
    unsigned nextId_ = 1;
    std::string music_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    bool effectsPaused_ = false;
    float effectsVolume_ = 1;
    float musicVolume_ = 1;
};

}  // namespace engine
