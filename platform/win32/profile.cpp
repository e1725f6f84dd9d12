/*
 * Answers INI queries along two routes that share one line reader. One scans bytes in memory and
 * stops at the first match; the other turns a whole file into nested hash maps and keeps them in a
 * process-wide cache. A profile call locks the cache, checks with stat whether the kept parse
 * still stands for the file, rereads it if not, and copies the answer out before unlocking. The
 * rule that the first section and the first key win is written out in both routes, so the two have
 * to change together.
 */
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

// A NUL ends a line too, so no name or value contains one. In a CR LF pair the LF starts an empty
// line, which ReadLine leaves as INI_OTHER.
bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r' || c == '\0';
}

// Folds ASCII letters only; bytes from 0x80 up, such as cp1251 Cyrillic, have to match exactly.
unsigned char Lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

// [begin, end) trimmed of blanks on both sides.
void Trim(const char*& begin, const char*& end)
{
    while (begin < end && IsBlank(*begin))
        ++begin;
    while (end > begin && IsBlank(end[-1]))
        --end;
}

bool EqualNoCase(const char* begin, const char* end, std::string_view name)
{
    if (static_cast<size_t>(end - begin) != name.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i)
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

// The pointers lead into the bytes being read and own nothing, so they are good only while those
// bytes stay in place.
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
    // Text behind the first ']' is dropped, and without a ']' the name runs to the end of the
    // line: "[ Video ] x" and "[Video" both give "Video".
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
    // Such lines keep the INI_OTHER set by ReadLine. Reading *begin needs a non-empty range, which
    // ReadLine ensures. The split is at the first '=', so "a=b=c" is key "a" with value "b=c".
    if (*begin == ';' || !equals)
        return;
    const char* keyBegin = begin;
    const char* keyEnd = equals;
    Trim(keyBegin, keyEnd);
    const char* valueBegin = equals + 1;
    const char* valueEnd = last;
    Trim(valueBegin, valueEnd);
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    // Quotes come off after trimming, so blanks inside them survive.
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

// `bufferSize` must be at least 1, or `bufferSize - 1` wraps; IniGetString and
// GetPrivateProfileStringA return before this when it is 0. With a size of 4, "abcdef" is stored
// as "abc" and 3 is returned.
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
    // Not trimmed again: ReadKey has done it, and blanks that stood inside quotes must stay.
    if (value)
        return CopyOut(value->data(), value->size(), buffer, bufferSize);
    const char* fallback = defaultValue ? defaultValue : "";
    size_t length = std::strlen(fallback);
    while (length > 0 && IsBlank(fallback[length - 1]))
        --length;
    return CopyOut(fallback, length, buffer, bufferSize);
}
} // namespace

// Builds no maps on the way, and leaves `value` alone when the result is false.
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

// Hashes the lowered bytes, since names that SIniNameEqual takes as equal must have equal hashes
// or the map would miss them.
size_t qv::SIniNameHash::operator()(std::string_view name) const
{
    size_t hash = 14695981039346656037ull;
    for (char c : name)
        hash = (hash ^ Lower(static_cast<unsigned char>(c))) * 1099511628211ull;
    return hash;
}

bool qv::SIniNameEqual::operator()(std::string_view a, std::string_view b) const
{
    return EqualNoCase(a.data(), a.data() + a.size(), b);
}

void qv::IniParse(const char* data, size_t size, SIniFile& file)
{
    file.sections.clear();
    if (!data)
        return;
    const char* end = data + size;
    IniNameMap<std::string>* current = nullptr;
    for (const char* line = data; line < end;)
    {
        SIniLine l;
        line = ReadLine(line, end, l);
        if (l.kind == INI_SECTION)
        {
            // A later section of a name already seen is ignored.
            auto [it, fresh] = file.sections.try_emplace(std::string(l.name, l.nameEnd));
            // Null makes the keys under a repeated header be skipped, like keys before the first
            // header. The pointer stays good while later sections are added, because unordered_map
            // does not move its elements on a rehash.
            current = fresh ? &it->second : nullptr;
        }
        else if (l.kind == INI_KEY && current)
        {
            current->try_emplace(std::string(l.name, l.nameEnd), l.value, l.valueEnd);
        }
    }
}

// The result points into `file` and lasts only until that is parsed again or destroyed.
const std::string* qv::IniFind(const SIniFile& file, const char* section, const char* key)
{
    if (!section || !key)
        return nullptr;
    auto s = file.sections.find(std::string_view(section));
    if (s == file.sections.end())
        return nullptr;
    auto k = s->second.find(std::string_view(key));
    return k == s->second.end() ? nullptr : &k->second;
}

// Unsigned arithmetic makes overflow wrap at 2^32: "4294967297" gives 1 and "-5" gives 4294967291.
// Reading ends at the first non-digit, so "12px" gives 12 and "0x10" gives 0.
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
// Checked before a new name is added, so the map can reach 65 entries; the next call then empties
// it whole.
constexpr size_t MOST_FILES = 64;

