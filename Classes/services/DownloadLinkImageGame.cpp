/*
 * Fetches remote text switches and a picture, and shows an update screen when told to. create()
 * starts the text requests at once; the picture is requested only after its switch answers "true".
 * Each answer comes back through request()'s callback to the handler given with it. A "true" for
 * the update is only remembered, and showAnnouncedUpdate() acts on it once the menu is showing,
 * whichever of the two happens first. The request ids are kept so that the destructor can cancel
 * the transfers.
 */
#include "services/DownloadLinkImageGame.h"

#include "engine/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Stage.h"

#ifndef TORVEK_URL_LINK_GAME
// A build that sets no address gets empty text, for which request() sends nothing.
#define TORVEK_URL_LINK_GAME ""
#endif
#ifndef TORVEK_URL_CHECK_UPDATE
#define TORVEK_URL_CHECK_UPDATE ""
#endif
#ifndef TORVEK_URL_ENABLE_DOWNLOAD
#define TORVEK_URL_ENABLE_DOWNLOAD ""
#endif
#ifndef TORVEK_URL_IMAGE_GAME
#define TORVEK_URL_IMAGE_GAME ""
#endif

namespace {

// The switch and link files are a few bytes; anything longer is not what the game expects.
constexpr size_t kMaxTextBytes = 4 * 1024;
// Limits the downloaded body, while kMaxPicturePixels limits the decoded picture: a small file can
// still unpack to a very large image.
constexpr size_t kMaxPictureBytes = 4 * 1024 * 1024;

// The body must match exactly, so "True" or "true" followed by a line break counts as no.
bool isTrue(const engine::HttpResponse& response) {
    return response.succeeded && response.body == "true";
}

}  // namespace

DownloadLinkImageGame::Addresses DownloadLinkImageGame::buildAddresses() {
    return {TORVEK_URL_LINK_GAME, TORVEK_URL_CHECK_UPDATE, TORVEK_URL_ENABLE_DOWNLOAD, TORVEK_URL_IMAGE_GAME};
}

engine::RefPtr<DownloadLinkImageGame> DownloadLinkImageGame::create(const Addresses& addresses,
                                                                    ScreenFactory updateScreen) {
    engine::RefPtr<DownloadLinkImageGame> d(new DownloadLinkImageGame());
    // The addresses and the factory must be in place before the requests below, which read the
    // addresses and whose answers may need the factory.
    d->addresses = addresses;
    d->updateScreen = std::move(updateScreen);
    d->initDownloadFileTxt();
    d->initCheckUpdateGame();
    d->initCheckEnableDownload();
    return d;
}

DownloadLinkImageGame::~DownloadLinkImageGame() {
    // At shutdown the engine may already be gone, and then there is no client to ask.
    if (!engine::Engine::isInstalled()) return;
    engine::HttpClient& http = engine::Engine::get().http();
    // The callbacks hold a plain pointer to this object, so none may arrive after it is destroyed.
    for (int i = 0; i < requestCount_; ++i) http.cancel(requestIds_[i]);
}

void DownloadLinkImageGame::initDownloadFileTxt() {
    request(addresses.linkGameUrl, kMaxTextBytes, &DownloadLinkImageGame::onFileTxtDownLoaded);
}

void DownloadLinkImageGame::initCheckUpdateGame() {
    request(addresses.checkUpdateGameUrl, kMaxTextBytes, &DownloadLinkImageGame::onFileTxtUpdateGame);
}

void DownloadLinkImageGame::initCheckEnableDownload() {
    request(addresses.enableDownloadUrl, kMaxTextBytes, &DownloadLinkImageGame::onFileTxtCheckEnableDownload);
}

void DownloadLinkImageGame::initDownloadImage() {
    request(addresses.imageGameUrl, kMaxPictureBytes, &DownloadLinkImageGame::onImageDownLoaded,
            kMaxPicturePixels, kPictureMaxSide);
}

void DownloadLinkImageGame::request(const std::string& url, size_t maxBodyBytes, Handler handler,
                                    size_t decodePicturePixels, int pictureSide) {
    // The limit is the size of requestIds_. Slots are not reused: create() takes up to three and
    // the picture takes the fourth, so a repeated init call uses up room and is ignored once the
    // array is full.
    if (url.empty() || requestCount_ >= 4) return;
    engine::HttpClient& http = engine::Engine::get().http();
    engine::HttpRequest req;
    req.url = url;
    req.maxBodyBytes = maxBodyBytes;
    req.decodeImageMaxPixels = decodePicturePixels;
    req.fitImageWithin = pictureSide;
    // The answer is delivered on the game thread; this object outlives it or cancels it on destruction.
    req.onResponse = [this, handler, client = &http](const engine::HttpResponse& r) {
        (this->*handler)(client, r);
    };
    requestIds_[requestCount_++] = http.get(std::move(req));
}

void DownloadLinkImageGame::onFileTxtDownLoaded(engine::HttpClient*, const engine::HttpResponse& response) {
    if (!response.succeeded) return;
    // The first link that is not empty stays; later answers do not replace it.
    if (linkGame.empty()) linkGame = response.body;
}

void DownloadLinkImageGame::onFileTxtUpdateGame(engine::HttpClient*, const engine::HttpResponse& response) {
    if (!isTrue(response)) return;
    // An answer may come late, during a level: replacing that would lose the game being played.
    updateAnnounced_ = true;
    showAnnouncedUpdate();
}

// Turning this on can replace the current scene before the call returns, when an update has been
// announced earlier.
void DownloadLinkImageGame::setMenuShowing(bool showing) {
    menuShowing_ = showing;
    showAnnouncedUpdate();
}

void DownloadLinkImageGame::showAnnouncedUpdate() {
    if (!updateAnnounced_ || updateShown_ || !menuShowing_ || !updateScreen) return;
    engine::RefPtr<engine::Scene> update = updateScreen();
    // A factory that gives no scene leaves updateShown_ false, so the next time the menu shows it
    // is tried again.
    if (!update) return;
    // Set before the scene changes, so a call that comes back here during the change cannot make a
    // second update screen.
    updateShown_ = true;
    engine::Engine::get().stage().replaceScene(update);
}

void DownloadLinkImageGame::onFileTxtCheckEnableDownload(engine::HttpClient*,
                                                         const engine::HttpResponse& response) {
    if (isTrue(response)) initDownloadImage();
}

void DownloadLinkImageGame::onImageDownLoaded(engine::HttpClient*, const engine::HttpResponse& response) {
    // The picture arrives decoded (on the HTTP worker); only the texture is made here.
    if (!response.succeeded || imageGame || response.image.empty()) return;
    engine::RefPtr<engine::Texture> texture = engine::Engine::get().renderer().createTexture(response.image);
    // Without a texture imageGame stays null, which getImageGame() reports as not downloaded.
    if (!texture) return;
    imageGame = engine::Sprite::createWithTexture(texture);
}
