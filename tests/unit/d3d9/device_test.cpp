/*
 * Pins down how the project's Direct3D 9 layer behaves when it runs on its null device. Most tests
 * share a fixture that creates a small windowed device, changes or draws something, and reads the
 * result back through the API's own getters, locks or frame reading. Reset is the recurring theme:
 * it restores the defaults, is refused while certain resources are alive, and is the way back from
 * a lost device. The remaining tests create the Direct3D object themselves, to check adapter
 * modes, forced creation failures and sizing from a window. Focus, adapter modes and the failure
 * hooks are global switches, so a test that changes one puts it back.
 */
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/ondemand.h"
#include "platform/win32/test_api.h"
#include "platform/win32/window.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Zero for width and height leaves the size to CreateDevice, which takes it from the window; the
// last test relies on that.
D3DPRESENT_PARAMETERS Params(bool windowed, UINT w = 320, UINT h = 240)
{
    D3DPRESENT_PARAMETERS pp = {};
    pp.Windowed = windowed;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    pp.BackBufferWidth = w;
    pp.BackBufferHeight = h;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    return pp;
}

// Gives each test a fresh device with a 320 by 240 back buffer, so states set in one test can't
// reach the next.
class NullDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Switched on before Direct3DCreate9, so that the object made next already belongs to the
        // null device.
        qv::test::UseNullDevice(true);
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        // Kept as a member because the tests hand the same parameters to Reset.
        pp = Params(true);
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING,
                                    &pp, &dev),
                  D3D_OK);
    }
    void TearDown() override
    {
        // The focus flag lives outside the device, and a test that stopped halfway could leave it
        // set for the next one.
        qv::test::SetFocusLost(false);
        // GoogleTest calls TearDown even when an assertion in SetUp failed, so either pointer may
        // still be null here. The device goes before the object that created it.
        SAFE_RELEASE(dev);
        SAFE_RELEASE(d3d);
    }
    // Starts from a conspicuous value, so a getter that reports success without writing anything
    // is caught by the comparison. The two helpers below do the same.
    DWORD Rs(D3DRENDERSTATETYPE s)
    {
        DWORD v = 0xDEADBEEF;
        EXPECT_EQ(dev->GetRenderState(s, &v), D3D_OK);
        return v;
    }
    DWORD Tss(DWORD stage, D3DTEXTURESTAGESTATETYPE s)
    {
        DWORD v = 0xDEADBEEF;
        EXPECT_EQ(dev->GetTextureStageState(stage, s, &v), D3D_OK);
        return v;
    }
    DWORD Ss(DWORD sampler, D3DSAMPLERSTATETYPE s)
    {
        DWORD v = 0xDEADBEEF;
        EXPECT_EQ(dev->GetSamplerState(sampler, s, &v), D3D_OK);
        return v;
    }
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    D3DPRESENT_PARAMETERS pp;
};

struct SRsDefault
{
    D3DRENDERSTATETYPE state;
    DWORD value;
    // Must differ from the default, otherwise the check after Reset would pass without anything
    // having been restored. States that hold a float carry its bit pattern, such as 0x3F800000 for
    // 1.0.
    DWORD other;
};
// Every render state the game touches, with Direct3D's default and a value to set instead.
const SRsDefault kRenderStates[] = {
    {D3DRS_ZENABLE, D3DZB_TRUE, D3DZB_FALSE},
    {D3DRS_FILLMODE, D3DFILL_SOLID, D3DFILL_WIREFRAME},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD, D3DSHADE_FLAT},
    {D3DRS_ZWRITEENABLE, TRUE, FALSE},
    {D3DRS_ALPHATESTENABLE, FALSE, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_ONE, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA},
    {D3DRS_CULLMODE, D3DCULL_CCW, D3DCULL_NONE},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL, D3DCMP_ALWAYS},
    {D3DRS_ALPHAREF, 0, 8},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS, D3DCMP_GREATEREQUAL},
    {D3DRS_ALPHABLENDENABLE, FALSE, TRUE},
    {D3DRS_FOGENABLE, FALSE, TRUE},
    {D3DRS_SPECULARENABLE, FALSE, TRUE},
    {D3DRS_STENCILENABLE, FALSE, TRUE},
    {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF, 0x80808080},
    {D3DRS_CLIPPING, TRUE, FALSE},
    {D3DRS_LIGHTING, TRUE, FALSE},
    {D3DRS_AMBIENT, 0, 0x00484848},
    {D3DRS_COLORVERTEX, TRUE, FALSE},
    {D3DRS_LOCALVIEWER, TRUE, FALSE},
    {D3DRS_NORMALIZENORMALS, FALSE, TRUE},
    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1, D3DMCS_MATERIAL},
    {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2, D3DMCS_MATERIAL},
    {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL, D3DMCS_COLOR1},
    {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL, D3DMCS_COLOR1},
    {D3DRS_VERTEXBLEND, D3DVBF_DISABLE, D3DVBF_1WEIGHTS},
    {D3DRS_CLIPPLANEENABLE, 0, 1},
    {D3DRS_POINTSIZE, 0x3F800000, 0x3D23D70A},
    {D3DRS_POINTSIZE_MIN, 0x3F800000, 0},
    {D3DRS_POINTSPRITEENABLE, FALSE, TRUE},
    {D3DRS_POINTSCALEENABLE, FALSE, TRUE},
    {D3DRS_POINTSCALE_A, 0x3F800000, 0},
    {D3DRS_POINTSCALE_B, 0, 0x3F800000},
    {D3DRS_POINTSCALE_C, 0, 0x40600000},
    {D3DRS_POINTSIZE_MAX, 0x42800000, 0x41000000},
    {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE, TRUE},
    {D3DRS_COLORWRITEENABLE, 0xF, 0x7},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD, D3DBLENDOP_MAX},
};

