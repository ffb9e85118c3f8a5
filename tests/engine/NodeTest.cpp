/*
 * Checks how a tree of nodes is drawn, searched, measured, and entered or left, mostly by
 * comparing a log of events. Each ProbeNode is created with a reference to the test's Log and
 * leaves entries such as "draw:a" or "enter:child" in it, while its hooks let a test change the
 * tree in the middle of a walk. drawOrder empties that log, walks the tree once and returns the
 * draw entries alone, so an expected list stands for a single walk. Enter and exit order is read
 * from the log directly, which has to be cleared between steps.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ProbeNode.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"

using engine::Node;
using engine::RefPtr;
using engine::Vec2;
using Log = std::vector<std::string>;

namespace {

// The log passed in has to be the one the nodes write to. It is read straight after visit and the
// queue is dropped unused, so the entries counted here are those made during the walk itself.
Log drawOrder(Node& root, Log& log) {
    log.clear();
    engine::RenderQueue queue;
    root.visit(queue, engine::Affine::identity(), 1.0f);
    return entriesWith(log, "draw:");
}

TEST(NodeTest, ChildrenDrawByLocalZThenArrivalAndNegativeZBeforeTheParent) {
    Log log;
    RefPtr<ProbeNode> parent = ProbeNode::create(log, "parent");
    RefPtr<ProbeNode> a = ProbeNode::create(log, "a"), b = ProbeNode::create(log, "b"),
                      c = ProbeNode::create(log, "c"), d = ProbeNode::create(log, "d");
    // Arrival order is a, b, c, d with z 2, 0, -1, 0. Only c is below zero, so it precedes the
    // parent; b and d share z 0 and keep their arrival order; a comes last.
    parent->addChild(a.get(), 2);
    parent->addChild(b.get(), 0);
    parent->addChild(c.get(), -1);
    parent->addChild(d.get(), 0);
    EXPECT_EQ(drawOrder(*parent, log), (Log{"draw:c", "draw:parent", "draw:b", "draw:d", "draw:a"}));

    // A new local z puts the child last among the siblings of that z.
    b->setLocalZOrder(5);
    // The z values are now c -1, a 2, d 2 and b 5, so d follows a, which was at 2 before it.
    d->setLocalZOrder(2);
    EXPECT_EQ(drawOrder(*parent, log), (Log{"draw:c", "draw:parent", "draw:a", "draw:d", "draw:b"}));

    // Invisible nodes draw nothing, their children neither; opacity multiplies down the tree.
    RefPtr<ProbeNode> grandchild = ProbeNode::create(log, "g");
    a->addChild(grandchild.get());
    a->setVisible(false);
    // Hiding a takes g out of the walk too, though g itself is still visible.
    EXPECT_EQ(drawOrder(*parent, log), (Log{"draw:c", "draw:parent", "draw:d", "draw:b"}));
    a->setVisible(true);
    parent->setOpacity(128);
    a->setOpacity(51);
    // Called only for the walk, which refreshes drawnOpacity; the returned order is not needed.
    // The grandchild should read about 0.502 * 0.2 = 0.1004, its own opacity left at the default.
    drawOrder(*parent, log);
    EXPECT_NEAR(grandchild->drawnOpacity, (128.0f / 255) * (51.0f / 255), 1e-6);
}

TEST(NodeTest, TagsNamesAndTheTreeRefusesNonsense) {
    Log log;
    RefPtr<Node> root = Node::create();
    RefPtr<Node> first = Node::create(), second = Node::create(), child = Node::create();
    // Both children carry tag 6000 and the one added first has the higher z. A search by arrival
    // would find first, a search by drawing order finds second.
    root->addChild(first.get(), 3, 6000);
    root->addChild(second.get(), 1, 6000);
    second->setName("popup");
    first->addChild(child.get());
    EXPECT_EQ(root->getChildByTag(6000), second.get()) << "the first in drawing order";
    EXPECT_EQ(root->getChildByName("popup"), second.get());
    EXPECT_EQ(root->getChildByTag(7), nullptr);
    EXPECT_EQ(root->getChildByName("absent"), nullptr);

    // None of these five calls may change the tree. The three checks after them cover what a
    // wrongly accepted call would alter: the root's child count, the child's parent and the root's
    // lack of one.
    root->addChild(nullptr);
    root->addChild(root.get());
    root->addChild(child.get());   // already has a parent
    child->addChild(root.get());   // would make a cycle
    child->addChild(first.get());  // its own ancestor
    EXPECT_EQ(root->getChildrenCount(), 2u);
    EXPECT_EQ(child->getParent(), first.get());
    EXPECT_EQ(root->getParent(), nullptr);

    root->removeChild(child.get());  // not its child: ignored
    EXPECT_EQ(child->getParent(), first.get());
    // Detaching first takes its subtree along and must leave its sibling with the same tag in
    // place.
    first->removeFromParent();
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(root->getChildByTag(6000), second.get());
}

// Compares each coordinate with a small tolerance, because a point that went through a transform
// and its inverse carries float rounding.
void expectNear(const Vec2& got, const Vec2& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4);
    EXPECT_NEAR(got.y, want.y, 1e-4);
}

TEST(NodeTest, BoundingBoxAndConversionFollowPositionAnchorAndScale) {
    RefPtr<Node> layer = Node::create();
    RefPtr<Node> sprite = Node::create();
    layer->addChild(sprite.get());
    layer->setPosition(-100, 0);
    sprite->setContentSize(engine::Size(20, 10));
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite->setPosition(200, 100);
    // The box is in the parent's space, so the layer's -100 does not show. Half of 20 x 10 is
    // taken off the position: 200 - 10 = 190 and 100 - 5 = 95. Scaled by 2 and 3 the size is 40 x
    // 30 and the corner 200 - 20 = 180, 100 - 15 = 85.
    EXPECT_EQ(sprite->getBoundingBox(), engine::Rect(190, 95, 20, 10));
    sprite->setScale(2, 3);
    EXPECT_EQ(sprite->getBoundingBox(), engine::Rect(180, 85, 40, 30));

    // The world point of the sprite's anchor is its position moved by the layer.
    expectNear(sprite->convertToWorldSpace(Vec2(10, 5)), Vec2(100, 100));
    expectNear(sprite->convertToNodeSpace(Vec2(100, 100)), Vec2(10, 5));
    // World (80, 115) is (180, 115) in the layer. Less the box corner (180, 85) that leaves (0,
    // 30), and dividing by the scale (2, 3) gives (0, 10).
    expectNear(sprite->convertToNodeSpace(Vec2(80, 115)), Vec2(0, 10));
    expectNear(layer->convertToNodeSpace(Vec2(150, 20)), Vec2(250, 20));
    // A scale of zero has no inverse. The point comes back unchanged, without even the layer's
    // offset applied.
    sprite->setScale(0);
    EXPECT_EQ(sprite->convertToNodeSpace(Vec2(1, 2)), Vec2(1, 2))
        << "a degenerate transform reads as identity";
}

TEST(NodeTest, ChildrenEnterBeforeTheirParentsOwnWorkAndLeaveAfterIt) {
    Log log;  // outlives the stage, whose teardown still logs
    engine::Stage stage;
    RefPtr<engine::Scene> scene = engine::Scene::create();
    RefPtr<ProbeNode> parent = ProbeNode::create(log, "parent");
    RefPtr<ProbeNode> child = ProbeNode::create(log, "child");
    RefPtr<ProbeNode> grandchild = ProbeNode::create(log, "grandchild");
    scene->addChild(parent.get());
    parent->addChild(child.get());
    child->addChild(grandchild.get());
    EXPECT_TRUE(log.empty()) << "nothing enters before the scene runs";

    stage.runWithScene(scene.get());
    // Entries run from the deepest node upwards, so a parent can count on its children having
    // entered when its own turn comes.
    EXPECT_EQ(log, (Log{"enter:grandchild", "enter:child", "enter:parent"}));
    EXPECT_TRUE(grandchild->isRunning());

    // Added to a running node, a subtree enters at once.
    log.clear();
    RefPtr<ProbeNode> late = ProbeNode::create(log, "late");
    // The temporary RefPtr ends with this statement; from then on the tree alone keeps lateChild
    // alive.
    late->addChild(ProbeNode::create(log, "lateChild").get());
    child->addChild(late.get());
    EXPECT_EQ(log, (Log{"enter:lateChild", "enter:late"}));

    log.clear();
    parent->removeFromParent();
    // Leaving runs the other way: a node logs its exit before its children do, and siblings go in
    // their order, so grandchild precedes late.
    EXPECT_EQ(log, (Log{"exit:parent", "exit:child", "exit:grandchild", "exit:late", "exit:lateChild"}));
    EXPECT_FALSE(grandchild->isRunning());
}

TEST(NodeTest, TreeMayChangeWhileItIsBeingEnteredOrDrawn) {
    Log log;  // outlives the stage, whose teardown still logs
    engine::Stage stage;
    RefPtr<engine::Scene> scene = engine::Scene::create();
    RefPtr<ProbeNode> first = ProbeNode::create(log, "first");
    RefPtr<ProbeNode> second = ProbeNode::create(log, "second");
    RefPtr<ProbeNode> added = ProbeNode::create(log, "added");
    scene->addChild(first.get());
    scene->addChild(second.get());
    // Entering, the first child drops its sibling (not yet entered) and adds another.
    first->onEnterHook = [&](ProbeNode* self) {
        self->getParent()->removeChild(second.get());
        self->getParent()->addChild(added.get());
        // Cleared so that the change to the tree happens once.
        self->onEnterHook = nullptr;
    };
    stage.runWithScene(scene.get());
    // The node added during the walk must enter exactly once, whether addChild or the continuing
    // walk gets to it, and the removed one not at all.
    EXPECT_EQ(log, (Log{"enter:first", "enter:added"}));
    EXPECT_FALSE(second->isRunning());
    EXPECT_EQ(second->getParent(), nullptr);

    // Drawing, a node removes itself (its last owner is the tree) and a sibling it has not reached.
    ProbeNode* doomed = nullptr;
    {
        RefPtr<ProbeNode> d = ProbeNode::create(log, "doomed");
        doomed = d.get();
        scene->addChild(d.get());
    }
    // All three children have local z 0 and first arrived earliest, so it draws while both of the
    // others are still ahead of the walk. Taking doomed out drops the tree's reference, the last
    // one left after the block above.
    first->onDrawHook = [&](ProbeNode* self) {
        self->onDrawHook = nullptr;
        doomed->removeFromParent();
        added->removeFromParent();
    };
    EXPECT_EQ(drawOrder(*scene, log), (Log{"draw:first"})) << "removed nodes are not drawn later in the walk";
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

// Children a, b, c and d of one parent, all of local z 0; while b draws, its hook changes the tree. The first
// walk must draw no node twice and none after it has been taken out; the second shows the changed tree.
TEST(NodeTest, DrawHooksMayChangeTheChildrenBeingWalked) {
    // One change to the tree and the draw order expected of the walk it happens in and of the next
    // one. The parent is a plain Node, so the lists name children only.
    struct Case {
        const char* name;
        std::function<void(Node& parent, ProbeNode& b, ProbeNode& added, ProbeNode& a, ProbeNode& c)> change;
        Log firstWalk;
        Log secondWalk;
    };
    const Case cases[] = {
        {"a sibling put in front of the walk",
         [](Node& parent, ProbeNode&, ProbeNode& added, ProbeNode&, ProbeNode&) {
             // The new child shifts b to a later place in the list. A walk that went by index
             // alone would meet b again.
             parent.addChild(&added, -1);
         },
         {"draw:a", "draw:b", "draw:c", "draw:d"},
         {"draw:added", "draw:a", "draw:b", "draw:c", "draw:d"}},
        {"a sibling put behind the walk",
         [](Node& parent, ProbeNode&, ProbeNode& added, ProbeNode&, ProbeNode&) {
             // Here the new child lands ahead of the walk's position, so the first walk does reach
             // it.
             parent.addChild(&added, 1);
         },
         {"draw:a", "draw:b", "draw:c", "draw:d", "draw:added"},
         {"draw:a", "draw:b", "draw:c", "draw:d", "draw:added"}},
        {"an earlier sibling leaving",
         [](Node&, ProbeNode&, ProbeNode&, ProbeNode& a, ProbeNode&) { a.removeFromParent(); },
         {"draw:a", "draw:b", "draw:c", "draw:d"},
         {"draw:b", "draw:c", "draw:d"}},
        {"the child itself leaving, the tree its last owner",
         [](Node&, ProbeNode& b, ProbeNode&, ProbeNode&, ProbeNode&) { b.removeFromParent(); },
         {"draw:a", "draw:b", "draw:c", "draw:d"},
         {"draw:a", "draw:c", "draw:d"}},
        {"the parent dropping a later child",
         [](Node& parent, ProbeNode&, ProbeNode&, ProbeNode&, ProbeNode& c) { parent.removeChild(&c); },
         {"draw:a", "draw:b", "draw:d"},
         {"draw:a", "draw:b", "draw:d"}},
        {"the child moving behind its later siblings",
         [](Node&, ProbeNode& b, ProbeNode&, ProbeNode&, ProbeNode&) { b.setLocalZOrder(5); },
         {"draw:a", "draw:b", "draw:c", "draw:d"},
         {"draw:a", "draw:c", "draw:d", "draw:b"}},
        {"an earlier sibling moving behind the walk",
         [](Node&, ProbeNode&, ProbeNode&, ProbeNode& a, ProbeNode&) { a.setLocalZOrder(5); },
         {"draw:a", "draw:b", "draw:c", "draw:d"},
         {"draw:b", "draw:c", "draw:d", "draw:a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        engine::Stage stage;
        RefPtr<Node> parent = Node::create();
        RefPtr<ProbeNode> added = ProbeNode::create(log, "added");
        // Plain pointers: once the loop ends, the tree is the only owner of these children, so one
        // that is taken out may be gone afterwards.
        ProbeNode* children[4] = {};
        for (int k = 0; k < 4; ++k) {
            RefPtr<ProbeNode> child = ProbeNode::create(log, std::string(1, static_cast<char>('a' + k)));
            children[k] = child.get();
            parent->addChild(child.get());
        }
        ProbeNode& a = *children[0];
        ProbeNode& b = *children[1];
        ProbeNode& later = *children[2];
        // In most cases b is drawn again in the second walk. Without the flag the change would run
        // twice, the second time perhaps with a reference to a child that has already been
        // dropped.
        bool changed = false;
        b.onDrawHook = [&](ProbeNode* self) {
            if (changed) return;
            changed = true;
            c.change(*parent, *self, *added, a, later);
        };
        // The order of these two matters: the first walk triggers the change, the second only
        // shows its outcome.
        EXPECT_EQ(drawOrder(*parent, log), c.firstWalk);
        EXPECT_EQ(drawOrder(*parent, log), c.secondWalk);
    }
}

}  // namespace
