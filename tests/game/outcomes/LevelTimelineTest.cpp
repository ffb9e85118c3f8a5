#include <cmath>
#include <map>
#include <memory>
#include <sstream>

#include "OutcomeFixture.h"
#include "bombs/Bomb.h"

// The frame on which each timed event of a level happens at 60 frames per second, measured on the real game
// and held to the times the game is made to: a bomb's fuse and the four pictures of its blast, how long the
// blast hurts and the bomb's cell stays taken, a brick's burst, the door's wave, dying, the ad gate, the
// reward, the cards and the countdown. Frames are the stage's frame numbers; an event done between two
// frames (a tap, a host's answer) belongs to the frame that follows.
namespace outcomes {
namespace {

using Frames = std::map<std::string, long>;

struct Row {
    const char* event;
    const char* after;
    double seconds;
};

// A blast set off by another takes its first step at the next update of actions.
constexpr double kOneFrame = 1.0 / 60;

// Every row, exact to the frame.
const Row kTimeline[] = {
    {"first blast step", "bomb laid", 3.2},
    {"blast picture 2", "first blast step", 0.1},
    {"blast picture 3", "first blast step", 0.2},
    {"blast picture 4", "first blast step", 0.3},
    {"blast stops hurting", "first blast step", 0.4},
    {"bomb cell free", "bomb laid", 3.6},
    {"brick burst over", "first blast step", 1.05},
    {"door wave", "first blast step", 0.5},
    {"chain link 2 step", "chain link 1 step", kOneFrame},
    {"chain link 3 step", "chain link 2 step", kOneFrame},
    {"chain link 3 picture 2", "chain link 3 step", 0.1},
    {"chain link 3 stops hurting", "chain link 3 step", 0.4},
    {"death blast step", "death bomb laid", 3.2},
    {"player dies", "death blast step", 0},
    {"player hidden", "player dies", 1.2},
    {"stage card", "ad gate answer", 1.5},
    {"replayed level", "stage card", 2.5},
    {"fade over", "replayed level", 0.5},
    {"countdown 199", "replayed level", 1},
    {"countdown 198", "replayed level", 2},
    {"reward card", "reward answer", 0.2},
    {"game-over card", "give up", 0},
    {"menu", "game-over card", 4.5},
    {"win card", "last level complete", 2.0},
    {"start card level", "new game tap", 2.5},
};

long framesOf(double seconds) {
    return std::lround(seconds * 60);
}

class Timeline : public OutcomeWorld {
  public:
    explicit Timeline(Frames& seen) : seen_(seen) {}

    long frame() { return static_cast<long>(app.stage().getFrameCount()); }
    // An event done between frames counts for the next one.
    void markNext(const std::string& event) { seen_[event] = frame() + 1; }
    // Steps until `done` holds (checked after each frame), at most `seconds`; records the frame.
    void stepUntil(const std::string& event, const std::function<bool()>& done, float seconds = 6) {
        for (int k = 0; k < framesOf(seconds) && !done(); ++k) app.step();
        if (done()) seen_[event] = frame();
    }
    // Records each of the events the first time its test holds, stepping until all have or time runs out.
    void watch(const std::vector<std::pair<std::string, std::function<bool()>>>& events, float seconds) {
        for (int k = 0; k < framesOf(seconds); ++k) {
            app.step();
            for (const auto& [event, holds] : events) {
                if (!seen_.count(event) && holds()) seen_[event] = frame();
            }
        }
    }
    // Stands the player on the cell and lays a bomb there between two frames, as the bomb button does.
    Bomb* layBombAt(int i, int j, const std::string& event) {
        scene->level.player->setPosition(centre(i, j));
        scene->putBombCommand();
        markNext(event);
        return scene->blasts.activeBombs.empty() ? nullptr : scene->blasts.activeBombs.back();
    }

