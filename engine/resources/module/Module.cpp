/*
 * Finds a shared object near the program, checks its file, loads it and returns the address of one
 * symbol. entry() drives the rest: it takes the first folder that has the file, lets
 * isWholeSharedObject() check the ELF headers with plain reads, then calls dlopen and compares the
 * interface string before it looks up the symbol. The file check has to come first, because dlopen
 * maps the file and runs its constructors. A step that fails fills `error` and ends the call.
 */
#include "engine/resources/module/Module.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "ModuleInterface.h"

namespace engine {

namespace {

// The program's own folder, from the kernel's link to the running file; "" when it cannot be read.
std::string programFolder() {
    char path[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length. The last
    // slash is kept for appending: /opt/app/bin/game gives /opt/app/bin/.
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

// The ELF class and machine of this program, which a module must share.
#if defined(__LP64__)
constexpr unsigned char kElfClass = ELFCLASS64;
#else
constexpr unsigned char kElfClass = ELFCLASS32;
#endif
#if defined(__x86_64__)
constexpr int kElfMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr int kElfMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr int kElfMachine = EM_386;
#elif defined(__arm__)
constexpr int kElfMachine = EM_ARM;
#else
constexpr int kElfMachine = -1;  // not checked
#endif

// Reads `size` bytes at `offset`; false when the file holds fewer.
bool readAt(int fd, uint64_t offset, void* into, size_t size) {
    auto* bytes = static_cast<unsigned char*>(into);
    // pread may return fewer bytes than asked for, so the loop goes on from where it stopped; 0
    // means that the file ended first.
    while (size > 0) {
        const ssize_t n = pread(fd, bytes, size, static_cast<off_t>(offset));
        if (n <= 0) return false;
        bytes += n;
        offset += static_cast<uint64_t>(n);
        size -= static_cast<size_t>(n);
    }
    return true;
}

// `offset` + `length` lies within `size`, without overflowing.
bool within(uint64_t offset, uint64_t length, uint64_t size) {
    // The first test keeps the subtraction from wrapping. With size 100, offset 90 and length 20,
    // 20 <= 10 fails; a sum of two huge values from a header could wrap and pass.
    return offset <= size && length <= size - offset;
}

// Closes the descriptor on every way out of isWholeSharedObject(). It cannot be copied, since two
// owners would close the same number twice; a negative one from a failed open is left alone.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

std::string Module::buildTreeFolder() {
    const std::string dir = programFolder();
    return dir.empty() ? "" : dir + "lib/torvek/";
}

std::string Module::installedFolder() {
    const std::string dir = programFolder();
    return dir.empty() ? "" : dir + "../lib/torvek/";
}

const char* Module::interfaceName() {
    return TORVEK_MODULE_INTERFACE;
}

bool Module::isWholeSharedObject(const std::string& path, std::string& error) {
    Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + " cannot be read: " + std::strerror(errno);
        return false;
    }
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    const std::string damaged = path + " is damaged or cut short (" + std::to_string(size) + " bytes): ";
    ElfW(Ehdr) header{};
    if (!readAt(fd.get(), 0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
        error = damaged + "no shared object header";
        return false;
    }
    // The identification bytes lie at the same place in 32-bit and 64-bit files, so the class can
    // be checked although the header was read with this program's own layout.
    if (header.e_ident[EI_CLASS] != kElfClass || header.e_type != ET_DYN ||
        (kElfMachine >= 0 && header.e_machine != kElfMachine)) {
        error = path + " is not a shared object for this machine";
        return false;
    }
    // The entry size must match the struct, because the table is read below straight into an array
    // of them. The 64-bit product cannot overflow, as the count has 16 bits.
    if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 ||
        !within(header.e_phoff, uint64_t{header.e_phnum} * sizeof(ElfW(Phdr)), size)) {
        error = damaged + "its program headers lie outside it";
        return false;
    }
    // An offset of 0 means that the file has no section header table.
    if (header.e_shoff != 0 && !within(header.e_shoff, uint64_t{header.e_shnum} * header.e_shentsize, size)) {
        error = damaged + "its section headers lie outside it";
        return false;
    }
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!readAt(fd.get(), header.e_phoff, segments.data(), segments.size() * sizeof(ElfW(Phdr)))) {
        error = damaged + "its program headers cannot be read";
        return false;
    }
    // The size in the file is tested, not the size in memory: zero-filled data at a segment's end
    // takes no bytes in the file.
    for (const ElfW(Phdr) & segment : segments) {
        // Every part the loader maps or reads must be in the file.
        if (segment.p_type != PT_NULL && !within(segment.p_offset, segment.p_filesz, size)) {
            error = damaged + "a segment lies outside it";
            return false;
        }
    }
    return true;
}

void* Module::entry(const std::string& fileName, const char* symbol, std::string& error) {
    std::string path;
    for (const std::string& folder : {buildTreeFolder(), installedFolder()}) {
        if (!folder.empty() && isFile(folder + fileName)) {
            path = folder + fileName;
            break;
        }
    }
    if (path.empty()) {
        error = fileName + " is not installed beside the program (in " + installedFolder() + ")";
        return nullptr;
    }
    if (!isWholeSharedObject(path, error)) return nullptr;
    // An absolute path: the loader searches nothing else.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = why ? why : "cannot load " + path;
        return nullptr;
    }
    // The symbol is a character array, so its address is the text itself. The message below quotes
    // at most 80 characters of a foreign one.
    const auto* interface = static_cast<const char*>(dlsym(handle, kInterfaceSymbol));
    if (!interface || std::strcmp(interface, interfaceName()) != 0) {
        error = path + " is of another build of the game" +
                (interface ? " (\"" + std::string(interface, strnlen(interface, 80)) +
                                 "\", this program is \"" + interfaceName() + "\")"
                           : std::string(" (it names no interface)"));
        // Left loaded, never called: its constructors have run, and what they made stays with it.
        return nullptr;
    }
    // Clears any older error, so that the dlerror() after the lookup speaks of this symbol.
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