// Walks the table four times: defaults, set, read back, and defaults again after Reset.
TEST_F(NullDevice, RenderStatesStartAtDirect3DDefaultsAndResetRestoresThem)
{
    for (const auto& c : kRenderStates)
        EXPECT_EQ(Rs(c.state), c.value) << "state " << c.state;
    for (const auto& c : kRenderStates)
        ASSERT_EQ(dev->SetRenderState(c.state, c.other), D3D_OK);
    // Read back in a separate pass once everything is set, so a state that overwrites another
    // one's slot is noticed too.
    for (const auto& c : kRenderStates)
        EXPECT_EQ(Rs(c.state), c.other) << "state " << c.state;
    ASSERT_EQ(dev->Reset(&pp), D3D_OK);
    for (const auto& c : kRenderStates)
        EXPECT_EQ(Rs(c.state), c.value) << "after Reset, state " << c.state;
}

TEST_F(NullDevice, StageAndSamplerDefaultsAndReset)
{
    // Only stage 0 starts switched on, modulating colour and taking alpha from its first argument.
    // The other seven start disabled, though their arguments have the same defaults as those of
    // stage 0.
    for (DWORD s = 0; s < 8; ++s)
    {
        EXPECT_EQ(Tss(s, D3DTSS_COLOROP), s == 0 ? (DWORD)D3DTOP_MODULATE : (DWORD)D3DTOP_DISABLE);
        EXPECT_EQ(Tss(s, D3DTSS_ALPHAOP),
                  s == 0 ? (DWORD)D3DTOP_SELECTARG1 : (DWORD)D3DTOP_DISABLE);
        EXPECT_EQ(Tss(s, D3DTSS_COLORARG1), (DWORD)D3DTA_TEXTURE);
        EXPECT_EQ(Tss(s, D3DTSS_COLORARG2), (DWORD)D3DTA_CURRENT);
        EXPECT_EQ(Tss(s, D3DTSS_ALPHAARG1), (DWORD)D3DTA_TEXTURE);
        EXPECT_EQ(Tss(s, D3DTSS_ALPHAARG2), (DWORD)D3DTA_CURRENT);
        // Each stage starts with the texture coordinate set of its own number, so this default is
        // not one constant for all stages.
        EXPECT_EQ(Tss(s, D3DTSS_TEXCOORDINDEX), s);
        EXPECT_EQ(Tss(s, D3DTSS_TEXTURETRANSFORMFLAGS), (DWORD)D3DTTFF_DISABLE);
        EXPECT_EQ(Ss(s, D3DSAMP_ADDRESSU), (DWORD)D3DTADDRESS_WRAP);
        EXPECT_EQ(Ss(s, D3DSAMP_ADDRESSV), (DWORD)D3DTADDRESS_WRAP);
        EXPECT_EQ(Ss(s, D3DSAMP_MAGFILTER), (DWORD)D3DTEXF_POINT);
        EXPECT_EQ(Ss(s, D3DSAMP_MINFILTER), (DWORD)D3DTEXF_POINT);
        EXPECT_EQ(Ss(s, D3DSAMP_MIPFILTER), (DWORD)D3DTEXF_NONE);
        EXPECT_EQ(Ss(s, D3DSAMP_MAXANISOTROPY), 1u);
    }
    // The changes touch two different stages and a sampler, so a Reset that restored stage 0 alone
    // would fail below.
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    dev->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
    // Stages past the last are accepted and ignored.
    EXPECT_EQ(dev->SetTextureStageState(9, D3DTSS_COLOROP, D3DTOP_MODULATE), D3D_OK);
    EXPECT_EQ(Tss(0, D3DTSS_ALPHAARG1), (DWORD)D3DTA_DIFFUSE);
    ASSERT_EQ(dev->Reset(&pp), D3D_OK);
    EXPECT_EQ(Tss(0, D3DTSS_ALPHAARG1), (DWORD)D3DTA_TEXTURE);
    EXPECT_EQ(Tss(0, D3DTSS_TEXTURETRANSFORMFLAGS), (DWORD)D3DTTFF_DISABLE);
    EXPECT_EQ(Tss(1, D3DTSS_COLOROP), (DWORD)D3DTOP_DISABLE);
    EXPECT_EQ(Ss(0, D3DSAMP_ADDRESSU), (DWORD)D3DTADDRESS_WRAP);
    EXPECT_EQ(Ss(0, D3DSAMP_MINFILTER), (DWORD)D3DTEXF_POINT);
}

