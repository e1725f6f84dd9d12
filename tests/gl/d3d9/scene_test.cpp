// A whole frame as the game draws one: perspective camera, a lit textured mesh under a point
// light, additive point sprites and a pre-transformed overlay.
#include "fixture.h"

#include <cmath>

namespace
{
// A plain sum of the three channels, from 0 to 765, without weighting for the eye; good enough to
// compare two pixels.
int Luma(uint32_t c)
{
    return (int)((c >> 16) & 255) + (int)((c >> 8) & 255) + (int)(c & 255);
}
} // namespace

TEST_F(GlDevice, LitTexturedSceneWithSpritesAndOverlay)
{
    IDirect3DTexture9* checker = nullptr;
    // Zero levels asks for the full mip chain, here 16, 8, 4, 2 and 1 texels wide.
    ASSERT_EQ(dev->CreateTexture(16, 16, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &checker, nullptr),
              D3D_OK);
    for (DWORD l = 0; l < checker->GetLevelCount(); ++l)
    {
        D3DSURFACE_DESC d;
        D3DLOCKED_RECT lr;
        checker->GetLevelDesc(l, &d);
        checker->LockRect(l, &lr, nullptr, 0);
        // Cells are 4 texels wide on level 0, 2 on level 1 and 1 from level 2 on, so the first
        // three levels show the same 4x4 board. Capping l at 2 keeps the unsigned shift from
        // wrapping. On level 0, texel (5, 2) gives 1 ^ 0 and is white.
        for (UINT y = 0; y < d.Height; ++y)
            for (UINT x = 0; x < d.Width; ++x)
                static_cast<uint32_t*>(lr.pBits)[y * lr.Pitch / 4 + x] =
                    (((x >> (2 - std::min<DWORD>(l, 2))) ^ (y >> (2 - std::min<DWORD>(l, 2)))) & 1)
                        ? 0xFFFFFFFF
                        : 0xFF8080C0;
        checker->UnlockRect(l);
    }
    Begin(0xFF101020);
    D3DMATRIX view = Translation(0, 0, 20);
    D3DMATRIX proj = {};
    // f is about 2.41, a 45 degree field of view. The wall is 20 from the camera, where the view
    // reaches 8.28 from the axis, so its half size of 8 nearly fills the screen.
    float f = 1.0f / std::tan(3.14159265f / 8), zn = 1, zf = 100;
    proj._11 = proj._22 = f;
    proj._33 = zf / (zf - zn);
    // Copies eye z into w for the perspective divide. Depth is then 0 at z 1 and 1 at z 100.
    proj._34 = 1;
    proj._43 = -zn * zf / (zf - zn);
    dev->SetTransform(D3DTS_VIEW, &view);
    dev->SetTransform(D3DTS_PROJECTION, &proj);
    D3DLIGHT9 light = {};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = {1, 1, 1, 1};
    light.Position = {0, 0, -6};
    light.Range = 100;
    // In the middle of the wall, 6 away, the factor is 1 / (0.2 + 0.02 * 36), about 1.09. At a
    // corner the squared distance is 164 and the factor drops to about 0.29.
    light.Attenuation0 = 0.2f;
    light.Attenuation2 = 0.02f;
    dev->SetLight(0, &light);
    dev->LightEnable(0, TRUE);
    dev->SetRenderState(D3DRS_AMBIENT, 0x00202020);
    D3DMATERIAL9 mat = {{1, 0.8f, 0.6f, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0};
    dev->SetMaterial(&mat);
    dev->SetTexture(0, checker);
    dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    dev->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    // A finely divided wall facing the camera, lit per vertex.
    const int n = 16;
    // Light is computed at the vertices, so a single quad would miss the bright middle. The grid
    // has 17 * 17 = 289 vertices, which fits 16-bit indices.
    std::vector<SLitVertex> v;
    std::vector<uint16_t> idx;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            v.push_back(
                {-8 + 16.0f * i / n, 8 - 16.0f * j / n, 0, 0, 0, -1, 2.0f * i / n, 2.0f * j / n});
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
        {
            // Top left vertex of the cell, with 17 vertices to a row. Cell i 2, j 1 has k 19 and
            // yields 19, 20, 36 and 20, 37, 36, both clockwise to the camera.
            uint16_t k = (uint16_t)(j * (n + 1) + i);
            uint16_t q[6] = {k,
                             (uint16_t)(k + 1),
                             (uint16_t)(k + n + 1),
                             (uint16_t)(k + 1),
                             (uint16_t)(k + n + 2),
                             (uint16_t)(k + n + 1)};
            idx.insert(idx.end(), q, q + 6);
        }
    dev->SetFVF(kLitFvf);
    ASSERT_EQ(dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, (UINT)v.size(),
                                          (UINT)idx.size() / 3, idx.data(), D3DFMT_INDEX16,
                                          v.data(), sizeof(SLitVertex)),
              D3D_OK);
    // Additive glowing points in front of the wall (the explosions' states).
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    // The points are still tested against the wall, but leave no depth behind that could hide
    // later ones.
    dev->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    dev->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    dev->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
    dev->SetRenderState(D3DRS_POINTSIZE_MIN, qv::FloatBits(0.0f));
    dev->SetRenderState(D3DRS_POINTSCALE_A, qv::FloatBits(0.0f));
    dev->SetRenderState(D3DRS_POINTSCALE_B, qv::FloatBits(0.0f));
    // With an eye distance of about 18.9, a size of 6 becomes 64 * 6 / (sqrt(3.5) * 18.9), roughly
    // 11 pixels.
    dev->SetRenderState(D3DRS_POINTSCALE_C, qv::FloatBits(3.5f));
    dev->SetTexture(0, nullptr);
    struct SPoint
    {
        float x, y, z, size;
        D3DCOLOR c;
    } points[3] = {
        {-4, 4, -2, 6.0f, 0xC0FF8000}, {4, 4, -2, 6.0f, 0xC000FF80}, {0, -4, -2, 6.0f, 0xC08080FF}};
    dev->SetFVF(D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_POINTLIST, 3, points, sizeof(SPoint)), D3D_OK);
    // A 2D panel on top.
    dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    // The source factor is still the source alpha, so the panel's alpha of 0xFF replaces what lies
    // beneath and its colour comes out exact.
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    RhwQuad(2, 54, 30, 62, 0xFFFFD700);
    Finish();

    // The light is nearest the middle of the wall: brighter there than at the edge.
    EXPECT_GT(Luma(Pixel(32, 32)), Luma(Pixel(20, 44)) + 30);
    EXPECT_GT(Luma(Pixel(32, 32)), 300);
    // The sprites glow over the wall; the panel is exact.
    EXPECT_GT((Pixel(15, 15) >> 16) & 255, 200u);
    // An alpha of 0xC0 scales the sprite's full green to 192, so passing 200 takes light from the
    // wall beneath as well.
    EXPECT_GT((Pixel(49, 15) >> 8) & 255, 200u);
    EXPECT_TRUE(Near(Pixel(10, 58), 0xFFD700));
    EXPECT_FALSE(Near(Pixel(10, 53), 0xFFD700));
    dev->SetTexture(0, nullptr);
    checker->Release();
}
