/*
 * Turns the live level into a plain BoardView each frame, has the planner choose a Command from it
 * and passes that on as joystick, bomb and detonator calls. update() runs look(), decide() and
 * act() in that order, and only while there is a player and the commands are not stopped. frame_
 * counts the calls of think(), and laid_ keeps the count at which a bomb was first seen, so fuses
 * are timed here rather than read from the bombs. think() therefore has to run once per frame, or
 * the remaining times drift from the level.
 */
#include "autoplay/AutoPlayer.h"

#include "bombs/BlastResolver.h"
#include "bombs/Bomb.h"
#include "bombs/PlayerUtility.h"
#include "controls/PlayerCommands.h"
#include "enemies/BaseEnemy.h"
#include "enemies/EnemyKindData.h"
#include "model/GameProgress.h"
#include "model/LevelState.h"
#include "model/Titles.h"
#include "player/TorvekManPlayer.h"

namespace {

using autoplay::Ground;

float angleOf(moveDirection dir) {
    return byDirection<float>(dir, 0, 90, 180, -90, 0);
}

}  // namespace

engine::RefPtr<AutoPlayer> AutoPlayer::create(const LevelState& level, const GameProgress& progress,
                                              const BlastResolver& blasts, PlayerCommands& commands) {
    return engine::RefPtr<AutoPlayer>(new AutoPlayer(level, progress, blasts, commands));
}

void AutoPlayer::onEnter() {
    engine::Node::onEnter();
    scheduleUpdate();
}

void AutoPlayer::update(float) {
    if (!level_.player || commands_.isStopped()) return;
    act(think());
}

autoplay::Command AutoPlayer::think() {
    ++frame_;
    look();
    return planner_.decide(view_);
}

const AutoPlayer::Laid& AutoPlayer::remember(const Bomb* bomb) {
    // The search goes through the whole table before a free slot is used, because a known bomb may
    // sit behind a slot emptied earlier.
    Laid* free = nullptr;
    for (Laid& l : laid_) {
        if (l.bomb == bomb) return l;
        if (!l.bomb && !free) free = &l;
    }
    // A bomb laid with the detonator waits for it; one laid before keeps its fuse.
    scratch_ = Laid{bomb, frame_, progress_.isControlBomb};
    // With no slot free the record is not kept; the reference holds only until the next new bomb,
    // so the caller reads it at once.
    if (!free) return scratch_;
    *free = scratch_;
    return *free;
}

void AutoPlayer::look() {
    const LevelState& level = level_;
    const GameProgress& progress = progress_;
    autoplay::BoardView& v = view_;
    for (int i = 0; i < kBoardColumns; ++i)
        for (int j = 0; j < kBoardRows; ++j) {
            const Titles* t = level.board[i][j];
            // A cell without a tile counts as rock, so the planner never routes through it.
            const TitlesType kind = t ? t->getTitlesType() : titleRock;
            v.ground[i][j] = kind == titleBrick  ? Ground::brick
                             : kind == titleRock ? Ground::rock
                                                 : Ground::open;
        }
    const engine::Vec2 p = level.player->getPosition();
    v.playerX = p.x;
    v.playerY = p.y;
    v.playerSpeed = level.player->getTorvekPlayerSpeed();
    v.blastLength = progress.bombExplodingLength;
    // With 3 usable bombs and 1 laid this gives 2; the planner lays one only while it is above
    // zero.
    v.bombsFree = progress.usableBombNumber - blasts_.activeBombCount;
    v.wallPass = progress.isThroughWall;
    v.bombPass = progress.isThroughBomb;
    v.remote = progress.isControlBomb;
    v.blastProof = progress.isNonExploding;

    v.doorShown = level.door && level.door->isVisible();
    if (v.doorShown) {
        v.doorColumn = static_cast<int>(level.door->getPosition().x / kCellSize);
        v.doorRow = static_cast<int>(level.door->getPosition().y / kCellSize);
    }
    v.powerUpShown = level.playerUtility && level.playerUtility->isVisible();
    if (v.powerUpShown) {
        v.powerUpColumn = static_cast<int>(level.playerUtility->getPosition().x / kCellSize);
        v.powerUpRow = static_cast<int>(level.playerUtility->getPosition().y / kCellSize);
    }

    v.enemyCount = 0;
    for (const BaseEnemy* e : level.enemies) {
        // The view holds a fixed number of enemies; dead ones are skipped before they take a slot.
        if (v.enemyCount == autoplay::kMaxSeenEnemies) break;
        if (e->getEnemyDeadStatus()) continue;
        autoplay::SeenEnemy& seen = v.enemies[v.enemyCount++];
        seen.x = e->getPosition().x;
        seen.y = e->getPosition().y;
        const EnemyKindData* kind = EnemyKindData::of(e->getEnemyType());
        // An enemy type without kind data falls back to its own speed and counts as neither
        // passing bricks nor chasing.
        seen.speed = kind ? kind->speed : e->getEnemySpeed();
        seen.throughBricks = kind && kind->throughBrick;
        seen.chases = kind && kind->behaviour == EnemyWalk::chase;
        seen.heading = e->getDirection();
    }

    // Forget the bombs no longer laid, then note the laid ones and the bursting ones.
    for (Laid& l : laid_) {
        // Bombs are matched by address alone, so a stale record must go before note() runs, or a
        // new bomb at the same address would inherit the old frame.
        bool stillLaid = false;
        for (const Bomb* b : blasts_.activeBombs) stillLaid = stillLaid || b == l.bomb;
        if (!stillLaid) l = Laid{};
    }
    v.bombCount = 0;
    auto note = [&](const Bomb* b, bool bursting) {
        if (v.bombCount == autoplay::kMaxSeenBombs) return;
        autoplay::SeenBomb& seen = v.bombs[v.bombCount++];
        seen.column = static_cast<int>(b->getPosition().x / kCellSize);
        seen.row = static_cast<int>(b->getPosition().y / kCellSize);
        seen.bursting = bursting;
        // A bursting bomb returns before remember(), so it takes no slot in laid_.
        if (bursting) {
            seen.framesLeft = 0;
            return;
        }
        const Laid& laid = remember(b);
        // A bomb first seen at frame 100 has 192 - 50 = 142 frames left at frame 150.
        seen.framesLeft = laid.waiting ? autoplay::SeenBomb::kWaiting
                                       : static_cast<int>(autoplay::kFuseFrames - (frame_ - laid.frame));
    };
    // Laid bombs go first, so if the view fills up it is the bursting ones that are left out.
    for (const Bomb* b : blasts_.activeBombs) note(b, false);
    for (const Bomb* b : blasts_.explodingBombs) note(b, true);
}

void AutoPlayer::act(const autoplay::Command& command) {
    // A direction is held as a stick is: given again every frame, so that whatever stopped the walk (a
    // pick-up, a bomb underfoot) does not leave the player standing with the key down.
    if (command.walk != held_ && command.walk == moveNone) commands_.pausePlayerMove();
    if (command.walk != moveNone) commands_.receiveJoystickCommand(angleOf(command.walk), true);
    held_ = command.walk;
    if (command.layBomb) commands_.putBombCommand();
    if (command.detonate && commands_.canDetonate()) commands_.explodeCommand();
}
