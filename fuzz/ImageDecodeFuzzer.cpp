// Any bytes as a downloaded picture: it decodes to pixels within the size cap, or to nothing.
#include <cstdint>

#include "FuzzWorld.h"
#include "engine/render/Image.h"
#include "services/DownloadLinkImageGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using torvek::fuzz::require;
    engine::Image image;
    const bool decoded = engine::Image::decode(data, size, image, DownloadLinkImageGame::kMaxPicturePixels);
    if (!decoded) {
        require(image.empty() && image.rgba.empty(), "a picture that failed to decode left pixels");
        return 0;
    }
    require(!image.empty(), "a decoded picture without pixels");
    const uint64_t pixels = static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height);
    require(pixels <= DownloadLinkImageGame::kMaxPicturePixels, "a picture beyond the cap was decoded");
    require(image.rgba.size() == pixels * 4, "pixels and size disagree");
    return 0;
}
