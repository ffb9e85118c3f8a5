#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/math/Affine.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace engine {

class Action;
class RenderQueue;

// Identity of a scheduled member call: the member function pointer's bytes.
struct ScheduleKey {
    std::array<unsigned char, 16> bytes{};
    bool operator==(const ScheduleKey& o) const { return bytes == o.bytes; }

    template <class T>
    static ScheduleKey of(void (T::*fn)(float)) {
        static_assert(sizeof(fn) <= 16, "member function pointer too large for a schedule key");
        ScheduleKey k;
        std::memcpy(k.bytes.data(), &fn, sizeof(fn));
        return k;
    }
};

constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

// A node of the scene graph. A parent owns its children; a node is "running" while its scene is on the stage.
// Position is the anchor point's place in the parent; the anchor is a fraction of the content size.
class Node : public Ref {
  public:
    static RefPtr<Node> create();
    ~Node() override;

    // --- transform and look ---
    void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(x, position_.y); }
    void setPositionY(float y) { setPosition(position_.x, y); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return anchor_; }

    void setScale(float s) { setScaleX(s), setScaleY(s); }
    void setScale(float sx, float sy) { setScaleX(sx), setScaleY(sy); }
    void setScaleX(float s);
    void setScaleY(float s);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The x scale (the usual meaning when both are equal).
    float getScale() const { return scaleX_; }

    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }

    // Opacity 0..255; a node's drawn opacity is its own times its ancestors' (each as a fraction of 255).
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    // Tint multiplied into the node's own pictures (not cascaded).
    virtual void setColor(const Color3B& c) { color_ = c; }
    const Color3B& getColor() const { return color_; }

    // Local z orders siblings; global z orders the whole drawing (lower first), ties broken by tree order.
    // Siblings draw by local z, equal z in the order they were added; a child given a new local z goes last
    // among the siblings of that z. Children of negative local z draw before their parent's own pictures.
    // Global z is the node's own (children do not inherit it).
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    void setGlobalZOrder(float z) { globalZ_ = z; }
    float getGlobalZOrder() const { return globalZ_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& n) { name_ = n; }
    const std::string& getName() const { return name_; }

    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return contentSize_; }
    // The node's content rectangle in its parent's coordinates; a negative scale still gives a positive size.
    Rect getBoundingBox() const;

    Affine getNodeToParentTransform() const;
    Affine getNodeToWorldTransform() const;
    // A point given in the scene's (design) coordinates, seen in this node's own coordinates.
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;

    // --- tree ---
    // A child added to a running node enters at once. A null child, the node itself, or a child that already
    // has a parent is ignored.
    void addChild(Node* child);
    void addChild(Node* child, int localZ);
    void addChild(Node* child, int localZ, int tag);
    // Removing a child while the tree is being walked (drawing, entering, leaving) is safe.
    // cleanup stops the child's actions and scheduled calls, recursively.
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    // The first child (in drawing order) with the tag or name, or null.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // The children in drawing order (local z, then order of arrival).
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    // True while the node is part of the running scene.
    bool isRunning() const { return running_; }

    // Hook: the node joins the stage. Node::onEnter marks it running, resumes its actions, scheduled calls
    // and listeners, then lets each child enter. An override calls Node::onEnter() first, so its children
    // have entered before it does its own work.
    virtual void onEnter();
    // Hook: the node leaves the stage. Node::onExit lets each child leave, then pauses its own actions,
    // scheduled calls and listeners and clears running. An override does its own work, then calls it.
    virtual void onExit();
    // Stops actions and scheduled calls of this node and all descendants.
    virtual void cleanup();

    // --- actions (run by the stage's action manager; a node's and its children's are separate) ---
    // Starts the action on this node at once. Run before a frame's action pass (between frames, in a
    // pre-step hook) it first advances in that pass; run during or after it, in the next frame's. A node
    // that is not running holds its actions paused until it enters. Returns the action (null for null).
    Action* runAction(RefPtr<Action> action);
    // As runAction, but run during the frame's action pass (by another action's callback) it waits for the
    // next frame's pass, where its time starts: what it does at its time 0 comes one frame after the action
    // that ran it.
    Action* runActionFromNextPass(RefPtr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    void pauseActions();
    void resumeActions();

    // --- scheduling (run by the stage's scheduler) ---
    // Calls update(dt) every frame after the actions have advanced, from the next scheduler pass on.
    void scheduleUpdate();
    void unscheduleUpdate();
    // Hook of scheduleUpdate.
    virtual void update(float dt);

    // Calls fn every `interval` seconds (0 = every frame), `repeat` more times after the first
    // (kRepeatForever = forever), first after `delay` (after one interval when delay is 0). Time accumulates:
    // a long frame may make several calls, never more than the repeat count. Scheduling a call already
    // pending on this node only sets its interval again (its elapsed time and the rest stay).
    template <class T>
    void schedule(void (T::*fn)(float), float interval, unsigned repeat = kRepeatForever, float delay = 0) {
        const ScheduleKey key = ScheduleKey::of(fn);
        // A pending call only takes the new interval; no callable is built for it (that would allocate).
        if (isScheduledKeyed(key)) {
            scheduleKeyed(key, nullptr, interval, repeat, delay);
            return;
        }
        T* self = static_cast<T*>(this);
        scheduleKeyed(
            key, [self, fn](float dt) { (self->*fn)(dt); }, interval, repeat, delay);
    }
    template <class T>
    void scheduleOnce(void (T::*fn)(float), float delay) {
        schedule(fn, 0, 0, delay);
    }
    template <class T>
    void unschedule(void (T::*fn)(float)) {
        unscheduleKeyed(ScheduleKey::of(fn));
    }
    template <class T>
    bool isScheduled(void (T::*fn)(float)) const {
        return isScheduledKeyed(ScheduleKey::of(fn));
    }
    // Any callable under a caller-chosen key (with a call pending under the key, `fn` may be null).
    void scheduleKeyed(const ScheduleKey& key, std::function<void(float)> fn, float interval, unsigned repeat,
                       float delay);
    void unscheduleKeyed(const ScheduleKey& key);
    bool isScheduledKeyed(const ScheduleKey& key) const;
    // Removes the per-frame update and every timed call of this node.
    void unscheduleAllCallbacks();
    void pauseSchedule();
    void resumeSchedule();

    // Pauses / resumes this node's actions and scheduled calls (not its children's).
    void pause();
    void resume();

    // --- drawing ---
    // Walks the subtree, adding each visible node's pictures to the queue with its world transform.
    // `parentOpacity` is the ancestors' drawn opacity as a fraction 0..1 (1 at the root). The children are
    // walked in place and a draw hook may change the tree meanwhile: a node taken out is not drawn later in
    // the walk (nor freed before the walk ends), no node is drawn twice, and a child added behind the one
    // being drawn is drawn in this walk, one added before it from the next.
    void visit(RenderQueue& queue, const Affine& parentTransform, float parentOpacity);
    // Hook: adds this node's own pictures (not its children's). `opacity` is the node's drawn opacity as a
    // fraction 0..1 (its own times its ancestors'). The base node draws nothing.
    virtual void draw(RenderQueue& queue, const Affine& worldTransform, float opacity);

  protected:
    Node();

  private:
    class ChildWalk;
    // visit of a node with children, its world transform and drawn opacity worked out.
    void visitWithChildren(RenderQueue& queue, const Affine& world, float opacity);
    void insertChild(Node* child, int localZ);
    // Takes the child out of children_; returns the reference the list held (null when not a child).
    RefPtr<Node> takeChild(Node* child);

    // The fields a draw walk reads come first, those it tests on every child foremost, so that a child costs
    // it few cache lines.
    // The draw walk that last visited this node (see visit; it counts on, and a node would have to go
    // unvisited for 2^32 walks to be mistaken for one already visited).
    uint32_t visitedInWalk_ = 0;
    int localZ_ = 0;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool running_ = false;
    Vec2 position_;
    Vec2 anchor_;
    float scaleX_ = 1, scaleY_ = 1;
    Size contentSize_;
    float globalZ_ = 0;
    std::vector<RefPtr<Node>> children_;
    Node* parent_ = nullptr;
    // While visit walks the children: the place of the next child to visit (-1 when not walking), kept in
    // step by insertions and removals before it.
    int walkNext_ = -1;
    int tag_ = -1;
    std::string name_;
};

}  // namespace engine
