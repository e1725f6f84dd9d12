#include "platform/win32/display_loss.h"

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace qv
{
namespace
{
using IoErrorHandler = int (*)(void* display);

// The library's own handler would run the program's exit with the display gone: windows, GL
// contexts and the sound would be torn down against a dead connection. Nothing of that is
// needed any more.
int DisplayLost(void*)
{
    std::fprintf(stderr, "The connection to the display was lost; the program ends.\n");
    std::fflush(nullptr);
    _exit(1);
}
} // namespace

void EndOnDisplayLoss()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return;
    // A write to the closed connection then fails and reaches the handler below, instead of
    // ending the program by the signal.
    std::signal(SIGPIPE, SIG_IGN);
    // The X library SDL has loaded; nothing is loaded here that SDL did not load.
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11)
        return;
    using SetHandler = IoErrorHandler (*)(IoErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetIOErrorHandler")))
        set(DisplayLost);
    dlclose(x11);
}
} // namespace qv
