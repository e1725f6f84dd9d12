// Kernel-style objects behind HANDLE values (mutexes, file searches). Internal to the stand-in.
#pragma once

#include "platform/win32/types.h"

namespace qv::detail
{
struct KernelObject
{
    virtual ~KernelObject() = default;
};

HANDLE AddHandle(KernelObject* object);
KernelObject* FindHandle(HANDLE handle);
// Deletes the object; false when the handle is not one of ours.
bool CloseKernelHandle(HANDLE handle);

template <class T> T* HandleAs(HANDLE handle)
{
    return dynamic_cast<T*>(FindHandle(handle));
}
} // namespace qv::detail
