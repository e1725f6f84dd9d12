/*
 * Maps shell calls onto POSIX and xdg-open. Folder lookups hand out item lists that are noted in a
 * set; the set later tells the path call which pointers it may follow and the allocator which
 * blocks need `delete`. An open request, direct or through a shortcut file, comes down to a web
 * address that has to pass one check before a process is spawned. A named mutex is a lock on a
 * file and lasts while its handle object keeps the descriptor open. While recording is on, boxes
 * and opens go into lists that tests collect.
 */
#include "platform/win32/shell.h"

#include "platform/win32/codepage.h"
#include "platform/win32/handles.h"
#include "platform/win32/message_box.h"
#include "platform/win32/test_api.h"
#include "platform/win32/window.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <set>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

struct ITEMIDLIST
{
    std::string path;
};

namespace
{
bool g_recordBoxes = false;
std::vector<qv::test::MessageBoxRecord> g_boxes;
bool g_recordShell = false;
std::vector<std::vector<std::string>> g_shellOpens;
std::set<const ITEMIDLIST*> g_itemLists;

unsigned char Lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    size_t length = std::strlen(prefix);
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (Lower(text[i]) != Lower(prefix[i]))
            return false;
    return true;
}

bool EndsWithNoCase(const std::string& text, const char* suffix)
{
    size_t length = std::strlen(suffix);
    // The size test comes first, as the subtraction would wrap for a text shorter than the suffix.
    return text.size() >= length && StartsWithNoCase(text.substr(text.size() - length), suffix);
}

