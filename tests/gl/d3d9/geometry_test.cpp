// Culling, pixel centres of pre-transformed vertices, the depth range and point sprites.
#include "fixture.h"

namespace
{
// Screen-clockwise (y down): top-left, top-right, bottom-left.
void RhwTriangle(GlDevice& t, bool clockwise)
{
    // The long edge runs from (56, 8) to (8, 56), along x + y = 64. Pixel (16, 16) is therefore
    // inside and (50, 50) outside, whichever way the triangle winds.
    SRhwVertex a = {8, 8, 0.5f, 1, 0xFFFFFFFF, 0, 0};
    SRhwVertex b = {56, 8, 0.5f, 1, 0xFFFFFFFF, 0, 0};
    SRhwVertex c = {8, 56, 0.5f, 1, 0xFFFFFFFF, 0, 0};
    // Swapping the last two corners reverses the winding and leaves the covered pixels unchanged.
    SRhwVertex tri[3] = {a, clockwise ? b : c, clockwise ? c : b};
    t.dev->SetFVF(kRhwFvf);
    t.dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(SRhwVertex));
}

// The same shape through world, view and an orthographic projection (y up in world space).
void WorldTriangle(GlDevice& t, bool clockwise)
{
    // This projection leaves x and y alone, so -0.75 lands at (1 - 0.75) * 32 = 8 and 0.75 at 56:
    // the same pixels as RhwTriangle, and the same probes serve both.
    D3DMATRIX proj = Ortho(0, 10);
    t.dev->SetTransform(D3DTS_PROJECTION, &proj);
    // Lighting is on by default and would turn the triangle black, which looks the same as being
    // culled.
    t.dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    SColorVertex a = {-0.75f, 0.75f, 5, 0xFFFFFFFF};
    SColorVertex b = {0.75f, 0.75f, 5, 0xFFFFFFFF};
    SColorVertex c = {-0.75f, -0.75f, 5, 0xFFFFFFFF};
    SColorVertex tri[3] = {a, clockwise ? b : c, clockwise ? c : b};
    t.dev->SetFVF(kColorFvf);
    t.dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(SColorVertex));
}
} // namespace

TEST_F(GlDevice, CullingByScreenWinding)
{
    // D3DCULL_CCW removes counter-clockwise triangles and D3DCULL_CW clockwise ones, as seen on
    // screen. Both windings are tried per mode, so a swapped mode or a flipped y axis fails.
    struct
    {
        DWORD cull;
        bool clockwise, visible;
    } rows[] = {{D3DCULL_CCW, true, true},  {D3DCULL_CCW, false, false},
                {D3DCULL_CW, true, false},  {D3DCULL_CW, false, true},
                {D3DCULL_NONE, true, true}, {D3DCULL_NONE, false, true}};
    for (bool world : {false, true})
        for (const auto& r : rows)
        {
            SCOPED_TRACE(testing::Message() << "world " << world << " cull " << r.cull
                                            << " clockwise " << r.clockwise);
            ASSERT_EQ(dev->Reset(&pp), D3D_OK);
            Begin();
            dev->SetRenderState(D3DRS_CULLMODE, r.cull);
            if (world)
                WorldTriangle(*this, r.clockwise);
            else
                RhwTriangle(*this, r.clockwise);
            Finish();
            EXPECT_TRUE(Near(Pixel(16, 16), r.visible ? 0xFFFFFF : 0x000000));
            EXPECT_TRUE(Near(Pixel(50, 50), 0x000000));
        }
}

