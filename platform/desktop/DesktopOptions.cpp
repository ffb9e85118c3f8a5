/*
 * Turns the command line's arguments into a DesktopOptions and supplies the help and version
 * texts. DesktopOptions::parse walks the arguments once from left to right and hands numbers,
 * taps, keys and ranges to small parsers that write their result only when the whole text is good.
 * Rules that tie options together are checked after the walk, so the order of the options does not
 * matter to them. The first problem ends the parse with its reason in error, and by then out may
 * be partly filled.
 */
#include "DesktopOptions.h"

#include <cerrno>
#include <cstdlib>

namespace {

// A whole decimal number in [min, max]; nothing else.
bool parseNumber(const std::string& text, long long min, long long max, long long& out) {
    // strtoll would skip leading blanks and take a sign, so "+5", "-0" and " 5" are refused before
    // it runs. Empty text must go too: strtoll would give 0 with end on the terminator, which
    // passes for a number wherever min is 0.
    if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') return false;
    // strtoll sets errno when a number is out of range but does not clear it on success, so a
    // value left by an earlier call would refuse a good number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // errno catches a number too large for long long, *end catches text after the digits, such as
    // "12x", and both bounds are inclusive. On failure out keeps its old value.
    if (errno != 0 || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

// "X,Y@FRAME": a design point inside the 800 x 480 area and a frame from 0.
bool parseTap(const std::string& text, DesktopOptions::Tap& out) {
    const size_t comma = text.find(',');
    const size_t at = text.find('@');
    // The comma must come before the at sign, or the unsigned length at - comma - 1 below would
    // wrap round. For "10,20@5" comma is 2 and at is 5, so y is the 2 characters from position 3:
    // "20".
    if (comma == std::string::npos || at == std::string::npos || comma > at) return false;
    long long x = 0, y = 0, frame = 0;
    // Both edges count, so 800,480 is a valid point. A second comma or at sign stays inside one
    // number's text and makes it fail: "1,2,3@4" leaves "2,3" for y.
    if (!parseNumber(text.substr(0, comma), 0, 800, x) ||
        !parseNumber(text.substr(comma + 1, at - comma - 1), 0, 480, y) ||
        !parseNumber(text.substr(at + 1), 0, 100000000, frame))
        return false;
    out.x = static_cast<float>(x);
    out.y = static_cast<float>(y);
    out.frame = static_cast<long>(frame);
    return true;
}

// "NAME@FRAME": one of the game's keys by name and a frame from 0.
bool parseKey(const std::string& text, DesktopOptions::Key& out) {
    // The names --key accepts, matched exactly and with case, so "Left" is unknown. A name added
    // here also belongs in parse's error text and in usage, which list the names by hand.
    static const struct {
        const char* name;
        engine::KeyCode code;
    } kNames[] = {
        {"left", engine::KeyCode::Left},
        {"right", engine::KeyCode::Right},
        {"up", engine::KeyCode::Up},
        {"down", engine::KeyCode::Down},
        {"enter", engine::KeyCode::Enter},
        {"space", engine::KeyCode::Space},
        {"escape", engine::KeyCode::Back},
        {"tab", engine::KeyCode::Tab},
        {"p", engine::KeyCode::P},
        {"x", engine::KeyCode::X},
        {"y", engine::KeyCode::Y},
        {"n", engine::KeyCode::N},
        {"pad-a", engine::KeyCode::PadA},
        {"pad-b", engine::KeyCode::PadB},
        {"pad-start", engine::KeyCode::PadStart},
        {"pad-left", engine::KeyCode::PadLeft},
        {"pad-right", engine::KeyCode::PadRight},
        {"pad-up", engine::KeyCode::PadUp},
        {"pad-down", engine::KeyCode::PadDown},
    };
    const size_t at = text.find('@');
    if (at == std::string::npos) return false;
    const std::string name = text.substr(0, at);
    long long frame = 0;
    // An at sign at the very end leaves empty text here, which parseNumber refuses, so "left@"
    // fails.
    if (!parseNumber(text.substr(at + 1), 0, 100000000, frame)) return false;
    for (const auto& k : kNames) {
        if (name == k.name) {
            out.code = k.code;
            out.frame = static_cast<long>(frame);
            return true;
        }
    }
    return false;
}

// "A-B" or "N": whole numbers in [min, max], A no greater than B.
bool parseRange(const std::string& text, long long min, long long max, DesktopOptions::Range& out) {
    // Splits at the first dash: "3-7" gives 3 and 7, while "-5" leaves an empty first half and
    // "1-2-3" leaves "2-3" as the second, so both fail. Without a dash, "5" gives 5 to 5. Equal
    // ends are allowed, reversed ones are not.
    const size_t dash = text.find('-');
    long long a = 0, b = 0;
    if (dash == std::string::npos) {
        if (!parseNumber(text, min, max, a)) return false;
        b = a;
    } else if (!parseNumber(text.substr(0, dash), min, max, a) ||
               !parseNumber(text.substr(dash + 1), min, max, b) || a > b) {
        return false;
    }
    out.first = static_cast<long>(a);
    out.last = static_cast<long>(b);
    return true;
}

}  // namespace

bool DesktopOptions::parse(const std::vector<std::string>& args, DesktopOptions& out, std::string& error) {
    out = DesktopOptions{};
    bool framesGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the argument after the option, whatever it begins with, and moves i onto it, so
        // the loop's ++i then steps past it. An empty value counts as missing, which lets the
        // checks after the loop read an empty string as "not given".
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = arg + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        // Help and version only set a flag: the arguments after them are still parsed, and a bad
        // one still makes parse return false.
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--version") {
            out.version = true;
        } else if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--no-draw") {
            out.noDraw = true;
        } else if (arg == "--data-dir") {
            if (!value(out.dataDir)) return false;
        } else if (arg == "--resources") {
            if (!value(out.resourceDir)) return false;
        } else if (arg == "--screenshot") {
            if (!value(out.screenshot)) return false;
        } else if (arg == "--frames") {
            long long n = 0;
            if (!value(v)) return false;
            if (!parseNumber(v, 1, 100000000, n)) {
                error = "--frames needs a whole number of frames from 1, not \"" + v + "\"";
                return false;
            }
            out.frames = static_cast<long>(n);
            framesGiven = true;
        } else if (arg == "--seed") {
            long long n = 0;
            if (!value(v)) return false;
            // The upper bound is the largest 32-bit unsigned number, so the cast to unsigned below
            // keeps the value. Seed 0 is a real seed, since the optional tells "given" apart from
            // the number.
            if (!parseNumber(v, 0, 4294967295LL, n)) {
                error = "--seed needs a whole number from 0 to 4294967295, not \"" + v + "\"";
                return false;
            }
            out.seed = static_cast<unsigned>(n);
        } else if (arg == "--record") {
            if (!value(out.record)) return false;
        } else if (arg == "--replay") {
            if (!value(out.replay)) return false;
        } else if (arg == "--scores") {
            if (!value(out.scores)) return false;
            // rfind from position 0 can match only at the start, so this is a prefix test. Nothing
            // after the scheme is looked at.
            if (out.scores.rfind("http://", 0) != 0 && out.scores.rfind("https://", 0) != 0) {
                error = "--scores needs an http:// or https:// address";
                return false;
            }
        } else if (arg == "--scores-name") {
            if (!value(out.scoresName)) return false;
        } else if (arg == "--watch") {
            std::string id;
            if (!value(id)) return false;
            char* end = nullptr;
            out.watch = std::strtoll(id.c_str(), &end, 10);
            // 0 in watch means no run, so an ID must be above it. *end refuses text after the
            // digits, such as "12x".
            if (id.empty() || *end || out.watch <= 0) {
                error = "--watch needs the number of a run of the scores service";
                return false;
            }
        } else if (arg == "--autoplay") {
            out.autoplay = true;
        } else if (arg == "--until-cleared") {
            out.untilCleared = true;
        } else if (arg == "--report") {
            if (!value(out.report)) return false;
        } else if (arg == "--levels") {
            if (!value(v)) return false;
            if (!parseRange(v, 1, 100, out.levels)) {
                error = "--levels needs a level or a range A-B of levels from 1 to 100, not \"" + v + "\"";
                return false;
            }
        } else if (arg == "--seeds") {
            if (!value(v)) return false;
            if (!parseRange(v, 0, 4294967295LL, out.seeds)) {
                error =
                    "--seeds needs a seed or a range A-B of seeds from 0 to 4294967295, not \"" + v + "\"";
                return false;
            }
        } else if (arg == "--tap") {
            Tap tap;
            if (!value(v)) return false;
            if (!parseTap(v, tap)) {
                error = "--tap needs X,Y@FRAME (a design point in 800 x 480 and a frame from 0), not \"" + v +
                        "\"";
                return false;
            }
            // Repeated taps add up in the order given, not sorted by frame, whereas a repeated
            // --frames or --seed keeps the last value.
            out.taps.push_back(tap);
        } else if (arg == "--key") {
            Key key;
            if (!value(v)) return false;
            if (!parseKey(v, key)) {
                error =
                    "--key needs NAME@FRAME (left, right, up, down, enter, space, escape, tab, p, x, y, n, "
                    "pad-a, pad-b, pad-start, pad-left, pad-right, pad-up, pad-down), not \"" +
                    v + "\"";
                return false;
            }
            out.keys.push_back(key);
        } else {
            error = "unknown option \"" + arg + "\"";
            return false;
        }
    }
    // Comes before the --no-draw rule, so a missing --headless is reported against --autoplay, the
    // option that was typed.
    if (out.autoplay && (!out.headless || out.report.empty() || !out.replay.empty())) {
        error = "--autoplay needs --headless and --report FILE, and cannot play a replay";
        return false;
    }
    // Set once the check above has made sure of --headless, so the rule below cannot fail over a
    // --no-draw the user did not give.
    if (out.autoplay) out.noDraw = true;
    if (out.noDraw && !out.headless) {
        error = "--no-draw needs --headless";
        return false;
    }
    if (out.watch > 0 && !out.replay.empty()) {
        error = "--watch plays a run of the scores service; it cannot be used with --replay";
        return false;
    }
    if (!out.replay.empty() || out.watch > 0) {
        // A replay starts from its own data, seed and inputs.
        const char* clash = !out.record.empty()    ? "--record"
                            : !out.dataDir.empty() ? "--data-dir"
                            : out.seed             ? "--seed"
                            : !out.taps.empty()    ? "--tap"
                                                   : nullptr;
        // Only the first clash in the order above is named: --record together with --seed reports
        // --record. out.seed tests whether a seed was given, so --seed 0 clashes too.
        if (clash) {
            error = std::string("--replay plays a recording as it is; it cannot be used with ") + clash;
            return false;
        }
        // Returns before the one-frame default below: a headless playback without --frames keeps
        // frames at -1 and is not cut off after its first frame.
        return true;
    }
    // Without a window there is nothing to close, so the run gets a limit; framesGiven keeps a
    // --frames value from being overwritten.
    if (out.headless && !framesGiven) out.frames = 1;
    return true;
}

