#include "engine/schedule/Scheduler.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// Sums of frame times are compared with this tolerance, so that a timer of whole frames fires in the frame
// that completes it despite rounding.
constexpr double kTimeEpsilon = 1e-5;
constexpr size_t kReserved = 64;

}  // namespace

struct Scheduler::Impl {
    struct Update {
        Node* target = nullptr;
        uint64_t stamp = 0;
        bool paused = false;
        bool removed = false;
    };
    struct Timer {
        Node* target = nullptr;
        ScheduleKey key;
        std::function<void(float)> fn;
        double interval = 0;
        double delay = 0;
        double elapsed = 0;
        unsigned repeat = 0;
        unsigned calls = 0;
        uint64_t stamp = 0;
        bool useDelay = false;
        // Not yet through the end of a frame unpaused: the time of the frame it was scheduled in is not its.
        bool fresh = true;
        bool paused = false;
        bool removed = false;
    };

    std::vector<Update> updates;
    // Timers live on the heap: a callback runs from its timer while others are being added.
    std::vector<std::unique_ptr<Timer>> timers;
    std::unordered_map<const Node*, bool> pausedTargets;
    std::vector<std::unique_ptr<Timer>> releases;
    int locked = 0;
    uint64_t pass = 0;
    bool dirty = false;

    Impl() {
        updates.reserve(kReserved);
        timers.reserve(kReserved);
        releases.reserve(kReserved);
    }

    uint64_t stampNow() const { return locked > 0 ? pass : 0; }

    // Looked up before inserting: the map's emplace builds a node even for a key it already holds, and
    // targets that already have a state are the common case during play.
    bool stateFor(Node* target, bool paused) {
        auto it = pausedTargets.find(target);
        if (it == pausedTargets.end()) it = pausedTargets.emplace(target, paused).first;
        return it->second;
    }

    Timer* findTimer(const Node* target, const ScheduleKey& key) const {
        for (const auto& t : timers) {
            if (t->target == target && !t->removed && t->key == key) return t.get();
        }
        return nullptr;
    }

    void removeTimer(Timer& t) {
        t.removed = true;
        dirty = true;
    }

    // Drops removed entries once nothing walks them. Callbacks are released last: they may hold the last
    // reference to a node, whose destructor comes back here.
    void compactIfIdle() {
        if (locked > 0 || !dirty) return;
        dirty = false;
        size_t w = 0;
        for (size_t r = 0; r < updates.size(); ++r) {
            if (!updates[r].removed) updates[w++] = updates[r];
        }
        updates.resize(w);
        w = 0;
        for (size_t r = 0; r < timers.size(); ++r) {
            if (timers[r]->removed) {
                releases.push_back(std::move(timers[r]));
            } else {
                if (w != r) timers[w] = std::move(timers[r]);
                ++w;
            }
        }
        timers.resize(w);
        while (!releases.empty()) {
            std::unique_ptr<Timer> last = std::move(releases.back());
            releases.pop_back();
        }
    }

    // One call of the timer; a last call takes it out first, so that its callback may schedule it afresh.
    void fire(Timer& t, double standsFor) {
        ++t.calls;
        if (t.repeat != kRepeatForever && t.calls > t.repeat) removeTimer(t);
        t.fn(static_cast<float>(standsFor));
    }

    void advance(Timer& t, double dt) {
        t.elapsed += dt;
        if (t.useDelay) {
            if (t.elapsed + kTimeEpsilon < t.delay) return;
            t.elapsed -= t.delay;
            t.useDelay = false;
            fire(t, t.delay);
            if (t.interval <= kTimeEpsilon) return;
        } else if (t.interval <= kTimeEpsilon) {
            t.elapsed = 0;
            fire(t, dt);
            return;
        }
        // Catch up on a long frame; stop when the callback removes, pauses or makes the timer per-frame.
        while (!t.removed && !t.paused && t.interval > kTimeEpsilon &&
               t.elapsed + kTimeEpsilon >= t.interval) {
            t.elapsed -= t.interval;
            fire(t, t.interval);
        }
    }
};

Scheduler::Scheduler() : impl_(std::make_unique<Impl>()) {}

