/*
 * Uploads one decoded picture into two static textures that differ only in blend mode, and shows
 * either of them as a whole frame. A draw needs a make that returned true, since drawWith tests
 * neither the renderer nor the texture. The object owns the textures and borrows the renderer, so
 * it must be destroyed first: SDL frees a renderer's textures along with it.
 */
#include "FullScreenFloor.h"

#include <string>

#include "engine/render/Image.h"
#include "engine/resources/Files.h"

namespace {

SDL_Texture* textureOf(SDL_Renderer* target, const engine::Image& picture) {
    SDL_Texture* t = SDL_CreateTexture(target, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       picture.width, picture.height);
    if (t && SDL_UpdateTexture(t, nullptr, picture.rgba.data(), picture.width * 4) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    return t;
}

}  // namespace

FullScreenFloor::~FullScreenFloor() {
    if (blended_) SDL_DestroyTexture(blended_);
    if (unblended_) SDL_DestroyTexture(unblended_);
}

bool FullScreenFloor::make(torvek::test::TestApp& app, SDL_Renderer* target) {
    engine::Image picture;
    std::string bytes;
    app.engine().files().readFile("MenuBackGround.jpg", bytes);
    engine::Image::decode(bytes.data(), bytes.size(), picture);
    int w = 0, h = 0;
    // An exact match in size lets the null rectangles in drawWith copy without scaling.
    if (!target || SDL_GetRendererOutputSize(target, &w, &h) != 0 || picture.width != w ||
        picture.height != h)
        return false;
    target_ = target;
    blended_ = textureOf(target, picture);
    unblended_ = textureOf(target, picture);
    if (!blended_ || !unblended_) return false;
    SDL_SetTextureBlendMode(unblended_, SDL_BLENDMODE_NONE);
    return true;
}

void FullScreenFloor::drawWith(SDL_Texture* picture) {
    SDL_RenderClear(target_);
    SDL_RenderCopy(target_, picture, nullptr, nullptr);
    SDL_RenderPresent(target_);
}
