#include "engine/resources/module/Module.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace engine {

namespace {

// The program's own folder, from the kernel's link to the running file; "" when it cannot be read.
std::string programFolder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    const std::string exe(path, static_cast<size_t>(n));
    const size_t slash = exe.find_last_of('/');
    return slash == std::string::npos ? "" : exe.substr(0, slash + 1);
}

bool isFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string Module::installedFolder() {
    const std::string dir = programFolder();
    return dir.empty() ? "" : dir + "../lib/torvek/";
}

std::string Module::buildTreeFolder() {
    const std::string dir = programFolder();
    return dir.empty() ? "" : dir + "lib/torvek/";
}

void* Module::entry(const std::string& fileName, const char* symbol, std::string& error) {
    std::string path;
    for (const std::string& folder : {installedFolder(), buildTreeFolder()}) {
        if (!folder.empty() && isFile(folder + fileName)) {
            path = folder + fileName;
            break;
        }
    }
    if (path.empty()) {
        error = fileName + " is not installed beside the program (in " + installedFolder() + ")";
        return nullptr;
    }
    // An absolute path: the loader searches nothing else.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = why ? why : "cannot load " + path;
        return nullptr;
    }
    dlerror();
    void* found = dlsym(handle, symbol);
    if (!found) {
        const char* why = dlerror();
        error = why ? why : std::string(symbol) + " is missing from " + path;
        dlclose(handle);
        return nullptr;
    }
    return found;
}

}  // namespace engine
