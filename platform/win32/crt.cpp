#include "platform/win32/crt.h"

#include <cstdint>

namespace
{
uint32_t g_randState = 1;
}

// Linear congruential generator of the Windows C runtime: bits 16..30 of the state.
extern "C" void srand(unsigned int seed)
{
    g_randState = seed;
}

extern "C" int rand(void)
{
    g_randState = g_randState * 214013u + 2531011u;
    return static_cast<int>((g_randState >> 16) & 0x7fff);
}
