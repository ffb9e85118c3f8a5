#pragma once

class MButton;

// The sound and music volumes: the switches of the menu and the popups, the settings screen's steps and
// their stored values. A volume is a percentage, 0 to 100 in steps of 10, kept in the settings store and
// heard at once; a switch turns it off (0) or full on (100), and any value but 0 shows as on.
class AudioSwitches {
  public:
    static constexpr int kStep = 10;
    static constexpr int kFull = 100;

    // Gives the audio engine the stored volumes; a stored value out of range or off the steps is told on
    // stderr and replaced by full volume.
    static void applyStored();
    static int musicPercent();
    static int soundPercent();
    // Sets, stores and applies a volume (clamped to 0..100, rounded to a step).
    static void setMusicPercent(int percent);
    static void setSoundPercent(int percent);

    // Shows the picture of the current state on the button (null: nothing to show).
    static void showSound(MButton* button);
    static void showMusic(MButton* button);
    // Flips the volume between on and off and shows the new state.
    static void toggleSound(MButton* button);
    static void toggleMusic(MButton* button);
};
