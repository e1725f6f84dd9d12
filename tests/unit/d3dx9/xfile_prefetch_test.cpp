// Loads that take a prefetched file return what reading the file then would have returned.
#include "platform/d3dx9/d3dx9.h"
#include "platform/d3dx9/fileio.h"
#include "platform/d3dx9/xfile_prefetch.h"
#include "support/device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Everything a load hands back, as bytes.
struct Result
{
    HRESULT hr = E_FAIL;
    DWORD count = 0, fvf = 0;
    std::vector<uint8_t> vertices, indices, adjacency, materials;
    // Compares member by member, so one EXPECT_EQ covers the return code, the material count and
    // all the copied bytes.
    bool operator==(const Result&) const = default;
};

// Runs one load and copies what it hands back before releasing it, so a Result holds no COM object
// and can be compared after later loads. Each part is copied only if its pointer was set; after a
// failed load the vectors just stay empty, and the comparison rests on `hr` and `count`.
Result Load(IDirect3DDevice9* dev, const std::string& path)
{
    Result r;
    ID3DXMesh* mesh = nullptr;
    ID3DXBuffer* adjacency = nullptr;
    ID3DXBuffer* materials = nullptr;
    r.hr = D3DXLoadMeshFromXA(path.c_str(), D3DXMESH_SYSTEMMEM, dev, &adjacency, &materials,
                              nullptr, &r.count, &mesh);
    auto bytes = [](void* p, size_t n)
    { return std::vector<uint8_t>(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + n); };
    if (mesh)
    {
        r.fvf = mesh->GetFVF();
        void* p = nullptr;
        mesh->LockVertexBuffer(0, &p);
        r.vertices = bytes(p, size_t(mesh->GetNumVertices()) * mesh->GetNumBytesPerVertex());
        mesh->LockIndexBuffer(0, &p);
        // Three 16-bit indices per face: a mesh of 6 faces gives 36 bytes.
        r.indices = bytes(p, size_t(mesh->GetNumFaces()) * 3 * 2);
        mesh->Release();
    }
    if (adjacency)
    {
        r.adjacency = bytes(adjacency->GetBufferPointer(), adjacency->GetBufferSize());
        adjacency->Release();
    }
    if (materials)
    {
        auto* m = static_cast<D3DXMATERIAL*>(materials->GetBufferPointer());
        for (DWORD i = 0; i < r.count; ++i)
        {
            // The colours are compared as raw bytes, but the name pointer beside them is left out,
            // since its value may differ from one load to the next.
            const auto colours = bytes(&m[i].MatD3D, sizeof m[i].MatD3D);
            r.materials.insert(r.materials.end(), colours.begin(), colours.end());
            // The name goes in with its terminating zero, so an empty name adds one byte and a
            // null one adds none.
            if (m[i].pTextureFilename)
                r.materials.insert(r.materials.end(), m[i].pTextureFilename,
                                   m[i].pTextureFilename + strlen(m[i].pTextureFilename) + 1);
        }
        materials->Release();
    }
    return r;
}

} // namespace

TEST(XFilePrefetch, LoadsReturnWhatReadingTheFileWould)
{
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    ASSERT_EQ(qv::test::CreateNullDevice(&d3d, &dev, 64, 64), D3D_OK);
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("qv-prefetch-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto write = [&](const char* name, const std::string& text)
    { std::ofstream(folder / name, std::ios::binary) << text; };
    std::vector<uint8_t> model;
    ASSERT_TRUE(
        qv::ReadWholeFile((std::string(QV_FIXTURES) + "/d3dx9/two_materials.x").c_str(), model));
    write("model.x", std::string(model.begin(), model.end()));
    // Promises three vertices and gives two.
    write("broken.x", "xof 0303txt 0032 Mesh { 3; 0;0;0;, 1;0;0;; }");
    write("empty.x", "");
    write("no_faces.x", "xof 0303txt 0032 Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 0;; }");
    // "absent.x" is never written, and the repeats make several prefetched entries share one path.
    const std::vector<std::string> names = {"model.x", "absent.x",   "broken.x",   "empty.x",
                                            "model.x", "no_faces.x", "no_faces.x", "model.x"};
    std::vector<std::string> paths;
    std::vector<Result> want;
    for (const std::string& name : names)
    {
        paths.push_back((folder / name).string());
        // These loads run before any XFilePrefetch exists, so they give the results of reading the
        // files directly.
        want.push_back(Load(dev, paths.back()));
    }
    EXPECT_EQ(want[0].hr, D3D_OK);
    EXPECT_EQ(want[1].hr, D3DERR_NOTFOUND);
    EXPECT_EQ(want[2].hr, D3DXERR_INVALIDDATA);
    EXPECT_EQ(want[3].hr, D3DERR_INVALIDCALL);
    EXPECT_EQ(want[5].hr, D3DXERR_LOADEDMESHASNODATA);

    {
        // In order, then again once the prefetched copies are used up.
        qv::XFilePrefetch prefetch(paths);
        for (size_t i = 0; i < paths.size(); ++i)
            EXPECT_EQ(Load(dev, paths[i]), want[i]) << names[i];
        // "model.x" is listed three times, so this fourth load finds no entry left and has to read
        // the file.
        EXPECT_EQ(Load(dev, paths[0]), want[0]);
    }
    {
        // Out of order, some never taken.
        qv::XFilePrefetch prefetch(paths);
        // Takes one entry each of "no_faces.x", "model.x" and "broken.x"; the other five are still
        // held when `prefetch` goes away.
        for (size_t i : {5u, 0u, 2u})
            EXPECT_EQ(Load(dev, paths[i]), want[i]) << names[i];
    }
    // The prefetch object is gone by now, so the file must still exist here; the folder is removed
    // only afterwards.
    EXPECT_EQ(Load(dev, paths[0]), want[0]);
    fs::remove_all(folder);
    SAFE_RELEASE(dev);
    SAFE_RELEASE(d3d);
}
