// An INI file of the "data" folder below the current folder, read with that folder made the
// current one and the previous one restored when the reader goes.
#pragma once

#include "platform/win32/win32.h"

class CDataIni
{
public:
    explicit CDataIni(const char* name);
    ~CDataIni();
    CDataIni(const CDataIni&) = delete;
    CDataIni& operator=(const CDataIni&) = delete;

    // The key as an unsigned integer, the fallback when it is missing.
    UINT Int(const char* section, const char* key, UINT fallback) const;
    // The key's text, at most size - 1 characters; empty when it is missing.
    void Text(const char* section, const char* key, char* out, DWORD size) const;

    char file[MAX_PATH + 32];
    char previous[MAX_PATH];
};
