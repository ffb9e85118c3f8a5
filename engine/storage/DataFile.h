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

    // Whether a symbolic link at the path is read through (the player may link a file of theirs there) or
    // refused as not a regular file (a copy that leaves the folder must hold only what the folder holds).
    enum class Links { Follow, Refuse };

    // Reads the file whole. The open never blocks (a FIFO with no writer, a device) and only a regular file
    // is read. `why` (optional) receives a description of anything but Ok and Missing.
    static ReadStatus read(const std::string& path, std::string& out, size_t maxBytes,
                           std::string* why = nullptr, Links links = Links::Follow);

    // Replaces the file with `data`: a temporary file is made fresh and exclusively beside it (a unique
    // name, links never followed), written, synced, renamed over the target, and the directory synced. On
    // failure the target keeps its previous content, the temporary file is gone and `why` says what failed.
    static bool replace(const std::string& path, const std::string& data, std::string* why = nullptr);

    // A file to be written bit by bit (a recording), in place of `path`: made fresh and exclusively beside
    // it as replace() makes its temporary file, given `head`, then renamed over the target, so whatever was
    // at the name (a link, a FIFO, an older file) is replaced, never written through. The descriptor, open
    // for the rest, or -1 with `why` saying what failed; the target then keeps its previous content.
    static int createFresh(const std::string& path, const std::string& head, std::string* why = nullptr);

    // Moves a damaged file aside to "<path>.damaged" (replacing an older damaged file there), so the next
    // write starts afresh without losing it; when that name holds something else (a directory), to the first
    // free "<path>.damaged-N". Returns the line to tell: what was wrong, where, and what was kept. `what`
    // describes the damage ("not a property list"), `fallback` what the app goes on with.
    static std::string keepDamaged(const std::string& path, const std::string& what,
                                   const std::string& fallback);

    // Removes the temporary files that writes into `dir` left when their process died before finishing
    // them. Only files of this class's own naming are touched; call it only while no other writer uses the
    // folder. Returns how many were removed.
    static int removeStaleTemporaries(const std::string& dir);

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
