// Records the committed regression replays again: each scenario is played by a bot through the real desktop
// host (touches and keys only) and recorded; a seed is tried after another until the run shows what the
// scenario is for; the replay is then played back once to check it. Run by scripts/record-replays.sh.
//
//   record_replays OUT_DIR [SCENARIO...]
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ScenarioBot.h"
#include "bombs/Bomb.h"
#include "enemies/BaseEnemy.h"
#include "engine/Engine.h"
#include "engine/core/Value.h"
#include "engine/formats/Plist.h"
#include "engine/scene/Stage.h"
#include "game/GameScene.h"
#include "model/Titles.h"
#include "platform/desktop/DesktopHost.h"
#include "player/TorvekManPlayer.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyCode;
using engine::Vec2;
using torvek::replays::ScenarioBot;
using Cell = ScenarioBot::Cell;

// The bot reaches these buttons by touch alone, so a point has to be changed together with the
// layout of its button.
const Vec2 kNewGame(400, 200);
const Vec2 kContinue(400, 120);
const Vec2 kPauseResume(460, 330);
const Vec2 kOfferVideo(400, 225);
const Vec2 kOfferGiveUp(600, 330);
constexpr int kSeedsToTry = 60;
// Frames recorded after a scenario has shown its point, so that its consequence is in the replay too.
constexpr int kTailFrames = 90;

// The saved game a scenario continues (none: it starts a new game).
struct SavedStart {
    // When false, no saved files are written and the other fields have no effect.
    bool saved = false;
    // Lives left besides the one being played: with 0 the level can still be played, and the next
    // death takes the count below zero.
    int lives = 2;
    int bombs = 1;
    int length = 1;
    bool wall = false, bombPass = false, remote = false, blastProof = false;
};

// What a scenario's play remembers from frame to frame.
struct Memo {
    // Set with the tap that leaves the menu, so that it is made only once.
    bool entered = false;
    // The step a scenario has reached, starting at 0. A play sets 9 when the run can no longer
    // show its point: no branch handles it, so the attempt runs out of frames and the next seed is
    // tried.
    int phase = 0;
    // A frame number from which a scenario measures a delay.
    uint64_t mark = 0;
    // The number of enemies before the event, to compare with the number after it.
    size_t enemies = 0;
    Cell a, b;
};

// The name selects the scenario on the command line and also names its replay file. Reaching
// maxFrames, tail included, means the attempt failed.
struct Scenario {
    const char* name;
    SavedStart start;
    int maxFrames;
    // One frame of play; true once the run has shown what the scenario is for.
    std::function<bool(ScenarioBot&, Memo&)> play;
};

// The division is cut down to a whole number, so a node 2.9 cells along still counts as being in
// cell 2.
Cell cellOf(const engine::Node* n) {
    return Cell{static_cast<int>(n->getPosition().x / kCellSize),
                static_cast<int>(n->getPosition().y / kCellSize)};
}

// Leaves the menu for the level (new game or continue); true while the level is playing.
bool inLevel(ScenarioBot& bot, Memo& m, bool saved) {
    // The tap is made in frame 30 exactly, so a play has to call this function in that frame or
    // the run stays in the menu.
    if (!m.entered && bot.frame() == 30) {
        bot.tap(saved ? kContinue : kNewGame);
        m.entered = true;
    }
    GameScene* s = bot.scene();
    // Also false while the level is paused or has ended, so false does not mean that the menu is
    // showing. Plays that wait for a death or a pause check for it outside this condition.
    return s && !s->level.isPauseGame && !engine::Engine::get().stage().isInTransition();
}

// Called once the level has ended (a death, a completion): true once the next level scene is playing. The
// scene that ended stays stopped until it is replaced, so a level that is not stopped is the next one.
bool nextLevelPlaying(ScenarioBot& bot) {
    GameScene* s = bot.scene();
    return s && !s->level.isPauseGame && !s->level.player->getPlayerDeadStatus();
}

