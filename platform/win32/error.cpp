/*
 * Keeps a last-error value per thread and one table, shared by the process, that owns the objects
 * behind HANDLE values. AddHandle takes ownership of an object; CloseKernelHandle destroys it, and
 * CloseHandle reports an unknown handle as ERROR_INVALID_HANDLE.
 */
#include "platform/win32/error.h"

#include "platform/win32/handles.h"

#include <map>
#include <memory>

namespace
{
thread_local DWORD g_lastError = ERROR_SUCCESS;
std::map<uintptr_t, std::unique_ptr<qv::detail::KernelObject>> g_handles;
uintptr_t g_nextHandle = 0x100;
} // namespace

DWORD GetLastError()
{
    return g_lastError;
}

void SetLastError(DWORD error)
{
    g_lastError = error;
}

BOOL CloseHandle(HANDLE handle)
{
    if (qv::detail::CloseKernelHandle(handle))
        return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

namespace qv::detail
{
HANDLE AddHandle(KernelObject* object)
{
    uintptr_t value = g_nextHandle;
    // Values are not handed out again, so a closed handle cannot find a newer object.
    g_nextHandle += 4;
    g_handles[value].reset(object);
    return reinterpret_cast<HANDLE>(value);
}

KernelObject* FindHandle(HANDLE handle)
{
    auto it = g_handles.find(reinterpret_cast<uintptr_t>(handle));
    return it == g_handles.end() ? nullptr : it->second.get();
}

bool CloseKernelHandle(HANDLE handle)
{
    return g_handles.erase(reinterpret_cast<uintptr_t>(handle)) != 0;
}
} // namespace qv::detail
