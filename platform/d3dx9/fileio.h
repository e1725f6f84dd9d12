// File access of the D3DX loaders, through the platform's path resolver.
#pragma once

#include <cstdint>
#include <vector>

namespace qv
{

// Largest file the loaders read (images and models).
constexpr long kMaxLoaderFile = 256L << 20;

// Whole file into memory; false when it cannot be opened or read.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes);

} // namespace qv
