#pragma once

#include <string>

// A player's name as the leaderboard shows it: UTF-8 in compatibility-composed form (NFKC), spaces
// trimmed and runs of them made one, 1 to 24 characters, none of them a control, format, private-use or
// unassigned character, nor a line or paragraph separator.
class PlayerName {
  public:
    static constexpr int kMaxCharacters = 24;
    // The name to store in `out`; false with the reason in `error`.
    static bool normalise(const std::string& raw, std::string& out, std::string& error);
};