// Sets transforms, material, light and viewport, reads them back, then checks what Reset leaves of
// each.
TEST_F(NullDevice, GettersReturnWhatWasSetUntilReset)
{
    D3DMATRIX m = {};
    // Sixteen different values, each exact in a float: a transposed or shifted matrix can't
    // compare equal, and memcmp may be used.
    for (int i = 0; i < 16; ++i)
        m.m[i / 4][i % 4] = (float)i + 0.5f;
    // The first and the last texture transform stand for the range between them.
    const D3DTRANSFORMSTATETYPE kinds[] = {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION,
                                           D3DTS_TEXTURE0, D3DTS_TEXTURE7};
    for (auto k : kinds)
    {
        ASSERT_EQ(dev->SetTransform(k, &m), D3D_OK);
        D3DMATRIX got;
        ASSERT_EQ(dev->GetTransform(k, &got), D3D_OK);
        EXPECT_EQ(std::memcmp(&got, &m, sizeof m), 0);
    }
    D3DMATERIAL9 mat = {
        {1, 0.5f, 0.25f, 1}, {0.1f, 0.2f, 0.3f, 0.4f}, {1, 1, 1, 0}, {0, 0, 0, 0}, 100};
    dev->SetMaterial(&mat);
    D3DLIGHT9 light = {};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = {1, 1, 1, 1};
    light.Position = {0, 0, -300};
    light.Range = 1000;
    light.Attenuation0 = 1;
    ASSERT_EQ(dev->SetLight(0, &light), D3D_OK);
    ASSERT_EQ(dev->LightEnable(0, TRUE), D3D_OK);
    D3DVIEWPORT9 vp = {10, 20, 100, 50, 0.0f, 1.0f};
    ASSERT_EQ(dev->SetViewport(&vp), D3D_OK);

    D3DMATERIAL9 gotMat;
    dev->GetMaterial(&gotMat);
    EXPECT_EQ(std::memcmp(&gotMat, &mat, sizeof mat), 0);
    D3DLIGHT9 gotLight;
    ASSERT_EQ(dev->GetLight(0, &gotLight), D3D_OK);
    // One field is enough to tell this light from a default one, whose position is the origin.
    EXPECT_EQ(gotLight.Position.z, -300.0f);
    BOOL on = FALSE;
    dev->GetLightEnable(0, &on);
    EXPECT_TRUE(on);
    D3DVIEWPORT9 gotVp;
    dev->GetViewport(&gotVp);
    EXPECT_EQ(gotVp.X, 10u);
    EXPECT_EQ(gotVp.Height, 50u);
    // A viewport outside the back buffer is refused.
    D3DVIEWPORT9 bad = {300, 0, 100, 10, 0, 1};
    // Starts at column 300 and is 100 wide, so it would end at 400, beyond the 320 of the back
    // buffer.
    EXPECT_EQ(dev->SetViewport(&bad), D3DERR_INVALIDCALL);

    // From here on the old values must be gone: the world matrix is the identity, the material is
    // all zero and the viewport covers the whole back buffer.
    ASSERT_EQ(dev->Reset(&pp), D3D_OK);
    D3DMATRIX got;
    dev->GetTransform(D3DTS_WORLD, &got);
    EXPECT_EQ(got._11, 1.0f);
    EXPECT_EQ(got._12, 0.0f);
    EXPECT_EQ(got._44, 1.0f);
    dev->GetMaterial(&gotMat);
    EXPECT_EQ(gotMat.Diffuse.r, 0.0f);
    EXPECT_EQ(gotMat.Power, 0.0f);
    // The light isn't reset to default values but no longer exists, so asking for it is an error.
    EXPECT_EQ(dev->GetLight(0, &gotLight), D3DERR_INVALIDCALL);
    dev->GetViewport(&gotVp);
    EXPECT_EQ(gotVp.X, 0u);
    EXPECT_EQ(gotVp.Width, 320u);
    EXPECT_EQ(gotVp.Height, 240u);
}

