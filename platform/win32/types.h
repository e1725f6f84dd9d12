// Basic Win32 types, result codes and helpers shared by every stand-in.
#pragma once

#include <cstddef>
#include <cstdint>

// Fixed-width bases keep the Win32 sizes everywhere: LONG and DWORD stay 32 bits even where the
// compiler's own long has 64.
typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int32_t INT;
typedef uint32_t UINT;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef float FLOAT;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint64_t QWORD;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef ULONG_PTR DWORD_PTR;
typedef ULONG_PTR SIZE_T;
typedef void VOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef DWORD* LPDWORD;
typedef BYTE* LPBYTE;
typedef LONG HRESULT;
// Message parameters are as wide as a pointer, because some messages carry one, as WM_CREATE does
// with its creation struct.
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef WORD ATOM;

// Both views share the same eight bytes. On a little-endian machine a QuadPart of 2^32 reads as
// LowPart 0 and HighPart 1.
typedef union _LARGE_INTEGER {
    struct
    {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
} LARGE_INTEGER;

// Handles are opaque pointers.
#define QV_DECLARE_HANDLE(name)                                                                    \
    struct name##__;                                                                               \
    typedef struct name##__* name
// Each of these handles points to its own incomplete struct, so passing an HICON for an HWND fails
// to compile. The void pointer handles below lack that check.
QV_DECLARE_HANDLE(HWND);
QV_DECLARE_HANDLE(HINSTANCE);
QV_DECLARE_HANDLE(HICON);
QV_DECLARE_HANDLE(HMENU);
QV_DECLARE_HANDLE(HDC);
QV_DECLARE_HANDLE(HBRUSH);
QV_DECLARE_HANDLE(HMONITOR);
typedef void* HANDLE;
typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;
typedef void* HGDIOBJ;
typedef HGDIOBJ HFONT;
typedef HGDIOBJ HBITMAP;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define MAX_PATH 260
// All bits are set, so a test against null does not catch it.
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR) - 1)
#define CALLBACK
#define WINAPI
#define APIENTRY

#define S_OK ((HRESULT)0L)
#define S_FALSE ((HRESULT)1L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
// Failure codes have the top bit set and are negative as a 32-bit LONG. S_FALSE is 1 and therefore
// counts as success.
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
// Severity goes to bit 31, facility to bit 16 and up, and the code to the low bits: (1, 7, 0x57)
// gives 0x80070057, the value of E_INVALIDARG. The parts are not masked, so a code must fit in 16
// bits.
#define MAKE_HRESULT(sev, fac, code)                                                               \
    ((HRESULT)(((unsigned long)(sev) << 31) | ((unsigned long)(fac) << 16) | ((unsigned long)(code))))

#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
// The result is unsigned: a packed -5 comes back as 65531 and needs a cast to SHORT to be negative
// again.
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
// The first argument is the low word: MAKELONG(3, 2) is 0x00020003.
#define MAKELONG(a, b) ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
// The step through DWORD stops sign extension, so a high word of 0x8000 or more leaves the upper
// half of a 64-bit parameter zero.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))

// Right and bottom lie just outside the area, so width is right minus left.
struct RECT
{
    LONG left, top, right, bottom;
};
typedef RECT* LPRECT;
struct POINT
{
    LONG x, y;
};
typedef POINT* LPPOINT;
struct SIZE
{
    LONG cx, cy;
};
typedef SIZE* LPSIZE;

// Months run from 1 to 12 and weekdays from 0 for Sunday.
struct SYSTEMTIME
{
    WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};

// COM-style reference counting used by the device, texture, mesh and sprite stand-ins.
struct IUnknown
{
    virtual ~IUnknown() = default;
    virtual ULONG AddRef()
    {
        return ++m_refCount;
    }
    virtual ULONG Release()
    {
        // The count is copied first because the member no longer exists after the delete.
        ULONG left = --m_refCount;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    // The creator holds the first reference: after one AddRef, two Release calls destroy the
    // object. It must come from new, since Release deletes it.
    ULONG m_refCount = 1;
};

// The argument is evaluated more than once, so it must be a plain variable without side effects.
// Clearing it makes a second use harmless, and the loop form lets the macro stand as one statement
// after an if.
#define SAFE_RELEASE(p)                                                                            \
    do                                                                                             \
    {                                                                                              \
        if (p)                                                                                     \
        {                                                                                          \
            (p)->Release();                                                                        \
            (p) = nullptr;                                                                         \
        }                                                                                          \
    } while (0)
#define SAFE_DELETE(p)                                                                             \
    do                                                                                             \
    {                                                                                              \
        delete (p);                                                                                \
        (p) = nullptr;                                                                             \
    } while (0)
#define SAFE_DELETE_ARRAY(p)                                                                       \
    do                                                                                             \
    {                                                                                              \
        delete[] (p);                                                                              \
        (p) = nullptr;                                                                             \
    } while (0)

// Interface and class identifiers.
struct GUID
{
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
typedef const GUID& REFGUID;
typedef const GUID& REFIID;
inline bool operator==(const GUID& a, const GUID& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           __builtin_memcmp(a.Data4, b.Data4, 8) == 0;
}
typedef IUnknown* LPUNKNOWN;
