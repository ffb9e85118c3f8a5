#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ProbeNode.h"
#include "engine/actions/Actions.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"

using namespace engine;

// An action's or a timed call's time starts in the frame it is run or scheduled in, wherever in that frame
// this happens: before the frame's passes (input, hooks), in the action pass (a callback), in the scheduler
// pass (an update) or after both (while drawing). A duration of n frames then ends exactly n frames later.
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kSixFrames = 0.1f;

enum class Where { BeforeThePasses, ActionPass, SchedulerPass, AfterThePasses };

const char* nameOf(Where w) {
    switch (w) {
        case Where::BeforeThePasses:
            return "before the passes";
        case Where::ActionPass:
            return "in the action pass";
        case Where::SchedulerPass:
            return "in the scheduler pass";
        case Where::AfterThePasses:
            return "after the passes";
    }
    return "";
}

// Runs a piece of work once, from the place of the frame asked for.
class FrameTimingTest : public ::testing::Test {
  protected:
    class Updater : public Node {
      public:
        std::function<void()> once;
        void update(float) override {
            if (!once) return;
            std::function<void()> fn = std::move(once);
            once = nullptr;
            fn();
        }
    };

    FrameTimingTest() {
        stage.setRenderer(&renderer);
        scene = Scene::create();
        stage.runWithScene(scene.get());
        updater = RefPtr<Updater>(new Updater());
        scene->addChild(updater.get());
        updater->scheduleUpdate();
        drawer = ProbeNode::create(log, "drawer");
        scene->addChild(drawer.get());
        stage.step(kDt);
    }
    ~FrameTimingTest() override { stage.reset(); }

    uint64_t frame() const { return stage.getFrameCount(); }

    // Does `work` from `where` within the next frame and returns that frame's number.
    uint64_t doInNextFrame(Where where, std::function<void()> work) {
        const uint64_t next = frame() + 1;
        switch (where) {
            case Where::BeforeThePasses:
                work();
                break;
            case Where::ActionPass:
                updater->runAction(CallFunc::create(work));
                break;
            case Where::SchedulerPass:
                updater->once = work;
                break;
            case Where::AfterThePasses:
                drawer->onDrawHook = [work, done = std::make_shared<bool>(false)](ProbeNode*) {
                    if (*done) return;
                    *done = true;
                    work();
                };
                break;
        }
        stage.step(kDt);
        EXPECT_EQ(frame(), next);
        return next;
    }
    // Steps until `done` holds, at most a second; returns the frame it first held in, or 0.
    uint64_t frameWhen(const std::function<bool()>& done) {
        for (int k = 0; k < 60 && !done(); ++k) stage.step(kDt);
        return done() ? frame() : 0;
    }

    std::vector<std::string> log;
    NullRenderer renderer;
    Stage stage;
    RefPtr<Scene> scene;
    RefPtr<Updater> updater;
    RefPtr<ProbeNode> drawer;
};

const Where kEverywhere[] = {Where::BeforeThePasses, Where::ActionPass, Where::SchedulerPass,
                             Where::AfterThePasses};

TEST_F(FrameTimingTest, EveryKindOfActionEndsItsDurationAfterTheFrameItWasRunIn) {
    NullRenderer pages;
    Image pixels;
    pixels.width = pixels.height = 2;
    pixels.rgba.assign(16, 255);
    RefPtr<Texture> page = pages.createTexture(pixels);
    const std::vector<RefPtr<SpriteFrame>> pictures = {SpriteFrame::create(page, Rect(0, 0, 1, 1)),
                                                       SpriteFrame::create(page, Rect(1, 0, 1, 1))};
    const struct {
        const char* name;
        std::function<RefPtr<Action>()> make;
    } kinds[] = {
        {"delay", [] { return Delay::create(kSixFrames); }},
        {"sequence",
         [] {
             return Sequence::create({Delay::create(0.05f), Delay::create(0.05f)});
         }},
        {"animation", [&] { return Animate::create(Animation::create(pictures, kSixFrames / 2)); }},
        {"scale", [] { return ScaleTo::create(kSixFrames, 2); }},
        {"elastic ease", [] { return EaseElasticOut::create(ScaleTo::create(kSixFrames, 2), 0.3f); }},
        {"sine ease", [] { return EaseSineIn::create(ScaleTo::create(kSixFrames, 2)); }},
    };
    for (const auto& kind : kinds) {
        for (Where where : kEverywhere) {
            SCOPED_TRACE(std::string(kind.name) + " run " + nameOf(where));
            RefPtr<Sprite> target = Sprite::createWithSpriteFrame(pictures[0].get());
            scene->addChild(target.get());
            const uint64_t run = doInNextFrame(where, [&] { target->runAction(kind.make()); });
            EXPECT_EQ(frameWhen([&] { return target->getNumberOfRunningActions() == 0; }), run + 6);
            target->removeFromParent();
        }
    }
}

