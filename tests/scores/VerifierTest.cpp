// The verifier played in this process: what it reports for recorded games, and why it refuses others.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "ScoresFixtures.h"
#include "scores/verify/ReplayVerifier.h"

namespace torvek::test {
namespace {

// SDL is set up once for the suite, while each test gets a new verifier with its fixture object.
class VerifierTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Has to come before SDL_Init, which chooses the video driver. The dummy driver needs no
        // display, and the 1 replaces a value already in the environment.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_VIDEO);
    }
    static void TearDownTestSuite() { SDL_Quit(); }
    ReplayVerifier verifier{TORVEK_RESOURCE_DIR};
};

TEST_F(VerifierTest, ReportsTheScoreAndLevelTheRecordingGameReached) {
    struct Case {
        const char* replay;
        bool newGame;
    };
    // The completed level ends on level 2 with 100 points; it starts from a prepared saved game.
    for (const Case& c : {Case{"level-1-completed", false}, Case{"death-by-own-bomb", true},
                          Case{"chain-brick-door-wave", false}}) {
        SCOPED_TRACE(c.replay);
        const std::string replay = committedReplay(c.replay);
        int score = 0, level = 0;
        recordedEnding(replay, score, level);
        const ReplayVerifier::Outcome out = verifier.verify(replay);
        // Ends the test with the verifier's reason, as the fields compared below mean little for a
        // refused run.
        ASSERT_TRUE(out.verified) << out.error;
        EXPECT_EQ(out.score, score);
        EXPECT_EQ(out.level, level);
        EXPECT_EQ(out.newGame, c.newGame);
        EXPECT_EQ(out.startState.size(), 64u);
        EXPECT_NE(out.startState, out.endState);
    }
    // The loop compares the verifier with the summaries in the same file. These fixed numbers also
    // pin what the file itself must contain.
    int score = 0, level = 0;
    recordedEnding(committedReplay("level-1-completed"), score, level);
    EXPECT_EQ(score, 100);
    EXPECT_EQ(level, 2);
}

TEST_F(VerifierTest, ARunCutShortCountsWithWhatItHadReached) {
    // The window closed mid-game: no end record, the file stops after a summary.
    const std::string full = committedReplay("level-1-completed");
    const size_t at = full.find(" level=1 score=100 ");
    ASSERT_NE(at, std::string::npos);
    // The cut falls just after the newline that ends the matched line, so the text stops on a
    // whole record. The full replay ends on level 2, which is why level 1 is expected below.
    const std::string cut = full.substr(0, full.find('\n', at) + 1);
    const ReplayVerifier::Outcome out = verifier.verify(cut);
    ASSERT_TRUE(out.verified) << out.error;
    EXPECT_EQ(out.score, 100);
    EXPECT_EQ(out.level, 1);
}

TEST_F(VerifierTest, TheSecondPartOfAGameStartsWhereTheFirstEnded) {
    const RecordedGames& games = recordedGames();
    const ReplayVerifier::Outcome first = verifier.verify(games.firstPart);
    const ReplayVerifier::Outcome second = verifier.verify(games.secondPart);
    ASSERT_TRUE(first.verified) << first.error;
    ASSERT_TRUE(second.verified) << second.error;
    EXPECT_TRUE(first.newGame);
    EXPECT_FALSE(second.newGame);
    // This equality is what allows a continued game to be matched to the run that produced its
    // save.
    EXPECT_EQ(second.startState, first.endState);
}

TEST_F(VerifierTest, RefusesWhatDoesNotPlayAsRecordedWithTheReason) {
    const std::string good = committedReplay("level-1-completed");
    // The H record that carries the summary at frame 600 in the middle of the run.
    const size_t h = good.find("\nH ", good.find("\nH ") + 1) + 1;
    const std::string withoutOneSummary = good.substr(0, h) + good.substr(good.find('\n', h) + 1);
    struct Case {
        const char* what;
        std::string replay;
        const char* reason;
    };
    // Each edit changes one thing in a replay that verifies, so the reason can come from that
    // change alone. The garbage is given its length of 10 because it contains zero bytes, at which
    // a plain C string would end. The last case is one byte over the limit.
    const Case cases[] = {
        {"an edited score", edited(good, " score=100 ", " score=900 "), "score is 100, recorded 900"},
        {"a moved touch", edited(good, "T 30 B 500:400,120", "T 30 B 500:700,420"), "diverged"},
        {"another game version", edited(good, "game-version 1.0.0", "game-version 0.9.0"), "version 0.9.0"},
        {"a level file carried along", edited(good, "\nplay\n", "\nfile GameLevel1.plist 5\nrocks\nplay\n"),
         "carries the file \"GameLevel1.plist\""},
        {"a summary taken out", withoutOneSummary, "no state summary between"},
        {"garbage",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0",
                     10),
         "not a replay"},
        {"an empty file", "", "not a replay"},
        {"too large", std::string(ReplayVerifier::kMaxReplayBytes + 1, 'x'), "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One verifier plays the cases in turn, so anything a refused replay left in it could
        // upset those after it.
        const ReplayVerifier::Outcome out = verifier.verify(c.replay);
        EXPECT_FALSE(out.verified);
        EXPECT_NE(out.error.find(c.reason), std::string::npos) << out.error;
    }
    // Nothing of the refused plays is left behind: the good file still verifies the same.
    const ReplayVerifier::Outcome again = verifier.verify(good);
    EXPECT_TRUE(again.verified) << again.error;
    EXPECT_EQ(again.score, 100);
}

}  // namespace
}  // namespace torvek::test
