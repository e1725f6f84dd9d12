/*
 * Checks the vector, matrix-transform, colour and plane arithmetic of the D3DX math API against
 * results worked out by hand. Where a call returns its out pointer, the test dereferences that
 * result and compares it in one expression, and the next call overwrites the same local. The tests
 * share only a tolerance and a comparison helper, so they can run in any order. Exact comparisons
 * rely on inputs whose results a float holds without rounding.
 */
#include "platform/d3dx9/d3dx9math.h"

#include <gtest/gtest.h>

namespace
{
constexpr float kTol = 1e-5f;

// Compares each component on its own, so a failure shows which axis is off. The tolerance is
// absolute: it suits values near 1 and has to be raised for large coordinates.
void ExpectVectorNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tol = kTol)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST(D3DXVector, LengthDotCrossNormaliseLerp)
{
    const D3DXVECTOR3 v(2, 3, 6);
    EXPECT_FLOAT_EQ(D3DXVec3Length(&v), 7);
    EXPECT_FLOAT_EQ(D3DXVec3LengthSq(&v), 49);
    const D3DXVECTOR3 w(1, -2, 0.5f);
    EXPECT_FLOAT_EQ(D3DXVec3Dot(&v, &w), 2 - 6 + 3);

    const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0);
    D3DXVECTOR3 out;
    ExpectVectorNear(*D3DXVec3Cross(&out, &x, &y), {0, 0, 1});
    ExpectVectorNear(*D3DXVec3Cross(&out, &y, &x), {0, 0, -1});
    const D3DXVECTOR3 a(1, 2, 3), b(4, 5, 6);
    // Worked through: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
    ExpectVectorNear(*D3DXVec3Cross(&out, &a, &b), {-3, 6, -3});

    struct Case
    {
        D3DXVECTOR3 in, out;
    };
    const Case normalise[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}},
        {{0, 0, -5}, {0, 0, -1}},
        {{0, 0, 0}, {0, 0, 0}}, // zero stays zero
    };
    for (const Case& c : normalise)
        ExpectVectorNear(*D3DXVec3Normalize(&out, &c.in), c.out);
    // Input and output are the same object here, so the call must not overwrite a component it
    // still needs to read.
    out = D3DXVECTOR3(3, 4, 0);
    ExpectVectorNear(*D3DXVec3Normalize(&out, &out), {0.6f, 0.8f, 0});

    const D3DXVECTOR3 from(0, 10, -4), to(10, 20, 4);
    // A quarter of the way along: 0 + 10/4, 10 + 10/4 and -4 + 8/4.
    ExpectVectorNear(*D3DXVec3Lerp(&out, &from, &to, 0.25f), {2.5f, 12.5f, -2});

    D3DXVECTOR2 v2(0, 0), n2;
    D3DXVec2Normalize(&n2, &v2);
    EXPECT_EQ(n2, D3DXVECTOR2(0, 0));
    v2 = D3DXVECTOR2(-6, 8);
    D3DXVec2Normalize(&n2, &v2);
    EXPECT_NEAR(n2.x, -0.6f, kTol);
    EXPECT_NEAR(n2.y, 0.8f, kTol);
    EXPECT_FLOAT_EQ(D3DXVec2Length(&v2), 10);

    D3DXVECTOR4 v4(0, 0, 0, 0), n4;
    D3DXVec4Normalize(&n4, &v4);
    EXPECT_EQ(n4, D3DXVECTOR4(0, 0, 0, 0));
    v4 = D3DXVECTOR4(1, 1, 1, 1);
    EXPECT_FLOAT_EQ(D3DXVec4Length(&v4), 2);
}

TEST(D3DXVector, OperatorsAndConversions)
{
    D3DXVECTOR3 v(1, 2, 3);
    v += D3DXVECTOR3(1, 1, 1);
    v *= 2;
    EXPECT_EQ(v, D3DXVECTOR3(4, 6, 8));
    EXPECT_EQ(-v / 2, D3DXVECTOR3(-2, -3, -4));
    EXPECT_EQ(0.5f * v - D3DXVECTOR3(1, 1, 1), D3DXVECTOR3(1, 2, 3));
    const D3DVECTOR& base = v; // usable wherever the device wants a D3DVECTOR
    EXPECT_EQ(base.z, 8);
    // The vector converts implicitly to a pointer to its first component, so index 1 is y.
    const float* f = v;
    EXPECT_EQ(f[1], 6);
}

