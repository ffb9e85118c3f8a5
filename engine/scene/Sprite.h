#pragma once

#include <string>

#include "engine/render/BlendFunc.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture;

// A node showing one picture: a sprite frame or a whole texture. Anchor (0.5, 0.5) by default; the content
// size is the frame's size in points.
class Sprite : public Node {
  public:
    // An empty sprite (no picture, draws nothing) to be given a frame later.
    static RefPtr<Sprite> create();
    // From an image file under the resource root; null when it cannot be loaded.
    static RefPtr<Sprite> create(const std::string& imageFile);
    // From a named frame of the frame cache; null when the frame is unknown.
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    static RefPtr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    static RefPtr<Sprite> createWithTexture(Texture* texture);

    // For subclasses that were made with `new` and are being initialised: false when the frame is unknown.
    bool initWithSpriteFrameName(const std::string& frameName);
    bool initWithFile(const std::string& imageFile);

    // Shows another frame (the content size follows). A null or unknown frame leaves the sprite as it is.
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    bool isFrameDisplayed(SpriteFrame* frame) const { return frame_.get() == frame; }
    void setTexture(Texture* texture);

    void setFlippedX(bool f) { flippedX_ = f; }
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool f) { flippedY_ = f; }

    void setBlendFunc(BlendFunc b) { blend_ = b; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(RenderQueue& queue, const Affine& worldTransform, float opacity) override;

  protected:
    Sprite();

  private:
    RefPtr<SpriteFrame> frame_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendFunc blend_ = BlendFunc::AlphaStraight;
};

}  // namespace engine
