/*
 * Hands mesh files parsed on worker threads to later loads through one process-wide slot. The
 * constructor builds a read-ahead around Parse and publishes it in g_active; TakePrefetchedXFile
 * takes results from there, and the destructor withdraws it.
 */
#include "platform/d3dx9/xfile_prefetch.h"

#include <mutex>

#include "platform/d3dx9/fileio.h"
#include "platform/d3dx9/readahead.h"
#include "platform/d3dx9/xfile.h"

namespace qv
{

struct XFilePrefetch::SParsed
{
    bool usable = false; // read, and not empty
    bool parsed = false;
    XMeshData data;
};

namespace
{

std::mutex g_activeLock;
std::shared_ptr<CReadAhead<XFilePrefetch::SParsed>> g_active;

XFilePrefetch::SParsed Parse(const std::string& path)
{
    XFilePrefetch::SParsed p;
    std::vector<uint8_t> bytes;
    p.usable = ReadWholeFile(path.c_str(), bytes) && !bytes.empty();
    p.parsed = p.usable && ParseXFile(bytes.data(), bytes.size(), p.data);
    return p;
}

} // namespace

XFilePrefetch::XFilePrefetch(std::vector<std::string> paths)
{
    std::vector<CReadAhead<SParsed>::SFile> files;
    for (std::string& path : paths)
        files.push_back({path, path});
    m_files = std::make_shared<CReadAhead<SParsed>>(files, Parse, 4);
    std::lock_guard<std::mutex> guard(g_activeLock);
    g_active = m_files;
}

XFilePrefetch::~XFilePrefetch()
{
    std::lock_guard<std::mutex> guard(g_activeLock);
    // A newer prefetch may have replaced this one in the slot; it must stay published.
    if (g_active == m_files)
        g_active.reset();
}

bool TakePrefetchedXFile(const char* path, bool& parsed, XMeshData& data)
{
    std::shared_ptr<CReadAhead<XFilePrefetch::SParsed>> files;
    {
        // Only the pointer is copied under the lock. The copy keeps the read-ahead alive while
        // Take runs unlocked.
        std::lock_guard<std::mutex> guard(g_activeLock);
        files = g_active;
    }
    XFilePrefetch::SParsed p;
    if (!files || !path ||
        files->Take(path, p) != CReadAhead<XFilePrefetch::SParsed>::ETaken::Ready || !p.usable)
        return false;
    // A file that was read but did not parse still counts as taken, with `parsed` false.
    parsed = p.parsed;
    data = std::move(p.data);
    return true;
}

} // namespace qv
