#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

// A node that writes what happens to it ("enter:a", "exit:a", "draw:a", "update:a", "tick:a") into a shared
// log, and can run a hook on entering or drawing (to change the tree while it is being walked).
class ProbeNode : public engine::Node {
  public:
    static engine::RefPtr<ProbeNode> create(std::vector<std::string>& log, const std::string& name) {
        return engine::RefPtr<ProbeNode>(new ProbeNode(log, name));
    }

    void onEnter() override {
        Node::onEnter();
        log_.push_back("enter:" + getName());
        if (onEnterHook) onEnterHook(this);
    }
    void onExit() override {
        log_.push_back("exit:" + getName());
        Node::onExit();
    }
    void draw(engine::RenderQueue&, const engine::Affine&, float opacity) override {
        log_.push_back("draw:" + getName());
        drawnOpacity = opacity;
        if (onDrawHook) onDrawHook(this);
    }
    void update(float dt) override {
        log_.push_back("update:" + getName());
        lastDt = dt;
    }
    // A member call for the scheduler.
    void tick(float dt) {
        log_.push_back("tick:" + getName());
        ++ticks;
        lastDt = dt;
        if (onTickHook) onTickHook(this);
    }
    void otherTick(float) { ++otherTicks; }

    std::function<void(ProbeNode*)> onEnterHook;
    std::function<void(ProbeNode*)> onDrawHook;
    std::function<void(ProbeNode*)> onTickHook;
    float drawnOpacity = -1;
    float lastDt = -1;
    int ticks = 0;
    int otherTicks = 0;

  private:
    ProbeNode(std::vector<std::string>& log, const std::string& name) : log_(log) { setName(name); }
    std::vector<std::string>& log_;
};

// The entries of the log that start with `prefix`, in order.
inline std::vector<std::string> entriesWith(const std::vector<std::string>& log, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& e : log)
        if (e.compare(0, prefix.size(), prefix) == 0) out.push_back(e);
    return out;
}
