#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/Image.h"
#include "game/menu/MenuFixture.h"

using namespace menu;

namespace {

torvek::test::TestAppOptions drawingOptions() {
    torvek::test::TestAppOptions options;
    options.drawing = true;
    return options;
}

class MenuScreenshotTest : public ::testing::Test, public MenuWorld {
  protected:
    MenuScreenshotTest() : MenuWorld(drawingOptions()) {}

    // Where a screenshot goes: the folder named by TORVEK_SCREENSHOT_DIR, else the test's own data folder.
    std::string path(const char* name) {
        const char* dir = std::getenv("TORVEK_SCREENSHOT_DIR");
        return std::string(dir && *dir ? dir : app.dataDir().c_str()) + "/" + name;
    }
    // The brightness (sum of red, green and blue) of a design point in a capture.
    static int brightness(const engine::Image& image, int x, int y) {
        const size_t at = (static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4;
        return image.rgba[at] + image.rgba[at + 1] + image.rgba[at + 2];
    }
};

// The menu and its three dialogs as the player sees them; the dialogs dim what lies beneath.
TEST_F(MenuScreenshotTest, MenuConfirmationPauseAndExit) {
    setStored("is_save_game", 1);
    setStored("game_level", 3);
    app.launch();
    app.step();
    const engine::Image menuShot = app.capture();
    ASSERT_FALSE(menuShot.empty());
    ASSERT_TRUE(app.screenshot(path("menu.png")));

    app.key(engine::KeyCode::Back);
    app.stepSeconds(kPopupOpens);
    const engine::Image exitShot = app.capture();
    ASSERT_TRUE(app.screenshot(path("exit.png")));
    EXPECT_LT(brightness(exitShot, 20, 20), brightness(menuShot, 20, 20)) << "the dimmer";
    app.key(engine::KeyCode::Back);
    app.stepSeconds(0.3f);

    app.tap(kNewGame);
    app.stepSeconds(kPopupOpens);
    ASSERT_EQ(menuPopup()->getKind(), popupConfirmNewGame);
    ASSERT_TRUE(app.screenshot(path("confirm.png")));

    app.tap(kDialogYes);
    ASSERT_TRUE(within(3.5f, [&] { return runningGame() && !app.stage().isInTransition(); }));
    app.key(engine::KeyCode::Back);
    app.stepSeconds(kPopupOpens);
    ASSERT_NE(popupOf(runningGame()), nullptr);
    ASSERT_TRUE(app.screenshot(path("pause.png")));
}

TEST_F(MenuScreenshotTest, StartCardAndUpdateNotice) {
    app.launch();
    app.tap(kContinue);
    app.step();
    ASSERT_TRUE(app.screenshot(path("card.png")));

    app.runScene(MenuScene::sceneUpdateGame(app.app()->services()).get());
    app.stepSeconds(kPopupOpens);
    ASSERT_TRUE(app.screenshot(path("update.png")));
}

}  // namespace
