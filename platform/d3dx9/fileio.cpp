/*
 * Loads a whole file by seeking to its end for the size and then reading it in one call; any
 * failure leaves the caller's vector empty.
 */
#include "platform/d3dx9/fileio.h"

#include <cstdio>

#include "platform/win32/files.h"

namespace qv
{

bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (!path || !*path)
        return false;
    FILE* f = qv::OpenFile(path, "rb");
    if (!f)
        return false;
    bool ok = fseek(f, 0, SEEK_END) == 0;
    long size = ok ? ftell(f) : -1;
    ok = ok && size >= 0 && size <= kMaxLoaderFile && fseek(f, 0, SEEK_SET) == 0;
    if (ok)
    {
        bytes.resize(size_t(size));
        // An empty file counts as a success and skips the read.
        ok = size == 0 || fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    fclose(f);
    if (!ok)
        bytes.clear();
    return ok;
}

} // namespace qv
