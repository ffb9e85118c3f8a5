/*
 * Plays replays in a child process, where a crash or a hang of the game ends that child and not
 * the service. verify() starts the child if none is running, writes the replay to its standard
 * input and reads a JSON outcome from its standard output; runWorker() is the loop at the other
 * end. The child is kept for the next replay after a good answer and killed after a failed
 * exchange. The object has no lock, so it serves one caller at a time.
 */
#include "scores/verify/VerifierProcess.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>

namespace {

// Messages between the service and a worker: a decimal length, a newline, then that many bytes.
bool writeAll(int fd, const char* data, size_t size) {
    // A pipe may take fewer bytes than offered, so the rest is offered again until nothing is
    // left.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool writeMessage(int fd, const std::string& body) {
    const std::string head = std::to_string(body.size()) + "\n";
    return writeAll(fd, head.data(), head.size()) && writeAll(fd, body.data(), body.size());
}

// Reads one message, waiting at most until `deadline` when one is given; false on end, error or time-out.
bool readMessage(int fd, std::string& body, size_t maxBytes,
                 const std::chrono::steady_clock::time_point* deadline, bool& timedOut) {
    timedOut = false;
    // Gives the bytes read, 0 at the end of the stream, or -1 on an error or a passed deadline;
    // `timedOut` tells those last two apart.
    auto readSome = [&](char* into, size_t want) -> ssize_t {
        for (;;) {
            if (deadline) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    *deadline - std::chrono::steady_clock::now());
                // The time left is cut to whole milliseconds, so less than 1 ms counts as run out.
                if (left.count() <= 0) {
                    timedOut = true;
                    return -1;
                }
                pollfd p{fd, POLLIN, 0};
                const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
                if (ready < 0 && errno == EINTR) continue;
                // Back to the top, where the time left is worked out again and a time-out is
                // flagged.
                if (ready == 0) continue;
                if (ready < 0) return -1;
            }
            const ssize_t n = ::read(fd, into, want);
            if (n < 0 && errno == EINTR) continue;
            return n;
        }
    };
    size_t length = 0;
    // Read byte by byte so that nothing of the body is taken. "12" and a newline give 1, then 1 *
    // 10 + 2 = 12. A length without digits or with more than ten is refused.
    for (int digits = 0;; ++digits) {
        char c;
        if (readSome(&c, 1) != 1) return false;
        if (c == '\n' && digits > 0) break;
        if (c < '0' || c > '9' || digits > 9) return false;
        length = length * 10 + static_cast<size_t>(c - '0');
    }
    // Compared before the resize, so an oversized length allocates nothing.
    if (length > maxBytes) return false;
    body.resize(length);
    size_t got = 0;
    while (got < length) {
        const ssize_t n = readSome(&body[got], length - got);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

std::string encode(const ReplayVerifier::Outcome& o) {
    return nlohmann::json{{"verified", o.verified},     {"error", o.error},      {"score", o.score},
                          {"level", o.level},           {"frames", o.frames},    {"newGame", o.newGame},
                          {"startState", o.startState}, {"endState", o.endState}}
        .dump();
}

bool decode(const std::string& text, ReplayVerifier::Outcome& o) {
    // With exceptions off, bad JSON gives a discarded value, which is not an object.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return false;
    // A missing key or a wrong type throws. The outcome may then be half filled, so it must not be
    // used after false.
    try {
        o.verified = j.at("verified").get<bool>();
        o.error = j.at("error").get<std::string>();
        o.score = j.at("score").get<int>();
        o.level = j.at("level").get<int>();
        o.frames = j.at("frames").get<uint64_t>();
        o.newGame = j.at("newGame").get<bool>();
        o.startState = j.at("startState").get<std::string>();
        o.endState = j.at("endState").get<std::string>();
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    return true;
}

ReplayVerifier::Outcome refused(const std::string& why) {
    ReplayVerifier::Outcome o;
    o.error = why;
    return o;
}

constexpr size_t kMaxAnswerBytes = 64 * 1024;

}  // namespace

VerifierProcess::VerifierProcess(std::string program, std::string resourceDir, double timeoutSeconds)
    : program_(std::move(program)), resourceDir_(std::move(resourceDir)), timeoutSeconds_(timeoutSeconds) {}

VerifierProcess::~VerifierProcess() {
    stop();
}

bool VerifierProcess::ensureStarted(std::string& error) {
    if (pid_ > 0) return true;
    int toChild[2], fromChild[2];
    // Close-on-exec keeps these ends out of workers started by other threads. A stray copy of the
    // write end would keep this worker from seeing the end of its input. The dup2 copies made in
    // the child do not inherit the flag.
    if (::pipe2(toChild, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        ::close(toChild[0]);
        ::close(toChild[1]);
        return false;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = std::string("cannot start a verifier: ") + std::strerror(errno);
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
        return false;
    }
    if (pid == 0) {
        // The worker goes with the service, however the service ends.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent ended before prctl took effect, no signal would come; the changed parent
        // id shows it. Linux ties the signal to the thread that forked, so that thread has to live
        // as long as the worker is needed.
        if (::getppid() != parent) ::_exit(1);
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        // Standard output now carries the answers: anything else the worker printed there would be
        // read as a message length.
        const char* argv[] = {program_.c_str(), "--verify-worker", "--resources", resourceDir_.c_str(),
                              nullptr};
        ::execv(program_.c_str(), const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    pid_ = pid;
    toWorker_ = toChild[1];
    fromWorker_ = fromChild[0];
    return true;
}

void VerifierProcess::stop() {
    // Does nothing without a worker, so the destructor may follow an earlier stop().
    if (pid_ <= 0) return;
    ::close(toWorker_);
    ::close(fromWorker_);
    ::kill(pid_, SIGKILL);
    int status = 0;
    // Reaps the killed child, which would otherwise stay as a zombie; a wait cut short by a signal
    // is repeated.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Makes the next ensureStarted() start a new worker.
    pid_ = -1;
    toWorker_ = fromWorker_ = -1;
}

ReplayVerifier::Outcome VerifierProcess::verify(const std::string& replay) {
    std::string error;
    if (!ensureStarted(error)) return refused("the service cannot verify now: " + error);
    // One deadline covers the whole answer, so bytes that trickle in do not extend it. 30 s
    // becomes 30000 ms.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long long>(timeoutSeconds_ * 1000.0));
    std::string answer;
    bool timedOut = false;
    ReplayVerifier::Outcome outcome;
    // A write to a worker that has gone must not end the service.
    ::signal(SIGPIPE, SIG_IGN);
    if (writeMessage(toWorker_, replay) &&
        readMessage(fromWorker_, answer, kMaxAnswerBytes, &deadline, timedOut) && decode(answer, outcome))
        return outcome;
    // The worker may still be playing, or half an answer may lie in the pipe, and the next replay
    // would then get the wrong outcome. A new worker begins with empty pipes.
    stop();
    if (timedOut)
        return refused("the replay took longer than " + std::to_string(static_cast<int>(timeoutSeconds_)) +
                       " s to play");
    return refused("the replay could not be played: the game stopped while playing it");
}

int VerifierProcess::runWorker(const std::string& resourceDir, int in, int out) {
    // The game steps with SDL's dummy video driver, drawing nothing.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    ReplayVerifier verifier(resourceDir);
    std::string replay;
    bool timedOut = false;
    // Waits without a deadline and ends when the service closes its end. The limit is one byte
    // above the verifier's own, 1048577 against 1048576, so a replay just over the size still gets
    // a proper refusal from verify().
    while (readMessage(in, replay, ReplayVerifier::kMaxReplayBytes + 1, nullptr, timedOut)) {
        if (!writeMessage(out, encode(verifier.verify(replay)))) break;
    }
    SDL_Quit();
    return 0;
}