Scheduler::~Scheduler() {
    std::vector<std::unique_ptr<Impl::Timer>> dead;
    dead.swap(impl_->timers);
    dead.clear();
}

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    if (!target) return;
    for (const Impl::Update& u : impl_->updates) {
        if (u.target == target && !u.removed) return;
    }
    Impl::Update u;
    u.target = target;
    u.stamp = impl_->stampNow();
    u.paused = impl_->stateFor(target, paused);
    impl_->updates.push_back(u);
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (Impl::Update& u : impl_->updates) {
        if (u.target == target && !u.removed) {
            u.removed = true;
            impl_->dirty = true;
        }
    }
    impl_->compactIfIdle();
}

void Scheduler::schedule(Node* target, const ScheduleKey& key, std::function<void(float)> fn, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (!target) return;
    const double iv = interval > 0 ? interval : 0;
    if (Impl::Timer* pending = impl_->findTimer(target, key)) {
        pending->interval = iv;
        return;
    }
    if (!fn) return;
    auto t = std::make_unique<Impl::Timer>();
    t->target = target;
    t->key = key;
    t->fn = std::move(fn);
    t->interval = iv;
    t->delay = delay > 0 ? delay : 0;
    t->useDelay = delay > 0;
    t->repeat = repeat;
    t->stamp = impl_->stampNow();
    t->paused = impl_->stateFor(target, paused);
    impl_->timers.push_back(std::move(t));
}

void Scheduler::unschedule(Node* target, const ScheduleKey& key) {
    if (Impl::Timer* t = impl_->findTimer(target, key)) impl_->removeTimer(*t);
    impl_->compactIfIdle();
}

bool Scheduler::isScheduled(const Node* target, const ScheduleKey& key) const {
    return impl_->findTimer(target, key) != nullptr;
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    if (!target || impl_->pausedTargets.find(target) == impl_->pausedTargets.end()) return;
    for (Impl::Update& u : impl_->updates) {
        if (u.target == target && !u.removed) {
            u.removed = true;
            impl_->dirty = true;
        }
    }
    for (auto& t : impl_->timers) {
        if (t->target == target && !t->removed) impl_->removeTimer(*t);
    }
    impl_->compactIfIdle();
}

void Scheduler::forgetTarget(Node* target) {
    unscheduleAllForTarget(target);
    impl_->pausedTargets.erase(target);
}

void Scheduler::pauseTarget(Node* target) {
    if (!target) return;
    impl_->pausedTargets[target] = true;
    for (Impl::Update& u : impl_->updates) {
        if (u.target == target) u.paused = true;
    }
    for (auto& t : impl_->timers) {
        if (t->target == target) t->paused = true;
    }
}

void Scheduler::resumeTarget(Node* target) {
    auto it = impl_->pausedTargets.find(target);
    if (it == impl_->pausedTargets.end() || !it->second) return;
    it->second = false;
    for (Impl::Update& u : impl_->updates) {
        if (u.target == target) u.paused = false;
    }
    for (auto& t : impl_->timers) {
        if (t->target == target) t->paused = false;
    }
}

bool Scheduler::isTargetPaused(const Node* target) const {
    auto it = impl_->pausedTargets.find(target);
    return it != impl_->pausedTargets.end() && it->second;
}

size_t Scheduler::getTimerCount() const {
    size_t n = 0;
    for (const auto& t : impl_->timers) {
        if (!t->removed) ++n;
    }
    return n;
}

void Scheduler::update(float dt) {
    ++impl_->locked;
    const uint64_t pass = ++impl_->pass;
    // Indexed, not iterated: callbacks may schedule more.
    for (size_t i = 0; i < impl_->updates.size(); ++i) {
        const Impl::Update u = impl_->updates[i];
        if (u.removed || u.paused || u.stamp == pass) continue;
        u.target->update(dt);
    }
    for (size_t i = 0; i < impl_->timers.size(); ++i) {
        Impl::Timer& t = *impl_->timers[i];
        if (t.removed || t.paused || t.stamp == pass) continue;
        const double credit = t.fresh ? 0.0 : dt;
        t.fresh = false;
        impl_->advance(t, credit);
    }
    --impl_->locked;
    impl_->compactIfIdle();
}

void Scheduler::endFrame() {
    for (auto& t : impl_->timers) {
        if (!t->paused) t->fresh = false;
    }
}

}  // namespace engine