TEST_F(GlDevice, PreTransformedTexelsLandOnPixels)
{
    // 4x4 texels, each distinct; a quad from -0.5 to 3.5 maps texel (i, j) onto pixel (i, j).
    std::vector<uint32_t> texels;
    // Texel 5 is 0xFF50AF3C: red 5 * 16, green 255 - 80, blue 1 * 60. Neighbours in a row differ
    // by 16 in red, far beyond the tolerance of 2 used below, so a shift by one texel is caught.
    for (int i = 0; i < 16; ++i)
        texels.push_back(0xFF000000u | (uint32_t)(i * 16) << 16 | (uint32_t)(255 - i * 16) << 8 |
                         (uint32_t)((i % 4) * 60));
    IDirect3DTexture9* tex = SolidTexture(4, 4, texels);
    // Both filters must give the same picture. Pixel 0 samples at u = (0 + 0.5) / 4 = 0.125, the
    // exact centre of texel 0; half a texel off, linear filtering would mix in the neighbours.
    for (DWORD filter : {D3DTEXF_POINT, D3DTEXF_LINEAR})
    {
        SCOPED_TRACE(filter);
        ASSERT_EQ(dev->Reset(&pp), D3D_OK);
        Begin(0xFF0000FF);
        dev->SetTexture(0, tex);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        dev->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
        dev->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        dev->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        dev->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        RhwQuad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF);
        // Offsets of 10 and 20 differ, so mixing up x and y would show here though not at the
        // origin.
        RhwQuad(9.5f, 19.5f, 13.5f, 23.5f, 0xFFFFFFFF);
        Finish();
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_TRUE(Near(Pixel(i, j), texels[j * 4 + i], 2)) << i << "," << j;
                EXPECT_TRUE(Near(Pixel(10 + i, 20 + j), texels[j * 4 + i], 2)) << i << "," << j;
            }
        // The probes just outside the quads, right of and below the first, left of and above the
        // second, must keep the blue background. They catch a quad that is one pixel too large.
        EXPECT_TRUE(Near(Pixel(4, 0), 0x0000FF));
        EXPECT_TRUE(Near(Pixel(0, 4), 0x0000FF));
        EXPECT_TRUE(Near(Pixel(9, 20), 0x0000FF));
        EXPECT_TRUE(Near(Pixel(10, 19), 0x0000FF));
        // Unbinds the texture so that the device holds no reference when the test releases its
        // own.
        dev->SetTexture(0, nullptr);
    }
    tex->Release();
}

TEST_F(GlDevice, ProjectedDepthRunsFromZeroToOne)
{
    // Orthographic 0..10: eye z 4 has depth 0.4, eye z 6 has 0.6; the buffer is cleared to 0.5.
    struct
    {
        // An eye z of -1 has depth -0.1, which would pass the LESS test against 0.5, so that row
        // shows clipping at the near plane. An eye z of 9.9 has depth 0.99 and fails the depth
        // test.
        float z;
        bool visible;
    } rows[] = {{4.0f, true}, {6.0f, false}, {-1.0f, false}, {9.9f, false}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.z);
        ASSERT_EQ(dev->Reset(&pp), D3D_OK);
        Begin(0xFF000000, 0.5f);
        D3DMATRIX proj = Ortho(0, 10);
        dev->SetTransform(D3DTS_PROJECTION, &proj);
        dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        // With culling off, a missing quad can only come from depth or clipping.
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        dev->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
        SColorVertex q[4] = {{-1, 1, r.z, 0xFF00FF00},
                             {1, 1, r.z, 0xFF00FF00},
                             {-1, -1, r.z, 0xFF00FF00},
                             {1, -1, r.z, 0xFF00FF00}};
        dev->SetFVF(kColorFvf);
        dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(SColorVertex));
        Finish();
        EXPECT_TRUE(Near(Pixel(32, 32), r.visible ? 0x00FF00 : 0x000000));
    }
    // In front of the near plane nothing is drawn even without a depth test.
    ASSERT_EQ(dev->Reset(&pp), D3D_OK);
    Begin();
    D3DMATRIX proj = Ortho(0, 10);
    dev->SetTransform(D3DTS_PROJECTION, &proj);
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    // Clockwise on screen and covering pixel (10, 10), so neither culling nor position explains a
    // black probe.
    SColorVertex q[3] = {{-1, 1, -1, 0xFFFFFFFF}, {1, 1, -1, 0xFFFFFFFF}, {-1, -1, -1, 0xFFFFFFFF}};
    dev->SetFVF(kColorFvf);
    dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, q, sizeof(SColorVertex));
    Finish();
    EXPECT_TRUE(Near(Pixel(10, 10), 0x000000));
}

