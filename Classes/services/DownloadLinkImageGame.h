#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/net/HttpClient.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

// Fetches the remote switch files once per process: a link text, the new-version switch, the picture
// switch and, when that says so, a promotional picture (decoded on the HTTP worker). Holds the picture and
// the link for the pause menu and the "moreGame" request. Never shown on screen.
class DownloadLinkImageGame : public engine::Node {
  public:
    // A promotional picture larger than this is refused before it is decoded.
    static constexpr size_t kMaxPicturePixels = 2048 * 2048;
    // The pause menu shows the picture 175 points wide; a larger one is scaled down to this on the
    // downloading thread, so that making its texture in a frame costs little.
    static constexpr int kPictureMaxSide = 512;

    // Where the four remote files live; an empty address sends no request.
    struct Addresses {
        std::string linkGameUrl;
        std::string checkUpdateGameUrl;
        std::string enableDownloadUrl;
        std::string imageGameUrl;
    };
    // The build's addresses (the TORVEK_URL_* CMake settings).
    static Addresses buildAddresses();

    // Makes the screen a "true" new-version switch shows; a null factory or scene shows nothing.
    using ScreenFactory = std::function<engine::RefPtr<engine::Scene>()>;

    // The update screen shows only where no game is lost: on the menu. The menu says when it is on and off
    // the stage; an announcement that comes while no menu is on waits for the next one. It shows once per
    // downloader: a player who left it with "Later" is not asked again.
    void setMenuShowing(bool showing);
    bool isUpdateAnnounced() const { return updateAnnounced_; }

    // A downloader that has sent the link, new-version and picture-switch requests to `addresses`, in that
    // order; its transfers are cancelled when it goes.
    static engine::RefPtr<DownloadLinkImageGame> create(const Addresses& addresses,
                                                        ScreenFactory updateScreen);

    // Each sends one GET (nothing for an empty address) with its handler below as the answer.
    void initDownloadFileTxt();
    void initCheckUpdateGame();
    void initCheckEnableDownload();
    void initDownloadImage();

    // The answers, on the game thread; a failed request is ignored. The link is kept as sent; an exact
    // "true" shows the update screen or asks for the picture; the first picture that decodes is kept.
    void onFileTxtDownLoaded(engine::HttpClient* client, const engine::HttpResponse& response);
    void onFileTxtUpdateGame(engine::HttpClient* client, const engine::HttpResponse& response);
    void onFileTxtCheckEnableDownload(engine::HttpClient* client, const engine::HttpResponse& response);
    void onImageDownLoaded(engine::HttpClient* client, const engine::HttpResponse& response);

    // The promotional picture, null until downloaded.
    engine::Sprite* getImageGame() const { return imageGame.get(); }
    // The downloaded link, empty until it has arrived.
    std::string getLinkGame() const { return linkGame; }

    ~DownloadLinkImageGame() override;

    engine::RefPtr<engine::Sprite> imageGame;
    std::string linkGame;

  protected:
    DownloadLinkImageGame() = default;

  private:
    using Handler = void (DownloadLinkImageGame::*)(engine::HttpClient*, const engine::HttpResponse&);
    // `decodePicturePixels` non-zero: the body is a picture, decoded (and fitted within `pictureSide`) off
    // the game thread.
    void request(const std::string& url, size_t maxBodyBytes, Handler handler, size_t decodePicturePixels = 0,
                 int pictureSide = 0);

    Addresses addresses;
    ScreenFactory updateScreen;
    // Replaces the menu with the update screen if a "true" came and it has not shown yet.
    void showAnnouncedUpdate();
    bool menuShowing_ = false;
    bool updateAnnounced_ = false;
    bool updateShown_ = false;
    uint64_t requestIds_[4] = {};
    int requestCount_ = 0;
};
