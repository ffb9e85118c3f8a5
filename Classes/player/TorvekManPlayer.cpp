/*
 * Builds the player's sprite, keeps its walk and dying animations ready and answers the rectangles
 * used for collisions. create() loads the first frame, scales it and calls initEntity(), which
 * prepares the actions that later calls start by direction. actualDirection remembers the current
 * walk even while it is paused, and this decides between resuming and restarting. Once
 * playerDying() has set playerDeadStatus, running and pausing do nothing.
 */
#include "player/TorvekManPlayer.h"

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "model/BoardRules.h"
#include "model/Titles.h"

namespace {

constexpr float kPlayerWidth = 34.0f;
constexpr float kWalkFrameTime = 0.09f;
constexpr float kDyingFrameTime = 0.2f;

engine::RefPtr<engine::Action> walkLoop(const char* prefix) {
    return engine::RepeatForever::create(engine::Animate::create(
        engine::Animation::createWithNumberedFrames(prefix, 1, 3, ".png", kWalkFrameTime)));
}

}  // namespace

engine::RefPtr<TorvekManPlayer> TorvekManPlayer::create() {
    engine::RefPtr<TorvekManPlayer> player(new TorvekManPlayer());
    if (!player->initWithSpriteFrameName("torvekManRight1.png")) return nullptr;
    const float width = player->getContentSize().width;
    // A frame 68 points wide gets the scale 34 / 68 = 0.5. A frame without width keeps its scale,
    // which avoids a division by zero.
    if (width > 0) player->setScale(kPlayerWidth / width);
    player->initEntity();
    return player;
}

TorvekManPlayer::~TorvekManPlayer() = default;

void TorvekManPlayer::initEntity() {
    playerSize = engine::Size(kPlayerWidth, kPlayerWidth);
    initAnimationPlayer();
    actualDirection = moveNone;
}

void TorvekManPlayer::initAnimationPlayer() {
    moveLeftAction = walkLoop("torvekManLeft");
    moveRightAction = walkLoop("torvekManRight");
    moveUpAction = walkLoop("torvekManUp");
    moveDownAction = walkLoop("torvekManDown");
    dyingAction = engine::Animate::create(
        engine::Animation::createWithNumberedFrames("torvekManEx", 1, 6, ".png", kDyingFrameTime));
    // The callback holds a plain pointer to the player that owns this sequence, so the two do not
    // keep each other alive.
    dyingSequence =
        engine::Sequence::create({dyingAction, engine::CallFunc::create([this]() { finishPlayerDying(); })});
}

// The position is the centre. At (100, 100) a move right or left gives x 83, y 84 and a size of 34
// by 32; a move up or down gives x 84, y 83 and 32 by 34.
engine::Rect TorvekManPlayer::getTorvekPlayerRect(moveDirection dir) const {
    const engine::Vec2& p = getPosition();
    const float s = playerSize.width;
    switch (dir) {
        case moveRight:
        case moveLeft:
            return engine::Rect(p.x - s / 2, p.y - s / 2 + 1, s, s - 2);
        case moveUp:
        case moveDown:
            return engine::Rect(p.x - s / 2 + 1, p.y - s / 2, s - 2, s);
        default:
            return engine::Rect();
    }
}

// Reaches 34 / 6, about 5.7 points, to each side of the position, so something that overlaps only
// the sprite's edge misses it.
engine::Rect TorvekManPlayer::getSmallTorvekPlayerRect() const {
    const engine::Vec2& p = getPosition();
    const float s = playerSize.width;
    return engine::Rect(p.x - s / 6, p.y - s / 6, s / 3, s / 3);
}

bool TorvekManPlayer::isCollideWithTile(Titles* tile, moveDirection dir, bool isThroughWall) const {
    if (!tile || tile->getTitlesType() == titleEmpty) return false;
    return playerHitsTile(getTorvekPlayerRect(dir), tile->getTitlesType(), tile->getTileRect(),
                          isThroughWall);
}

// The player keeps ownership of the action. Callers treat null as a direction without a walk and
// then change nothing.
engine::Action* TorvekManPlayer::walkActionOf(moveDirection dir) const {
    return byDirection<engine::Action*>(dir, moveRightAction.get(), moveUpAction.get(), moveLeftAction.get(),
                                        moveDownAction.get(), nullptr);
}

void TorvekManPlayer::runTorvekManPlayer(moveDirection dir) {
    if (playerDeadStatus) return;
    engine::Action* walk = walkActionOf(dir);
    if (!walk) return;
    if (dir == actualDirection) {
        resumeTorvekManPlayer();
        return;
    }
    // Must come before the new direction is stored, because stopping resets actualDirection and
    // the running flag.
    stopTorvekManPlayer();
    // A walk frozen by pauseTorvekManPlayer() left this node paused; the new walk must run.
    resume();
    runAction(engine::RefPtr<engine::Action>(walk));
    actualDirection = dir;
    playerRunningStatus = true;
}

// Forgets the direction, so the next run in that direction starts a new walk instead of resuming
// an action that has been removed.
void TorvekManPlayer::stopTorvekManPlayer() {
    stopAllActions();
    actualDirection = moveNone;
    playerRunningStatus = false;
}

// Keeps actualDirection, which lets runTorvekManPlayer() continue the same walk from the frozen
// frame.
void TorvekManPlayer::pauseTorvekManPlayer() {
    if (playerDeadStatus) return;
    pause();
    playerRunningStatus = false;
}

void TorvekManPlayer::resumeTorvekManPlayer() {
    resume();
    playerRunningStatus = true;
}

void TorvekManPlayer::changeAction(moveDirection dir) {
    engine::Action* walk = walkActionOf(dir);
    if (!walk) return;
    stopAllActions();
    runAction(engine::RefPtr<engine::Action>(walk));
}

void TorvekManPlayer::playerDying() {
    engine::Audio& audio = engine::Engine::get().audio();
    audio.stopAllEffects();
    audio.playEffect("dying.wav", false, 1.0f, 0.0f, 1.0f);
    playerRunningStatus = false;
    playerDeadStatus = true;
    // The walk repeats forever and would go on changing the frame during the dying animation.
    stopAllActions();
    // The death must play even when the walk left this node paused.
    resume();
    runAction(dyingSequence);
}

void TorvekManPlayer::finishPlayerDying() {
    setVisible(false);
}
