#include "platform/sdl/sdl_start.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

bool sdlSessionBusUnnamed() {
    // An empty address is no address to libdbus: it autolaunches then as well.
    if (const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS"); named && *named) return false;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        struct stat bus;
        const std::string socket = std::string(runtime) + "/bus";
        if (stat(socket.c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode)) return false;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    return true;
}

int sdlStartSubsystem(Uint32 flags) {
    // Once, at SDL's first start (the game's sound device, before main and before any thread):
    // the environment is not changed under threads that may read it.
    static const bool settled = sdlSessionBusUnnamed();
    (void)settled;
    return SDL_InitSubSystem(flags);
}
