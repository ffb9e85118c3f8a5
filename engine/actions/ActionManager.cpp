#include "engine/actions/ActionManager.h"

#include <cstdint>
#include <unordered_map>

#include "engine/actions/Action.h"

namespace engine {

namespace {
constexpr size_t kReservedEntries = 256;
constexpr size_t kReservedReleases = 64;
}  // namespace

struct ActionManager::Impl {
    struct Entry {
        RefPtr<Action> action;
        Node* target = nullptr;
        // Not yet through the end of a frame unpaused: its time starts with its next step, which counts none.
        bool fresh = true;
        // The pass it was run during and left out of (see addAction); 0 for none.
        uint64_t leftOutOfPass = 0;
        bool paused = false;
        bool removed = false;
    };

    std::vector<Entry> entries;
    std::unordered_map<const Node*, bool> pausedTargets;
    // References of removed actions, released after the entries are consistent again: releasing an action
    // may destroy nodes, whose destructors come back here.
    std::vector<RefPtr<Action>> releases;
    int locked = 0;
    bool passing = false;
    // Numbers the passes, from 1.
    uint64_t pass = 0;
    bool dirty = false;

    Impl() {
        entries.reserve(kReservedEntries);
        releases.reserve(kReservedReleases);
    }

    void markRemoved(Entry& e) {
        e.removed = true;
        dirty = true;
    }

    // Closes gaps by moving live entries down in order, with w the next free slot: from A,
    // removed, C, the C moves to slot 1 and the vector shrinks to two.
    void compactIfIdle() {
        if (locked > 0 || !dirty) return;
        // Cleared before the releases below, since a destructor reached from them may mark entries
        // again and needs a compaction of its own.
        dirty = false;
        size_t w = 0;
        for (size_t r = 0; r < entries.size(); ++r) {
            if (entries[r].removed) {
                releases.push_back(std::move(entries[r].action));
            } else {
                if (w != r) entries[w] = std::move(entries[r]);
                ++w;
            }
        }
        entries.resize(w);
        while (!releases.empty()) {
            // Taken off the list before its reference goes, so a nested call from a destructor
            // finds the list consistent and can go on draining it.
            RefPtr<Action> last = std::move(releases.back());
            releases.pop_back();
        }
    }

    // Marks the entry removed and lets the action know; the reference outlives its stop().
    void stopEntry(size_t i) {
        RefPtr<Action> keep = entries[i].action;
        // Marked before stop(), so removing the same action from within its stop() finds no live
        // entry and does not stop it twice.
        markRemoved(entries[i]);
        keep->stop();
    }
};

ActionManager::ActionManager() : impl_(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() {
    // The entries are moved out first, so a destructor that calls back while they are released
    // finds an empty list. No stop() runs here.
    std::vector<Impl::Entry> dead;
    dead.swap(impl_->entries);
    dead.clear();
}

void ActionManager::addAction(Action* action, Node* target, bool paused, bool fromNextPass) {
    if (!action || !target) return;
    for (const Impl::Entry& e : impl_->entries) {
        if (e.action.get() == action && !e.removed) return;
    }
    auto state = impl_->pausedTargets.try_emplace(target, paused).first;
    Impl::Entry e;
    e.action = RefPtr<Action>(action);
    e.target = target;
    e.paused = state->second;
    if (fromNextPass && impl_->passing) e.leftOutOfPass = impl_->pass;
    impl_->entries.push_back(std::move(e));
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (size_t i = 0; i < impl_->entries.size(); ++i) {
        if (impl_->entries[i].action.get() == action && !impl_->entries[i].removed) {
            impl_->stopEntry(i);
            break;
        }
    }
    impl_->compactIfIdle();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    // addAction gives every target a pause state, so a target without one has no live entries.
    if (!target || impl_->pausedTargets.find(target) == impl_->pausedTargets.end()) return;
    ++impl_->locked;  // stop() may run further actions; they must not move the entries under this walk
    for (size_t i = 0; i < impl_->entries.size(); ++i) {
        if (impl_->entries[i].target == target && !impl_->entries[i].removed) impl_->stopEntry(i);
    }
    --impl_->locked;
    impl_->compactIfIdle();
}

void ActionManager::forgetTarget(Node* target) {
    auto it = impl_->pausedTargets.find(target);
    if (it == impl_->pausedTargets.end()) return;
    impl_->pausedTargets.erase(it);
    for (Impl::Entry& e : impl_->entries) {
        if (e.target == target && !e.removed) {
            impl_->markRemoved(e);
            e.action->target_ = nullptr;
        }
    }
    impl_->compactIfIdle();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Impl::Entry& e : impl_->entries) {
        if (e.target == target && !e.removed && e.action->getTag() == tag) return e.action.get();
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    size_t n = 0;
    for (const Impl::Entry& e : impl_->entries) {
        if (e.target == target && !e.removed) ++n;
    }
    return n;
}

size_t ActionManager::getActionCount() const {
    size_t n = 0;
    for (const Impl::Entry& e : impl_->entries) {
        if (!e.removed) ++n;
    }
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (!target) return;
    // Recorded even for a node without actions, so one added later waits whatever its caller
    // passes as paused.
    impl_->pausedTargets[target] = true;
    for (Impl::Entry& e : impl_->entries) {
        if (e.target == target) e.paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    auto it = impl_->pausedTargets.find(target);
    if (it == impl_->pausedTargets.end() || !it->second) return;
    it->second = false;
    for (Impl::Entry& e : impl_->entries) {
        if (e.target == target) e.paused = false;
    }
}

bool ActionManager::isTargetPaused(const Node* target) const {
    auto it = impl_->pausedTargets.find(target);
    return it != impl_->pausedTargets.end() && it->second;
}

void ActionManager::update(float dt) {
    ++impl_->locked;
    impl_->passing = true;
    const uint64_t pass = ++impl_->pass;
    // Indexed, not iterated: actions run during the pass grow the vector and are stepped in it.
    for (size_t i = 0; i < impl_->entries.size(); ++i) {
        Impl::Entry& e = impl_->entries[i];
        if (e.removed || e.paused || e.leftOutOfPass == pass) continue;
        const float credit = e.fresh ? 0.0f : dt;
        e.fresh = false;
        Action* action = e.action.get();
        action->step(credit);
        if (!impl_->entries[i].removed && action->isDone()) impl_->stopEntry(i);
    }
    impl_->passing = false;
    --impl_->locked;
    impl_->compactIfIdle();
}

void ActionManager::endFrame() {
    for (Impl::Entry& e : impl_->entries) {
        // One left out of this frame's pass starts its time with its first step, in the next one.
        if (!e.paused && e.leftOutOfPass != impl_->pass) e.fresh = false;
    }
}

}  // namespace engine
