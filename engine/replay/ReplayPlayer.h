#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/replay/ReplayFile.h"
#include "engine/replay/StateDigest.h"

namespace engine {

class Engine;

// Plays a recorded run into the engine: the peer's bridge calls are ignored and the HTTP client goes offline,
// so the game takes only the recorded inputs, each handed over where it arrived when recorded. After every
// frame that has a recorded digest it compares its own; the first difference stops the playback with a
// message naming the frame and what differed.
class ReplayPlayer {
  public:
    using DigestFn = std::function<bool(StateDigest&)>;
    using FocusFn = std::function<void(bool foreground)>;

    // Attaches to the installed engine (launched, no frame stepped yet) and hands over the inputs that came
    // before the first frame.
    ReplayPlayer(Engine& engine, ReplayFile file, DigestFn digest, FocusFn focus);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    uint64_t endFrame() const { return file_.endFrame; }
    uint64_t frame() const;
    // Every frame played and every digest matched.
    bool finished() const { return !diverged() && frame() >= file_.endFrame; }
    bool diverged() const { return !divergence_.empty(); }
    // The first difference, in one line ("" while none).
    const std::string& divergence() const { return divergence_; }
    // Stops the playback with a difference the platform found (the game ended early, for example).
    void reportDivergence(const std::string& what);
    const ReplayFile& file() const { return file_; }

  private:
    void afterStep();
    void handOver(uint64_t frame);
    void compare(const ReplayFile::Check& recorded);

    Engine& engine_;
    ReplayFile file_;
    DigestFn digest_;
    FocusFn focus_;
    size_t nextEvent_ = 0;
    size_t nextCheck_ = 0;
    StateDigest scratch_;
    std::string divergence_;
    std::shared_ptr<bool> alive_;
};

}  // namespace engine
