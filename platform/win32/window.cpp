/*
 * Provides the Win32 window, message and cursor calls on top of SDL, or on plain records when
 * there is no usable video driver or a test asks for that. A handle is a key into one table of
 * window records. SDL events are pumped, turned into queued messages, and reach a window procedure
 * once the caller takes and dispatches them, while SendMessageA calls the procedure at once. A
 * procedure may destroy its own window, which frees the record, so a pointer from Find must not be
 * relied on after such a call.
 */
#include "platform/win32/window.h"

#include "platform/win32/codepage.h"
#include "platform/win32/display_loss.h"
#include "platform/win32/error.h"
#include "platform/win32/test_api.h"
#include "platform/win32/time.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L

namespace
{
struct SClass
{
    std::string name;
    WNDPROC proc;
    HCURSOR cursor;
};

// Visibility and the minimized state live in their own flags, and GetWindowLongA merges them back
// into the style bits it reports.
struct SWindow
{
    // SDL's own id, or a number from g_nextNullId for a window without SDL; events name their
    // window by it.
    uint32_t id = 0;
    SDL_Window* sdl = nullptr;
    WNDPROC proc = nullptr;
    HCURSOR classCursor = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    // For a window without SDL these are the only record of its place. Otherwise Position and Size
    // ask SDL, and these keep the last requested values.
    int x = 0, y = 0, width = 0, height = 0;
    bool visible = false;
    bool iconic = false;
    // Set while WM_DESTROY is being handled, so that a nested DestroyWindow call returns at once.
    bool destroying = false;
};

enum class EVideo
{
    Unknown,
    Real,
    Null
};

EVideo g_video = EVideo::Unknown;
bool g_forceNull = false;
std::vector<SClass> g_classes;
// Keys only grow and the map is ordered, so the first entry is the oldest living window; the
// handling of SDL_QUIT relies on this.
std::map<uintptr_t, std::unique_ptr<SWindow>> g_windows;
// Handles rise by 4 and are not reused, so a stale one is not found instead of naming a newer
// window.
uintptr_t g_nextWindow = 0x1000;
uint32_t g_nextNullId = 0x40000000;
std::deque<MSG> g_queue;
// Kept apart from the queue, so WM_QUIT is delivered only after the waiting messages that match,
// and destroying a window cannot remove it.
bool g_quitPosted = false;
int g_quitCode = 0;
std::vector<std::pair<int, std::function<void(const SDL_Event&)>>> g_listeners;
int g_nextListener = 1;
bool g_pumping = false;
std::function<void()> g_idleHandler;

// Only the addresses of these markers matter; they serve as unique non-null handles.
char g_moduleMarker;
char g_arrowMarker;
HCURSOR const kArrow = reinterpret_cast<HCURSOR>(&g_arrowMarker);
HCURSOR g_cursor = kArrow;
int g_cursorCount = 0;
HWND g_mouseWindow = nullptr;
// Relative to g_mouseWindow; GetCursorPos adds that window's position to get screen coordinates.
POINT g_mouse = {0, 0};
HWND g_active = nullptr;
HWND g_focus = nullptr;

// Chooses between real and null windows once. The choice then holds until UseNullWindows resets
// it, so code that branches on g_video must call this first.
void EnsureSdl()
{
    if (g_video != EVideo::Unknown)
        return;
    if (!g_forceNull && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
    {
        const char* driver = SDL_GetCurrentVideoDriver();
        // SDL's dummy driver shows nothing, so it is treated as having no video at all.
        if (driver && std::strcmp(driver, "dummy") != 0)
        {
            // Windows are made for OpenGL drawing with the depth and stencil buffers of a
            // 24-bit depth, 8-bit stencil surface.
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
            SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
            qv::EndOnDisplayLoss();
            g_video = EVideo::Real;
            return;
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    g_video = EVideo::Null;
    // Null windows still need SDL's event queue, because injected events travel through it.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        std::fprintf(stderr, "SDL events: %s\n", SDL_GetError());
}

// Gives null for a null, unknown or destroyed handle. The pointer stays valid until DestroyWindow
// erases the entry.
SWindow* Find(HWND window)
{
    auto it = g_windows.find(reinterpret_cast<uintptr_t>(window));
    return it == g_windows.end() ? nullptr : it->second.get();
}

void Position(const SWindow& window, int& x, int& y)
{
    x = window.x;
    y = window.y;
    if (window.sdl)
        SDL_GetWindowPosition(window.sdl, &x, &y);
}

void Size(const SWindow& window, int& width, int& height)
{
    width = window.width;
    height = window.height;
    if (window.sdl)
        SDL_GetWindowSize(window.sdl, &width, &height);
}

void ApplyCursor()
{
    // Both conditions must hold: a null cursor hides the pointer even when the count is not
    // negative.
    if (g_video == EVideo::Real)
        SDL_ShowCursor(g_cursorCount >= 0 && g_cursor ? SDL_ENABLE : SDL_DISABLE);
}

// Time and cursor position are stamped when the message is queued, not when it is taken out.
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = timeGetTime();
    GetCursorPos(&msg.pt);
    g_queue.push_back(msg);
}

bool Pending(HWND window, UINT message)
{
    for (const MSG& msg : g_queue)
        if (msg.hwnd == window && msg.message == message)
            return true;
    return false;
}

void SetIconic(HWND handle, SWindow& window, bool iconic)
{
    if (window.iconic == iconic)
        return;
    // The flag changes before the message goes out, so when SDL later reports the same change,
    // Translate sees nothing new and WM_SIZE is not repeated. The send comes last because the
    // procedure may destroy the window.
    window.iconic = iconic;
    int width, height;
    Size(window, width, height);
    SendMessageA(handle, WM_SIZE, iconic ? SIZE_MINIMIZED : SIZE_RESTORED,
                 iconic ? 0 : MAKELPARAM(width, height));
}

void Translate(const SDL_Event& event)
{
    if (event.type == SDL_QUIT)
    {
        if (g_windows.empty())
        {
            PostQuitMessage(0);
            return;
        }
        // Quitting is put to the oldest window as a close request, so the program's own closing
        // path runs. Only without windows does it become a quit message directly.
        HWND main = reinterpret_cast<HWND>(g_windows.begin()->first);
        if (!Pending(main, WM_CLOSE))
            Post(main, WM_CLOSE, 0, 0);
        return;
    }
    if (event.type == SDL_MOUSEMOTION)
    {
        HWND handle = qv::WindowFromId(event.motion.windowID);
        if (!handle)
            return;
        g_mouseWindow = handle;
        g_mouse = {event.motion.x, event.motion.y};
        // The x goes into the low word and y into the high word: (300, 200) becomes 200 * 65536 +
        // 300 = 13107500.
        LPARAM position = MAKELPARAM(event.motion.x, event.motion.y);
        // Like Windows, only the latest mouse position waits in the queue.
        for (MSG& msg : g_queue)
            if (msg.hwnd == handle && msg.message == WM_MOUSEMOVE)
            {
                // The waiting message is changed in place, so it keeps its turn in the queue along
                // with its first time stamp.
                msg.lParam = position;
                return;
            }
        // Queued ahead of the move so the cursor is chosen first; the HTCLIENT in the low word is
        // what DefWindowProcA checks before it sets the class cursor.
        Post(handle, WM_SETCURSOR, reinterpret_cast<WPARAM>(handle),
             MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        Post(handle, WM_MOUSEMOVE, 0, position);
        return;
    }
    if (event.type != SDL_WINDOWEVENT)
        return;
    HWND handle = qv::WindowFromId(event.window.windowID);
    SWindow* window = Find(handle);
    if (!window)
        return;
    switch (event.window.event)
    {
    case SDL_WINDOWEVENT_MINIMIZED:
        // Already true when ShowWindow started the change, which has then sent WM_SIZE itself.
        if (!window->iconic)
        {
            window->iconic = true;
            Post(handle, WM_SIZE, SIZE_MINIMIZED, 0);
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (window->iconic)
        {
            window->iconic = false;
            int width, height;
            Size(*window, width, height);
            Post(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        g_active = g_focus = handle;
        Post(handle, WM_ACTIVATE, WA_ACTIVE, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // If another window gained focus before this loss arrives, g_active already names that one
        // and must be kept.
        if (g_active == handle)
            g_active = g_focus = nullptr;
        Post(handle, WM_ACTIVATE, WA_INACTIVE, 0);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        if (!Pending(handle, WM_CLOSE))
            Post(handle, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

void Handle(const SDL_Event& event)
{
    Translate(event);
    // Iterating over a copy lets a listener add or remove listeners while it runs. Such changes
    // count from the next event, so one removed during this event may still be called.
    auto listeners = g_listeners;
    for (auto& [id, listener] : listeners)
        listener(event);
}

bool Matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (window && msg.hwnd != window)
        return false;
    // Two zeros mean no filter; otherwise both ends of the range are included.
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

// Takes the oldest message that matches and leaves earlier ones that do not match in place.
// Without remove, the same message is found again next time.
bool Take(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, bool remove)
{
    for (auto it = g_queue.begin(); it != g_queue.end(); ++it)
    {
        if (!Matches(*it, window, filterMin, filterMax))
            continue;
        *msg = *it;
        if (remove)
            g_queue.erase(it);
        return true;
    }
    // Reached only when no queued message matches. The window filter is not applied to a quit, but
    // the message range is.
    if (g_quitPosted &&
        ((filterMin == 0 && filterMax == 0) || (WM_QUIT >= filterMin && WM_QUIT <= filterMax)))
    {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(g_quitCode);
        msg->time = timeGetTime();
        if (remove)
            g_quitPosted = false;
        return true;
    }
    return false;
}

void ShowRecord(SWindow& window, bool show)
{
    window.visible = show;
    if (window.sdl)
    {
        if (show)
            SDL_ShowWindow(window.sdl);
        else
            SDL_HideWindow(window.sdl);
    }
}
} // namespace

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    // Only the null name, meaning the program itself, has a handle.
    return moduleName ? nullptr : reinterpret_cast<HMODULE>(&g_moduleMarker);
}

HICON LoadIconA(HINSTANCE, LPCSTR)
{
    // The program carries no icon resources.
    return nullptr;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    // The name is compared as a pointer, not as text.
    return !instance && name == IDC_ARROW ? kArrow : nullptr;
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass)
{
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Class names ignore case, so "Game" and "GAME" clash.
    for (const SClass& known : g_classes)
        if (SDL_strcasecmp(known.name.c_str(), windowClass->lpszClassName) == 0)
        {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    g_classes.push_back(
        {windowClass->lpszClassName, windowClass->lpfnWndProc, windowClass->hCursor});
    return static_cast<ATOM>(0xC000 + g_classes.size() - 1);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    for (auto it = g_classes.begin(); it != g_classes.end(); ++it)
        if (className && SDL_strcasecmp(it->name.c_str(), className) == 0)
        {
            g_classes.erase(it);
            return TRUE;
        }
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return FALSE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param)
{
    const SClass* windowClass = nullptr;
    for (const SClass& known : g_classes)
        if (className && SDL_strcasecmp(known.name.c_str(), className) == 0)
            windowClass = &known;
    if (!windowClass)
    {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    EnsureSdl();
    auto window = std::make_unique<SWindow>();
    // The procedure and cursor are copied into the window, so it keeps working after its class is
    // unregistered.
    window->proc = windowClass->proc;
    window->classCursor = windowClass->cursor;
    // The window is not visible yet; ShowRecord sets that state at the end of creation.
    window->style = style & ~WS_VISIBLE;
    window->exStyle = exStyle;
    window->width = width == CW_USEDEFAULT ? 640 : width;
    window->height = height == CW_USEDEFAULT ? 480 : height;
    window->x = x == CW_USEDEFAULT ? 0 : x;
    window->y = y == CW_USEDEFAULT ? 0 : y;
    if (g_video == EVideo::Real)
    {
        // Created hidden so that nothing appears before the procedure has handled WM_CREATE and
        // the first size and move.
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
        if ((style & WS_POPUP) && !(style & WS_CAPTION))
            flags |= SDL_WINDOW_BORDERLESS;
        // SDL expects UTF-8, while the caller passes text in code page 1251.
        std::string title = qv::Cp1251ToUtf8(windowName ? windowName : "");
        window->sdl = SDL_CreateWindow(title.c_str(), window->x, window->y, window->width,
                                       window->height, flags);
        if (!window->sdl)
        {
            std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        window->id = SDL_GetWindowID(window->sdl);
    }
    else
    {
        window->id = g_nextNullId++;
    }
    HWND handle = reinterpret_cast<HWND>(g_nextWindow);
    g_nextWindow += 4;
    SWindow* record = window.get();
    // The record must be in the table before WM_CREATE, because SendMessageA finds the procedure
    // through it and the handler may already use the handle.
    g_windows[reinterpret_cast<uintptr_t>(handle)] = std::move(window);

    CREATESTRUCTA create{param,      instance,       menu,
                         parent,     record->height, record->width,
                         record->y,  record->x,      static_cast<LONG>(style),
                         windowName, className,      exStyle};
    // A procedure refuses creation by returning -1; the half-made window is then destroyed and the
    // caller gets null.
    if (SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1)
    {
        DestroyWindow(handle);
        return nullptr;
    }
    // The procedure may have destroyed the window during WM_CREATE without returning -1, and
    // record would then point to freed memory.
    if (!Find(handle))
        return nullptr;
    SendMessageA(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(record->width, record->height));
    SendMessageA(handle, WM_MOVE, 0, MAKELPARAM(record->x, record->y));
    if ((style & WS_VISIBLE) && Find(handle))
    {
        ShowRecord(*record, true);
        // Set before the message so that a WM_ACTIVATE handler already sees this window as active.
        g_active = g_focus = handle;
        SendMessageA(handle, WM_ACTIVATE, WA_ACTIVE, 0);
    }
    return Find(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND handle)
{
    SWindow* window = Find(handle);
    if (!window)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (window->destroying)
        return TRUE;
    window->destroying = true;
    // Sent while the record still exists, so the handler can query its window. The handle is
    // looked up again afterwards because that handler ran arbitrary code.
    SendMessageA(handle, WM_DESTROY, 0, 0);
    window = Find(handle);
    if (!window)
        return TRUE;
    if (window->sdl)
        SDL_DestroyWindow(window->sdl);
    g_windows.erase(reinterpret_cast<uintptr_t>(handle));
    // Messages still waiting for this window are dropped. A quit posted from WM_DESTROY survives,
    // since it is a flag and not a queue entry.
    for (auto it = g_queue.begin(); it != g_queue.end();)
        it = it->hwnd == handle ? g_queue.erase(it) : it + 1;
    if (g_active == handle)
        g_active = nullptr;
    if (g_focus == handle)
        g_focus = nullptr;
    if (g_mouseWindow == handle)
        g_mouseWindow = nullptr;
    return TRUE;
}

BOOL IsWindow(HWND handle)
{
    return Find(handle) != nullptr;
}

LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are not part of the command: 0xF063 is handled as 0xF060, SC_CLOSE.
        switch (wParam & 0xFFF0)
        {
        case SC_CLOSE:
            SendMessageA(handle, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(handle, SW_MINIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(handle, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_SETCURSOR:
        // TRUE tells the caller that the cursor has been set. A class without a cursor gets FALSE,
        // and the current cursor stays.
        if (SWindow* window = Find(handle);
            window && LOWORD(lParam) == HTCLIENT && window->classCursor)
        {
            SetCursor(window->classCursor);
            return TRUE;
        }
        return FALSE;
    default:
        return 0;
    }
}

BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!msg)
        return FALSE;
    qv::PumpEvents();
    return Take(msg, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (!msg || (window && !Find(window)))
    {
        // The -1 is not zero, so a loop that tests only for zero does not end on this error.
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    for (;;)
    {
        qv::PumpEvents();
        if (Take(msg, window, filterMin, filterMax, true))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        if (g_video == EVideo::Null && g_idleHandler)
        {
            // The handler takes the place of waiting, so it has to supply a message or event
            // sooner or later, or this loop keeps spinning.
            g_idleHandler();
            continue;
        }
        SDL_Event event;
        // The wait is limited to 100 ms so the queue is looked at again even if SDL stays silent.
        // It removes the event from SDL, so the event must be handled here.
        if (SDL_WaitEventTimeout(&event, 100))
            Handle(event);
    }
}

BOOL TranslateMessage(const MSG*)
{
    // No keyboard messages are made, so there is nothing to translate.
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    // A message posted with a null handle belongs to no window and is dropped here; its reader
    // must act on it before dispatching.
    if (!msg || !msg->hwnd)
        return 0;
    SWindow* window = Find(msg->hwnd);
    if (!window)
        return 0;
    return window->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (handle && !Find(handle))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Post(handle, message, wParam, lParam);
    return TRUE;
}

LRESULT SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    SWindow* window = Find(handle);
    if (!window)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Runs on the caller's stack before returning, ahead of whatever waits in the queue.
    return window->proc(handle, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    // Nothing is queued. A second call before delivery just replaces the exit code.
    g_quitPosted = true;
    g_quitCode = exitCode;
}

BOOL IsIconic(HWND handle)
{
    SWindow* window = Find(handle);
    if (!window)
        return FALSE;
    // SDL's flag may be set before the pump has turned the matching event into a change of the
    // record.
    if (window->sdl && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MINIMIZED))
        return TRUE;
    return window->iconic ? TRUE : FALSE;
}

BOOL ShowWindow(HWND handle, int command)
{
    SWindow* window = Find(handle);
    if (!window)
        return FALSE;
    // The result tells whether the window was visible before, not whether the call succeeded.
    BOOL wasVisible = window->visible ? TRUE : FALSE;
    switch (command)
    {
    case SW_HIDE:
        ShowRecord(*window, false);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        ShowRecord(*window, true);
        if (window->sdl)
            SDL_MinimizeWindow(window->sdl);
        SetIconic(handle, *window, true);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        ShowRecord(*window, true);
        // Has to come before SetIconic, which clears the flag tested here.
        if (window->sdl && window->iconic)
            SDL_RestoreWindow(window->sdl);
        SetIconic(handle, *window, false);
        break;
    default:
        ShowRecord(*window, true);
        break;
    }
    return wasVisible;
}

BOOL UpdateWindow(HWND handle)
{
    return Find(handle) ? TRUE : FALSE;
}

HWND SetActiveWindow(HWND handle)
{
    HWND previous = g_active;
    SWindow* window = Find(handle);
    if (!window)
        return nullptr;
    // Changes only the record and the stacking; no WM_ACTIVATE is sent from here.
    g_active = handle;
    if (window->sdl && window->visible)
        SDL_RaiseWindow(window->sdl);
    return previous;
}

HWND SetFocus(HWND handle)
{
    HWND previous = g_focus;
    // A null handle is accepted and takes the focus away from every window.
    if (handle && !Find(handle))
        return nullptr;
    g_focus = handle;
    return previous;
}

LONG GetWindowLongA(HWND handle, int index)
{
    SWindow* window = Find(handle);
    if (!window)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (index == GWL_STYLE)
    {
        DWORD style = window->style;
        if (window->visible)
            style |= WS_VISIBLE;
        if (window->iconic)
            style |= WS_MINIMIZE;
        return static_cast<LONG>(style);
    }
    if (index == GWL_EXSTYLE)
        return static_cast<LONG>(window->exStyle);
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

LONG SetWindowLongA(HWND handle, int index, LONG value)
{
    SWindow* window = Find(handle);
    if (!window)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // For an index other than the two styles this sets the error and gives 0, and nothing below
    // changes.
    LONG previous = GetWindowLongA(handle, index);
    DWORD bits = static_cast<DWORD>(value);
    if (index == GWL_STYLE)
    {
        // Visibility and minimizing cannot be changed through the style; these bits are dropped
        // and ShowWindow keeps control of them.
        window->style = bits & ~(WS_VISIBLE | WS_MINIMIZE);
        if (window->sdl)
            SDL_SetWindowBordered(window->sdl,
                                  (bits & WS_POPUP) && !(bits & WS_CAPTION) ? SDL_FALSE : SDL_TRUE);
    }
    else if (index == GWL_EXSTYLE)
    {
        window->exStyle = bits;
    }
    return previous;
}

BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    SWindow* window = Find(handle);
    if (!window)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!(flags & SWP_NOMOVE))
    {
        window->x = x;
        window->y = y;
        if (window->sdl)
            SDL_SetWindowPosition(window->sdl, x, y);
    }
    bool resized = false;
    if (!(flags & SWP_NOSIZE))
    {
        int width, height;
        Size(*window, width, height);
        // Measured before the fields are overwritten, since a null window's size is read from
        // them. An unchanged size sends no WM_SIZE.
        resized = width != cx || height != cy;
        window->width = cx;
        window->height = cy;
        if (window->sdl && resized)
            SDL_SetWindowSize(window->sdl, cx, cy);
    }
    if (!(flags & SWP_NOZORDER) && window->sdl &&
        (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST))
        SDL_SetWindowAlwaysOnTop(window->sdl, insertAfter == HWND_TOPMOST ? SDL_TRUE : SDL_FALSE);
    if (flags & SWP_SHOWWINDOW)
        ShowRecord(*window, true);
    if (flags & SWP_HIDEWINDOW)
        ShowRecord(*window, false);
    // A minimized window gets its WM_SIZE on restoring instead. The send comes last because the
    // procedure may destroy the window.
    if (resized && !window->iconic)
        SendMessageA(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cx, cy));
    return TRUE;
}

BOOL GetClientRect(HWND handle, LPRECT rect)
{
    SWindow* window = Find(handle);
    if (!window || !rect)
        return FALSE;
    int width, height;
    Size(*window, width, height);
    *rect = {0, 0, width, height};
    return TRUE;
}

BOOL GetWindowRect(HWND handle, LPRECT rect)
{
    SWindow* window = Find(handle);
    if (!window || !rect)
        return FALSE;
    int x, y, width, height;
    // The frame is not counted: a window at x 100 with width 640 gives left 100 and right 740.
    Position(*window, x, y);
    Size(*window, width, height);
    *rect = {x, y, x + width, y + height};
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD, BOOL)
{
    // The rectangle stays as it is, because window and client sizes are the same here.
    return rect ? TRUE : FALSE;
}

int GetSystemMetrics(int index)
{
    EnsureSdl();
    // Used for null windows and when SDL cannot tell the desktop size.
    int width = 1280, height = 1024;
    SDL_DisplayMode mode;
    if (g_video == EVideo::Real && SDL_GetDesktopDisplayMode(0, &mode) == 0)
    {
        width = mode.w;
        height = mode.h;
    }
    if (index == SM_CXSCREEN)
        return width;
    if (index == SM_CYSCREEN)
        return height;
    return 0;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = g_cursor;
    g_cursor = cursor;
    ApplyCursor();
    return previous;
}

int ShowCursor(BOOL show)
{
    // Calls must balance: after two hides from 0 the count is -2, and two shows are needed before
    // the pointer returns.
    g_cursorCount += show ? 1 : -1;
    ApplyCursor();
    return g_cursorCount;
}

BOOL ClipCursor(const RECT* rect)
{
    // The rectangle's extent is not used: a non-null one confines the mouse to the whole active
    // window, and null releases it.
    SWindow* window = Find(g_active);
    if (window && window->sdl)
        SDL_SetWindowGrab(window->sdl, rect ? SDL_TRUE : SDL_FALSE);
    return TRUE;
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    *point = g_mouse;
    if (SWindow* window = Find(g_mouseWindow))
    {
        int x, y;
        Position(*window, x, y);
        point->x += x;
        point->y += y;
    }
    return TRUE;
}

BOOL ScreenToClient(HWND handle, LPPOINT point)
{
    SWindow* window = Find(handle);
    if (!window || !point)
        return FALSE;
    int x, y;
    Position(*window, x, y);
    // For a window at (100, 50), the screen point (130, 90) becomes (30, 40).
    point->x -= x;
    point->y -= y;
    return TRUE;
}

BOOL ClientToScreen(HWND handle, LPPOINT point)
{
    SWindow* window = Find(handle);
    if (!window || !point)
        return FALSE;
    int x, y;
    Position(*window, x, y);
    point->x += x;
    point->y += y;
    return TRUE;
}

namespace qv
{
SDL_Window* SdlWindow(HWND handle)
{
    SWindow* window = Find(handle);
    return window ? window->sdl : nullptr;
}

uint32_t WindowId(HWND handle)
{
    SWindow* window = Find(handle);
    return window ? window->id : 0;
}

HWND WindowFromId(uint32_t id)
{
    for (auto& [handle, window] : g_windows)
        if (window->id == id)
            return reinterpret_cast<HWND>(handle);
    return nullptr;
}

bool NullWindows()
{
    // Asking settles the choice if it is still open, so UseNullWindows has to be called earlier.
    EnsureSdl();
    return g_video == EVideo::Null;
}

bool CursorShown()
{
    return g_cursorCount >= 0 && g_cursor != nullptr;
}

void PumpEvents()
{
    EnsureSdl();
    // A listener that asks for messages leads back here. The inner call returns at once and the
    // outer loop goes on draining SDL's queue.
    if (g_pumping)
        return;
    g_pumping = true;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Handle(event);
    g_pumping = false;
}

int AddEventListener(std::function<void(const SDL_Event&)> listener)
{
    // Ids start at 1 and are not reused, so a late removal cannot hit a newer listener.
    int id = g_nextListener++;
    g_listeners.emplace_back(id, std::move(listener));
    return id;
}

void RemoveEventListener(int id)
{
    for (auto it = g_listeners.begin(); it != g_listeners.end(); ++it)
        if (it->first == id)
        {
            g_listeners.erase(it);
            return;
        }
}
} // namespace qv

namespace qv::test
{
void UseNullWindows(bool on)
{
    // The wish is stored even while windows are open, but the mode then stays, so that real and
    // null windows do not mix.
    g_forceNull = on;
    if (!g_windows.empty())
        return;
    if (g_video == EVideo::Real && on)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        g_video = EVideo::Unknown;
    }
    else if (g_video == EVideo::Null && !on)
    {
        g_video = EVideo::Unknown;
    }
}

void InjectEvent(const SDL_Event& event)
{
    // Starts SDL's event queue if needed. The event is only queued here and takes effect at the
    // next pump.
    EnsureSdl();
    SDL_Event copy = event;
    if (SDL_PushEvent(&copy) < 0)
        std::fprintf(stderr, "SDL_PushEvent: %s\n", SDL_GetError());
}

void SetIdleHandler(std::function<void()> handler)
{
    // An empty handler brings back the ordinary waiting in GetMessageA.
    g_idleHandler = std::move(handler);
}
} // namespace qv::test