// What a sequence does at its time 0 (the first step of a blast) happens in the frame it was run in, or in
// the next one when the frame's action pass is already over; the following steps keep their distance from it.
TEST_F(FrameTimingTest, ASequenceStartingWithACallCallsItInItsFirstPass) {
    const struct {
        Where where;
        uint64_t firstAfterRun;
    } cases[] = {{Where::BeforeThePasses, 0},
                 {Where::ActionPass, 0},
                 {Where::SchedulerPass, 1},
                 {Where::AfterThePasses, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(nameOf(c.where));
        std::vector<uint64_t> calls;
        RefPtr<Node> target = Node::create();
        scene->addChild(target.get());
        auto call = [&] { return CallFunc::create([&] { calls.push_back(frame()); }); };
        const uint64_t run = doInNextFrame(c.where, [&] {
            target->runAction(Sequence::create({call(), Delay::create(kSixFrames), call()}));
        });
        frameWhen([&] { return calls.size() == 2; });
        EXPECT_EQ(calls, (std::vector<uint64_t>{run + c.firstAfterRun, run + 6}));
        target->removeFromParent();
    }
}

// Run "from the next pass" by the action pass (a blast set off by another), a sequence waits for the next
// frame's pass and counts its time from there: every step comes one frame after the one that ran it. Run
// anywhere else it is run as any action is.
TEST_F(FrameTimingTest, ASequenceRunFromTheNextPassByTheActionPassStartsOneFrameLater) {
    const struct {
        Where where;
        uint64_t firstAfterRun;
        uint64_t secondAfterRun;
    } cases[] = {{Where::BeforeThePasses, 0, 6},
                 {Where::ActionPass, 1, 7},
                 {Where::SchedulerPass, 1, 6},
                 {Where::AfterThePasses, 1, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(nameOf(c.where));
        std::vector<uint64_t> calls;
        RefPtr<Node> target = Node::create();
        scene->addChild(target.get());
        auto call = [&] { return CallFunc::create([&] { calls.push_back(frame()); }); };
        const uint64_t run = doInNextFrame(c.where, [&] {
            target->runActionFromNextPass(Sequence::create({call(), Delay::create(kSixFrames), call()}));
        });
        frameWhen([&] { return calls.size() == 2; });
        EXPECT_EQ(calls, (std::vector<uint64_t>{run + c.firstAfterRun, run + c.secondAfterRun}));
        target->removeFromParent();
    }
}

// A follow has no duration: it places its target in the first action pass it is in.
TEST_F(FrameTimingTest, AFollowPlacesItsTargetInItsFirstPass) {
    for (Where where : kEverywhere) {
        SCOPED_TRACE(nameOf(where));
        RefPtr<Node> layer = Node::create();
        RefPtr<Node> followed = Node::create();
        scene->addChild(layer.get());
        layer->addChild(followed.get());
        followed->setPosition(500, 240);
        const uint64_t run =
            doInNextFrame(where, [&] { layer->runAction(Follow::create(followed.get(), Rect())); });
        const bool late = where == Where::SchedulerPass || where == Where::AfterThePasses;
        EXPECT_EQ(frameWhen([&] { return layer->getPosition() == Vec2(-100, 0); }), run + (late ? 1 : 0));
        layer->removeFromParent();
    }
}

TEST_F(FrameTimingTest, TimedCallsComeTheirDelayAfterTheFrameTheyWereScheduledIn) {
    for (Where where : kEverywhere) {
        SCOPED_TRACE(nameOf(where));
        RefPtr<ProbeNode> target = ProbeNode::create(log, "target");
        scene->addChild(target.get());
        const uint64_t scheduled = doInNextFrame(where, [&] {
            target->scheduleOnce(&ProbeNode::otherTick, kSixFrames);
            target->schedule(&ProbeNode::tick, kSixFrames / 2);
        });
        EXPECT_EQ(frameWhen([&] { return target->ticks == 1; }), scheduled + 3);
        EXPECT_EQ(frameWhen([&] { return target->otherTicks == 1; }), scheduled + 6);
        EXPECT_EQ(target->ticks, 2);
        target->removeFromParent();
    }
}

// Time spent paused does not count: a call scheduled on a paused node starts its time in the frame after
// the node was resumed in, and one that was counting goes on from where it stood.
TEST_F(FrameTimingTest, PausedTimeDoesNotCount) {
    RefPtr<ProbeNode> target = ProbeNode::create(log, "target");
    scene->addChild(target.get());
    RefPtr<Node> actor = Node::create();
    scene->addChild(actor.get());
    target->pause();
    actor->pause();
    bool called = false;
    target->scheduleOnce(&ProbeNode::otherTick, kSixFrames);
    actor->runAction(Sequence::create({Delay::create(kSixFrames), CallFunc::create([&] { called = true; })}));
    for (int k = 0; k < 10; ++k) stage.step(kDt);
    const uint64_t resumed = doInNextFrame(Where::BeforeThePasses, [&] {
        target->resume();
        actor->resume();
    });
    EXPECT_EQ(frameWhen([&] { return target->otherTicks == 1 && called; }), resumed + 6);
}

}  // namespace
