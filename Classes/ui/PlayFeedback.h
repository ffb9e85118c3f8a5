#pragma once

#include "engine/core/RefPtr.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "ui/KeyHints.h"

// Short texts over play that tell the player what just happened: the name of a power-up, rising from where
// it was picked up; "Stage clear" over the board while the level ends; and, on the first level of a new
// game, one line of the controls that fades, over the head-up display's strip so that it hides no part of
// the board. Its texts are made with the level, not while it runs. It
// only shows; it changes nothing in the game.
class PlayFeedback : public engine::Node {
  public:
    // `powerUpKind` is the level's power-up (its name is made ready), `firstLevelHint` shows the controls
    // line now, in the words of `device`.
    static engine::RefPtr<PlayFeedback> create(int powerUpKind, bool firstLevelHint, KeyHints::Device device);

    // The name the player reads for a power-up kind ("" for none).
    static const char* powerUpName(int kind);

    // Shows the name of a power-up kind at a point of the screen; it rises and fades.
    void showPowerUp(int kind, const engine::Vec2& at);
    // Shows "Stage clear" in the middle of the screen until the level is left.
    void showStageClear();

    engine::Label* getPowerUpLabel() const { return powerUpLabel; }
    engine::Node* getStageClearBanner() const { return stageClear; }
    engine::Label* getHintLabel() const { return hintLabel; }

  protected:
    PlayFeedback() = default;

  private:
    void initPowerUpLabel(int kind);
    void initStageClear();
    void initHint(KeyHints::Device device);

    engine::Label* powerUpLabel = nullptr;
    engine::Node* stageClear = nullptr;
    engine::Label* hintLabel = nullptr;
};
