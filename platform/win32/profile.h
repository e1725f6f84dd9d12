// INI files read with Windows' profile semantics: section and key names case-insensitive, the
// first section of a name and the first key in it win, blanks around names and values trimmed,
// one pair of enclosing quotes dropped, lines starting with ';' ignored, values cut to the buffer
// size minus one. A file name is resolved against the current folder. Bytes are kept as they are.
//
// A file is parsed once and later reads are answered from that parse while it is the same file
// with the same size and times of change to the nanosecond; a file changed within the last two
// seconds is compared byte for byte, so a change within the same clock tick is seen too. Any file
// written through qv::OpenFile drops every parse at once.
#pragma once

#include "platform/win32/types.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

// Returns the number of characters copied (without the terminator). A missing file, section or
// key gives the default (null: empty) with its trailing blanks removed.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD bufferSize, LPCSTR fileName);
// Leading '-' or '+' and decimal digits, the rest ignored; no digits gives 0; a missing or
// empty value gives the default. Negative texts wrap as unsigned 32-bit numbers.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);

namespace qv
{
// The lookup behind the profile functions, on the bytes of a file in memory.
bool IniLookup(const char* data, size_t size, const char* section, const char* key,
               std::string& value);
// The integer rule of GetPrivateProfileIntA on a value.
UINT IniParseInt(const char* text);
// GetPrivateProfileStringA on file contents in memory (null: no file).
DWORD IniGetString(const std::string* contents, LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                   LPSTR buffer, DWORD bufferSize);

// Names compared and hashed without regard to ASCII case.
struct SIniNameHash
{
    using is_transparent = void;
    size_t operator()(std::string_view name) const;
};
struct SIniNameEqual
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};
template <class T>
using IniNameMap = std::unordered_map<std::string, T, SIniNameHash, SIniNameEqual>;

// A whole file parsed: the first section of each name with the first value of each of its
// keys. Finds what IniLookup finds.
struct SIniFile
{
    IniNameMap<IniNameMap<std::string>> sections;
};
void IniParse(const char* data, size_t size, SIniFile& file);
// The key's value; null when the section or the key is missing.
const std::string* IniFind(const SIniFile& file, const char* section, const char* key);

namespace test
{
// How many times the profile functions have read a file from the disk.
int IniFileReads();
// Drops every parse, so that nothing the profile functions hold outlives a test's input.
void ForgetIniFiles();
// False: every ask reads and parses its file anew, as without the cache (true by default).
void KeepIniParses(bool keep);
} // namespace test
} // namespace qv
