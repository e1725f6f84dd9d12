// Texture stages: operations, arguments, a missing texture, formats and the texture transform.
#include "fixture.h"

namespace
{
// Shared through a global because the case lambdas capture nothing and receive just the fixture;
// TextureStageOperations fills it before RunCases and releases it after.
IDirect3DTexture9* g_texture = nullptr;

// Texel 0xC0804020 under a diffuse of 0xFF808080 unless the case says otherwise.
void Textured(GlDevice& t, D3DCOLOR diffuse = 0xFF808080)
{
    // Draws at once, so a case has to set its stage and blend states before calling this. The quad
    // spans 0 to 64 on both axes and covers the probe at (32, 32).
    t.dev->SetTexture(0, g_texture);
    t.RhwQuad(0, 0, 64, 64, diffuse);
}

void Stage(GlDevice& t, DWORD op, DWORD arg1, DWORD arg2)
{
    t.dev->SetTextureStageState(0, D3DTSS_COLOROP, op);
    t.dev->SetTextureStageState(0, D3DTSS_COLORARG1, arg1);
    t.dev->SetTextureStageState(0, D3DTSS_COLORARG2, arg2);
}

// Weights the source by its alpha and the target by the rest. Over black the second term vanishes,
// so a white source shows its own alpha as grey: alpha 0xC0 gives 0xC0C0C0.
void AlphaBlendOn(GlDevice& t)
{
    t.dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    t.dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    t.dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}
} // namespace