TEST(D3DXVector, TransformsDistinguishPointsFromDirections)
{
    D3DXMATRIX t, r, m;
    D3DXMatrixTranslation(&t, 5, 5, 5);
    D3DXMatrixRotationZ(&r, D3DX_PI / 2);
    // Vectors are rows multiplied from the left, so the left matrix acts first: (1,0,0) moves to
    // (6,5,5), then the quarter turn maps (x,y) to (-y,x) and gives (-5,6,5). Swapping the factors
    // would change the expected point.
    m = t * r;
    const D3DXVECTOR3 x(1, 0, 0);
    D3DXVECTOR3 out;
    ExpectVectorNear(*D3DXVec3TransformCoord(&out, &x, &m), {-5, 6, 5});
    // A direction ignores the translation part, so only the turn remains.
    ExpectVectorNear(*D3DXVec3TransformNormal(&out, &x, &m), {0, 1, 0});
    D3DXVECTOR4 out4;
    D3DXVec3Transform(&out4, &x, &m);
    EXPECT_NEAR(out4.x, -5, kTol);
    EXPECT_NEAR(out4.w, 1, kTol);

    // The homogeneous divide: w = 2 halves the point.
    D3DXMATRIX half;
    D3DXMatrixScaling(&half, 1, 1, 1);
    // With the rest of the matrix an identity, this element alone sets w for a point.
    half._44 = 2;
    const D3DXVECTOR3 p(4, 6, 8);
    ExpectVectorNear(*D3DXVec3TransformCoord(&out, &p, &half), {2, 3, 4});
}

TEST(D3DXVector, ProjectToViewport)
{
    const D3DVIEWPORT9 screen = {0, 0, 1024, 768, 0, 1};
    const D3DVIEWPORT9 offset = {10, 20, 100, 50, 0.25f, 0.75f};
    D3DXMATRIX id, view, proj, world;
    D3DXMatrixIdentity(&id);
    const D3DXVECTOR3 eye(0, 0, -168), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 4, 4.0f / 3.0f, 50, 5000);
    D3DXMatrixTranslation(&world, 0, 0, 32);

    struct Case
    {
        const char* name;
        const D3DVIEWPORT9* vp;
        const D3DXMATRIX *p, *v, *w;
        D3DXVECTOR3 in, out;
    };
    // Expected depth is far/(far-near) * (1 - near/z) for near 50 and far 5000. The eye sits 168
    // in front of the origin, which gives about 0.709; moving the object 32 further away makes z
    // 200 and gives about 0.758.
    const float depth168 = 5000.0f / 4950.0f * (1 - 50.0f / 168);
    const float depth200 = 5000.0f / 4950.0f * (1 - 50.0f / 200);
    // Screen x is X + (1+x)*W/2 and y is Y + (1-y)*H/2, so y is flipped. For the offset viewport
    // (-1,-1,1) gives 10 + 0, 20 + 2*25 = 70 and 0.25 + 1*0.5 = 0.75.
    const Case cases[] = {
        {"centre", &screen, &id, &id, &id, {0, 0, 0}, {512, 384, 0}},
        {"top right corner, y down", &screen, &id, &id, &id, {1, 1, 0.5f}, {1024, 0, 0.5f}},
        {"null matrices are identity",
         &screen,
         nullptr,
         nullptr,
         nullptr,
         {-1, -1, 1},
         {0, 768, 1}},
        {"viewport offset and depth range", &offset, &id, &id, &id, {-1, -1, 1}, {10, 70, 0.75f}},
        {"camera on the origin", &screen, &proj, &view, &id, {0, 0, 0}, {512, 384, depth168}},
        {"world matrix applied first",
         &screen,
         &proj,
         &view,
         &world,
         {0, 0, 0},
         {512, 384, depth200}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        D3DXVECTOR3 out;
        D3DXVec3Project(&out, &c.in, c.vp, c.p, c.v, c.w);
        // Neighbouring floats just below 1024 are about 6e-5 apart, so the default tolerance would
        // be finer than a single rounding step.
        ExpectVectorNear(out, c.out, 1e-3f);
    }
}

