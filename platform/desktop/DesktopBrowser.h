#pragma once

#include <string>

// Hands web addresses to the desktop's browser.
class DesktopBrowser {
  public:
    // Opens an address that ExternalLinks::isOpenableUrl accepts with xdg-open (found in an absolute
    // directory of PATH), passing it as one argument (never through a shell) and without waiting for the
    // browser. False when the address is refused or xdg-open cannot be started.
    static bool openUrl(const std::string& url);
};
