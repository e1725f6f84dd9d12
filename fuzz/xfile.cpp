// .x model reader on arbitrary bytes, in each of its encodings (the first byte picks one, so the
// fuzzer reaches the binary and compressed readers without having to find their headers).
#include "platform/d3dx9/xfile.h"
#include "platform/d3dx9/d3dx9.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// Aborts when the parser accepted a file but broke a rule that its users index by: three indices
// and one attribute for each triangle, every index below the vertex count.
void Check(const qv::XMeshData& mesh)
{
    const size_t vertices = mesh.VertexCount();
    if (mesh.indices.size() != mesh.attributes.size() * 3)
        abort();
    for (uint32_t i : mesh.indices)
        if (i >= vertices)
            abort();
    // Without materials any attribute passes; otherwise it must be an index into them.
    for (uint32_t a : mesh.attributes)
        if (!mesh.materials.empty() && a >= mesh.materials.size())
            abort();
    if (mesh.hasNormals && mesh.normals.size() != vertices * 3)
        abort();
    if (mesh.hasTexCoords && mesh.texCoords.size() != vertices * 2)
        abort();
}

// The loader behind it, with the operations a model object runs on its result.
void LoadMesh(const std::vector<uint8_t>& file)
{
    // Created for the first accepted input and kept for all later ones, so nothing below releases
    // it. The null device is chosen before Direct3DCreate9 runs.
    static IDirect3DDevice9* dev = []
    {
        qv::test::UseNullDevice(true);
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp = {};
        pp.Windowed = TRUE;
        pp.BackBufferWidth = 16;
        pp.BackBufferHeight = 16;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        IDirect3DDevice9* d = nullptr;
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &pp, &d);
        return d;
    }();
    ID3DXMesh* mesh = nullptr;
    ID3DXBuffer* adjacency = nullptr;
    ID3DXBuffer* materials = nullptr;
    DWORD count = 0;
    if (FAILED(D3DXLoadMeshFromXInMemory(file.data(), DWORD(file.size()), D3DXMESH_SYSTEMMEM, dev,
                                         &adjacency, &materials, nullptr, &count, &mesh)))
        return;
    // The attribute sort brings the triangles of a subset together, so that the draws below find
    // them as ranges. It works from the adjacency the loader returned.
    mesh->OptimizeInplace(D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE,
                          static_cast<DWORD*>(adjacency->GetBufferPointer()), nullptr, nullptr,
                          nullptr);
    ID3DXMesh* clone = nullptr;
    if (SUCCEEDED(mesh->CloneMeshFVF(0, mesh->GetFVF(), dev, &clone)))
    {
        // Runs one past the last material, so a subset number without a material is tried too;
        // with count 0, subset 0 is still drawn.
        for (DWORD s = 0; s <= count; ++s)
            clone->DrawSubset(s);
        clone->Release();
    }
    if (materials)
    {
        auto* m = static_cast<D3DXMATERIAL*>(materials->GetBufferPointer());
        // strlen walks a name to its terminator, so a name that lacks one shows up as a read past
        // the buffer or as an absurd length.
        for (DWORD i = 0; i < count; ++i)
            if (m[i].pTextureFilename && strlen(m[i].pTextureFilename) > 100000)
                abort();
        materials->Release();
    }
    adjacency->Release();
    mesh->Release();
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
        // Each header is 16 characters, copied without its terminator, and the choosing byte is
        // dropped. Byte 3 and the bytes after it become "xof 0303tzip0032" and those same bytes.
        std::vector<uint8_t> file(kHeaders[pick], kHeaders[pick] + 16);
        file.insert(file.end(), data + 1, data + size);
        if (qv::ParseXFile(file.data(), file.size(), mesh))
        {
            Check(mesh);
            LoadMesh(file);
        }
    }
    else if (qv::ParseXFile(data, size, mesh))
    {
        Check(mesh);
        LoadMesh(std::vector<uint8_t>(data, data + size));
    }
    return 0;
}
