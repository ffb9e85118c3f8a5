/*
 * Reads the command line into a ServiceOptions. parse() walks the arguments once from left to
 * right; two lambdas fetch the value after an option and check its range, and listenAddress()
 * splits host from port. It stops at the first mistake with a message in `error`, leaving in `out`
 * what was read so far, so `out` is to be used only after true. A repeated option overwrites the
 * earlier one, and options not given keep the value `out` came with.
 */
#include "scores/service/ServiceOptions.h"

#include <cstdlib>
#include <cstring>

namespace {

bool number(const char* text, double low, double high, double& out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    // The whole text must be a number, so 10s and an empty value fail. The range test is negated
    // as a whole because strtod accepts nan, for which both comparisons are false.
    if (!*text || *end || !(v >= low && v <= high)) return false;
    out = v;
    return true;
}

bool listenAddress(const std::string& text, std::string& host, int& port) {
    // The last colon separates the port, so a bracketed IPv6 host keeps its own: [::1]:8080 gives
    // host ::1 and port 8080. An empty host, as in :8080, is refused.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    double p = 0;
    if (!number(text.c_str() + colon + 1, 0, 65535, p)) return false;
    host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    port = static_cast<int>(p);
    return true;
}

}  // namespace

// The defaults shown are plain text, not taken from the fields, so a changed default has to be
// changed here too. --verify-worker is accepted by parse() but not listed.
const char* ServiceOptions::usage() {
    return "Usage: torvek-scores --listen HOST:PORT --db FILE.sqlite|postgresql://...\n"
           "Keeps the leaderboard of verified runs: every submitted replay is played with the game's own "
           "rules\n"
           "and is listed with the score the game reached.\n"
           "\n"
           "  --listen HOST:PORT   the address to serve (port 0: any free port, printed on start)\n"
           "  --db WHERE           a SQLite file, or a postgresql:// address shared by several instances\n"
           "  --workers N          replays verified at once by this instance (default: one per core; 0 "
           "takes\n"
           "                       no verification work, as a front end of a shared PostgreSQL)\n"
           "  --queue N            submissions waiting at most before new ones are answered 503 (64)\n"
           "  --submit-rate N      submissions per minute from one address (30; 0: no limit)\n"
           "  --submit-burst N     submissions at once from one address (10)\n"
           "  --read-rate N        other requests per minute from one address (6000; 0: no limit)\n"
           "  --client-timeout S   a client that sends or reads slower is dropped after S seconds (10)\n"
           "  --verify-timeout S   the longest one replay may take to verify (30)\n"
           "  --wait S             how long a submission waits for its verification (60)\n"
           "  --threads N          connections served at once (16)\n"
           "  --resources DIR      the game's assets and levels (default: found beside the program)\n"
           "  --version, --help\n";
}

bool ServiceOptions::parse(int argc, char** argv, ServiceOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advances `i` itself, so the loop does not read the value as the next option. `arg` is a
        // copy and still names the option in the message.
        auto value = [&](const char*& into) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        const char* v = nullptr;
        double d = 0;
        // Writes `into` only after the range check, so a bad value leaves the field as it was.
        // Options stored as int go through `n` and a cast, which drops a fraction: --queue 2.7
        // gives 2.
        auto numeric = [&](double low, double high, double& into) {
            if (!value(v)) return false;
            if (!number(v, low, high, d)) {
                error = "bad value for " + arg + ": " + v;
                return false;
            }
            into = d;
            return true;
        };
        double n = 0;
        if (arg == "--help" || arg == "-h") {
            // Only sets a flag and goes on, so an unknown option after --help is still an error.
            out.help = true;
        } else if (arg == "--version") {
            out.version = true;
        } else if (arg == "--verify-worker") {
            out.verifyWorker = true;
        } else if (arg == "--listen") {
            if (!value(v)) return false;
            if (!listenAddress(v, out.host, out.port)) {
                error = std::string("bad address for --listen (HOST:PORT): ") + v;
                return false;
            }
        } else if (arg == "--db") {
            if (!value(v)) return false;
            out.database = v;
        } else if (arg == "--resources") {
            if (!value(v)) return false;
            out.resourceDir = v;
        } else if (arg == "--workers") {
            if (!numeric(0, 1024, n)) return false;
            out.workers = static_cast<int>(n);
            // Zero is a valid count, so this flag is what tells main() not to replace it with the
            // number of cores.
            out.workersGiven = true;
        } else if (arg == "--queue") {
            if (!numeric(1, 1000000, n)) return false;
            out.queue = static_cast<int>(n);
        } else if (arg == "--threads") {
            if (!numeric(1, 1024, n)) return false;
            out.threads = static_cast<int>(n);
        } else if (arg == "--submit-rate") {
            if (!numeric(0, 1e9, out.submitPerMinute)) return false;
        } else if (arg == "--submit-burst") {
            if (!numeric(1, 1e9, out.submitBurst)) return false;
        } else if (arg == "--read-rate") {
            if (!numeric(0, 1e9, out.readPerMinute)) return false;
        } else if (arg == "--client-timeout") {
            if (!numeric(0.1, 3600, out.clientTimeout)) return false;
        } else if (arg == "--verify-timeout") {
            if (!numeric(0.1, 3600, out.verifyTimeout)) return false;
        } else if (arg == "--wait") {
            if (!numeric(0.1, 3600, out.submitWait)) return false;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    // Checked after the loop because the options may come in any order. These three modes end in
    // main() before the database is opened, so they need no --db.
    if (!out.help && !out.version && !out.verifyWorker && out.database.empty()) {
        error = "--db is needed";
        return false;
    }
    return true;
}
