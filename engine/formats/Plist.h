#pragma once

#include <string>

#include "engine/core/Value.h"

namespace engine {

// Apple plist 1.0 XML dictionaries: dict, integer, string, real, true/false, array.
// Reading is total: missing or damaged input, or a root that is not a dict, reads as an empty map.
// Nesting deeper than 64 levels reads as empty too. Inside a readable file, an entry whose value cannot be
// read (a bad or out-of-range integer, an unknown element, a key without a value) is left out.
namespace plist {

ValueMap parse(const std::string& xmlText);
// The same, telling a readable dictionary (true, even an empty one) from anything else (false, `out` empty).
bool parseDict(const std::string& xmlText, ValueMap& out);

enum class FileState { Read, Missing, Damaged };
// Reads a dictionary file without blocking (only a regular file is read). Damaged: the file exists but is
// not a regular file, cannot be read, is too large or is not a readable dictionary; `why` (optional) says
// which, as a phrase ("is a FIFO, not a regular file").
FileState readFile(const std::string& path, ValueMap& out, std::string* why);
ValueMap readFile(const std::string& path);
// Text a plist file can hold and give back unchanged: well-formed UTF-8 of characters XML 1.0 allows (no
// control characters but tab, line feed and carriage return; no surrogates, U+FFFE or U+FFFF).
bool isXmlText(const std::string& text);
// The dictionary as a plist file. Texts keep every character: one that is only spaces, and a carriage
// return (written as a character reference, since a reader turns a raw one into a line feed).
std::string serialize(const ValueMap& dict);
// Replaces the file whole through a fresh temporary file beside it (DataFile::replace). On failure the
// target keeps its previous content and `why` (optional) says what failed and where.
bool writeFile(const ValueMap& dict, const std::string& path, std::string* why = nullptr);

}  // namespace plist
}  // namespace engine