namespace
{
// The size must stand between position and colour, where the FVF layout puts D3DFVF_PSIZE.
struct SPointVertex
{
    float x, y, z, size;
    D3DCOLOR color;
};

// Lit pixels along row y.
int RowExtent(const GlDevice& t, int y)
{
    // Counts nonblack pixels without checking that they touch, so the row needs a black background
    // and a single shape.
    int n = 0;
    for (int x = 0; x < GlDevice::kSize; ++x)
        n += (t.Pixel(x, y) & 0xFFFFFF) != 0;
    return n;
}
} // namespace

TEST_F(GlDevice, PointSpriteSizesFollowPointScale)
{
    // Viewport height 64, eye distance 4, A = B = 0, C = 1: size = 64 * s / 4 pixels.
    struct
    {
        float size;
        bool scale;
        // Caps the scaled size: 10.0 gives 64 * 10 / 4 = 160 pixels, cut to 20. With scaling off
        // the size is already in pixels, so 6.0 stays 6.
        float maxSize;
        int pixels;
    } rows[] = {{0.5f, true, 64.0f, 8},
                {1.0f, true, 64.0f, 16},
                {10.0f, true, 20.0f, 20},
                {6.0f, false, 64.0f, 6},
                {-1.0f, true, 64.0f, 0}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.size << " scale " << r.scale);
        ASSERT_EQ(dev->Reset(&pp), D3D_OK);
        Begin();
        D3DMATRIX proj = Ortho(0, 10);
        dev->SetTransform(D3DTS_PROJECTION, &proj);
        dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        dev->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
        dev->SetRenderState(D3DRS_POINTSCALEENABLE, r.scale);
        // The default minimum is 1 pixel, which would lift the negative size above zero. Float
        // states travel as raw bits in a DWORD, hence FloatBits.
        dev->SetRenderState(D3DRS_POINTSIZE_MIN, qv::FloatBits(0.0f));
        dev->SetRenderState(D3DRS_POINTSIZE_MAX, qv::FloatBits(r.maxSize));
        dev->SetRenderState(D3DRS_POINTSCALE_A, qv::FloatBits(0.0f));
        dev->SetRenderState(D3DRS_POINTSCALE_B, qv::FloatBits(0.0f));
        dev->SetRenderState(D3DRS_POINTSCALE_C, qv::FloatBits(1.0f));
        SPointVertex p = {0, 0, 4, r.size, 0xFFFFFFFF};
        dev->SetFVF(D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE);
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &p, sizeof p), D3D_OK);
        Finish();
        // One pixel of slack allows for how the edges of the point are rasterised.
        EXPECT_NEAR(RowExtent(*this, 32), r.pixels, 1);
    }
}

TEST_F(GlDevice, PointSpriteCoversTheWholeTexture)
{
    // Top row red, green; bottom row blue, white.
    IDirect3DTexture9* tex = SolidTexture(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    Begin();
    D3DMATRIX proj = Ortho(0, 10);
    dev->SetTransform(D3DTS_PROJECTION, &proj);
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    // The vertex format has no size field, so the size comes from this state. Centred on pixel 32,
    // the sprite spans 16 to 48, and the probes at 24 and 40 fall in the middle of its four
    // texels.
    dev->SetRenderState(D3DRS_POINTSIZE, qv::FloatBits(32.0f));
    dev->SetTexture(0, tex);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    SColorVertex p = {0, 0, 4, 0xFFFFFFFF};
    dev->SetFVF(kColorFvf);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &p, sizeof p), D3D_OK);
    Finish();
    EXPECT_TRUE(Near(Pixel(24, 24), 0xFF0000));
    EXPECT_TRUE(Near(Pixel(40, 24), 0x00FF00));
    EXPECT_TRUE(Near(Pixel(24, 40), 0x0000FF));
    EXPECT_TRUE(Near(Pixel(40, 40), 0xFFFFFF));
    EXPECT_TRUE(Near(Pixel(10, 10), 0x000000));
    dev->SetTexture(0, nullptr);
    tex->Release();
}
