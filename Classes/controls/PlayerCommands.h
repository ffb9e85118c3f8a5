#pragma once

// The game commands the controls drive: the on-screen pad and joystick steer, the keyboard also lays,
// detonates and pauses. The level hands its commands to each control when it makes it.
class PlayerCommands {
  public:
    virtual ~PlayerCommands() = default;

    // Steers by an angle in degrees (-180 to 180); unforced angles within a degree of the last are ignored.
    virtual void receiveJoystickCommand(float angle, bool force) = 0;
    // The finger or key was let go: the player stops.
    virtual void pausePlayerMove() = 0;
    virtual void putBombCommand() = 0;
    // Sets off the oldest laid bomb when the remote power is held.
    virtual void explodeCommand() = 0;
    // The pause button: opens the pause menu, or closes the open popup.
    virtual void pauseCommand() = 0;
    // The level stands still (a popup is open, or the level is ending): the keys are dead.
    virtual bool isStopped() const = 0;
    // The detonation button shows.
    virtual bool canDetonate() const = 0;
};
