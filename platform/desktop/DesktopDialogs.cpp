#include "DesktopDialogs.h"

#include <SDL.h>

#include <cstring>

#include "ScriptedDesktopDialogs.h"
#include "SdlDesktopDialogs.h"

std::unique_ptr<DesktopDialogs> DesktopDialogs::forCurrentDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)
        return std::make_unique<ScriptedDesktopDialogs>();
    return std::make_unique<SdlDesktopDialogs>();
}

const char* DesktopDialogs::answerText(RateChoice choice) {
    switch (choice) {
        case RateChoice::Rate:
            return "rate";
        case RateChoice::Cancel:
            return "cancel";
        case RateChoice::Remind:
            break;
    }
    return "remind";
}