long long Nanoseconds(const timespec& t)
{
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

struct SCachedIni
{
    struct stat st = {};
    // True once the file was over two seconds old when read. Until then equal times do not prove
    // equal bytes, and Refresh reads the file again.
    bool settled = false;
    // Kept so that a reread with equal bytes can go on using `parsed`.
    std::string contents;
    qv::SIniFile parsed;
};

// Device and inode notice another file put under the same name; the change time notices an edit
// whose modification time was set back.
bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           Nanoseconds(a.st_mtim) == Nanoseconds(b.st_mtim) &&
           Nanoseconds(a.st_ctim) == Nanoseconds(b.st_ctim);
}

struct SNameHash
{
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};

struct SIniCache
{
    // Guards all the members below.
    std::mutex lock;
    // By the name the game gives.
    std::unordered_map<std::string, SCachedIni, SNameHash, std::equal_to<>> files;
    unsigned writesSeen = 0;
    int reads = 0;
    bool keep = true; // false: every ask reads and parses the file anew
    std::string path; // of the last file asked for
};

SIniCache& Cache()
{
    static SIniCache cache;
    return cache;
}

// The file the name stands for (into path) and its times; false when there is none.
bool StatFile(const char* fileName, std::string& path, struct stat& st)
{
    path = fileName;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    // The name with its slashes turned is tried first; ResolvePath is asked only when that finds
    // nothing.
    if (!path.empty() && stat(path.c_str(), &st) == 0)
        return true;
    path = qv::ResolvePath(fileName);
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

// Reads the file into the entry, parsing it when its bytes differ from those parsed before.
bool ReadInto(SIniCache& cache, SCachedIni& entry, bool known, const struct stat& st)
{
    timespec now;
    // Taken before the read, so the time spent reading cannot make a fresh file look settled.
    clock_gettime(CLOCK_REALTIME, &now);
    std::string contents;
    ++cache.reads;
    if (!qv::ReadWholeFile(cache.path.c_str(), contents))
        return false;
    if (!known || contents != entry.contents)
    {
        qv::IniParse(contents.data(), contents.size(), entry.parsed);
        entry.contents = std::move(contents);
    }
    // These times are from before the read: if a settled file changes in between, the next
    // SameFile fails and it is read again.
    entry.st = st;
    // A file modified at second 10 and read at 11.5 is not settled, since 12 < 11.5 is false; read
    // at 12.5 it is.
    entry.settled = Nanoseconds(st.st_mtim) + SETTLE_NS < Nanoseconds(now);
    return true;
}

// The parse of the named file, kept when the file is the one read before, else read anew; null
// when the file cannot be read.
const qv::SIniFile* Refresh(SIniCache& cache, const char* fileName)
{
    // With `keep` off this empties the map on every call, so no file is known and each ask reads
    // anew.
    if (!cache.keep || qv::FileWrites() != cache.writesSeen || cache.files.size() > MOST_FILES)
    {
        cache.files.clear();
        cache.writesSeen = qv::FileWrites();
    }
    struct stat st;
    auto found = cache.files.find(std::string_view(fileName));
    if (!StatFile(fileName, cache.path, st))
    {
        if (found != cache.files.end())
            cache.files.erase(found);
        return nullptr;
    }
    const bool known = found != cache.files.end();
    if (known && found->second.settled && SameFile(found->second.st, st))
        return &found->second.parsed;
    if (!known)
        found = cache.files.try_emplace(fileName).first;
    if (!ReadInto(cache, found->second, known, st))
    {
        // Drops an entry made just above as well as an older one, so a failed read leaves no empty
        // or stale parse behind.
        cache.files.erase(found);
        return nullptr;
    }
    return &found->second.parsed;
}

// Calls `use` with the key's value in the named file, or with null when the file, the section
// or the key is missing.
template <class F> auto WithValue(LPCSTR fileName, LPCSTR section, LPCSTR key, F use)
{
    SIniCache& cache = Cache();
    // `use` runs with the lock held. It must be done with the value when it returns, as the
    // pointer leads into the cache, and must not call a profile function, since a thread cannot
    // lock a std::mutex twice.
    std::lock_guard<std::mutex> hold(cache.lock);
    const qv::SIniFile* file = fileName ? Refresh(cache, fileName) : nullptr;
    return use(file ? qv::IniFind(*file, section, key) : nullptr);
}
} // namespace

int qv::test::IniFileReads()
{
    SIniCache& cache = Cache();
    std::lock_guard<std::mutex> hold(cache.lock);
    return cache.reads;
}

void qv::test::ForgetIniFiles()
{
    SIniCache& cache = Cache();
    std::lock_guard<std::mutex> hold(cache.lock);
    // The read count goes on and is not reset here.
    cache.files.clear();
}

void qv::test::KeepIniParses(bool keep)
{
    SIniCache& cache = Cache();
    std::lock_guard<std::mutex> hold(cache.lock);
    cache.keep = keep;
    cache.files.clear();
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD bufferSize, LPCSTR fileName)
{
    if (!buffer || bufferSize == 0)
        return 0;
    return WithValue(fileName, section, key,
                     [&](const std::string* value)
                     { return CopyValueOrDefault(value, defaultValue, buffer, bufferSize); });
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    // The default is cast, so -1 comes back as 4294967295. c_str() loses nothing, as values hold
    // no NUL.
    return WithValue(fileName, section, key,
                     [&](const std::string* value)
                     {
                         return !value || value->empty() ? static_cast<UINT>(defaultValue)
                                                         : qv::IniParseInt(value->c_str());
                     });
}
