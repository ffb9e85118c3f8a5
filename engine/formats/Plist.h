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
ValueMap readFile(const std::string& path);
std::string serialize(const ValueMap& dict);
// Writes atomically: "<path>.tmp" is written and synced, then renamed over the target. On failure the
// target keeps its previous content and the temporary file is removed.
bool writeFile(const ValueMap& dict, const std::string& path);

}  // namespace plist
}  // namespace engine
