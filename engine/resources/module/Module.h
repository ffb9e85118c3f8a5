#pragma once

#include <string>

namespace engine {

// A part of the program built as a shared object of its own and loaded only when it is needed (the sound
// and network code, with their libraries). Modules are looked up from the program's own folder only,
// never from the working directory or the environment: <program's folder>/lib/torvek/ in the build tree
// first, so a program in a build tree takes its own tree's modules, then <program's folder>/../lib/torvek/
// as installed.
//
// Nothing of a module is called before it has been found whole and of this build: its file must hold every
// part the loader maps (a file cut short would fault on first touch), and its exported interface name
// (module/ModuleExport.h) must be the program's own (one of another build may lay out the shared types
// otherwise).
class Module {
  public:
    // The symbol each module exports with the name of its interface.
    static constexpr const char* kInterfaceSymbol = "torvek_module_interface";

    // Loads `fileName` (RTLD_NOW | RTLD_LOCAL) and finds its entry `symbol`; null with `error` set when
    // the file is missing, not whole, not of this build, or either lookup fails. A module stays loaded
    // until the program ends: objects made by it may live that long.
    static void* entry(const std::string& fileName, const char* symbol, std::string& error);
    // The folders searched, in order.
    static std::string buildTreeFolder();
    static std::string installedFolder();
    // Whether the file at `path` is a whole shared object for this machine; `error` says why not.
    static bool isWholeSharedObject(const std::string& path, std::string& error);
    // The name of the interface this program was built against.
    static const char* interfaceName();
};

}  // namespace engine
