#pragma once

#include <deque>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

class RenderQueue;

// Short notices for the player, laid over whatever scene runs (a save that failed, a data directory that
// cannot be written). Anyone may post a line; the newest one shows for a few seconds. How a notice looks is
// the app's: it sets a look that turns the text into a node, drawn above the scenes. Without a look the
// notices are only recorded.
class NoticeBoard {
  public:
    static constexpr float kShowSeconds = 6.0f;
    // How many of the latest notices are remembered.
    static constexpr size_t kRemembered = 16;
    // The global z a look gives its nodes: above every scene and the fade of a scene change.
    static constexpr float kGlobalZ = std::numeric_limits<float>::max();
    // Makes the node that shows `text`, in design points; null shows nothing.
    using Look = std::function<RefPtr<Node>(const std::string& text)>;

    void setLook(Look look) { look_ = std::move(look); }
    // Shows `text` now, in place of the notice showing, for kShowSeconds of play.
    void post(const std::string& text);
    // Shows `text` for as long as what it tells lasts (progress that cannot be kept), until withdraw(text).
    // A notice posted meanwhile shows for its time, and then this one again.
    void postLasting(const std::string& text);
    // Ends the lasting notice `text` (the fault is over); any other notice is left alone.
    void withdraw(const std::string& text);
    // The lasting notice, "" when none.
    const std::string& lastingText() const { return lasting_; }
    // The notice showing, "" when none.
    const std::string& shownText() const { return shown_; }
    // The latest notices posted, oldest first.
    const std::deque<std::string>& posted() const { return posted_; }

    // Stage hooks: counts the showing notice's time down; draws it.
    void step(float dt);
    void draw(RenderQueue& queue);
    // Takes every notice away, the lasting one too.
    void clear();

  private:
    void show(const std::string& text, float seconds);
    void hideShown();

    Look look_;
    RefPtr<Node> node_;
    std::string shown_;
    std::string lasting_;
    RefPtr<Node> lastingNode_;  // made once, shown again whenever a passing notice ends
    float timeLeft_ = 0;
    std::deque<std::string> posted_;
};

}  // namespace engine
