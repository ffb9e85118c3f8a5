/*
 * Brings a level to each of its ends, by completion, death or giving up, and checks the progress
 * in memory, the saved values, the sounds, the host messages and the scene that follows.
 * Completion is reached by standing on the open door and stepping a frame, while deaths call
 * handlePlayerDie directly. The audio and the bridge peer record their calls in order, so tests
 * clear them once the level is open and then compare only what the outcome itself caused. The
 * helpers at the top turn the recorded audio calls into short lists.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "OutcomeFixture.h"
#include "controls/MButton.h"

using outcomes::OutcomeTest;

namespace {

// Where the out-of-lives offer's buttons sit on screen (the panel is centred at (400, 240)).
const engine::Vec2 kGiveUpButton(600, 330);

// Gives one entry for each start of a track, such as "ending-theme.mp3 once". Comparing the whole
// list therefore also proves that no other track was started.
std::vector<std::string> musicPlayed(engine::RecordingAudio& audio) {
    std::vector<std::string> tracks;
    for (const auto& call : audio.calls())
        if (call.op == "playBackgroundMusic") tracks.push_back(call.file + (call.loop ? " loop" : " once"));
    return tracks;
}

// Whether every sound effect was stopped before the last music track started.
bool effectsStoppedBeforeMusic(engine::RecordingAudio& audio) {
    // Tracks whether silence still holds: an effect played after a stop cancels it, so the order
    // stop, effect, music gives false.
    bool stopped = false;
    for (const auto& call : audio.calls()) {
        if (call.op == "stopAllEffects") stopped = true;
        if (call.op == "playEffect") stopped = false;
        // Finds the last start by address, not by file name, so a track started twice is judged at
        // its second start. This needs calls() to hand out the same objects that lastCall points
        // to.
        if (call.op == "playBackgroundMusic" && &call == audio.lastCall("playBackgroundMusic"))
            return stopped;
    }
    // With no music started at all the answer is no, so a missing track fails the check too.
    return false;
}

// The effects played, stopped one by one or all at once, in order: "stop all", "play <file>", "stop <file>".
std::vector<std::string> effectCalls(engine::RecordingAudio& audio) {
    std::vector<std::string> calls;
    // Stops are matched by id, so the file names of started effects are kept here to name them. A
    // stop for an id that was not started adds nothing to the list.
    std::vector<std::pair<unsigned, std::string>> started;
    for (const auto& call : audio.calls()) {
        if (call.op == "stopAllEffects") calls.push_back("stop all");
        if (call.op == "playEffect") {
            calls.push_back("play " + call.file);
            started.emplace_back(call.id, call.file);
        }
        if (call.op == "stopEffect")
            for (const auto& [id, file] : started)
                if (id == call.id) calls.push_back("stop " + file);
    }
    return calls;
}

struct CompletionCase {
    const char* name;
    bool saved;  // a saved game exists; otherwise a fresh game
    int level;
    // Spare lives before completion. It is written only when the case stores a save; a fresh game
    // brings its own 2, and the level above is then only checked.
    int lives;
    int wantLives;
};

// Shows the case by its name in test output.
void PrintTo(const CompletionCase& c, std::ostream* os) {
    *os << c.name;
}

class CompletionTest : public OutcomeTest, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(CompletionTest, StoresTheNextLevelWithOneMoreLifeAndOpensTheAdGate) {
    const CompletionCase& c = GetParam();
    if (c.saved) {
        Save save;
        save.level = c.level;
        // Differs from both levels in the cases, so the value expected below can only come from
        // the completion.
        save.utilityFinished = 2;
        save.lives = c.lives;
        save.wall = 1;
        storeSave(save);
    }
    openLevel();
    ASSERT_EQ(scene->progress.gameLevel, c.level);
    // Drops whatever opening the level played or sent, because the lists below are compared in
    // full.
    app.audio().clearCalls();
    app.bridgePeer().clearSent();

    standOnOpenDoor();
    // The completion is noticed by the frame update, not by the placing of the player.
    app.step();

    EXPECT_TRUE(scene->level.isPauseGame);
    EXPECT_TRUE(scene->isGoNextLevel);
    EXPECT_EQ(stored("is_save_game"), 1);
    // For level 5 this stores 6 as the next level, 5 as the utility level finished and 6 as the
    // highest level.
    EXPECT_EQ(stored("game_level"), c.level + 1);
    EXPECT_EQ(stored("utility_level_finished"), c.level);
    EXPECT_EQ(stored("game_high_level"), c.level + 1) << "the level reached, not the one finished";
    EXPECT_EQ(fileValue("count_life"), c.wantLives);
    EXPECT_EQ(fileValue("is_though_wall"), c.saved ? 1 : 0) << "completion keeps the power-ups";
    EXPECT_TRUE(effectsStoppedBeforeMusic(app.audio()));
    EXPECT_EQ(musicPlayed(app.audio()), std::vector<std::string>{"level-complete.mp3 once"});
    // The order counts: the ad is shown first, then the next one is loaded.
    EXPECT_EQ(app.bridgePeer().methods(), (std::vector<std::string>{"showAdFullScreen", "loadAdFullScreen"}));

    app.stepSeconds(3);
    EXPECT_EQ(runningGame(), scene) << "without the host's answer the finished level stays on screen";
}

INSTANTIATE_TEST_SUITE_P(Levels, CompletionTest,
                         ::testing::Values(CompletionCase{"FreshLevel1", false, 1, 2, 3},
                                           CompletionCase{"Level5WithNoSpareLife", true, 5, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutcomeTest, LastLevelPaysTheSpareLivesAndShowsTheWinCardTwoSecondsLater) {
    Save save;
    save.level = 100;
    save.utilityFinished = 42;
    save.score = 1500;
    save.lives = 3;
    storeSave(save);
    // Below the final 61500, so the bonus has to set a new record.
    setStored("game_high_score", 50000);
    openLevel();
    app.audio().clearCalls();

    standOnOpenDoor();
    app.step();

    // The three spare lives add 60000 to the 1500, which is 20000 a life, and are used up in the
    // process.
    EXPECT_EQ(scene->progress.gameScore, 61500);
    EXPECT_EQ(scene->progress.countLife, 0);
    EXPECT_EQ(stored("game_high_score"), 61500);
    // Unlike the other levels, the last one moves neither the stored level nor the utility level
    // forward.
    EXPECT_EQ(stored("game_level"), 100);
    EXPECT_EQ(stored("utility_level_finished"), 42);
    EXPECT_EQ(fileValue("count_life"), 0);
    EXPECT_EQ(fileValue("game_score"), 61500);
    EXPECT_TRUE(effectsStoppedBeforeMusic(app.audio()));
    EXPECT_EQ(musicPlayed(app.audio()), std::vector<std::string>{"ending-theme.mp3 once"});
    EXPECT_FALSE(app.bridgePeer().wasSent("showAdFullScreen")) << "the last level passes no ad gate";

    // Waits at most 5 seconds, so a card that never comes fails the checks below instead of
    // hanging the test. The tolerance of two and a half frames allows for time moving in whole
    // frames.
    const float waited = secondsUntil([&] { return runningCard() != nullptr; }, 5);
    EXPECT_NEAR(waited, 2.0f, 2.5f * outcomes::kFrame);
    ASSERT_NE(runningCard(), nullptr);
    EXPECT_EQ(runningCard()->getTypePopup(), popupWinGame);
}

TEST_F(OutcomeTest, NoDeathAfterCompletion) {
    openLevel();
    standOnOpenDoor();
    app.step();
    // Makes sure the completion has happened; otherwise the death below would be an ordinary one.
    ASSERT_EQ(scene->progress.gameLevel, 2);
    app.audio().clearCalls();

    scene->handlePlayerDie();

    // The 2 lives of a fresh game plus the one for completion. A death that got through would
    // leave 2.
    EXPECT_EQ(scene->progress.countLife, 3);
    EXPECT_FALSE(scene->level.player->getPlayerDeadStatus());
    EXPECT_EQ(app.audio().countCalls("playBackgroundMusic"), 0);
    EXPECT_EQ(fileValue("count_life"), 3);
}

TEST_F(OutcomeTest, NoCompletionInTheFrameOfADeath) {
    openLevel();
    standOnOpenDoor();
    // A blast earlier in this frame has killed the player on the open door.
    scene->handlePlayerDie();
    // Called directly, with no step in between, so that the check falls in the same frame as the
    // death.
    scene->checkLevelComplete();

    EXPECT_EQ(scene->progress.gameLevel, 1);
    // The death took one of the 2 lives; a completion on top would have brought it back to 2 and
    // moved the level on.
    EXPECT_EQ(scene->progress.countLife, 1);
    EXPECT_EQ(stored("game_level"), 1);
    EXPECT_EQ(fileValue("count_life"), 1);
}

TEST_F(OutcomeTest, DoorWaitsForTheLastEnemy) {
    openLevel();
    // One enemy is brought back, far from the player.
    ASSERT_TRUE(scene->level.enemies.empty());
    scene->levelEnemies.initSpecifiedEnemy(enemyZindle, 1);
    ASSERT_EQ(scene->level.enemies.size(), 1u);
    BaseEnemy* last = scene->level.enemies.front();
    last->setPosition(centre(23, 11));
    standOnOpenDoor();

    // Ten frames on the open door, so a completion that is merely late would show as well.
    app.step(10);
    EXPECT_FALSE(scene->level.isPauseGame);
    EXPECT_EQ(scene->progress.gameLevel, 1);

    // An empty box at the parked coordinate fills the places of the arms that are not needed.
    const engine::Rect none(kParkedCoord, kParkedCoord, 0, 0);
    // The enemy's own box serves as one arm, so the two are certain to overlap.
    scene->blasts.checkExplodeEnemy(last->getSmallEnemyRect(), none, none, none);
    ASSERT_TRUE(scene->level.enemies.empty());
    // The player has not moved: the next frame completes the level as soon as the enemy is gone.
    app.step();
    EXPECT_TRUE(scene->level.isPauseGame);
    EXPECT_EQ(scene->progress.gameLevel, 2);
}

// An enemy dies exactly when its box touches an arm of the blast, also when it lies against the arm's very
// edge on any side (whatever the rounding of its box makes of that), and lives a fraction of a point away.
TEST_F(OutcomeTest, BlastKillsExactlyTheEnemiesTouchingAnArm) {
    openLevel();
    const engine::Rect arm(100, 200, 30, 83);
    const engine::Rect none(kParkedCoord, kParkedCoord, 0, 0);
    int died = 0, lived = 0;
    // Negative values overlap the arm, zero lies on its edge, and the rest leave a gap. Each
    // distance is tried on all four sides.
    for (float away : {-0.25f, 0.0f, 0.0001f, 0.25f, 0.5f}) {
        for (int side = 0; side < 4; ++side) {
            SCOPED_TRACE(testing::Message() << "side " << side << ", " << away << " away");
            // An enemy that survived the previous round is still in the list and would upset the
            // size checks.
            scene->level.enemies.clear();
            scene->levelEnemies.initSpecifiedEnemy(enemyZindle, 1);
            ASSERT_EQ(scene->level.enemies.size(), 1u);
            BaseEnemy* enemy = scene->level.enemies.front();
            // Half the width is used above and below the arm as well, so the vertical distances
            // are right only for a square box.
            const float half = enemy->getSmallEnemyRect().size.width / 2;
            const engine::Vec2 at[] = {{arm.getMinX() - half - away, arm.getMidY()},
                                       {arm.getMaxX() + half + away, arm.getMidY()},
                                       {arm.getMidX(), arm.getMinY() - half - away},
                                       {arm.getMidX(), arm.getMaxY() + half + away}};
            enemy->setPosition(at[side]);
            // Measured from the enemy's box after it is placed, not assumed from the distance,
            // since rounding may decide either way on the edge.
            const bool touches = enemy->getSmallEnemyRect().intersectsRect(arm);
            // The arm alone, and the arm among three others out of the way.
            scene->blasts.checkExplodeEnemy(side % 2 ? arm : none, side % 2 ? none : arm, arm, arm);
            EXPECT_EQ(scene->level.enemies.empty(), touches);
            (touches ? died : lived) += 1;
        }
    }
    // Guards against a test that sees only one result. The four rounds at -0.25 must kill and the
    // eight at 0.25 and 0.5 must spare; the eight at 0 and 0.0001 may go either way.
    EXPECT_GE(died, 4);
    EXPECT_GE(lived, 8);
}

struct DeathCase {
    const char* name;
    int lives;
    int rating;  // "IS_ENABLE_SHOW_RATE_GAME"
    // COUNT_PLAY_GAME after the death. It starts at 4 and becomes 5, except with a rating value of
    // 6, where it stays at 4.
    int wantPlays;
};

// Shows the case by its name in test output.
void PrintTo(const DeathCase& c, std::ostream* os) {
    *os << c.name;
}

class DeathTest : public OutcomeTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(DeathTest, CostsALifeAndLeadsToTheReplayOrTheOffer) {
    const DeathCase& c = GetParam();
    Save save;
    save.level = 4;
    save.utilityFinished = 3;
    save.score = 900;
    save.lives = c.lives;
    save.bombs = 3;
    save.length = 2;
    // Everything is switched on, so that the checks can tell the four power-ups a death takes from
    // the speed-up it leaves.
    save.speed = save.wall = save.throughBomb = save.control = save.proof = 1;
    storeSave(save);
    setStored("IS_ENABLE_SHOW_RATE_GAME", c.rating);
    setStored("COUNT_PLAY_GAME", 4);
    openLevel();
    app.audio().clearCalls();
    app.bridgePeer().clearSent();
    // Killed while walking: the walking sound loops.
    scene->level.player->setPlayerRunningStatus(true);
    scene->playMoveSound();
    // Without a loop running here, the later check for none would prove nothing.
    ASSERT_EQ(app.audio().activeLoopingEffects(), 1);

    scene->handlePlayerDie();

    EXPECT_TRUE(scene->level.isPauseGame);
    EXPECT_TRUE(scene->level.player->getPlayerDeadStatus());
    // With no spare life left the count goes to -1, and that is the case that brings up the offer.
    // One spare life gives 0 and still leads to a replay.
    EXPECT_EQ(scene->progress.countLife, c.lives - 1);
    EXPECT_EQ(stored("COUNT_PLAY_GAME"), c.wantPlays);
    EXPECT_EQ(stored("game_high_score"), 900) << "a death still records the best score";
    const std::vector<std::string> effects = effectCalls(app.audio());
    EXPECT_EQ(app.audio().activeLoopingEffects(), 0) << "the walking sound stops";
    ASSERT_FALSE(effects.empty());
    // The list holds stops as well as plays, so any stop after the dying sound would be the last
    // entry instead.
    EXPECT_EQ(effects.back(), "play dying.wav") << "nothing silences the dying sound";
    EXPECT_EQ(musicPlayed(app.audio()), std::vector<std::string>{"just-died.mp3 once"});
    // With 2 lives the progress already says 1 while the label still reads 2.
    const std::string hudLives = std::to_string(c.lives);
    EXPECT_EQ(scene->livesLabel->getString(), hudLives) << "the HUD shows the old count until the restart";
    EXPECT_FALSE(scene->progress.isThroughWall || scene->progress.isThroughBomb ||
                 scene->progress.isControlBomb || scene->progress.isNonExploding);
    EXPECT_TRUE(scene->progress.isPlayerSpeedUp);

    if (c.lives > 0) {
        EXPECT_FALSE(offerShown());
        EXPECT_EQ(app.bridgePeer().methods(),
                  (std::vector<std::string>{"showAdFullScreen", "loadAdFullScreen"}));
        // The replay is of the same level, and the file already holds the reduced lives without
        // the dropped power-ups.
        EXPECT_EQ(stored("game_level"), 4);
        EXPECT_EQ(stored("utility_level_finished"), 3) << "the power-up was not taken";
        EXPECT_EQ(fileValue("count_life"), c.lives - 1);
        EXPECT_EQ(fileValue("usable_bomb_number"), 3);
        EXPECT_EQ(fileValue("bomb_expolding_length"), 2);
        EXPECT_EQ(fileValue("is_player_speed_up"), 1);
        for (const char* dropped :
             {"is_though_wall", "is_though_bomb", "is_control_bomb", "is_non_exploding"})
            EXPECT_EQ(fileValue(dropped), 0) << dropped;
    } else {
        EXPECT_TRUE(offerShown());
        EXPECT_TRUE(app.bridgePeer().methods().empty())
            << "the offer sends nothing until a button is pressed";
        // The progress in memory is at -1 by now, while the file still has the 0 stored at the
        // start.
        EXPECT_EQ(fileValue("count_life"), 0) << "nothing is saved before the player chooses";
    }
}

INSTANTIATE_TEST_SUITE_P(Lives, DeathTest,
                         ::testing::Values(DeathCase{"SpareLifeLeft", 2, 0, 5},
                                           DeathCase{"LastSpareLife", 1, 3, 5},
                                           DeathCase{"OutOfLives", 0, 0, 5},
                                           DeathCase{"RatingOffCountsNothing", 1, 6, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutcomeTest, GivingUpEndsTheGameAndKeepsTheBestValues) {
    Save save;
    save.level = 7;
    save.score = 300;
    save.lives = 0;
    storeSave(save);
    // Both best values lie above this game's 300 points and level 7, so overwriting them would
    // show.
    setStored("game_high_score", 5000);
    setStored("game_high_level", 9);
    openLevel();
    scene->handlePlayerDie();
    ASSERT_TRUE(offerShown());
    // Lets the panel zoom to its full size, where its buttons lie at their final places, before
    // the tap.
    app.stepSeconds(0.8f);

    app.tap(kGiveUpButton);
    app.step();

    EXPECT_TRUE(app.app()->services().session.isGameOver);
    EXPECT_EQ(stored("is_save_game"), 0);
    EXPECT_EQ(stored("game_high_score"), 5000);
    EXPECT_EQ(stored("game_high_level"), 9);
    ASSERT_NE(runningCard(), nullptr);
    EXPECT_EQ(runningCard()->getTypePopup(), popupGameOver);

    // Forgets the messages sent so far, so that the ad check covers only the time from the card to
    // the menu.
    app.bridgePeer().clearSent();
    // Timed from the moment the card is running, and so compared with the 4.5 seconds the
    // game-over card holds.
    const float waited = secondsUntil([&] { return runningMenu() != nullptr; }, 6);
    EXPECT_NEAR(waited, 4.5f, 2.5f * outcomes::kFrame);
    EXPECT_FALSE(app.bridgePeer().wasSent("showAdFullScreenWithNoCallBack"))
        << "no ad right after a game over";
    EXPECT_FALSE(app.app()->services().session.isGameOver) << "the menu has read it";
}

}  // namespace
