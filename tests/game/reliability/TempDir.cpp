/*
 * Makes a uniquely named folder with mkdtemp under the system's temporary path and removes it
 * recursively on destruction, ignoring errors; failure leaves the path empty.
 */
#include "TempDir.h"

#include <stdlib.h>

#include <filesystem>

namespace torvek::test {

TempDir::TempDir() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "torvek-rel-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace torvek::test
