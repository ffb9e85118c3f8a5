#include <gtest/gtest.h>

#include "ProbeNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"

using engine::RefPtr;
using Log = std::vector<std::string>;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class SchedulerTest : public ::testing::Test {
  protected:
    SchedulerTest() {
        scene = engine::Scene::create();
        stage.runWithScene(scene.get());
    }
    ~SchedulerTest() override { stage.reset(); }

    RefPtr<ProbeNode> addProbe(const std::string& name) {
        RefPtr<ProbeNode> p = ProbeNode::create(log, name);
        scene->addChild(p.get());
        return p;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) stage.step(kDt);
    }
    size_t timers() { return stage.getScheduler().getTimerCount(); }

    Log log;  // outlives the stage, whose teardown still logs
    engine::Stage stage;
    RefPtr<engine::Scene> scene;
};

TEST_F(SchedulerTest, UpdatesThenTimedCallsWithIntervalRepeatAndDelay) {
    RefPtr<ProbeNode> a = addProbe("a"), b = addProbe("b");
    b->scheduleUpdate();
    a->scheduleUpdate();
    a->schedule(&ProbeNode::tick, 0.5f, 2, 1.0f);  // at 1.0, 1.5 and 2.0 s
    a->scheduleOnce(&ProbeNode::otherTick, 0.25f);
    step();
    EXPECT_EQ(log, (Log{"enter:a", "enter:b", "update:b", "update:a"})) << "updates in the order scheduled";
    EXPECT_FLOAT_EQ(a->lastDt, kDt);

    // Scheduled between frames, the calls count time from the next frame on: 0.25 s are 15 frames later.
    step(14);
    EXPECT_EQ(a->otherTicks, 0);
    step();  // 0.25 s
    EXPECT_EQ(a->otherTicks, 1);
    step(44);
    EXPECT_EQ(a->ticks, 0);
    log.clear();
    step();  // 1.0 s
    EXPECT_EQ(log, (Log{"update:b", "update:a", "tick:a"})) << "timed calls come after the updates";
    step(60);
    EXPECT_EQ(a->ticks, 3);
    EXPECT_FALSE(a->isScheduled(&ProbeNode::tick));
    step(60);
    EXPECT_EQ(a->ticks, 3);
    EXPECT_EQ(a->otherTicks, 1);

    // A long frame makes the calls it stands for, never more than the repeat count allows.
    RefPtr<ProbeNode> c = addProbe("c");
    c->schedule(&ProbeNode::tick, 0.1f, 4);
    step();
    stage.step(0.35f);
    EXPECT_EQ(c->ticks, 3);
    EXPECT_FLOAT_EQ(c->lastDt, 0.1f);
    stage.step(1.0f);
    EXPECT_EQ(c->ticks, 5);

    // Interval 0: every frame, with the time since the last call (none in the frame it was scheduled).
    RefPtr<ProbeNode> d = addProbe("d");
    d->schedule(&ProbeNode::tick, 0);
    step();
    EXPECT_EQ(d->ticks, 1);
    EXPECT_FLOAT_EQ(d->lastDt, 0);
    step(2);
    EXPECT_EQ(d->ticks, 3);
    EXPECT_FLOAT_EQ(d->lastDt, kDt);
}

TEST_F(SchedulerTest, SchedulingAPendingCallKeepsOneCallAndOnlySetsItsInterval) {
    RefPtr<ProbeNode> n = addProbe("n");
    n->schedule(&ProbeNode::tick, 1.0f);
    step(7);  // 0.1 s into the first interval
    n->schedule(&ProbeNode::tick, 0.25f);
    EXPECT_EQ(timers(), 1u);
    step(54);  // 1.0 s: calls at 0.25, 0.5, 0.75 and 1.0; the time already counted stays
    EXPECT_EQ(n->ticks, 4);

    // A pending one-shot is neither doubled nor postponed by asking for it again.
    n->unschedule(&ProbeNode::tick);
    n->scheduleOnce(&ProbeNode::otherTick, 0.5f);
    step(15);
    n->scheduleOnce(&ProbeNode::otherTick, 0.5f);
    EXPECT_EQ(timers(), 1u);
    step(15);
    EXPECT_EQ(n->otherTicks, 0);
    step();  // 0.5 s after the frame it was first asked for in
    EXPECT_EQ(n->otherTicks, 1);
    step(60);
    EXPECT_EQ(n->otherTicks, 1);
    // Once it has run, asking again makes a new call.
    n->scheduleOnce(&ProbeNode::otherTick, 0.5f);
    step(31);
    EXPECT_EQ(n->otherTicks, 2);
}