TEST_F(GlDevice, TextureStageOperations)
{
    // The bytes all differ, so a swapped channel shows. In default_modulate 128 * 128 / 255 is
    // about 64, which turns 0x804020 into 0x402010.
    g_texture = SolidTexture(2, 2, {0xC0804020});
    RunCases({
        {"default_modulate", 0xFF000000, [](GlDevice& t) { Textured(t); }, {{32, 32, 0x402010}}},
        {"selectarg1_texture",
         0xFF000000,
         [](GlDevice& t)
         {
             Stage(t, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
             Textured(t);
         },
         {{32, 32, 0x804020}}},
        {"selectarg2_diffuse",
         0xFF000000,
         [](GlDevice& t)
         {
             Stage(t, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE);
             Textured(t);
         },
         {{32, 32, 0x808080}}},
        {"modulate_texture_diffuse",
         0xFF000000,
         [](GlDevice& t)
         {
             Stage(t, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
             // Unequal diffuse channels show that each is multiplied on its own: 0x80 * 0x80 gives
             // 0x40, 0x40 * 0xFF stays 0x40, and 0x20 * 0x40 gives 0x08, with 0xFF counting as
             // one.
             Textured(t, 0xFF80FF40);
         },
         {{32, 32, 0x404008}}},
        {"add",
         0xFF000000,
         [](GlDevice& t)
         {
             // Red is 0x80 + 0x80 = 0x100 and has to saturate at 0xFF rather than wrap to 0; green
             // and blue stay in range at 0xC0 and 0xA0.
             Stage(t, D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE);
             Textured(t);
         },
         {{32, 32, 0xFFC0A0}}},
        {"complement_argument",
         0xFF000000,
         [](GlDevice& t)
         {
             Stage(t, D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE);
             Textured(t);
         },
         {{32, 32, 0x7FBFDF}}},
        {"disable_passes_diffuse",
         0xFF000000,
         [](GlDevice& t)
         {
             Stage(t, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
             Textured(t, 0xFF102030);
         },
         {{32, 32, 0x102030}}},
        {"null_texture_under_modulate_is_white",
         0xFF000000,
         [](GlDevice& t)
         {
             Stage(t, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
             t.dev->SetTexture(0, nullptr);
             t.RhwQuad(0, 0, 64, 64, 0xFF406080);
         },
         {{32, 32, 0x406080}}},
        {"null_texture_selected_acts_as_disable",
         0xFF000000,
         [](GlDevice& t)
         {
             // Unlike the modulate case, white is not the answer here: selecting a texture that
             // isn't bound has to give the diffuse colour 0x406080.
             Stage(t, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
             t.dev->SetTexture(0, nullptr);
             t.RhwQuad(0, 0, 64, 64, 0xFF406080);
         },
         {{32, 32, 0x406080}}},
        {"second_stage_tfactor",
         0xFF000000,
         [](GlDevice& t)
         {
             Stage(t, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
             t.dev->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF808080);
             // Stage 1 is disabled by default, so its operation must be set for it to run. CURRENT
             // is the output of stage 0, 0x804020, which the factor halves to 0x402010.
             t.dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
             t.dev->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
             t.dev->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
             Textured(t);
         },
         {{32, 32, 0x402010}}},
        {"texture_alpha_blended",
         0xFF000000,
         [](GlDevice& t)
         {
             AlphaBlendOn(t);
             Stage(t, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE);
             Textured(t, 0xFFFFFFFF); // alpha: stage 0 default SELECTARG1(TEXTURE) = 0xC0
         },
         {{32, 32, 0xC0C0C0}}},
        {"alpha_modulate",
         0xFF000000,
         [](GlDevice& t)
         {
             AlphaBlendOn(t);
             Stage(t, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE);
             t.dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
             // ALPHAARG1 keeps its default, the texture, so alpha is 0xC0 * 0x80 / 0xFF = 0x60,
             // seen as grey through the white diffuse.
             t.dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
             Textured(t, 0x80FFFFFF);
         },
         {{32, 32, 0x606060}}},
        // Explosions inherit ALPHAARG1 = DIFFUSE and ALPHAARG2 = CURRENT: vertex alpha squared.
        {"inherited_alpha_arguments",
         0xFF000000,
         [](GlDevice& t)
         {
             AlphaBlendOn(t);
             Stage(t, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE);
             // ALPHAARG2 is left at its default CURRENT, which in stage 0 means the diffuse
             // colour. Both factors are then 0x80 and the product is 0x40; the texture's 0xC0
             // plays no part.
             t.dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
             t.dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
             Textured(t, 0x80FFFFFF);
         },
         {{32, 32, 0x404040}}},
        {"alpha_disabled_reads_diffuse",
         0xFF000000,
         [](GlDevice& t)
         {
             AlphaBlendOn(t);
             Stage(t, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE);
             // With the alpha operation off, the vertex alpha 0x40 goes through; the texture's
             // alpha would have shown as 0xC0C0C0.
             t.dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
             Textured(t, 0x40FFFFFF);
         },
         {{32, 32, 0x404040}}},
    });
    SAFE_RELEASE(g_texture);
}

TEST_F(GlDevice, TextureFormatsExpandTheirBits)
{
    // The A4R4G4B4 texel has equal nibbles in each byte, so narrowing to four bits and widening
    // again loses nothing: 0x88 becomes 8, and 8 * 17 is 0x88. The X8R8G8B8 texel has a zero X
    // byte, which would make the quad vanish if read as alpha.
    struct
    {
        D3DFORMAT format;
        uint32_t texel, rgb;
    } rows[] = {{D3DFMT_A4R4G4B4, 0xFF884422, 0x884422}, {D3DFMT_X8R8G8B8, 0x00336699, 0x336699}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.format);
        ASSERT_EQ(dev->Reset(&pp), D3D_OK);
        IDirect3DTexture9* tex = SolidTexture(4, 4, {r.texel}, r.format);
        Begin(0xFF0000FF);
        // Alpha from the texture: X8R8G8B8 must read as opaque.
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        dev->SetTexture(0, tex);
        RhwQuad(0, 0, 64, 64, 0xFFFFFFFF);
        Finish();
        EXPECT_TRUE(Near(Pixel(32, 32), r.rgb));
        dev->SetTexture(0, nullptr);
        tex->Release();
    }
}

TEST_F(GlDevice, TextureTransformTakesItsTranslationFromRowThree)
{
    // Left texel red, right texel green; every vertex samples u = 0.25.
    IDirect3DTexture9* tex = SolidTexture(2, 1, {0xFFFF0000, 0xFF00FF00});
    // Two-component coordinates enter the matrix as (u, v, 1), so u becomes u * _11 + _31 here.
    // Starting at 0.25, the shift gives 0.25 + 0.5 = 0.75 and the scale 0.25 * 3 = 0.75, both the
    // centre of the green texel; the first row shows that the matrix is ignored while the flag is
    // DISABLE.
    struct
    {
        const char* name;
        DWORD flags;
        float m31, m11;
        uint32_t rgb;
    } rows[] = {{"no_transform", D3DTTFF_DISABLE, 0.5f, 1.0f, 0xFF0000},
                {"translate_row3", D3DTTFF_COUNT2, 0.5f, 1.0f, 0x00FF00},
                {"scale", D3DTTFF_COUNT2, 0.0f, 3.0f, 0x00FF00},
                {"identity", D3DTTFF_COUNT2, 0.0f, 1.0f, 0xFF0000}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        // Reset puts the render, stage and transform states back to their defaults, so no row sees
        // the matrix or flags of the one before.
        ASSERT_EQ(dev->Reset(&pp), D3D_OK);
        Begin();
        D3DMATRIX proj = Ortho(0, 10);
        dev->SetTransform(D3DTS_PROJECTION, &proj);
        D3DMATRIX tm = Identity();
        tm._31 = r.m31;
        tm._11 = r.m11;
        dev->SetTransform(D3DTS_TEXTURE0, &tm);
        dev->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, r.flags);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        dev->SetTexture(0, tex);
        struct SV
        {
            float x, y, z, u, v;
        } q[4] = {{-1, 1, 5, 0.25f, 0.5f},
                  {1, 1, 5, 0.25f, 0.5f},
                  {-1, -1, 5, 0.25f, 0.5f},
                  {1, -1, 5, 0.25f, 0.5f}};
        // Positions are plain XYZ because the texture transform belongs to vertex processing,
        // which pretransformed RHW vertices skip. The FVF has to match the order of SV: position,
        // then one u, v pair.
        dev->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(SV)), D3D_OK);
        Finish();
        EXPECT_TRUE(Near(Pixel(32, 32), r.rgb));
        dev->SetTexture(0, nullptr);
    }
    tex->Release();
}

TEST_F(GlDevice, SamplerAddressModesAndMipLevels)
{
    // Left texel red, right texel green; u runs 0..2 across the screen.
    IDirect3DTexture9* tex = SolidTexture(2, 1, {0xFFFF0000, 0xFF00FF00});
    // At u = 1.25, wrapping drops the whole part and reads 0.25, red; mirroring reads 2 - 1.25 =
    // 0.75, green; clamping stops at the right edge, also green.
    struct
    {
        DWORD address;
        uint32_t at125; // u = 1.25
    } rows[] = {{D3DTADDRESS_WRAP, 0xFF0000},
                {D3DTADDRESS_MIRROR, 0x00FF00},
                {D3DTADDRESS_CLAMP, 0x00FF00}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.address);
        ASSERT_EQ(dev->Reset(&pp), D3D_OK);
        Begin();
        dev->SetTexture(0, tex);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        dev->SetSamplerState(0, D3DSAMP_ADDRESSU, r.address);
        RhwQuad(0, 0, 64, 64, 0xFFFFFFFF, 0.5f, 0, 0, 2, 1);
        Finish();
        EXPECT_TRUE(Near(Pixel(8, 32), 0xFF0000));    // u = 0.25
        EXPECT_TRUE(Near(Pixel(40, 32), r.at125, 4)); // u = 1.25
        dev->SetTexture(0, nullptr);
    }
    tex->Release();

    // Levels coloured red, green, blue, ...: a 64x64 texture drawn 16 pixels wide reads level 2
    // when mipmapping is on, level 0 when the mip filter is NONE.
    IDirect3DTexture9* mips = nullptr;
    // Zero levels asks for the whole chain, 64 down to 1, which is seven levels. The loop below
    // indexes colours by level, so a larger texture needs more entries there. The managed pool
    // lets the texture survive the Reset in each row.
    ASSERT_EQ(dev->CreateTexture(64, 64, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &mips, nullptr),
              D3D_OK);
    const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00,
                                0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (DWORD l = 0; l < mips->GetLevelCount(); ++l)
    {
        D3DSURFACE_DESC d;
        D3DLOCKED_RECT lr;
        mips->GetLevelDesc(l, &d);
        mips->LockRect(l, &lr, nullptr, 0);
        for (UINT y = 0; y < d.Height; ++y)
            for (UINT x = 0; x < d.Width; ++x)
                static_cast<uint32_t*>(lr.pBits)[y * lr.Pitch / 4 + x] = colours[l];
        mips->UnlockRect(l);
    }
    struct
    {
        DWORD mip;
        uint32_t rgb;
    } mipRows[] = {{D3DTEXF_NONE, 0xFF0000}, {D3DTEXF_POINT, 0x0000FF}};
    for (const auto& r : mipRows)
    {
        SCOPED_TRACE(r.mip);
        ASSERT_EQ(dev->Reset(&pp), D3D_OK);
        Begin();
        dev->SetTexture(0, mips);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        dev->SetSamplerState(0, D3DSAMP_MIPFILTER, r.mip);
        RhwQuad(0, 0, 16, 16, 0xFFFFFFFF);
        Finish();
        EXPECT_TRUE(Near(Pixel(8, 8), r.rgb));
        dev->SetTexture(0, nullptr);
    }
    mips->Release();
}