  private:
    Frames& seen_;
};

bool pictureShows(Bomb* bomb, int picture) {
    engine::Node* centre = bomb->getCenterExp();
    engine::Node* frame = centre ? centre->getChildByTag(picture) : nullptr;
    return frame && frame->isVisible();
}

template <class T>
bool contains(const std::vector<T*>& list, T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// A bomb beside a brick and the uncovered door, the player far away.
void playBlast(Frames& seen) {
    Timeline t(seen);
    t.openLevel();
    GameScene* scene = t.scene;
    scene->level.board[4][1]->setTitlesType(titleBrick);
    scene->level.door->setPosition(t.centre(3, 2));
    scene->level.door->setVisible(true);
    scene->level.doorRect = scene->level.door->getBoundingBox();
    t.app.step();
    Bomb* bomb = t.layBombAt(3, 1, "bomb laid");
    ASSERT_NE(bomb, nullptr);
    scene->level.player->setPosition(t.centre(1, 11));
    bool begun = false;
    t.watch(
        {{"first blast step", [&] { return begun = begun || contains(scene->blasts.explodingBombs, bomb); }},
         {"blast picture 2", [&] { return pictureShows(bomb, 2); }},
         {"blast picture 3", [&] { return pictureShows(bomb, 3); }},
         {"blast picture 4", [&] { return pictureShows(bomb, 4); }},
         {"blast stops hurting", [&] { return begun && !contains(scene->blasts.explodingBombs, bomb); }},
         {"bomb cell free", [&] { return !scene->level.gameUtility->isPosBombAlreadyUsedByIndex(3, 1); }},
         {"brick burst over", [&] { return scene->level.board[4][1]->getTitlesType() == titleEmpty; }},
         {"door wave", [&] { return scene->level.enemies.size() == 3; }}},
        6);
}

// Three bombs in a row, each within the reach of the one before: each link bursts one frame after the last.
void playChain(Frames& seen) {
    Timeline t(seen);
    t.openLevel();
    GameScene* scene = t.scene;
    scene->progress.usableBombNumber = 3;
    scene->progress.bombExplodingLength = 2;
    for (int i = 2; i <= 8; ++i) scene->level.board[i][1]->setTitlesType(titleEmpty);
    // The later links are laid a second after the first, so that only the blasts can set them off.
    Bomb* links[3] = {};
    for (int k = 0; k < 3; ++k) {
        if (k == 1) t.app.step(60);
        links[k] = t.layBombAt(3 + 2 * k, 1, "chain laid");
        ASSERT_NE(links[k], nullptr);
    }
    scene->level.player->setPosition(t.centre(1, 11));
    bool begun = false;
    t.watch({{"chain link 1 step", [&] { return contains(scene->blasts.explodingBombs, links[0]); }},
             {"chain link 2 step", [&] { return contains(scene->blasts.explodingBombs, links[1]); }},
             {"chain link 3 step",
              [&] { return begun = begun || contains(scene->blasts.explodingBombs, links[2]); }},
             {"chain link 3 picture 2", [&] { return pictureShows(links[2], 2); }},
             {"chain link 3 stops hurting",
              [&] { return begun && !contains(scene->blasts.explodingBombs, links[2]); }}},
            5);
}

// The player dies on its own bomb, the host answers the ad request late, and the level is played again.
void playDeathAndReplay(Frames& seen) {
    Timeline t(seen);
    t.openLevel();
    GameScene* scene = t.scene;
    Bomb* bomb = t.layBombAt(3, 1, "death bomb laid");
    ASSERT_NE(bomb, nullptr);
    t.watch({{"death blast step", [&] { return contains(scene->blasts.explodingBombs, bomb); }},
             {"player dies", [&] { return scene->level.isPauseGame; }},
             {"player hidden", [&] { return !scene->level.player->isVisible(); }}},
            5);
    ASSERT_TRUE(t.app.bridgePeer().wasSent("showAdFullScreen"));
    t.app.bridgePeer().call("isCanShowAdFullScreen", R"({"isCanShow":"false"})");
    t.markNext("ad gate answer");
    t.stepUntil("stage card", [&] { return t.runningCard() != nullptr; });
    t.stepUntil("replayed level", [&] { return t.runningGame() && t.runningGame() != scene; });
    GameScene* replayed = t.runningGame();
    ASSERT_NE(replayed, nullptr);
    t.watch({{"fade over", [&] { return !t.app.stage().isInTransition(); }},
             {"countdown 199", [&] { return replayed->timeGame == 199; }},
             {"countdown 198", [&] { return replayed->timeGame == 198; }}},
            3);
}

// Out of lives: the reward in one run, giving up in another.
void playOutOfLives(Frames& seen, bool reward) {
    Timeline t(seen);
    OutcomeWorld::Save save;
    save.lives = 0;
    t.storeSave(save);
    t.openLevel();
    t.scene->handlePlayerDie();
    t.app.step(30);
    ASSERT_TRUE(t.offerShown());
    if (reward) {
        t.app.bridgePeer().call("getRewardFromAd");
        t.markNext("reward answer");
        t.stepUntil("reward card", [&] { return t.runningCard() != nullptr; });
    } else {
        t.scene->activeGameOver();
        t.markNext("give up");
        t.stepUntil("game-over card", [&] { return t.runningCard() != nullptr; });
        t.stepUntil("menu", [&] { return t.runningMenu() != nullptr; });
    }
}

void playLastLevel(Frames& seen) {
    Timeline t(seen);
    OutcomeWorld::Save save;
    save.level = 100;
    t.storeSave(save);
    t.openLevel();
    t.standOnOpenDoor();
    t.stepUntil("last level complete", [&] { return t.scene->level.isPauseGame; });
    t.stepUntil("win card", [&] { return t.runningCard() != nullptr; });
}

void playStartFromMenu(Frames& seen) {
    Timeline t(seen);
    t.app.launch();
    t.secondsUntil([&] { return !t.app.stage().isInTransition(); }, 1);
    t.app.tap(engine::Vec2(400, 200));
    t.markNext("new game tap");
    t.stepUntil("start card level", [&] { return t.runningGame() != nullptr; });
}

TEST(LevelTimelineTest, EveryTimedEventFallsOnItsFrame) {
    Frames seen;
    playBlast(seen);
    playChain(seen);
    playDeathAndReplay(seen);
    playOutOfLives(seen, true);
    playOutOfLives(seen, false);
    playLastLevel(seen);
    playStartFromMenu(seen);

    std::ostringstream table;
    bool exact = true;
    for (const Row& row : kTimeline) {
        const bool known = seen.count(row.event) && seen.count(row.after);
        const long want = known ? seen[row.after] + framesOf(row.seconds) : -1;
        const long got = known ? seen[row.event] : -1;
        const bool ok = known && got == want;
        exact = exact && ok;
        table << (ok ? "  " : "X ") << row.event << ": " << row.seconds << " s after " << row.after << " = "
              << framesOf(row.seconds) << " frames; expected frame " << want << ", seen " << got << "\n";
    }
    EXPECT_TRUE(exact) << table.str();
}

}  // namespace
}  // namespace outcomes
