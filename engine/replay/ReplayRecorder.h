#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/bridge/Bridge.h"
#include "engine/input/EventDispatcher.h"
#include "engine/net/HttpClient.h"
#include "engine/replay/ReplayFile.h"
#include "engine/replay/StateDigest.h"

namespace engine {

class Engine;
class Scene;

// Records a run as it is played: every touch batch and key reaching the dispatcher, every bridge call and
// HTTP answer delivered, the focus changes the platform reports, and the state digest every second of
// frames and at the end. Records go to a buffer sized ahead, so a running frame allocates nothing; the buffer
// is written to the file when the scene changes, when it is three quarters full and at the end. A write
// that fails is told on stderr and ends the recording; the game plays on.
class ReplayRecorder : public EventDispatcher::Observer,
                       public Bridge::Observer,
                       public HttpClient::Observer {
  public:
    // Fills a digest of the game's state; false when no level is being played.
    using DigestFn = std::function<bool(StateDigest&)>;
    static constexpr size_t kBufferBytes = 1u << 20;

    // How the file at `path` is made.
    enum class Placement {
        // A new file in place of whatever is at the name (a file of the app's data folder): a link there is
        // replaced, never written through, and a FIFO never waited on.
        Replace,
        // The file the name leads to, as a command's output file (a path the player gave): links are
        // followed, a FIFO without a reader is refused rather than waited on.
        AsNamed,
    };

    // Writes the header to `path` and attaches to the engine's dispatcher, bridge, HTTP client and stage.
    // Null, with the reason in `error`, when the file cannot be written.
    static std::unique_ptr<ReplayRecorder> start(Engine& engine, const std::string& path,
                                                 const ReplayFile::Header& header, DigestFn digest,
                                                 std::string& error,
                                                 Placement placement = Placement::Replace);
    ~ReplayRecorder() override;  // finish()es
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // The platform's focus changes (the app sent to the background, or back).
    void recordFocus(bool foreground);
    // Writes what is buffered to the file now (a browser may end a page in the background without notice).
    void flush() { writeBufferOrStop(); }
    // While held, touches and keys are not recorded: the host has a panel of its own open that takes them
    // all, so the game gets none, as a playback without that panel gets none.
    void holdInput(bool held) { inputHeld_ = held; }
    // The run so far as a replay that ends now: what was written, what waits in the buffer, and a state
    // summary of this frame. The file itself is not touched. "" when the recording stopped.
    std::string snapshot();
    // Writes the last digest and the end record, closes the file and detaches. Safe to call twice.
    void finish();
    const std::string& path() const { return path_; }

    void onTouches(EventDispatcher::TouchPhase phase, const std::vector<Touch>& touches) override;
    void onKey(KeyCode code, bool pressed) override;
    void onCallDelivered(const std::string& name, const Value& value) override;
    void onResponseDelivered(uint64_t id, const HttpResponse& response) override;

  private:
    ReplayRecorder(Engine& engine, int fd, std::string path, DigestFn digest, uint64_t checkEvery);
    void afterStep();
    // Frames stepped so far.
    uint64_t frames() const;
    // Writes the buffer out; false with the cause in `error` when the file could not take it (it is then
    // closed).
    bool writeBuffer(int& error);
    // The same, telling a failure and ending the recording.
    bool writeBufferOrStop();
    void closeFile();
    // Leaves the engine's dispatcher, bridge, HTTP client and stage; safe to call twice.
    void detach();

    Engine& engine_;
    int fd_;
    std::string path_;
    DigestFn digest_;
    uint64_t checkEvery_;
    std::string buffer_;
    StateDigest scratch_;
    uint64_t lastChecked_ = UINT64_MAX;
    const Scene* lastScene_ = nullptr;
    bool inputHeld_ = false;
    // The stage's hook outlives this recorder; it acts only while this flag is alive.
    std::shared_ptr<bool> alive_;
};

}  // namespace engine