// mkdir -p; true when the folder exists afterwards.
bool MakeFolders(const std::string& path)
{
    // Starts at 1 so that the root itself is not created. "/a/b" makes "/a" at 2 and "/a/b" at 4,
    // where the end counts as a slash.
    for (size_t pos = 1; pos <= path.size(); ++pos)
    {
        if (pos < path.size() && path[pos] != '/')
            continue;
        std::string part = path.substr(0, pos);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // mkdir gives EEXIST for a plain file of that name too, so the path is checked to be a folder.
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class CShellMalloc : public IMalloc
{
public:
    void* Alloc(SIZE_T size) override { return std::malloc(size); }
    void Free(void* block) override
    {
        // The pointer is only compared, not followed, until the set confirms it. Lists hold a
        // std::string and need `delete`; blocks from Alloc, and null, go to free.
        auto* list = static_cast<ITEMIDLIST*>(block);
        if (g_itemLists.erase(list))
            delete list;
        else
            std::free(block);
    }
    // The allocator is a static object, so the count is fixed and Release destroys nothing.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};
CShellMalloc g_shellMalloc;

// Holds the lock through `fd`: closing the descriptor gives up the flock. -1 means the handle
// carries no lock, as for an unnamed mutex or one held elsewhere.
struct SMutex : qv::detail::KernelObject
{
    int fd = -1;
    ~SMutex() override
    {
        if (fd >= 0)
            close(fd);
    }
};

// Only absolute http and https addresses without blanks or control characters.
bool IsWebAddress(const std::string& url)
{
    size_t rest;
    if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else
        return false;
    if (url.size() <= rest)
        return false;
    // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative and
    // fail the blank test.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F)
            return false;
    return true;
}

// The first "URL=" line of a web shortcut.
std::string ShortcutAddress(const std::string& contents)
{
    size_t pos = 0;
    while (pos < contents.size())
    {
        // The explicit length 3 puts the NUL into the set; without it the literal would be cut off
        // before it.
        size_t end = contents.find_first_of(std::string("\r\n\0", 3), pos);
        if (end == std::string::npos)
            end = contents.size();
        std::string line = contents.substr(pos, end - pos);
        pos = end + 1;
        size_t first = line.find_first_not_of(" \t");
        size_t equals = line.find('=');
        if (first == std::string::npos || equals == std::string::npos)
            continue;
        std::string key = line.substr(first, equals - first);
        key.erase(key.find_last_not_of(" \t") + 1);
        // Three characters plus the prefix test make this a match of the whole key. "URL = x"
        // yields key "URL" and value "x".
        if (key.size() != 3 || !StartsWithNoCase(key, "url"))
            continue;
        std::string value = line.substr(equals + 1);
        size_t begin = value.find_first_not_of(" \t");
        if (begin == std::string::npos)
            return "";
        value.erase(value.find_last_not_of(" \t") + 1);
        return value.substr(begin);
    }
    return "";
}

HINSTANCE ShellResult(INT_PTR value)
{
    return reinterpret_cast<HINSTANCE>(value);
}

HINSTANCE OpenWebAddress(const std::string& url)
{
    std::vector<std::string> args = {"xdg-open", url};
    if (g_recordShell)
    {
        g_shellOpens.push_back(args);
        return ShellResult(42);
    }
    if (qv::NullWindows())
    {
        std::fprintf(stderr, "Not opening %s without a display\n", url.c_str());
        return ShellResult(42);
    }
    std::vector<char*> argv;
    // argv points into the strings of `args`, which must not change or go away before the spawn.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid;
    int error = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ);
    if (error != 0)
    {
        std::fprintf(stderr, "Could not start xdg-open: %s\n", std::strerror(error));
        return ShellResult(SE_ERR_NOASSOC);
    }
    // Waiting for the child keeps it from staying a zombie; a detached thread does it so that the
    // caller is not held up until xdg-open ends.
    std::thread(
        [pid]
        {
            int status;
            waitpid(pid, &status, 0);
        })
        .detach();
    return ShellResult(42);
}
} // namespace

std::string qv::AppDataFolder()
{
    std::string folder;
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
    {
        folder = data;
    }
    else
    {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/')
        {
            passwd* entry = getpwuid(getuid());
            home = entry ? entry->pw_dir : nullptr;
        }
        if (!home || home[0] != '/')
            return "";
        folder = std::string(home) + "/.local/share";
    }
    // "/data//" becomes "/data", while a lone "/" is kept.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

HRESULT SHGetSpecialFolderLocation(HWND, int folder, LPITEMIDLIST* list)
{
    if (!list)
        return E_INVALIDARG;
    *list = nullptr;
    // The low byte names the folder and the create flag lies above it: 0x801A & 0xFF is 0x1A.
    if ((folder & 0xFF) != CSIDL_APPDATA)
        return E_INVALIDARG;
    std::string path = qv::AppDataFolder();
    if (path.empty())
        return E_FAIL;
    struct stat st;
    bool exists = stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (!exists && (!(folder & CSIDL_FLAG_CREATE) || !MakeFolders(path)))
        return E_FAIL;
    // The caller owns the list and gives it back through Free of the allocator from SHGetMalloc,
    // which also takes it out of the set.
    auto* item = new ITEMIDLIST{path};
    g_itemLists.insert(item);
    *list = item;
    return S_OK;
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path)
{
    if (!path)
        return FALSE;
    path[0] = '\0';
    // Membership is tested before the list is read, so a pointer outside the set is not followed.
    // `path` must offer MAX_PATH bytes, and the size test leaves room for the terminator.
    if (!list || !g_itemLists.count(list) || list->path.size() >= MAX_PATH)
        return FALSE;
    std::memcpy(path, list->path.c_str(), list->path.size() + 1);
    return TRUE;
}

HRESULT SHGetMalloc(LPMALLOC* allocator)
{
    if (!allocator)
        return E_INVALIDARG;
    *allocator = &g_shellMalloc;
    return S_OK;
}

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR, LPCSTR directory, INT)
{
    if (!file || !*file)
        return ShellResult(SE_ERR_FNF);
    if (operation && std::strcmp(operation, "open") != 0)
        return ShellResult(SE_ERR_NOASSOC);
    std::string target = file;
    // Tested before any path handling, so a malformed address is refused and not tried as a file
    // name.
    if (StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://"))
    {
        if (!IsWebAddress(target))
            return ShellResult(SE_ERR_ACCESSDENIED);
        return OpenWebAddress(target);
    }
    bool relative = target[0] != '/' && target[0] != '\\';
    if (directory && *directory && relative)
        target = std::string(directory) + "/" + target;
    std::string path = qv::ResolvePath(target);
    struct stat st;
    // A folder fails here as well and is reported like a missing file.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return ShellResult(SE_ERR_FNF);
    if (EndsWithNoCase(path, ".url"))
    {
        std::string contents;
        if (!qv::ReadWholeFile(path.c_str(), contents))
            return ShellResult(SE_ERR_ACCESSDENIED);
        std::string url = ShortcutAddress(contents);
        if (!IsWebAddress(url))
        {
            std::fprintf(stderr, "Not opening %s: only http and https addresses are opened\n",
                         file);
            return ShellResult(SE_ERR_ACCESSDENIED);
        }
        return OpenWebAddress(url);
    }
    if (EndsWithNoCase(path, ".exe") || EndsWithNoCase(path, ".com") ||
        EndsWithNoCase(path, ".bat"))
    {
        std::fprintf(stderr, "Not starting program %s\n", file);
        return ShellResult(SE_ERR_ACCESSDENIED);
    }
    return ShellResult(SE_ERR_NOASSOC);
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL, LPCSTR name)
{
    auto mutex = std::make_unique<SMutex>();
    // Callers learn from GetLastError whether the mutex was already held, so an older error must
    // not linger.
    SetLastError(ERROR_SUCCESS);
    if (!name || !*name)
        return qv::detail::AddHandle(mutex.release());
    std::string folder = qv::AppDataFolder();
    if (folder.empty() || !MakeFolders(folder))
    {
        std::fprintf(stderr, "No application-data folder for the lock \"%s\"\n", name);
        return qv::detail::AddHandle(mutex.release());
    }
    std::string file = name;
    // A separator would make the name point into another folder: "Global\App" becomes
    // "Global_App.lock".
    for (char& c : file)
        if (c == '/' || c == '\\')
            c = '_';
    std::string path = folder + "/" + file + ".lock";
    // O_CLOEXEC keeps the descriptor out of spawned programs; an inherited copy would keep the
    // lock alive after this process has closed its own.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        std::fprintf(stderr, "Cannot open lock file %s: %s\n", path.c_str(), std::strerror(errno));
        return qv::detail::AddHandle(mutex.release());
    }
    // LOCK_NB returns at once instead of waiting. flock ties the lock to the open file
    // description, so a second call with the same name in this process clashes just as another
    // process would.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        // Saved because close may overwrite errno.
        int error = errno;
        close(fd);
        if (error == EWOULDBLOCK)
            SetLastError(ERROR_ALREADY_EXISTS);
        else
            std::fprintf(stderr, "Cannot lock %s: %s\n", path.c_str(), std::strerror(error));
        return qv::detail::AddHandle(mutex.release());
    }
    mutex->fd = fd;
    return qv::detail::AddHandle(mutex.release());
}

