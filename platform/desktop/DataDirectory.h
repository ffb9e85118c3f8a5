#pragma once

#include <functional>
#include <string>

// Where the desktop game keeps its settings and saved game.
class DataDirectory {
  public:
    using EnvLookup = std::function<const char*(const char*)>;

    // `override` when given; else $XDG_DATA_HOME/torvek (an absolute XDG_DATA_HOME only), else
    // $HOME/.local/share/torvek, else "./torvek-data". `env` reads the environment (tests pass their own).
    static std::string resolve(const std::string& override, const EnvLookup& env = nullptr);
};
