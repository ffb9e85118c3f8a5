/*
 * Runs the headless app with a HostBridgePeer on the engine's bridge and checks what each request
 * from the game leads to. The fixture swaps the peer in and puts the app's own one back at the
 * end. Requests arrive by bridge().send, by taps and keys on the menu, or straight through
 * onMethod, and the results are read from the scripted dialogs, the settings, the leaderboard file
 * and registered callbacks. Several answers come a frame or more after the request, so the tests
 * step the app before they look.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include "engine/bridge/Bridge.h"
#include "engine/resources/Files.h"
#include "engine/scene/Stage.h"
#include "engine/storage/Settings.h"
#include "platform/host/HostAnswers.h"
#include "platform/host/HostBridgePeer.h"
#include "platform/host/LocalLeaderboard.h"
#include "platform/host/ScriptedHostDialogs.h"
#include "support/TestApp.h"
#include "ui/MenuScene.h"
#include "ui/PopupGame.h"

namespace {

using RateChoice = HostDialogs::RateChoice;
constexpr const char* kRatePage = "https://torvek.example/rate";

// The headless app with the desktop's answers on the bridge in place of the test's scripted host.
class HostBridgePeerTest : public ::testing::Test {
  protected:
    // The raw pointer is taken before the dialogs move into the services, because afterwards the
    // peer owns them and the tests still need to queue answers and read what was asked. The bridge
    // is switched over last, once the peer exists.
    HostBridgePeerTest() {
        HostBridgePeer::Services services;
        auto dialogs = std::make_unique<ScriptedHostDialogs>();
        scripted = dialogs.get();
        services.dialogs = std::move(dialogs);
        services.rateUrl = kRatePage;
        peer = std::make_unique<HostBridgePeer>(bridge(), std::move(services));
        bridge().setPeer(peer.get());
    }
    // The bridge is given a plain pointer, so it must be turned back to the app's own peer before
    // the members go and this peer is destroyed.
    ~HostBridgePeerTest() override { bridge().setPeer(&app.bridgePeer()); }

    engine::Bridge& bridge() { return app.engine().bridge(); }
    engine::Settings& store() { return app.engine().settings(); }
    void setStored(const char* key, int value) {
        store().setIntegerForKey(key, value);
        store().flush();
    }
    // Opens the app on its menu.
    void launchMenu() { app.launch(); }
    // Looks for the popup under the first child of the running scene. The result is null without a
    // scene, without children, or when the tagged node is no PopupGame.
    PopupGame* menuPopup() {
        engine::Scene* scene = app.stage().getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<PopupGame*>(scene->getChildren()[0]->getChildByTag(kPopupTag));
    }
    // Returns the whole file as text, or an empty string when the file does not exist yet.
    std::string leaderboardFile() {
        std::ifstream in(app.engine().files().getWritablePath() + LocalLeaderboard::kFileName);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Declared before the peer so that it is destroyed after it: the peer is built on this app's
    // bridge.
    torvek::test::TestApp app;
    // Not owned here; it points into the dialogs held by the peer and is valid as long as the peer
    // is.
    ScriptedHostDialogs* scripted = nullptr;
    std::unique_ptr<HostBridgePeer> peer;
};

struct AdCase {
    const char* method;
    const char* answer;  // the callback the desktop calls, "" for none
    const char* value;   // the answer's JSON
};

// Shows the case by the method it sends.
void PrintTo(const AdCase& c, std::ostream* os) {
    *os << c.method;
}

// Sends one method per case through the bridge and compares the callbacks that come back with the
// case.
class DesktopAdTest : public HostBridgePeerTest, public ::testing::WithParamInterface<AdCase> {};

// No ad network: only the two requests the game waits on are answered, so play goes on at once.
TEST_P(DesktopAdTest, AnswersOnlyWhatTheGameWaitsFor) {
    const AdCase& c = GetParam();
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    // The callbacks are registered for this node, so it is placed in a running scene before
    // anything is sent.
    engine::RefPtr<engine::Node> target = engine::Node::create();
    scene->addChild(target.get());
    app.runScene(scene.get());
    struct Heard {
        std::string name;
        std::string isCanShow;
    };
    std::vector<Heard> heard;
    // One callback name here is no case's expected answer: adFullCloseHandle is registered so that
    // an unwanted call to it shows up in the list and fails the case.
    for (const char* name : {"isCanShowAdFullScreen", "adFullCloseHandle", "getRewardFromAd"}) {
        bridge().registerCallback(
            "showadGroup", name,
            [&heard, name](engine::Node*, const engine::Value& value) {
                // The value is kept as text, so the JSON false of the full-screen answer is
                // compared with "false".
                heard.push_back({name, engine::Bridge::readString(value, "isCanShow")});
            },
            target.get());
    }
    bridge().send(c.method);
    app.step(2);
    // An empty answer string marks a request that must stay silent. Otherwise exactly one callback
    // may have come, so a second or repeated answer fails as well.
    if (*c.answer) {
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].name, c.answer);
        EXPECT_EQ(heard[0].isCanShow, c.value);
    } else {
        EXPECT_TRUE(heard.empty());
    }
    EXPECT_TRUE(scripted->openedUrls().empty());
    EXPECT_FALSE(app.stage().isEndRequested());
    // The callbacks hold a reference to the local list, so they are taken off the bridge before
    // the list goes out of scope.
    bridge().removeGroup("showadGroup");
}

// The method doubles as the test's name, so it has to be unique in this list and made of
// characters GoogleTest accepts in names.
INSTANTIATE_TEST_SUITE_P(
    Methods, DesktopAdTest,
    ::testing::Values(AdCase{"showAdFullScreen", "isCanShowAdFullScreen", "false"},
                      AdCase{"showRewardedVideoAd", "getRewardFromAd", ""}, AdCase{"loadAdBannerNow", "", ""},
                      AdCase{"hideAdBanner", "", ""}, AdCase{"loadAdFullScreen", "", ""},
                      AdCase{"showAdFullScreenWithNoCallBack", "", ""}, AdCase{"loadAdBanner", "", ""},
                      AdCase{"showAdBanner", "", ""}, AdCase{"loadRewardedVideoAd", "", ""},
                      AdCase{"loginLeaderBoard", "", ""}, AdCase{"noSuchMethod", "", ""}),
    [](const auto& info) { return std::string(info.param.method); });

struct RateCase {
    const char* name;
    RateChoice choice;
    // The value expected under IS_ENABLE_SHOW_RATE_GAME after the answer, not one set beforehand.
    int rateSwitch;
    // The value expected under COUNT_PLAY_GAME after the answer. Each case starts from 8, so 8
    // means untouched and 0 means the count began again.
    int lostLives;
    bool opensPage;
};

// Shows the case by its name in test output.
void PrintTo(const RateCase& c, std::ostream* os) {
    *os << c.name;
}

class DesktopRateTest : public HostBridgePeerTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(DesktopRateTest, TheRatingQuestionAnswersTheMenu) {
    const RateCase& c = GetParam();
    // Both the count and the scripted answer have to be in place before the launch, since the menu
    // raises the question by itself within its first three frames.
    setStored("COUNT_PLAY_GAME", 8);
    scripted->queueRateAnswer(c.choice);
    launchMenu();
    app.step();
    EXPECT_EQ(scripted->rateQuestions(), 0) << "asked once the menu has been drawn";
    app.step(2);
    EXPECT_EQ(scripted->rateQuestions(), 1);
    EXPECT_TRUE(scripted->lastQuestionOfferedRateNow()) << "a page to rate on is built in";
    EXPECT_EQ(store().getIntegerForKey("IS_ENABLE_SHOW_RATE_GAME"), c.rateSwitch);
    EXPECT_EQ(store().getIntegerForKey("COUNT_PLAY_GAME"), c.lostLives);
    EXPECT_EQ(scripted->openedUrls(),
              c.opensPage ? std::vector<std::string>{kRatePage} : std::vector<std::string>{});
    // Ten more frames show that one answer settles the matter for this visit to the menu,
    // whichever choice was made.
    app.step(10);
    EXPECT_EQ(scripted->rateQuestions(), 1);
}

INSTANTIATE_TEST_SUITE_P(Choices, DesktopRateTest,
                         ::testing::Values(RateCase{"Rate", RateChoice::Rate, 6, 8, true},
                                           RateCase{"Remind", RateChoice::Remind, 0, 0, false},
                                           RateCase{"Cancel", RateChoice::Cancel, 6, 8, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostBridgePeerTest, RateButtonOpensTheGamesPage) {
    launchMenu();
    app.tap(engine::Vec2(110, 440));
    EXPECT_EQ(scripted->openedUrls(), std::vector<std::string>{kRatePage});
}

// Without a page to rate on (none built in, or one that is no web address), the rate button still shows
// the rating question, without "rate now", and nothing is opened; the prompt leaves out "rate now" too.
TEST_F(HostBridgePeerTest, WithoutARatePageTheRateButtonAsksWithoutRateNow) {
    // An empty address and one with a file scheme must lead to the same behaviour, so a page that
    // is not a web address counts as none.
    for (const char* page : {"", "file:///etc/passwd"}) {
        SCOPED_TRACE(page);
        HostBridgePeer::Services services;
        auto dialogs = std::make_unique<ScriptedHostDialogs>();
        ScriptedHostDialogs* seen = dialogs.get();
        services.dialogs = std::move(dialogs);
        services.rateUrl = page;
        // This peer is never set on the bridge; the method is called on it directly. It owns its
        // dialogs, so the pointer to them is good only inside this round of the loop.
        HostBridgePeer other(bridge(), std::move(services));
        other.onMethod("rateGame", "{}");
        EXPECT_EQ(seen->rateQuestions(), 1);
        EXPECT_FALSE(seen->lastQuestionOfferedRateNow());
        EXPECT_TRUE(seen->openedUrls().empty());
    }
}

// The tap is answered on the second frame, not the first. With nothing played yet the file is
// still written with a best score of 0, while the list shown has no row, because a row needs
// points. The second tap picks up the stored score and level, which gives the single row of 15300
// and 9.
TEST_F(HostBridgePeerTest, HighScoresGoToTheLocalLeaderboardAndAreShown) {
    launchMenu();
    app.tap(engine::Vec2(45, 440));
    app.step();
    EXPECT_TRUE(scripted->leaderboards().empty()) << "shown once the menu has been drawn again";
    app.step();
    ASSERT_EQ(scripted->leaderboards().size(), 1u);
    EXPECT_TRUE(scripted->leaderboards()[0].empty()) << "no points yet, no row";
    EXPECT_NE(leaderboardFile().find("\"best_score\": 0"), std::string::npos) << leaderboardFile();

    setStored("game_high_score", 15300);
    setStored("game_high_level", 9);
    app.tap(engine::Vec2(45, 440));
    app.step(2);
    ASSERT_EQ(scripted->leaderboards().size(), 2u);
    const std::vector<HostDialogs::LeaderboardRow>& rows = scripted->leaderboards()[1];
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].score, 15300);
    EXPECT_EQ(rows[0].level, 9);
    EXPECT_NE(leaderboardFile().find("\"best_level\": 9"), std::string::npos);
}

struct LinkCase {
    const char* name;
    // A std::string rather than a C string, so that a case can carry a NUL byte in its middle.
    std::string link;
    bool opened;
};

// Shows the case by its name in test output.
void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

class DesktopLinkTest : public HostBridgePeerTest, public ::testing::WithParamInterface<LinkCase> {};

// An accepted link must reach the dialogs byte for byte as it was sent; a refused one must leave
// the list of opened addresses empty.
TEST_P(DesktopLinkTest, MoreGameOpensOnlyPlainWebAddresses) {
    const LinkCase& c = GetParam();
    bridge().send("moreGame", {{"IdMoreGame", c.link}});
    EXPECT_EQ(scripted->openedUrls(),
              c.opened ? std::vector<std::string>{c.link} : std::vector<std::string>{});
}

// Some literals are split because a hex escape takes in every hex digit that follows: "\x9f"
// directly before an "e" would be read as one longer escape. NulInside gives its length of 24,
// which is 22 characters up to the slash plus the NUL and the x; without it the string would end
// at the NUL and become an ordinary, accepted address.
INSTANTIATE_TEST_SUITE_P(
    Links, DesktopLinkTest,
    ::testing::Values(LinkCase{"Https", "https://games.example/torvek?from=pause", true},
                      LinkCase{"HttpUpperCase", "HTTP://games.example/", true},
                      LinkCase{"ShellCharactersStayOneArgument", "https://games.example/a;b&c=(d)*!~", true},
                      LinkCase{"UnicodeLetters",
                               "https://spiele.example/gr\xc3\xb6\xc3\x9f"
                               "e",
                               true},
                      LinkCase{"CommandSubstitution", "https://games.example/a$(id)", false},
                      LinkCase{"Backticks", "https://games.example/a`id`", false},
                      LinkCase{"SingleQuotes", "https://games.example/'a'", false},
                      LinkCase{"DoubleQuotes", "https://games.example/\"a\"", false},
                      LinkCase{"SpaceInside", "https://games.example/a b", false},
                      LinkCase{"NoBreakSpace",
                               "https://games.example/a\xc2\xa0"
                               "b",
                               false},
                      LinkCase{"RightToLeftOverride", "https://games.example/\xe2\x80\xaegnp.exe", false},
                      LinkCase{"DirectionIsolate", "https://games.example/\xe2\x81\xa6x", false},
                      LinkCase{"ZeroWidthSpace",
                               "https://games.ex\xe2\x80\x8b"
                               "ample/",
                               false},
                      LinkCase{"ByteOrderMark", "https://games.example/\xef\xbb\xbf", false},
                      LinkCase{"TagCharacter", "https://games.example/\xf3\xa0\x80\x81", false},
                      LinkCase{"Empty", "", false}, LinkCase{"NoHost", "https:///path", false},
                      LinkCase{"SchemeOnly", "https://", false},
                      LinkCase{"File", "file:///etc/passwd", false},
                      LinkCase{"Script", "javascript:alert(1)", false}, LinkCase{"Option", "--help", false},
                      LinkCase{"LeadingSpace", " https://games.example/", false},
                      LinkCase{"NewlineInside", "https://games.example/\nx", false},
                      LinkCase{"Tab", "https://games.example/\tx", false},
                      LinkCase{"Delete", "https://games.example/\x7f", false},
                      LinkCase{"C1Control", "https://games.example/\xc2\x85", false},
                      LinkCase{"NulInside", std::string("https://games.example/\0x", 24), false}),
    [](const auto& info) { return std::string(info.param.name); });

// A line end is dropped only at the very end of the link. The NewlineInside case above has one in
// the middle, and that link is refused as a whole.
TEST_F(HostBridgePeerTest, MoreGameDropsTheLineEndOfTheDownloadedLink) {
    bridge().send("moreGame", {{"IdMoreGame", "https://games.example/torvek\r\n"}});
    EXPECT_EQ(scripted->openedUrls(), std::vector<std::string>{"https://games.example/torvek"});
}

// Calls the peer directly because these arguments are raw text: an object without the entry, text
// that is no JSON, an array at the top, and a number where a string is expected. Each must be
// ignored without opening anything.
TEST_F(HostBridgePeerTest, MoreGameWithoutItsEntryOrWithBadJsonOpensNothing) {
    peer->onMethod("moreGame", "{}");
    peer->onMethod("moreGame", "not json");
    peer->onMethod("moreGame", R"(["https://games.example/"])");
    peer->onMethod("moreGame", R"({"IdMoreGame": 7})");
    EXPECT_TRUE(scripted->openedUrls().empty());
}

TEST_F(HostBridgePeerTest, ExitDialogYesEndsTheApp) {
    launchMenu();
    app.key(engine::KeyCode::Back);
    app.stepSeconds(0.65f);
    // The back key by itself must not end the app; only the tap on the dialog's yes button, 0.65
    // seconds later, does.
    EXPECT_FALSE(app.stage().isEndRequested());
    app.tap(engine::Vec2(540, 200));
    EXPECT_TRUE(app.stage().isEndRequested());
}

// Without scripted dialogs the answers are panels in the game window over the running screen.
TEST_F(HostBridgePeerTest, TheIntermissionRewardsOnlyWhenSeenToItsEnd) {
    launchMenu();
    // Built without services, so it has no scripted dialogs. It lives in this function only, which
    // is why the bridge goes back to the fixture's peer at the end.
    HostBridgePeer inWindow(bridge());
    bridge().setPeer(&inWindow);
    std::vector<std::string> rewards;
    bridge().registerCallback(
        "probe", "getRewardFromAd", [&](engine::Node*, const engine::Value&) { rewards.push_back("reward"); },
        app.stage().getRunningScene());

    inWindow.onMethod("showRewardedVideoAd", "{}");
    app.stepSeconds(1);
    app.key(engine::KeyCode::Back);  // closed early: nothing
    // Runs past the full length of the count, so a reward that was merely delayed by closing the
    // panel would be caught here.
    app.stepSeconds(HostAnswers::kIntermissionSeconds + 1);
    EXPECT_TRUE(rewards.empty());
    EXPECT_EQ(menuPopup(), nullptr) << "the back key closed the panel, not the menu beneath";

    inWindow.onMethod("showRewardedVideoAd", "{}");
    // Stops half a second before the end of the count, then goes one second on, which is half a
    // second past it. The reward must fall between the two checks, and come once.
    app.stepSeconds(HostAnswers::kIntermissionSeconds - 0.5f);
    EXPECT_TRUE(rewards.empty()) << "not before the count ends";
    app.stepSeconds(1);
    EXPECT_EQ(rewards, std::vector<std::string>{"reward"});
    // The callback refers to the local list of rewards, so it must be gone before the function
    // returns.
    bridge().removeGroup("probe");
    bridge().setPeer(peer.get());
}

}  // namespace
