/*
 * Chains timed actions by keeping its own clock and handing each part only the time that falls
 * inside it. Starting the sequence starts part 0 alone; after that, advance finishes and stops the
 * current part and starts its successor, possibly several in one step. current_ and partStart_
 * move together, so the current part's local time is elapsed_ minus partStart_.
 */
#include "engine/actions/Sequence.h"

namespace engine {

namespace {

std::vector<RefPtr<FiniteTimeAction>> withoutNulls(const std::vector<RefPtr<FiniteTimeAction>>& parts) {
    std::vector<RefPtr<FiniteTimeAction>> out;
    for (const auto& p : parts) {
        if (p) out.push_back(p);
    }
    return out;
}

// Takes the raw list, because the base class is constructed before parts_ is filtered, so nulls
// are skipped here too.
float totalDuration(const std::vector<RefPtr<FiniteTimeAction>>& parts) {
    double sum = 0;
    for (const auto& p : parts) {
        if (p) sum += p->getDuration();
    }
    return static_cast<float>(sum);
}

}  // namespace

RefPtr<Sequence> Sequence::create(std::initializer_list<RefPtr<FiniteTimeAction>> parts) {
    return create(std::vector<RefPtr<FiniteTimeAction>>(parts));
}

RefPtr<Sequence> Sequence::create(const std::vector<RefPtr<FiniteTimeAction>>& parts) {
    return RefPtr<Sequence>(new Sequence(parts));
}

Sequence::Sequence(const std::vector<RefPtr<FiniteTimeAction>>& parts)
    : FiniteTimeAction(totalDuration(parts)), parts_(withoutNulls(parts)) {}

void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    current_ = 0;
    partStart_ = 0;
    if (!parts_.empty()) parts_[0]->startWithTarget(target);
}

void Sequence::advance(double dt) {
    firstTick_ = false;
    if (dt > 0) elapsed_ += dt;
    const unsigned starts = starts_;
    // Parts are measured against the sequence's own clock, so time given to a part that ended within the
    // tolerance is not lost or gained by the ones after it.
    while (current_ < parts_.size()) {
        FiniteTimeAction* part = parts_[current_].get();
        const double local = elapsed_ - partStart_;
        const double d = part->getDuration();
        if (local + kActionTimeEpsilon < d) {
            // Hands over only what the part has not yet had: with parts of 0.5 and 1.0 and one
            // step of 0.7, the second gets 0.2.
            const double give = local - part->getElapsed();
            part->advance(give > 0 ? give : 0);
            return;
        }
        part->advance(part->getRemaining());
        if (!target_ || starts_ != starts) return;  // stopped or restarted by the part
        part->stop();
        partStart_ += d;
        ++current_;
        if (current_ < parts_.size()) parts_[current_]->startWithTarget(target_);
    }
}

bool Sequence::isDone() const {
    // An empty sequence is done after its first advance, not before.
    return !firstTick_ && current_ >= parts_.size();
}

void Sequence::stop() {
    // Once the last part has ended, current_ is past the end and no part is stopped twice.
    if (target_ && current_ < parts_.size()) parts_[current_]->stop();
    FiniteTimeAction::stop();
}

}  // namespace engine
