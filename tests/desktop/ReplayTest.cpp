/*
 * Plays the game at random through DesktopHost's event handling while it records, then gives the
 * file to a new host, which must reach the same digests and exit with 0. A second test alters or
 * cuts a recording and expects the matching exit code and message. Both rely on playAtRandom,
 * whose choices are the same on each run because the game seed and the generator's seed are fixed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "engine/Engine.h"
#include "engine/replay/ReplayFile.h"
#include "engine/scene/Stage.h"
#include "platform/desktop/DesktopHost.h"
#include "support/TempDir.h"

using torvek::test::TempDir;

namespace {

SDL_Event keyEvent(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    return e;
}

// A click at a design point of the 800 x 480 headless surface (pixels have y downwards).
void click(DesktopHost& host, float x, float y) {
    // Press and release are handled back to back, with no frame between them.
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>(x);
        // Design y runs upwards, so y = 200 becomes pixel row 280.
        e.button.y = static_cast<Sint32>(480 - y);
        host.handleEvent(e);
    }
}

SDL_Event focusEvent(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

// Minutes of play by random presses and clicks, through the host's own event handling, recorded to `path`.
void playAtRandom(const TempDir& dir, const std::string& path, int frames) {
    DesktopOptions o;
    o.headless = true;
    o.dataDir = dir.path("data");
    o.seed = 20261225;
    o.record = path;
    DesktopHost host(o);
    // ASSERT needs a function that returns void, so this helper must stay one.
    ASSERT_TRUE(host.start());
    engine::Stage& stage = engine::Engine::get().stage();
    stage.setRenderer(nullptr);
    // The standard fixes mt19937's output for a given seed, and `%` is used on it below instead of
    // a distribution, whose results may differ between libraries.
    std::mt19937 random(77);
    const SDL_Keycode directions[] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN};
    // New game, continue, the pause menu's play, the offer's video and its give-up.
    const float buttons[][2] = {{400, 200}, {400, 120}, {460, 330}, {400, 225}, {600, 330}};
    SDL_Keycode held = SDLK_UNKNOWN;
    int nextAction = 30;
    for (int f = 0; f < frames; ++f) {
        if (f == 30) click(host, 400, 200);
        if (f == nextAction) {
            // The gap is 10 to 89 frames. It is never 0, so the next action lies ahead of f and
            // the equality test can't miss it.
            nextAction += 10 + static_cast<int>(random() % 80);
            // Out of 100 rolls, 65 change the direction, 8 press Space, 4 X, 16 click a button, 3
            // press P and 4 take the focus away and back.
            const int roll = static_cast<int>(random() % 100);
            if (roll < 65) {
                // The old direction goes up before a new one goes down, so at most one is held.
                // Rolls 55 to 64 only let go.
                if (held != SDLK_UNKNOWN) host.handleEvent(keyEvent(held, false));
                held = roll < 55 ? directions[random() % 4] : SDLK_UNKNOWN;
                if (held != SDLK_UNKNOWN) host.handleEvent(keyEvent(held, true));
            } else if (roll < 73) {
                host.handleEvent(keyEvent(SDLK_SPACE, true));
                host.handleEvent(keyEvent(SDLK_SPACE, false));
            } else if (roll < 77) {
                host.handleEvent(keyEvent(SDLK_x, true));
                host.handleEvent(keyEvent(SDLK_x, false));
            } else if (roll < 93) {
                const auto& b = buttons[random() % 5];
                click(host, b[0], b[1]);
            } else if (roll < 96) {
                host.handleEvent(keyEvent(SDLK_p, true));
                host.handleEvent(keyEvent(SDLK_p, false));
            } else {
                // Away and back between two frames: held keys and touches are let go.
                host.handleEvent(focusEvent(false));
                host.handleEvent(focusEvent(true));
                // The lost focus has already released the key; keeping it here would send a second
                // release later.
                held = SDLK_UNKNOWN;
            }
        }
        // Each step gets the same fixed length instead of measured time, so a run doesn't depend
        // on the machine's speed.
        stage.step(static_cast<float>(stage.getAnimationInterval()));
    }
    // Comes before the caller reads the file, which is expected to carry its end mark and last
    // frame.
    host.shutDown();
}

}  // namespace

// The recording also runs in the sanitizer build: the same seeded game ends with the same digests there.
TEST(ReplayTest, MinutesOfRandomPlayPlayBackWithTheSameDigests) {
    TempDir dir;
    const std::string path = dir.path("random.replay");
    // 14400 frames, four minutes at 60 a second.
    constexpr int kFrames = 60 * 60 * 4;
    playAtRandom(dir, path, kFrames);

    engine::ReplayFile file;
    std::string error;
    ASSERT_TRUE(engine::ReplayFile::parse(TempDir::read(path), file, error)) << error;
    EXPECT_TRUE(file.ended);
    EXPECT_EQ(file.endFrame, static_cast<uint64_t>(kFrames));
    size_t inLevel = 0, focus = 0, keys = 0;
    // A comparison adds 0 or 1, so this counts the checks with more than one field, taken as play
    // inside a level. These counts make sure that the run exercised enough to be worth comparing.
    for (const auto& check : file.checks) inLevel += check.fields.size() > 1;
    for (const auto& e : file.events) {
        focus += e.kind == engine::ReplayFile::Event::Kind::Focus;
        keys += e.kind == engine::ReplayFile::Event::Kind::Key;
    }
    EXPECT_GT(inLevel, file.checks.size() / 2) << "most of the run is play, not menus";
    EXPECT_GT(focus, 0u);
    EXPECT_GT(keys, 100u);

    // TORVEK_KEEP_REPLAY=FILE keeps the run, to play it back in another build.
    if (const char* keep = std::getenv("TORVEK_KEEP_REPLAY"))
        std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);

    // No seed or data directory is given: the recording alone has to be enough.
    DesktopOptions replay;
    replay.headless = true;
    replay.replay = path;
    testing::internal::CaptureStderr();
    const int code = DesktopHost(replay).run();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << said;
}

TEST(ReplayTest, ADamagedReplayAndOneThatNoLongerMatchesFailWithTheirReasons) {
    TempDir dir;
    const std::string path = dir.path("short.replay");
    playAtRandom(dir, path, 60 * 20);
    std::string text = TempDir::read(path);
    // A recording that says the score was another: the game no longer plays as recorded.
    const size_t at = text.find(" score=0 ", text.find("\nH 600 "));
    // Catches both misses: if the "H 600" line isn't there, the inner find gives npos, and a
    // search from npos finds nothing either.
    ASSERT_NE(at, std::string::npos);
    // Old and new text are both 9 characters long, so the rest of the file keeps its place. The
    // game still arrives at 0, which is why the message reads "score is 0, recorded 5".
    text.replace(at, 9, " score=5 ");

    struct Case {
        std::string bytes;
        int code;
        const char* says;
    };
    // A well-formed file that disagrees and a file that can't be read have separate exit codes.
    // The 40 byte case begins as a real recording and then breaks off.
    const Case cases[] = {
        {text, DesktopHost::kExitDiverged, "score is 0, recorded 5"},
        {text.substr(0, 40), DesktopHost::kExitBadReplay, "is damaged or not a replay"},
        {"PK\x03\x04 not a replay", DesktopHost::kExitBadReplay, "is damaged or not a replay"},
    };
    for (const Case& c : cases) {
        DesktopOptions o;
        o.headless = true;
        o.replay = dir.write("case.replay", c.bytes);
        testing::internal::CaptureStderr();
        EXPECT_EQ(DesktopHost(o).run(), c.code) << c.says;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
}