// Returns true when the player's cell is in line with the target, even if no bomb was laid, and
// the caller then leaves out walking for this frame. Standing on the target itself counts as not
// in line.
bool layAndDetonateWhenAligned(ScenarioBot& bot, GameScene* s, const Cell& target) {
    const Cell me = bot.playerCell();
    if (me == target || !bot.inBlast(me, target, s->progress.bombExplodingLength)) return false;
    // A bomb is still out or bursting: wait here instead of laying another.
    if (!s->blasts.activeBombs.empty() || !s->blasts.explodingBombs.empty()) return true;
    // Lets go of the direction first, then lays and detonates in the same frame with the player
    // still on the bomb. That needs a start with both the remote and the blast protection.
    bot.hold(KeyCode::Unknown);
    bot.press(KeyCode::Space);
    bot.press(KeyCode::X);
    return true;
}

std::vector<Scenario> scenarios() {
    std::vector<Scenario> all;
    // The remote and the blast protection belong together here, as this bot detonates bombs under
    // its own feet.
    SavedStart strong;
    strong.saved = true;
    strong.bombs = 3;
    strong.length = 3;
    strong.wall = strong.bombPass = strong.remote = strong.blastProof = true;

    all.push_back({"level-1-completed", strong, 60 * 240, [](ScenarioBot& bot, Memo& m) {
                       // Tested before inLevel so that the run counts as shown as soon as level 2
                       // is playing, and the bot does not start to play that level.
                       if (GameScene* next = bot.scene();
                           next && next->progress.gameLevel == 2 && !next->level.isPauseGame)
                           return true;
                       if (!inLevel(bot, m, true)) return false;
                       GameScene* s = bot.scene();
                       if (!s->level.enemies.empty()) {
                           const BaseEnemy* nearest = nullptr;
                           float best = 1e9f;
                           for (const BaseEnemy* e : s->level.enemies) {
                               const float d = (e->getPosition() - s->level.player->getPosition()).length();
                               if (d < best) best = d, nearest = e;
                           }
                           // A bomb is laid for whichever enemy is in line, not just the nearest
                           // one. The nearest only decides where to walk, and it is chosen afresh
                           // every frame because enemies move.
                           for (const BaseEnemy* e : s->level.enemies)
                               if (layAndDetonateWhenAligned(bot, s, cellOf(e))) return false;
                           bot.walkTo(cellOf(nearest));
                           return false;
                       }
                       const Cell door = cellOf(s->level.door);
                       // The door is still under its brick. If it is in line, a bomb opens it; if
                       // not, the bot walks to the first free neighbouring cell, from which it
                       // will be in line.
                       if (!s->level.door->isVisible()) {
                           if (layAndDetonateWhenAligned(bot, s, door)) return false;
                           for (const Cell& n : {Cell{door.i + 1, door.j}, Cell{door.i - 1, door.j},
                                                 Cell{door.i, door.j + 1}, Cell{door.i, door.j - 1}})
                               if (bot.walkable(n)) {
                                   bot.walkTo(n);
                                   break;
                               }
                           return false;
                       }
                       bot.walkTo(door);
                       return false;
                   }});

    SavedStart walker;
    walker.saved = true;
    walker.wall = walker.bombPass = true;
    all.push_back({"death-by-enemy", walker, 60 * 120, [](ScenarioBot& bot, Memo& m) {
                       // The death alone is not enough: the run is shown once the level after it
                       // is playing.
                       if (m.phase == 1) return nextLevelPlaying(bot);
                       if (!inLevel(bot, m, true)) {
                           GameScene* s = bot.scene();
                           // A dead player's level is stopped, so the death is noticed in this
                           // branch. The check for active bombs leaves out a death with a bomb on
                           // the board.
                           if (s && s->level.player->getPlayerDeadStatus() && s->blasts.activeBombs.empty())
                               m.phase = 1;
                           return false;
                       }
                       GameScene* s = bot.scene();
                       if (s->level.enemies.empty()) return false;
                       bot.walkTo(cellOf(s->level.enemies.front()));
                       return false;
                   }});

    all.push_back({"death-by-own-bomb", SavedStart{}, 60 * 60, [](ScenarioBot& bot, Memo& m) {
                       if (m.phase == 2) return nextLevelPlaying(bot);
                       GameScene* s = bot.scene();
                       // Has to come before the inLevel check, which returns early once the death
                       // has stopped the level.
                       if (m.phase == 1 && s && s->level.player->getPlayerDeadStatus()) m.phase = 2;
                       if (!inLevel(bot, m, false)) return false;
                       if (m.phase == 0) {
                           // The bot lays the bomb and then never moves, so it stands on the bomb
                           // when the fuse runs out.
                           bot.press(KeyCode::Space);
                           m.phase = 1;
                       }
                       return false;
                   }});

    // Two bombs for the pair, and a length of 2 so that the far bomb's blast reaches the door two
    // cells away. There is no remote, so the fuses run by themselves, and the protection keeps the
    // player alive beside the bombs.
    SavedStart chain;
    chain.saved = true;
    chain.bombs = 2;
    chain.length = 2;
    chain.wall = chain.bombPass = chain.blastProof = true;
    all.push_back(
        {"chain-brick-door-wave", chain, 60 * 90, [](ScenarioBot& bot, Memo& m) {
             if (!inLevel(bot, m, true)) return false;
             GameScene* s = bot.scene();
             const Cell d = cellOf(s->level.door);
             if (m.phase == 0) {
                 // Two empty cells in line with the door's brick: a bomb on the near one bursts
                 // the brick; then a bomb on the far one sets off a second on the near one, and
                 // their blasts reach the uncovered door.
                 for (const Cell& dir : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
                     // With the door at (5, 3) and the direction (1, 0), the near cell is (6, 3)
                     // and the far one (7, 3).
                     const Cell a{d.i + dir.i, d.j + dir.j}, b{d.i + 2 * dir.i, d.j + 2 * dir.j};
                     // Checking the far cell is enough: the near one lies between it and the door,
                     // so it is on the board too.
                     if (!isInsideBoard(b.i, b.j)) continue;
                     // Bombs are laid on empty ground only.
                     const Titles* ta = s->level.board[a.i][a.j];
                     const Titles* tb = s->level.board[b.i][b.j];
                     if (!ta || !tb || ta->getTitlesType() != titleEmpty || tb->getTitlesType() != titleEmpty)
                         continue;
                     m.a = a;
                     m.b = b;
                     m.phase = 1;
                     break;
                 }
                 if (m.phase == 0) m.phase = 9;  // no such line on this board
                 return false;
             }
             // No bomb is waiting and none is bursting; the second stage waits for this, so that
             // the first bomb has no part in the chain.
             const bool quiet = s->blasts.activeBombs.empty() && s->blasts.explodingBombs.empty();
             if (m.phase == 1 && bot.walkTo(m.a)) {
                 bot.press(KeyCode::Space);
                 m.phase = 2;
             } else if (m.phase == 2 && quiet && s->level.door->isVisible() &&
                        s->level.board[d.i][d.j]->getTitlesType() == titleEmpty && bot.walkTo(m.b)) {
                 bot.press(KeyCode::Space);
                 m.phase = 3;
             } else if (m.phase == 3 && bot.walkTo(m.a)) {
                 bot.press(KeyCode::Space);
                 // Counted before the pair goes off. The wave has come when there are at least
                 // three more, for example 7 after 4.
                 m.enemies = s->level.enemies.size();
                 m.phase = 4;
             } else if (m.phase == 4) {
                 return s->level.enemies.size() >= m.enemies + 3;
             }
             return false;
         }});

    // One bomb and no blast protection, so the bot must be out of reach before it presses the
    // detonator.
    SavedStart remote;
    remote.saved = true;
    remote.remote = true;
    all.push_back({"remote-detonator", remote, 60 * 30, [](ScenarioBot& bot, Memo& m) {
                       if (!inLevel(bot, m, true)) return false;
                       GameScene* s = bot.scene();
                       Cell safe;
                       if (m.phase == 0) {
                           bot.press(KeyCode::Space);
                           m.mark = bot.frame();
                           m.phase = 1;
                       } else if (m.phase == 1 && bot.safeCell(s->progress.bombExplodingLength, safe) &&
                                  bot.walkTo(safe)) {
                           bot.press(KeyCode::X);
                           m.phase = 2;
                       } else if (m.phase == 2 && !s->blasts.explodingBombs.empty()) {
                           // Set off well before its fuse would have.
                           m.phase = bot.frame() - m.mark < 150 ? 3 : 9;
                       } else if (m.phase == 3) {
                           return s->blasts.explodingBombs.empty() && s->blasts.activeBombs.empty();
                       }
                       return false;
                   }});

    all.push_back({"pause-during-blast", SavedStart{}, 60 * 30, [](ScenarioBot& bot, Memo& m) {
                       GameScene* s = bot.scene();
                       // Comes before the inLevel check because a paused level fails it. The
                       // resume button is tapped exactly 45 frames after the pause key.
                       if (m.phase == 3 && s && s->level.isPauseGame && bot.frame() - m.mark == 45) {
                           bot.tap(kPauseResume);
                           m.phase = 4;
                       }
                       // Shown only when the level runs again and the burst has come to its end
                       // after the pause.
                       if (m.phase == 4)
                           return s && !s->level.isPauseGame && s->blasts.explodingBombs.empty();
                       if (!inLevel(bot, m, false)) return false;
                       Cell safe;
                       if (m.phase == 0) {
                           bot.press(KeyCode::Space);
                           m.phase = 1;
                       } else if (m.phase == 1 && bot.safeCell(s->progress.bombExplodingLength, safe)) {
                           if (bot.walkTo(safe)) m.phase = 2;
                       } else if (m.phase == 2 && !s->blasts.explodingBombs.empty()) {
                           // Pressed in the first frame in which a bomb is seen bursting, so the
                           // pause falls into the blast.
                           bot.press(KeyCode::P);
                           m.mark = bot.frame();
                           m.phase = 3;
                       }
                       return false;
                   }});

    SavedStart lastLife;
    lastLife.saved = true;
    lastLife.lives = 0;
    for (const bool reward : {true, false}) {
        // Both endings share one play. The flag is captured by value, because the loop variable is
        // gone by the time the play is called.
        all.push_back({reward ? "out-of-lives-reward" : "out-of-lives-give-up", lastLife, 60 * 40,
                       [reward](ScenarioBot& bot, Memo& m) {
                           GameScene* s = bot.scene();
                           if (m.phase == 2) {
                               // After the video the next level must be playing with a count of 0,
                               // up from below zero.
                               if (reward)
                                   return nextLevelPlaying(bot) && bot.scene()->progress.countLife == 0;
                               // The game-over card, then the menu.
                               if (bot.level()) m.mark = bot.frame();
                               return !bot.level() && bot.frame() - m.mark > 360;
                           }
                           // The mark is the last frame in which the count was not negative. If
                           // that is frame 400, the offer is tapped in frame 551 at the earliest.
                           if (m.phase == 1 && s && s->progress.countLife < 0 && bot.frame() - m.mark > 150) {
                               bot.tap(reward ? kOfferVideo : kOfferGiveUp);
                               m.mark = bot.frame();
                               m.phase = 2;
                           }
                           if (m.phase == 1 && s && s->progress.countLife >= 0) m.mark = bot.frame();
                           if (!inLevel(bot, m, true)) return false;
                           if (m.phase == 0) {
                               // Lays a bomb and stays on it, which costs the last life.
                               bot.press(KeyCode::Space);
                               m.mark = bot.frame();
                               m.phase = 1;
                           }
                           return false;
                       }});
    }

    all.push_back({"time-runs-out", SavedStart{}, 60 * 215, [](ScenarioBot& bot, Memo& m) {
                       if (!inLevel(bot, m, false)) return false;
                       GameScene* s = bot.scene();
                       // A new game is expected to hold 2 here, so another count tells of a death
                       // even if the dead player was not seen.
                       if (s->level.player->getPlayerDeadStatus() || s->progress.countLife != 2) m.phase = 9;
                       if (m.phase == 9) return false;  // died: this seed does not show it
                       if (s->timeGame > 0) {
                           // Refreshed every frame until the time is up, so it holds the number
                           // just before the extra enemies arrive.
                           m.enemies = s->level.enemies.size();
                           return false;
                       }
                       return s->level.enemies.size() >= m.enemies + 6;
                   }});
    return all;
}

