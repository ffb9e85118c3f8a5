/*
 * Walks one drawn app through menu focus, the leaderboard, a power-up pickup and the intermission,
 * with the desktop's bridge peer answering the game. Checks compare single pixels or read label
 * texts, and the pictures can be saved along the way. The steps share one app, so each starts from
 * the state the one before it left.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "bombs/PlayerUtility.h"
#include "engine/render/Image.h"
#include "engine/storage/Settings.h"
#include "game/GameScene.h"
#include "platform/host/HostBridgePeer.h"
#include "platform/host/HostPanel.h"
#include "platform/host/LocalLeaderboard.h"
#include "player/TorvekManPlayer.h"
#include "support/GameProbe.h"
#include "support/TestApp.h"
#include "ui/PlayFeedback.h"

namespace {

torvek::test::TestAppOptions drawingOptions() {
    torvek::test::TestAppOptions options;
    options.drawing = true;
    return options;
}

// The host's panels and the keyboard focus drawn for real, with the desktop's own answers on the bridge.
// With TORVEK_SCREENSHOT_DIR set, each picture is also written there (the README's pictures).
class HostPanelPictureTest : public ::testing::Test {
  protected:
    HostPanelPictureTest() : app(drawingOptions()) {
        // Built in the body because it needs the bridge of an app that already exists. The bridge
        // gets a bare pointer, and the fixture keeps the ownership.
        peer = std::make_unique<HostBridgePeer>(app.engine().bridge());
        app.engine().bridge().setPeer(peer.get());
    }
    // `peer` is destroyed before `app`, so the bridge must point back to the app's own peer first
    // or it would be left with a dead pointer.
    ~HostPanelPictureTest() override { app.engine().bridge().setPeer(&app.bridgePeer()); }

    engine::Image shoot(const char* name) {
        engine::Image image = app.capture();
        if (const char* dir = std::getenv("TORVEK_SCREENSHOT_DIR")) {
            EXPECT_TRUE(image.savePng(std::string(dir) + "/" + name + ".png"));
        }
        return image;
    }
    // Takes design points with y upwards, while image rows run from the top. In a 1200 x 720
    // image, (269, 200) is column 403 and row 719 - 300 = 419. x must stay below 800 and y below
    // 480, or the index leaves the picture.
    static uint32_t pixel(const engine::Image& image, float x, float y) {
        const int col = static_cast<int>(x * image.width / 800);
        const int row = image.height - 1 - static_cast<int>(y * image.height / 480);
        uint32_t c = 0;
        std::memcpy(&c, &image.rgba[(static_cast<size_t>(row) * image.width + col) * 4], 4);
        return c;
    }
    HostPanel* openPanel() { return torvek::test::findNode<HostPanel>(app.runningScene()); }
    // Every text a node tree shows, joined.
    static std::string texts(engine::Node* root) {
        std::string all;
        if (auto* label = dynamic_cast<engine::Label*>(root)) all += label->getString() + "|";
        for (const auto& child : root->getChildren()) all += texts(child.get());
        return all;
    }

    torvek::test::TestApp app;
    std::unique_ptr<HostBridgePeer> peer;
};

TEST_F(HostPanelPictureTest, FocusLeaderboardIntermissionAndPowerUpName) {
    {
        // The inner block closes the file, so its contents are written out before the app
        // launches.
        std::ofstream board(app.dataDir() + "/" + LocalLeaderboard::kFileName);
        board << R"({"best_score": 15300, "best_score_date": "2026-12-20", "best_level": 9,
            "best_level_date": "2026-12-20", "best_rows": [
            {"score": 15300, "level": 9, "date": "2026-12-20"}, {"score": 8200, "level": 5, "date": "2026-12-18"},
            {"score": 2100, "level": 2, "date": "2026-12-17"}]})";
    }
    app.launch();
    app.step();
    // Taken before the key press, as the unfocused picture to compare with.
    const engine::Image menu = app.capture();
    app.key(engine::KeyCode::Down);
    app.step();
    const engine::Image focused = shoot("menu-focus");
    // The plate shows around New Game, just beside its left end.
    EXPECT_NE(pixel(focused, 269, 200), pixel(menu, 269, 200));

    app.tap(engine::Vec2(45, 440));
    app.step(3);
    ASSERT_NE(openPanel(), nullptr);
    shoot("leaderboard");
    const std::string board = texts(openPanel());
    // Neighbouring labels are joined by "|", so a match shows score, level and date in that order.
    EXPECT_NE(board.find("15300|9|2026-12-20"), std::string::npos) << board;
    EXPECT_NE(board.find("2100|2|2026-12-17"), std::string::npos) << board;
    app.key(engine::KeyCode::Back);
    EXPECT_EQ(openPanel(), nullptr);

    app.runScene(GameScene::createScene(app.app()->services()).get());
    app.step();
    GameScene* scene = app.level();
    ASSERT_NE(scene, nullptr);
    // Keeps the level alive while the raw pointer is used further down.
    engine::RefPtr<GameScene> keep(scene);
    torvek::test::clearBoard(*scene);
    engine::RefPtr<PlayerUtility> item = PlayerUtility::create(utilityAddBomb);
    const engine::Vec2 cell = scene->level.gameUtility->getCellCentre(3, 1);
    item->setPosition(cell);
    scene->addElement(item.get());
    scene->level.playerUtility = item.get();
    // The player stands on the item's cell, so the frames that follow pick it up.
    scene->level.player->setPosition(cell);
    app.stepSeconds(0.4f);
    shoot("power-up");
    EXPECT_EQ(scene->playFeedback->getPowerUpLabel()->getString(), "Bomb up");

    // With no lives left, the death leads to the offer whose video button is tapped below.
    scene->progress.countLife = 0;
    scene->handlePlayerDie();
    app.stepSeconds(1.5f);
    app.tap(engine::Vec2(400, 225));  // the offer's video button
    // The countdown text checked below depends on this length of time.
    app.stepSeconds(1.2f);
    ASSERT_NE(openPanel(), nullptr);
    shoot("intermission");
    ASSERT_NE(openPanel()->getCountdownLabel(), nullptr);
    EXPECT_EQ(openPanel()->getCountdownLabel()->getString(), "4");
}

}  // namespace
