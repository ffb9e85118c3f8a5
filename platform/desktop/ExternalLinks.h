#pragma once

#include <string>

// Hands web addresses to the desktop's browser.
class ExternalLinks {
  public:
    // True for an "http://" or "https://" address (scheme in any case) with a host part, in valid UTF-8,
    // without whitespace of any kind, quotes, shell or other characters no address needs ("$`\\<>{}|^"),
    // and without Unicode control or format characters (a direction override can disguise an address).
    static bool isOpenableUrl(const std::string& url);
    // Opens an openable address with xdg-open (found in an absolute directory of PATH), passing it as one
    // argument (never through a shell) and without waiting for the browser. False when the address is refused
    // or xdg-open cannot be started.
    static bool openInBrowser(const std::string& url);
};
