#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "OutcomeFixture.h"
#include "engine/render/Image.h"

using outcomes::OutcomeTest;

namespace {

// The cards and the offer drawn for real. With TORVEK_SCREENSHOT_DIR set, each picture is also written there.
class CardPictureTest : public OutcomeTest {
  protected:
    CardPictureTest() : OutcomeTest(drawingOptions()) {}

    static torvek::test::TestAppOptions drawingOptions() {
        torvek::test::TestAppOptions o;
        o.drawing = true;
        return o;
    }

    // The colour at a design point (origin bottom left).
    static uint32_t pixel(const engine::Image& image, float x, float y) {
        const int col = static_cast<int>(x * image.width / 800);
        const int row = image.height - 1 - static_cast<int>(y * image.height / 480);
        uint32_t c = 0;
        std::memcpy(&c, &image.rgba[(static_cast<size_t>(row) * image.width + col) * 4], 4);
        return c;
    }

    engine::Image shoot(const char* name) {
        engine::Image image = app.capture();
        if (const char* dir = std::getenv("TORVEK_SCREENSHOT_DIR")) {
            EXPECT_TRUE(image.savePng(std::string(dir) + "/" + name + ".png"));
        }
        return image;
    }
};

TEST_F(CardPictureTest, CardsAndOfferShowTheirArt) {
    Save save;
    save.level = 12;
    save.lives = 0;
    storeSave(save);

    const int kinds[] = {popupNextLevel, popupGameOver, popupWinGame};
    const char* names[] = {"stage-card", "game-over", "win"};
    // A point on each card's own art, and one on the bare background beside it.
    const engine::Vec2 art[] = {{360, 240}, {400, 240}, {400, 240}};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(names[n]);
        const int kind = kinds[n];
        if (n == 0) {
            app.launch([kind](TorvekApp& app) { return PopupScene::scene(kind, app.services()); });
        } else {
            app.runScene(PopupScene::scene(kind, app.app()->services()).get());
        }
        app.step();
        engine::Image image = shoot(names[n]);
        ASSERT_FALSE(image.empty());
        EXPECT_NE(pixel(image, art[n].x, art[n].y), pixel(image, 40, 40)) << "the art lies on the background";
    }

    app.runScene(GameScene::createScene(app.app()->services()).get());
    app.step();
    adoptRunningGame();
    scene->handlePlayerDie();
    // The panel has zoomed to its full size.
    app.stepSeconds(0.8f);
    engine::Image offer = shoot("offer");
    ASSERT_FALSE(offer.empty());
    // The yellow panel fills the middle; the dimmer darkens the level around it.
    EXPECT_NE(pixel(offer, 400, 300), pixel(offer, 40, 40));
    EXPECT_NE(pixel(offer, 400, 160), pixel(offer, 40, 40));
}

}  // namespace
