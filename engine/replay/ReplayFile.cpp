/*
 * Turns a recorded run into text and back. The writers append one record at a time to a string the
 * caller owns; reading goes through a Parser, which pulls lines and counted byte blocks from a
 * Reader and fills a ReplayFile as it goes. The header comes first and is closed by a "play" line,
 * and the records after it carry frames that may not go down. Each format string in a writer has
 * its counterpart in a Parser method, so the two must change together.
 */
#include "engine/replay/ReplayFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/bridge/Bridge.h"

namespace engine {

namespace {

using Phase = EventDispatcher::TouchPhase;

struct KeyNameEntry {
    KeyCode key;
    const char* name;
};
// Serves both directions: a code listed here is written by its name and looked up by it again.
// Renaming an entry makes recordings that hold the old name unreadable.
constexpr KeyNameEntry kKeyNames[] = {
    {KeyCode::Back, "Back"},   {KeyCode::Left, "Left"},
    {KeyCode::Right, "Right"}, {KeyCode::Up, "Up"},
    {KeyCode::Down, "Down"},   {KeyCode::W, "W"},
    {KeyCode::A, "A"},         {KeyCode::S, "S"},
    {KeyCode::D, "D"},         {KeyCode::Space, "Space"},
    {KeyCode::X, "X"},         {KeyCode::Enter, "Enter"},
    {KeyCode::P, "P"},         {KeyCode::Unknown, "Unknown"},
};

// Any phase but the first three becomes C, which touches() reads back as Cancelled.
const char* phaseLetter(Phase p) {
    switch (p) {
        case Phase::Began:
            return "B";
        case Phase::Moved:
            return "M";
        case Phase::Ended:
            return "E";
        default:
            return "C";
    }
}

// Appends printf output through a stack buffer: no allocation while `out` has room.
template <typename... Args>
void appendf(std::string& out, const char* format, Args... args) {
    // Room for 159 characters and the terminator. Longer output is cut, so file contents and HTTP
    // bodies are appended directly and do not pass through here.
    char buf[160];
    const int n = std::snprintf(buf, sizeof buf, format, args...);
    // snprintf returns the length it wanted, not the length it wrote: for n = 200 only 159
    // characters are in buf. A negative n is an error and appends nothing.
    if (n > 0) out.append(buf, std::min(static_cast<size_t>(n), sizeof buf - 1));
}

// uint64_t is unsigned long on some platforms, while %llu needs exactly unsigned long long in a
// variable argument list.
unsigned long long frameArg(uint64_t frame) {
    return static_cast<unsigned long long>(frame);
}

// Reads the file line by line, with byte blocks of a stated length in between.
class Reader {
  public:
    // Keeps a reference, so the string must outlive the Reader.
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}

    bool atEnd() const { return pos_ >= bytes_.size(); }
    int line() const { return line_; }

    // The next line without its '\n'; false at the end of the bytes or on a line without an end.
    bool nextLine(std::string& out) {
        if (atEnd()) return false;
        const size_t nl = bytes_.find('\n', pos_);
        // Leaves pos_ where it is, so atEnd() stays false and run() can tell a cut last line from
        // a proper end.
        if (nl == std::string::npos) return false;
        out.assign(bytes_, pos_, nl - pos_);
        pos_ = nl + 1;
        ++line_;
        return true;
    }
    // `size` bytes and the '\n' after them.
    bool block(size_t size, std::string& out) {
        // The subtractions cannot wrap, as pos_ never passes the size, and the first test keeps
        // the index in range. With 10 bytes left a block may take 9, since the tenth must be the
        // newline.
        if (size > bytes_.size() - pos_ || bytes_.size() - pos_ - size < 1 || bytes_[pos_ + size] != '\n')
            return false;
        out.assign(bytes_, pos_, size);
        // Newlines inside the block count too, so later errors name the true line of the file: a
        // block holding one newline adds 2.
        line_ += static_cast<int>(std::count(out.begin(), out.end(), '\n')) + 1;
        pos_ += size + 1;
        return true;
    }

