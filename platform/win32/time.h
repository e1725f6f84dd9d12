// Clocks, all monotonic and counted from program start; tests can freeze and advance them.
#pragma once

#include "platform/win32/types.h"

DWORD timeGetTime();
DWORD GetTickCount();
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* counter);
// Local wall-clock time; the hour can be fixed by tests.
void GetLocalTime(SYSTEMTIME* time);
// Waits; with the clock frozen by a test it advances the clock instead.
void Sleep(DWORD milliseconds);

namespace qv
{
// Seconds since program start, the one clock behind all of the above.
double ClockSeconds();
} // namespace qv