// Writes the two files the app finds in its data folder at the start. The keys must agree with the
// game's letter for letter, so keep their spelling; the switches are stored as 0 or 1.
void writeData(const fs::path& dir, const SavedStart& start) {
    fs::create_directories(dir);
    if (!start.saved) return;
    engine::ValueMap settings{{"is_save_game", engine::Value(1)},
                              {"game_level", engine::Value(1)},
                              {"utility_level_finished", engine::Value(0)}};
    engine::ValueMap game{{"game_score", engine::Value(0)},
                          {"count_life", engine::Value(start.lives)},
                          {"usable_bomb_number", engine::Value(start.bombs)},
                          {"bomb_expolding_length", engine::Value(start.length)},
                          {"is_player_speed_up", engine::Value(0)},
                          {"is_though_wall", engine::Value(start.wall ? 1 : 0)},
                          {"is_though_bomb", engine::Value(start.bombPass ? 1 : 0)},
                          {"is_control_bomb", engine::Value(start.remote ? 1 : 0)},
                          {"is_non_exploding", engine::Value(start.blastProof ? 1 : 0)}};
    std::ofstream(dir / "settings.plist") << engine::plist::serialize(settings);
    std::ofstream(dir / "game_data.plist") << engine::plist::serialize(game);
}

// One attempt with one seed; true when the scenario showed its point and the replay plays back.
bool attempt(const Scenario& sc, unsigned seed, const fs::path& out, const fs::path& work) {
    // Whatever the last seed's run saved is cleared, so each attempt begins from the same data.
    fs::remove_all(work);
    writeData(work, sc.start);
    DesktopOptions options;
    options.headless = true;
    options.dataDir = work.string();
    options.seed = seed;
    options.record = out.string();
    bool shown = false;
    {
        DesktopHost host(options);
        if (!host.start()) return false;
        engine::Stage& stage = engine::Engine::get().stage();
        stage.setRenderer(nullptr);  // nothing to look at: fast
        const float dt = static_cast<float>(stage.getAnimationInterval());
        ScenarioBot bot(host.app());
        Memo memo;
        // Counts down the frames after the point was shown: -1 means not shown yet, 0 means
        // finished. It is set to 90 and lowered in the same frame, so 90 frames are stepped, that
        // one included.
        int tail = -1;
        for (int f = 0; f < sc.maxFrames && tail != 0 && !stage.isEndRequested(); ++f) {
            // Once the tail has begun, the play is no longer called and the bot gives no more
            // input; the direction key is released first.
            if (tail < 0 && sc.play(bot, memo)) {
                bot.hold(KeyCode::Unknown);
                tail = kTailFrames;
            }
            if (tail > 0) --tail;
            stage.step(dt);
        }
        // False if the frames ran out or the app ended in the middle of the tail, so a cut
        // recording is not accepted.
        shown = tail == 0;
        if (std::getenv("TORVEK_RECORD_DEBUG")) {
            GameScene* s = bot.scene();
            std::printf("  seed %u: phase %d, level %s, door %d, bombs laid %d, enemies %zu\n", seed,
                        memo.phase, s ? "on" : "off", s && s->level.door ? s->level.door->isVisible() : -1,
                        s ? s->blasts.activeBombCount : -1, s ? s->level.enemies.size() : 0);
        }
        // The recording host is shut down and destroyed with this block, before a second host
        // opens the same file for the replay.
        host.shutDown();
    }
    if (!shown) return false;
    DesktopOptions replay;
    replay.headless = true;
    replay.replay = out.string();
    return DesktopHost(replay).run() == 0;
}

}  // namespace

