#pragma once

#include <memory>

#include "engine/Engine.h"
#include "engine/math/Size.h"
#include "game/TorvekApp.h"
#include "platform/host/HostBridgePeer.h"

class HostInput;

// The engine as both hosts run it: installed, sized to the host's frame, its bridge answered by the host's
// peer and its stage fed by the host's input. Destroying it takes them down in the reverse order: the peer
// off the bridge, the input, the engine (scenes first), then the peer.
class HostEngine {
  public:
    // Asks SDL for the drawing context the app wants; before the window or canvas is made.
    static void requestContext(const TorvekApp::ContextAttributes& attributes);

    HostEngine(engine::Engine::Config config, engine::Size frame, HostBridgePeer::Services services);
    ~HostEngine();
    HostEngine(const HostEngine&) = delete;
    HostEngine& operator=(const HostEngine&) = delete;

    engine::Engine& engine() { return engine_; }
    HostInput& input() { return *input_; }

  private:
    engine::Engine& engine_;
    std::unique_ptr<HostBridgePeer> peer_;
    std::unique_ptr<HostInput> input_;
};
