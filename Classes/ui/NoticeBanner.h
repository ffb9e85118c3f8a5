#pragma once

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Node.h"

// How the game shows a notice for the player (the stage's notice board): one line of white text on a dark
// band across the upper middle of the screen, above everything else.
class NoticeBanner : public engine::Node {
  public:
    static engine::RefPtr<engine::Node> create(const std::string& text);

    void draw(engine::RenderQueue& queue, const engine::Affine& worldTransform, float opacity) override;

  protected:
    NoticeBanner() = default;
};