// Covers the mip chain's sizes, the rules for locking a level and the arguments that creation
// refuses.
TEST_F(NullDevice, TextureLevelsLockWithPitchAndRect)
{
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(dev->CreateTexture(64, 16, 0, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &tex, nullptr),
              D3D_OK);
    // Asking for 0 levels gives the full chain. The longer side decides its length: 64, 32, 16, 8,
    // 4, 2, 1 makes seven.
    EXPECT_EQ(tex->GetLevelCount(), 7u); // 64x16 down to 1x1
    D3DSURFACE_DESC desc;
    // Each side is halved once per level: 64 / 4 = 16 and 16 / 4 = 4.
    ASSERT_EQ(tex->GetLevelDesc(2, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 16u);
    EXPECT_EQ(desc.Height, 4u);
    EXPECT_EQ(desc.Format, D3DFMT_A4R4G4B4);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    // The height reached 1 at level 4 already and stays there while the width goes on shrinking;
    // it must not become 0.
    ASSERT_EQ(tex->GetLevelDesc(6, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 1u);
    EXPECT_EQ(desc.Height, 1u);
    EXPECT_EQ(tex->GetLevelDesc(7, &desc), D3DERR_INVALIDCALL);

    D3DLOCKED_RECT whole, part;
    ASSERT_EQ(tex->LockRect(0, &whole, nullptr, 0), D3D_OK);
    // The pitch is in bytes: 64 texels of 2 bytes each.
    EXPECT_EQ(whole.Pitch, 128);
    EXPECT_EQ(tex->LockRect(0, &part, nullptr, 0), D3DERR_INVALIDCALL); // already locked
    // Row 3, column 5. Counting rows by 64 texels works because the pitch of 128 bytes has no
    // padding.
    static_cast<uint16_t*>(whole.pBits)[3 * 64 + 5] = 0xF123;
    ASSERT_EQ(tex->UnlockRect(0), D3D_OK);
    // A second unlock has no lock to match and is refused.
    EXPECT_EQ(tex->UnlockRect(0), D3DERR_INVALIDCALL);

    // Left 5, top 3: the pointer of a partial lock must lead to the rectangle's own corner, which
    // is the texel written above, and not to the start of the level.
    RECT r = {5, 3, 9, 4};
    ASSERT_EQ(tex->LockRect(0, &part, &r, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(*static_cast<uint16_t*>(part.pBits), 0xF123);
    tex->UnlockRect(0);
    // The right edge of 65 is one texel beyond the width of 64.
    RECT outside = {60, 0, 65, 1};
    EXPECT_EQ(tex->LockRect(0, &part, &outside, 0), D3DERR_INVALIDCALL);

    IDirect3DTexture9* one = nullptr;
    ASSERT_EQ(dev->CreateTexture(100, 60, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &one, nullptr),
              D3D_OK);
    EXPECT_EQ(one->GetLevelCount(), 1u);
    ASSERT_EQ(one->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 100u); // sizes stay as asked
    one->Release();
    // The pointer still holds the address of the released texture, so finding null afterwards
    // proves that a failed creation clears it.
    EXPECT_EQ(dev->CreateTexture(0, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &one, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(one, nullptr);
    tex->Release();
}

// Follows one counter through three textures: one is locked, one is drawn and one is released
// without use. The counter must rise once for each of the first two and stay still for the third.
TEST_F(NullDevice, TextureOnDemandIsWrittenOnceAtItsFirstLockOrDraw)
{
    // The writer marks texel (0, 0) of every level with its level number.
    int writes = 0;
    // Fills the texture through ordinary locks, so those locks must not start the writer again;
    // the count of 1 after the first read confirms it.
    auto writer = [&writes](IDirect3DTexture9* t)
    {
        ++writes;
        for (UINT level = 0; level < t->GetLevelCount(); ++level)
        {
            D3DLOCKED_RECT lr;
            ASSERT_EQ(t->LockRect(level, &lr, nullptr, 0), D3D_OK);
            *static_cast<uint32_t*>(lr.pBits) = 0xFF000000u + level;
            t->UnlockRect(level);
        }
    };
    // Reads through a lock, so it can itself be what triggers the writer, even with the read-only
    // flag. It returns a value and therefore uses EXPECT, as ASSERT needs a void function.
    auto texel = [](IDirect3DTexture9* t, UINT level)
    {
        D3DLOCKED_RECT lr;
        EXPECT_EQ(t->LockRect(level, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        const uint32_t v = *static_cast<const uint32_t*>(lr.pBits);
        t->UnlockRect(level);
        return v;
    };
    using qv::d3d9::CreateTextureOnDemand;
    using qv::d3d9::TexelsPending;

    // Written by its first lock, of any level; described without being written.
    IDirect3DTexture9* locked = nullptr;
    ASSERT_EQ(
        CreateTextureOnDemand(dev, 8, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, writer, &locked),
        D3D_OK);
    // Sides 8 and 4 give the levels 8, 4, 2 and 1.
    EXPECT_EQ(locked->GetLevelCount(), 4u);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(locked->GetLevelDesc(1, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 4u);
    EXPECT_TRUE(TexelsPending(locked));
    EXPECT_EQ(writes, 0);
    // Locking level 2 runs the writer over the whole chain; level 0, read afterwards, is already
    // filled and adds no second write.
    EXPECT_EQ(texel(locked, 2), 0xFF000002u);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(TexelsPending(locked));
    EXPECT_EQ(texel(locked, 0), 0xFF000000u);
    EXPECT_EQ(writes, 1);

    // Written by a draw that has it on a stage, not by being set.
    IDirect3DTexture9* drawn = nullptr;
    ASSERT_EQ(
        CreateTextureOnDemand(dev, 2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, writer, &drawn),
        D3D_OK);
    // Stage 1 still has its colour operation disabled by default. Being bound when a draw happens
    // is enough to have the texels written.
    dev->SetTexture(1, drawn);
    EXPECT_TRUE(TexelsPending(drawn));
    // Three vertices of 12 bytes, all at the origin. The triangle covers nothing, yet the draw
    // counts.
    const float tri[9] = {};
    dev->SetFVF(D3DFVF_XYZ);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, 12), D3D_OK);
    EXPECT_FALSE(TexelsPending(drawn));
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(texel(drawn, 0), 0xFF000000u);
    // Takes the texture off the stage, so that the device no longer holds it when it is released
    // below.
    dev->SetTexture(1, nullptr);

    // Never needed: never written. Bad arguments fail as CreateTexture's do.
    IDirect3DTexture9* unused = nullptr;
    ASSERT_EQ(
        CreateTextureOnDemand(dev, 16, 16, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, writer, &unused),
        D3D_OK);
    // The counter is still 2 at the end, so releasing a pending texture doesn't run its writer.
    unused->Release();
    // Borrowed just to be non-null, so that the clearing on failure can be seen. It holds no
    // reference of its own and must not be released.
    IDirect3DTexture9* bad = locked;
    EXPECT_EQ(
        CreateTextureOnDemand(dev, 0, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, writer, &bad),
        D3DERR_INVALIDCALL);
    EXPECT_EQ(bad, nullptr);
    // An unknown format fails with another code than a bad size, so callers can tell the two
    // apart.
    EXPECT_EQ(CreateTextureOnDemand(dev, 8, 8, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, writer, &bad),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(writes, 2);
    locked->Release();
    drawn->Release();
}

// Checks the limits of a lock at the exact end of the buffer, and the sizes and formats reported
// back.
TEST_F(NullDevice, BufferLocksStayInsideTheBuffer)
{
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(dev->CreateVertexBuffer(9600, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                                      D3DPOOL_DEFAULT, &vb, nullptr),
              D3D_OK);
    void* p = nullptr;
    // Offset 0 with size 0 locks the whole buffer.
    ASSERT_EQ(vb->Lock(0, 0, &p, D3DLOCK_DISCARD), D3D_OK);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    // 9000 + 601 ends one byte past the 9600 of the buffer; with 600 the lock ends exactly at the
    // end and is accepted.
    EXPECT_EQ(vb->Lock(9000, 601, &p, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(vb->Lock(9000, 600, &p, 0), D3D_OK);
    vb->Unlock();
    D3DVERTEXBUFFER_DESC vd;
    vb->GetDesc(&vd);
    EXPECT_EQ(vd.Size, 9600u);
    EXPECT_EQ(vd.Pool, D3DPOOL_DEFAULT);
    vb->Release();
    // Size 0 is refused, and the old pointer left in the variable must come back as null.
    EXPECT_EQ(dev->CreateVertexBuffer(0, 0, 0x62, D3DPOOL_MANAGED, &vb, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(vb, nullptr);

    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(dev->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    D3DINDEXBUFFER_DESC id;
    ib->GetDesc(&id);
    EXPECT_EQ(id.Format, D3DFMT_INDEX16);
    ib->Release();
}

// Each refused draw sits close to an accepted one, so a failure points at the one range that
// differs. The buffers hold four vertices and six indices.
TEST_F(NullDevice, DrawsValidateTheirRanges)
{
    struct SV
    {
        float x, y, z;
    };
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(dev->CreateVertexBuffer(4 * sizeof(SV), 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &vb, nullptr),
              D3D_OK);
    ASSERT_EQ(dev->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr),
              D3D_OK);
    uint16_t* idx = nullptr;
    ib->Lock(0, 0, (void**)&idx, 0);
    // Two triangles sharing the edge between vertices 1 and 2; the highest index is the last
    // vertex.
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(idx, indices, sizeof indices);
    ib->Unlock();
    dev->SetFVF(D3DFVF_XYZ);
    dev->SetStreamSource(0, vb, 0, sizeof(SV));
    dev->SetIndices(ib);
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    // A triangle starting at vertex 2 needs vertices 2 to 4, and the last one is 3.
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, 2, 1), D3DERR_INVALIDCALL);
    // A strip needs just two vertices more than it has triangles, so two triangles fit into the
    // four.
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    // Starting at index 3, two triangles need indices up to position 8, but the buffer ends at 5.
    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 3, 2), D3DERR_INVALIDCALL);
    // Index 3 plus base vertex 1 would read past the buffer.
    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 3, 0, 2), D3DERR_INVALIDCALL);
    ib->Lock(0, 0, (void**)&idx, 0);
    // The same draw succeeded above with 3 in this place, so the refusal comes from the value
    // found in the index buffer and not from the call's arguments.
    idx[5] = 40000;
    ib->Unlock();
    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL);

    // A user-pointer draw unsets the stream source.
    SV tri[3] = {};
    EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(SV)), D3D_OK);
    // Buffer, offset and stride start out wrong, so the getter has to write them for the checks to
    // pass.
    IDirect3DVertexBuffer9* bound = vb;
    UINT offset = 1, stride = 1;
    dev->GetStreamSource(0, &bound, &offset, &stride);
    EXPECT_EQ(bound, nullptr);
    EXPECT_EQ(stride, 0u);
    // This is the very call that succeeded first; without a stream source it has no vertices to
    // read.
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    vb->Release();
    ib->Release();
}

// Walks through recording, capturing and applying, using one state outside the blocks as a
// witness.
TEST_F(NullDevice, RecordedBlocksLeaveTheDeviceAloneAndRestoreOnApply)
{
    // The pattern of the texture font: record a "saved" and a "drawing" block, then capture,
    // apply drawing, draw, apply saved.
    IDirect3DStateBlock9* saved = nullptr;
    IDirect3DStateBlock9* drawing = nullptr;
    // Both blocks record the same list of states. They differ later, when Capture replaces the
    // values held in the first one.
    for (auto** block : {&saved, &drawing})
    {
        ASSERT_EQ(dev->BeginStateBlock(), D3D_OK);
        // Recording can't be nested. The refused call leaves the recording in progress, as the
        // EndStateBlock below still succeeds.
        EXPECT_EQ(dev->BeginStateBlock(), D3DERR_INVALIDCALL);
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        dev->SetRenderState(D3DRS_ALPHAREF, 8);
        dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        ASSERT_EQ(dev->EndStateBlock(block), D3D_OK);
    }
    // Recording changed nothing on the device.
    EXPECT_EQ(Rs(D3DRS_ALPHABLENDENABLE), (DWORD)FALSE);
    EXPECT_EQ(Rs(D3DRS_ALPHAREF), 0u);
    // Starts at 1 so that the 0 below must come from the device.
    DWORD fvf = 1;
    dev->GetFVF(&fvf);
    EXPECT_EQ(fvf, 0u);

    // Differs from both the default and the recorded value, so restoring it later proves that
    // Capture took the value current at that moment.
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVSRCALPHA);
    dev->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS); // not in the blocks
    // Refreshes the values of the states the block already lists and adds no others. It has to run
    // before the drawing block is applied, or it would save the drawing states.
    ASSERT_EQ(saved->Capture(), D3D_OK);
    ASSERT_EQ(drawing->Apply(), D3D_OK);
    EXPECT_EQ(Rs(D3DRS_ALPHABLENDENABLE), (DWORD)TRUE);
    EXPECT_EQ(Rs(D3DRS_SRCBLEND), (DWORD)D3DBLEND_SRCALPHA);
    EXPECT_EQ(Ss(0, D3DSAMP_MINFILTER), (DWORD)D3DTEXF_LINEAR);
    // Changed again after the capture: a block that had wrongly taken this state along would bring
    // back D3DCMP_ALWAYS.
    dev->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER);
    ASSERT_EQ(saved->Apply(), D3D_OK);
    EXPECT_EQ(Rs(D3DRS_ALPHABLENDENABLE), (DWORD)FALSE);
    EXPECT_EQ(Rs(D3DRS_SRCBLEND), (DWORD)D3DBLEND_INVSRCALPHA);
    EXPECT_EQ(Rs(D3DRS_ALPHAREF), 0u);
    EXPECT_EQ(Ss(0, D3DSAMP_MINFILTER), (DWORD)D3DTEXF_POINT);
    EXPECT_EQ(Rs(D3DRS_ZFUNC), (DWORD)D3DCMP_GREATER); // untouched by the block
    dev->GetFVF(&fvf);
    EXPECT_EQ(fvf, 0u);

    // State blocks must be gone before Reset.
    EXPECT_EQ(dev->Reset(&pp), D3DERR_INVALIDCALL);
    // The refused Reset has a cost: the device now counts as not reset until a later one succeeds.
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    saved->Release();
    drawing->Release();
    EXPECT_EQ(dev->Reset(&pp), D3D_OK);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);
}

