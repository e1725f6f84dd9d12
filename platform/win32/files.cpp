/*
 * Maps Windows file calls onto POSIX ones. A path is normalised and resolved component by
 * component against the folders on disk, then handed to fopen, chdir, mkdir or opendir; the
 * directory calls translate errno into the last-error value. A search reads and sorts its complete
 * list of names in FindFirstFileA and keeps it behind a handle, which FindNextFileA steps through
 * and FindClose destroys.
 */
#include "platform/win32/files.h"

#include "platform/win32/handles.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Folds ASCII letters only; other bytes must match exactly.
unsigned char Lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

// Order of search results: case-insensitive, then by bytes.
bool NameLess(const std::string& a, const std::string& b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
    {
        unsigned char x = Lower(a[i]), y = Lower(b[i]);
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Names that differ only in case still get a fixed order, so the sorted list does not depend
    // on the order readdir gives.
    return a < b;
}

std::string Normalise(const std::string& path)
{
    std::string out;
    out.reserve(path.size());
    for (char c : path)
    {
        if (c == '\\')
            c = '/';
        // Compares with the last character written, so mixed runs such as a slash after a
        // backslash collapse to one '/'.
        if (c == '/' && !out.empty() && out.back() == '/')
            continue;
        out += c;
    }
    return out;
}

bool Exists(const std::string& path)
{
    struct stat st;
    // lstat does not follow links, so a dangling link counts as existing and keeps its spelling.
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    // An empty folder means the current directory. A folder that cannot be opened gives an empty
    // list.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return names;
    while (dirent* entry = readdir(dir))
        names.emplace_back(entry->d_name);
    closedir(dir);
    return names;
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// '*' any run, '?' any one character, case-insensitive.
bool WildcardMatch(const std::string& pattern, const std::string& name)
{
    // starP is the last '*' seen and starN the place in the name where its run ends. On a mismatch
    // the run grows by one character and matching restarts after the star: "*ab" against "aab"
    // fails at the second 'a', retries with the star covering the first 'a', and succeeds.
    size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n])))
        {
            ++p;
            ++n;
        }
        else if (p < pattern.size() && pattern[p] == '*')
        {
            starP = p++;
            starN = n;
        }
        else if (starP != std::string::npos)
        {
            p = starP + 1;
            n = ++starN;
        }
        else
        {
            return false;
        }
    }
    // The name is used up, so only stars, which may match nothing, can remain: "a*" matches "a".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

