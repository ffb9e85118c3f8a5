/*
 * Runs the launched game against a local HTTP server and checks what it makes of the answers to
 * four requests: an update switch, a link, a picture switch and a picture. The fixture starts the
 * server and points the app at it before launch. A test sets its routes, launches and steps frames
 * while the HTTP worker fetches, then reads the menu, the downloader or the pause popup. The last
 * test times the decoding of a large picture against taking one that is already decoded.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <thread>

#include "engine/net/HttpClient.h"
#include "engine/render/Image.h"
#include "engine/scene/Stage.h"
#include "game/GameScene.h"
#include "services/CallBackNativeAd.h"
#include "services/DownloadLinkImageGame.h"
#include "support/GameProbe.h"
#include "support/LocalHttpServer.h"
#include "support/RemoteFiles.h"
#include "support/TempDir.h"
#include "support/TestApp.h"
#include "ui/MenuScene.h"
#include "ui/PopupGame.h"

using torvek::test::LocalHttpServer;
using Reply = LocalHttpServer::Reply;

namespace {

using Clock = std::chrono::steady_clock;

using torvek::test::remote::kEnable;
using torvek::test::remote::kImage;
using torvek::test::remote::kLink;
using torvek::test::remote::kUpdate;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The status can be set apart from the text, so body("true", 500) carries the right words under a
// failing status.
Reply body(const std::string& text, int status = 200) {
    Reply r;
    r.status = status;
    r.body = text;
    return r;
}

// Reads a picture from the resource folder, so the reply holds a real JPEG. It also runs while the
// parameter lists are built, before a fixture exists, so it must not depend on one.
Reply validPicture() {
    return body(fileBytes(std::string(TORVEK_RESOURCE_DIR) + "/GameOver.jpg"));
}

// The remote files served by a local server, whose addresses the launched app fetches from.
class RemoteCheckTest : public ::testing::Test {
  protected:
    // The options go straight to the app's constructor, because drawing has to be chosen before
    // the app exists.
    explicit RemoteCheckTest(torvek::test::TestAppOptions options = {}) : app(options) {}
    void SetUp() override {
        // The app needs the server's addresses before launch, and they are of use only once the
        // server listens. A failure here skips the test body.
        ASSERT_TRUE(server.isListening());
        app.setRemoteAddresses(torvek::test::remote::servedBy(server));
    }

    DownloadLinkImageGame* downloads() { return &app.app()->services().remoteCheck(); }
    MenuScene* runningMenu() { return torvek::test::findNode<MenuScene>(app.runningScene()); }

    // Steps frames while real time passes, until `done` holds; the answers come from the HTTP worker.
    void pumpUntil(const std::function<bool()>& done) {
        // Sets no time limit, so `done` must be sure to come true in the end. The short sleep
        // gives the worker real time between frames instead of spinning through them.
        while (!done()) {
            app.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Also true before the first request goes out. Waits therefore pair it with a request count,
    // or they could end at once.
    bool allAnswered() { return app.engine().http().pendingCount() == 0; }

    // Opens a level and its pause menu; the pause popup.
    PopupGame* openPauseMenu() {
        // A level that is already running is kept, so a second call opens another pause menu in
        // the same level. The result is null when the tagged child is absent or is no PopupGame.
        if (!app.level()) {
            app.runScene(GameScene::createScene(app.app()->services()).get());
            app.step();
        }
        app.level()->pauseCommand();
        app.step();
        return dynamic_cast<PopupGame*>(app.level()->getChildByTag(kPopupTag));
    }

    // Declared before the app, so it is destroyed after it: the app's HTTP client never outlives
    // the server it talks to.
    LocalHttpServer server;
    torvek::test::TestApp app;
};

struct SwitchCase {
    // Becomes the last part of the test's name, where GoogleTest takes letters, digits and
    // underscores.
    const char* name;
    Reply reply;
    bool wantUpdateScreen;
};

// Shows the case by its name in test output.
void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class UpdateSwitchTest : public RemoteCheckTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(UpdateSwitchTest, OnlyTheExactBodyShowsTheUpdateScreen) {
    server.route(kUpdate, GetParam().reply);
    app.launch();
    // The count proves that the request reached the server, and the empty queue proves that its
    // answer was taken.
    pumpUntil([&] { return server.requestCount(kUpdate) == 1 && allAnswered(); });
    app.step();

    MenuScene* menu = runningMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getIsUpdateScene(), GetParam().wantUpdateScreen);
    EXPECT_FALSE(app.stage().isInTransition()) << "replaced at once, without a fade";
}

// The failing bodies miss by one thing each: a line break, another word, or capitals. The last two
// carry the exact text with status 500 and 404, so the text alone is not enough.
INSTANTIATE_TEST_SUITE_P(Bodies, UpdateSwitchTest,
                         ::testing::Values(SwitchCase{"True", body("true"), true},
                                           SwitchCase{"TrueWithLineBreak", body("true\n"), false},
                                           SwitchCase{"False", body("false"), false},
                                           SwitchCase{"OtherCase", body("TRUE"), false},
                                           SwitchCase{"ServerError", body("true", 500), false},
                                           SwitchCase{"Missing", body("true", 404), false}),
                         [](const auto& info) { return std::string(info.param.name); });

// No route is set for the link, yet its request is still counted, which lets the wait below end.
TEST_F(RemoteCheckTest, UpdateButtonSendsAnEmptyLinkWhenTheLinkIsMissing) {
    server.route(kUpdate, body("true"));
    app.launch();
    pumpUntil([&] { return server.requestCount(kLink) == 1 && allAnswered(); });
    app.step();
    ASSERT_TRUE(runningMenu() && runningMenu()->getIsUpdateScene());
    // Gives the update screen a second of frames before it is tapped.
    app.stepSeconds(1);

    app.tap(engine::Vec2(310, 220));
    const auto* sent = app.bridgePeer().last("moreGame");
    ASSERT_NE(sent, nullptr);
    // The key must be present with an empty value. Checking the count first also keeps at() from
    // throwing when the key is absent.
    ASSERT_EQ(sent->params.count("IdMoreGame"), 1u);
    EXPECT_EQ(sent->params.at("IdMoreGame"), "");
}

// A late answer never ends the level being played: the update screen waits for the next menu, shows once,
// and "Later" leads back to the menu, which does not show it again.
TEST_F(RemoteCheckTest, UpdateAnswerDuringPlayWaitsForTheMenu) {
    server.route(kUpdate, body("true"));
    // Starts in a level instead of the menu, so the update answer arrives while play is under way.
    app.launch(TorvekApp::levelFirstScene());
    app.step();
    ASSERT_TRUE(app.app()->services().session.isPlayGame);
    // Called for its effect alone, since the result is dropped: the pump below waits for the
    // update request that follows.
    downloads();
    pumpUntil([&] { return server.requestCount(kUpdate) == 1 && allAnswered(); });
    // The answer is known to the downloader from here on, so a menu that stays away is held back
    // and not merely late.
    ASSERT_TRUE(downloads()->isUpdateAnnounced());
    app.stepSeconds(0.5f);
    EXPECT_EQ(runningMenu(), nullptr) << "the level plays on";
    EXPECT_TRUE(app.app()->services().session.isPlayGame);

    app.runScene(MenuScene::scene(app.app()->services()).get());
    app.step(2);
    ASSERT_NE(runningMenu(), nullptr);
    ASSERT_TRUE(runningMenu()->getIsUpdateScene()) << "shown on the next visit to the menu";
    app.stepSeconds(1);
    app.tap(engine::Vec2(490, 220));  // "Later"
    app.stepSeconds(1);
    ASSERT_NE(runningMenu(), nullptr);
    EXPECT_FALSE(runningMenu()->getIsUpdateScene()) << "back on the menu";
    // A further second on the menu catches an update screen that would come back with a delay.
    app.stepSeconds(1);
    EXPECT_FALSE(runningMenu()->getIsUpdateScene()) << "not shown twice";
}

TEST_F(RemoteCheckTest, AnswersAfterTheDownloaderIsGoneTouchNothing) {
    server.route(kLink, body("https://games.example/"));
    server.route(kUpdate, body("true"));
    server.route(kEnable, body("true"));
    server.route(kImage, validPicture());
    app.launch();
    // Comes straight after launch, before the test steps a frame, so answers to requests already
    // sent find no downloader.
    app.app()->services().stopRemoteCheck();
    // Whatever went out has been answered or dropped by the client before the frames go on.
    for (const char* path : {kLink, kUpdate, kEnable, kImage})
        server.waitForClientsGone(path, server.requestCount(path));
    app.step(10);
    ASSERT_NE(runningMenu(), nullptr);
    EXPECT_FALSE(runningMenu()->getIsUpdateScene());
    // The picture is asked for only once the switch's answer is taken, and here nobody is left to
    // take it.
    EXPECT_EQ(server.requestCount(kImage), 0);
}

struct PictureCase {
    const char* name;
    Reply enable;
    Reply picture;
    bool wantPicture;
    // Kept apart from wantPicture, because a picture that is missing or does not decode is still
    // requested once.
    int wantPictureRequests;
};

// Shows the case by its name in test output.
void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.name;
}

class PictureTest : public RemoteCheckTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureTest, PauseMenuShowsThePictureAboveALowerPanel) {
    const PictureCase& c = GetParam();
    server.route(kLink, body("https://games.example/torvek?from=pause\n"));
    server.route(kEnable, c.enable);
    server.route(kImage, c.picture);
    app.launch();
    // Taking the switch's answer sends the picture request, so waiting until nothing is pending
    // covers the picture as well.
    pumpUntil([&] { return server.requestCount(kEnable) == 1 && allAnswered(); });
    EXPECT_EQ(server.requestCount(kImage), c.wantPictureRequests);
    EXPECT_EQ(downloads()->getLinkGame(), "https://games.example/torvek?from=pause\n")
        << "the body, unchanged";

    PopupGame* pause = openPauseMenu();
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(pause->getPopupNode(), nullptr);
    // Without a picture the panel stays at (400, 240), the middle of the 800 x 480 design area.
    if (!c.wantPicture) {
        EXPECT_EQ(downloads()->getImageGame(), nullptr);
        EXPECT_EQ(pause->imageGame, nullptr);
        EXPECT_EQ(pause->getPopupNode()->getPosition(), engine::Vec2(400, 240));
        return;
    }
    engine::Sprite* picture = downloads()->getImageGame();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(pause->imageGame, picture);
    EXPECT_EQ(picture->getParent(), pause);
    EXPECT_NEAR(picture->getBoundingBox().size.width, 175, 0.01);
    EXPECT_EQ(picture->getPosition(), engine::Vec2(400, 390));
    // The panel moves down by 88 points, from 240 to 152, which makes room for the picture centred
    // at 390.
    EXPECT_EQ(pause->getPopupNode()->getPosition(), engine::Vec2(400, 152));

    // Taps the picture's centre. The link must reach the bridge with its query and its closing
    // line break intact.
    app.tap(engine::Vec2(400, 390));
    const auto* sent = app.bridgePeer().last("moreGame");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->params.at("IdMoreGame"), "https://games.example/torvek?from=pause\n");

    // Every pause menu shows the same picture, moved over from the previous one.
    pause->removePopup();
    app.step();
    // The level is still running, so this popup is a new one in the same level and can take over
    // the sprite.
    PopupGame* again = openPauseMenu();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->imageGame, picture);
    EXPECT_EQ(picture->getParent(), again);
}

// In the last case the picture itself is valid, but "true\n" is not the exact switch text, so the
// server must see 0 requests for it.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureTest,
    ::testing::Values(PictureCase{"Valid", body("true"), validPicture(), true, 1},
                      PictureCase{"DoesNotDecode", body("true"), body("this is not a picture"), false, 1},
                      PictureCase{"Missing", body("true"), body("", 404), false, 1},
                      PictureCase{"SwitchOff", body("true\n"), validPicture(), false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteCheckTest, ASecondMenuSendsNoNewRequests) {
    server.route(kLink, body("https://games.example/"));
    server.route(kEnable, body("true"));
    server.route(kImage, validPicture());
    app.launch();
    pumpUntil([&] { return server.requestCount(kImage) == 1 && allAnswered(); });

    // Two menus in a row with no frame between them, so a request sent when a menu is built would
    // show in the counts.
    app.runScene(MenuScene::scene(app.app()->services()).get());
    app.runScene(MenuScene::scene(app.app()->services()).get());
    app.step(10);
    // A new request still on its way would not be in the server's counts yet, so the queue must be
    // empty too.
    EXPECT_TRUE(allAnswered());
    for (const char* path : {kLink, kUpdate, kEnable, kImage})
        EXPECT_EQ(server.requestCount(path), 1) << path;
}

// A remote side that never answers, or sends far more than a switch file or a picture can be: the game's
// frames keep their pace and nothing is taken from it.
struct StallCase {
    const char* name;
    // True keeps the requests waiting without an answer; false sends a body that is too long.
    bool hang;
};

// Shows the case by its name in test output.
void PrintTo(const StallCase& c, std::ostream* os) {
    *os << c.name;
}

class StallTest : public RemoteCheckTest, public ::testing::WithParamInterface<StallCase> {};

TEST_P(StallTest, FramesGoOnAndNothingIsStored) {
    Reply bad;
    if (GetParam().hang) {
        bad.hang = true;
    } else {
        // A chunked reply announces no length, so the client can notice the size only while
        // reading. The body is 8 MiB, twice the 4 MiB that the large picture test uses as its
        // limit.
        bad.chunked = true;
        bad.body.assign(8u * 1024 * 1024, 't');
    }
    server.route(kLink, bad);
    server.route(kUpdate, bad);
    if (GetParam().hang) {
        // With the switch hanging, the picture is never asked for. The other branch answers "true"
        // so that the oversized picture is really requested.
        server.route(kEnable, bad);
    } else {
        server.route(kEnable, body("true"));
        server.route(kImage, bad);
    }
    app.launch();

    if (GetParam().hang) {
        // The requests are out and the server keeps them waiting: the frames go on without their answers.
        server.waitForRequests(kUpdate, 1);
        app.step(100);
        // Still pending after 100 frames, which shows that the frames did not wait for the
        // answers.
        EXPECT_FALSE(allAnswered());
    } else {
        // An oversized body must also leave the queue, or this wait would not end.
        pumpUntil([&] { return server.requestCount(kImage) == 1 && allAnswered(); });
    }
    EXPECT_EQ(downloads()->getLinkGame(), "");
    EXPECT_EQ(downloads()->getImageGame(), nullptr);
    ASSERT_NE(runningMenu(), nullptr);
    EXPECT_FALSE(runningMenu()->getIsUpdateScene());
}

INSTANTIATE_TEST_SUITE_P(Servers, StallTest,
                         ::testing::Values(StallCase{"AcceptsAndNeverAnswers", true},
                                           StallCase{"EndlessBody", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The largest picture the caps allow: the HTTP worker decodes it, so what reaches the game thread is ready
// pixels and the game's answer only makes its texture. Decoding the same bytes here, on the game thread,
// shows what a frame would pay otherwise.
class LargePictureTest : public RemoteCheckTest {
  protected:
    LargePictureTest() : RemoteCheckTest(drawingApp()) {}
    // Static, because it runs before the base class and its app are constructed.
    static torvek::test::TestAppOptions drawingApp() {
        torvek::test::TestAppOptions o;
        o.drawing = true;  // real textures
        return o;
    }
};

TEST_F(LargePictureTest, ALargePictureIsDecodedOffTheGameThread) {
    engine::Image pixels;
    pixels.width = pixels.height = 2048;
    pixels.rgba.resize(size_t{2048} * 2048 * 4);
    // i / 4 is the pixel and % 2048 its column, so the value climbs from 0 to 255 across the
    // picture. Column 1000 gives 1000 / 8 = 125 in all four channels.
    for (size_t i = 0; i < pixels.rgba.size(); ++i) pixels.rgba[i] = static_cast<uint8_t>((i / 4) % 2048 / 8);
    torvek::test::TempDir dir;
    ASSERT_TRUE(pixels.savePng(dir.path("large.png")));
    const std::string png = fileBytes(dir.path("large.png"));
    ASSERT_LT(png.size(), 4u * 1024 * 1024) << "within the download limit";
    auto since = [](Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    };

    Clock::time_point start = Clock::now();
    engine::Image decoded;
    ASSERT_TRUE(
        engine::Image::decode(png.data(), png.size(), decoded, DownloadLinkImageGame::kMaxPicturePixels));
    const double decodeSeconds = since(start);

    // The request the downloader sends, answered by the local server; its answer is taken the way the
    // game thread takes it.
    server.route(kImage, body(png));
    app.launch();
    // Negative means not timed yet; the second pump below waits for it to reach 0 or more.
    double answerSeconds = -1;
    server.route(kEnable, body("true"));
    // The switch's answer is built on the spot by a lambda that is called at once, then handed in
    // directly, so the picture request does not depend on when the server's own answer comes.
    downloads()->onFileTxtCheckEnableDownload(&app.engine().http(), [] {
        engine::HttpResponse r;
        r.succeeded = true;
        r.body = "true";
        return r;
    }());
    // The second condition ends the wait when the download fails, and the assertion after it then
    // reports the missing picture.
    pumpUntil([&] { return downloads()->getImageGame() != nullptr || allAnswered(); });
    ASSERT_NE(downloads()->getImageGame(), nullptr);
    EXPECT_EQ(downloads()->getImageGame()->getContentSize(),
              engine::Size(DownloadLinkImageGame::kPictureMaxSide, DownloadLinkImageGame::kPictureMaxSide))
        << "scaled down to what the pause menu needs, on the worker";

    // The same answer again, timed: the game thread's whole share of the picture.
    engine::HttpRequest again;
    again.url = server.url(kImage);
    again.maxBodyBytes = 4u * 1024 * 1024;
    again.decodeImageMaxPixels = DownloadLinkImageGame::kMaxPicturePixels;
    again.fitImageWithin = DownloadLinkImageGame::kPictureMaxSide;
    // Captures locals by reference, so the test must not leave this scope before the answer has
    // come. The pump below sees to that.
    again.onResponse = [&](const engine::HttpResponse& r) {
        EXPECT_TRUE(r.body.empty()) << "the bytes stay on the worker";
        EXPECT_EQ(r.image.width, DownloadLinkImageGame::kPictureMaxSide);
        // Drops the picture from the first answer, so the final assertion can pass only through
        // this second one.
        downloads()->imageGame = nullptr;
        const Clock::time_point taken = Clock::now();
        downloads()->onImageDownLoaded(&app.engine().http(), r);
        answerSeconds = since(taken);
    };
    app.engine().http().get(std::move(again));
    pumpUntil([&] { return answerSeconds >= 0; });
    ASSERT_NE(downloads()->getImageGame(), nullptr);
    // The times are printed and not compared, because they depend on the machine.
    std::printf(
        "[ picture ] decoding 2048 x 2048 takes %.1f ms; the game thread's answer to it took %.1f ms\n",
        decodeSeconds * 1000, answerSeconds * 1000);
}
