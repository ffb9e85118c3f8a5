#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Value.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/net/HttpClient.h"
#include "engine/replay/StateDigest.h"

namespace engine {

// A recorded run: where it starts (the data files, the seed, the frame time) and, by frame, every input the
// game took and a digest of its state every second. The text format is described in docs/replay-format.md;
// this is its one reader and writer.
struct ReplayFile {
    static constexpr int kFormatVersion = 1;
    static constexpr const char* kMagic = "torvek-replay";
    // Limits of the reader; a file beyond them is refused, never half read.
    static constexpr size_t kMaxFiles = 16;
    static constexpr size_t kMaxBlobBytes = 8u * 1024 * 1024;
    static constexpr size_t kMaxTouches = 64;
    static constexpr uint64_t kMaxFrame = 1000000000ull;

    struct Header {
        int formatVersion = kFormatVersion;
        std::string gameVersion;
        float frameTime = 1.0f / 60.0f;
        // The n-th seed the game asks for (from 0) is seed + n * seedStep.
        uint32_t seed = 0;
        uint32_t seedStep = 0;
        // The level the saved state starts on (for people; play starts from the files).
        int startLevel = 1;
        // The data directory's files at the start, by name, with their bytes.
        std::vector<std::pair<std::string, std::string>> files;
    };

    // One input. `frame` counts the frames stepped before the input reached the game: touches, keys and
    // focus changes arrive between frames, bridge calls and HTTP answers at the start of the next one.
    struct Event {
        enum class Kind { Touches, Key, Focus, BridgeCall, HttpAnswer };
        uint64_t frame = 0;
        Kind kind = Kind::Key;
        EventDispatcher::TouchPhase phase = EventDispatcher::TouchPhase::Began;
        std::vector<Touch> touches;  // id and location
        KeyCode key = KeyCode::Unknown;
        bool down = false;       // a key pressed; for focus, the app came to the foreground
        std::string name;        // bridge call
        Value value;             // bridge call
        uint64_t requestId = 0;  // HTTP answer
        HttpResponse response;   // HTTP answer (status, success, body)
    };

    // The state digest after frame `frame`, as printed fields.
    struct Check {
        uint64_t frame = 0;
        std::vector<std::pair<std::string, std::string>> fields;
    };

    Header header;
    std::vector<Event> events;  // in the order they happened
    std::vector<Check> checks;  // by frame
    // The frames the run lasted; without an end record (the game stopped before writing it), the last frame
    // the file speaks of.
    uint64_t endFrame = 0;
    bool ended = false;

    // Reads a whole file. On anything damaged, foreign, of another format version or beyond the limits,
    // returns false with a one-line reason (naming the line) in `error`.
    static bool parse(const std::string& bytes, ReplayFile& out, std::string& error);

    // The writer, in pieces, so that a recorder can write as it goes. Each appends to `out`; the event and
    // check writers allocate nothing once `out` has room.
    static void appendHeader(std::string& out, const Header& header);
    static void appendTouches(std::string& out, uint64_t frame, EventDispatcher::TouchPhase phase,
                              const std::vector<Touch>& touches);
    static void appendKey(std::string& out, uint64_t frame, KeyCode key, bool down);
    static void appendFocus(std::string& out, uint64_t frame, bool foreground);
    static void appendBridgeCall(std::string& out, uint64_t frame, const std::string& name,
                                 const Value& value);
    static void appendHttpAnswer(std::string& out, uint64_t frame, uint64_t id, const HttpResponse& response);
    static void appendCheck(std::string& out, uint64_t frame, const StateDigest& digest);
    static void appendEnd(std::string& out, uint64_t frame);
    // The whole file (header, events and checks in frame order, end).
    std::string serialize() const;

    // Key names as written ("Left", "Space"); an unnamed code is written as "#" and its number.
    static std::string keyName(KeyCode key);
    static bool keyFromName(const std::string& name, KeyCode& out);
};

}  // namespace engine
