// Any bytes as a replay file. Reading either refuses the file with a reason or accepts it; what it accepts
// must come back the same after being written and read again. Then the leaderboard's verifier plays it
// with the game's rules: it either refuses it with a reason or reports a game the rules allow.
#include <string>

#include "FuzzWorld.h"
#include "engine/replay/ReplayFile.h"
#include "scores/verify/ReplayVerifier.h"

namespace {

using engine::ReplayFile;

// Compares the frame and kind first, then only the fields that the kind uses, so a difference in a
// field of another kind does not count: two Key events are equal when key and down match, whatever
// their touches hold.
bool sameEvent(const ReplayFile::Event& a, const ReplayFile::Event& b) {
    if (a.frame != b.frame || a.kind != b.kind) return false;
    switch (a.kind) {
        case ReplayFile::Event::Kind::Touches:
            if (a.phase != b.phase || a.touches.size() != b.touches.size()) return false;
            // The sizes were found equal above, so one index is valid in both lists; the order of
            // the touches counts.
            for (size_t i = 0; i < a.touches.size(); ++i)
                if (a.touches[i].id != b.touches[i].id ||
                    a.touches[i].location.x != b.touches[i].location.x ||
                    a.touches[i].location.y != b.touches[i].location.y)
                    return false;
            return true;
        case ReplayFile::Event::Kind::Key:
            return a.key == b.key && a.down == b.down;
        case ReplayFile::Event::Kind::Focus:
            return a.down == b.down;
        case ReplayFile::Event::Kind::BridgeCall:
            return a.name == b.name && a.value == b.value;
        case ReplayFile::Event::Kind::HttpAnswer:
            return a.requestId == b.requestId && a.response.status == b.response.status &&
                   a.response.succeeded == b.response.succeeded && a.response.body == b.response.body;
    }
    // Reached only by a kind outside the five cases; such an event equals nothing, not even
    // itself, so a replay that holds one fails the round trip.
    return false;
}

// Every number is compared exactly, without a tolerance, so the writing has to keep each value in
// full. A field added to the replay needs a comparison here or in sameEvent, or its loss goes
// unnoticed.
bool same(const ReplayFile& a, const ReplayFile& b) {
    const ReplayFile::Header &x = a.header, &y = b.header;
    if (x.formatVersion != y.formatVersion || x.gameVersion != y.gameVersion || x.frameTime != y.frameTime ||
        x.seed != y.seed || x.seedStep != y.seedStep || x.startLevel != y.startLevel || x.files != y.files)
        return false;
    // Equal lengths come first because both loops below index the two replays with the same
    // counter.
    if (a.events.size() != b.events.size() || a.checks.size() != b.checks.size()) return false;
    for (size_t i = 0; i < a.events.size(); ++i)
        if (!sameEvent(a.events[i], b.events[i])) return false;
    for (size_t i = 0; i < a.checks.size(); ++i)
        if (a.checks[i].frame != b.checks[i].frame || a.checks[i].fields != b.checks[i].fields) return false;
    return a.endFrame == b.endFrame && a.ended == b.ended;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using torvek::fuzz::require;
    // Built from pointer and length, so zero bytes inside the input stay part of the replay.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ReplayFile first;
    std::string error;
    if (!ReplayFile::parse(bytes, first, error)) {
        require(!error.empty() && error.find('\n') == std::string::npos,
                "a refused replay needs a one-line reason");
        return 0;
    }
    ReplayFile again;
    // The two parsed replays are compared, not the texts, so an accepted file may be laid out
    // differently from what serialize writes.
    require(ReplayFile::parse(first.serialize(), again, error), "a replay's own writing is refused");
    require(same(first, again), "a replay read back from its own writing differs");

    // Built once, at the first input that parses, and reused by all later ones; inputs refused
    // above never pay for it.
    static const ReplayVerifier verifier(TORVEK_RESOURCE_DIR);
    torvek::fuzz::quietDataFiles();
    // The verifier gets the input's own bytes, not the rewritten replay, and may still refuse what
    // parse accepted.
    const ReplayVerifier::Outcome out = verifier.verify(bytes);
    if (!out.verified) {
        require(!out.error.empty() && out.error.find('\n') == std::string::npos,
                "a refused replay needs a one-line reason");
        return 0;
    }
    // Score, level and states are checked only for a verified outcome; a refused one has already
    // returned.
    require(out.score >= 0 && out.level >= 1 && out.level <= 100, "a verified game outside the rules");
    require(out.startState.size() == 64 && out.endState.size() == 64, "a verified game without its states");
    return 0;
}
