#pragma once

#include "platform/desktop/DesktopDialogs.h"

// The browser's answers to the native side's requests: the rating question and messages in the page's own
// dialogs, and links in a new tab that gets no handle on the game's page.
class WebDialogs : public DesktopDialogs {
  public:
    RateChoice askRateGame() override;
    void showMessage(const std::string& title, const std::string& text) override;
    // Opens the address in a new tab with "noopener" and "noreferrer".
    void openUrl(const std::string& url) override;
};
