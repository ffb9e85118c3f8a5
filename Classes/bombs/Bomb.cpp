/*
 * Carries a reusable bomb from its fuse through its blast and back to idle. When the fuse ends,
 * the host is asked to set the bomb off, and explodeBombCommand receives the measured arms, takes
 * the segments from the pool, sets the check rectangles and starts the blast steps. The first step
 * reports to the host and the last one resets the bomb before reporting again. The fuse runs on
 * the bomb node and the blast on its sprite, so stopping the node's actions ends the first without
 * touching the second.
 */
#include "bombs/Bomb.h"

#include "bombs/BlastHost.h"
#include "bombs/ExplosionPool.h"
#include "engine/Engine.h"
#include "engine/actions/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Label.h"
#include "model/BoardGrid.h"

namespace {

constexpr float kBlinkFrameTime = 0.2f;
constexpr float kFuseTime = 3.2f;
// Four steps of this length follow one another, so a blast lasts about 0.4 seconds from its first
// step to the reset.
constexpr float kBlastStepTime = 0.1f;
constexpr int kBlastFrames = 4;
// The side of the bomb's rectangle once setBombSize has been called, and with it the spacing of
// the blast segments; it equals the 34-point cell of the check rectangles.
constexpr float kPlaySize = 34.0f;
// The check rectangles' own geometry: 34-point cells, 15 points from the centre to 2 points short of the
// cell's edge on each side.
constexpr float kCheckCell = 34.0f;
constexpr float kCheckHalf = 15.0f;
// Must stay twice kCheckHalf, or the bands are no longer centred on the bomb.
constexpr float kCheckWidth = 30.0f;
// The fuse's mark: above the bomb, over the board's pieces.
constexpr float kCueMarkRise = 28.0f;
constexpr float kCueMarkZ = 20.0f;
const engine::Color3B kCueMarkColour(255, 96, 48);

}  // namespace

engine::RefPtr<Bomb> Bomb::create() {
    engine::RefPtr<Bomb> bomb(new Bomb());
    bomb->initEntity();
    return bomb;
}

Bomb::~Bomb() = default;

void Bomb::initEntity() {
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName("bomb1.png");
    // Without its picture the bomb still plays its part; it just shows nothing.
    if (!sprite) sprite = engine::Sprite::create();
    bombSprite = sprite.get();
    addChild(bombSprite);
    setPosition(kParkedCoord, kParkedCoord);
    setVisible(false);
    initBombAnimation();
    // The picture's own size holds until setBombSize replaces it with the play size.
    bombSize = bombSprite->getContentSize();

    // Fuse and blast are built once and run again for each laying, so starting one first stops a
    // run that may still be under way.
    fuseAction = engine::Sequence::create({engine::Delay::create(kFuseTime), engine::CallFunc::create([this] {
                                               if (blastHost) blastHost->explodingCommand(this);
                                           })});
    auto step = [this](void (Bomb::*fn)()) {
        return engine::CallFunc::create([this, fn] { (this->*fn)(); });
    };
    // The steps fall at about 0, 0.1, 0.2 and 0.3 seconds, and the reset at 0.4, after the fourth
    // step has had its full time.
    blastSequence = engine::Sequence::create({
        step(&Bomb::bombExplodingStep1),
        engine::Delay::create(kBlastStepTime),
        step(&Bomb::bombExplodingStep2),
        engine::Delay::create(kBlastStepTime),
        step(&Bomb::bombExplodingStep3),
        engine::Delay::create(kBlastStepTime),
        step(&Bomb::bombExplodingStep4),
        engine::Delay::create(kBlastStepTime),
        step(&Bomb::finishBombExplosion),
    });
    // At most one brick per arm, and never more middle pieces than a row of the board holds.
    explodedTitles.reserve(4);
    horExpArr.reserve(kBoardColumns);
    verExpArr.reserve(kBoardColumns);
}

void Bomb::runFuse() {
    // The same action object is used each time, so a fuse still burning is stopped and starts
    // again from its full time.
    stopAction(fuseAction.get());
    runAction(fuseAction);
    if (!soundCueMark) return;
    hideSoundCue();
    // Started together with the fuse, so that the mark appears kSoundCueLead seconds before the
    // fuse burns down. A bomb laid without a fuse does not start it.
    soundCueMark->runAction(soundCueLife);
}

// A second call changes nothing. If the label cannot be made, the bomb stays without a mark, and
// the other methods check for that.
void Bomb::enableSoundCue() {
    if (soundCueMark) return;
    engine::RefPtr<engine::Label> mark = engine::Label::createWithTTF("!", "HoboStd.ttf", 40);
    if (!mark) return;
    mark->setTextColor(kCueMarkColour);
    mark->setPosition(0, kCueMarkRise);
    mark->setGlobalZOrder(kCueMarkZ);
    mark->setVisible(false);
    addChild(mark.get());
    // A plain pointer is enough, because the bomb holds the label as its child.
    soundCueMark = mark.get();
    soundCueLife = engine::Sequence::create(
        {engine::Delay::create(kFuseTime - kSoundCueLead), engine::Show::create(true)});
    // Run once here, so that the first fuse's mark finds its place in the action manager already made.
    soundCueMark->runAction(soundCueLife);
    soundCueMark->stopAction(soundCueLife.get());
}

