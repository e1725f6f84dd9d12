#include "platform/win32/profile.h"

#include "platform/win32/files.h"

#include <cstring>
#include <ctime>
#include <mutex>
#include <sys/stat.h>

namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r' || c == '\0';
}

unsigned char Lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

std::string LowerCopy(const char* begin, const char* end)
{
    std::string out(begin, end);
    for (char& c : out)
        c = static_cast<char>(Lower(static_cast<unsigned char>(c)));
    return out;
}

// [begin, end) trimmed of blanks on both sides.
void Trim(const char*& begin, const char*& end)
{
    while (begin < end && IsBlank(*begin))
        ++begin;
    while (end > begin && IsBlank(end[-1]))
        --end;
}

bool EqualNoCase(const char* begin, const char* end, const char* name)
{
    size_t length = std::strlen(name);
    if (static_cast<size_t>(end - begin) != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (Lower(begin[i]) != Lower(name[i]))
            return false;
    return true;
}

// What one line of a file holds: a section header's name, or a key and its value.
enum EIniLine
{
    INI_OTHER,
    INI_SECTION,
    INI_KEY,
};

struct SIniLine
{
    EIniLine kind = INI_OTHER;
    const char* name = nullptr;
    const char* nameEnd = nullptr;
    const char* value = nullptr;
    const char* valueEnd = nullptr;
};

void ReadHeader(const char* begin, const char* last, SIniLine& out)
{
    const char* nameBegin = begin + 1;
    const char* nameEnd = static_cast<const char*>(
        std::memchr(nameBegin, ']', static_cast<size_t>(last - nameBegin)));
    if (!nameEnd)
        nameEnd = last;
    Trim(nameBegin, nameEnd);
    out = {INI_SECTION, nameBegin, nameEnd};
}

void ReadKey(const char* begin, const char* last, SIniLine& out)
{
    const char* equals =
        static_cast<const char*>(std::memchr(begin, '=', static_cast<size_t>(last - begin)));
    if (*begin == ';' || !equals)
        return;
    const char* keyBegin = begin;
    const char* keyEnd = equals;
    Trim(keyBegin, keyEnd);
    const char* valueBegin = equals + 1;
    const char* valueEnd = last;
    Trim(valueBegin, valueEnd);
    if (valueEnd - valueBegin >= 2 && (*valueBegin == '"' || *valueBegin == '\'') &&
        valueEnd[-1] == *valueBegin)
    {
        ++valueBegin;
        --valueEnd;
    }
    out = {INI_KEY, keyBegin, keyEnd, valueBegin, valueEnd};
}

// Reads the line at `line` into `out`; returns where the next line starts.
const char* ReadLine(const char* line, const char* end, SIniLine& out)
{
    const char* lineEnd = line;
    while (lineEnd < end && !IsLineEnd(*lineEnd))
        ++lineEnd;
    const char* begin = line;
    const char* last = lineEnd;
    Trim(begin, last);
    out = SIniLine();
    if (begin == last)
        return lineEnd + 1;
    if (*begin == '[')
        ReadHeader(begin, last, out);
    else
        ReadKey(begin, last, out);
    return lineEnd + 1;
}

DWORD CopyOut(const char* text, size_t length, LPSTR buffer, DWORD bufferSize)
{
    if (length > bufferSize - 1)
        length = bufferSize - 1;
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return static_cast<DWORD>(length);
}

// The value found, else the default without its trailing blanks.
DWORD CopyValueOrDefault(const std::string* value, LPCSTR defaultValue, LPSTR buffer,
                         DWORD bufferSize)
{
    if (value)
        return CopyOut(value->data(), value->size(), buffer, bufferSize);
    const char* fallback = defaultValue ? defaultValue : "";
    size_t length = std::strlen(fallback);
    while (length > 0 && IsBlank(fallback[length - 1]))
        --length;
    return CopyOut(fallback, length, buffer, bufferSize);
}
} // namespace

bool qv::IniLookup(const char* data, size_t size, const char* section, const char* key,
                   std::string& value)
{
    if (!data || !section || !key)
        return false;
    const char* end = data + size;
    bool inSection = false;
    for (const char* line = data; line < end;)
    {
        SIniLine l;
        line = ReadLine(line, end, l);
        if (l.kind == INI_SECTION)
        {
            // Only the first section of a name counts.
            if (inSection)
                return false;
            inSection = EqualNoCase(l.name, l.nameEnd, section);
        }
        else if (l.kind == INI_KEY && inSection && EqualNoCase(l.name, l.nameEnd, key))
        {
            value.assign(l.value, l.valueEnd);
            return true;
        }
    }
    return false;
}

void qv::IniParse(const char* data, size_t size, SIniFile& file)
{
    file.sections.clear();
    if (!data)
        return;
    const char* end = data + size;
    std::unordered_map<std::string, std::string>* current = nullptr;
    for (const char* line = data; line < end;)
    {
        SIniLine l;
        line = ReadLine(line, end, l);
        if (l.kind == INI_SECTION)
        {
            // A later section of a name already seen is ignored.
            auto [it, fresh] = file.sections.try_emplace(LowerCopy(l.name, l.nameEnd));
            current = fresh ? &it->second : nullptr;
        }
        else if (l.kind == INI_KEY && current)
        {
            current->try_emplace(LowerCopy(l.name, l.nameEnd), l.value, l.valueEnd);
        }
    }
}

