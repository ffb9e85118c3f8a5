/*
 * Feeds a recorded run to an engine and watches whether the game takes the same course. The
 * constructor sets the bridge to ignore its peer and the HTTP client offline, then hands over the
 * inputs due at once; after that a stage hook runs afterStep(), which first compares states and
 * then hands over the next inputs. Events and checks are each walked once by index, so both must
 * be in frame order.
 */
#include "engine/replay/ReplayPlayer.h"

#include <cstdio>

#include "engine/Engine.h"
#include "engine/bridge/Bridge.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Stage.h"

namespace engine {

ReplayPlayer::ReplayPlayer(Engine& engine, ReplayFile file, DigestFn digest, FocusFn focus)
    : engine_(engine),
      file_(std::move(file)),
      digest_(std::move(digest)),
      focus_(std::move(focus)),
      alive_(std::make_shared<bool>(true)) {
    engine_.bridge().setPeerCallsIgnored(true);
    engine_.http().setOffline(true);
    std::weak_ptr<bool> alive = alive_;
    // The weak pointer expires with the player, so a step that comes later does not touch the
    // destroyed object.
    engine_.stage().addPostStepHook([this, alive] {
        if (alive.lock()) afterStep();
    });
    // afterStep() first runs when a step is over, too late for inputs due before it: those of
    // frame 0 would be skipped at frame 1.
    handOver(frame());
}

ReplayPlayer::~ReplayPlayer() {
    alive_.reset();
    // The engine may be gone before the player, so it is touched only while it is still the
    // installed one.
    if (Engine::isInstalled() && &Engine::get() == &engine_) {
        engine_.bridge().setPeerCallsIgnored(false);
        engine_.http().setOffline(false);
    }
}

uint64_t ReplayPlayer::frame() const {
    return engine_.stage().getFrameCount();
}

void ReplayPlayer::reportDivergence(const std::string& what) {
    // Keeps the first report, as later differences may only follow from it.
    if (divergence_.empty()) divergence_ = what;
}

void ReplayPlayer::afterStep() {
    if (diverged()) return;
    const uint64_t n = frame();
    while (nextCheck_ < file_.checks.size() && file_.checks[nextCheck_].frame < n) ++nextCheck_;
    // A recorded state was taken before the inputs of the same frame, so comparing has to come
    // before handOver().
    if (nextCheck_ < file_.checks.size() && file_.checks[nextCheck_].frame == n)
        compare(file_.checks[nextCheck_++]);
    if (!diverged()) handOver(n);
}

void ReplayPlayer::handOver(uint64_t frame) {
    EventDispatcher& dispatcher = engine_.stage().getEventDispatcher();
    while (nextEvent_ < file_.events.size() && file_.events[nextEvent_].frame <= frame) {
        const ReplayFile::Event& e = file_.events[nextEvent_++];
        if (e.frame < frame) continue;  // only when the playback started late; never in order
        switch (e.kind) {
            case ReplayFile::Event::Kind::Touches:
                dispatcher.dispatchTouches(e.phase, e.touches);
                break;
            case ReplayFile::Event::Kind::Key:
                dispatcher.dispatchKey(e.key, e.down);
                break;
            case ReplayFile::Event::Kind::Focus:
                if (focus_) focus_(e.down);
                break;
            case ReplayFile::Event::Kind::BridgeCall:
                engine_.bridge().inject(e.name, e.value);
                break;
            case ReplayFile::Event::Kind::HttpAnswer:
                engine_.http().inject(e.requestId, e.response);
                break;
        }
    }
}

void ReplayPlayer::compare(const ReplayFile::Check& recorded) {
    scratch_.clear();
    // Without a digest the state counts as empty and matches only a check without fields.
    if (!digest_ || !digest_(scratch_)) scratch_.clear();
    std::vector<std::pair<std::string, std::string>> now;
    for (int i = 0; i < scratch_.count; ++i)
        now.emplace_back(scratch_.fields[i].name, scratch_.fields[i].text);
    // Compares printed text exactly, field order included, with no tolerance for numbers.
    if (now == recorded.fields) return;

    char where[96];
    std::snprintf(where, sizeof where,
                  "replay diverged at frame %llu (%.2f s): ", static_cast<unsigned long long>(recorded.frame),
                  static_cast<double>(recorded.frame) * static_cast<double>(file_.header.frameTime));
    // A digest without a level's fields was taken where no level was on screen (a menu, a card).
    auto levelOf = [](const std::vector<std::pair<std::string, std::string>>& fields) -> std::string {
        for (const auto& f : fields)
            if (f.first == "level") return f.second;
        return "";
    };
    const std::string nowLevel = levelOf(now), recordedLevel = levelOf(recorded.fields);
    std::string what;
    // With a level on one side only, one sentence replaces a long list of missing fields.
    if (nowLevel.empty() != recordedLevel.empty()) {
        what = nowLevel.empty()
                   ? "no level is on screen, but the recording was playing level " + recordedLevel
                   : "level " + nowLevel + " is being played, but the recording was in none";
    } else {
        for (const auto& [name, text] : recorded.fields) {
            std::string mine = "(missing)";
            for (const auto& f : now)
                if (f.first == name) mine = f.second;
            // With 12 recorded for level and 11 now, this adds "level is 11, recorded 12".
            if (mine != text)
                what += (what.empty() ? "" : "; ") + name + " is " + mine + ", recorded " + text;
        }
        for (const auto& f : now) {
            bool known = false;
            for (const auto& r : recorded.fields) known = known || r.first == f.first;
            if (!known) what += (what.empty() ? "" : "; ") + f.first + " is " + f.second + ", not recorded";
        }
    }
    divergence_ = where + what;
}

}  // namespace engine
