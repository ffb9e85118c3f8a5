#pragma once

#include "services/DownloadLinkImageGame.h"
#include "support/LocalHttpServer.h"

// The four files the game's remote check fetches, served by a local server in tests.
namespace torvek::test::remote {

inline constexpr const char* kLink = "/LinkGame.txt";
inline constexpr const char* kUpdate = "/checkUpdateGame.txt";
inline constexpr const char* kEnable = "/EnableDownload.txt";
inline constexpr const char* kImage = "/Image_Game.jpg";

// Drops any downloader of this process and points the next one at the four files on `server`.
inline void serveFrom(const LocalHttpServer& server) {
    DownloadLinkImageGame::clearInstance();
    DownloadLinkImageGame::setAddresses(
        {server.url(kLink), server.url(kUpdate), server.url(kEnable), server.url(kImage)});
}

// Drops any downloader of this process and puts the build's addresses back.
inline void restore() {
    DownloadLinkImageGame::clearInstance();
    DownloadLinkImageGame::setAddresses(DownloadLinkImageGame::buildAddresses());
}

}  // namespace torvek::test::remote