// Unlike a recorded block, one made by CreateStateBlock holds the current values from the start,
// so it is applied here without a Capture.
TEST_F(NullDevice, CreatedBlockOfAllStatesRoundTrips)
{
    IDirect3DTexture9* tex = nullptr;
    dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr);
    dev->SetTexture(0, tex);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    IDirect3DStateBlock9* all = nullptr;
    ASSERT_EQ(dev->CreateStateBlock(D3DSBT_ALL, &all), D3D_OK);
    // Both the texture and the cull mode are changed away from what the block holds, so that Apply
    // has something to restore.
    dev->SetTexture(0, nullptr);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    all->Apply();
    EXPECT_EQ(Rs(D3DRS_CULLMODE), (DWORD)D3DCULL_NONE);
    IDirect3DBaseTexture9* bound = nullptr;
    dev->GetTexture(0, &bound);
    EXPECT_EQ(bound, tex);
    // GetTexture added a reference, which has to be given back.
    SAFE_RELEASE(bound);
    all->Release();
    dev->SetTexture(0, nullptr);
    tex->Release();
}

// Separates the two kinds of owner: a reference held by the caller blocks Reset, while one held by
// the device through a binding does not.
TEST_F(NullDevice, BoundResourcesStayAliveAndResetNeedsDefaultPoolGone)
{
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(dev->CreateVertexBuffer(96, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &vb, nullptr),
              D3D_OK);
    EXPECT_EQ(qv::test::LiveDefaultPoolResources(), 1);
    // The buffer is in the default pool and still owned by the test, so Reset fails, and Present
    // then reports the device as lost.
    EXPECT_EQ(dev->Reset(&pp), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);

    dev->SetStreamSource(0, vb, 0, 12);
    vb->Release(); // still bound: the device holds it
    EXPECT_EQ(qv::test::LiveDefaultPoolResources(), 1);
    // Reset drops the bindings first, so a resource held only by the device does not block it.
    EXPECT_EQ(dev->Reset(&pp), D3D_OK);
    // The buffer was freed during the Reset, when the device let go of the last reference.
    EXPECT_EQ(qv::test::LiveDefaultPoolResources(), 0);

    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DSURFACE_DESC desc;
    back->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 320u);
    EXPECT_EQ(desc.Height, 240u);
    // A reference to the back buffer blocks Reset just as a default-pool buffer does, and
    // releasing it is enough to make the next one succeed.
    EXPECT_EQ(dev->Reset(&pp), D3DERR_INVALIDCALL);
    back->Release();
    EXPECT_EQ(dev->Reset(&pp), D3D_OK);
}

