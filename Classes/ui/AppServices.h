#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"
#include "model/GameSession.h"
#include "services/CallBackNativeAd.h"
#include "services/DownloadLinkImageGame.h"
#include "ui/LevelScreen.h"

// What the app owns for its whole run and hands to every screen it makes: the session's flags, the requests
// to the native side, the remote check and the way into and out of a level.
class AppServices {
  public:
    AppServices();
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    CallBackNativeAd& nativeAd() { return *nativeAd_; }
    // The remote check, which sends its requests when it is first asked for.
    DownloadLinkImageGame& remoteCheck();
    // The remote check if it has started, else null.
    DownloadLinkImageGame* startedRemoteCheck() const { return remoteCheck_.get(); }
    // Drops the remote check and cancels its transfers (before the engine goes).
    void stopRemoteCheck();

    GameSession session;
    LevelScreen levelScreen;
    // Where the remote check fetches from; read when it starts.
    DownloadLinkImageGame::Addresses remoteAddresses = DownloadLinkImageGame::buildAddresses();
    // The screen a "true" new-version switch shows; without one the switch shows nothing.
    DownloadLinkImageGame::ScreenFactory updateScreen;

  private:
    engine::RefPtr<CallBackNativeAd> nativeAd_;
    engine::RefPtr<DownloadLinkImageGame> remoteCheck_;
};
