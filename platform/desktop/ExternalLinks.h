#pragma once

#include <string>

// Hands web addresses to the desktop's browser.
class ExternalLinks {
  public:
    // True for an "http://" or "https://" address (scheme in any case) with a host part and no control
    // characters (bytes below 0x20, 0x7F, and U+0080..U+009F in UTF-8).
    static bool isOpenableUrl(const std::string& url);
    // Opens an openable address with xdg-open (found in PATH), passing it as one argument (never through a
    // shell) and without waiting for the browser. False when the address is refused or xdg-open cannot be
    // started.
    static bool openInBrowser(const std::string& url);
};
