#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/scene/Scene.h"

class GameScene;
class TorvekApp;

// What the fuzz targets share: temporary folders that are removed when the process ends, and one headless
// engine for the whole run (no drawing, recorded audio, a fixed seed), so each input only pays for its own
// work.
namespace torvek::fuzz {

// A fresh folder, in memory where the system offers it (/dev/shm), removed at exit.
std::string makeTempDir();
// Replaces the file's content with the bytes; false when it cannot be written.
bool writeBytes(const std::string& path, const uint8_t* data, size_t size);
// A resource root in a temporary folder that shows every entry of the real resources through a link,
// except `ownFolder`, which is a real, empty folder the target fills.
std::string mirrorResources(const std::string& ownFolder);

// Installs the engine once over `resourceRoot` and runs the app's launch (sprite sheets, effects) with an
// empty first scene. Later calls keep the engine installed first; it lives until the process ends.
void installEngine(const std::string& resourceRoot);
// The app installEngine launched.
TorvekApp& app();
// A new level of the stored progress, made the app's running level; `game` is set to it.
engine::RefPtr<engine::Scene> openLevel(GameScene*& game);
// Shows `scene` in place of the running one at the next frame.
void show(engine::Scene* scene);
// Steps `frames` frames of `dt` seconds.
void step(int frames, float dt = 1.0f / 60.0f);
// Puts an empty scene on the stage and steps once, so the previous scene and everything it held are freed.
void clearStage();

// Damaged data files are told on stderr; a fuzz run reads thousands a second, so their lines are dropped.
void quietDataFiles();

// Text that an XML plist keeps exactly as it is (no control characters, not only spaces).
bool isPlainXmlText(const std::string& text);

// Stops the run with a crash report when `condition` fails, so a broken promise counts as a finding.
void require(bool condition, const char* what);

}  // namespace torvek::fuzz
