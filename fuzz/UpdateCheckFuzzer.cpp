// Any bytes as the answers of the remote update check. Input: one byte that picks the file (link,
// new-version switch, picture switch, picture), whether the transfer succeeded and, for the new-version
// switch, whether the menu is on when the answer comes; then the body. The link and the picture are kept
// once and never replaced; only a successful, exact "true" shows the update screen, on the menu, once.
#include <string>

#include "FuzzWorld.h"
#include "engine/Engine.h"
#include "engine/render/Image.h"
#include "engine/scene/Stage.h"
#include "game/TorvekApp.h"
#include "services/DownloadLinkImageGame.h"
#include "ui/MenuScene.h"

namespace {

DownloadLinkImageGame* checker = nullptr;
engine::Scene* firstScene = nullptr;

bool showsUpdateScreen() {
    engine::Scene* running = engine::Engine::get().stage().getRunningScene();
    if (!running || running == firstScene) return false;
    for (const auto& child : running->getChildren()) {
        auto* menu = dynamic_cast<MenuScene*>(child.get());
        if (menu && menu->getIsUpdateScene()) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    torvek::fuzz::installEngine("");
    // No addresses: nothing is fetched; the answers come from the input. Kept to the end of the process.
    checker = DownloadLinkImageGame::create({}, torvek::fuzz::app().services().updateScreen).detach();
    firstScene = engine::Scene::create().detach();
    torvek::fuzz::show(firstScene);
    torvek::fuzz::step(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using torvek::fuzz::require;
    if (size == 0) return 0;
    engine::HttpResponse response;
    response.succeeded = (data[0] & 0x80) == 0;
    response.status = response.succeeded ? 200 : 404;
    if (response.succeeded) response.body.assign(reinterpret_cast<const char*>(data + 1), size - 1);

    checker->linkGame = "kept";
    checker->imageGame = nullptr;
    switch (data[0] & 3) {
        case 0:
            checker->onFileTxtDownLoaded(&engine::Engine::get().http(), response);
            require(checker->getLinkGame() == "kept", "a kept link was replaced");
            checker->linkGame.clear();
            checker->onFileTxtDownLoaded(&engine::Engine::get().http(), response);
            require(checker->getLinkGame() == response.body, "the link is not the body as sent");
            break;
        case 1: {
            // A downloader of its own: the update screen shows once per downloader.
            engine::RefPtr<DownloadLinkImageGame> fresh =
                DownloadLinkImageGame::create({}, torvek::fuzz::app().services().updateScreen);
            const bool menuFirst = (data[0] & 0x40) != 0;
            const bool exactTrue = response.succeeded && response.body == "true";
            if (menuFirst) fresh->setMenuShowing(true);
            fresh->onFileTxtUpdateGame(&engine::Engine::get().http(), response);
            torvek::fuzz::step(1);
            require(showsUpdateScreen() == (exactTrue && menuFirst),
                    "the update screen and the answer disagree");
            if (!menuFirst) {
                fresh->setMenuShowing(true);
                torvek::fuzz::step(1);
                require(showsUpdateScreen() == exactTrue, "a waiting update did not show on the menu");
            }
            if (exactTrue) {
                torvek::fuzz::show(firstScene);
                torvek::fuzz::step(1);
                fresh->onFileTxtUpdateGame(&engine::Engine::get().http(), response);
                fresh->setMenuShowing(true);
                torvek::fuzz::step(1);
                require(!showsUpdateScreen(), "the update screen showed twice");
            }
            break;
        }
        case 2:
            // Asks for the picture; without an address no request goes out.
            checker->onFileTxtCheckEnableDownload(&engine::Engine::get().http(), response);
            break;
        default: {
            // The HTTP worker hands the picture over decoded.
            if (response.succeeded &&
                !engine::Image::decode(response.body.data(), response.body.size(), response.image,
                                       DownloadLinkImageGame::kMaxPicturePixels))
                response.succeeded = false;
            response.body.clear();
            checker->onImageDownLoaded(&engine::Engine::get().http(), response);
            require((checker->getImageGame() != nullptr) == (response.succeeded && !response.image.empty()),
                    "the picture is kept exactly when it decoded");
            break;
        }
    }
    return 0;
}
