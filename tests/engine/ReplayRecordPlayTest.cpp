/*
 * Records a short run of a tiny game, plays it back and compares the two. World installs the
 * engine and logs what reaches the game along with the frame number, so equal logs mean equal
 * inputs at equal frames. record() makes the recording and tears its World down before a test
 * builds the next one for playback, since both use the one engine behind Engine::get(). One test
 * expects the playback to match while live input is going on; the other removes an input from the
 * recording and expects the exact point of divergence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/bridge/Bridge.h"
#include "engine/input/EventListener.h"
#include "engine/net/HttpClient.h"
#include "engine/replay/ReplayFile.h"
#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "support/TempDir.h"

using engine::Engine;
using engine::ReplayFile;
using torvek::test::TempDir;

namespace {

// A tiny "game": it logs, by frame, every touch, key, bridge answer and HTTP answer that reaches it, and its
// digest counts them.
struct World {
    std::vector<std::string> log;
    int keys = 0;
    int answers = 0;

    // The callbacks registered here capture this, so a World has to stay where it was built for as
    // long as the engine can call them.
    explicit World(const std::string& dataDir) {
        Engine::Config config;
        config.writablePath = dataDir;
        Engine& e = Engine::install(std::move(config));
        scene = engine::Scene::create();
        e.stage().runWithScene(scene.get());
        auto touches = engine::TouchOneByOneListener::create();
        // Only the beginning of a touch is handled, so the Began and Ended pair in play() leaves a
        // single log entry.
        touches->onTouchBegan = [this](engine::Touch* t) {
            note("touch " + std::to_string(t->id));
            return true;
        };
        e.stage().getEventDispatcher().addEventListenerWithFixedPriority(touches.get(), 1);
        auto keyListener = engine::KeyListener::create();
        keyListener->onKeyPressed = [this](engine::KeyCode) {
            ++keys;
            note("key");
        };
        e.stage().getEventDispatcher().addEventListenerWithFixedPriority(keyListener.get(), 1);
        e.bridge().registerCallback(
            "g", "answer",
            [this](engine::Node*, const engine::Value& v) {
                ++answers;
                note("answer " + engine::Bridge::readString(v, "x"));
            },
            scene.get());
    }
    // The body runs before the members are destroyed, so the log, the counters and the scene still
    // exist while the engine is taken down.
    ~World() { Engine::uninstall(); }

    void note(const std::string& what) { log.push_back(std::to_string(frame()) + " " + what); }
    static uint64_t frame() { return Engine::get().stage().getFrameCount(); }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) Engine::get().stage().step(1.0f / 60.0f);
    }
    void fetch() {
        engine::HttpRequest r;
        r.url = "ftp://refused.invalid/";  // fails at once, answered at the next frame
        r.onResponse = [this](const engine::HttpResponse& resp) {
            note(std::string("http ") + (resp.succeeded ? "ok" : "failed"));
        };
        Engine::get().http().get(std::move(r));
    }
    // Only keys and answers are counted. A lost touch or HTTP answer would not change the digest
    // and shows only when the logs are compared.
    engine::ReplayRecorder::DigestFn digest() {
        return [this](engine::StateDigest& d) {
            d.addInt("keys", keys);
            d.addInt("answers", answers);
            return true;
        };
    }

    engine::RefPtr<engine::Scene> scene;
};

// Two seconds of the world: the peer answers twice and the game makes a request; while recording, the
// player also touches and presses a key (in a playback those come from the recording only).
void play(World& w, bool recording) {
    Engine& e = Engine::get();
    World::step(1);
    e.bridge().call("answer", std::string(R"({"x":"first"})"));
    w.fetch();
    World::step(3);
    if (!recording) {
        // 1 + 3 + 116 frames, the same 120 as the recording's 1 + 3 + 50 + 66. The second answer
        // is never given live on this path, so it can reach the log only from the recording; the
        // first is given live and must not be logged twice.
        World::step(116);
        return;
    }
    engine::Touch t;
    t.id = 7;
    t.location = engine::Vec2(10.5f, 20.25f);
    e.stage().getEventDispatcher().dispatchTouches(engine::EventDispatcher::TouchPhase::Began, {t});
    e.stage().getEventDispatcher().dispatchTouches(engine::EventDispatcher::TouchPhase::Ended, {t});
    e.stage().getEventDispatcher().dispatchKey(engine::KeyCode::Space, true);
    World::step(50);
    e.bridge().call("answer", std::string(R"({"x":"second"})"));
    World::step(66);
}

std::string record(const TempDir& dir, std::vector<std::string>& log) {
    const std::string path = dir.path("run.replay");
    World w(dir.path("rec"));
    ReplayFile::Header header;
    std::string error;
    auto recorder = engine::ReplayRecorder::start(Engine::get(), path, header, w.digest(), error);
    // An ASSERT needs a function returning void, so this one can only note the failure.
    EXPECT_TRUE(recorder) << error;
    play(w, true);
    // Finished before the file is read back, and while the engine the recorder was started on is
    // still installed.
    recorder->finish();
    log = w.log;
    return TempDir::read(path);
}

}  // namespace

TEST(ReplayRecordPlayTest, PlaybackHandsEveryInputOverAtItsFrameAndIgnoresTheLiveOnes) {
    TempDir dir;
    std::vector<std::string> recorded;
    const std::string text = record(dir, recorded);
    // Makes sure there is something to compare: two empty logs would also be equal.
    ASSERT_EQ(recorded.size(), 5u) << "answer, http, touch, key, answer";

    ReplayFile file;
    std::string error;
    ASSERT_TRUE(ReplayFile::parse(text, file, error)) << error;
    EXPECT_EQ(file.endFrame, 120u);
    // The digests fall on frames 60 and 120. The run ends on 120 too, and that frame must not get
    // a second one.
    EXPECT_EQ(file.checks.size(), 2u) << "a digest each second and none again at the end";

    World w(dir.path("play"));
    engine::ReplayPlayer player(Engine::get(), file, w.digest(), nullptr);
    // The peer answers and the network would answer: neither reaches the game, only the recording does.
    play(w, false);
    // Goes past the recorded 120 frames with a live request pending. Its answer must not show up
    // in the log even though the recording has run out.
    w.fetch();
    World::step(5);
    EXPECT_FALSE(player.diverged()) << player.divergence();
    EXPECT_TRUE(player.finished());
    EXPECT_EQ(w.log, recorded);
}

TEST(ReplayRecordPlayTest, TheFirstDifferentDigestNamesItsFrameAndFields) {
    TempDir dir;
    std::vector<std::string> recorded;
    std::string text = record(dir, recorded);
    // Without its key press the run is one key short from then on.
    const size_t key = text.find("\nK ");
    ASSERT_NE(key, std::string::npos);
    // key is the line end before the record, so erasing starts one later, and the count up to the
    // next line end takes that one along. The neighbouring lines stay whole, and the text still
    // parses.
    text.erase(key + 1, text.find('\n', key + 1) - key);
    ReplayFile file;
    std::string error;
    ASSERT_TRUE(ReplayFile::parse(text, file, error)) << error;

    World w(dir.path("play"));
    engine::ReplayPlayer player(Engine::get(), file, w.digest(), nullptr);
    // play() is not needed: the recording supplies the input, and only frames have to pass.
    World::step(120);
    ASSERT_TRUE(player.diverged());
    // The key was pressed after 4 frames, so the first digest, at frame 60, already differs. The
    // answers agree and are not mentioned. The digest at 120 differs as well, but the first
    // difference is the one kept.
    EXPECT_EQ(player.divergence(), "replay diverged at frame 60 (1.00 s): keys is 0, recorded 1");
    EXPECT_FALSE(player.finished());
}