// Stops the countdown as well as hiding the mark; otherwise a bomb set off early would still bring
// up the mark later.
void Bomb::hideSoundCue() {
    if (!soundCueMark) return;
    soundCueMark->stopAction(soundCueLife.get());
    soundCueMark->setVisible(false);
}

void Bomb::initBombAnimation() {
    auto animation = engine::Animation::createWithNumberedFrames("bomb", 1, 4, ".png", kBlinkFrameTime);
    bombAnimation = engine::RepeatForever::create(engine::Animate::create(animation));
}

void Bomb::animate() {
    // The blinking action is shared between runs too, so it is stopped before it starts afresh.
    bombSprite->stopAction(bombAnimation.get());
    bombSprite->runAction(bombAnimation);
}

void Bomb::setBombSize(float scale) {
    setBombSize(scale, scale);
}

// The scale changes the picture alone. The size used for the bomb's rectangle and the segment
// spacing becomes 34 by 34 points whatever the scale, so how the bomb is drawn does not alter what
// reaches it.
void Bomb::setBombSize(float scaleX, float scaleY) {
    bombSize = engine::Size(kPlaySize, kPlaySize);
    bombSprite->setScale(scaleX, scaleY);
}

engine::Size Bomb::getBombOrigSize() const {
    return bombSprite->getContentSize();
}

void Bomb::setBombGlobalZOder(int z) {
    bombSprite->setGlobalZOrder(static_cast<float>(z));
}

// The position is the centre, so half the size is taken off to get the lower left corner.
engine::Rect Bomb::getBombRect() const {
    const engine::Vec2& p = getPosition();
    return engine::Rect(p.x - bombSize.width / 2, p.y - bombSize.height / 2, bombSize.width, bombSize.height);
}

void Bomb::explodeBombCommand(int length, int left, int right, int up, int down, bool chained) {
    explodePropertySetting(length, left, right, up, down);
    explodeBomb(left, right, up, down, chained);
}

// Takes the blast's segments from the pool and places them along the arms, measured from the
// centre of the bomb's cell. Without a pool none are taken, yet the check rectangles and the blast
// steps work as before.
void Bomb::explodePropertySetting(int length, int left, int right, int up, int down) {
    ExplosionPool* pool = explosionPool;
    if (!pool) return;
    const BoardCell cell = cellOfPoint(getPosition());
    const engine::Vec2 centre = cellCentreOf(cell.column, cell.row);
    const float step = bombSize.width;

    // Middle pieces of an arm: all its cells when it was stopped, all but the cap's cell when it is full.
    auto middleCount = [length](int n) { return n < length ? n : length - 1; };
    // With length 3, a full left arm and a right arm stopped after 1 cell, this gives 2 + 1 = 3
    // horizontal middle pieces.
    horExpTotal = middleCount(left) + middleCount(right);
    verExpTotal = middleCount(up) + middleCount(down);

    centerExp = pool->getCenterNode();
    centerExp->setPosition(centre);

    // One arm's direction and the members it fills. The references let the loop below write
    // straight into the bomb's fields; opposite arms share one list of middle pieces. Up is
    // positive y.
    struct Arm {
        int n;
        float dx, dy;
        bool& endFlag;
        engine::Node*& endNode;
        engine::Node* (ExplosionPool::*endGetter)();
        engine::Node* (ExplosionPool::*middleGetter)();
        std::vector<engine::Node*>& middles;
    };
    Arm arms[] = {
        {left, -1, 0, leftEnd, leftExp, &ExplosionPool::getLeftNode, &ExplosionPool::getHorNode, horExpArr},
        {right, 1, 0, rightEnd, rightExp, &ExplosionPool::getRightNode, &ExplosionPool::getHorNode,
         horExpArr},
        {up, 0, 1, upEnd, upExp, &ExplosionPool::getUpNode, &ExplosionPool::getVerNode, verExpArr},
        {down, 0, -1, downEnd, downExp, &ExplosionPool::getDownNode, &ExplosionPool::getVerNode, verExpArr},
    };
    for (Arm& arm : arms) {
        int middles = 0;
        // A full arm ends in a cap: with length 3 and 34-point steps the cap lies 102 points from
        // the centre and the middle pieces at 34 and 68. A stopped arm has middle pieces up to its
        // last cell and no cap, and an arm of 0 has no piece at all.
        if (arm.n == length) {
            arm.endFlag = true;
            arm.endNode = (pool->*arm.endGetter)();
            arm.endNode->setPosition(centre.x + arm.dx * length * step, centre.y + arm.dy * length * step);
            middles = length - 1;
        } else if (arm.n > 0 && arm.n < length) {
            middles = arm.n;
        }
        for (int k = 1; k <= middles; ++k) {
            engine::Node* node = (pool->*arm.middleGetter)();
            node->setPosition(centre.x + arm.dx * k * step, centre.y + arm.dy * k * step);
            // Appends, so the lists must start empty; resetExpFlag clears them after each blast.
            arm.middles.push_back(node);
        }
    }
}

