// Servers that answer the remote check with hostile replies: headers without end, redirects to schemes
// other than HTTP, a body announced at 2 GiB, pictures that claim enormous sizes. Each reply is ignored,
// memory stays bounded and frames keep coming while the transfer lasts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/net/HttpClient.h"
#include "services/DownloadLinkImageGame.h"
#include "support/LocalHttpServer.h"
#include "support/RemoteFiles.h"
#include "support/TestApp.h"

namespace {

using torvek::test::LocalHttpServer;
using Reply = LocalHttpServer::Reply;

using torvek::test::remote::kEnable;
using torvek::test::remote::kImage;
using torvek::test::remote::kLink;
using torvek::test::remote::kUpdate;

// The second field of statm counts the pages now in physical memory, so memory that is reserved
// but never touched does not show up here.
size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Works bit by bit: `0u - (crc & 1u)` is all ones when the low bit is set and 0 otherwise, so the
// polynomial is mixed in only for a set bit.
uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    // Read as unsigned, because a signed byte of 0x80 or above would be sign-extended and flip the
    // upper bits of `crc`.
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Always four bytes, zeros included: 1000000 is 0x000F4240 and becomes 00 0F 42 40.
std::string bigEndian(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// The length counts `data` alone while the checksum covers type and data, so an empty IEND has
// length 0 but still a checksum over its four letters.
std::string pngChunk(const std::string& type, const std::string& data) {
    return bigEndian(static_cast<uint32_t>(data.size())) + type + data + bigEndian(crc32(type + data));
}

// A well-formed PNG start that claims width x height RGBA pixels, followed by a little pixel data.
std::string pngClaiming(uint32_t width, uint32_t height) {
    // The explicit length keeps the zero bytes; without it the string would end after \x06 and the
    // header would be 10 bytes instead of 13.
    const std::string header = bigEndian(width) + bigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5);
    const std::string zlibEmpty("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", zlibEmpty) +
           pngChunk("IEND", "");
}

// The game's own JPEG with the sizes in its frame header replaced.
std::string jpegClaiming(uint16_t width, uint16_t height) {
    std::ifstream in(std::string(TORVEK_RESOURCE_DIR) + "/GameOver.jpg", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string jpeg = bytes.str();
    // Starts after the two-byte start marker; the bound keeps `i + 8`, the last byte written
    // below, inside the data.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        const auto marker = static_cast<unsigned char>(jpeg[i + 1]);
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            // After the marker come two bytes of segment length and one of sample precision, so
            // height sits at offsets 5 and 6 and width at 7 and 8, high byte first.
            jpeg[i + 5] = static_cast<char>(height >> 8);
            jpeg[i + 6] = static_cast<char>(height);
            jpeg[i + 7] = static_cast<char>(width >> 8);
            jpeg[i + 8] = static_cast<char>(width);
            return jpeg;
        }
    }
    return "";
}

Reply body(const std::string& text) {
    Reply r;
    r.body = text;
    return r;
}

Reply redirectTo(const std::string& location) {
    Reply r;
    r.status = 302;
    r.headers = {{"Location", location}};
    return r;
}

Reply headersForever() {
    Reply r;
    r.headersForever = true;
    return r;
}

// Only four bytes of body stand behind the announced length, so it is the claim itself that the
// client has to deal with.
Reply announcing(long long length) {
    Reply r;
    r.body = "true";
    r.announcedLength = length;
    return r;
}

struct HostileCase {
    const char* name;
    const char* path;  // the remote file that answers with `reply`
    Reply reply;
};

// GoogleTest finds this by argument type and prints the case name where it would otherwise dump
// the struct's bytes.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

// 2147483648, one more than a 32-bit int holds, hence the long long shift.
constexpr long long kTwoGiB = 2LL << 30;

// Names become part of the test names, so they must be unique and use only letters, digits and
// underscores. The test's final checks tell just the picture and the link apart, so a case for
// another path needs its own branch there.
const HostileCase kCases[] = {
    {"LinkHeadersForever", kLink, headersForever()},
    {"PictureHeadersForever", kImage, headersForever()},
    {"LinkRedirectToFile", kLink, redirectTo("file:///etc/hostname")},
    {"LinkRedirectToFtp", kLink, redirectTo("ftp://127.0.0.1:1/LinkGame.txt")},
    {"LinkRedirectToGopher", kLink, redirectTo("gopher://127.0.0.1:1/LinkGame.txt")},
    {"LinkTwoGiBLength", kLink, announcing(kTwoGiB)},
    {"PictureTwoGiBLength", kImage, announcing(kTwoGiB)},
    {"PictureLengthBeyondInt64", kImage, announcing(9223372036854775807LL)},
    {"PngClaimingAMillionSquare", kImage, body(pngClaiming(1000000, 1000000))},
    {"PngClaimingTheLargestSize", kImage, body(pngClaiming(0x7FFFFFFF, 0x7FFFFFFF))},
    {"PngClaimingOneEndlessRow", kImage, body(pngClaiming(0x7FFFFFFF, 1))},
    {"JpegClaimingTheLargestSize", kImage, body(jpegClaiming(65535, 65535))},
};

class HostileNetworkTest : public testing::TestWithParam<HostileCase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.isListening());
        app.setRemoteAddresses(torvek::test::remote::servedBy(server));
    }

    // Declared before `app` and so destroyed after it: the server outlives the client that talks
    // to it.
    LocalHttpServer server;
    torvek::test::TestApp app;
};

TEST_P(HostileNetworkTest, ReplyIsIgnoredWhileFramesGoOn) {
    server.route(kLink, body("https://example.invalid/game"));
    server.route(kUpdate, body("false"));
    server.route(kEnable, body("true"));
    // Set last, so a link case replaces the good link reply above, while a picture case leaves the
    // three good replies in place.
    server.route(GetParam().path, GetParam().reply);
    app.launch([](TorvekApp&) { return engine::Scene::create(); });
    app.step();
    // Taken after launch and one frame, so that start-up memory does not count as growth.
    const size_t residentBefore = residentBytes();
    DownloadLinkImageGame* downloads = &app.app()->services().remoteCheck();
    ASSERT_NE(downloads, nullptr);

    // Real time passes between frames, as on a device, until the hostile transfer has ended.
    size_t residentMost = residentBefore;
    // The request count keeps the loop from ending before the hostile file has been asked for,
    // when nothing may be pending yet. After that, only the client finishing or giving up the
    // transfer ends it.
    while (server.requestCount(GetParam().path) == 0 || app.engine().http().pendingCount() > 0) {
        app.step();
        residentMost = std::max(residentMost, residentBytes());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The limit is 64 MiB. `residentMost` starts at `residentBefore` and never falls, so the
    // unsigned difference cannot wrap.
    EXPECT_LT(residentMost - residentBefore, size_t{64} << 20) << "memory grew with the hostile reply";

    // Converting to std::string compares the text of the paths, not their pointers.
    if (GetParam().path == std::string(kImage)) {
        EXPECT_EQ(downloads->getImageGame(), nullptr);
        EXPECT_EQ(downloads->getLinkGame(), "https://example.invalid/game") << "the other files still count";
    } else {
        // Also covers the oversized announcement, whose "true" must not be taken for a link.
        EXPECT_EQ(downloads->getLinkGame(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, HostileNetworkTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
