/*
 * Follows what comes after the player's death. While lives are left, the host is asked about a
 * full-screen ad, and the stage card comes once it says no or reports the ad closed; with none
 * left, an offer waits for a rewarded video or for the player to give up. The tests play the host
 * over the bridge and then watch which card, level and saved values follow. The member scene is
 * the level a test is working on, so comparing it with runningGame() tells whether that level was
 * replaced.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "OutcomeFixture.h"

using outcomes::kFrame;
using outcomes::OutcomeTest;

namespace {

const engine::Vec2 kVideoButton(400, 225);
// Moments are found by stepping whole frames, so a measured time may be three frames off either
// way.
constexpr float kTolerance = 3 * kFrame;

// One behaviour of the host and the moment the stage card must follow, counted from the death. The
// card comes 1.5 s after the gate opens: a no given at once leads to 1.5 s, an ad closed at 1.0 s
// leads to 2.5 s.
struct GateCase {
    const char* name;
    const char* answer;  // the "isCanShowAdFullScreen" value, or null for no answer
    float closeAt;       // when the host sends "adFullCloseHandle" (seconds after the death), < 0 never
    float wantCardAt;    // < 0: no card comes
};

// Shows the case by its name in test output.
void PrintTo(const GateCase& c, std::ostream* os) {
    *os << c.name;
}

class AdGateTest : public OutcomeTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(AdGateTest, OpensOnANoOrOnTheAdsClose) {
    const GateCase& c = GetParam();
    // The reply is set up before the death, so that it is ready when the request goes out. With a
    // null answer the host stays silent.
    if (c.answer) app.bridgePeer().answer("showAdFullScreen", "isCanShowAdFullScreen", c.answer);
    openLevel();
    scene->handlePlayerDie();

    // Time is counted frame by frame so that the host's close can fall at a chosen moment. It is
    // sent once, ahead of the first frame at or after closeAt. The loop ends with the first card
    // or after 5 s, and cardAt stays at -1 if no card came.
    float t = 0;
    float cardAt = -1;
    bool closed = false;
    while (t < 5 && cardAt < 0) {
        if (!closed && c.closeAt >= 0 && t >= c.closeAt) {
            app.bridgePeer().call("adFullCloseHandle");
            closed = true;
        }
        app.step();
        t += kFrame;
        if (runningCard()) cardAt = t;
    }
    if (c.wantCardAt < 0) {
        EXPECT_LT(cardAt, 0) << "the finished level stays";
        EXPECT_EQ(runningGame(), scene);
        return;
    }
    EXPECT_NEAR(cardAt, c.wantCardAt, kTolerance);
    ASSERT_NE(runningCard(), nullptr);
    EXPECT_EQ(runningCard()->getTypePopup(), popupNextLevel);

    // Counted from the card, the level follows after 2.5 s. It has to be a new scene on the same
    // level 1, with the one life that is left after a fresh game's 2 lost one.
    const float levelAt = secondsUntil([&] { return runningGame() != nullptr; }, 4);
    EXPECT_NEAR(levelAt, 2.5f, kTolerance);
    GameScene* replay = runningGame();
    ASSERT_NE(replay, nullptr);
    EXPECT_NE(replay, scene);
    EXPECT_EQ(replay->progress.gameLevel, 1);
    EXPECT_EQ(replay->progress.countLife, 1);
}

// The gate opens at once only for a false, given as text or as a boolean. An empty map or a bare
// string is treated like a shown ad and waits for the close. A close counts only after an answer:
// StrayCloseWithoutAnAnswer sends one at 0.5 s to a gate that has heard nothing, and no card may
// come.
INSTANTIATE_TEST_SUITE_P(
    Answers, AdGateTest,
    ::testing::Values(GateCase{"NoAdToShow", R"({"isCanShow":"false"})", -1, 1.5f},
                      GateCase{"NoAdToShowAsABoolean", R"({"isCanShow":false})", -1, 1.5f},
                      GateCase{"AdShownAsABoolean", R"({"isCanShow":true})", 1.0f, 2.5f},
                      GateCase{"AdShownThenClosed", R"({"isCanShow":"true"})", 1.0f, 2.5f},
                      GateCase{"AdShownNeverClosed", R"({"isCanShow":"true"})", -1, -1},
                      GateCase{"NoParametersWaitsLikeAnAd", "{}", 1.0f, 2.5f},
                      GateCase{"NonMapValueWaitsLikeAnAd", R"("false")", 1.0f, 2.5f},
                      GateCase{"StrayCloseWithoutAnAnswer", nullptr, 0.5f, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutcomeTest, SecondCloseDoesNothing) {
    app.bridgePeer().answer("showAdFullScreen", "isCanShowAdFullScreen", R"({"isCanShow":"true"})");
    openLevel();
    scene->handlePlayerDie();
    app.step(5);
    app.bridgePeer().call("adFullCloseHandle");
    app.step();
    app.bridgePeer().call("adFullCloseHandle");
    app.step();
    EXPECT_FALSE(scene->isWaitingAdClose);
    // The one action is the wait that the first close started. A second close that started another
    // would make two and bring the card twice.
    EXPECT_EQ(scene->getNumberOfRunningActions(), 1u) << "one wait for the stage card, not two";
}

TEST_F(OutcomeTest, ThreeDeathsOfAFreshGameBringTheOffer) {
    app.bridgePeer().answer("showAdFullScreen", "isCanShowAdFullScreen", R"({"isCanShow":"false"})");
    openLevel();
    // A fresh game holds 2 lives, so the deaths take the count to 1, 0 and -1. The first two go
    // through the ad gate to a replay; only the third, which falls below 0, brings the offer, and
    // it asks for no ad.
    for (int death = 1; death <= 2; ++death) {
        SCOPED_TRACE(death);
        scene->handlePlayerDie();
        EXPECT_EQ(scene->progress.countLife, 2 - death);
        EXPECT_FALSE(offerShown());
        ASSERT_GT(secondsUntil([&] { return runningCard() != nullptr; }, 3), 0);
        ASSERT_GT(secondsUntil([&] { return runningGame() != nullptr; }, 4), 0);
        // Each replay is a new scene, so scene must be pointed at it before the next death is
        // played on it.
        adoptRunningGame();
        EXPECT_EQ(scene->livesLabel->getString(), std::to_string(2 - death));
    }
    app.bridgePeer().clearSent();
    scene->handlePlayerDie();
    EXPECT_EQ(scene->progress.countLife, -1);
    EXPECT_TRUE(offerShown());
    EXPECT_FALSE(app.bridgePeer().wasSent("showAdFullScreen"));
}

TEST_F(OutcomeTest, OfferZoomsInAfterAFifthOfASecond) {
    Save save;
    // With 0 lives saved, a single death takes the count below 0 and brings the offer.
    save.lives = 0;
    storeSave(save);
    openLevel();
    scene->handlePlayerDie();
    engine::Label* text = outcomes::findLabel(scene, "Out of Lives");
    ASSERT_NE(text, nullptr);
    engine::Node* panel = text->getParent();
    EXPECT_FLOAT_EQ(panel->getScale(), 0.1f);
    EXPECT_EQ(panel->getPosition(), engine::Vec2(400, 240));
    // The panel waits 0.2 s at a scale of 0.1 and then grows to full size in 0.5 s, which ends at
    // 0.7 s. The first check comes one frame before the growth starts, the second one frame after
    // it should have ended.
    app.stepSeconds(0.2f - kFrame);
    EXPECT_FLOAT_EQ(panel->getScale(), 0.1f);
    app.stepSeconds(0.5f + 2 * kFrame);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
}

// The offer takes no key pressed while it opens: a bomb key pressed as the player dies neither asks for the
// video nor gives up. Once it has opened, Enter or Space asks for the video and the back key gives up, as
// the close button does.
struct OfferKeyCase {
    const char* name;
    engine::KeyCode key;
    bool video;
};

void PrintTo(const OfferKeyCase& c, std::ostream* os) {
    *os << c.name;
}

class OfferKeyTest : public OutcomeTest, public ::testing::WithParamInterface<OfferKeyCase> {};

TEST_P(OfferKeyTest, TakesTheKeyOnlyOnceTheOfferHasOpened) {
    const OfferKeyCase& c = GetParam();
    Save save;
    save.lives = 0;
    storeSave(save);
    openLevel();
    scene->handlePlayerDie();
    ASSERT_TRUE(offerShown());
    // Seven presses 0.1 s apart, the last at about 0.6 s, all fall within the 0.7 s that the offer
    // takes to open. They must be dropped and not kept, so neither the request nor the card may
    // have appeared when the opening is over.
    for (int k = 0; k < 7; ++k) {
        app.key(c.key);
        app.stepSeconds(0.1f);
    }
    EXPECT_FALSE(app.bridgePeer().wasSent("showRewardedVideoAd")) << "pressed while it opened";
    EXPECT_EQ(runningCard(), nullptr) << "pressed while it opened";
    // At about 0.8 s the offer has opened, and the same key now has its effect.
    app.stepSeconds(0.1f);
    app.key(c.key);
    app.step();
    EXPECT_EQ(app.bridgePeer().wasSent("showRewardedVideoAd"), c.video);
    if (!c.video) {
        // A result of 0 is accepted, since the card may already be running after the frame stepped
        // above.
        ASSERT_GE(secondsUntil([&] { return runningCard() != nullptr; }, 1), 0);
        EXPECT_EQ(runningCard()->getTypePopup(), popupGameOver);
        EXPECT_EQ(stored("is_save_game"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, OfferKeyTest,
                         ::testing::Values(OfferKeyCase{"Space", engine::KeyCode::Space, true},
                                           OfferKeyCase{"Enter", engine::KeyCode::Enter, true},
                                           OfferKeyCase{"Back", engine::KeyCode::Back, false},
                                           OfferKeyCase{"PadB", engine::KeyCode::PadB, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A level whose power-up was taken before the player died does not offer it again, whether the level is
// replayed after the ad gate or after the reward.
struct ReplayCase {
    // The lives saved before the death choose the path: 1 leaves 0 and goes through the ad gate, 0
    // falls below and goes through the offer and its reward.
    const char* name;
    int lives;
};

// Shows the case by its name in test output.
void PrintTo(const ReplayCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplayTest : public OutcomeTest, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(ReplayTest, RestartsTheSameLevelWithoutTheTakenPowerUp) {
    const ReplayCase& c = GetParam();
    app.bridgePeer().answer("showAdFullScreen", "isCanShowAdFullScreen", R"({"isCanShow":"false"})");
    Save save;
    // Level 4 with 3 stored as the last finished power-up means that the one in level 4 is still
    // there to be taken.
    save.level = 4;
    save.utilityFinished = 3;
    save.lives = c.lives;
    storeSave(save);
    openLevel();
    ASSERT_NE(scene->level.playerUtility, nullptr) << "level 4 hides a power-up";
    // The power-up is laid on the player and made visible instead of being walked to, so the next
    // frame picks it up.
    scene->level.playerUtility->setPosition(scene->level.player->getPosition());
    scene->level.playerUtility->setVisible(true);
    app.step();
    ASSERT_TRUE(scene->powerUps.isUtilityEaten);

    scene->handlePlayerDie();
    if (c.lives == 0) {
        ASSERT_TRUE(offerShown());
        // The offer takes 0.7 s to open, so these taps come after it and count.
        app.stepSeconds(0.8f);
        app.bridgePeer().clearSent();
        app.tap(kVideoButton);
        app.step();
        app.tap(kVideoButton);
        app.step();
        EXPECT_EQ(app.bridgePeer().count("showRewardedVideoAd"), 2) << "each press asks again";
        EXPECT_EQ(runningGame(), scene) << "no reward yet: the offer stays";
        app.bridgePeer().call("getRewardFromAd");
        const float cardAt = secondsUntil([&] { return runningCard() != nullptr; }, 2);
        // The reward leads to the card after about 0.2 s, not the 1.5 s that follow the opening of
        // the ad gate.
        EXPECT_NEAR(cardAt, 0.2f + kFrame, kTolerance);
        EXPECT_FALSE(app.bridgePeer().wasSent("showAdFullScreen")) << "the reward skips the ad gate";
    } else {
        ASSERT_GT(secondsUntil([&] { return runningCard() != nullptr; }, 3), 0);
    }
    // The level stays at 4, while the finished power-up goes from 3 to 4, which keeps it out of
    // the replay. Both paths end with 0 lives: 1 less the death is 0, and the reward lifts the -1
    // of the other path back to 0.
    EXPECT_EQ(stored("game_level"), 4);
    EXPECT_EQ(stored("utility_level_finished"), 4);
    EXPECT_EQ(fileValue("count_life"), c.lives == 0 ? 0 : c.lives - 1);

    ASSERT_GT(secondsUntil([&] { return runningGame() != nullptr; }, 4), 0);
    GameScene* replay = runningGame();
    EXPECT_EQ(replay->progress.gameLevel, 4);
    EXPECT_EQ(replay->progress.countLife, c.lives == 0 ? 0 : c.lives - 1);
    EXPECT_EQ(replay->level.playerUtility, nullptr);
    EXPECT_FALSE(replay->level.isPauseGame);
}

// Giving up and a reward racing each other: whichever comes first decides, the other changes nothing.
class GiveUpRaceTest : public OutcomeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GiveUpRaceTest, OnlyTheFirstOutcomeRuns) {
    const bool rewardFirst = GetParam();
    const engine::Vec2 giveUpButton(600, 330);
    Save save;
    save.lives = 0;
    storeSave(save);
    openLevel();
    scene->handlePlayerDie();
    ASSERT_TRUE(offerShown());
    app.stepSeconds(0.8f);
    // A reward that comes first gets a frame before the tap. A reward that comes second follows
    // the tap directly, while the giving up may still be under way, and must be ignored even so.
    if (rewardFirst) {
        app.bridgePeer().call("getRewardFromAd");
        app.step();
        app.tap(giveUpButton);
    } else {
        app.tap(giveUpButton);
        app.bridgePeer().call("getRewardFromAd");
    }
    ASSERT_GT(secondsUntil([&] { return runningCard() != nullptr; }, 2), 0);
    const typePopupScene want = rewardFirst ? popupNextLevel : popupGameOver;
    EXPECT_EQ(runningCard()->getTypePopup(), want);
    // Another second gives the losing outcome time to show itself if it were only late.
    app.stepSeconds(1.0f);
    ASSERT_NE(runningCard(), nullptr);
    EXPECT_EQ(runningCard()->getTypePopup(), want) << "the other outcome never follows";
    // A reward keeps the saved game, which the replay goes on from; giving up discards it.
    EXPECT_EQ(stored("is_save_game"), rewardFirst ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Orders, GiveUpRaceTest, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "RewardFirst" : "GiveUpFirst");
});

INSTANTIATE_TEST_SUITE_P(Paths, ReplayTest,
                         ::testing::Values(ReplayCase{"AfterTheAdGate", 1}, ReplayCase{"AfterTheReward", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The gate opens once per request, whatever the host answers after the first answer that opens it.
struct OnceCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> calls;  // callback and value, one frame apart
};

class GateOnceTest : public OutcomeTest, public ::testing::WithParamInterface<OnceCase> {};

TEST_P(GateOnceTest, OneStageCardPerRequest) {
    openLevel();
    scene->handlePlayerDie();
    app.step();
    for (const auto& [callback, value] : GetParam().calls) {
        app.bridgePeer().call(callback, value);
        app.step();
    }
    // Cards are told apart by their address: one is added only when it differs from the last one
    // seen, so a card that stays for many frames counts once. Watching all 240 frames, and not
    // just up to the first card, catches a late second one.
    std::vector<PopupScene*> cards;
    for (int k = 0; k < 240; ++k) {
        app.step();
        PopupScene* card = runningCard();
        if (card && (cards.empty() || cards.back() != card)) cards.push_back(card);
    }
    EXPECT_EQ(cards.size(), 1u) << "the stage card comes once";
}

// A repeated no must not start a second wait. In the second case the no opens the gate that the ad
// was holding, so the close after it finds nothing left to open. In the third the gate is already
// open when the ad is announced, and that late yes must not make the close count again.
INSTANTIATE_TEST_SUITE_P(Answers, GateOnceTest,
                         ::testing::Values(OnceCase{"TwoNoes",
                                                    {{"isCanShowAdFullScreen", R"({"isCanShow":"false"})"},
                                                     {"isCanShowAdFullScreen", R"({"isCanShow":"false"})"}}},
                                           OnceCase{"AnAdThenANoThenItsClose",
                                                    {{"isCanShowAdFullScreen", R"({"isCanShow":"true"})"},
                                                     {"isCanShowAdFullScreen", R"({"isCanShow":"false"})"},
                                                     {"adFullCloseHandle", "{}"}}},
                                           OnceCase{"ANoThenAnAdAndItsClose",
                                                    {{"isCanShowAdFullScreen", R"({"isCanShow":"false"})"},
                                                     {"isCanShowAdFullScreen", R"({"isCanShow":"true"})"},
                                                     {"adFullCloseHandle", "{}"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A reward counts only while the out-of-lives offer shows: not during play, not after a death that left
// lives, and not a second time in the level it restarted.
TEST_F(OutcomeTest, RewardNobodyAskedForChangesNothing) {
    openLevel();
    app.bridgePeer().call("getRewardFromAd");
    app.step(30);
    EXPECT_EQ(runningGame(), scene);
    EXPECT_FALSE(scene->level.isPauseGame) << "play goes on";
    EXPECT_EQ(scene->progress.countLife, 2);
    EXPECT_EQ(fileValue("count_life"), -999) << "nothing is saved";

    // The death takes the lives from 2 to 1 and saves that. The host has given no answer about an
    // ad, so the level must stay where it is; a reward taken by mistake would show as a restart or
    // a changed count.
    scene->handlePlayerDie();
    app.bridgePeer().call("getRewardFromAd");
    app.step(60);
    EXPECT_EQ(scene->progress.countLife, 1);
    EXPECT_EQ(fileValue("count_life"), 1);
    EXPECT_EQ(runningGame(), scene) << "the death with lives left waits for its ad gate";
}

TEST_F(OutcomeTest, SecondRewardDoesNotRestartTheReplayedLevel) {
    Save save;
    save.lives = 0;
    storeSave(save);
    openLevel();
    scene->handlePlayerDie();
    ASSERT_TRUE(offerShown());
    app.bridgePeer().call("getRewardFromAd");
    // The first reward is used up here. When the stage number 1 has come back, scene is the
    // replayed level, the one the second reward must leave running.
    ASSERT_EQ(nextStage(), "1");
    app.step(30);
    app.bridgePeer().call("getRewardFromAd");
    app.step(60);
    EXPECT_EQ(runningGame(), scene) << "the replayed level goes on";
    EXPECT_FALSE(scene->level.isPauseGame);
    EXPECT_EQ(runningCard(), nullptr);
}

}  // namespace
