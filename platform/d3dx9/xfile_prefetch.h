// Reading and parsing .x files on worker threads ahead of their loads: while a prefetch is alive,
// D3DXLoadMeshFromXA of one of its paths takes that file's parsed result (once) in place of
// reading the file then, or reads it itself when no worker has begun it. The loads themselves,
// their order and their results stay the same. Relative paths are read against the current folder,
// which must not change meanwhile.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace qv
{

struct XMeshData;
template <class TResult> class CReadAhead;

class XFilePrefetch
{
public:
    explicit XFilePrefetch(std::vector<std::string> paths);
    ~XFilePrefetch(); // waits for the workers; results not taken are dropped
    XFilePrefetch(const XFilePrefetch&) = delete;
    XFilePrefetch& operator=(const XFilePrefetch&) = delete;

    struct SParsed;

private:
    std::shared_ptr<CReadAhead<SParsed>> m_files;
};

// The parsed result of the first untaken prefetched file with this path: false when there is
// none, when no worker has begun it, or when the file could not be read or is empty (the caller
// reads it itself then).
// `parsed` tells whether the file parsed; `data` holds the mesh when it did.
bool TakePrefetchedXFile(const char* path, bool& parsed, XMeshData& data);

} // namespace qv
