#include "engine/Engine.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/audio/RecordingAudio.h"
#include "engine/bridge/Bridge.h"
#include "engine/formats/PoCatalog.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Files.h"
#include "engine/resources/FrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Stage.h"
#include "engine/storage/Settings.h"

namespace engine {

namespace {
Engine* installed = nullptr;
}  // namespace

Engine& Engine::install(Config config) {
    uninstall();
    installed = new Engine(std::move(config));
    return *installed;
}

void Engine::uninstall() {
    // Stays reachable while it tears down: scenes leaving the stage still talk to the services.
    delete installed;
    installed = nullptr;
}

bool Engine::isInstalled() {
    return installed != nullptr;
}

Engine& Engine::get() {
    if (!installed) {
        std::fputs("engine: used before Engine::install\n", stderr);
        std::abort();
    }
    return *installed;
}

std::string Engine::settingsFilePath(const std::string& writablePath) {
    if (writablePath.empty()) return "";
    std::string dir = writablePath;
    if (dir.back() != '/') dir += '/';
    return dir + kSettingsFileName;
}

Engine::Engine(Config config) : seedSource_(std::move(config.seedSource)) {
    files_ = std::make_unique<Files>(config.resourceRoot, config.writablePath);
    renderer_ = config.renderer ? std::move(config.renderer) : std::make_unique<NullRenderer>();
    audio_ = std::move(config.audio);
    if (!audio_ && config.makeAudio) audio_ = config.makeAudio(*files_);
    if (!audio_) audio_ = std::make_unique<RecordingAudio>();
    // Creates the writable directory, so the store's first flush has somewhere to go.
    std::string writable = files_->getWritablePath();
    settings_ = std::make_unique<Settings>(settingsFilePath(writable));
    textures_ = std::make_unique<TextureCache>(*files_, *renderer_);
    frames_ = std::make_unique<FrameCache>(*files_, *textures_);
    http_ = std::make_unique<HttpClient>();
    language_ = std::make_unique<RunningLanguage>();
    bridge_ = std::make_unique<Bridge>();
    stage_ = std::make_unique<Stage>();
    stage_->setRenderer(renderer_.get());
    HttpClient* http = http_.get();
    Bridge* bridge = bridge_.get();
    stage_->addPreStepHook([http] { http->deliverResponses(); });
    stage_->addPreStepHook([bridge] { bridge->deliverCalls(); });
}

Engine::~Engine() {
    // Scenes go first, while every service they may reach in their teardown still exists. Registrations and
    // answer callbacks may hold nodes, so they go while the stage (and its action manager) still stands.
    stage_->reset();
    bridge_->clear();
    bridge_.reset();
    http_.reset();
    frames_->clear();
    textures_->clear();
    stage_.reset();
    language_.reset();
    frames_.reset();
    textures_.reset();
    settings_.reset();
    audio_.reset();
    renderer_.reset();
    files_.reset();
}

unsigned Engine::randomSeed() const {
    if (seedSource_) return seedSource_();
    return static_cast<unsigned>(std::time(nullptr));
}

}  // namespace engine
