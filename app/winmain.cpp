// The program's entry: application-data folders, single-instance guard, settings, window,
// loading and the message loop.
#include "app/winmain.h"

#include "app/gameapp.h"
#include "game/settings.h"
#include "menu/menu.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace
{
// Appends text to a zero-terminated path of the given buffer size, cutting what does not fit.
void AppendToPath(char* path, size_t size, const char* text)
{
    const size_t used = std::strlen(path);
    if (used + 1 >= size)
        return;
    std::strncat(path, text, size - used - 1);
}

// Creates "Tandrel\Quorvex2 Vantor" in the user's application-data folder and leaves its path,
// ending with a backslash, in path. The current folder is the same afterwards.
void PrepareAppDataFolder(char* path, size_t size)
{
    path[0] = '\0';
    LPITEMIDLIST list = nullptr;
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, &list)))
    {
        char shellPath[MAX_PATH] = "";
        if (SHGetPathFromIDListA(list, shellPath))
            std::snprintf(path, size, "%s", shellPath);
        LPMALLOC allocator = nullptr;
        if (SUCCEEDED(SHGetMalloc(&allocator)) && allocator)
        {
            allocator->Free(list);
            allocator->Release();
        }
    }

    char startDir[APP_PATH_SIZE] = "";
    GetCurrentDirectoryA(sizeof(startDir), startDir);
    // Without a shell folder the program's own folder holds the settings.
    if (path[0] == '\0')
        std::snprintf(path, size, "%s", startDir);

    SetCurrentDirectoryA(path);
    CreateDirectoryA("Tandrel", nullptr);
    AppendToPath(path, size, "\\Tandrel");
    SetCurrentDirectoryA(path);
    CreateDirectoryA("Quorvex2 Vantor", nullptr);
    AppendToPath(path, size, "\\Quorvex2 Vantor\\");
    SetCurrentDirectoryA(startDir);
}
} // namespace

LRESULT CALLBACK AppWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!g_currentApp)
        return DefWindowProcA(window, message, wParam, lParam);
    return g_currentApp->MsgProc(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    PrepareAppDataFolder(g_app.appDataPath, sizeof(g_app.appDataPath));

    // A second instance starts nothing and leaves the first alone. The mutex goes with the
    // process.
    g_gameApp.mutex = CreateMutexA(nullptr, TRUE, "Quorvex 2");
    if (GetLastError() == ERROR_ALREADY_EXISTS || !g_gameApp.mutex)
        return 0;

    g_menu = new (std::nothrow) CMenu;

    bool loaded = true;
    if (!LoadSettings("config.cf4") && !LoadOldSettings("config.cfg"))
        loaded = false;
    g_gameApp.settingsLoaded = loaded;

    if (FAILED(g_gameApp.CreateMainWindow(instance, loaded)))
        return 0;
    g_gameApp.LoadAll();
    return g_gameApp.Run();
}