  private:
    const std::string& bytes_;
    size_t pos_ = 0;
    int line_ = 0;
};

// Splits at spaces only. Runs of spaces, and spaces at either end, give no empty words, so callers
// can rely on the word count.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        const size_t j = line.find(' ', i);
        const size_t end = j == std::string::npos ? line.size() : j;
        if (end > i) words.push_back(line.substr(i, end - i));
        i = end + 1;
    }
    return words;
}

// Digits only, because strtoull alone would skip leading blanks and turn "-1" into a huge number.
// The largest uint64_t has 20 digits; a 20-digit number above it sets errno and is refused. `out`
// changes only on success.
bool toUnsigned(const std::string& text, uint64_t max, uint64_t& out) {
    if (text.empty() || text.size() > 20 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // strtoull sets errno on overflow but does not clear it on success, so an older error would
    // otherwise make a good number fail.
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v > max) return false;
    out = v;
    return true;
}

// Must use up the whole text: "1.5x" stops at the x and fails. strtof also accepts "inf" and
// "nan", which the finite check turns away. `out` changes only on success.
bool toFloat(const std::string& text, float& out) {
    if (text.empty() || text.size() > 40) return false;
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Printable ASCII without blanks, so a token stays one word in split(). Bytes of 128 and above
// fail whether char is signed or not.
bool isToken(const std::string& s) {
    return !s.empty() && s.size() <= 64 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c > ' ' && c < 127 && c != '='; });
}

// Makes one pass over the bytes. run() splits each record and checks its frame, then a method for
// its kind checks the rest and stores it. Those methods may leave half a record behind on failure,
// because parse() then empties the result.
class Parser {
  public:
    Parser(const std::string& bytes, ReplayFile& out, std::string& error)
        : in_(bytes), out_(out), error_(error) {}

    bool run() {
        out_ = ReplayFile{};
        if (!header()) return false;
        std::string line;
        uint64_t last = 0;
        while (in_.nextLine(line)) {
            // Tested when a further line turns up, so even an empty line after the end record is
            // refused.
            if (out_.ended) return fail("nothing may follow the end record");
            const std::vector<std::string> w = split(line);
            if (w.size() < 2) return fail("a record needs a kind and a frame");
            uint64_t frame = 0;
            if (!toUnsigned(w[1], ReplayFile::kMaxFrame, frame))
                return fail("bad frame number \"" + w[1] + "\"");
            // Equal frames are allowed, as several inputs can share one. Playback walks the lists
            // by index and check() looks for duplicates only in the last entry, so both depend on
            // this order.
            if (frame < last) return fail("frame " + w[1] + " comes after frame " + std::to_string(last));
            last = frame;
            bool ok = false;
            const std::string& kind = w[0];
            if (kind == "T")
                ok = touches(w, frame);
            else if (kind == "K")
                ok = key(w, frame);
            else if (kind == "F")
                ok = focus(w, frame);
            else if (kind == "A")
                ok = bridgeCall(line, frame);
            else if (kind == "W")
                ok = httpAnswer(w, frame);
            else if (kind == "H")
                ok = check(w, frame);
            else if (kind == "end" && w.size() == 2) {
                out_.ended = true;
                ok = true;
            } else
                return fail("unknown record \"" + kind + "\"");
            if (!ok) return false;
            // The end record counts as well: with the last input at frame 580 and "end 600",
            // endFrame is 600.
            out_.endFrame = std::max(out_.endFrame, frame);
        }
        // nextLine() also stops at a last line without a newline, which would otherwise pass for a
        // complete file.
        if (!in_.atEnd()) return fail("the file ends in the middle of a line");
        return true;
    }

  private:
    // Returns false so that callers can report and leave in one statement. The line named is the
    // last one the Reader finished.
    bool fail(const std::string& why) {
        error_ = "line " + std::to_string(in_.line()) + ": " + why;
        return false;
    }

