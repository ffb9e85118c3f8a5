/*
 * Creates reference-counted frames, each holding the texture reference handed to it.
 */
#include "engine/resources/SpriteFrame.h"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(RefPtr<Texture> texture, const Rect& rect) {
    return RefPtr<SpriteFrame>(new SpriteFrame(std::move(texture), rect));
}

}  // namespace engine