// Follows the full cycle a game loop must handle: lost while the focus is away, ready to be reset
// once it returns, and usable again after a successful Reset.
TEST_F(NullDevice, FullScreenDeviceIsLostWhileUnfocusedUntilReset)
{
    D3DPRESENT_PARAMETERS full = Params(false, 1024, 768);
    ASSERT_EQ(dev->Reset(&full), D3D_OK);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);
    qv::test::SetFocusLost(true);
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
    // Reset can't help while the focus is away. The loop has to wait until TestCooperativeLevel
    // changes its answer.
    EXPECT_EQ(dev->Reset(&full), D3DERR_DEVICELOST);
    // Drawing while lost succeeds and does nothing.
    EXPECT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
    qv::test::SetFocusLost(false);
    // Getting the focus back isn't enough: the device asks for a Reset, and Present goes on
    // failing until that has happened.
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    ASSERT_EQ(dev->Reset(&full), D3D_OK);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    // A window never loses its device.
    ASSERT_EQ(dev->Reset(&pp), D3D_OK);
    qv::test::SetFocusLost(true);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

// Clears the whole target, then a rectangle in red, and samples pixels on both sides of the
// rectangle's edges.
TEST_F(NullDevice, ClearAndPresentReadBack)
{
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0);
    // Left 10, top 20, right 30, bottom 25, with right and bottom exclusive: the pixel at column
    // 29, row 24 is red, while column 30 and row 25 keep the background.
    D3DRECT r = {10, 20, 30, 25};
    dev->Clear(1, &r, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    EXPECT_FALSE(qv::test::ReadLastFrame(px, w, h)); // nothing presented yet
    // The cleared image becomes readable as a frame only by being presented.
    ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_TRUE(qv::test::ReadLastFrame(px, w, h));
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 240);
    EXPECT_EQ(px[0], 0xFF102030u);
    EXPECT_EQ(px[20 * 320 + 10], 0xFFFF0000u);
    EXPECT_EQ(px[24 * 320 + 29], 0xFFFF0000u);
    EXPECT_EQ(px[25 * 320 + 29], 0xFF102030u);
    EXPECT_EQ(px[20 * 320 + 30], 0xFF102030u);
    // A count of 1 without a rectangle list contradicts itself and is refused.
    EXPECT_EQ(dev->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
}