    // After the first line the entries may come in any order up to "play". Only frame-time and
    // seed are required; the others keep the defaults of Header when absent. A repeated entry
    // replaces the earlier one, except for files, where a repeated name is an error.
    bool header() {
        std::string line;
        if (!in_.nextLine(line)) {
            error_ = "not a replay file (empty or not text)";
            return false;
        }
        std::vector<std::string> w = split(line);
        if (w.size() != 2 || w[0] != ReplayFile::kMagic) {
            error_ = "not a replay file (it does not start with \"" + std::string(ReplayFile::kMagic) + "\")";
            return false;
        }
        uint64_t version = 0;
        if (!toUnsigned(w[1], 1000000, version)) return fail("bad format version \"" + w[1] + "\"");
        // Settled before any other entry is read, since the lines below are understood only in
        // this one version.
        if (version != static_cast<uint64_t>(ReplayFile::kFormatVersion))
            return fail("format version " + w[1] + " is not the one this game reads (" +
                        std::to_string(ReplayFile::kFormatVersion) + ")");
        ReplayFile::Header& h = out_.header;
        h.formatVersion = static_cast<int>(version);
        bool haveFrameTime = false, haveSeed = false;
        while (in_.nextLine(line)) {
            w = split(line);
            if (w.empty()) return fail("empty header line");
            const std::string& key = w[0];
            if (key == "play" && w.size() == 1) {
                if (!haveFrameTime || !haveSeed) return fail("the header needs frame-time and seed");
                return true;
            }
            if (key == "game-version" && w.size() == 2 && isToken(w[1])) {
                h.gameVersion = w[1];
            } else if (key == "frame-time" && w.size() == 2) {
                // nan and infinity already fail in toFloat(), which leaves zero, negative and over
                // one second to refuse here.
                if (!toFloat(w[1], h.frameTime) || !(h.frameTime > 0.0f) || h.frameTime > 1.0f)
                    return fail("bad frame time \"" + w[1] + "\"");
                haveFrameTime = true;
            } else if (key == "seed" && w.size() == 4 && w[2] == "step") {
                uint64_t seed = 0, step = 0;
                // Read as 64 bits and capped at UINT32_MAX, so the casts below lose nothing:
                // 4294967296 is refused instead of becoming 0.
                if (!toUnsigned(w[1], UINT32_MAX, seed) || !toUnsigned(w[3], UINT32_MAX, step))
                    return fail("bad seed");
                h.seed = static_cast<uint32_t>(seed);
                h.seedStep = static_cast<uint32_t>(step);
                haveSeed = true;
            } else if (key == "start-level" && w.size() == 2) {
                uint64_t level = 0;
                if (!toUnsigned(w[1], 1000000, level)) return fail("bad start level");
                h.startLevel = static_cast<int>(level);
            } else if (key == "file" && w.size() == 3) {
                uint64_t size = 0;
                // The name must be a plain entry of one directory: no slash, and no leading dot,
                // which rules out ".." as well.
                if (!isToken(w[1]) || w[1].find('/') != std::string::npos || w[1][0] == '.')
                    return fail("bad file name \"" + w[1] + "\"");
                // The size is capped before block() copies anything; with the limit on the number
                // of files, the contents come to at most 128 MiB.
                if (!toUnsigned(w[2], ReplayFile::kMaxBlobBytes, size)) return fail("bad file size");
                if (h.files.size() >= ReplayFile::kMaxFiles) return fail("too many files");
                for (const auto& f : h.files)
                    if (f.first == w[1]) return fail("file " + w[1] + " given twice");
                std::string bytes;
                // The contents may hold newlines or text that looks like header lines; only the
                // stated size ends them.
                if (!in_.block(static_cast<size_t>(size), bytes))
                    return fail("file " + w[1] + " is cut short");
                h.files.emplace_back(w[1], std::move(bytes));
            } else {
                return fail("unknown header line \"" + key + "\"");
            }
        }
        return fail("the header has no end (\"play\")");
    }

