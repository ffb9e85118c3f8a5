/*
 * Proves that stage steps and input dispatch make no heap allocation once their buffers have
 * grown. The global operator new forms are replaced by ones that pass through a single counting
 * function, and allocationsDuring switches the count on around a callable. Both engine tests keep
 * the same order: install an engine, build a scene, warm up, measure, then check separate
 * counters. Those counters matter because work that silently stopped would also allocate nothing.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>

#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/bridge/Bridge.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"

// This program's global operator new counts the allocations made on the thread while `counting` is set;
// otherwise it is plain malloc, so the other tests of the program are not affected. Every form is replaced,
// so that each allocation and its release meet in the same allocator.
namespace {
thread_local bool counting = false;
thread_local size_t allocations = 0;

// Shared by every replaced operator new. It counts requests, not successes, and sees only what
// comes through operator new; a direct call to malloc goes uncounted.
void* allocate(std::size_t size, std::size_t alignment, bool mayThrow) {
    if (counting) ++allocations;
    // operator new must return a usable pointer even for zero bytes, while malloc(0) may return
    // null, which would look like a failure below.
    if (size == 0) size = 1;
    void* p = nullptr;
    if (alignment <= alignof(std::max_align_t)) {
        p = std::malloc(size);
    } else {
        // The size is rounded up to a multiple of the alignment, as aligned_alloc requires: 40
        // bytes at alignment 32 give (40 + 31) / 32 * 32 = 64.
        p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    }
    // The nothrow forms pass false and hand the null to their caller; the ordinary forms must
    // throw, since their callers don't test for null.
    if (!p && mayThrow) throw std::bad_alloc();
    return p;
}

// Requests at this alignment go to malloc, whose blocks suit every fundamental type.
constexpr std::size_t kPlain = alignof(std::max_align_t);
}  // namespace

void* operator new(std::size_t n) {
    return allocate(n, kPlain, true);
}
void* operator new[](std::size_t n) {
    return allocate(n, kPlain, true);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return allocate(n, kPlain, false);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return allocate(n, kPlain, false);
}
// Chosen by the compiler for types aligned more strictly than plain new guarantees.
void* operator new(std::size_t n, std::align_val_t a) {
    return allocate(n, static_cast<std::size_t>(a), true);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return allocate(n, static_cast<std::size_t>(a), true);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, static_cast<std::size_t>(a), false);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, static_cast<std::size_t>(a), false);
}
// free accepts blocks from both malloc and aligned_alloc, so all the delete forms can ignore size
// and alignment.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

using namespace engine;

namespace {

// Allocations made while `fn` runs.
template <class Fn>
size_t allocationsDuring(Fn&& fn) {
    // The count is reset for each call, so measurements don't add up. Calls must not be nested:
    // the inner one would clear the outer count and switch counting off.
    allocations = 0;
    counting = true;
    fn();
    counting = false;
    return allocations;
}

// A node that moves 60 points per second, thus one point per step of 1/60 s, and counts its timer
// calls. It gives the test both per-frame and timed work with visible results.
class Walker : public Node {
  public:
    static RefPtr<Walker> create() { return RefPtr<Walker>(new Walker()); }
    void update(float dt) override { setPositionX(getPositionX() + 60 * dt); }
    void tick(float) { ++ticks; }
    int ticks = 0;
};

TEST(StepAllocationTest, StepAllocatesNothingOnceActionsAndTimersRun) {
    // The counter is live: otherwise a zero below would prove nothing.
    void* (*volatile allocateFn)(std::size_t) = &::operator new;
    // Calling through a volatile pointer keeps the compiler from removing the new and delete pair,
    // which it may do for a plain new expression.
    EXPECT_EQ(allocationsDuring([&] { ::operator delete(allocateFn(16)); }), 1u);

    Engine::Config config;  // null renderer, recording audio, settings in memory
    Engine& engine = Engine::install(std::move(config));
    Stage& stage = engine.stage();

    Image pixels;
    pixels.width = 16;
    pixels.height = 4;
    pixels.rgba.assign(16 * 4 * 4, 200);
    RefPtr<Texture> page = engine.renderer().createTexture(pixels);
    std::vector<RefPtr<SpriteFrame>> frames;
    // Cuts the 16 x 4 picture into four 4 x 4 frames, starting at x = 0, 4, 8 and 12.
    for (int i = 0; i < 4; ++i) frames.push_back(SpriteFrame::create(page, Rect(4.0f * i, 0, 4, 4)));

    RefPtr<Scene> scene = Scene::create();
    RefPtr<Node> board = Node::create();
    scene->addChild(board.get());
    RefPtr<Walker> player = Walker::create();
    board->addChild(player.get(), 4);
    player->scheduleUpdate();
    board->runAction(Follow::create(player.get(), Rect(-180, 0, 1210, 480)));

    int calls = 0;
    for (int i = 0; i < 40; ++i) {
        RefPtr<Sprite> s = Sprite::createWithSpriteFrame(frames[0].get());
        // Lays the sprites out 25 to a row, 34 points apart: sprite 30 is in column 5 of row 1, at
        // (187, 51).
        s->setPosition(34.0f * (i % 25) + 17, 34.0f * (i / 25) + 17);
        s->setGlobalZOrder(static_cast<float>(i % 5));
        board->addChild(s.get(), i % 3 - 1);
        // Frame delays run from 0.05 to 0.08 s, so the animations change frames at different
        // steps.
        s->runAction(
            RepeatForever::create(Animate::create(Animation::create(frames, 0.05f + 0.01f * (i % 4)))));
        // One round lasts 0.1 + 0.2 + 0.2 = 0.5 s, the call itself taking no time.
        s->runAction(RepeatForever::create(
            Sequence::create({Delay::create(0.1f), CallFunc::create([&calls] { ++calls; }),
                              EaseElasticOut::create(ScaleTo::create(0.2f, 1.2f), 0.3f),
                              EaseSineIn::create(ScaleTo::create(0.2f, 1.0f))})));
    }
    std::vector<RefPtr<Walker>> timed;
    for (int i = 0; i < 10; ++i) {
        RefPtr<Walker> w = Walker::create();
        scene->addChild(w.get());
        w->schedule(&Walker::tick, 0.1f * (i % 3));
        // The whole run covers 7 s, so this call stays pending and can be asked for again while
        // allocations are counted.
        w->scheduleOnce(&Walker::tick, 100.0f);
        timed.push_back(w);
    }
    engine.bridge().registerCallback(
        "g", "answer", [](Node*, const Value&) {}, scene.get());

    stage.runWithScene(scene.get());
    // These 120 steps are 2 s, or four rounds of each sequence, so every kind of action has
    // started and repeated before counting begins.
    for (int i = 0; i < 120; ++i) stage.step(1.0f / 60);  // warm-up: buffers reach their steady size

    const size_t during = allocationsDuring([&] {
        for (int i = 0; i < 300; ++i) stage.step(1.0f / 60);
        // Asking again for a call that is pending only sets its interval.
        for (const RefPtr<Walker>& w : timed) w->scheduleOnce(&Walker::tick, 100.0f);
    });
    EXPECT_EQ(during, 0u);
    // In 420 steps, or 7 s, the calls fall at 0.1, 0.6 and so on up to 6.6 s, which is 14 for each
    // of the 40 sprites.
    EXPECT_GE(calls, 40 * 14) << "the actions really ran (each sequence every 0.5 s)";
    // Walker 1 has the 0.1 s interval, good for about 70 calls in 7 s; the limit leaves room for
    // rounding.
    EXPECT_GT(timed[1]->ticks, 40) << "the timers really ran";
    EXPECT_LT(board->getPositionX(), 0) << "the follow behaviour really moved the board";

    Engine::uninstall();
}

// Input arrives while a level runs: once its buffers have grown, dispatching touches and keys allocates
// nothing, whatever the mix of listeners.
TEST(StepAllocationTest, InputDispatchAllocatesNothingOnceWarm) {
    Engine::Config config;
    Engine& engine = Engine::install(std::move(config));
    Stage& stage = engine.stage();
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Node> pad = Node::create();
    scene->addChild(pad.get());
    stage.runWithScene(scene.get());
    EventDispatcher& dispatcher = stage.getEventDispatcher();

    int began = 0, moved = 0, batches = 0, keys = 0;
    RefPtr<TouchOneByOneListener> button = TouchOneByOneListener::create();
    button->swallowTouches = true;
    // The comma counts the touch first and then returns the claim: touch 1 at x = 50 is taken,
    // touch 2 at x = 400 is declined.
    button->onTouchBegan = [&](Touch* t) { return ++began, t->location.x < 100; };
    button->onTouchMoved = [&](Touch*) { ++moved; };
    button->onTouchEnded = [](Touch*) {};
    dispatcher.addEventListenerWithFixedPriority(button.get(), -1000);
    RefPtr<TouchOneByOneListener> stick = TouchOneByOneListener::create();
    // Claims every touch that reaches it but doesn't ask to swallow it, so touch 2 still goes on
    // to the all-at-once listener.
    stick->onTouchBegan = [&](Touch*) { return ++began, true; };
    stick->onTouchMoved = [&](Touch*) { ++moved; };
    dispatcher.addEventListenerWithSceneGraphPriority(stick.get(), pad.get());
    RefPtr<TouchAllAtOnceListener> all = TouchAllAtOnceListener::create();
    all->onTouchesMoved = [&](const std::vector<Touch*>&) { ++batches; };
    dispatcher.addEventListenerWithFixedPriority(all.get(), 5);
    RefPtr<KeyListener> back = KeyListener::create();
    back->onKeyReleased = [&](KeyCode) { ++keys; };
    dispatcher.addEventListenerWithFixedPriority(back.get(), -20);

    const auto touch = [](int id, Vec2 location) {
        Touch t;
        t.id = id;
        t.location = location;
        return t;
    };
    // Both lists are built ahead of the measurement, so their own storage isn't counted.
    const std::vector<Touch> at = {touch(1, Vec2(50, 50)), touch(2, Vec2(400, 200))};
    const std::vector<Touch> moves = {touch(1, Vec2(60, 50)), touch(2, Vec2(420, 210))};
    // Began must come first, as a listener gets moves only for touches it claimed. Ended closes
    // them, so the next cycle can reuse ids 1 and 2.
    const auto cycle = [&] {
        dispatcher.dispatchTouches(EventDispatcher::TouchPhase::Began, at);
        dispatcher.dispatchTouches(EventDispatcher::TouchPhase::Moved, moves);
        dispatcher.dispatchTouches(EventDispatcher::TouchPhase::Ended, moves);
        dispatcher.dispatchKey(KeyCode::Back, false);
    };
    cycle();  // warm-up: the buffers reach their size
    EXPECT_EQ(allocationsDuring([&] {
                  for (int i = 0; i < 100; ++i) cycle();
              }),
              0u);
    // The warm-up cycle adds one to the 100 measured.
    EXPECT_EQ(keys, 101) << "the key listener really ran";
    // In each cycle the button moves touch 1 and the stick touch 2. Had touch 1 not been
    // swallowed, the stick would have moved it too, making three.
    EXPECT_EQ(moved, 2 * 101) << "both claimed touches really moved";
    EXPECT_EQ(batches, 101) << "the all-at-once listener got the touch nobody swallowed";

    Engine::uninstall();
}

}  // namespace
