/*
 * Reads and trial-decodes listed texture files on worker threads so that a later load can skip its
 * own check. PrefetchTextureFiles replaces the shared read-ahead list with one of absolute paths,
 * keyed by the names as given. TakePrefetchedVerdict then looks a file up by that name and counts
 * whether it was listed.
 */
#include "platform/d3dx9/texture_prefetch.h"

#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <utility>

#include "platform/d3dx9/fileio.h"
#include "platform/d3dx9/image.h"
#include "platform/d3dx9/readahead.h"
#include "platform/win32/files.h"

namespace qv
{

namespace
{

struct SCheck
{
    bool read = false, decodes = false;
    std::vector<uint8_t> bytes;
};

SCheck Check(const std::string& path)
{
    SCheck c;
    c.read = ReadWholeFile(path.c_str(), c.bytes);
    c.decodes = c.read && CheckImage(c.bytes.data(), c.bytes.size());
    return c;
}

std::unique_ptr<CReadAhead<SCheck>> g_checks;
test::SPrefetchCounts g_counts;

} // namespace

void PrefetchTextureFiles(const std::vector<std::string>& files)
{
    g_checks.reset(); // each worker finishes the file it has begun
    std::string folder;
    if (char* cwd = getcwd(nullptr, 0))
    {
        // With a null buffer getcwd allocates the string, hence the free.
        folder = cwd;
        free(cwd);
    }
    std::vector<CReadAhead<SCheck>::SFile> list;
    for (const std::string& file : files)
    {
        // Absolute, so that a change of folder does not matter.
        const std::string resolved = ResolvePath(file);
        list.push_back(
            {file, !resolved.empty() && resolved[0] == '/' ? resolved : folder + "/" + resolved});
    }
    g_checks = std::make_unique<CReadAhead<SCheck>>(list, Check, 8);
}

int TakePrefetchedVerdict(const char* file, const std::vector<uint8_t>& bytes)
{
    SCheck check;
    const auto taken =
        g_checks ? g_checks->Take(file, check) : CReadAhead<SCheck>::ETaken::NotListed;
    ++(taken == CReadAhead<SCheck>::ETaken::NotListed ? g_counts.unhinted : g_counts.hinted);
    // The bytes must match exactly, because a verdict on older contents says nothing about the
    // ones being loaded; -1 makes the caller decode them itself.
    if (taken != CReadAhead<SCheck>::ETaken::Ready || !check.read || check.bytes != bytes)
        return -1;
    return check.decodes ? 1 : 0;
}

} // namespace qv

namespace qv::test
{
SPrefetchCounts TakePrefetchCounts()
{
    return std::exchange(g_counts, {});
}
} // namespace qv::test
