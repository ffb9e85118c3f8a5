#pragma once

#include "services/DownloadLinkImageGame.h"
#include "support/LocalHttpServer.h"

// The four files the game's remote check fetches, served by a local server in tests.
namespace torvek::test::remote {

inline constexpr const char* kLink = "/LinkGame.txt";
inline constexpr const char* kUpdate = "/checkUpdateGame.txt";
inline constexpr const char* kEnable = "/EnableDownload.txt";
inline constexpr const char* kImage = "/Image_Game.jpg";

// The addresses of the four files on `server`.
inline DownloadLinkImageGame::Addresses servedBy(const LocalHttpServer& server) {
    return {server.url(kLink), server.url(kUpdate), server.url(kEnable), server.url(kImage)};
}

}  // namespace torvek::test::remote
