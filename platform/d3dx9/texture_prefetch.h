// Texture files checked ahead on worker threads: each is read and decoded in full, in the order
// given, while the caller goes on. A later D3DXCreateTextureFromFile(Ex)A of one of them takes
// that verdict in place of decoding the file itself, when the file still holds the same bytes;
// otherwise it decodes as usual. Results, failures and their order are those without the hint.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv
{

// Files are named as the loader calls will name them, relative to the current folder. Files of
// an earlier hint that no call has taken yet are forgotten.
void PrefetchTextureFiles(const std::vector<std::string>& files);

// The verdict on `file` when it was checked ahead with these very bytes: 1 decodes, 0 does not,
// -1 unknown (not hinted, changed since, or not read). The file's entry is used up either way.
int TakePrefetchedVerdict(const char* file, const std::vector<uint8_t>& bytes);

} // namespace qv

namespace qv::test
{
// File loads since the last call that found their file in a hint (whether a worker or the load
// itself decoded it), and those that did not.
struct SPrefetchCounts
{
    int hinted = 0;
    int unhinted = 0;
};
SPrefetchCounts TakePrefetchCounts();
} // namespace qv::test
