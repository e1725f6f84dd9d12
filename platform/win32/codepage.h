// The game's 8-bit strings are Windows Cyrillic (cp1251); this is the one conversion table.
#pragma once

#include <cstdint>
#include <string>

namespace qv
{
// Unicode code point of a cp1251 byte (U+FFFD for the one unassigned byte, 0x98).
uint32_t Cp1251ToUnicode(unsigned char byte);
std::string Cp1251ToUtf8(const char* text);
} // namespace qv
