/*
 * Checks how the desktop host turns outside input into its own values: command lines into options,
 * environment variables into a data folder, SDL keys and pad buttons into engine key codes. The
 * tests work mainly from tables of inputs and expected results. The environment is passed to the
 * resolver as a function, so no test reads or changes the real one, and the key tests need no
 * window or device.
 */
#include <gtest/gtest.h>

#include "platform/desktop/DataDirectory.h"
#include "platform/desktop/DesktopOptions.h"
#include "platform/host/KeyMapping.h"

namespace {

using Args = std::vector<std::string>;

TEST(DesktopOptionsTest, ReadsEveryOptionAndRefusesAnythingElse) {
    // One object and one error string serve every call below. The frame count goes from 30 to -1
    // although the replay command line names no count, so a parse must not keep the value of the
    // call before.
    DesktopOptions o;
    std::string error;
    ASSERT_TRUE(DesktopOptions::parse({}, o, error));
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.frames, -1) << "windowed: runs until closed";

    ASSERT_TRUE(DesktopOptions::parse({"--headless"}, o, error));
    EXPECT_EQ(o.frames, 1) << "headless without --frames draws one frame";

    ASSERT_TRUE(DesktopOptions::parse(
        {"--headless", "--frames", "30", "--screenshot", "s.png", "--data-dir", "/tmp/d", "--seed", "7",
         "--tap", "400,275@5", "--tap", "0,0@0", "--resources", "/opt/r"},
        o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.resourceDir, "/opt/r");
    // The seed may be absent, so it is asserted before it is dereferenced, as is the number of
    // taps before the first is indexed.
    ASSERT_TRUE(o.seed);
    EXPECT_EQ(*o.seed, 7u);
    ASSERT_EQ(o.taps.size(), 2u);
    EXPECT_EQ(o.taps[0].x, 400);
    EXPECT_EQ(o.taps[0].y, 275);
    EXPECT_EQ(o.taps[0].frame, 5);

    ASSERT_TRUE(DesktopOptions::parse({"--headless", "--no-draw"}, o, error));
    EXPECT_TRUE(o.noDraw);
    ASSERT_TRUE(DesktopOptions::parse({"--headless", "--replay", "r.replay"}, o, error)) << error;
    EXPECT_EQ(o.replay, "r.replay");
    EXPECT_EQ(o.frames, -1) << "a headless playback runs to the recording's end";
    ASSERT_TRUE(DesktopOptions::parse({"--record", "out.replay"}, o, error)) << error;
    EXPECT_EQ(o.record, "out.replay");

    // A single number is a range of one, so "7" gives first and last 7, while "3-40" is split at
    // the dash. Drawing is off here though --no-draw is not given: --autoplay brings it along.
    ASSERT_TRUE(DesktopOptions::parse({"--headless", "--autoplay", "--levels", "3-40", "--seeds", "7",
                                       "--report", "r.csv", "--until-cleared"},
                                      o, error))
        << error;
    EXPECT_TRUE(o.autoplay && o.noDraw && o.untilCleared);
    EXPECT_EQ(o.levels.first, 3);
    EXPECT_EQ(o.levels.last, 40);
    EXPECT_EQ(o.seeds.first, 7);
    EXPECT_EQ(o.seeds.last, 7);
    EXPECT_EQ(o.report, "r.csv");

    ASSERT_TRUE(DesktopOptions::parse({"--help"}, o, error));
    EXPECT_TRUE(o.help);
    ASSERT_TRUE(DesktopOptions::parse({"--version"}, o, error));
    EXPECT_TRUE(o.version);

    // Besides malformed values, the table holds the rules between options: --no-draw needs
    // --headless, --autoplay needs both --headless and --report, and --replay excludes a seed,
    // data folder, tap or recording. Ranges are checked too: levels 0 and 101 are refused, as are
    // the reversed "9-2" and the open "1-".
    const Args bad[] = {
        {"--frames", "0"},
        {"--frames", "-3"},
        {"--frames", "12x"},
        {"--frames"},
        {"--data-dir"},
        {"--screenshot", ""},
        {"--seed", "-1"},
        {"--tap", "400,275"},
        {"--tap", "900,10@1"},
        {"--tap", "1,500@1"},
        {"--tap", "a,b@c"},
        {"--tap", "1@2,3"},
        {"--window"},
        {"headless"},
        {"--resources"},
        {"--no-draw"},
        {"--replay"},
        {"--record", ""},
        {"--replay", "r", "--seed", "1"},
        {"--replay", "r", "--data-dir", "d"},
        {"--replay", "r", "--tap", "1,1@1"},
        {"--replay", "r", "--record", "x"},
        {"--autoplay", "--report", "r.csv"},
        {"--headless", "--autoplay"},
        {"--headless", "--autoplay", "--report", "r.csv", "--levels", "0-5"},
        {"--headless", "--autoplay", "--report", "r.csv", "--levels", "9-2"},
        {"--headless", "--autoplay", "--report", "r.csv", "--levels", "1-101"},
        {"--headless", "--autoplay", "--report", "r.csv", "--seeds", "1-"},
    };
    for (const Args& args : bad) {
        // Cleared each time, so that a message left by the previous case cannot pass for this
        // one's.
        error.clear();
        EXPECT_FALSE(DesktopOptions::parse(args, o, error))
            << args[0] << (args.size() > 1 ? " " + args[1] : "");
        EXPECT_FALSE(error.empty()) << "says why";
    }
    EXPECT_NE(DesktopOptions::usage("torvek").find("--headless"), std::string::npos);
}

TEST(DataDirectoryTest, OverrideThenXdgThenHome) {
    // The first usable source wins. An override is taken as it stands, while XDG_DATA_HOME gets
    // "/torvek" appended and counts only when absolute: "relative/xdg" falls through to the home
    // folder. With neither variable set, the result is relative to the working directory.
    struct Case {
        std::string override;
        const char* xdg;
        const char* home;
        std::string expected;
    } cases[] = {
        {"/data/here", "/xdg", "/home/u", "/data/here"},
        {"", "/xdg", "/home/u", "/xdg/torvek"},
        {"", "relative/xdg", "/home/u", "/home/u/.local/share/torvek"},
        {"", nullptr, "/home/u", "/home/u/.local/share/torvek"},
        {"", nullptr, nullptr, "./torvek-data"},
    };
    for (const Case& c : cases) {
        // Stands in for getenv, with null for a variable that is not set.
        auto env = [&c](const char* name) -> const char* {
            return std::string(name) == "XDG_DATA_HOME" ? c.xdg
                   : std::string(name) == "HOME"        ? c.home
                                                        : nullptr;
        };
        EXPECT_EQ(DataDirectory::resolve(c.override, env), c.expected);
    }
}

TEST(KeyMappingTest, DesktopKeysAndPadButtonsBecomeTheGamesKeys) {
    using engine::KeyCode;
    // Several keys may share one code, as Escape and Backspace do. A key without a mapping must
    // give Unknown, here Q.
    struct Case {
        SDL_Keycode key;
        KeyCode code;
    } keys[] = {{SDLK_ESCAPE, KeyCode::Back},  {SDLK_BACKSPACE, KeyCode::Back},
                {SDLK_LEFT, KeyCode::Left},    {SDLK_w, KeyCode::W},
                {SDLK_SPACE, KeyCode::Space},  {SDLK_x, KeyCode::X},
                {SDLK_RETURN, KeyCode::Enter}, {SDLK_KP_ENTER, KeyCode::Enter},
                {SDLK_p, KeyCode::P},          {SDLK_TAB, KeyCode::Tab},
                {SDLK_y, KeyCode::Y},          {SDLK_n, KeyCode::N},
                {SDLK_q, KeyCode::Unknown}};
    for (const Case& c : keys) EXPECT_EQ(KeyMapping::fromKeyboard(c.key), c.code) << SDL_GetKeyName(c.key);

    EXPECT_EQ(KeyMapping::fromControllerButton(SDL_CONTROLLER_BUTTON_A), KeyCode::PadA);
    EXPECT_EQ(KeyMapping::fromControllerButton(SDL_CONTROLLER_BUTTON_B), KeyCode::PadB);
    EXPECT_EQ(KeyMapping::fromControllerButton(SDL_CONTROLLER_BUTTON_START), KeyCode::PadStart);
    EXPECT_EQ(KeyMapping::fromControllerButton(SDL_CONTROLLER_BUTTON_DPAD_UP), KeyCode::PadUp);
    EXPECT_EQ(KeyMapping::fromControllerButton(SDL_CONTROLLER_BUTTON_BACK), KeyCode::PadBack);
    EXPECT_EQ(KeyMapping::fromControllerButton(SDL_CONTROLLER_BUTTON_Y), KeyCode::Unknown);
}

}  // namespace
