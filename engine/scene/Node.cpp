/*
 * Keeps the scene graph: a node's transform, its ordered children, entering and leaving the stage,
 * and the recursive draw walk. The child list stays sorted by local z, and every insertion or
 * removal also shifts the place of a draw walk in progress, so drawing can walk the live list
 * while hooks change it. Entering, leaving and cleanup walk a snapshot instead. Actions and timers
 * are held by the current Stage's managers under the node's address; without a stage those calls
 * do nothing or return null, zero or false.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Stage.h"

namespace engine {

// A snapshot of a node's children, so that a walk (drawing, entering, leaving, cleanup) stays sound while
// the walked nodes add or remove children. All walks share one stack of references: a walk pushes its
// snapshot and pops it at its end, so a steady tree walks without allocating once the stack has grown.
class Node::ChildWalk {
  public:
    // Stores indices, not pointers, because a nested walk may make the shared vector reallocate.
    // An outer walk of 3 children holds places 0 to 2; a nested walk of 2 takes 3 and 4 and pops
    // them before the outer one goes on.
    explicit ChildWalk(const Node& node) : base_(stack().size()) {
        for (const RefPtr<Node>& c : node.children_) stack().push_back(c);
        end_ = stack().size();
    }
    // Pops down to base_, which is right only if walks end in the reverse order of their start, as
    // locals on the call stack do.
    ~ChildWalk() {
        std::vector<RefPtr<Node>>& s = stack();
        while (s.size() > base_) {
            // Released outside the vector's own bookkeeping: a node dying here may start walks of its own.
            RefPtr<Node> last = std::move(s.back());
            s.pop_back();
        }
    }
    ChildWalk(const ChildWalk&) = delete;
    ChildWalk& operator=(const ChildWalk&) = delete;

    size_t size() const { return end_ - base_; }
    Node* operator[](size_t i) const { return stack()[base_ + i].get(); }

  private:
    static std::vector<RefPtr<Node>>& stack() {
        static std::vector<RefPtr<Node>> s;
        return s;
    }
    size_t base_;
    size_t end_;
};

namespace {

// Draw walks under way (nested visits) and the number of the outermost one.
int drawWalkDepth = 0;
// The first walk gets number 1, so a new node, whose mark is 0, counts as not yet visited.
uint32_t drawWalkNumber = 0;

// Nodes taken out of the tree while a draw walk is under way, released when it ends: the walk may still be
// inside one of them.
std::vector<RefPtr<Node>>& takenOutDuringWalk() {
    static std::vector<RefPtr<Node>> nodes;
    return nodes;
}

// One level of a draw walk: the outermost gets a new number, and releases the nodes taken out meanwhile.
class DrawWalkLevel {
  public:
    DrawWalkLevel() {
        if (drawWalkDepth++ == 0) ++drawWalkNumber;
    }
    // Inner levels only lower the depth. The nodes must wait for the outermost level because
    // callers further up the stack still hold raw pointers to them.
    ~DrawWalkLevel() {
        if (--drawWalkDepth > 0) return;
        std::vector<RefPtr<Node>>& taken = takenOutDuringWalk();
        while (!taken.empty()) {
            // Released outside the vector's own bookkeeping: a node dying here may take out more.
            RefPtr<Node> last = std::move(taken.back());
            taken.pop_back();
        }
    }
    DrawWalkLevel(const DrawWalkLevel&) = delete;
    DrawWalkLevel& operator=(const DrawWalkLevel&) = delete;
};

}  // namespace

Node::Node() = default;

RefPtr<Node> Node::create() {
    return RefPtr<Node>(new Node());
}

// The managers must drop this address before it becomes invalid. Children may outlive the node
// through other references, so their parent pointers are cleared too.
Node::~Node() {
    if (Stage* stage = Stage::current()) {
        stage->getActionManager().forgetTarget(this);
        stage->getScheduler().forgetTarget(this);
        stage->getEventDispatcher().removeEventListenersForTarget(this);
    }
    for (RefPtr<Node>& c : children_) c->parent_ = nullptr;
}

// --- transform and look ---

void Node::setPosition(const Vec2& p) {
    position_ = p;
}
void Node::setAnchorPoint(const Vec2& a) {
    anchor_ = a;
}
void Node::setScaleX(float s) {
    scaleX_ = s;
}
void Node::setScaleY(float s) {
    scaleY_ = s;
}
void Node::setContentSize(const Size& s) {
    contentSize_ = s;
}

// Scales, then shifts so that the anchor point lands on the position. With position (100, 50),
// anchor (0.5, 0.5), size 40 x 20 and scale 2, the shift is (60, 30), and the anchor at local (20,
// 10) maps back to (100, 50).
Affine Node::getNodeToParentTransform() const {
    Affine t;
    t.a = scaleX_;
    t.d = scaleY_;
    t.tx = position_.x - scaleX_ * anchor_.x * contentSize_.width;
    t.ty = position_.y - scaleY_ * anchor_.y * contentSize_.height;
    return t;
}

Affine Node::getNodeToWorldTransform() const {
    Affine t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, so the node's own transform applies first. Nothing
    // is cached; the cost grows with depth.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getNodeToWorldTransform().inverted().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// Takes the extremes of the four corners because a negative scale swaps them. With x scale -1,
// width 40, anchor 0 and position x 100, the corners lie at 100 and 60, giving x 60 and width 40.
Rect Node::getBoundingBox() const {
    const Affine t = getNodeToParentTransform();
    const Vec2 corners[4] = {t.apply(Vec2(0, 0)), t.apply(Vec2(contentSize_.width, 0)),
                             t.apply(Vec2(contentSize_.width, contentSize_.height)),
                             t.apply(Vec2(0, contentSize_.height))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

void Node::setLocalZOrder(int z) {
    if (z == localZ_) return;
    if (!parent_) {
        localZ_ = z;
        return;
    }
    Node* parent = parent_;
    // Taking the node out and inserting it again keeps the list sorted without calling onExit or
    // onEnter; `self` keeps it alive in between.
    RefPtr<Node> self = parent->takeChild(this);
    if (self) {
        parent->insertChild(this, z);
    } else {
        // Reached while removeChild is running the child's hooks: the parent is still set, but the
        // list no longer holds the child.
        localZ_ = z;
    }
}

// --- tree ---

void Node::addChild(Node* child) {
    if (child) addChild(child, child->localZ_, child->tag_);
}

void Node::addChild(Node* child, int localZ) {
    if (child) addChild(child, localZ, child->tag_);
}

void Node::addChild(Node* child, int localZ, int tag) {
    if (!child || child->parent_) return;
    // Starts at this node, so adding a node to itself is refused as well.
    for (const Node* p = this; p; p = p->parent_) {
        if (p == child) return;  // would make a cycle
    }
    child->tag_ = tag;
    insertChild(child, localZ);
    // Set before onEnter, so that the child's hook can already reach its parent.
    child->parent_ = this;
    if (running_ && !child->running_) child->onEnter();
}

void Node::insertChild(Node* child, int localZ) {
    child->localZ_ = localZ;
    // upper_bound finds the place after all equal values: adding z 0 to -1, 0, 0, 2 gives index 3.
    auto pos = std::upper_bound(children_.begin(), children_.end(), localZ,
                                [](int z, const RefPtr<Node>& n) { return z < n->localZ_; });
    // Must run before the insert, which invalidates `pos`. With walkNext_ at 2, an insertion at 1
    // moves it to 3; one at 2 leaves it, so the new child is visited next.
    if (walkNext_ >= 0 && pos - children_.begin() < walkNext_) ++walkNext_;
    children_.insert(pos, RefPtr<Node>(child));
}

RefPtr<Node> Node::takeChild(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const RefPtr<Node>& n) { return n.get() == child; });
    if (it == children_.end()) return nullptr;
    // The child being drawn sits at walkNext_ - 1, so removing it steps the place back to the
    // sibling that slides into the gap.
    if (walkNext_ >= 0 && it - children_.begin() < walkNext_) --walkNext_;
    RefPtr<Node> taken = std::move(*it);
    children_.erase(it);
    return taken;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    // Out of the list first, so that a removal started again from the child's own onExit finds nothing.
    RefPtr<Node> keep = takeChild(child);
    // A nested removal passes the parent test above, since parent_ is cleared only after the
    // hooks, but stops here and leaves the rest to the outer call.
    if (!keep) return;
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    if (child->parent_ == this) child->parent_ = nullptr;
    // Otherwise `keep` is released on return, which may destroy the child.
    if (drawWalkDepth > 0) takenOutDuringWalk().push_back(std::move(keep));
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (const RefPtr<Node>& c : children_) {
        if (c->tag_ == tag) return c.get();
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const RefPtr<Node>& c : children_) {
        if (c->name_ == name) return c.get();
    }
    return nullptr;
}

// --- life cycle ---

void Node::onEnter() {
    running_ = true;
    if (Stage* stage = Stage::current()) {
        stage->getScheduler().resumeTarget(this);
        stage->getActionManager().resumeTarget(this);
    }
    ChildWalk walk(*this);
    // A child's hook may take this node off the stage, which ends the loop. The test inside skips
    // children that were removed or have already entered meanwhile.
    for (size_t i = 0; i < walk.size() && running_; ++i) {
        Node* c = walk[i];
        if (c->parent_ == this && !c->running_) c->onEnter();
    }
}

// The reverse of onEnter: children leave while this node is still marked running, and the flag is
// cleared last.
void Node::onExit() {
    {
        ChildWalk walk(*this);
        for (size_t i = 0; i < walk.size(); ++i) {
            Node* c = walk[i];
            if (c->parent_ == this && c->running_) c->onExit();
        }
    }
    if (Stage* stage = Stage::current()) {
        stage->getScheduler().pauseTarget(this);
        stage->getActionManager().pauseTarget(this);
    }
    running_ = false;
}

// Leaves event listeners and the running flag alone; listeners are dropped by the destructor.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    ChildWalk walk(*this);
    for (size_t i = 0; i < walk.size(); ++i) {
        Node* c = walk[i];
        if (c->parent_ == this) c->cleanup();
    }
}

// --- actions ---

Action* Node::runAction(RefPtr<Action> action) {
    Stage* stage = Stage::current();
    if (!action || !stage) return nullptr;
    // A node off stage adds the action paused; onEnter resumes it. The returned pointer carries no
    // ownership.
    stage->getActionManager().addAction(action.get(), this, !running_);
    return action.get();
}

Action* Node::runActionFromNextPass(RefPtr<Action> action) {
    Stage* stage = Stage::current();
    if (!action || !stage) return nullptr;
    stage->getActionManager().addAction(action.get(), this, !running_, true);
    return action.get();
}

void Node::stopAllActions() {
    if (Stage* stage = Stage::current()) stage->getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    Stage* stage = Stage::current();
    // The target test keeps a node from stopping an action that runs on another node.
    if (stage && action && action->getTarget() == this) stage->getActionManager().removeAction(action);
}

Action* Node::getActionByTag(int tag) const {
    Stage* stage = Stage::current();
    return stage ? stage->getActionManager().getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    Stage* stage = Stage::current();
    return stage ? stage->getActionManager().getNumberOfRunningActionsInTarget(this) : 0;
}

void Node::pauseActions() {
    if (Stage* stage = Stage::current()) stage->getActionManager().pauseTarget(this);
}

void Node::resumeActions() {
    if (Stage* stage = Stage::current()) stage->getActionManager().resumeTarget(this);
}

// --- scheduling ---

void Node::scheduleUpdate() {
    if (Stage* stage = Stage::current()) stage->getScheduler().scheduleUpdate(this, !running_);
}

void Node::unscheduleUpdate() {
    if (Stage* stage = Stage::current()) stage->getScheduler().unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::scheduleKeyed(const ScheduleKey& key, std::function<void(float)> fn, float interval,
                         unsigned repeat, float delay) {
    if (Stage* stage = Stage::current()) {
        stage->getScheduler().schedule(this, key, std::move(fn), interval, repeat, delay, !running_);
    }
}

void Node::unscheduleKeyed(const ScheduleKey& key) {
    if (Stage* stage = Stage::current()) stage->getScheduler().unschedule(this, key);
}

bool Node::isScheduledKeyed(const ScheduleKey& key) const {
    Stage* stage = Stage::current();
    return stage && stage->getScheduler().isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() {
    if (Stage* stage = Stage::current()) stage->getScheduler().unscheduleAllForTarget(this);
}

void Node::pauseSchedule() {
    if (Stage* stage = Stage::current()) stage->getScheduler().pauseTarget(this);
}

void Node::resumeSchedule() {
    if (Stage* stage = Stage::current()) stage->getScheduler().resumeTarget(this);
}

// onEnter makes the same resume calls without checking for an earlier pause().
void Node::pause() {
    pauseSchedule();
    pauseActions();
}

void Node::resume() {
    resumeSchedule();
    resumeActions();
}

// --- drawing ---

void Node::visit(RenderQueue& queue, const Affine& parentTransform, float parentOpacity) {
    // Hides the whole subtree, not just this node.
    if (!visible_) return;
    const Affine world = parentTransform * getNodeToParentTransform();
    // With parentOpacity 0.5 and opacity_ 51, this gives 0.5 * 0.2 = 0.1.
    const float opacity = parentOpacity * (static_cast<float>(opacity_) / 255.0f);
    if (children_.empty()) {
        draw(queue, world, opacity);
    } else {
        visitWithChildren(queue, world, opacity);
    }
}

void Node::visitWithChildren(RenderQueue& queue, const Affine& world, float opacity) {
    DrawWalkLevel level;
    // Saved because a draw hook may start another walk of a node already being walked.
    const int outerWalk = walkNext_;
    bool drawn = false;
    // The place is kept in a local between calls out; only they can change the children.
    int next = 0;
    while (next < static_cast<int>(children_.size())) {
        Node* c = children_[static_cast<size_t>(next)].get();
        // The first child of z 0 or more triggers the node's own drawing: with children at -1, 0
        // and 1 the order is -1, the node, 0, 1. The loop then looks up the child again, as the
        // hook may have changed the list.
        if (!drawn && c->localZ_ >= 0) {
            // The node's own pictures come after its children of negative z; the hook may change the list.
            drawn = true;
            walkNext_ = next;
            draw(queue, world, opacity);
            next = walkNext_;
            continue;
        }
        ++next;
        // The mark stops a second drawing when a hook moves an already drawn child further back or
        // under another parent.
        if (!c->visible_ || c->visitedInWalk_ == drawWalkNumber) continue;
        c->visitedInWalk_ = drawWalkNumber;
        // Already points past `c`, so changes made during its drawing are counted relative to the
        // next sibling.
        walkNext_ = next;
        // As c->visit would, without the call.
        const Affine childWorld = world * c->getNodeToParentTransform();
        const float childOpacity = opacity * (static_cast<float>(c->opacity_) / 255.0f);
        if (c->children_.empty()) {
            c->draw(queue, childWorld, childOpacity);
        } else {
            c->visitWithChildren(queue, childWorld, childOpacity);
        }
        next = walkNext_;
    }
    walkNext_ = outerWalk;
    // Reached undrawn when no child of z 0 or more came up.
    if (!drawn) draw(queue, world, opacity);
}

void Node::draw(RenderQueue&, const Affine&, float) {}

}  // namespace engine
