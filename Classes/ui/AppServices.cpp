#include "ui/AppServices.h"

AppServices::AppServices() {
    // "moreGame" carries the downloaded link; asking for it starts the remote check if nothing has yet.
    nativeAd_ = CallBackNativeAd::create([this] { return remoteCheck().getLinkGame(); });
}

AppServices::~AppServices() {
    stopRemoteCheck();
}

DownloadLinkImageGame& AppServices::remoteCheck() {
    if (!remoteCheck_) {
        remoteCheck_ = DownloadLinkImageGame::create(remoteAddresses, [this] {
            return updateScreen ? updateScreen() : engine::RefPtr<engine::Scene>();
        });
    }
    return *remoteCheck_;
}

void AppServices::stopRemoteCheck() {
    remoteCheck_ = nullptr;
}
