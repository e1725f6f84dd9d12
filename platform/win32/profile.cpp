#include "platform/win32/profile.h"

#include "platform/win32/files.h"

#include <cstring>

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

DWORD CopyOut(const char* text, size_t length, LPSTR buffer, DWORD bufferSize)
{
    if (length > bufferSize - 1)
        length = bufferSize - 1;
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return static_cast<DWORD>(length);
}
} // namespace

bool qv::IniLookup(const char* data, size_t size, const char* section, const char* key,
                   std::string& value)
{
    if (!data || !section || !key)
        return false;
    const char* end = data + size;
    bool inSection = false;
    const char* line = data;
    while (line < end)
    {
        const char* lineEnd = line;
        while (lineEnd < end && !IsLineEnd(*lineEnd))
            ++lineEnd;
        const char* begin = line;
        const char* last = lineEnd;
        line = lineEnd + 1;
        Trim(begin, last);
        if (begin == last)
            continue;
        if (*begin == '[')
        {
            // Only the first section of a name counts.
            if (inSection)
                return false;
            const char* nameBegin = begin + 1;
            const char* nameEnd = static_cast<const char*>(
                std::memchr(nameBegin, ']', static_cast<size_t>(last - nameBegin)));
            if (!nameEnd)
                nameEnd = last;
            Trim(nameBegin, nameEnd);
            inSection = EqualNoCase(nameBegin, nameEnd, section);
            continue;
        }
        if (!inSection || *begin == ';')
            continue;
        const char* equals =
            static_cast<const char*>(std::memchr(begin, '=', static_cast<size_t>(last - begin)));
        if (!equals)
            continue;
        const char* keyEnd = equals;
        const char* keyBegin = begin;
        Trim(keyBegin, keyEnd);
        if (!EqualNoCase(keyBegin, keyEnd, key))
            continue;
        const char* valueBegin = equals + 1;
        const char* valueEnd = last;
        Trim(valueBegin, valueEnd);
        if (valueEnd - valueBegin >= 2 && (*valueBegin == '"' || *valueBegin == '\'') &&
            valueEnd[-1] == *valueBegin)
        {
            ++valueBegin;
            --valueEnd;
        }
        value.assign(valueBegin, valueEnd);
        return true;
    }
    return false;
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
    if (contents && IniLookup(contents->data(), contents->size(), section, key, value))
        return CopyOut(value.data(), value.size(), buffer, bufferSize);
    const char* fallback = defaultValue ? defaultValue : "";
    size_t length = std::strlen(fallback);
    while (length > 0 && IsBlank(fallback[length - 1]))
        --length;
    return CopyOut(fallback, length, buffer, bufferSize);
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD bufferSize, LPCSTR fileName)
{
    std::string contents;
    bool read = fileName && qv::ReadWholeFile(fileName, contents);
    return qv::IniGetString(read ? &contents : nullptr, section, key, defaultValue, buffer,
                            bufferSize);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    std::string contents;
    std::string value;
    if (!fileName || !qv::ReadWholeFile(fileName, contents) ||
        !qv::IniLookup(contents.data(), contents.size(), section, key, value) || value.empty())
        return static_cast<UINT>(defaultValue);
    return qv::IniParseInt(value.c_str());
}
