/*
 * Fixes the file's full path once, on construction, so that later reads through the Windows
 * profile functions do not depend on the current folder.
 */
#include "fx/dataini.h"

#include <cstdio>

CDataIni::CDataIni(const char* name)
{
    previous[0] = 0;
    GetCurrentDirectoryA(MAX_PATH, previous);
    std::snprintf(file, sizeof(file), "%s\\data\\%s", previous, name);
    char data[MAX_PATH + 8];
    std::snprintf(data, sizeof(data), "%s\\data", previous);
    SetCurrentDirectoryA(data);
}

CDataIni::~CDataIni()
{
    SetCurrentDirectoryA(previous);
}

UINT CDataIni::Int(const char* section, const char* key, UINT fallback) const
{
    return GetPrivateProfileIntA(section, key, (INT)fallback, file);
}

void CDataIni::Text(const char* section, const char* key, char* out, DWORD size) const
{
    // With size 0 there is no room even for the terminator written next.
    if (size == 0)
        return;
    out[0] = 0;
    GetPrivateProfileStringA(section, key, "", out, size, file);
}
