#include "FuzzWorld.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/scene/Stage.h"
#include "engine/storage/DataFile.h"
#include "game/GameScene.h"
#include "game/TorvekApp.h"

namespace torvek::fuzz {

namespace {

std::vector<std::string>& tempDirs() {
    static std::vector<std::string> dirs;
    return dirs;
}

std::unique_ptr<TorvekApp>& heldApp() {
    static std::unique_ptr<TorvekApp> a;
    return a;
}

// Only the folders go at exit. The engine stays installed: it is reachable until the process ends, and
// tearing it down from an exit handler would run after the engine's own statics are gone.
void removeTempDirs() {
    for (const std::string& dir : tempDirs()) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}

void registerTearDown() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    tempDirs();  // built before the handler is registered, so it is destroyed after the handler ran
    std::atexit(removeTempDirs);
}

}  // namespace

std::string makeTempDir() {
    registerTearDown();
    // In memory where the system offers it: replacing a file on a disk file system flushes it to the disk
    // (ext4 does so on every rename over an old file), which would be most of each run.
    std::error_code ec;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, ec) || access(base.c_str(), W_OK) != 0)
        base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "torvek-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "fuzz: no temporary folder\n");
        std::abort();
    }
    tempDirs().push_back(pattern);
    return pattern;
}

bool writeBytes(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (size > 0) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

std::string mirrorResources(const std::string& ownFolder) {
    const std::filesystem::path real(TORVEK_RESOURCE_DIR);
    const std::filesystem::path root(makeTempDir());
    for (const auto& entry : std::filesystem::directory_iterator(real)) {
        const std::string name = entry.path().filename().string();
        if (name == ownFolder) continue;
        std::filesystem::create_symlink(entry.path(), root / name);
    }
    std::filesystem::create_directories(root / ownFolder);
    return root.string();
}

void installEngine(const std::string& resourceRoot) {
    if (engine::Engine::isInstalled()) return;
    engine::Engine::Config config;
    config.resourceRoot = resourceRoot.empty() ? std::string(TORVEK_RESOURCE_DIR) : resourceRoot;
    config.writablePath = makeTempDir();
    config.audio = std::make_unique<engine::RecordingAudio>();
    config.seedSource = [] { return 1u; };
    engine::Engine& e = engine::Engine::install(std::move(config));
    // Nothing is drawn: drawing reads no outside input, and walking the scene for it costs most of a frame.
    e.stage().setRenderer(nullptr);
    heldApp() = std::make_unique<TorvekApp>([](TorvekApp&) { return engine::Scene::create(); });
    heldApp()->launch();
    step(1);
}

TorvekApp& app() {
    return *heldApp();
}

engine::RefPtr<engine::Scene> openLevel(GameScene*& game) {
    AppServices& services = app().services();
    services.levelScreen.closeLevel();
    engine::RefPtr<engine::Scene> scene = GameScene::createScene(services);
    game = app().runningLevel();
    return scene;
}

void show(engine::Scene* scene) {
    engine::Engine::get().stage().replaceScene(scene);
}

void step(int frames, float dt) {
    engine::Stage& stage = engine::Engine::get().stage();
    for (int i = 0; i < frames; ++i) stage.step(dt);
}

void clearStage() {
    engine::RefPtr<engine::Scene> empty = engine::Scene::create();
    show(empty.get());
    step(1);
    app().services().levelScreen.closeLevel();
}

void quietDataFiles() {
    engine::DataFile::setTeller([](const std::string&) {});
}

bool isPlainXmlText(const std::string& text) {
    bool allSpace = true;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) return false;
        if (c != ' ') allSpace = false;
    }
    return text.empty() || !allSpace;
}

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
    std::abort();
}

}  // namespace torvek::fuzz
