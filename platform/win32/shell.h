// Shell and process services: the application-data folder, shell "open", the named mutex and
// message boxes.
#pragma once

#include "platform/win32/error.h"
#include "platform/win32/files.h"
#include "platform/win32/window.h"

// SHGetSpecialFolderLocation
#define CSIDL_APPDATA 0x001A
#define CSIDL_FLAG_CREATE 0x8000

// MessageBoxA
#define MB_OK 0x00000000L
#define MB_ICONHAND 0x00000010L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONINFORMATION MB_ICONASTERISK
#define IDOK 1

// ShellExecuteA results at or below 32 are errors.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_NOASSOC 31

struct ITEMIDLIST;
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;

struct IMalloc
{
    virtual ~IMalloc() = default;
    virtual void* Alloc(SIZE_T size) = 0;
    virtual void Free(void* block) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
};
typedef IMalloc* LPMALLOC;

// CSIDL_APPDATA: $XDG_DATA_HOME when it is an absolute path, else ~/.local/share;
// CSIDL_FLAG_CREATE creates it when missing.
HRESULT SHGetSpecialFolderLocation(HWND owner, int folder, LPITEMIDLIST* list);
// Copies the path (at most MAX_PATH characters with the terminator).
BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path);
HRESULT SHGetMalloc(LPMALLOC* allocator);

// "open" of a web shortcut (".url": its URL= line) or of an http/https address starts xdg-open
// with an argument vector; other schemes are refused, programs (".exe") are never started and
// a missing file does nothing. Results above 32 mean success.
HINSTANCE ShellExecuteA(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                        LPCSTR directory, INT showCommand);

// A named mutex held as an flock'd lock file in the application-data folder. When another
// process (or an earlier call) holds it, the handle is still returned and GetLastError gives
// ERROR_ALREADY_EXISTS.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
BOOL ReleaseMutex(HANDLE mutex);

// Always a line on standard error; a box of this process when there is a display (nothing
// forks); recorded instead of shown when a test asks. Returns IDOK.
int MessageBoxA(HWND window, LPCSTR text, LPCSTR caption, UINT type);

namespace qv
{
// The application-data folder without trailing slash; empty when there is none.
std::string AppDataFolder();
} // namespace qv
