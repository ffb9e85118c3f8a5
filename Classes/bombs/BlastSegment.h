#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class ExplosionPool;

// One segment of a blast: the four pictures of its kind, shown one after the other. The segment draws its
// shown pictures itself, in the order 1 to 4, each as a child of the segment would be drawn, so that the draw
// walk meets one node per segment instead of four pictures of which three are hidden.
class BlastSegment : public engine::Node {
  public:
    static constexpr int kPictures = 4;

    // From the frames "<frameStem>1.png" .. "<frameStem>4.png", each scaled to `width` points wide and hidden,
    // premultiplied, at global z `z`; a missing frame leaves an empty picture, which draws nothing.
    static engine::RefPtr<BlastSegment> create(const char* frameStem, float width, float z);

    // Picture k, 1 to 4, to look at: the segment alone shows and hides its pictures.
    const engine::Sprite* picture(int k) const { return pictures_[k - 1].get(); }
    // Shows picture `frame` (1 to 4) and hides the pictures before it, leaving those after it as they are; 0
    // hides them all.
    void showFrame(int frame);

    // Tells the pool whenever the segment is shown or hidden, as segment `index` of the pool's list.
    void setPool(ExplosionPool* pool, size_t index);
    void setVisible(bool v) override;

    void draw(engine::RenderQueue& queue, const engine::Affine& worldTransform, float opacity) override;

  protected:
    BlastSegment() = default;

  private:
    engine::RefPtr<engine::Sprite> pictures_[kPictures];
    // What drawing each picture reads, kept here so that drawing reads the segment alone: the pictures do not
    // change once made (only the segment shows and hides them).
    struct PictureDrawing {
        engine::Sprite::Look look;
        engine::Affine local;
        float opacity = 1;
    };
    PictureDrawing drawings_[kPictures];
    // A bit per picture that shows (bit k - 1 for picture k), so that drawing reads no hidden picture.
    unsigned shown_ = 0;
    ExplosionPool* pool_ = nullptr;
    size_t index_ = 0;
};