// Begin and end must alternate. The second BeginScene is refused without closing the open scene,
// so the EndScene after it still succeeds.
TEST_F(NullDevice, ScenePairsAndCreationParameters)
{
    EXPECT_EQ(dev->EndScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->BeginScene(), D3D_OK);
    EXPECT_EQ(dev->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->EndScene(), D3D_OK);
    D3DDEVICE_CREATION_PARAMETERS cp;
    dev->GetCreationParameters(&cp);
    EXPECT_EQ(cp.AdapterOrdinal, 0u);
    EXPECT_EQ(cp.BehaviorFlags, (DWORD)D3DCREATE_MIXED_VERTEXPROCESSING);
    // Allowed because the fixture created the device with mixed vertex processing; the creation
    // test below shows the refusal.
    EXPECT_EQ(dev->SetSoftwareVertexProcessing(TRUE), D3D_OK);
    EXPECT_TRUE(dev->GetSoftwareVertexProcessing());
    D3DCAPS9 caps;
    dev->GetDeviceCaps(&caps);
    EXPECT_GE(caps.MaxTextureWidth, 2048u);
    EXPECT_EQ(caps.MaxPointSize, 64.0f);
    IDirect3D9* back = nullptr;
    dev->GetDirect3D(&back);
    EXPECT_EQ(back, d3d);
    // GetDirect3D returned the fixture's own object with an added reference, which is given back
    // here so that TearDown's release remains the last.
    back->Release();
    EXPECT_EQ(dev->SetPixelShader(nullptr), D3D_OK);
}

