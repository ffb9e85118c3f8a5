#pragma once

#include "engine/bridge/Bridge.h"

// The desktop's stand-in for the phone's host on the message bridge. There is no ad network on the desktop:
// a full-screen ad request is answered "cannot show" and a rewarded video counts as watched, so the game's
// flow never waits. Everything else needs no answer.
class DesktopBridgePeer : public engine::BridgePeer {
public:
    explicit DesktopBridgePeer(engine::Bridge& bridge) : bridge_(bridge) {}

    void onMethod(const std::string& method, const std::string& paramsJson) override;

private:
    engine::Bridge& bridge_;
};
