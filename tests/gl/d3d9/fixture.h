// A small GL device to draw cases into and probe pixels of.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "support/device.h"
#include "support/kept_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Gives each test a small Direct3D 9 device and compares pixels of the presented frame with
// expected colours. The vertex structs must match their FVF constants field for field, because
// DrawPrimitiveUP reads them as raw memory. A test calls Begin, sets states and draws, then calls
// Finish, which presents and fills the frame that Pixel reads; Near compares the result with a
// tolerance. RunCases puts table cases through the same sequence, with a Reset before each so that
// no render state carries over.
struct SRhwVertex
{
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kRhwFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct SLitVertex
{
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
// Carries no vertex colour, so a draw with lighting off falls back to white.
constexpr DWORD kLitFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

struct SColorVertex
{
    float x, y, z;
    D3DCOLOR color;
};
constexpr DWORD kColorFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

inline D3DMATRIX Identity()
{
    D3DMATRIX m = {};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Left-handed orthographic projection of the square [-1, 1]^2, depth zn..zf to 0..1.
inline D3DMATRIX Ortho(float zn, float zf)
{
    D3DMATRIX m = Identity();
    // Depth is z * _33 + _43. With zn 2 and zf 10 the scale is 1/8 and the offset -0.25, so z 2
    // gives 0 and z 10 gives 1. The two planes must differ.
    m._33 = 1.0f / (zf - zn);
    m._43 = zn / (zn - zf);
    return m;
}

// The offset sits in the fourth row because Direct3D multiplies row vectors from the left.
inline D3DMATRIX Translation(float x, float y, float z)
{
    D3DMATRIX m = Identity();
    m._41 = x;
    m._42 = y;
    m._43 = z;
    return m;
}

// Colour within a few units per channel (alpha not compared: the back buffer has none).
inline ::testing::AssertionResult Near(uint32_t got, uint32_t want, int tolerance = 3)
{
    for (int shift = 0; shift < 24; shift += 8)
    {
        int a = (got >> shift) & 255, b = (want >> shift) & 255;
        if (std::abs(a - b) > tolerance)
        {
            char buf[96];
            std::snprintf(buf, sizeof buf, "got %06X, want %06X (+-%d)", got & 0xFFFFFF,
                          want & 0xFFFFFF, tolerance);
            return ::testing::AssertionFailure() << buf;
        }
    }
    return ::testing::AssertionSuccess();
}

class GlDevice;
struct SProbe
{
    int x, y;
    uint32_t rgb;
};
// Table cases: a name, the drawing (after a Reset to defaults and Begin), pixels to probe.
struct SCase
{
    const char* name;
    D3DCOLOR background;
    // A plain function pointer, so a lambda here can't capture; whatever it needs comes through t.
    void (*draw)(GlDevice& t);
    std::vector<SProbe> probes;
};

class GlDevice : public ::testing::Test
{
public:
    static constexpr int kSize = 64;

    void SetUp() override
    {
        pp = qv::test::WindowedParams(kSize, kSize, true);
        // A fatal failure here skips the test body, but TearDown still runs, which is why both
        // pointers start as null.
        ASSERT_EQ(qv::test::CreateDevice(false, &d3d, &dev, pp), D3D_OK);
    }

    void TearDown() override
    {
        SAFE_RELEASE(dev);
        SAFE_RELEASE(d3d);
    }

    void Begin(D3DCOLOR background = 0xFF000000, float z = 1.0f)
    {
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, z, 0);
        ASSERT_EQ(dev->BeginScene(), D3D_OK);
    }

    // Ends the scene, presents and reads the frame back.
    void Finish()
    {
        dev->EndScene();
        ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        int w = 0, h = 0;
        ASSERT_TRUE(qv::test::ReadLastFrame(frame, w, h));
        ASSERT_EQ(w, kSize);
        ASSERT_EQ(h, kSize);
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        qv::test::SaveForLook(name, frame, w, h);
    }

    // No range check: x and y must lie in 0..kSize - 1, and Finish must have succeeded. Pixel (10,
    // 20) is entry 1290.
    uint32_t Pixel(int x, int y) const { return frame[(size_t)y * kSize + x]; }

    // Pre-transformed quad over [x0, x1) x [y0, y1) in Direct3D pixel coordinates.
    void RhwQuad(float x0, float y0, float x1, float y1, D3DCOLOR c, float z = 0.5f, float u0 = 0,
                 float v0 = 0, float u1 = 1, float v1 = 1)
    {
        // Strip order: the first triangle winds clockwise on screen, so the quad survives the
        // default culling. An rhw of 1 means no perspective.
        SRhwVertex q[4] = {{x0, y0, z, 1, c, u0, v0},
                           {x1, y0, z, 1, c, u1, v0},
                           {x0, y1, z, 1, c, u0, v1},
                           {x1, y1, z, 1, c, u1, v1}};
        dev->SetFVF(kRhwFvf);
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(SRhwVertex)), D3D_OK);
    }

    // The caller owns the returned reference. The managed pool keeps the texture across a device
    // Reset. Colours repeat in row order when argb is shorter than the texture, and argb must not
    // be empty.
    IDirect3DTexture9* SolidTexture(UINT w, UINT h, const std::vector<uint32_t>& argb,
                                    D3DFORMAT format = D3DFMT_A8R8G8B8)
    {
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(dev->CreateTexture(w, h, 1, 0, format, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
        D3DLOCKED_RECT lr;
        EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x)
            {
                uint32_t c = argb[(y * w + x) % argb.size()];
                // Pitch counts bytes and may exceed the width of a row, so the row is found
                // through a byte pointer.
                BYTE* p = static_cast<BYTE*>(lr.pBits) + y * lr.Pitch;
                // Keeps the top four bits of each channel: 0xFF408020 becomes 0xF482. Other
                // formats are written as 32-bit texels.
                if (format == D3DFMT_A4R4G4B4)
                    reinterpret_cast<uint16_t*>(p)[x] =
                        (uint16_t)(((c >> 28) << 12) | (((c >> 20) & 15) << 8) |
                                   (((c >> 12) & 15) << 4) | ((c >> 4) & 15));
                else
                    reinterpret_cast<uint32_t*>(p)[x] = c;
            }
        t->UnlockRect(0);
        return t;
    }

public:
    void RunCases(const std::vector<SCase>& cases)
    {
        // Each case drawn into the window and into the off-screen target.
        for (bool offscreen : {false, true})
            for (const auto& c : cases)
            {
                SCOPED_TRACE(std::string(c.name) + (offscreen ? " (off-screen)" : ""));
                qv::test::DrawOffscreen(offscreen);
                // Returns the states left by the previous case to their defaults, so the order of
                // the cases doesn't matter.
                ASSERT_EQ(dev->Reset(&pp), D3D_OK);
                Begin(c.background);
                c.draw(*this);
                Finish();
                qv::test::DrawOffscreen(false);
                // Finish saves under the test's name, which the cases of a table share; this copy
                // carries the case name.
                qv::test::SaveForLook(c.name, frame, kSize, kSize);
                for (const auto& p : c.probes)
                    EXPECT_TRUE(Near(Pixel(p.x, p.y), p.rgb)) << "at " << p.x << "," << p.y;
            }
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    D3DPRESENT_PARAMETERS pp;
    std::vector<uint32_t> frame;
};
