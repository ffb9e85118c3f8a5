#pragma once

namespace engine {

// Paces a host's loop at a fixed frame interval on a clock of seconds: frames fall due one interval apart,
// a late frame is made up by the next ones coming sooner, up to `maxBehind` seconds behind (then the clock
// starts over from now). Between frames the host waits the time this gives, in whole milliseconds rounded
// up, so that it sleeps until the frame is due instead of spinning through waits of 0 ms.
class FramePacer {
  public:
    FramePacer(double interval, double maxBehind);
    // Milliseconds to wait at `now` before the next frame is due; 0 when it is due.
    int millisecondsToWait(double now);
    // A frame was stepped: the next one is due an interval after it was.
    void frameStepped() { next_ += interval_; }
    // Time spent away (in the background) is not made up: the next frame is due at once.
    void restart() { stale_ = true; }

  private:
    double interval_;
    double maxBehind_;
    double next_ = 0;
    bool stale_ = true;
};

}  // namespace engine
