#pragma once

#include <SDL.h>

#include "support/TestApp.h"

// The floor the drawn frames are measured against: one opaque 800 x 480 picture (the menu's background, in
// the target's own pixel format) copied one to one by SDL and presented, with SDL's default blending for an
// RGBA texture as a plain program's would have, or with blending off.
class FullScreenFloor {
  public:
    FullScreenFloor() = default;
    ~FullScreenFloor();
    FullScreenFloor(const FullScreenFloor&) = delete;
    FullScreenFloor& operator=(const FullScreenFloor&) = delete;

    // False when the picture cannot be read or does not fill the target.
    bool make(torvek::test::TestApp& app, SDL_Renderer* target);
    void draw() { drawWith(blended_); }
    void drawUnblended() { drawWith(unblended_); }

  private:
    void drawWith(SDL_Texture* picture);

    SDL_Renderer* target_ = nullptr;
    SDL_Texture* blended_ = nullptr;
    SDL_Texture* unblended_ = nullptr;
};