BOOL ReleaseMutex(HANDLE mutex)
{
    return qv::detail::HandleAs<SMutex>(mutex) ? TRUE : FALSE;
}

int MessageBoxA(HWND window, LPCSTR text, LPCSTR caption, UINT type)
{
    std::string utf8Text = qv::Cp1251ToUtf8(text ? text : "");
    std::string utf8Caption = qv::Cp1251ToUtf8(caption ? caption : "");
    if (utf8Caption.empty())
        std::fprintf(stderr, "%s\n", utf8Text.c_str());
    else
        std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
    // Records keep the bytes as passed, not the UTF-8 written to standard error. Tested before the
    // display, so recording works with or without one.
    if (g_recordBoxes)
    {
        g_boxes.push_back({text ? text : "", caption ? caption : "", type});
        return IDOK;
    }
    if (!qv::NullWindows())
        qv::ShowMessageBox(qv::SdlWindow(window), text, caption, type);
    return IDOK;
}

namespace qv::test
{
void RecordMessageBoxes(bool on)
{
    g_recordBoxes = on;
}

std::vector<MessageBoxRecord> TakeMessageBoxes()
{
    std::vector<MessageBoxRecord> boxes;
    // Swapping with an empty list hands over the records and clears them, so the next call brings
    // only newer ones.
    boxes.swap(g_boxes);
    return boxes;
}

void RecordShellOpens(bool on)
{
    // Turning it off leaves the opens recorded so far for TakeShellOpens.
    g_recordShell = on;
}

std::vector<std::vector<std::string>> TakeShellOpens()
{
    std::vector<std::vector<std::string>> opens;
    opens.swap(g_shellOpens);
    return opens;
}
} // namespace qv::test
