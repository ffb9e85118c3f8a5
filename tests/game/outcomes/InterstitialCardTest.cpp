/*
 * Checks how long the stage, game-over and win cards hold the screen, what each leads to, what
 * skips the wait and where the pictures lie. The two parameterised suites store a save at level 7,
 * launch the app straight into a card, advance simulated time and compare the running scene with
 * the case's Next value. The layout tests instead create cards that never run and measure their
 * child nodes. The last of these swaps in end pictures of known size through a resource folder
 * built before the app.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>

#include "OutcomeFixture.h"
#include "engine/input/KeyCode.h"
#include "engine/render/Image.h"
#include "ui/AppServices.h"

using outcomes::kFrame;
using outcomes::OutcomeTest;

namespace {

// The scene expected to be running afterwards. Stays means the very same card object, compared by
// pointer.
enum class Next { Game, Menu, Stays };

struct CardCase {
    const char* name;
    int kind;
    // Seconds from launch until the card moves on. It must exceed one second plus two frames,
    // because the test spends that much of it first. For a card that stays, it only sets when the
    // test looks.
    float delay;
    Next next;
    const char* music;  // null: the card plays nothing
};

// Shows the case by its name in test output.
void PrintTo(const CardCase& c, std::ostream* os) {
    *os << c.name;
}

class CardTest : public OutcomeTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(CardTest, StaysItsTimeForAPlayerWhoWaitsThenMovesOn) {
    const CardCase& c = GetParam();
    Save save;
    save.level = 7;
    storeSave(save);
    const int kind = c.kind;
    app.launch([kind](TorvekApp& app) { return PopupScene::scene(kind, app.services()); });
    PopupScene* card = runningCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getTypePopup(), c.kind);
    if (c.music) {
        // Stops the test on a missing call, since the next two lines dereference it.
        ASSERT_NE(app.audio().lastCall("playBackgroundMusic"), nullptr);
        EXPECT_EQ(app.audio().lastCall("playBackgroundMusic")->file, c.music);
        EXPECT_FALSE(app.audio().lastCall("playBackgroundMusic")->loop);
    } else {
        EXPECT_EQ(app.audio().countCalls("playBackgroundMusic"), 0);
    }

    app.stepSeconds(1.0f);
    app.key(engine::KeyCode::Back);  // the back key is no skip
    // Only the staying card gets a tap and Enter here. On the others a tap would end the wait
    // early and spoil the timing measured below.
    if (c.next == Next::Stays) {
        app.tap(engine::Vec2(400, 240));
        app.key(engine::KeyCode::Enter);
    }
    // Stops two frames short of the delay: for 4.5 seconds this steps 3.5 seconds less two frames,
    // on top of the second already spent. The three frames after it end one frame past the delay,
    // so the change must fall inside that window.
    app.stepSeconds(c.delay - 1.0f - 2 * kFrame);
    EXPECT_EQ(runningCard(), card) << "not before its time";

    app.stepSeconds(3 * kFrame);
    switch (c.next) {
        case Next::Game:
            ASSERT_NE(runningGame(), nullptr);
            EXPECT_EQ(runningGame()->progress.gameLevel, 7);
            EXPECT_TRUE(app.stage().isInTransition()) << "through a fade";
            break;
        case Next::Menu:
            EXPECT_NE(runningMenu(), nullptr);
            EXPECT_EQ(app.level(), nullptr) << "the next game builds a new scene";
            EXPECT_TRUE(app.stage().isInTransition()) << "through a fade";
            break;
        case Next::Stays:
            // Far beyond any delay in the cases, so a late timer would show as well.
            app.stepSeconds(20);
            EXPECT_EQ(runningCard(), card);
            break;
    }
}

// The lambda turns each case's name into the test's name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CardTest,
    ::testing::Values(CardCase{"NextLevel", popupNextLevel, 2.5f, Next::Game, "level-start.mp3"},
                      CardCase{"GameOver", popupGameOver, 4.5f, Next::Menu, "game-over.mp3"},
                      CardCase{"WinStays", popupWinGame, 2.5f, Next::Stays, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct SkipCase {
    const char* name;
    int kind;
    bool byKey;
    Next next;
};

class CardSkipTest : public OutcomeTest, public ::testing::WithParamInterface<SkipCase> {};

// A key or a click moves the stage and game-over cards on at once; the win card stays.
TEST_P(CardSkipTest, AKeyOrAClickSkipsTheRestOfTheWait) {
    const SkipCase& c = GetParam();
    Save save;
    save.level = 7;
    storeSave(save);
    const int kind = c.kind;
    app.launch([kind](TorvekApp& app) { return PopupScene::scene(kind, app.services()); });
    PopupScene* card = runningCard();
    ASSERT_NE(card, nullptr);
    // Well short of the 2.5 and 4.5 seconds the cards hold when left alone, so a change seen below
    // comes from the input.
    app.stepSeconds(0.5f);
    if (c.byKey) {
        app.key(engine::KeyCode::Space);
    } else {
        app.tap(engine::Vec2(400, 240));
    }
    app.step();
    switch (c.next) {
        case Next::Game:
            ASSERT_NE(runningGame(), nullptr);
            EXPECT_EQ(runningGame()->progress.gameLevel, 7);
            break;
        case Next::Menu:
            EXPECT_NE(runningMenu(), nullptr);
            break;
        case Next::Stays:
            // Together with the first half second this outlasts the longest hold, so neither the
            // click nor a timer has moved the win card.
            app.stepSeconds(5);
            EXPECT_EQ(runningCard(), card);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CardSkipTest,
                         ::testing::Values(SkipCase{"NextLevelByKey", popupNextLevel, true, Next::Game},
                                           SkipCase{"NextLevelByClick", popupNextLevel, false, Next::Game},
                                           SkipCase{"GameOverByKey", popupGameOver, true, Next::Menu},
                                           SkipCase{"WinStaysOnAClick", popupWinGame, false, Next::Stays}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutcomeTest, StageCardShowsTheStoredLevelBesideTheStagePicture) {
    setStored("game_level", 7);
    // An empty scene is enough to start the app and get its services; the card itself is created
    // but never run.
    app.launch([](TorvekApp&) { return engine::Scene::create(); });
    engine::RefPtr<PopupScene> card = PopupScene::create(popupNextLevel, app.app()->services());
    ASSERT_NE(card, nullptr);
    engine::Sprite* stage = nullptr;
    engine::Label* number = nullptr;
    for (const auto& child : card->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child.get())) number = label;
        auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
        // The background sits at the origin, so a sprite placed anywhere else is taken for the
        // stage picture. If several matched, the last would win.
        if (sprite && sprite->getPosition() != engine::Vec2(0, 0)) stage = sprite;
    }
    ASSERT_NE(stage, nullptr);
    ASSERT_NE(number, nullptr);
    const engine::Rect s = stage->getBoundingBox();
    EXPECT_NEAR(s.size.height, 40, 0.01);
    EXPECT_EQ(stage->getPosition(), engine::Vec2(360, 240));
    EXPECT_EQ(number->getString(), "7");
    const engine::Rect n = number->getBoundingBox();
    EXPECT_NEAR(n.size.height, 70, 0.01);
    // The number starts 15 points to the right of the picture's edge, and its middle lies at 222,
    // 18 points below the picture's.
    EXPECT_NEAR(n.origin.x, s.origin.x + s.size.width + 15, 0.01);
    EXPECT_NEAR(n.origin.y + n.size.height / 2, 240 - 18, 0.01);
}

// The real resources, except the two end pictures, which are replaced by plain pictures of odd sizes.
std::string resourcesWithPictures(const std::string& dir) {
    namespace fs = std::filesystem;
    fs::create_directories(dir);
    // Only top-level entries are linked, so a subfolder comes in whole through one link. The link
    // targets are used as given, so the resource path has to be absolute. create_symlink throws if
    // the name exists, so the folder must not hold these entries beforehand.
    for (const fs::directory_entry& entry : fs::directory_iterator(TORVEK_RESOURCE_DIR)) {
        const std::string name = entry.path().filename().string();
        // Left out because writing a picture to a linked name could go through to the real file.
        if (name == "GameOver.jpg" || name == "congratilations.png") continue;
        fs::create_symlink(entry.path(), fs::path(dir) / name);
    }
    auto picture = [&](const char* name, int w, int h) {
        engine::Image image;
        image.width = w;
        image.height = h;
        image.rgba.assign(static_cast<size_t>(w) * h * 4, 200);
        EXPECT_TRUE(image.savePng(dir + "/" + name));
    };
    picture("GameOver.jpg", 800, 600);
    picture("congratilations.png", 1000, 400);
    return dir;
}

// The folder is made while the base constructor's argument is evaluated, so it is complete before
// the app fixture exists. The destructor removes it before the base fixture is torn down.
class EndPictureTest : public OutcomeTest {
  protected:
    EndPictureTest() : OutcomeTest(options()) {}
    ~EndPictureTest() override { std::filesystem::remove_all(root()); }

    // Gives the same path on every call, so the destructor finds what options() made; the process
    // id keeps test processes running side by side apart.
    static std::string root() {
        return (std::filesystem::temp_directory_path() / ("torvek-cards-" + std::to_string(::getpid())))
            .string();
    }
    static torvek::test::TestAppOptions options() {
        torvek::test::TestAppOptions o;
        o.resourceRoot = resourcesWithPictures(root());
        return o;
    }
};

TEST_F(EndPictureTest, FitsThePictureInTheMiddleBox) {
    struct Case {
        int kind;
        // Expected size within a 400 x 240 box: 800 x 600 times 0.4 is 320 x 240, and 1000 x 400
        // times 0.4 is 400 x 160.
        engine::Size shown;
    };
    // Cards made outside a running app: they are only measured.
    AppServices services;
    // 800 x 600: the height limit wins (0.4); 1000 x 400: the width limit wins (0.4).
    for (const Case& c : {Case{popupGameOver, {320, 240}}, Case{popupWinGame, {400, 160}}}) {
        SCOPED_TRACE(c.kind);
        engine::RefPtr<PopupScene> card = PopupScene::create(c.kind, services);
        ASSERT_NE(card, nullptr);
        // The order matters too: below, child 0 is read as the background and child 1 as the
        // picture.
        ASSERT_EQ(card->getChildrenCount(), 2u) << "the background and the picture";
        const engine::Node* background = card->getChildren()[0].get();
        EXPECT_EQ(background->getAnchorPoint(), engine::Vec2(0, 0));
        EXPECT_EQ(background->getBoundingBox().size, engine::Size(800, 480));
        const engine::Rect picture = card->getChildren()[1]->getBoundingBox();
        EXPECT_NEAR(picture.size.width, c.shown.width, 0.01);
        EXPECT_NEAR(picture.size.height, c.shown.height, 0.01);
        EXPECT_NEAR(picture.origin.x + picture.size.width / 2, 400, 0.01);
        EXPECT_NEAR(picture.origin.y + picture.size.height / 2, 240, 0.01);
    }
}

}  // namespace
