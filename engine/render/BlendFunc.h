#pragma once

namespace engine {

// How a picture's pixels combine with what is already drawn.
enum class BlendFunc {
    AlphaStraight,       // src * srcAlpha + dst * (1 - srcAlpha): ordinary pictures
    AlphaPremultiplied,  // src * 1 + dst * (1 - srcAlpha): pictures whose colour is already multiplied by
                         // alpha
    Additive,            // src * srcAlpha + dst
};

}  // namespace engine
