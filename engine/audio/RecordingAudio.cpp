/*
 * Appends one entry to a call log for each audio request and updates a small model of the playback
 * state beside it. The counting and lookup methods read the log, while the looping-effect count,
 * volumes and music flags come from the model, so they stay right after the log is cleared. Log
 * entries keep volumes as passed, but the model holds them clamped.
 */
#include "engine/audio/RecordingAudio.h"

#include <algorithm>

namespace engine {

namespace {
RecordingAudio::Call opCall(const char* op) {
    RecordingAudio::Call c;
    c.op = op;
    return c;
}

}  // namespace

void RecordingAudio::preloadEffect(const std::string& file) {
    Call c;
    c.op = "preloadEffect";
    c.file = file;
    calls_.push_back(std::move(c));
}

unsigned RecordingAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    unsigned id = nextId_++;
    // Unsigned overflow wraps to 0, which is not a valid id, so numbering restarts at 1.
    if (nextId_ == 0) nextId_ = 1;
    Call c;
    c.op = "playEffect";
    c.file = file;
    c.id = id;
    c.loop = loop;
    c.pitch = pitch;
    c.pan = pan;
    c.gain = gain;
    calls_.push_back(std::move(c));
    // Only loops are tracked: a one-shot would end by itself, and nothing here measures time to
    // notice it.
    if (loop) loopingAlive_.push_back(id);
    return id;
}

void RecordingAudio::stopEffect(unsigned id) {
    Call c;
    c.op = "stopEffect";
    c.id = id;
    calls_.push_back(std::move(c));
    // An unknown id, or that of a one-shot, matches nothing and leaves the list as it was; the
    // call is logged either way.
    loopingAlive_.erase(std::remove(loopingAlive_.begin(), loopingAlive_.end(), id), loopingAlive_.end());
}

void RecordingAudio::stopAllEffects() {
    calls_.push_back(opCall("stopAllEffects"));
    loopingAlive_.clear();
}

void RecordingAudio::pauseAllEffects() {
    calls_.push_back(opCall("pauseAllEffects"));
    effectsPaused_ = true;
}

void RecordingAudio::resumeAllEffects() {
    calls_.push_back(opCall("resumeAllEffects"));
    effectsPaused_ = false;
}

void RecordingAudio::playBackgroundMusic(const std::string& file, bool loop) {
    Call c;
    c.op = "playBackgroundMusic";
    c.file = file;
    c.loop = loop;
    calls_.push_back(std::move(c));
    music_ = file;
    musicPlaying_ = true;
    musicPaused_ = false;
}

void RecordingAudio::stopBackgroundMusic() {
    calls_.push_back(opCall("stopBackgroundMusic"));
    music_.clear();
    musicPlaying_ = false;
    musicPaused_ = false;
}

void RecordingAudio::pauseBackgroundMusic() {
    calls_.push_back(opCall("pauseBackgroundMusic"));
    // Without a track the flag stays clear, so isMusicPaused reports true only for a started
    // track.
    if (musicPlaying_) musicPaused_ = true;
}

void RecordingAudio::resumeBackgroundMusic() {
    calls_.push_back(opCall("resumeBackgroundMusic"));
    musicPaused_ = false;
}

bool RecordingAudio::isBackgroundMusicPlaying() const {
    return musicPlaying_ && !musicPaused_;
}

void RecordingAudio::setEffectsVolume(float v) {
    Call c;
    c.op = "setEffectsVolume";
    c.value = v;
    calls_.push_back(std::move(c));
    effectsVolume_ = clampVolume(v);
}

void RecordingAudio::setBackgroundMusicVolume(float v) {
    Call c;
    c.op = "setBackgroundMusicVolume";
    c.value = v;
    calls_.push_back(std::move(c));
    musicVolume_ = clampVolume(v);
}

int RecordingAudio::activeLoopingEffects() const {
    return static_cast<int>(loopingAlive_.size());
}

int RecordingAudio::countPlays(const std::string& file) const {
    return static_cast<int>(std::count_if(
        calls_.begin(), calls_.end(), [&](const Call& c) { return c.op == "playEffect" && c.file == file; }));
}

int RecordingAudio::countCalls(const std::string& op) const {
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.op == op; }));
}

// Searches from the newest entry back. The pointer refers into calls_, so the next recorded call
// or clearCalls can leave it dangling; copy what is needed first.
const RecordingAudio::Call* RecordingAudio::lastCall(const std::string& op) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->op == op) return &*it;
    return nullptr;
}

}  // namespace engine
