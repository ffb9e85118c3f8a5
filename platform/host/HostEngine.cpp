/*
 * Installs the engine, connects the host's peer and input to it, and takes them apart again in an
 * order that leaves nothing pointing at a destroyed object.
 */
#include "HostEngine.h"

#include <SDL.h>

#include "HostInput.h"
#include "engine/scene/Stage.h"

void HostEngine::requestContext(const TorvekApp::ContextAttributes& a) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
}

HostEngine::HostEngine(engine::Engine::Config config, engine::Size frame, HostBridgePeer::Services services)
    : engine_(engine::Engine::install(std::move(config))) {
    engine_.stage().setFrameSize(frame);
    peer_ = std::make_unique<HostBridgePeer>(engine_.bridge(), std::move(services));
    engine_.bridge().setPeer(peer_.get());
    input_ = std::make_unique<HostInput>(engine_.stage());
}

HostEngine::~HostEngine() {
    // The bridge was given a plain pointer. peer_ itself is freed after this body, when the engine
    // is already gone.
    engine_.bridge().setPeer(nullptr);
    // The input was built on the engine's stage, so it goes before the engine does.
    input_.reset();
    engine::Engine::uninstall();
}
