#pragma once

#include <memory>
#include <string>

// What the desktop shows the player outside the game's own screen for the native side's requests: the
// rating question, a message, and the browser. The real one uses SDL's message boxes; headless runs and
// tests use scripted answers.
class DesktopDialogs {
  public:
    enum class RateChoice { Rate, Remind, Cancel };

    virtual ~DesktopDialogs() = default;

    // Asks whether the player wants to rate the game now, later or never; blocks until answered.
    virtual RateChoice askRateGame() = 0;
    // Shows a text with one button; blocks until closed.
    virtual void showMessage(const std::string& title, const std::string& text) = 0;
    // Opens an address in the browser. Callers pass only addresses ExternalLinks::isOpenableUrl accepts.
    virtual void openUrl(const std::string& url) = 0;

    // SDL's message boxes when there is a display to show them on; otherwise (SDL's dummy video driver,
    // or no video at all) scripted answers that never block.
    static std::unique_ptr<DesktopDialogs> forCurrentDisplay();
    // The answer's word on the bridge: "rate", "remind" or "cancel".
    static const char* answerText(RateChoice choice);
};
