#pragma once

// Paces the game's fixed frames against a clock, for the desktop's window and the web page alike: every
// frame advances the game by the same time, so that a run can be replayed exactly. A late frame is made up
// by the next ones coming sooner, up to kMaxBehindSeconds behind; beyond that the lost time is given up.
class FrameClock {
  public:
    static constexpr double kMaxBehindSeconds = 0.25;
    // A frame may start this share of the interval early: a display refreshing at the game's own rate
    // delivers its frames a little before or after their time, and each should still step one frame.
    static constexpr double kEarlyShare = 0.25;

    explicit FrameClock(double intervalSeconds);

    // Forgets the time since the last frame (the app was in the background): the next frame is due at once.
    void restart() { stale_ = true; }
    // True when a frame is due at `now` (seconds); it then counts as stepped and the next one is due an
    // interval later.
    bool takeFrame(double now);
    // Seconds from `now` until the next frame is due, 0 when one is due.
    double secondsToNext(double now) const;
    // The same in whole milliseconds, rounded up: a host sleeping that long wakes when the frame is due,
    // never before it, so it does not spin through waits of 0 ms. 0 when one is due.
    int millisecondsToNext(double now) const;
    double interval() const { return interval_; }
    // The most frames takeFrame gives at one time: those of kMaxBehindSeconds, and the one due.
    int mostFramesAtOnce() const;

  private:
    double interval_;
    double next_ = 0;
    bool stale_ = true;
};