DWORD ErrorFromErrno(int error)
{
    switch (error)
    {
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

// One search, with its names fixed at the start. index is the entry last returned, or names.size()
// once the search has run out.
struct SFind : qv::detail::KernelObject
{
    std::string folder;
    std::vector<std::string> names;
    size_t index = 0;
};

void FillFindData(const SFind& find, LPWIN32_FIND_DATAA data)
{
    std::memset(data, 0, sizeof(*data));
    const std::string& name = find.names[find.index];
    // The copy includes the terminator and fits because FindFirstFileA admits only names shorter
    // than MAX_PATH.
    std::memcpy(data->cFileName, name.c_str(), name.size() + 1);
    struct stat st;
    if (stat(Join(find.folder, name).c_str(), &st) != 0)
    {
        // An entry that cannot be examined is still reported, with zero size and times.
        data->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
        return;
    }
    data->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    // A size of 5 GiB, for example, splits into high 1 and low 1073741824.
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    // 100 ns steps since 1601.
    uint64_t ticks = (static_cast<uint64_t>(st.st_mtime) + 11644473600ull) * 10000000ull;
    data->ftLastWriteTime = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    data->ftCreationTime = data->ftLastWriteTime;
    data->ftLastAccessTime = data->ftLastWriteTime;
}
} // namespace

std::string qv::ResolvePath(const std::string& path)
{
    std::string normal = Normalise(path);
    if (normal.empty())
        return normal;
    bool absolute = normal[0] == '/';
    bool trailing = normal.size() > 1 && normal.back() == '/';

    std::string out = absolute ? "/" : "";
    // Once a component is not found, nothing below it can exist, so the rest is appended without
    // looking at the disk.
    bool missing = false;
    size_t pos = absolute ? 1 : 0;
    while (pos < normal.size())
    {
        size_t end = normal.find('/', pos);
        if (end == std::string::npos)
            end = normal.size();
        std::string part = normal.substr(pos, end - pos);
        pos = end + 1;
        std::string exact = Join(out, part);
        // An exact spelling wins before the folder is listed, so a case variant is used only when
        // the given name is absent.
        if (missing || part == "." || part == ".." || Exists(exact))
        {
            out = exact;
            continue;
        }
        std::string best;
        // Of several case variants the smallest by bytes is taken, whatever the listing order:
        // "map" finds "MAP" before "Map".
        for (const std::string& name : ListFolder(out))
            if (EqualNoCase(name, part) && (best.empty() || name < best))
                best = name;
        if (best.empty())
        {
            missing = true;
            out = exact;
        }
        else
        {
            out = Join(out, best);
        }
    }
    // Splitting into components drops a final slash; it is put back here.
    if (trailing && out.back() != '/')
        out += '/';
    return out;
}

namespace
{
std::atomic<unsigned> s_fileWrites{0};
}

FILE* qv::OpenFile(const char* path, const char* mode)
{
    if (!path || !mode || !*path)
        return nullptr;
    // Every mode that can write counts, including "r+".
    if (std::strpbrk(mode, "wa+"))
        ++s_fileWrites;
    return std::fopen(ResolvePath(path).c_str(), mode);
}

unsigned qv::FileWrites()
{
    return s_fileWrites;
}

bool qv::ReadWholeFile(const char* path, std::string& contents)
{
    contents.clear();
    FILE* file = OpenFile(path, "rb");
    if (!file)
        return false;
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        contents.append(chunk, got);
    // fread returns 0 both at the end and on an error; ferror tells them apart. After an error,
    // contents holds what was read until then.
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer)
{
    std::vector<char> cwd(4096);
    while (!getcwd(cwd.data(), cwd.size()))
    {
        if (errno != ERANGE)
        {
            SetLastError(ErrorFromErrno(errno));
            return 0;
        }
        // ERANGE means the path did not fit, so the buffer doubles and getcwd runs again.
        cwd.resize(cwd.size() * 2);
    }
    size_t length = std::strlen(cwd.data());
    if (!buffer || bufferLength < length + 1)
        return static_cast<DWORD>(length + 1);
    std::memcpy(buffer, cwd.data(), length + 1);
    return static_cast<DWORD>(length);
}

BOOL SetCurrentDirectoryA(LPCSTR path)
{
    if (!path || !*path)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (chdir(qv::ResolvePath(path).c_str()) != 0)
    {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES)
{
    if (!path || !*path)
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (mkdir(qv::ResolvePath(path).c_str(), 0777) != 0)
    {
        DWORD error = ErrorFromErrno(errno);
        // mkdir gives ENOENT when a parent folder is missing, which Windows callers expect as
        // ERROR_PATH_NOT_FOUND.
        SetLastError(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error);
        return FALSE;
    }
    return TRUE;
}

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    if (!pattern || !data)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string normal = Normalise(pattern);
    size_t slash = normal.rfind('/');
    // The slash stays with the folder, so a pattern directly under the root keeps "/" and not an
    // empty string. "levels\*.bbl" gives "levels/" and "*.bbl".
    std::string folder = slash == std::string::npos ? "" : normal.substr(0, slash + 1);
    std::string mask = slash == std::string::npos ? normal : normal.substr(slash + 1);
    // In Windows "*.*" matches names without a dot too; WildcardMatch alone would demand one.
    if (mask == "*.*")
        mask = "*";
    if (mask.empty())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto find = std::make_unique<SFind>();
    find->folder = folder.empty() ? "" : qv::ResolvePath(folder);
    struct stat st;
    if (!find->folder.empty() && (stat(find->folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    for (std::string& name : ListFolder(find->folder))
        if (name.size() < MAX_PATH && WildcardMatch(mask, name))
            find->names.push_back(std::move(name));
    if (find->names.empty())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::sort(find->names.begin(), find->names.end(), NameLess);
    FillFindData(*find, data);
    // The handle table owns the search from here on.
    return qv::detail::AddHandle(find.release());
}

BOOL FindNextFileA(HANDLE handle, LPWIN32_FIND_DATAA data)
{
    SFind* find = qv::detail::HandleAs<SFind>(handle);
    if (!find || !data)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (find->index + 1 >= find->names.size())
    {
        // Parking the index at the end makes further calls fail the same way.
        find->index = find->names.size();
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    ++find->index;
    FillFindData(*find, data);
    return TRUE;
}

BOOL FindClose(HANDLE handle)
{
    // The type check keeps a handle of another kind from being closed here.
    if (!qv::detail::HandleAs<SFind>(handle))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    qv::detail::CloseKernelHandle(handle);
    return TRUE;
}
