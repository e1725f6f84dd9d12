// Test hooks of the Win32 stand-in. The program never calls these.
#pragma once

#include "platform/win32/types.h"

#include <functional>
#include <string>
#include <vector>

union SDL_Event;

namespace qv::test
{
// Windows become plain records without SDL (call before the first window is made).
void UseNullWindows(bool on);

// Hands an event to the pump as if it came from SDL (window events name qv::WindowId).
void InjectEvent(const SDL_Event& event);
// Called when GetMessageA would wait with nothing to deliver (null windows only); a test uses
// it to feed the next events instead of blocking.
void SetIdleHandler(std::function<void()> handler);

struct MessageBoxRecord
{
    std::string text;
    std::string caption;
    UINT type;
};
void RecordMessageBoxes(bool on);
std::vector<MessageBoxRecord> TakeMessageBoxes();

// Shell opens recorded instead of started: each entry is the argument vector that would run.
void RecordShellOpens(bool on);
std::vector<std::vector<std::string>> TakeShellOpens();

// Negative: the real local hour.
void SetLocalHour(int hour);
void FreezeClock(bool frozen);
void AdvanceClock(double seconds);
// The frozen clock stands at that time (forward or back), so that what is seeded from it repeats.
void SetFrozenClock(double seconds);
// Frozen at the next whole multiple of the period (seconds) from the present reading, so that a
// run seeded from the clock repeats itself; the clock never goes back.
void FreezeClockAtNext(double period);
} // namespace qv::test
