#pragma once

#include <string>
#include <unordered_map>

namespace engine {

// A translation catalogue in the gettext `.po` form: `msgid`/`msgstr` pairs of quoted strings (a string may
// continue on following lines; \n \t \" \\ are read as escapes). Comments, flags and `msgctxt` are passed
// over; the header (empty `msgid`), untranslated (empty `msgstr`) and fuzzy entries are left out, so that
// looking them up gives the original text back.
class PoCatalog {
  public:
    // Reads a catalogue's text; false (the catalogue left empty) when a line is not of the form above, with
    // the line's number and the fault in `why`.
    bool parse(const std::string& text, std::string* why = nullptr);
    // The translation of `original`, or `original` itself when the catalogue has none.
    const std::string& lookup(const std::string& original) const;
    size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

  private:
    std::unordered_map<std::string, std::string> entries_;
};

// The language the texts are shown in and its catalogue. Texts are written in English, which needs no
// catalogue: an engine starts there.
struct RunningLanguage {
    std::string code = "en";
    PoCatalog catalog;
};

}  // namespace engine
