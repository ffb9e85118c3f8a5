#pragma once

#include <string>

// Which web addresses the hosts hand to a browser.
class ExternalLinks {
  public:
    // True for an "http://" or "https://" address (scheme in any case) with a host part, in valid UTF-8,
    // without whitespace of any kind, quotes, shell or other characters no address needs ("$`\\<>{}|^"),
    // and without Unicode control or format characters (a direction override can disguise an address).
    static bool isOpenableUrl(const std::string& url);
};
