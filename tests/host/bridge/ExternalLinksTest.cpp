#include <gtest/gtest.h>

#include "platform/host/ExternalLinks.h"

namespace {

TEST(ExternalLinksAddressTest, BytesThatAreNoUtf8AreRefused) {
    // The bridge turns such bytes into replacement characters; a caller that does not is still covered.
    for (const char* url :
         {"https://games.example/\xff", "https://games.example/\xc0\xaf", "https://games.example/\xe2\x80",
          "https://games.example/\xed\xa0\x80", "https://games.example/\xf4\x90\x80\x80"})
        EXPECT_FALSE(ExternalLinks::isOpenableUrl(url)) << url;
    EXPECT_TRUE(ExternalLinks::isOpenableUrl("https://games.example/\xf0\x9f\x92\xa3"));
}

}  // namespace
