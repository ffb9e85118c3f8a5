#include "WebDialogs.h"

#include <emscripten.h>

#include "platform/desktop/ExternalLinks.h"

EM_JS(int, torvek_confirm, (const char* text), { return window.confirm(UTF8ToString(text)) ? 1 : 0; });
EM_JS(void, torvek_alert, (const char* text), { window.alert(UTF8ToString(text)); });
EM_JS(void, torvek_open_tab, (const char* url), {
    // No opener: the new tab cannot reach or navigate this page.
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});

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
