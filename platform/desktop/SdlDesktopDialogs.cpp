/*
 * Shows the rating question and plain messages as modal SDL boxes, so these calls block until the
 * box is closed, and hands links to ExternalLinks. The button ids carry the RateChoice values, so
 * the pressed id maps straight back to a choice.
 */
#include "SdlDesktopDialogs.h"

#include <SDL.h>

#include "ExternalLinks.h"

namespace {

constexpr const char* kTitle = "Torvek";

}  // namespace

DesktopDialogs::RateChoice SdlDesktopDialogs::askRateGame() {
    // SDL lays the buttons out in the order given; the ids are the choices.
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, static_cast<int>(RateChoice::Rate), "Rate now"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, static_cast<int>(RateChoice::Remind), "Remind me later"},
        {0, static_cast<int>(RateChoice::Cancel), "No, thanks"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    // SDL accepts null here (no window has the focus) and shows the box without a parent.
    box.window = SDL_GetKeyboardFocus();
    box.title = kTitle;
    box.message = "Enjoying Torvek? Would you like to rate it?";
    box.numbuttons = SDL_arraysize(buttons);
    box.buttons = buttons;
    // SDL also reports -1 for a box closed without a button; the default branch below takes that
    // as Remind.
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) return RateChoice::Remind;
    switch (chosen) {
        case static_cast<int>(RateChoice::Rate):
            return RateChoice::Rate;
        case static_cast<int>(RateChoice::Cancel):
            return RateChoice::Cancel;
        default:
            return RateChoice::Remind;
    }
}

void SdlDesktopDialogs::showMessage(const std::string& title, const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), SDL_GetKeyboardFocus());
}

void SdlDesktopDialogs::openUrl(const std::string& url) {
    ExternalLinks::openInBrowser(url);
}