TEST(NullDirect3D, ModesFromAGivenAdapterAndFormatChecks)
{
    qv::test::UseNullDevice(true);
    std::vector<D3DDISPLAYMODE> modes = {{640, 480, 60, D3DFMT_R5G6B5},
                                         {640, 480, 75, D3DFMT_R5G6B5},
                                         {800, 600, 60, D3DFMT_R5G6B5},
                                         {1024, 768, 60, D3DFMT_R5G6B5}};
    // The second argument is a 32-bit desktop mode, yet the list has 16-bit modes alone. The count
    // of 0 for the 32-bit format shows that the desktop mode isn't added to the list.
    qv::test::SetAdapterModes(modes, {1024, 768, 60, D3DFMT_X8R8G8B8});
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_R5G6B5), 4u);
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 0u);
    D3DDISPLAYMODE m;
    // Modes are numbered from 0 within one format, so index 1 is the 75 Hz entry and index 4 is
    // past the last.
    ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_R5G6B5, 1, &m), D3D_OK);
    EXPECT_EQ(m.RefreshRate, 75u);
    EXPECT_EQ(d3d->EnumAdapterModes(0, D3DFMT_R5G6B5, 4, &m), D3DERR_INVALIDCALL);
    // FALSE asks about full screen, which needs a mode of that format in the list; the 16-bit
    // format has some and passes.
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, FALSE), D3D_OK);
    // Format checks don't depend on the mode list: they succeed for the 32-bit format, although no
    // mode offers it.
    EXPECT_EQ(
        d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                               D3DUSAGE_RENDERTARGET | D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING,
                               D3DRTYPE_SURFACE, D3DFMT_X8R8G8B8),
        D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE,
                                     D3DFMT_A4R4G4B4),
              D3D_OK);
    d3d->Release();

    // Without a given list: the usual list in both formats, ascending, up to the desktop.
    qv::test::SetAdapterModes({}, {});
    // The mode list was changed after the first object was released, so a new object is created to
    // see it.
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    UINT n = d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
    ASSERT_GE(n, 7u);
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_R5G6B5), n);
    D3DDISPLAYMODE prev = {};
    for (UINT i = 0; i < n; ++i)
    {
        ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, i, &m), D3D_OK);
        // Strictly ascending by width, then height, which also rules out duplicates. The zeroed
        // previous mode lets the first entry pass.
        EXPECT_TRUE(m.Width > prev.Width || (m.Width == prev.Width && m.Height > prev.Height));
        prev = m;
    }
    d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 0, &m);
    EXPECT_EQ(m.Width, 640u);
    EXPECT_EQ(m.Height, 480u);
    d3d->Release();
}

// Makes both creation steps fail on request, then shows that the next attempt works.
TEST(NullDirect3D, CreationFailuresFromTheHooks)
{
    qv::test::UseNullDevice(true);
    // Stays in force until it is switched off, unlike the device hook below, which takes a number
    // of failures.
    qv::test::FailDirect3DCreate(true);
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
    qv::test::FailDirect3DCreate(false);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp = Params(true);
    IDirect3DDevice9* dev = nullptr;
    // One failure is requested and the first CreateDevice uses it up, so the second goes through.
    qv::test::FailCreateDevice(1);
    EXPECT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &pp, &dev),
        D3DERR_NOTAVAILABLE);
    EXPECT_EQ(dev, nullptr);
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                &pp, &dev),
              D3D_OK);
    ASSERT_NE(dev, nullptr);
    // Software vertex processing cannot be switched on a device made without MIXED.
    EXPECT_EQ(dev->SetSoftwareVertexProcessing(FALSE), D3DERR_INVALIDCALL);
    dev->Release();
    d3d->Release();
}
} // namespace

namespace
{
// A window class needs a procedure; this one leaves every message to the default handling.
LRESULT CALLBACK NullProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    return DefWindowProcA(w, m, wp, lp);
}
} // namespace

// Checks where the back buffer's size comes from when the parameters leave it at zero.
TEST(NullDirect3D, WindowedBackBufferOfSizeZeroTakesTheClientArea)
{
    qv::test::UseNullWindows(true);
    qv::test::UseNullDevice(true);
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = NullProc;
    wc.lpszClassName = "d3d9 unit";
    RegisterClassExA(&wc);
    HWND window = CreateWindowExA(0, "d3d9 unit", "", 0x10CA0000, 0, 0, 200, 150, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    // In and out: CreateDevice writes the size it chose back into these parameters, where the
    // checks below read it.
    D3DPRESENT_PARAMETERS pp = Params(true, 0, 0);
    pp.hDeviceWindow = window;
    IDirect3DDevice9* dev = nullptr;
    ASSERT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_MIXED_VERTEXPROCESSING, &pp, &dev),
        D3D_OK);
    EXPECT_EQ(pp.BackBufferWidth, 200u);
    EXPECT_EQ(pp.BackBufferHeight, 150u);
    D3DVIEWPORT9 vp;
    dev->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 200u);
    dev->Release();
    // Without a window there is nothing to size it from.
    D3DPRESENT_PARAMETERS none = Params(true, 0, 0);
    // Neither the focus window nor the window in the parameters is given, so the zero size can't
    // be resolved and creation fails.
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &none,
                                &dev),
              D3DERR_INVALIDCALL);
    d3d->Release();
    // The window goes last, after the device that was drawing to it and the Direct3D object.
    DestroyWindow(window);
}