    // The reference holds until the next add(), which may move the events in memory.
    ReplayFile::Event& add(uint64_t frame, ReplayFile::Event::Kind kind) {
        ReplayFile::Event& e = out_.events.emplace_back();
        e.frame = frame;
        e.kind = kind;
        return e;
    }

    bool touches(const std::vector<std::string>& w, uint64_t frame) {
        // Three words come before the touches, so "T 12 B 0:10,20" has four and carries one touch.
        // Testing for fewer than four first keeps the subtraction from wrapping.
        if (w.size() < 4 || w.size() - 3 > ReplayFile::kMaxTouches) return fail("bad touch record");
        Phase phase;
        if (w[2] == "B")
            phase = Phase::Began;
        else if (w[2] == "M")
            phase = Phase::Moved;
        else if (w[2] == "E")
            phase = Phase::Ended;
        else if (w[2] == "C")
            phase = Phase::Cancelled;
        else
            return fail("bad touch phase \"" + w[2] + "\"");
        ReplayFile::Event& e = add(frame, ReplayFile::Event::Kind::Touches);
        e.phase = phase;
        for (size_t i = 3; i < w.size(); ++i) {
            const size_t colon = w[i].find(':');
            const size_t comma = w[i].find(',');
            uint64_t id = 0;
            Touch t;
            // Takes id:x,y apart. In "1:10.5,20" the colon is at 1 and the comma at 6, so x is the
            // 4 characters from 2 on and y starts at 7. A comma before the colon is refused first,
            // as the length of x would wrap.
            if (colon == std::string::npos || comma == std::string::npos || comma < colon ||
                !toUnsigned(w[i].substr(0, colon), 1000000, id) ||
                !toFloat(w[i].substr(colon + 1, comma - colon - 1), t.location.x) ||
                !toFloat(w[i].substr(comma + 1), t.location.y))
                return fail("bad touch \"" + w[i] + "\"");
            t.id = static_cast<int>(id);
            e.touches.push_back(t);
        }
        return true;
    }

    bool key(const std::vector<std::string>& w, uint64_t frame) {
        KeyCode code;
        if (w.size() != 4 || (w[2] != "D" && w[2] != "U") || !ReplayFile::keyFromName(w[3], code))
            return fail("bad key record");
        ReplayFile::Event& e = add(frame, ReplayFile::Event::Kind::Key);
        e.key = code;
        e.down = w[2] == "D";
        return true;
    }

    bool focus(const std::vector<std::string>& w, uint64_t frame) {
        if (w.size() != 3 || (w[2] != "B" && w[2] != "F")) return fail("bad focus record");
        // The letter F serves twice: "F 30 F" is a focus record at frame 30 for the foreground.
        add(frame, ReplayFile::Event::Kind::Focus).down = w[2] == "F";
        return true;
    }

    bool bridgeCall(const std::string& line, uint64_t frame) {
        // Works on the raw line because split() would lose the spacing inside JSON strings. The
        // words before it are the kind and a checked number, so the first bracket opens the array.
        const size_t json = line.find('[');
        if (json == std::string::npos) return fail("bad bridge record");
        const Value v = Bridge::parseJson(line.substr(json));
        if (v.getType() != Value::Type::Vector || v.asVector().size() != 2 ||
            v.asVector()[0].getType() != Value::Type::String)
            return fail("a bridge record needs [name, value]");
        ReplayFile::Event& e = add(frame, ReplayFile::Event::Kind::BridgeCall);
        e.name = v.asVector()[0].asString();
        e.value = v.asVector()[1];
        return true;
    }

    bool httpAnswer(const std::vector<std::string>& w, uint64_t frame) {
        uint64_t id = 0, status = 0, size = 0;
        // The status limit matches the clamp in appendHttpAnswer(), and an id of 0 is never
        // accepted.
        if (w.size() != 6 || !toUnsigned(w[2], UINT64_MAX, id) || id == 0 || !toUnsigned(w[3], 999, status) ||
            (w[4] != "ok" && w[4] != "fail") || !toUnsigned(w[5], ReplayFile::kMaxBlobBytes, size))
            return fail("bad HTTP answer record");
        ReplayFile::Event& e = add(frame, ReplayFile::Event::Kind::HttpAnswer);
        e.requestId = id;
        e.response.status = static_cast<long>(status);
        e.response.succeeded = w[4] == "ok";
        // The body follows on the next line. An empty one still needs its own newline, or block()
        // fails.
        if (!in_.block(static_cast<size_t>(size), e.response.body)) return fail("HTTP answer body cut short");
        return true;
    }