void Bomb::explodeBomb(int left, int right, int up, int down, bool chained) {
    if (pauseExploding) return;
    hideSoundCue();
    // The rectangles must be ready before the first step runs, because the host reads them there
    // to find what the blast reaches.
    setRect2CheckExploding(left, right, up, down);
    bombSprite->stopAction(blastSequence.get());
    // A chained blast is set off from the first step of the one that reached it, during the frame's action
    // pass: its own first step comes at the next one.
    if (chained)
        bombSprite->runActionFromNextPass(blastSequence);
    else
        bombSprite->runAction(blastSequence);
}

// Each rectangle starts at the bomb's centre and runs 34 points per cell plus 15. With x at 100
// and a left arm of 2 it spans 17 to 100. An arm of 0 still covers 15 points, so a bomb blocked on
// every side reaches its own cell.
void Bomb::setRect2CheckExploding(int left, int right, int up, int down) {
    const float x = getPositionX();
    const float y = getPositionY();
    leftExplodingCheckRect = engine::Rect(x - kCheckCell * left - kCheckHalf, y - kCheckHalf,
                                          kCheckCell * left + kCheckHalf, kCheckWidth);
    rightExplodingCheckRect = engine::Rect(x, y - kCheckHalf, kCheckCell * right + kCheckHalf, kCheckWidth);
    upExplodingCheckRect = engine::Rect(x - kCheckHalf, y, kCheckWidth, kCheckCell * up + kCheckHalf);
    downExplodingCheckRect = engine::Rect(x - kCheckHalf, y - kCheckCell * down - kCheckHalf, kCheckWidth,
                                          kCheckCell * down + kCheckHalf);
}

void Bomb::showFrameOn(engine::Node* segment, int frame) {
    for (int k = 1; k <= kBlastFrames; ++k) {
        engine::Node* picture = segment->getChildByTag(k);
        if (!picture) continue;
        if (k < frame || frame == 0)
            picture->setVisible(false);
        else if (k == frame)
            picture->setVisible(true);
    }
}

void Bomb::showSegmentFrame(int frame) {
    if (centerExp) showFrameOn(centerExp, frame);
    if (leftEnd && leftExp) showFrameOn(leftExp, frame);
    if (rightEnd && rightExp) showFrameOn(rightExp, frame);
    if (upEnd && upExp) showFrameOn(upExp, frame);
    if (downEnd && downExp) showFrameOn(downExp, frame);
    if (horExpTotal > 0)
        for (engine::Node* node : horExpArr) showFrameOn(node, frame);
    if (verExpTotal > 0)
        for (engine::Node* node : verExpArr) showFrameOn(node, frame);
}

void Bomb::bombExplodingStep1() {
    engine::Engine::get().audio().playEffect("boom.wav", false, 1.0f, 0.0f, 1.0f);
    // The host resolves the blast inside this call, including setting off the bombs it reaches;
    // their own first steps wait for the next action pass.
    if (blastHost) blastHost->handleBombExploding(this);
    // Hides the sprite and not the bomb node, which has to stay visible for the blast to go on
    // being tested for hits.
    bombSprite->setVisible(false);
    showSegmentFrame(1);
}

void Bomb::bombExplodingStep2() {
    showSegmentFrame(2);
}

void Bomb::bombExplodingStep3() {
    showSegmentFrame(3);
}

void Bomb::bombExplodingStep4() {
    showSegmentFrame(4);
}

void Bomb::finishBombExplosion() {
    showSegmentFrame(0);
    // The reset comes before the report, so the host gets a bomb that is already idle and parked.
    // The bomb's number and index position are left as they are, since the host still needs them
    // to free the cell and renumber the others.
    resetBomb();
    if (blastHost) blastHost->handleBombExploded(this);
}

// Hides the segments while the pointers to them are still held, then lets go of them, so the next
// blast starts with no piece of this one. Clearing the lists keeps the room reserved for them.
void Bomb::resetExpFlag() {
    leftEnd = rightEnd = upEnd = downEnd = false;
    horExpTotal = verExpTotal = 0;
    for (engine::Node* node : {centerExp, leftExp, rightExp, upExp, downExp})
        if (node) node->setVisible(false);
    for (engine::Node* node : horExpArr) node->setVisible(false);
    for (engine::Node* node : verExpArr) node->setVisible(false);
    centerExp = leftExp = rightExp = upExp = downExp = nullptr;
    horExpArr.clear();
    verExpArr.clear();
}

void Bomb::resetBomb() {
    // Both nodes are stopped: the bomb carries the fuse, its sprite the blinking and the blast.
    // Called from the blast's own last step, this cuts nothing short, as no step follows.
    stopAllActions();
    setPosition(kParkedCoord, kParkedCoord);
    setVisible(false);
    // Lets the bomb be set off again after its next laying; while the mark stands,
    // explodingCommand turns it away.
    alreadyExploded = false;
    bombSprite->setVisible(true);
    bombSprite->stopAllActions();
    hideSoundCue();
    resetExpFlag();
}
