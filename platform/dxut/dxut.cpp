/*
 * Keeps one process-wide timer over qv::ClockSeconds and searches for media files on disk. App
 * time is the current time minus g_baseTime, and a restart moves that base forward by the stopped
 * span. DXUtil_Timer narrows the same timer to float, so both share their state, including the
 * last elapsed-time query.
 */
#include "platform/dxut/dxut.h"

#include "platform/win32/files.h"
#include "platform/win32/time.h"

#include <cstring>
#include <string>
#include <sys/stat.h>

namespace
{
// The timer counts from 0 at program start until the first reset.
double g_baseTime = 0.0;
double g_lastElapsedTime = 0.0;
double g_stopTime = 0.0;
bool g_stopped = false;

bool IsFile(const std::string& name)
{
    struct stat st;
    return stat(qv::ResolvePath(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
} // namespace

double DXUTTimer(TIMER_COMMAND command)
{
    double now = qv::ClockSeconds();
    if (command == TIMER_GETABSOLUTETIME)
        return now;
    // A stopped timer stands at its stop time.
    double time = g_stopped ? g_stopTime : now;
    switch (command)
    {
    case TIMER_RESET:
        g_baseTime = time;
        g_lastElapsedTime = time;
        g_stopTime = 0.0;
        g_stopped = false;
        return 0.0;
    case TIMER_START:
        // Stopped at 5 s and started at 8 s, the base moves on by 3, so app time resumes where it
        // stood.
        if (g_stopped)
            g_baseTime += now - g_stopTime;
        g_stopTime = 0.0;
        g_lastElapsedTime = now;
        g_stopped = false;
        return 0.0;
    case TIMER_STOP:
        // A repeated stop keeps the first stop time.
        if (!g_stopped)
        {
            g_stopTime = now;
            g_lastElapsedTime = now;
            g_stopped = true;
        }
        return 0.0;
    case TIMER_ADVANCE:
        g_stopTime += 0.1;
        return 0.0;
    case TIMER_GETAPPTIME:
        return time - g_baseTime;
    case TIMER_GETELAPSEDTIME:
    {
        double elapsed = time - g_lastElapsedTime;
        // Each query starts the next interval, so two callers would split the elapsed time between
        // them.
        g_lastElapsedTime = time;
        return elapsed;
    }
    default:
        return -1.0;
    }
}

FLOAT DXUtil_Timer(TIMER_COMMAND command)
{
    return static_cast<FLOAT>(DXUTTimer(command));
}

HRESULT DXUTFindDXSDKMediaFileCch(LPSTR dest, int destChars, LPCSTR name)
{
    if (!dest || !name || destChars < 1)
        return E_INVALIDARG;
    std::string given = name;
    std::string found;
    if (IsFile(given))
    {
        found = given;
    }
    else
    {
        // Either separator counts, whichever comes last.
        size_t slash = given.find_last_of("\\/");
        std::string last = slash == std::string::npos ? given : given.substr(slash + 1);
        if (!last.empty() && IsFile(last))
            found = last;
    }
    const std::string& result = found.empty() ? given : found;
    // The terminator needs a place too: an 8-character name takes a buffer of 9.
    if (result.size() >= static_cast<size_t>(destChars))
    {
        dest[0] = '\0';
        return E_INVALIDARG;
    }
    std::memcpy(dest, result.c_str(), result.size() + 1);
    return found.empty() ? E_FAIL : S_OK;
}
