// Where the X server has a window: its own translation unit, as Xlib's macros meet gtest's.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace qv::test
{

bool WindowOnScreen(SDL_Window* window, int& x, int& y, int& w, int& h)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    XSync(display, False);
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, info.info.x11.window, &a))
        return false;
    ::Window child;
    XTranslateCoordinates(display, info.info.x11.window, a.root, 0, 0, &x, &y, &child);
    w = a.width;
    h = a.height;
    return true;
}

} // namespace qv::test
