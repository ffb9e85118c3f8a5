/*
 * Turns a power-up kind into a sprite: the kind picks a frame name from a table, and the frame's
 * picture is scaled to one fixed width.
 */
#include "bombs/PlayerUtility.h"

namespace {

constexpr float kUtilityWidth = 34.0f;

// Indexed directly by the kind's value, so the entries must stay in the order of the enum.
constexpr const char* kFrameNames[] = {
    "bombStretch.png", "addBomb.png",     "remoteBomb.png",   "speed.png",
    "bombThough.png",  "wallThrough.png", "questionMark.png", "nonExploded.png",
};

}  // namespace

const char* PlayerUtility::frameNameOf(int type) {
    if (type < utilityBombStretch || type > utilityNonExploded) return nullptr;
    return kFrameNames[type];
}

engine::RefPtr<PlayerUtility> PlayerUtility::create(utilityType type) {
    engine::RefPtr<PlayerUtility> utility(new PlayerUtility());
    if (!utility->initUtility(type)) return nullptr;
    return utility;
}

bool PlayerUtility::initUtility(utilityType type) {
    const char* frameName = frameNameOf(type);
    if (!frameName || !initWithSpriteFrameName(frameName)) return false;
    const float width = getContentSize().width;
    // One factor for both axes keeps the proportions: a 68-point picture gets 0.5.
    if (width > 0) setScale(kUtilityWidth / width);
    utilityKind = type;
    return true;
}
