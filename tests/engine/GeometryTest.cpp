/*
 * Checks that rectangles include their borders, that vectors give angles in degrees and plain
 * distances, and that handles to a counted object share one count. The rectangle and vector tests
 * compare results with values worked out by hand. The handle test follows its objects through an
 * integer that rises on construction and falls on destruction, so it can tell whether an object
 * still exists without touching it.
 */
#include <gtest/gtest.h>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

using engine::Rect;
using engine::RefPtr;
using engine::Vec2;

namespace {

TEST(RectTest, TouchingRectanglesIntersectAndBordersAreInside) {
    // The cell spans 34 to 68 on both axes, so a neighbour starting at 68 still shares its edge
    // and intersects, while one starting at 68.01 does not.
    const Rect cell(34, 34, 34, 34);
    struct Case {
        Rect other;
        bool intersects;
    } cases[] = {
        {{40, 40, 10, 10}, true},       // inside
        {{0, 0, 40, 40}, true},         // overlapping a corner
        {{68, 34, 34, 34}, true},       // sharing the right edge
        {{34, 68, 34, 34}, true},       // sharing the top edge
        {{68, 68, 10, 10}, true},       // touching at one corner only
        {{0, 0, 34, 34}, true},         // touching at the lower-left corner
        {{68.01f, 34, 10, 10}, false},  // just beyond the right edge
        {{34, 0, 34, 33.99f}, false},   // just below
        {{34, 34, 0, 0}, true},         // an empty rectangle on the corner
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cell.intersectsRect(c.other), c.intersects)
            << c.other.origin.x << "," << c.other.origin.y << " " << c.other.size.width << "x"
            << c.other.size.height;
        EXPECT_EQ(c.other.intersectsRect(cell), c.intersects) << "the rule is symmetric";
    }

    for (const Vec2& onBorder : {Vec2(34, 34), Vec2(68, 68), Vec2(34, 50), Vec2(50, 68)})
        EXPECT_TRUE(cell.containsPoint(onBorder)) << onBorder.x << "," << onBorder.y;
    for (const Vec2& outside : {Vec2(33.99f, 50), Vec2(50, 68.01f)})
        EXPECT_FALSE(cell.containsPoint(outside)) << outside.x << "," << outside.y;
}

TEST(Vec2Test, AnglesAreDegreesCounterClockwiseFromPlusX) {
    EXPECT_FLOAT_EQ(Vec2(1, 0).angleDegrees(), 0);
    EXPECT_FLOAT_EQ(Vec2(0, 1).angleDegrees(), 90);
    EXPECT_FLOAT_EQ(Vec2(-1, 0).angleDegrees(), 180);
    EXPECT_FLOAT_EQ(Vec2(0, -1).angleDegrees(), -90);
    EXPECT_FLOAT_EQ(Vec2(3, 4).distance(Vec2(0, 0)), 5);
}

class Counted : public engine::Ref {
  public:
    explicit Counted(int& alive) : alive_(alive) { ++alive_; }
    ~Counted() override { --alive_; }

  private:
    // Held by reference, so the integer has to outlive each object that reports to it.
    int& alive_;
};

TEST(RefPtrTest, HandlesShareOneCountAndTheLastOneDeletes) {
    int alive = 0;
    {
        RefPtr<Counted> a = engine::makeRef<Counted>(alive);
        EXPECT_EQ(a->getReferenceCount(), 1);
        RefPtr<Counted> b = a;
        EXPECT_EQ(a->getReferenceCount(), 2);
        // The move hands b's reference to c, which leaves b empty and the count at 2.
        RefPtr<Counted> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(a->getReferenceCount(), 2);
        RefPtr<engine::Ref> base = c;  // converting copy shares the count too
        EXPECT_EQ(a->getReferenceCount(), 3);
        a = nullptr;
        c.reset();
        EXPECT_EQ(alive, 1) << "still held by the base handle";
    }
    EXPECT_EQ(alive, 0);

    Counted* raw = new Counted(alive);
    RefPtr<Counted> owner(raw);
    // After this, owner no longer answers for the object, so the test must drop the one remaining
    // reference itself; that release brings alive back to 0.
    Counted* detached = owner.detach();
    EXPECT_EQ(detached->getReferenceCount(), 1) << "detach hands the reference over without releasing it";
    detached->release();
    EXPECT_EQ(alive, 0);
}

}  // namespace
