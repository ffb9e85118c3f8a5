/*
 * Turns a running game into replay text while it plays. `start` puts the header in the file and
 * attaches the recorder; from then on the observer callbacks append inputs to one buffer, and the
 * stage's post-step hook adds digests and decides when to write the buffer out. Records keep the
 * order in which the callbacks ran, since they share that buffer. An open `fd_` means the
 * recording is live: a failed write closes it, and the later steps check for that. `finish` adds
 * the last digest and the end record, then detaches.
 */
#include "engine/replay/ReplayRecorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/Engine.h"
#include "engine/scene/Stage.h"
#include "engine/storage/DataFile.h"

namespace engine {

namespace {

// Bridge calls and HTTP answers come at the start of a frame, after the count moved on: they are recorded
// against the frames stepped before that frame, like the touches and keys that came between.
uint64_t before(uint64_t frameCount) {
    // A call delivered at the start of the fifth frame sees a count of 5 and is recorded as 4.
    // Zero stays zero, as the unsigned subtraction would wrap.
    return frameCount > 0 ? frameCount - 1 : 0;
}

// Opens the file `path` leads to for writing, emptied; -1 with `why` on failure. The open never waits (a
// FIFO without a reader fails), the writes that follow do.
int openAsNamed(const std::string& path, std::string& why) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        // The reason is put together before the close, which may change errno.
        why = "cannot open " + path + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::unique_ptr<ReplayRecorder> ReplayRecorder::start(Engine& engine, const std::string& path,
                                                      const ReplayFile::Header& header, DigestFn digest,
                                                      std::string& error, Placement placement) {
    std::string head;
    ReplayFile::appendHeader(head, header);
    // In place of an older replay, the new one takes its name only once its header is in, so a run that
    // cannot record (a full disk) leaves the last one as it was.
    const bool replacing = placement == Placement::Replace;
    std::string why;
    const int fd = replacing ? DataFile::createFresh(path, head, &why) : openAsNamed(path, why);
    if (fd < 0) {
        error = "cannot write the replay: " + why;
        return nullptr;
    }
    const double perSecond = header.frameTime > 0 ? 1.0 / header.frameTime : 60.0;
    // Frames per second, rounded: 1/60 as a float gives slightly less than 60, which a plain cast
    // would cut to 59. The floor of 1 keeps `afterStep` from taking a remainder by zero when a
    // frame lasts longer than two seconds.
    const auto checkEvery = static_cast<uint64_t>(std::max(1.0, std::round(perSecond)));
    std::unique_ptr<ReplayRecorder> r(new ReplayRecorder(engine, fd, path, std::move(digest), checkEvery));
    // `createFresh` was already given the header, so only the other placement still has to write
    // it. It is copied, not moved, since a move could swap the reserved storage for the header's
    // small one.
    if (!replacing) r->buffer_ = head;
    int writeError = 0;
    if (!r->writeBuffer(writeError)) {
        error = "cannot write the replay " + path + ": " + std::strerror(writeError);
        r->detach();
        return nullptr;
    }
    return r;
}

ReplayRecorder::ReplayRecorder(Engine& engine, int fd, std::string path, DigestFn digest, uint64_t checkEvery)
    : engine_(engine),
      fd_(fd),
      path_(std::move(path)),
      digest_(std::move(digest)),
      checkEvery_(checkEvery),
      alive_(std::make_shared<bool>(true)) {
    buffer_.reserve(kBufferBytes);
    engine_.stage().getEventDispatcher().setObserver(this);
    engine_.bridge().setObserver(this);
    engine_.http().setObserver(this);
    std::weak_ptr<bool> alive = alive_;
    // The hook holds only a weak pointer and tests it before it touches `this`, which may be gone
    // by then.
    engine_.stage().addPostStepHook([this, alive] {
        if (alive.lock()) afterStep();
    });
    lastScene_ = engine_.stage().getRunningScene();
}

ReplayRecorder::~ReplayRecorder() {
    finish();
}

uint64_t ReplayRecorder::frames() const {
    return engine_.stage().getFrameCount();
}

void ReplayRecorder::onTouches(EventDispatcher::TouchPhase phase, const std::vector<Touch>& touches) {
    if (!inputHeld_) ReplayFile::appendTouches(buffer_, frames(), phase, touches);
}

void ReplayRecorder::onKey(KeyCode code, bool pressed) {
    if (!inputHeld_) ReplayFile::appendKey(buffer_, frames(), code, pressed);
}

std::string ReplayRecorder::snapshot() {
    if (fd_ < 0) return "";
    // What was written so far, read back through the name it was made at (the descriptor only writes).
    const int in = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return "";
    std::string out;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(in, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(chunk, static_cast<size_t>(n));
    }
    ::close(in);
    // File first, then buffer: that is the order the records were made in.
    out += buffer_;
    const uint64_t n = frames();
    // When this frame already has its check, it is in the text above. Otherwise one goes into the
    // copy alone, and `lastChecked_` stays as it is, because the recording itself has not had that
    // check yet.
    if (lastChecked_ != n) {
        scratch_.clear();
        if (!digest_ || !digest_(scratch_)) scratch_.clear();
        ReplayFile::appendCheck(out, n, scratch_);
    }
    return out;
}

void ReplayRecorder::recordFocus(bool foreground) {
    // Focus comes straight from the platform, not through an observer that `detach` removes, so it
    // needs its own test for a stopped recording.
    if (fd_ >= 0) ReplayFile::appendFocus(buffer_, frames(), foreground);
}

void ReplayRecorder::onCallDelivered(const std::string& name, const Value& value) {
    ReplayFile::appendBridgeCall(buffer_, before(frames()), name, value);
}

void ReplayRecorder::onResponseDelivered(uint64_t id, const HttpResponse& response) {
    ReplayFile::appendHttpAnswer(buffer_, before(frames()), id, response);
}

void ReplayRecorder::afterStep() {
    if (fd_ < 0) return;
    const uint64_t n = frames();
    if (n % checkEvery_ == 0) {
        scratch_.clear();
        // A digest function that returns false may have filled some fields; they are dropped and
        // the check is written without fields.
        if (!digest_ || !digest_(scratch_)) scratch_.clear();
        ReplayFile::appendCheck(buffer_, n, scratch_);
        lastChecked_ = n;
    }
    const Scene* scene = engine_.stage().getRunningScene();
    // Writing at 786432 of 1048576 bytes leaves a quarter of the room for the next frame's records
    // before the string would have to grow.
    if (scene != lastScene_ || buffer_.size() > kBufferBytes / 4 * 3) {
        lastScene_ = scene;
        writeBufferOrStop();
    }
}

bool ReplayRecorder::writeBuffer(int& error) {
    if (fd_ < 0) return false;
    size_t done = 0;
    // A write may take only part of the bytes, so the loop goes on from `done`; an interrupted one
    // is tried again.
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so a full disk is given as the cause. The
            // cause is kept before `closeFile`, whose own calls may change errno.
            error = n < 0 ? errno : ENOSPC;
            closeFile();
            return false;
        }
        done += static_cast<size_t>(n);
    }
    buffer_.clear();
    return true;
}

