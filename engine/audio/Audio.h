#pragma once

#include <string>

namespace engine {

// The audio engine: short effects (several at once, each with an id) and one background music track.
// Files are resource names. A file that cannot be loaded plays nothing (the id is still returned).
class Audio {
  public:
    virtual ~Audio() = default;

    virtual void preloadEffect(const std::string& file) = 0;
    // Plays an effect; pitch 1 is unchanged, pan -1 left .. 1 right, gain 0..1. Returns its id (never 0).
    virtual unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                                float pan = 0.0f, float gain = 1.0f) = 0;
    // Stops one effect; an unknown or finished id is ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;

    // Starts a track (replacing the current one).
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // True while a track sounds: started, not stopped, not paused, and (when played once) not yet finished.
    virtual bool isBackgroundMusicPlaying() const = 0;

    // Volumes 0..1 (values outside are clamped).
    virtual void setEffectsVolume(float v) = 0;
    virtual float getEffectsVolume() const = 0;
    virtual void setBackgroundMusicVolume(float v) = 0;
    virtual float getBackgroundMusicVolume() const = 0;
};

// A volume or gain limited to 0..1, as the backends apply it; NaN reads as silence.
inline float clampVolume(float v) {
    return v >= 0 ? (v < 1 ? v : 1.0f) : 0.0f;
}

}  // namespace engine
