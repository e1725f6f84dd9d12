// The parse the INI functions keep against the lookup on the file's bytes: a section line and a
// key line, then the file. The asked key and the first keys of the parse are found alike by both.
#include "platform/win32/profile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
constexpr int MOST_KEYS_CHECKED = 4;

std::string TakeLine(const uint8_t*& data, size_t& size)
{
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data, '\n', size));
    size_t length = end ? static_cast<size_t>(end - data) : size;
    std::string line(reinterpret_cast<const char*>(data), length);
    size_t used = end ? length + 1 : length;
    data += used;
    size -= used;
    // Names are C strings.
    line.erase(std::find(line.begin(), line.end(), '\0'), line.end());
    return line;
}

// Both find the key, with the same value, or neither does.
void ExpectSame(const std::string& contents, const qv::SIniFile& file, const char* section,
                const char* key)
{
    std::string value;
    const bool looked = qv::IniLookup(contents.data(), contents.size(), section, key, value);
    const std::string* found = qv::IniFind(file, section, key);
    if (looked != (found != nullptr) || (found && *found != value))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string section = TakeLine(data, size);
    const std::string key = TakeLine(data, size);
    const std::string contents(reinterpret_cast<const char*>(data), size);

    qv::SIniFile file;
    qv::IniParse(contents.data(), contents.size(), file);
    ExpectSame(contents, file, section.c_str(), key.c_str());
    int checked = 0;
    for (const auto& [name, keys] : file.sections)
        for (const auto& entry : keys)
        {
            if (checked++ == MOST_KEYS_CHECKED)
                return 0;
            ExpectSame(contents, file, name.c_str(), entry.first.c_str());
        }
    return 0;
}