bool ReplayRecorder::writeBufferOrStop() {
    int error = 0;
    if (writeBuffer(error)) return true;
    DataFile::tell("the replay " + path_ + " could not be written (" + std::strerror(error) +
                   "); the rest of this run is not recorded");
    detach();
    return false;
}

void ReplayRecorder::closeFile() {
    if (fd_ < 0) return;
    // Some file systems report a failed write only at the close, so its result is told too.
    if (::close(fd_) != 0)
        DataFile::tell("the replay " + path_ + " could not be written (" + std::strerror(errno) + ")");
    fd_ = -1;
    buffer_.clear();
}

void ReplayRecorder::finish() {
    if (fd_ < 0) {
        detach();
        return;
    }
    const uint64_t n = frames();
    if (lastChecked_ != n) {
        scratch_.clear();
        if (!digest_ || !digest_(scratch_)) scratch_.clear();
        ReplayFile::appendCheck(buffer_, n, scratch_);
    }
    ReplayFile::appendEnd(buffer_, n);
    // On failure `writeBufferOrStop` has already closed the file and detached, and the `detach`
    // below returns at once.
    if (writeBufferOrStop()) closeFile();
    detach();
}

void ReplayRecorder::detach() {
    if (!alive_) return;
    // Dropping the flag silences the stage's hook and marks the recorder as detached. The
    // observers are cleared only while the same engine is still installed, as `engine_` may
    // otherwise refer to one that is gone.
    alive_.reset();
    if (Engine::isInstalled() && &Engine::get() == &engine_) {
        engine_.stage().getEventDispatcher().setObserver(nullptr);
        engine_.bridge().setObserver(nullptr);
        engine_.http().setObserver(nullptr);
    }
}

}  // namespace engine
