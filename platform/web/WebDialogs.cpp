#include "WebDialogs.h"

#include "platform/desktop/ExternalLinks.h"

// In page/host.js.
extern "C" {
int torvek_confirm(const char* text);
void torvek_alert(const char* text);
void torvek_open_tab(const char* url);
}

DesktopDialogs::RateChoice WebDialogs::askRateGame() {
    return torvek_confirm("Enjoying Torvek? Would you like to rate it?") ? RateChoice::Rate
                                                                         : RateChoice::Remind;
}

void WebDialogs::showMessage(const std::string& title, const std::string& text) {
    torvek_alert((title + "\n\n" + text).c_str());
}

void WebDialogs::openUrl(const std::string& url) {
    if (ExternalLinks::isOpenableUrl(url)) torvek_open_tab(url.c_str());
}
