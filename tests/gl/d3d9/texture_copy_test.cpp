// Managed textures drawn on the GL device: locking one again gives back exactly what was
// written, on every level, and a change after that shows in the next draw.
#include "fixture.h"

namespace
{
// Mixes level, x and y so that a shifted row or a swapped level shows up. For X8R8G8B8 the top
// byte is cleared unless x + y is a multiple of 3, which varies the X bytes: on level 0, (1, 0)
// gives 0x003779B1 where A8R8G8B8 gives 0x9E3779B1.
uint32_t Texel(UINT level, UINT x, UINT y, D3DFORMAT format)
{
    const uint32_t v = (level * 0x1F3D5B79u) ^ (x * 0x9E3779B1u) ^ (y * 0x85EBCA77u);
    return format == D3DFMT_X8R8G8B8 && (x + y) % 3 ? v & 0x00FFFFFF : v;
}

// Writes Texel's pattern through a writable lock, with the top byte forced to 0xFF when allXSet is
// true. Rows are stepped by Pitch in bytes, since a row may be longer than Width * 4.
void Fill(IDirect3DTexture9* t, D3DFORMAT format, bool allXSet)
{
    for (UINT l = 0; l < t->GetLevelCount(); ++l)
    {
        D3DSURFACE_DESC d;
        t->GetLevelDesc(l, &d);
        D3DLOCKED_RECT lr;
        ASSERT_EQ(t->LockRect(l, &lr, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < d.Height; ++y)
            for (UINT x = 0; x < d.Width; ++x)
                reinterpret_cast<uint32_t*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch)[x] =
                    Texel(l, x, y, format) | (allXSet ? 0xFF000000u : 0);
        t->UnlockRect(l);
    }
}

// Every level still holds what Fill wrote.
void ExpectFilled(IDirect3DTexture9* t, D3DFORMAT format, bool allXSet)
{
    for (UINT l = 0; l < t->GetLevelCount(); ++l)
    {
        D3DSURFACE_DESC d;
        t->GetLevelDesc(l, &d);
        D3DLOCKED_RECT lr;
        // Read-only, so that checking does not count as a change to the texture before the next
        // draw.
        ASSERT_EQ(t->LockRect(l, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        // Counted per level, so a broken level gives one failure and not one per texel.
        int wrong = 0;
        for (UINT y = 0; y < d.Height; ++y)
            for (UINT x = 0; x < d.Width; ++x)
                wrong += reinterpret_cast<const uint32_t*>(static_cast<BYTE*>(lr.pBits) +
                                                           y * lr.Pitch)[x] !=
                         (Texel(l, x, y, format) | (allXSet ? 0xFF000000u : 0));
        t->UnlockRect(l);
        EXPECT_EQ(wrong, 0) << "level " << l;
    }
}
} // namespace

TEST_F(GlDevice, DrawnManagedTexturesLockBackExactly)
{
    // The third row mixes X bytes, which drawing ignores but the lock has to return as written.
    struct
    {
        D3DFORMAT format;
        bool allXSet;
    } rows[] = {{D3DFMT_A8R8G8B8, false}, {D3DFMT_X8R8G8B8, true}, {D3DFMT_X8R8G8B8, false}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.format << " all X set " << r.allXSet);
        IDirect3DTexture9* tex = nullptr;
        ASSERT_EQ(dev->CreateTexture(16, 8, 0, 0, r.format, D3DPOOL_MANAGED, &tex, nullptr),
                  D3D_OK);
        Fill(tex, r.format, r.allXSet);
        for (int draw = 0; draw < 2; ++draw)
        {
            Begin();
            dev->SetTexture(0, tex);
            RhwQuad(0, 0, 64, 64, 0xFFFFFFFF);
            Finish();
            ExpectFilled(tex, r.format, r.allXSet); // a second round after the read-back
        }
        dev->SetTexture(0, nullptr);
        tex->Release();
    }
}

TEST_F(GlDevice, ChangeAfterReadBackShowsInTheNextDraw)
{
    IDirect3DTexture9* tex = SolidTexture(4, 4, {0xFF204060});
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    Begin();
    dev->SetTexture(0, tex);
    RhwQuad(0, 0, 64, 64, 0xFFFFFFFF);
    Finish();
    EXPECT_TRUE(Near(Pixel(32, 32), 0x204060));

    D3DLOCKED_RECT lr;
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    // Read before the overwrite below: the lock after a draw must still return the old texel,
    // alpha included.
    EXPECT_EQ(static_cast<uint32_t*>(lr.pBits)[5], 0xFF204060u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            reinterpret_cast<uint32_t*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch)[x] =
                0xFFC08000;
    tex->UnlockRect(0);
    // The second round draws with no lock in between, so the new colour has to last beyond the
    // first draw after the change.
    for (int round = 0; round < 2; ++round)
    {
        Begin();
        dev->SetTexture(0, tex);
        RhwQuad(0, 0, 64, 64, 0xFFFFFFFF);
        Finish();
        EXPECT_TRUE(Near(Pixel(32, 32), 0xC08000)) << "round " << round;
    }
    dev->SetTexture(0, nullptr);
    tex->Release();
}
