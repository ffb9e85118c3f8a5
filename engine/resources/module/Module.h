#pragma once

#include <string>

namespace engine {

// A part of the program built as a shared object of its own and loaded only when it is needed (the sound
// and network code, with their libraries). Modules are looked up from the program's own folder only,
// never from the working directory or the environment: <program's folder>/../lib/torvek/ as installed,
// <program's folder>/lib/torvek/ in the build tree.
class Module {
  public:
    // Loads `fileName` (RTLD_NOW | RTLD_LOCAL) and finds its entry `symbol`; null with `error` set when
    // either fails. A module stays loaded until the program ends: objects made by it may live that long.
    static void* entry(const std::string& fileName, const char* symbol, std::string& error);
    // The folders searched, in order.
    static std::string installedFolder();
    static std::string buildTreeFolder();
};

}  // namespace engine
