#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/render/Renderer.h"

namespace engine {

class Bridge;
class FrameCache;
class Files;
class HttpClient;
struct RunningLanguage;
class Settings;
class Stage;
class TextureCache;

// The services the game reaches: installed once at start by the platform or a test, torn down at the end.
// Everything is owned here; the game holds plain pointers or references.
class Engine {
  public:
    struct Config {
        std::string resourceRoot;            // folder holding the assets ("Resources/")
        std::string writablePath;            // the app's data directory
        std::unique_ptr<Renderer> renderer;  // null: a NullRenderer
        std::unique_ptr<Audio> audio;        // null: made by makeAudio, else a RecordingAudio
        // Makes the audio backend from the engine's files (ModuleAudio::start, SdlAudio::open); a null result
        // falls back to a RecordingAudio.
        std::function<std::unique_ptr<Audio>(Files&)> makeAudio;
        std::function<unsigned()> seedSource;  // null: the current time in seconds
    };

    // Creates and installs the engine; there is one at a time (installing again first tears down the old).
    static Engine& install(Config config);
    // Tears down the installed engine (scenes first, then services); still installed while that runs.
    static void uninstall();
    static bool isInstalled();
    // The installed engine.
    static Engine& get();

    Stage& stage() { return *stage_; }
    Audio& audio() { return *audio_; }
    Settings& settings() { return *settings_; }
    Files& files() { return *files_; }
    TextureCache& textures() { return *textures_; }
    FrameCache& frames() { return *frames_; }
    HttpClient& http() { return *http_; }
    Bridge& bridge() { return *bridge_; }
    Renderer& renderer() { return *renderer_; }
    // The language the texts are shown in (English, with no catalogue, until one is chosen).
    RunningLanguage& language() { return *language_; }
    // A seed for the game's random generator (the current time in seconds unless a test set its own).
    unsigned randomSeed() const;

    // The settings store's file, in the writable directory; "" (a store kept in memory) without one.
    static constexpr const char* kSettingsFileName = "settings.plist";
    static std::string settingsFilePath(const std::string& writablePath);

    ~Engine();

  private:
    explicit Engine(Config config);

    std::unique_ptr<Files> files_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<FrameCache> frames_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<Bridge> bridge_;
    std::unique_ptr<Stage> stage_;
    std::unique_ptr<RunningLanguage> language_;
    std::function<unsigned()> seedSource_;
};

}  // namespace engine
