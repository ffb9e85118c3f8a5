/*
 * Plays levels with the automatic player and writes one CSV row per attempt. For each pair of
 * level and seed, run calls play, which builds an unrecorded scene, steps the stage by hand until
 * the game ends or the frame limit is reached, and turns the end state into an outcome and a
 * cause. An empty cause is what tells run that the level was cleared. The attempts share the
 * engine's stage and the level screen, so they run one after another, and each closes the level
 * before it.
 */
#include "AutoplayReport.h"

#include <cstdio>
#include <vector>

#include "autoplay/AutoPlayer.h"
#include "autoplay/CarriedProgress.h"
#include "bombs/Bomb.h"
#include "enemies/BaseEnemy.h"
#include "engine/Engine.h"
#include "engine/scene/Stage.h"
#include "game/GameScene.h"
#include "player/TorvekManPlayer.h"

namespace {

// The countdown ends after 200 one-second ticks; a little more covers the last tick.
constexpr long kFrameLimit = 60L * 205;

// Indexed by enemyType.
const char* const kKindNames[] = {"zindle", "skivo",  "mulpo",  "ruzzet",
                                  "wispen", "fendle", "tazzle", "quorb"};

// One overlapping arm of the blast is enough; the four rectangles are tested one by one.
bool hits(const engine::Rect& target, const Bomb* bomb) {
    return target.intersectsRect(bomb->getLeftExplodingCheckRect()) ||
           target.intersectsRect(bomb->getRightExplodingCheckRect()) ||
           target.intersectsRect(bomb->getUpExplodingCheckRect()) ||
           target.intersectsRect(bomb->getDownExplodingCheckRect());
}

// What the player died of, seen from outside the level at the frame of its death.
std::string causeOfDeath(GameScene* game) {
    // Works from where things stand now, so it has to run before the stage steps again. Bombs are
    // tested before enemies: a player touched by both counts as "own-bomb".
    const engine::Rect me = game->level.player->getSmallTorvekPlayerRect();
    for (const Bomb* bomb : game->blasts.explodingBombs)
        if (bomb->isVisible() && bomb->getAlreadyExploded() && hits(me, bomb)) return "own-bomb";
    for (BaseEnemy* enemy : game->level.enemies) {
        const int kind = enemy->getEnemyType();
        // The range check keeps the index inside the eight names; an enemy of another kind is
        // passed over and the search goes on.
        if (enemy->getSmallEnemyRect().intersectsRect(me) && kind >= 0 && kind < 8) return kKindNames[kind];
    }
    return "unknown";
}

}  // namespace

AutoplayReport::Attempt AutoplayReport::play(AppServices& services, int level, uint32_t seed) {
    engine::Stage& stage = engine::Engine::get().stage();
    services.levelScreen.closeLevel();
    // This reference holds the scene until the function returns, through the loop and the reading
    // of its result.
    engine::RefPtr<engine::Scene> scene =
        GameScene::createUnrecordedScene(services, autoplay::carriedProgress(level), seed);
    // The cast is unchecked: the running level has to be a GameScene, and it is read only after
    // the new scene has been created.
    GameScene* game = static_cast<GameScene*>(services.levelScreen.running);
    game->addChild(AutoPlayer::create(game->level, game->progress, game->blasts, *game).get());
    stage.replaceScene(scene.get());
    const float dt = static_cast<float>(stage.getAnimationInterval());
    long frames = 0;
    // With a frame interval of 1/60 s the limit is 60 * 205 = 12300 frames, or 205 seconds of game
    // time.
    while (frames < kFrameLimit && game->unrecordedEnd == GameScene::UnrecordedEnd::playing) {
        stage.step(dt);
        ++frames;
    }
    Attempt a;
    a.level = level;
    a.seed = seed;
    // Game time, counted in fixed steps, not the time the run took: 600 frames of 1/60 s give
    // about 10 seconds.
    a.seconds = frames * static_cast<double>(dt);
    switch (game->unrecordedEnd) {
        case GameScene::UnrecordedEnd::cleared:
            a.outcome = "cleared";
            break;
        case GameScene::UnrecordedEnd::died:
            a.outcome = "died";
            a.cause = causeOfDeath(game);
            break;
        // Still playing when the frames ran out. A game that ends on the very last frame keeps its
        // real outcome, since the state decides here and not the frame count.
        default:
            a.outcome = "timeout";
            a.cause = "time";
            break;
    }
    return a;
}

// Both ranges include their last value. Returns 1 when the file cannot be opened or closed
// properly, kExitUnwon when untilCleared is set and some level was never cleared, and 0 otherwise.
int AutoplayReport::run(AppServices& services, Range levels, Range seeds, bool untilCleared,
                        const std::string& path) {
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out) {
        std::perror(("torvek: cannot write " + path).c_str());
        return 1;
    }
    std::fputs("level,seed,outcome,seconds,cause\n", out);
    std::vector<long> unwon;
    for (long level = levels.first; level <= levels.last; ++level) {
        bool cleared = false;
        // With seeds 1 to 5 and a first win on seed 3, untilCleared writes three rows for the
        // level; without it all five are played.
        for (long seed = seeds.first; seed <= seeds.last && !(untilCleared && cleared); ++seed) {
            const Attempt a = play(services, static_cast<int>(level), static_cast<uint32_t>(seed));
            cleared = cleared || a.cause.empty();
            std::fprintf(out, "%d,%u,%s,%.2f,%s\n", a.level, a.seed, a.outcome, a.seconds, a.cause.c_str());
        }
        // Also takes a level whose seed range is empty, as nothing cleared it.
        if (!cleared) unwon.push_back(level);
    }
    // play closes only the level before its own, so the last one is closed here.
    services.levelScreen.closeLevel();
    // Closing writes out the rows still buffered, so its result is checked before success is
    // reported.
    const bool written = std::fclose(out) == 0;
    if (!written) {
        std::fprintf(stderr, "torvek: cannot write %s\n", path.c_str());
        return 1;
    }
    if (untilCleared && !unwon.empty()) {
        std::fprintf(stderr, "torvek: no seed cleared level");
        for (long level : unwon) std::fprintf(stderr, " %ld", level);
        std::fputc('\n', stderr);
        return kExitUnwon;
    }
    return 0;
}
