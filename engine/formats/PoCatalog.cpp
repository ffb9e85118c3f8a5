/*
 * Turns catalogue text into a table from original to translated string, one line at a time, as a
 * small state machine. `part` says which string of the current entry a continuation line belongs
 * to, while `id` and `str` gather its text. An entry has no closing mark, so it is stored when the
 * next one starts or the text ends. One bad line empties the whole table, so a caller has either
 * every usable entry or none.
 */
#include "engine/formats/PoCatalog.h"

#include <sstream>

namespace engine {

namespace {

// Reads the quoted string that starts at `at` of `line` (after optional spaces) and appends it to `out`.
bool appendQuoted(const std::string& line, size_t at, std::string& out) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at >= line.size() || line[at] != '"') return false;
    for (size_t i = at + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            for (size_t j = i + 1; j < line.size(); ++j) {
                if (line[j] != ' ' && line[j] != '\t' && line[j] != '\r') return false;
            }
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // The index moves on to the escaped character here, so that `\"` is not taken for the
        // closing quote; a backslash that ends the line fails.
        if (++i >= line.size()) return false;
        switch (line[i]) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                return false;
        }
    }
    return false;
}

bool startsWith(const std::string& line, const char* word) {
    return line.compare(0, std::char_traits<char>::length(word), word) == 0;
}

}  // namespace

bool PoCatalog::parse(const std::string& text, std::string* why) {
    entries_.clear();
    enum class Part { None, Context, Id, Str };
    Part part = Part::None;
    std::string id, str;
    // A flag comment stands before its entry, when the previous entry is still open, so it waits
    // in `nextFuzzy` until `finish` hands it over.
    bool fuzzy = false, nextFuzzy = false, haveEntry = false;
    auto finish = [&] {
        // A repeated `msgid` overwrites the earlier translation; as contexts are not part of the
        // key, this also holds for equal ids under different contexts.
        if (haveEntry && !fuzzy && !id.empty() && !str.empty()) entries_[id] = str;
        id.clear();
        str.clear();
        haveEntry = false;
        fuzzy = nextFuzzy;
        nextFuzzy = false;
    };
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const char* fault) {
        if (why) *why = "line " + std::to_string(number) + ": " + fault;
        entries_.clear();
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos) continue;
        line.erase(0, start);
        if (line[0] == '#') {
            if (startsWith(line, "#,") && line.find("fuzzy") != std::string::npos) nextFuzzy = true;
            continue;
        }
        if (startsWith(line, "msgctxt")) {
            finish();
            part = Part::Context;
            std::string ignored;
            if (!appendQuoted(line, 7, ignored)) return fail("a msgctxt without a quoted string");
        } else if (startsWith(line, "msgid_plural")) {
            // Tested before `msgid`, which is a prefix of this keyword.
            return fail("plural forms are not used");
        } else if (startsWith(line, "msgid")) {
            // `msgctxt` has already closed the previous entry. A second `finish` here would
            // replace `fuzzy` with the cleared `nextFuzzy`, and a fuzzy entry with a context would
            // be stored.
            if (part != Part::Context) finish();
            part = Part::Id;
            haveEntry = true;
            if (!appendQuoted(line, 5, id)) return fail("a msgid without a quoted string");
        } else if (startsWith(line, "msgstr")) {
            if (part != Part::Id) return fail("a msgstr without a msgid before it");
            part = Part::Str;
            if (!appendQuoted(line, 6, str)) return fail("a msgstr without a quoted string");
        } else if (line[0] == '"') {
            std::string* target = part == Part::Id ? &id : part == Part::Str ? &str : nullptr;
            std::string ignored;
            if (!appendQuoted(line, 0, target ? *target : ignored) || part == Part::None) {
                return fail("a quoted string outside an entry");
            }
        } else {
            return fail("a line that is neither a comment, a keyword nor a quoted string");
        }
    }
    finish();
    return true;
}

// The result refers to the argument or to the stored string and lasts no longer than that; `parse`
// and `clear` end the stored ones.
const std::string& PoCatalog::lookup(const std::string& original) const {
    auto found = entries_.find(original);
    return found == entries_.end() ? original : found->second;
}

}  // namespace engine