TEST_F(SchedulerTest, PauseAndResumeArePerTarget) {
    RefPtr<ProbeNode> paused = addProbe("paused"), running = addProbe("running");
    for (ProbeNode* p : {paused.get(), running.get()}) {
        p->schedule(&ProbeNode::tick, 0.1f);
        p->scheduleUpdate();
    }
    step(3);
    paused->pauseSchedule();
    log.clear();
    step(12);
    EXPECT_EQ(paused->ticks, 0);
    EXPECT_EQ(running->ticks, 2);
    EXPECT_TRUE(entriesWith(log, "update:paused").empty());
    EXPECT_EQ(entriesWith(log, "update:running").size(), 12u);

    // A call scheduled while paused waits too; resuming picks up the time already counted.
    paused->scheduleOnce(&ProbeNode::otherTick, 0.05f);
    step(6);
    EXPECT_EQ(paused->otherTicks, 0);
    paused->resumeSchedule();
    step(3);
    EXPECT_EQ(paused->ticks, 0);
    EXPECT_EQ(paused->otherTicks, 0) << "its time starts with the first frame after the resume";
    step();
    EXPECT_EQ(paused->ticks, 1) << "2 + 4 frames make the first 0.1 s";
    EXPECT_EQ(paused->otherTicks, 1);

    // pause() covers both the schedule and the actions of that node only.
    paused->pause();
    EXPECT_TRUE(stage.getScheduler().isTargetPaused(paused.get()));
    EXPECT_TRUE(stage.getActionManager().isTargetPaused(paused.get()));
    EXPECT_FALSE(stage.getScheduler().isTargetPaused(running.get()));
    paused->resume();
    EXPECT_FALSE(stage.getActionManager().isTargetPaused(paused.get()));
}

TEST_F(SchedulerTest, CallsAddedOrRemovedDuringThePassTakeEffectSafely) {
    RefPtr<ProbeNode> first = addProbe("first"), second = addProbe("second"), third = addProbe("third");
    first->schedule(&ProbeNode::tick, 0);
    second->schedule(&ProbeNode::tick, 0);
    // The first call removes itself and the second (not yet run this frame) and starts one on the third.
    first->onTickHook = [&](ProbeNode* self) {
        self->unschedule(&ProbeNode::tick);
        second->unschedule(&ProbeNode::tick);
        third->schedule(&ProbeNode::tick, 0);
        third->scheduleUpdate();
    };
    step();
    EXPECT_EQ(first->ticks, 1);
    EXPECT_EQ(second->ticks, 0);
    EXPECT_EQ(third->ticks, 0) << "scheduled during the pass: first runs next frame";
    EXPECT_TRUE(entriesWith(log, "update:third").empty());
    step(2);
    EXPECT_EQ(first->ticks, 1);
    EXPECT_EQ(third->ticks, 2);
    EXPECT_EQ(entriesWith(log, "update:third").size(), 2u);

    // A call that destroys another node (the tree held its last reference) before that node's own call
    // comes up in the same pass: the dead node's call is skipped and nothing is left behind.
    third->unscheduleAllCallbacks();
    ProbeNode* doomed = nullptr;
    {
        RefPtr<ProbeNode> d = ProbeNode::create(log, "doomed");
        doomed = d.get();
        scene->addChild(d.get());
    }
    third->onTickHook = [&](ProbeNode*) {
        if (doomed) doomed->removeFromParent();
        doomed = nullptr;
    };
    third->schedule(&ProbeNode::tick, 0);
    doomed->schedule(&ProbeNode::tick, 0);
    doomed->scheduleUpdate();
    log.clear();
    step(3);
    EXPECT_TRUE(entriesWith(log, "tick:doomed").empty());
    EXPECT_EQ(entriesWith(log, "update:doomed").size(), 1u) << "its update ran before the timed calls";
    EXPECT_EQ(timers(), 1u);
}

}  // namespace