    bool check(const std::vector<std::string>& w, uint64_t frame) {
        // run() has made sure of two words, so this cannot wrap. A record without fields is
        // accepted and stands for an empty digest.
        if (w.size() - 2 > static_cast<size_t>(StateDigest::kMaxFields)) return fail("too many state fields");
        // Frames do not go down, so a duplicate can only be the last check stored.
        if (!out_.checks.empty() && out_.checks.back().frame == frame)
            return fail("two state records for one frame");
        ReplayFile::Check c;
        c.frame = frame;
        for (size_t i = 2; i < w.size(); ++i) {
            const size_t eq = w[i].find('=');
            // Splits at the first "=", so the text may hold more of them. In "level=12" it is at 5
            // and the text has 8 - 5 - 1 = 2 characters. Neither side may be empty, and the text
            // must be shorter than kTextSize.
            if (eq == std::string::npos || eq == 0 || eq + 1 >= w[i].size() ||
                w[i].size() - eq - 1 >= static_cast<size_t>(StateDigest::kTextSize))
                return fail("bad state field \"" + w[i] + "\"");
            c.fields.emplace_back(w[i].substr(0, eq), w[i].substr(eq + 1));
        }
        out_.checks.push_back(std::move(c));
        return true;
    }

    Reader in_;
    ReplayFile& out_;
    std::string& error_;
};

}  // namespace

bool ReplayFile::parse(const std::string& bytes, ReplayFile& out, std::string& error) {
    Parser parser(bytes, out, error);
    if (parser.run()) return true;
    // run() fills `out` while it reads, so what it stored before the error has to go.
    out = ReplayFile{};
    return false;
}

void ReplayFile::appendHeader(std::string& out, const Header& h) {
    appendf(out, "%s %d\n", kMagic, h.formatVersion);
    // A version that is empty or not a single token is left out, because header() would refuse the
    // line and with it the whole file.
    if (isToken(h.gameVersion)) out += "game-version " + h.gameVersion + "\n";
    // Nine significant digits are enough to get the same float back: 1/60 is written as
    // 0.0166666675.
    appendf(out, "frame-time %.9g\n", static_cast<double>(h.frameTime));
    appendf(out, "seed %u step %u\n", static_cast<unsigned>(h.seed), static_cast<unsigned>(h.seedStep));
    appendf(out, "start-level %d\n", h.startLevel);
    for (const auto& [name, bytes] : h.files) {
        // The size leaves out the newline added after the bytes, as block() expects.
        appendf(out, "file %s %zu\n", name.c_str(), bytes.size());
        out += bytes;
        out += '\n';
    }
    out += "play\n";
}

void ReplayFile::appendTouches(std::string& out, uint64_t frame, Phase phase,
                               const std::vector<Touch>& touches) {
    appendf(out, "T %llu %s", frameArg(frame), phaseLetter(phase));
    // One appendf() call for each touch, so its buffer limit applies to a single touch and not to
    // the whole record.
    for (const Touch& t : touches)
        appendf(out, " %d:%.9g,%.9g", t.id, static_cast<double>(t.location.x),
                static_cast<double>(t.location.y));
    out += '\n';
}

void ReplayFile::appendKey(std::string& out, uint64_t frame, KeyCode key, bool down) {
    const char* name = nullptr;
    for (const KeyNameEntry& k : kKeyNames)
        if (k.key == key) name = k.name;
    // A code without a name goes out as its number, for example #42, the form keyFromName() falls
    // back to.
    if (name)
        appendf(out, "K %llu %s %s\n", frameArg(frame), down ? "D" : "U", name);
    else
        appendf(out, "K %llu %s #%d\n", frameArg(frame), down ? "D" : "U", static_cast<int>(key));
}