const std::string* qv::IniFind(const SIniFile& file, const char* section, const char* key)
{
    if (!section || !key)
        return nullptr;
    auto s = file.sections.find(LowerCopy(section, section + std::strlen(section)));
    if (s == file.sections.end())
        return nullptr;
    auto k = s->second.find(LowerCopy(key, key + std::strlen(key)));
    return k == s->second.end() ? nullptr : &k->second;
}

UINT qv::IniParseInt(const char* text)
{
    if (!text)
        return 0;
    while (IsBlank(*text))
        ++text;
    bool negative = false;
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10u + static_cast<uint32_t>(*text - '0');
    return negative ? 0u - value : value;
}

DWORD qv::IniGetString(const std::string* contents, LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                       LPSTR buffer, DWORD bufferSize)
{
    if (!buffer || bufferSize == 0)
        return 0;
    std::string value;
    const bool found =
        contents && IniLookup(contents->data(), contents->size(), section, key, value);
    return CopyValueOrDefault(found ? &value : nullptr, defaultValue, buffer, bufferSize);
}

namespace
{
// A file changed this recently may change again within the same tick of the file times (two
// seconds on the coarsest file systems) and keep them; it is compared byte for byte.
constexpr long long SETTLE_NS = 2'000'000'000LL;
constexpr size_t MOST_FILES = 64;

long long Nanoseconds(const timespec& t)
{
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

struct SCachedIni
{
    struct stat st = {};
    bool settled = false;
    std::string contents;
    qv::SIniFile parsed;
};

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           Nanoseconds(a.st_mtim) == Nanoseconds(b.st_mtim) &&
           Nanoseconds(a.st_ctim) == Nanoseconds(b.st_ctim);
}

struct SIniCache
{
    std::mutex lock;
    std::unordered_map<std::string, SCachedIni> files; // by the name the game gives
    unsigned writesSeen = 0;
    int reads = 0;
};

SIniCache& Cache()
{
    static SIniCache cache;
    return cache;
}

// The file the name stands for and its times; false when there is none.
bool StatFile(const char* fileName, std::string& path, struct stat& st)
{
    path = fileName;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    if (!path.empty() && stat(path.c_str(), &st) == 0)
        return true;
    path = qv::ResolvePath(fileName);
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

// The entry made current for the file: kept when the file is the one read before, else read
// anew; null when the file cannot be read.
const qv::SIniFile* Refresh(SIniCache& cache, const char* fileName)
{
    if (qv::FileWrites() != cache.writesSeen || cache.files.size() > MOST_FILES)
    {
        cache.files.clear();
        cache.writesSeen = qv::FileWrites();
    }
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    std::string path;
    struct stat st;
    if (!StatFile(fileName, path, st))
    {
        cache.files.erase(fileName);
        return nullptr;
    }
    auto found = cache.files.find(fileName);
    const bool known = found != cache.files.end();
    if (known && found->second.settled && SameFile(found->second.st, st))
        return &found->second.parsed;

    std::string contents;
    ++cache.reads;
    if (!qv::ReadWholeFile(path.c_str(), contents))
    {
        cache.files.erase(fileName);
        return nullptr;
    }
    SCachedIni& entry = cache.files[fileName];
    if (!known || contents != entry.contents)
    {
        qv::IniParse(contents.data(), contents.size(), entry.parsed);
        entry.contents = std::move(contents);
    }
    entry.st = st;
    entry.settled = Nanoseconds(st.st_mtim) + SETTLE_NS < Nanoseconds(now);
    return &entry.parsed;
}

// The value of the key in the named file; false when the file, section or key is missing.
bool ProfileValue(LPCSTR fileName, LPCSTR section, LPCSTR key, std::string& value)
{
    if (!fileName)
        return false;
    SIniCache& cache = Cache();
    std::lock_guard<std::mutex> hold(cache.lock);
    const qv::SIniFile* file = Refresh(cache, fileName);
    const std::string* found = file ? qv::IniFind(*file, section, key) : nullptr;
    if (!found)
        return false;
    value = *found;
    return true;
}
} // namespace

int qv::test::IniFileReads()
{
    SIniCache& cache = Cache();
    std::lock_guard<std::mutex> hold(cache.lock);
    return cache.reads;
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD bufferSize, LPCSTR fileName)
{
    if (!buffer || bufferSize == 0)
        return 0;
    std::string value;
    const bool found = ProfileValue(fileName, section, key, value);
    return CopyValueOrDefault(found ? &value : nullptr, defaultValue, buffer, bufferSize);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    std::string value;
    if (!ProfileValue(fileName, section, key, value) || value.empty())
        return static_cast<UINT>(defaultValue);
    return qv::IniParseInt(value.c_str());
}
