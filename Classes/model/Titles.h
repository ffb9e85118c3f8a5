#pragma once

#include <cstdint>

#include "engine/actions/Actions.h"
#include "engine/actions/Animation.h"
#include "engine/math/Rect.h"
#include "engine/scene/Sprite.h"
#include "model/GameTypes.h"

// One board cell: empty (an invisible brick picture), a brick or a rock. Re-typing a tile only changes its
// kind, frame and visibility; tiles are made once per level and never removed during play.
class Titles : public engine::Sprite {
  public:
    // A tile of `type` for cell `index`, placed on that cell's centre from `grid`. Anchor at its centre.
    static engine::RefPtr<Titles> create(TitlesType type, const engine::Vec2& index,
                                         engine::Vec2 (*grid)[kBoardRows]);
    ~Titles() override;

    // Frame, 34-point width, kind, cell and position; a brick also gets its burst animation.
    virtual void iniTitles(TitlesType type, const engine::Vec2& index, engine::Vec2 (*grid)[kBoardRows]);
    virtual engine::Vec2 getIndexInBoard() const { return indexInBoard; }
    virtual void setIndexInBoard(const engine::Vec2& index) { indexInBoard = index; }
    // Enemies whose pass-through codes hold this value may walk through the tile (1 for a brick).
    virtual int getEnableThroughCode() const { return enableThroughCode; }
    // True while the tile is a brick, which blasts destroy.
    virtual bool getExplosiveStatus() const { return explosiveStatus; }

    TitlesType getTitlesType() const { return titlesType; }
    // Re-types the tile: frame, visibility and the brick properties follow.
    void setTitlesType(TitlesType type);
    // Frame and visibility of a kind; an unknown kind changes nothing.
    void setFrameWithType(TitlesType type);
    // The cell's 34 x 34 square around the tile's position, whatever the picture's size.
    engine::Rect getTileRect() const;
    // Plays the burst once, then the tile turns empty; it stays a brick (and blocks) until then. Ignored by a
    // tile that is no brick or is already bursting.
    void brickExplode();

    engine::Vec2 indexInBoard;
    int32_t enableThroughCode = 0;
    bool explosiveStatus = false;
    TitlesType titlesType = titleEmpty;
    engine::RefPtr<engine::Animate> explodeAction;

  protected:
    Titles() = default;

  private:
    void buildExplodeAction();

    // The burst followed by the turn to empty, built with the burst so that no frame allocates it.
    engine::RefPtr<engine::Sequence> explodeSequence;
};
