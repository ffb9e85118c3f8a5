/*
 * Keeps one notice on show, with a lasting one held behind it. Both kinds of post go through show,
 * which sets text, time and node together; step runs the time down and draw visits the node. When
 * a passing notice runs out, step brings back the lasting text and its stored node.
 */
#include "engine/scene/NoticeBoard.h"

#include "engine/math/Affine.h"

namespace engine {

void NoticeBoard::post(const std::string& text) {
    show(text, kShowSeconds);
}

void NoticeBoard::postLasting(const std::string& text) {
    // Repeating the lasting notice on show adds no entry to the record and makes no new node.
    if (lasting_ == text && shown_ == text) return;
    lasting_ = text;
    // Infinity less a finite dt stays infinity, so step does not end this notice.
    show(text, std::numeric_limits<float>::infinity());
    lastingNode_ = node_;
}

void NoticeBoard::withdraw(const std::string& text) {
    if (text.empty() || lasting_ != text) return;
    lasting_.clear();
    lastingNode_ = nullptr;
    if (shown_ == text) hideShown();
}

void NoticeBoard::show(const std::string& text, float seconds) {
    posted_.push_back(text);
    if (posted_.size() > kRemembered) posted_.pop_front();
    shown_ = text;
    timeLeft_ = seconds;
    node_ = look_ ? look_(text) : nullptr;
}

void NoticeBoard::step(float dt) {
    if (shown_.empty()) return;
    timeLeft_ -= dt;
    if (timeLeft_ > 0) return;
    hideShown();
    if (!lasting_.empty()) {
        shown_ = lasting_;
        timeLeft_ = std::numeric_limits<float>::infinity();
        node_ = lastingNode_;
    }
}

void NoticeBoard::draw(RenderQueue& queue) {
    if (node_) node_->visit(queue, Affine::identity(), 1.0f);
}

void NoticeBoard::hideShown() {
    shown_.clear();
    timeLeft_ = 0;
    node_ = nullptr;
}

void NoticeBoard::clear() {
    lasting_.clear();
    lastingNode_ = nullptr;
    hideShown();
}

}  // namespace engine
