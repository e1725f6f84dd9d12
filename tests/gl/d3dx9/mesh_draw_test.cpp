// A loaded model's subsets drawn through the device copy on the OpenGL device.
#include "platform/d3dx9/d3dx9.h"
#include "support/device.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr int kSize = 64;

class GlMesh : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(qv::test::CreateGlDevice(&d3d, &dev, kSize, kSize), D3D_OK);
        const std::string file = std::string(QV_FIXTURES) + "/d3dx9/two_materials.x";
        ID3DXBuffer* adjacency = nullptr;
        ASSERT_EQ(D3DXLoadMeshFromXA(file.c_str(), D3DXMESH_SYSTEMMEM, dev, &adjacency, &materials,
                                     nullptr, &count, &system),
                  D3D_OK);
        ASSERT_EQ(system->OptimizeInplace(D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT |
                                              D3DXMESHOPT_VERTEXCACHE,
                                          static_cast<DWORD*>(adjacency->GetBufferPointer()),
                                          nullptr, nullptr, nullptr),
                  D3D_OK);
        adjacency->Release();
        ASSERT_EQ(system->CloneMeshFVF(0, system->GetFVF(), dev, &mesh), D3D_OK);
    }
    void TearDown() override
    {
        SAFE_RELEASE(mesh);
        SAFE_RELEASE(system);
        SAFE_RELEASE(materials);
        SAFE_RELEASE(dev);
        SAFE_RELEASE(d3d);
    }

    // Draws the given subsets, each lit only by white ambient light so it shows its own
    // material's face colour, looking along +z at the quads (x 10..12, y 20..22).
    void DrawSubsets(std::initializer_list<DWORD> subsets)
    {
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        ASSERT_EQ(dev->BeginScene(), D3D_OK);
        D3DXMATRIX world, view, proj;
        D3DXMatrixTranslation(&world, -11, -21, 0);
        D3DXMatrixIdentity(&view);
        D3DXMatrixOrthoLH(&proj, 4, 4, 0, 100);
        dev->SetTransform(D3DTS_WORLD, &world);
        dev->SetTransform(D3DTS_VIEW, &view);
        dev->SetTransform(D3DTS_PROJECTION, &proj);
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        dev->SetRenderState(D3DRS_LIGHTING, TRUE);
        dev->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        const auto* mats = static_cast<D3DXMATERIAL*>(materials->GetBufferPointer());
        for (DWORD s : subsets)
        {
            D3DMATERIAL9 m = {};
            m.Ambient = mats[s].MatD3D.Diffuse;
            m.Ambient.a = 1;
            dev->SetMaterial(&m);
            ASSERT_EQ(mesh->DrawSubset(s), D3D_OK);
        }
        dev->EndScene();
        ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        int w = 0, h = 0;
        ASSERT_TRUE(qv::test::ReadLastFrame(frame, w, h));
        ASSERT_EQ(w, kSize);
    }

    uint32_t Pixel(int x, int y) const { return frame[size_t(y) * kSize + x] & 0xFFFFFF; }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    ID3DXMesh* system = nullptr;
    ID3DXMesh* mesh = nullptr;
    ID3DXBuffer* materials = nullptr;
    DWORD count = 0;
    std::vector<uint32_t> frame;
};

} // namespace

TEST_F(GlMesh, EachSubsetDrawsItsOwnFaces)
{
    ASSERT_EQ(count, 4u);
    // Subset 0 is the blue quad behind (z 32), subset 1 the red quad in front (z 30).
    DrawSubsets({0});
    EXPECT_EQ(Pixel(32, 32), 0x0000FFu);
    EXPECT_EQ(Pixel(20, 20), 0x0000FFu);
    EXPECT_EQ(Pixel(4, 4), 0x000000u); // outside the quads
    DrawSubsets({1});
    EXPECT_EQ(Pixel(32, 32), 0xFF0000u);
    DrawSubsets({0, 1});
    EXPECT_EQ(Pixel(32, 32), 0xFF0000u); // in front, whatever the order
    DrawSubsets({1, 0});
    EXPECT_EQ(Pixel(32, 32), 0xFF0000u);
    // The material without faces draws nothing.
    DrawSubsets({2});
    EXPECT_EQ(Pixel(32, 32), 0x000000u);
}
