#pragma once

class MButton;

// The sound and music switches of the menu and the popups. They are the audio engine's effects and music
// volumes (on 1, off 0, any other non-zero value reads as on) and are not stored.
class AudioSwitches {
  public:
    // Shows the picture of the current state on the button (null: nothing to show).
    static void showSound(MButton* button);
    static void showMusic(MButton* button);
    // Flips the volume between on and off and shows the new state.
    static void toggleSound(MButton* button);
    static void toggleMusic(MButton* button);
};
