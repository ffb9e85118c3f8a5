#pragma once

#include <cstddef>
#include <string>

namespace engine {

// The app's own data files (settings, saved game, leaderboard): read without ever blocking, replaced whole,
// and kept aside when damaged. Every failure comes back with a line that says what failed and where.
class DataFile {
  public:
    enum class ReadStatus {
        Ok,          // `out` holds the whole file
        Missing,     // no such file: a first run, not a fault
        NotRegular,  // a directory, FIFO, device or socket sits at the path; nothing was read from it
        TooLarge,    // larger than the limit; nothing kept
        Failed,      // could not be opened or read (permissions, I/O)
    };

    // Reads the file whole. The open never blocks (a FIFO with no writer, a device) and only a regular file
    // is read. `why` (optional) receives a description of anything but Ok and Missing.
    static ReadStatus read(const std::string& path, std::string& out, size_t maxBytes,
                           std::string* why = nullptr);

    // Replaces the file with `data`: a temporary file is made fresh and exclusively beside it (a unique
    // name, links never followed), written, synced, renamed over the target, and the directory synced. On
    // failure the target keeps its previous content, the temporary file is gone and `why` says what failed.
    static bool replace(const std::string& path, const std::string& data, std::string* why = nullptr);

    // Moves a damaged file aside to "<path>.damaged" (replacing an older one there), so the next write
    // starts afresh without losing it. Returns the line to tell: what was wrong, where, and what was kept.
    // `what` describes the damage ("not a property list"), `fallback` what the app goes on with.
    static std::string keepDamaged(const std::string& path, const std::string& what,
                                   const std::string& fallback);

    // Whether files can be created in `dir`; `why` (optional) says why not.
    static bool isWritableDirectory(const std::string& dir, std::string* why = nullptr);

    // Writes "torvek: <line>" to stderr, or hands the line to the teller set in its place.
    static void tell(const std::string& line);
    // Replaces stderr as the place told lines go (a fuzz run that reads thousands of damaged files a
    // second); null goes back to stderr.
    using Teller = void (*)(const std::string& line);
    static void setTeller(Teller teller);

    static constexpr const char* kDamagedSuffix = ".damaged";
};

}  // namespace engine