std::string DesktopOptions::versionLine() {
    return std::string("torvek ") + TORVEK_VERSION + "\n";
}

std::string DesktopOptions::usage(const std::string& program) {
    // The compiler joins TORVEK_VERSION to the literals on either side, so it must be a macro for
    // a string literal. Bounds, defaults and key names are written into this text by hand; a
    // change to parseTap, parseKey or the struct's defaults has to be repeated here.
    return "Torvek " TORVEK_VERSION
           ", an arcade maze game\n"
           "\n"
           "Usage: " +
           program +
           " [options]\n"
           "\n"
           "  --data-dir DIR        keep the settings and the saved game in DIR\n"
           "                        (default: $XDG_DATA_HOME/torvek, else ~/.local/share/torvek)\n"
           "  --headless            run without a window or sound (needs no display)\n"
           "  --no-draw             with --headless: run the frames without drawing them (a screenshot\n"
           "                        still draws the last one)\n"
           "  --frames N            stop after N frames (headless: 1 unless given; one frame is 1/60 s)\n"
           "  --screenshot FILE     save the last frame drawn as a PNG when the run ends\n"
           "  --seed N              use a fixed random seed\n"
           "  --tap X,Y@FRAME       tap the design point X,Y (0..800, 0..480, origin bottom left)\n"
           "                        just before frame FRAME runs (frames count from 0); repeatable\n"
           "  --key NAME@FRAME      press and let go a key just before frame FRAME runs: left, right,\n"
           "                        up, down, enter, space, escape, tab, p, x, y, n, or a gamepad's\n"
           "                        pad-a, pad-b, pad-start, pad-left, pad-right, pad-up, pad-down\n"
           "  --resources DIR       read the game's assets from DIR (default: found beside the program)\n"
           "  --scores URL          send each finished game to this scores service, once you agree\n"
           "  --scores-name NAME    the name your games go under there (default: your login)\n"
           "  --watch ID            download run ID of the scores service and play it back\n"
           "  --record FILE         write the replay of this run to FILE\n"
           "                        (default: last.replay in the data directory)\n"
           "  --replay FILE         play a replay back: in the window (Space pauses, Up and Down\n"
           "                        change the speed, Right steps one frame while paused), or with\n"
           "                        --headless as fast as possible; exits 3 if the game no longer\n"
           "                        plays the same\n"
           "  --autoplay            with --headless and --report: the game plays itself and reports\n"
           "                        how hard each level is; it draws nothing\n"
           "  --levels A-B          the levels it plays (default 1-100)\n"
           "  --seeds A-B           the random seeds it plays each level on (default 1-20)\n"
           "  --report FILE.csv     one line an attempt: level,seed,outcome,seconds,cause (outcome\n"
           "                        cleared, died or timeout; cause the enemy kind, own-bomb or time)\n"
           "  --until-cleared       stop a level's seeds at its first clear; exit 4 if a level is\n"
           "                        cleared on none\n"
           "                        Each attempt starts on its level with what a player who took every\n"
           "                        earlier power-up keeps after a death (bombs, blast length, speed),\n"
           "                        with no spare life, and ends at the clear, the death or the end\n"
           "                        of the countdown\n"
           "  --version             show the version\n"
           "  --help                show this text\n"
           "\n"
           "Controls (the mouse and touch screens work as well):\n"
           "  keyboard   arrows or W A S D walk, Space lays a bomb, X or Enter sets off your bombs\n"
           "             (with the remote power-up), P pauses and resumes, Escape or Backspace goes back,\n"
           "             F11 switches full screen\n"
           "  gamepad    d-pad or left stick walks, A lays a bomb, B sets off your bombs, Start pauses\n"
           "             and resumes, Back goes back\n"
           "  menus      arrows, the d-pad or Tab choose a button, Enter, Space or A press it, Escape\n"
           "             or B go back; Y and N answer a question\n";
}
