/*
 * Shows one notice at a time: posting records it and builds its node, stepping expires it, and
 * drawing visits it.
 */
#include "engine/scene/NoticeBoard.h"

#include "engine/math/Affine.h"

namespace engine {

void NoticeBoard::post(const std::string& text) {
    posted_.push_back(text);
    if (posted_.size() > kRemembered) posted_.pop_front();
    shown_ = text;
    timeLeft_ = kShowSeconds;
    // Built once per post, so a look set later affects only later notices.
    node_ = look_ ? look_(text) : nullptr;
}

void NoticeBoard::step(float dt) {
    if (shown_.empty()) return;
    timeLeft_ -= dt;
    if (timeLeft_ <= 0) clear();
}

void NoticeBoard::draw(RenderQueue& queue) {
    if (node_) node_->visit(queue, Affine::identity(), 1.0f);
}

void NoticeBoard::clear() {
    shown_.clear();
    timeLeft_ = 0;
    node_ = nullptr;
}

}  // namespace engine
