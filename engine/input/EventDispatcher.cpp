/*
 * Routes touch batches and keys to registered listeners and keeps the state that outlives one
 * call: which touches are down, who claimed or swallowed them and what kind of input came last. A
 * dispatch takes a snapshot of the eligible listeners in serving order, then goes through it and
 * checks each one again just before its turn. Handlers may add, remove or dispatch again, so while
 * `dispatching` is above zero additions wait in `pending` and removals only mark entries. When the
 * outermost dispatch ends, `settle` applies both and lets go of the removed listeners.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <deque>
#include <functional>

#include "engine/scene/Node.h"

namespace engine {

namespace {

size_t depthOf(const Node* n) {
    size_t d = 0;
    for (; n->getParent(); n = n->getParent()) ++d;
    return d;
}

const Node* rootOf(const Node* n) {
    while (n->getParent()) n = n->getParent();
    return n;
}

size_t indexInParent(const Node* n) {
    const auto& siblings = n->getParent()->getChildren();
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == n) return i;
    }
    return siblings.size();
}

// Drawing order of two different nodes of one tree: a parent draws its negative-z children, then itself,
// then the others; siblings draw in the order of their parent's list.
bool drawnAfter(const Node* a, const Node* b) {
    // The deeper node is lifted to the other's level. `xBelow` or `yBelow` keeps the last node
    // passed: with `a` at depth 2 and `b` at depth 4, `y` climbs twice and `yBelow` ends as the
    // node at depth 3 on the way to `b`.
    size_t da = depthOf(a), db = depthOf(b);
    const Node* x = a;
    const Node* y = b;
    const Node* xBelow = nullptr;
    const Node* yBelow = nullptr;
    while (da > db) {
        xBelow = x;
        x = x->getParent();
        --da;
    }
    while (db > da) {
        yBelow = y;
        y = y->getParent();
        --db;
    }
    if (x == y) {
        // One is the ancestor of the other; the descendant's branch decides on which side it draws.
        if (x == a) return yBelow->getLocalZOrder() < 0;
        return xBelow->getLocalZOrder() >= 0;
    }
    // Both nodes are at one depth now and climb together until they are siblings. This needs a
    // common root: in separate trees both parents would end up null, and `indexInParent` would
    // read through a null parent.
    while (x->getParent() != y->getParent()) {
        x = x->getParent();
        y = y->getParent();
    }
    return indexInParent(x) > indexInParent(y);
}

// Scene-graph serving order: higher global z first, then later in drawing order; trees apart are kept in
// a fixed (arbitrary) order so that the order stays total.
bool servesBefore(const Node* na, unsigned oa, const Node* nb, unsigned ob) {
    // The registration number settles ties on one node, because `std::sort` does not keep equal
    // elements in place.
    if (na == nb) return oa < ob;
    if (na->getGlobalZOrder() != nb->getGlobalZOrder()) return na->getGlobalZOrder() > nb->getGlobalZOrder();
    const Node* ra = rootOf(na);
    const Node* rb = rootOf(nb);
    if (ra != rb) return std::less<const Node*>()(ra, rb);
    return drawnAfter(na, nb);
}

bool nodeServed(const Node* n) {
    if (!n || !n->isRunning()) return false;
    for (; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

bool isTouchKind(EventListener::Kind k) {
    return k == EventListener::Kind::TouchOneByOne || k == EventListener::Kind::TouchAllAtOnce;
}

void eraseId(std::vector<int>& ids, int id) {
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}

}  // namespace

struct EventDispatcher::Impl {
    InputKind lastInput = InputKind::None;
    bool touchFirst = false;
    uint64_t inputs = 0;
    struct Entry {
        RefPtr<EventListener> listener;
        // Marks the entry, not the listener: one removed and added again inside a handler has a
        // dead entry here and a live one in `pending` until `settle`.
        bool removed = false;
    };
    struct Tracked {
        int id = 0;
        Vec2 start;
        Vec2 last;
        bool swallowed = false;
        const EventListener* swallower = nullptr;  // null once the swallowing listener is gone
    };

    std::vector<Entry> fixed;       // by priority, then registration
    std::vector<Entry> sceneGraph;  // by registration
    std::vector<Entry> pending;     // added during a dispatch
    std::vector<Tracked> touches;
    std::vector<RefPtr<EventListener>> releases;
    unsigned nextOrder = 0;
    int dispatching = 0;
    Observer* observer = nullptr;
    bool dirty = false;
    bool enabled = true;

    // The buffers of one dispatch, kept from one dispatch to the next so that input during play allocates
    // nothing once they have grown. A handler may dispatch again, so there is one set per nesting level, in a
    // deque so that an outer level's set stays where it is while an inner one is added.
    struct Scratch {
        std::vector<RefPtr<EventListener>> listeners;  // held for the length of the dispatch
        std::vector<Touch> work;
        std::vector<char> open;
        std::vector<Touch*> batch;
    };
    std::deque<Scratch> scratch;

    Scratch& scratchFor(int depth) {
        while (static_cast<int>(scratch.size()) <= depth) scratch.emplace_back();
        return scratch[static_cast<size_t>(depth)];
    }

    void insert(EventListener* l) {
        Entry e;
        e.listener = RefPtr<EventListener>(l);
        if (l->fixed_) {
            // The new listener goes behind those of equal priority, since its `order_` is higher
            // than theirs: with priorities -1, 0, 0, 5, another 0 lands at index 3.
            auto pos =
                std::upper_bound(fixed.begin(), fixed.end(), l, [](const EventListener* x, const Entry& y) {
                    const EventListener* o = y.listener.get();
                    return x->priority_ != o->priority_ ? x->priority_ < o->priority_ : x->order_ < o->order_;
                });
            fixed.insert(pos, std::move(e));
        } else {
            // Left unsorted, since nodes may move, hide or change z between dispatches; `order`
            // sorts on each one.
            sceneGraph.push_back(std::move(e));
        }
    }

    void add(EventListener* l) {
        // Set even for a listener that waits in `pending`, so that a second add inside the same
        // handler is refused.
        l->registered_ = true;
        l->order_ = nextOrder++;
        if (dispatching > 0) {
            Entry e;
            e.listener = RefPtr<EventListener>(l);
            pending.push_back(std::move(e));
        } else {
            insert(l);
        }
    }

    void markRemoved(std::vector<Entry>& list, const EventListener* l) {
        for (Entry& e : list) {
            if (e.listener.get() == l && !e.removed) {
                e.removed = true;
                dirty = true;
            }
        }
    }

    // Cuts the listener off at once but leaves its entries in place, so a walk over the lists
    // stays valid; callers run `settle` afterwards to drop them. Clearing `node_` keeps a listener
    // that others still hold from pointing at a destroyed node.
    void remove(EventListener* l) {
        if (!l || !l->registered_) return;
        l->registered_ = false;
        l->node_ = nullptr;
        if (l->kind_ == EventListener::Kind::TouchOneByOne)
            static_cast<TouchOneByOneListener*>(l)->claimed_.clear();
        for (Tracked& t : touches) {
            // `swallowed` stays set, so `trackTouches` closes the rest of this touch instead of
            // offering it to other listeners half-way.
            if (t.swallower == l) t.swallower = nullptr;
        }
        markRemoved(fixed, l);
        markRemoved(sceneGraph, l);
        markRemoved(pending, l);
    }

    // Closes the gaps in place and keeps the order: of A, B (removed), C, the reference to B moves
    // to `releases`, C moves to slot 1 and the size becomes 2. Handing the reference over means B
    // is not destroyed here, where its destructor could change the list being walked.
    void compactList(std::vector<Entry>& list) {
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            if (list[r].removed) {
                releases.push_back(std::move(list[r].listener));
            } else {
                if (w != r) list[w] = std::move(list[r]);
                ++w;
            }
        }
        list.resize(w);
    }

    // Applies what handlers changed, once no dispatch is walking the lists. Listeners are released last:
    // their handlers may hold the last reference to a node, whose destructor comes back here.
    void settle() {
        if (dispatching > 0) return;
        if (!pending.empty()) {
            std::vector<Entry> added;
            added.swap(pending);
            for (Entry& e : added) {
                if (!e.removed) insert(e.listener.get());
            }
        }
        if (dirty) {
            dirty = false;
            compactList(fixed);
            compactList(sceneGraph);
        }
        while (!releases.empty()) {
            // The reference leaves `releases` before it is dropped at the end of the pass, so a
            // destructor that comes back into `settle` finds the vector in order.
            RefPtr<EventListener> last = std::move(releases.back());
            releases.pop_back();
        }
    }

    bool served(const EventListener* l) const {
        if (!l->registered_ || !l->enabled_) return false;
        return l->fixed_ || nodeServed(l->node_);
    }

    // Fills `out` with the listeners of the given kinds in serving order.
    void order(bool touch, std::vector<RefPtr<EventListener>>& out) const {
        out.clear();
        for (const Entry& e : fixed) {
            const EventListener* l = e.listener.get();
            if (!e.removed && isTouchKind(l->kind_) == touch && served(l)) out.push_back(e.listener);
        }
        const size_t firstSceneGraph = out.size();
        for (const Entry& e : sceneGraph) {
            const EventListener* l = e.listener.get();
            if (!e.removed && isTouchKind(l->kind_) == touch && served(l)) out.push_back(e.listener);
        }
        std::sort(out.begin() + static_cast<std::ptrdiff_t>(firstSceneGraph), out.end(),
                  [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
                      return servesBefore(a->node_, a->order_, b->node_, b->order_);
                  });
    }

    Tracked* findTouch(int id) {
        for (Tracked& t : touches) {
            if (t.id == id) return &t;
        }
        return nullptr;
    }

    // Takes the id out of the listeners' claims too; otherwise a later touch with the same id
    // would reach a listener that never claimed it.
    void forgetTouch(int id) {
        touches.erase(
            std::remove_if(touches.begin(), touches.end(), [id](const Tracked& t) { return t.id == id; }),
            touches.end());
        auto forgetIn = [id](std::vector<Entry>& list) {
            for (Entry& e : list) {
                if (e.listener->kind_ == EventListener::Kind::TouchOneByOne) {
                    eraseId(static_cast<TouchOneByOneListener*>(e.listener.get())->claimed_, id);
                }
            }
        };
        forgetIn(fixed);
        forgetIn(sceneGraph);
        forgetIn(pending);
    }

    // Puts the touches of this phase with their tracked history into `buffers.work`; `buffers.open` is 0 for
    // a touch already swallowed. A touch that begins is tracked from here; moves and ends of touches that
    // are not tracked are dropped. False when no touch is left.
    bool trackTouches(TouchPhase phase, const std::vector<Touch>& input, Scratch& buffers) {
        std::vector<Touch>& work = buffers.work;
        std::vector<char>& open = buffers.open;
        work.clear();
        open.clear();
        for (const Touch& in : input) {
            Touch t;
            t.id = in.id;
            t.location = in.location;
            if (phase == TouchPhase::Began) {
                // A second begin without an end in between starts afresh: old claims go, and no
                // handler hears of an end.
                if (findTouch(in.id)) forgetTouch(in.id);
                Tracked tr;
                tr.id = in.id;
                tr.start = tr.last = in.location;
                touches.push_back(tr);
                t.previousLocation = t.startLocation = in.location;
                open.push_back(1);
            } else {
                Tracked* tr = findTouch(in.id);
                if (!tr) continue;
                // `last` is read before it is overwritten: after a begin at x = 10 and a move to
                // 14, a move to 20 reports previous 14 and start 10.
                t.previousLocation = tr->last;
                t.startLocation = tr->start;
                tr->last = in.location;
                // While the swallower is registered the touch starts open, because listeners
                // served before it may still see it; `serveOneByOne` closes it at the swallower's
                // turn. Once the swallower is gone there is no such turn, so it starts closed.
                open.push_back(tr->swallowed && !tr->swallower ? 0 : 1);
            }
            work.push_back(t);
        }
        return !work.empty();
    }

    // A one-by-one listener: a beginning touch it claims becomes its own (and, when it swallows, no one
    // else's); later phases reach it only for the touches it claimed.
    void serveOneByOne(TouchOneByOneListener* one, TouchPhase phase, Scratch& buffers) {
        std::vector<Touch>& work = buffers.work;
        std::vector<char>& open = buffers.open;
        const bool ending = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
        // `served` is asked before each touch, since the handler for one touch may remove or
        // disable the listener.
        for (size_t k = 0; k < work.size() && served(one); ++k) {
            Touch* touch = &work[k];
            if (phase == TouchPhase::Began) {
                if (!open[k] || !one->onTouchBegan) continue;
                const bool claimed = one->onTouchBegan(touch);
                // `remove` has emptied `claimed_` by then; a claim added afterwards could still be
                // there when the listener is registered again.
                if (!claimed || !one->registered_) continue;
                one->claimed_.push_back(touch->id);
                if (one->swallowTouches) {
                    open[k] = 0;
                    // Looked up afresh after the handler, which may have dispatched again and so
                    // changed `touches`.
                    if (Tracked* tr = findTouch(touch->id)) {
                        tr->swallowed = true;
                        tr->swallower = one;
                    }
                }
                continue;
            }
            // The claim alone decides here, not `open`: a listener gets the end of its touch even
            // when another has closed it in this phase.
            if (std::find(one->claimed_.begin(), one->claimed_.end(), touch->id) == one->claimed_.end())
                continue;
            // Read before the handler runs, so that a handler changing the flag does not alter
            // this phase.
            const bool swallows = one->swallowTouches;
            const std::function<void(Touch*)>& handler = phase == TouchPhase::Moved   ? one->onTouchMoved
                                                         : phase == TouchPhase::Ended ? one->onTouchEnded
                                                                                      : one->onTouchCancelled;
            // Dropped first, so that a dispatch from inside the handler no longer finds this touch
            // claimed.
            if (ending) eraseId(one->claimed_, touch->id);
            if (handler) handler(touch);
            if (swallows) open[k] = 0;
        }
    }

    // An all-at-once listener: the phase's touches not swallowed before it, in one batch.
    void serveAllAtOnce(TouchAllAtOnceListener* all, TouchPhase phase, Scratch& buffers) {
        const std::function<void(const std::vector<Touch*>&)>& handler =
            phase == TouchPhase::Began   ? all->onTouchesBegan
            : phase == TouchPhase::Moved ? all->onTouchesMoved
            : phase == TouchPhase::Ended ? all->onTouchesEnded
                                         : all->onTouchesCancelled;
        if (!handler) return;
        std::vector<Touch*>& batch = buffers.batch;
        batch.clear();
        for (size_t k = 0; k < buffers.work.size(); ++k) {
            // The pointers lead into `work`, which the next dispatch at this level refills, so a
            // handler must not keep them.
            if (buffers.open[k]) batch.push_back(&buffers.work[k]);
        }
        if (!batch.empty()) handler(batch);
    }
};

EventDispatcher::EventDispatcher() : impl_(std::make_unique<Impl>()) {}

EventDispatcher::~EventDispatcher() {
    // Listeners that others still hold are left unregistered and without a node, ready to be added
    // elsewhere.
    removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || listener->registered_) return;
    listener->fixed_ = true;
    listener->priority_ = priority;
    listener->node_ = nullptr;
    impl_->add(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->registered_) return;
    listener->fixed_ = false;
    listener->priority_ = 0;
    listener->node_ = node;
    impl_->add(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    impl_->remove(listener);
    impl_->settle();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (!node) return;
    auto removeIn = [this, node](std::vector<Impl::Entry>& list) {
        // `remove` only marks entries, so the indices hold while the list is walked; the entries
        // go in `settle`.
        for (size_t i = 0; i < list.size(); ++i) {
            EventListener* l = list[i].listener.get();
            if (!list[i].removed && !l->fixed_ && l->node_ == node) impl_->remove(l);
        }
    };
    removeIn(impl_->sceneGraph);
    removeIn(impl_->pending);
    impl_->settle();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto* list : {&impl_->fixed, &impl_->sceneGraph, &impl_->pending}) {
        for (size_t i = 0; i < list->size(); ++i) {
            if (!(*list)[i].removed) impl_->remove((*list)[i].listener.get());
        }
    }
    impl_->settle();
}

void EventDispatcher::setEnabled(bool enabled) {
    // Touches already down stay tracked. Moves dropped meanwhile do not update their last
    // location, so the first move after enabling reports the one from before the pause as
    // previous.
    impl_->enabled = enabled;
}

bool EventDispatcher::isEnabled() const {
    return impl_->enabled;
}

EventDispatcher::InputKind EventDispatcher::getLastInput() const {
    return impl_->lastInput;
}

void EventDispatcher::setTouchFirst(bool touchFirst) {
    impl_->touchFirst = touchFirst;
}

bool EventDispatcher::isTouchFirst() const {
    return impl_->touchFirst;
}

uint64_t EventDispatcher::getInputCount() const {
    return impl_->inputs;
}

size_t EventDispatcher::getListenerCount() const {
    size_t n = 0;
    for (const auto* list : {&impl_->fixed, &impl_->sceneGraph, &impl_->pending}) {
        for (const Impl::Entry& e : *list) {
            if (!e.removed) ++n;
        }
    }
    return n;
}

void EventDispatcher::setObserver(Observer* observer) {
    impl_->observer = observer;
}

void EventDispatcher::dispatchTouches(TouchPhase phase, const std::vector<Touch>& input) {
    if (impl_->dispatching == 0) ++impl_->inputs;
    if (impl_->observer && impl_->dispatching == 0) impl_->observer->onTouches(phase, input);
    if (phase == TouchPhase::Began && !input.empty()) impl_->lastInput = InputKind::Touch;
    const bool ending = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
    if (!impl_->enabled) {
        if (ending) {
            // The listeners that claimed these touches get no end or cancel call.
            for (const Touch& t : input) impl_->forgetTouch(t.id);
        }
        return;
    }

    // Taken before `dispatching` goes up: the outermost dispatch uses set 0, one made inside its
    // handler set 1.
    Impl::Scratch& buffers = impl_->scratchFor(impl_->dispatching);
    if (!impl_->trackTouches(phase, input, buffers)) return;

    ++impl_->dispatching;
    std::vector<RefPtr<EventListener>>& listeners = buffers.listeners;
    impl_->order(true, listeners);
    for (const RefPtr<EventListener>& ref : listeners) {
        EventListener* l = ref.get();
        if (!impl_->served(l)) continue;
        if (l->kind_ == EventListener::Kind::TouchOneByOne) {
            impl_->serveOneByOne(static_cast<TouchOneByOneListener*>(l), phase, buffers);
        } else {
            impl_->serveAllAtOnce(static_cast<TouchAllAtOnceListener*>(l), phase, buffers);
        }
    }
    if (ending) {
        for (const Touch& t : buffers.work) impl_->forgetTouch(t.id);
    }
    --impl_->dispatching;
    impl_->settle();
    // Cleared after `settle`: this may release the last reference to a removed listener, and its
    // destruction then finds the lists already tidy.
    listeners.clear();
}

void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    if (impl_->dispatching == 0) ++impl_->inputs;
    if (impl_->observer && impl_->dispatching == 0) impl_->observer->onKey(code, pressed);
    if (pressed) impl_->lastInput = isGamepadKey(code) ? InputKind::Gamepad : InputKind::Keyboard;
    if (!impl_->enabled) return;
    std::vector<RefPtr<EventListener>>& listeners = impl_->scratchFor(impl_->dispatching).listeners;
    ++impl_->dispatching;
    impl_->order(false, listeners);
    for (const RefPtr<EventListener>& ref : listeners) {
        // `order(false)` lets through no touch kinds, and `Key` is the one kind left, so the cast
        // holds.
        auto* key = static_cast<KeyListener*>(ref.get());
        if (!impl_->served(key)) continue;
        const std::function<void(KeyCode)>& handler = pressed ? key->onKeyPressed : key->onKeyReleased;
        if (handler) handler(code);
        // Reached without a handler as well, and also when the handler has just removed the
        // listener: the key still stops here.
        if (key->swallowKeys) break;
    }
    --impl_->dispatching;
    impl_->settle();
    listeners.clear();
}

}  // namespace engine