TEST(D3DXColor, ConvertsToAndFromArgb)
{
    const D3DXCOLOR c(0x80FF4000u);
    EXPECT_FLOAT_EQ(c.a, 128 / 255.0f);
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_FLOAT_EQ(c.g, 64 / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0);

    // Out-of-range channels clamp; others round to nearest.
    EXPECT_EQ((DWORD)D3DXCOLOR(1.5f, -0.2f, 0.5f, 1), 0xFFFF0080u);
    // 0.999*255 is 254.7 and rounds up to 255, while 0.001*255 is 0.26 and rounds down to 0.
    EXPECT_EQ((DWORD)D3DXCOLOR(0.999f, 0.001f, 0.0f, 0.0f), 0x00FF0000u);

    // As v runs through 0..255, each channel takes every byte value once, so the round trip
    // through float is checked for all of them.
    for (DWORD v = 0; v < 256; ++v)
    {
        const DWORD argb = (v << 24) | ((255 - v) << 16) | (v << 8) | (v ^ 0x5A);
        EXPECT_EQ((DWORD)D3DXCOLOR(argb), argb);
    }
}

TEST(D3DXColor, ChannelArithmetic)
{
    const D3DXCOLOR a(0.2f, 0.4f, 0.6f, 1.0f), b(1.0f, 0.5f, 0.0f, 0.5f);
    D3DXCOLOR out;
    auto expectColor = [](const D3DXCOLOR& c, float r, float g, float bl, float al)
    {
        EXPECT_NEAR(c.r, r, kTol);
        EXPECT_NEAR(c.g, g, kTol);
        EXPECT_NEAR(c.b, bl, kTol);
        EXPECT_NEAR(c.a, al, kTol);
    };
    expectColor(*D3DXColorLerp(&out, &a, &b, 0.5f), 0.6f, 0.45f, 0.3f, 0.75f);
    expectColor(*D3DXColorModulate(&out, &a, &b), 0.2f, 0.2f, 0.0f, 0.5f);
    // Arithmetic keeps values outside 0..1, here 1.2 and 2.0; clamping belongs to the conversion
    // to a packed colour.
    expectColor(*D3DXColorScale(&out, &a, 2), 0.4f, 0.8f, 1.2f, 2.0f);
    // The negative is 1 - c for red, green and blue, with alpha carried over.
    expectColor(*D3DXColorNegative(&out, &a), 0.8f, 0.6f, 0.4f, 1.0f);
    expectColor(*D3DXColorAdd(&out, &a, &b), 1.2f, 0.9f, 0.6f, 1.5f);
    expectColor(*D3DXColorSubtract(&out, &a, &b), -0.8f, -0.1f, 0.6f, 0.5f);
    const D3DCOLORVALUE& value = a;
    EXPECT_FLOAT_EQ(value.b, 0.6f);
}

TEST(D3DXPlane, PointNormalDistanceAndNormalise)
{
    const D3DXVECTOR3 point(0, 0, 5), normal(0, 0, 1), probe(1, 2, 7);
    D3DXPLANE p;
    D3DXPlaneFromPointNormal(&p, &point, &normal);
    EXPECT_EQ(p, D3DXPLANE(0, 0, 1, -5));
    EXPECT_FLOAT_EQ(D3DXPlaneDotCoord(&p, &probe), 2);
    // The normal form leaves out the plane's fourth term: 7 here, against 7 - 5 = 2 for the point
    // above.
    EXPECT_FLOAT_EQ(D3DXPlaneDotNormal(&p, &probe), 7);
    const D3DXPLANE scaled(0, 0, 2, -10);
    // All four terms are divided by the normal's length, 2, so -10 becomes -5 and the plane stays
    // where it was.
    D3DXPlaneNormalize(&p, &scaled);
    EXPECT_EQ(p, D3DXPLANE(0, 0, 1, -5));
}

} // namespace
