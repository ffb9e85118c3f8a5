/*
 * Sets up a board tile and turns a burst brick into an empty cell. create() hands over to
 * iniTitles(), which prepares the burst for a brick; brickExplode() runs it, and its last step
 * calls setTitlesType(), which clears the brick properties.
 */
#include "model/Titles.h"

namespace {

constexpr float kTileSize = 34.0f;
constexpr int kBrickBurstFrames = 7;
constexpr float kBrickBurstFrameTime = 0.15f;
constexpr int kBurstTag = 1;

const char* frameOfType(TitlesType type) {
    switch (type) {
        case titleEmpty:
        case titleBrick:
            return "brick.png";
        case titleRock:
            return "rock.png";
    }
    return nullptr;
}

}  // namespace

engine::RefPtr<Titles> Titles::create(TitlesType type, const engine::Vec2& index,
                                      engine::Vec2 (*grid)[kBoardRows]) {
    engine::RefPtr<Titles> tile(new Titles());
    tile->iniTitles(type, index, grid);
    tile->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return tile;
}

Titles::~Titles() = default;

void Titles::iniTitles(TitlesType type, const engine::Vec2& index, engine::Vec2 (*grid)[kBoardRows]) {
    setFrameWithType(type);
    const float width = getContentSize().width;
    // Scales by width alone: a picture 68 wide gets 0.5. The check avoids dividing by zero.
    if (width > 0) setScale(kTileSize / width);
    indexInBoard = index;
    titlesType = type;
    const int column = static_cast<int>(index.x);
    const int row = static_cast<int>(index.y);
    // Without a grid, or for a cell off the board, the position is left alone though indexInBoard
    // is still stored.
    if (grid && column >= 0 && column < kBoardColumns && row >= 0 && row < kBoardRows) {
        setPosition(grid[column][row]);
    }
    setVisible(type != titleEmpty);
    if (type == titleBrick) {
        buildExplodeAction();
        enableThroughCode = 1;
        explosiveStatus = true;
    }
}

void Titles::setTitlesType(TitlesType type) {
    titlesType = type;
    setFrameWithType(type);
    if (type == titleBrick) {
        enableThroughCode = 1;
        explosiveStatus = true;
        buildExplodeAction();
    } else {
        enableThroughCode = 0;
        explosiveStatus = false;
    }
}

void Titles::setFrameWithType(TitlesType type) {
    const char* frame = frameOfType(type);
    if (!frame) return;
    setSpriteFrame(frame);
    setVisible(type != titleEmpty);
}

engine::Rect Titles::getTileRect() const {
    const engine::Vec2& p = getPosition();
    const engine::Vec2& a = getAnchorPoint();
    // With the centre anchor, a tile at (100, 100) covers 83 to 117 on both axes.
    return engine::Rect(p.x - a.x * kTileSize, p.y - a.y * kTileSize, kTileSize, kTileSize);
}

void Titles::brickExplode() {
    // Only a brick bursts, and only once: a second blast reaching it while it bursts changes nothing.
    if (titlesType != titleBrick || !explodeSequence || getActionByTag(kBurstTag)) return;
    runAction(explodeSequence);
}

void Titles::buildExplodeAction() {
    // A tile that becomes a brick again keeps its first burst.
    if (explodeAction) return;
    explodeAction = engine::Animate::create(engine::Animation::createWithNumberedFrames(
        "brickEx", 1, kBrickBurstFrames, ".png", kBrickBurstFrameTime));
    // The tile owns this sequence, so the callback holds a plain pointer; a counted one would form
    // a cycle and keep the tile alive. The type changes only after the frames, 7 x 0.15 = 1.05
    // seconds.
    explodeSequence = engine::Sequence::create(
        {explodeAction, engine::CallFunc::create([this]() { setTitlesType(titleEmpty); })});
    // brickExplode() recognises a running burst by this tag.
    explodeSequence->setTag(kBurstTag);
}
