// Face ordering and adjacency of triangle meshes, on plain index arrays (three vertex numbers
// per face).
#pragma once

#include <cstddef>
#include <cstdint>

namespace qv
{

// Reorders each run of equal attributes in `faces` (face numbers, already grouped by attribute)
// for a small vertex cache: each step draws the remaining face whose vertices score best,
// favouring vertices still in the cache and vertices with few faces left.
void VertexCacheOrder(const uint32_t* indices, uint32_t vertexCount, const uint32_t* attributes,
                      uint32_t* faces, size_t faceCount);

// Three neighbours per face (0xFFFFFFFF where none), one per edge, edge e running from corner e
// to corner e + 1. Vertices whose 12 position bytes are equal count as one point; an edge pairs
// with the first still unpaired edge that runs the other way between the same points.
void FaceAdjacency(const uint32_t* indices, size_t faceCount, const uint8_t* vertices,
                   uint32_t vertexCount, uint32_t stride, uint32_t* adjacency);

} // namespace qv