void ReplayFile::appendFocus(std::string& out, uint64_t frame, bool foreground) {
    appendf(out, "F %llu %s\n", frameArg(frame), foreground ? "F" : "B");
}

void ReplayFile::appendBridgeCall(std::string& out, uint64_t frame, const std::string& name,
                                  const Value& value) {
    appendf(out, "A %llu ", frameArg(frame));
    // The name travels inside the JSON array and not as a word of its own, so it may contain
    // spaces.
    out += Bridge::valueToJson(Value(ValueVector{Value(name), value}));
    out += '\n';
}

void ReplayFile::appendHttpAnswer(std::string& out, uint64_t frame, uint64_t id, const HttpResponse& r) {
    // The reader takes only 0 to 999 without a sign, so a status of -1 is written as 0 and the
    // record stays readable.
    appendf(out, "W %llu %llu %ld %s %zu\n", frameArg(frame), static_cast<unsigned long long>(id),
            std::clamp(r.status, 0L, 999L), r.succeeded ? "ok" : "fail", r.body.size());
    out += r.body;
    out += '\n';
}

void ReplayFile::appendCheck(std::string& out, uint64_t frame, const StateDigest& digest) {
    appendf(out, "H %llu", frameArg(frame));
    for (int i = 0; i < digest.count; ++i)
        appendf(out, " %s=%s", digest.fields[i].name, digest.fields[i].text);
    out += '\n';
}

void ReplayFile::appendEnd(std::string& out, uint64_t frame) {
    appendf(out, "end %llu\n", frameArg(frame));
}

// Merges events and checks by frame. Both lists must already be in frame order: nothing is sorted
// here, and run() refuses text whose frames go back.
std::string ReplayFile::serialize() const {
    std::string out;
    appendHeader(out, header);
    // The next check to write; it only moves forward, so each check is written once.
    size_t c = 0;
    auto checksUpTo = [&](uint64_t frame) {
        for (; c < checks.size() && checks[c].frame <= frame; ++c) {
            appendf(out, "H %llu", frameArg(checks[c].frame));
            for (const auto& [name, text] : checks[c].fields) out += " " + name + "=" + text;
            out += '\n';
        }
    };
    for (const Event& e : events) {
        // A check is taken after its frame, so before the inputs that arrive after that frame.
        checksUpTo(e.frame);
        switch (e.kind) {
            case Event::Kind::Touches:
                appendTouches(out, e.frame, e.phase, e.touches);
                break;
            case Event::Kind::Key:
                appendKey(out, e.frame, e.key, e.down);
                break;
            case Event::Kind::Focus:
                appendFocus(out, e.frame, e.down);
                break;
            case Event::Kind::BridgeCall:
                appendBridgeCall(out, e.frame, e.name, e.value);
                break;
            case Event::Kind::HttpAnswer:
                appendHttpAnswer(out, e.frame, e.requestId, e.response);
                break;
        }
    }
    // Writes the checks later than the last event, or all of them when there are no events.
    checksUpTo(UINT64_MAX);
    if (ended) appendEnd(out, endFrame);
    return out;
}

std::string ReplayFile::keyName(KeyCode key) {
    for (const KeyNameEntry& k : kKeyNames)
        if (k.key == key) return k.name;
    return "#" + std::to_string(static_cast<int>(key));
}

bool ReplayFile::keyFromName(const std::string& name, KeyCode& out) {
    for (const KeyNameEntry& k : kKeyNames) {
        if (name == k.name) {
            out = k.key;
            return true;
        }
    }
    uint64_t n = 0;
    // A lone "#" fails on its length. The number is not compared with the table, so any code up to
    // 1000 is accepted.
    if (name.size() > 1 && name[0] == '#' && toUnsigned(name.substr(1), 1000, n)) {
        out = static_cast<KeyCode>(n);
        return true;
    }
    return false;
}

}  // namespace engine
