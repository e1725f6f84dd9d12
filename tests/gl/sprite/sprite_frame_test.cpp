// A sprite scene and a line of bitmap-font text on the OpenGL device, compared with a kept frame.
#include "app/gameapp.h"
#include "engine/font.h"
#include "platform/d3dx9/d3dx9.h"
#include "support/device.h"
#include "support/kept_frame.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr int kWidth = 256, kHeight = 128;

std::string Fixture(const char* name)
{
    return std::string(QV_FIXTURES) + "/d3dx9/" + name;
}

IDirect3DTexture9* Load(IDirect3DDevice9* dev, const char* name)
{
    IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(D3DXCreateTextureFromFileExA(dev, Fixture(name).c_str(), D3DX_DEFAULT, D3DX_DEFAULT,
                                           D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                           D3DX_FILTER_NONE, D3DX_DEFAULT, 0xFF000000, nullptr,
                                           nullptr, &t),
              D3D_OK)
        << name;
    return t;
}

} // namespace

TEST(SpriteFrame, SpritesAndTextMatchTheKeptFrame)
{
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    ASSERT_EQ(qv::test::CreateGlDevice(&d3d, &dev, kWidth, kHeight), D3D_OK);
    IDirect3DDevice9* saved = g_app.device;
    g_app.device = dev;

    CFont font;
    ASSERT_EQ(D3DXCreateSprite(dev, &font.sprite), D3D_OK);
    font.fontTexture = Load(dev, "font_cut.png");
    IDirect3DTexture9* pattern = Load(dev, "pattern.png");
    IDirect3DTexture9* glass = Load(dev, "palette_trns.png");

    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203050, 1.0f, 0);
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
    font.DrawSprite(pattern, 8, 8, 4, 4, 0xFFFFFFFF); // 32x32, texel for texel x4
    font.DrawSprite(glass, 48, 8, 8, 8, 0xFFFFFFFF);  // transparency and half alpha
    font.DrawSpriteCell(pattern, 88, 8, 4, 4, 0xFFFF8080, 4, 4, 1, 1); // tinted quarter
    font.DrawSpriteCellRotated(pattern, 120, 8, 2, 2, 0xFFFFFFFF, 8, 8, 0, 0, D3DX_PI / 2);
    font.DrawText("quorvex 2024", 8, 60, false, 1, 1, 0xFFFFE040);
    font.DrawText("abcdefghij", 128, 92, true, 0.75f, 0.75f, 0x80FFFFFF);
    dev->EndScene();
    ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    ASSERT_TRUE(qv::test::ReadLastFrame(frame, w, h));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);

    qv::test::SaveForLook("sprite_frame", frame, w, h);
    std::vector<uint32_t> kept;
    ASSERT_TRUE(qv::test::ReadKept("tests/gl/sprite/reference.png", frame, w, h, kept));
    // Rasterisers may differ along edges: at most 64 pixels may be off, by at most 8 units, and
    // no pixel by more than 48 (a wrong texel or a missing glyph is far more than that).
    int off = 0, worst = 0;
    for (size_t i = 0; i < frame.size(); ++i)
    {
        const int d = qv::test::MaxChannelDiff(frame[i], kept[i]);
        worst = std::max(worst, d);
        off += d > 8;
    }
    EXPECT_LE(off, 64);
    EXPECT_LE(worst, 48);

    // A few pixels named outright (the sprite filters linearly, so within a few units).
    auto px = [&](int x, int y) { return frame[size_t(y) * w + x] & 0xFFFFFF; };
    EXPECT_LE(qv::test::MaxChannelDiff(px(4, 4), 0x203050), 2);    // background
    EXPECT_LE(qv::test::MaxChannelDiff(px(9, 9), 0x203050), 4);    // first texel: black, keyed out
    EXPECT_LE(qv::test::MaxChannelDiff(px(38, 38), 0xE0E0FC), 12); // and its last
    EXPECT_LE(qv::test::MaxChannelDiff(px(68, 12), 0x203050),
              16);                                               // fully transparent palette entry
    EXPECT_LE(qv::test::MaxChannelDiff(px(49, 9), 0xFF0000), 4); // opaque red entry
    // Text adds its colour times its alpha to the background: the first line's glyphs come out
    // as (0x20, 0x30, 0x50) + (0xFF, 0xE0, 0x40), the second's as the background plus half white.
    int yellow = 0, dimmed = 0;
    for (int y = 60; y < 96; ++y)
        for (int x = 8; x < 200; ++x)
            yellow += qv::test::MaxChannelDiff(px(x, y), 0xFFFF90) <= 16;
    for (int y = 96; y < 128; ++y)
        for (int x = 64; x < 192; ++x)
        {
            const uint32_t c = px(x, y);
            dimmed += qv::test::MaxChannelDiff(c, 0xA0B0D0) <= 12;
            EXPECT_LT((c >> 16) & 0xFF, 0xA8u);
        }
    EXPECT_GT(yellow, 150);
    EXPECT_GT(dimmed, 40);

    SAFE_RELEASE(pattern);
    SAFE_RELEASE(glass);
    font.ReleaseTextures();
    g_app.device = saved;
    SAFE_RELEASE(dev);
    SAFE_RELEASE(d3d);
}
