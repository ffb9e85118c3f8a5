#pragma once

#include "DesktopDialogs.h"

// The desktop's dialogs as SDL message boxes over the game's window; links go to the browser.
class SdlDesktopDialogs : public DesktopDialogs {
  public:
    // A box that cannot be shown, or one closed without a choice, answers Remind: the player was not
    // really asked, so the question comes back later.
    RateChoice askRateGame() override;
    void showMessage(const std::string& title, const std::string& text) override;
    void openUrl(const std::string& url) override;
};
