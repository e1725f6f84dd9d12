// Reader of DirectX .x model files (text, binary and MSZIP-compressed encodings) into one merged
// triangle mesh with per-face material indices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qv
{

struct XMaterial
{
    float diffuse[4] = {1, 1, 1, 1}; // face colour r, g, b, a
    float power = 0;
    float specular[3] = {0, 0, 0};
    float emissive[3] = {0, 0, 0};
    std::string textureFile; // empty when none is named
};

struct XMeshData
{
    bool hasNormals = false;
    bool hasTexCoords = false;
    std::vector<float> positions;     // 3 per vertex
    std::vector<float> normals;       // 3 per vertex when hasNormals
    std::vector<float> texCoords;     // 2 per vertex when hasTexCoords
    std::vector<uint32_t> indices;    // 3 per triangle
    std::vector<uint32_t> attributes; // material index per triangle
    std::vector<XMaterial> materials;

    size_t VertexCount() const { return positions.size() / 3; }
    size_t FaceCount() const { return attributes.size(); }
};

// Limits on what a file may claim.
constexpr uint32_t kMaxXVertices = 1u << 22;
constexpr uint32_t kMaxXFaces = 1u << 22;
constexpr int kMaxXDepth = 64;

// Parses a whole .x file held in memory. Frames' transforms are applied to the meshes below them;
// every mesh of the file is merged into one; templates and unknown objects are skipped. Returns
// false with a reason for a malformed or truncated file.
bool ParseXFile(const uint8_t* data, size_t size, XMeshData& out, std::string* error = nullptr);

// Inflates the body of an MSZIP-compressed file ("tzip"/"bzip"): returns the uncompressed file,
// the 16-byte header included, with the format changed to "txt " or "bin ".
bool InflateXFile(const uint8_t* data, size_t size, std::vector<uint8_t>& out,
                  std::string* error = nullptr);

} // namespace qv
