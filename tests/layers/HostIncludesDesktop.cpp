// Built with the shared hosts' include paths: their own headers and the game's resolve, a host's own do not.
#include "game/TorvekApp.h"
#include "platform/desktop/DesktopBrowser.h"
#include "platform/host/HostEngine.h"
