#pragma once

class Bomb;

// What a bomb reports to while it goes off: the level that laid it.
class BlastHost {
  public:
    virtual ~BlastHost() = default;

    // The fuse has burnt down (or a detonation or another blast sets the bomb off): measure and burst.
    virtual void explodingCommand(Bomb* bomb) = 0;
    // The blast's first picture shows: uncover and burst what it reaches, set off the bombs it covers.
    virtual void handleBombExploding(Bomb* bomb) = 0;
    // The blast is over and the bomb is idle again.
    virtual void handleBombExploded(Bomb* bomb) = 0;
};
