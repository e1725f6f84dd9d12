// Files and folders. Every path goes through one resolver: backslashes and repeated slashes
// become '/', and each component is matched case-insensitively against its folder.
#pragma once

#include "platform/win32/error.h"

#include <cstdio>
#include <string>

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080

struct FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATAA;

struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

// Length without the terminator; when the buffer is too small, the size it needs (with the
// terminator) and nothing is copied.
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);
// Fails with ERROR_ALREADY_EXISTS for an existing folder, ERROR_PATH_NOT_FOUND without parent.
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES attributes);

// Patterns with '*' and '?' in the last component ("levels\*.bbl"); matches are returned in
// name order so that runs are reproducible.
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data);
BOOL FindClose(HANDLE find);

namespace qv
{
// Turns a Windows or POSIX path into the path of the file that exists here: separators
// normalised, each component matched case-insensitively; a component that is missing is kept
// as given (and so is the rest), so new files get the spelling the caller chose.
std::string ResolvePath(const std::string& path);
// fopen through the resolver.
FILE* OpenFile(const char* path, const char* mode);
// How many files OpenFile has opened for writing.
unsigned FileWrites();
// Reads a whole file through the resolver; false when it cannot be read.
bool ReadWholeFile(const char* path, std::string& contents);
} // namespace qv
