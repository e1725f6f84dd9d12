// The sample framework's utilities: the seven-command timer and the media-file search.
#pragma once

#include "platform/win32/types.h"

enum TIMER_COMMAND
{
    TIMER_RESET,           // app time back to 0, running
    TIMER_START,           // runs again after a stop; the stopped span is not counted
    TIMER_STOP,            // app and elapsed time stand still
    TIMER_ADVANCE,         // a stopped timer moves on by 0.1 s
    TIMER_GETABSOLUTETIME, // seconds of the system clock (since program start here)
    TIMER_GETAPPTIME,      // seconds since the last reset, without stopped spans
    TIMER_GETELAPSEDTIME,  // seconds since the previous elapsed-time query
};

// The commands that only change the timer return 0.
double DXUTTimer(TIMER_COMMAND command);
// The same in the framework's float form.
FLOAT DXUtil_Timer(TIMER_COMMAND command);

// Finds a media file: the name as given (relative to the current folder), else its last
// component alone in the current folder. On success the found name goes into dest; when nothing
// is found dest holds the name unchanged and the result is a failure code. E_INVALIDARG when
// dest cannot hold the name.
HRESULT DXUTFindDXSDKMediaFileCch(LPSTR dest, int destChars, LPCSTR name);
