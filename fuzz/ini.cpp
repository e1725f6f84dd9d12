// INI reader on arbitrary bytes: the first byte picks the buffer size, then a section line and a
// key line, then the file itself.
#include "platform/win32/profile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{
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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    DWORD bufferSize = data[0];
    ++data;
    --size;
    std::string section = TakeLine(data, size);
    std::string key = TakeLine(data, size);
    std::string contents(reinterpret_cast<const char*>(data), size);

    std::string value;
    if (qv::IniLookup(contents.data(), contents.size(), section.c_str(), key.c_str(), value))
        qv::IniParseInt(value.c_str());

    // An exactly sized heap buffer, so any write past it is caught.
    std::unique_ptr<char[]> buffer(bufferSize ? new char[bufferSize] : nullptr);
    DWORD length = qv::IniGetString(&contents, section.c_str(), key.c_str(), "default  ",
                                    buffer.get(), bufferSize);
    if (bufferSize > 0 && (length >= bufferSize || std::strlen(buffer.get()) != length))
        std::abort();
    if (bufferSize == 0 && length != 0)
        std::abort();
    return 0;
}