// Returns 2 for a missing folder argument, 1 if a scenario found no seed, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR [SCENARIO...]\n", argv[0]);
        return 2;
    }
    const fs::path outDir = argv[1];
    // Empty when only the folder is given, and an empty list selects every scenario.
    const std::vector<std::string> wanted(argv + 2, argv + argc);
    fs::create_directories(outDir);
    // The process number in the name keeps two runs at the same time out of each other's data.
    const fs::path work = fs::temp_directory_path() / ("torvek-record-" + std::to_string(::getpid()));
    int failed = 0;
    for (const Scenario& sc : scenarios()) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), sc.name) == wanted.end()) continue;
        const fs::path out = outDir / (std::string(sc.name) + ".replay");
        bool done = false;
        // Moves the first seed but not the last: starting at 20 tries 20 to 60, and a start above
        // 60 tries none.
        const char* first = std::getenv("TORVEK_RECORD_FIRST_SEED");
        for (unsigned seed = first ? static_cast<unsigned>(std::atoi(first)) : 1;
             seed <= kSeedsToTry && !done; ++seed) {
            done = attempt(sc, seed, out, work);
            if (done) std::printf("%s: recorded with seed %u\n", sc.name, seed);
        }
        if (!done) {
            std::printf("%s: FAILED, no seed of %d showed it\n", sc.name, kSeedsToTry);
            // Each attempt records to this same path, so the last failed run is removed rather
            // than left looking like a good replay.
            fs::remove(out);
            ++failed;
        }
    }
    fs::remove_all(work);
    return failed == 0 ? 0 : 1;
}
