/*
 * Tests the engine as a whole: where its settings file lies, what it falls back to when a service
 * is not supplied, when outside work is delivered, and how it is taken down. Most tests go through
 * a helper application that installs the engine for the length of a scope, while two install and
 * uninstall it directly to control the configuration. One engine is installed at a time and is
 * reached through a global accessor, so a test has to remove its own before the next begins.
 * Teardown order matters most, because scenes use the services as they leave.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/bridge/Bridge.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "engine/storage/Settings.h"
#include "support/TestApp.h"

using engine::Engine;
using engine::Node;
using engine::RefPtr;
using engine::Value;
using torvek::test::TestApp;

namespace {

// A scene that still talks to the services while it leaves the stage, as the game's scenes do.
class TalkativeScene : public engine::Scene {
  public:
    // The flag belongs to the test and must outlive the scene, because onExit writes to it during
    // teardown.
    static RefPtr<TalkativeScene> create(bool* exited) {
        RefPtr<TalkativeScene> s(new TalkativeScene());
        s->exited_ = exited;
        return s;
    }
    void onExit() override {
        // The global accessor must still find the engine here, even when the scene is leaving
        // because the engine is being uninstalled.
        Engine& e = Engine::get();
        e.bridge().removeGroup("showadGroup");
        e.audio().stopAllEffects();
        e.settings().setIntegerForKey("left", 1);
        *exited_ = true;
        Scene::onExit();
    }

  private:
    bool* exited_ = nullptr;
};

TEST(EngineTest, SettingsLiveInTheWritableDirectory) {
    TestApp app;
    const std::string expected = (std::filesystem::path(app.dataDir()) / "settings.plist").string();
    EXPECT_EQ(app.engine().settings().getFilePath(), expected);
    app.engine().settings().setIntegerForKey("game_level", 7);
    ASSERT_TRUE(app.engine().settings().flush());
    EXPECT_TRUE(std::filesystem::exists(expected));
    // An empty directory gives an empty path rather than a file in the root, and the two lines
    // after it show that a trailing slash is not doubled.
    EXPECT_EQ(Engine::settingsFilePath(""), "");
    EXPECT_EQ(Engine::settingsFilePath("/x/y/"), "/x/y/settings.plist");
    EXPECT_EQ(Engine::settingsFilePath("/x/y"), "/x/y/settings.plist");
}

TEST(EngineTest, SettingsSurviveAReinstallOnTheSameDirectory) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("torvek-engine-" + std::to_string(::getpid()));
    torvek::test::TestAppOptions options;
    // None of the three nested directories exists yet, so they have to be created before the flush
    // can succeed.
    options.dataDir = (dir / "not" / "yet" / "made").string();
    {
        TestApp writer(options);
        writer.engine().settings().setIntegerForKey("game_high_score", 1234);
        EXPECT_TRUE(writer.engine().settings().flush());
    }
    {
        // The first engine is gone by now, so the value can only have come from the file.
        TestApp reader(options);
        EXPECT_EQ(reader.engine().settings().getIntegerForKey("game_high_score"), 1234);
    }
    std::filesystem::remove_all(dir);
}

TEST(EngineTest, SeedComesFromTheSeedSourceElseTheClock) {
    {
        torvek::test::TestAppOptions options;
        options.seed = 42;
        TestApp app(options);
        EXPECT_EQ(app.engine().randomSeed(), 42u);
    }
    // An empty configuration has no seed source, so the clock is used.
    Engine& e = Engine::install(Engine::Config{});
    auto now = static_cast<unsigned>(std::time(nullptr));
    EXPECT_GE(e.randomSeed(), now);
    // The time was read just before, and two seconds of slack cover a clock that ticks over
    // between the calls.
    EXPECT_LE(e.randomSeed(), now + 2);
    Engine::uninstall();
    EXPECT_FALSE(Engine::isInstalled());
}

TEST(EngineTest, DefaultsAndAudioFallback) {
    Engine::Config config;
    bool asked = false;
    config.makeAudio = [&asked](engine::Files&) -> std::unique_ptr<engine::Audio> {
        asked = true;
        return nullptr;  // as when no sound device opens
    };
    Engine& e = Engine::install(std::move(config));
    EXPECT_TRUE(asked);
    // With no device the engine puts in the recording back end, so audio() can be used without a
    // check for null.
    EXPECT_NE(dynamic_cast<engine::RecordingAudio*>(&e.audio()), nullptr);
    EXPECT_EQ(e.settings().getFilePath(), "") << "no writable directory: the store stays in memory";
    EXPECT_EQ(e.stage().getRenderer(), &e.renderer());
    Engine::uninstall();
}

TEST(EngineTest, HandedOverWorkIsDeliveredAtTheStartOfAStep) {
    TestApp app;
    auto scene = engine::Scene::create();
    app.runScene(scene.get());
    bool answered = false, called = false;
    engine::HttpRequest r;
    r.url = "file:///not-fetched";  // fails at once, without the network
    r.onResponse = [&](const engine::HttpResponse&) { answered = true; };
    app.engine().http().get(std::move(r));
    app.engine().bridge().registerCallback(
        "g", "cb", [&](Node*, const Value&) { called = true; }, scene.get());
    app.bridgePeer().call("cb");
    // The request has already failed and the call is already handed over, yet neither callback may
    // run outside a step.
    EXPECT_FALSE(answered);
    EXPECT_FALSE(called);
    app.step();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(called);
}

TEST(EngineTest, UninstallTearsDownScenesWhileTheServicesStillWork) {
    bool exited = false;
    {
        TestApp app;
        auto scene = TalkativeScene::create(&exited);
        app.runScene(scene.get());
        // Things that hold nodes past the scene: a registration and a pending answer's callback.
        app.engine().bridge().registerCallback(
            "showadGroup", "x", [](Node*, const Value&) {}, scene.get());
        app.engine().bridge().registerCallback(
            "other", "y", [keep = scene](Node*, const Value&) {}, scene.get());
        // This call is delivered by the step below, while the request and the call for "x" after
        // it are still pending when the scope ends. Teardown thus meets both finished and waiting
        // work.
        app.bridgePeer().call("y");
        app.step();
        engine::HttpRequest r;
        r.url = "file:///x";
        // The callback owns a node, so dropping the undelivered answer also frees a node, which
        // must happen while the engine can still cope with it.
        r.onResponse = [keep = RefPtr<Node>(Node::create())](const engine::HttpResponse&) {};
        app.engine().http().get(std::move(r));  // answered but never delivered
        app.bridgePeer().call("x");             // handed over but never delivered
    }
    // Leaving the scope uninstalled the engine, and the scene's onExit ran to its flag, past its
    // calls to the bridge, audio and settings.
    EXPECT_TRUE(exited);
    EXPECT_FALSE(Engine::isInstalled());
}

}  // namespace
