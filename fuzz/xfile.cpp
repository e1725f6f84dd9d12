// .x model reader on arbitrary bytes, in each of its encodings (the first byte picks one, so the
// fuzzer reaches the binary and compressed readers without having to find their headers).
#include "platform/d3dx9/xfile.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

void Check(const qv::XMeshData& mesh)
{
    const size_t vertices = mesh.VertexCount();
    if (mesh.indices.size() != mesh.attributes.size() * 3)
        abort();
    for (uint32_t i : mesh.indices)
        if (i >= vertices)
            abort();
    for (uint32_t a : mesh.attributes)
        if (!mesh.materials.empty() && a >= mesh.materials.size())
            abort();
    if (mesh.hasNormals && mesh.normals.size() != vertices * 3)
        abort();
    if (mesh.hasTexCoords && mesh.texCoords.size() != vertices * 2)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qv::XMeshData mesh;
    if (size == 0)
        return 0;
    static const char* const kHeaders[] = {"xof 0303txt 0032", "xof 0303bin 0032",
                                           "xof 0303bin 0064", "xof 0303tzip0032",
                                           "xof 0303bzip0032"};
    const uint8_t pick = data[0];
    if (pick < 5)
    {
        std::vector<uint8_t> file(kHeaders[pick], kHeaders[pick] + 16);
        file.insert(file.end(), data + 1, data + size);
        if (qv::ParseXFile(file.data(), file.size(), mesh))
            Check(mesh);
    }
    else if (qv::ParseXFile(data, size, mesh))
        Check(mesh);
    return 0;
}
