/*
 * Pins down the conventions of the D3DX matrix functions: row vectors, translation in the last
 * row, left-handed turns and depth from 0 to 1. Builders are compared element by element with
 * matrices worked out by hand, while rotations and projections are also checked by sending points
 * through `Apply`. Products, inverses and transposes are checked on small matrices whose results
 * can be followed on paper. All comparisons through the two helpers use an absolute tolerance.
 */
#include "platform/d3dx9/d3dx9math.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr float kTol = 1e-5f;
constexpr float kHalfPi = D3DX_PI / 2;

// `expected` is listed row by row. A failure names the element as the D3DX members do, counting
// from 1: entry 6 is row 1, column 2, shown as _23.
void ExpectMatrixNear(const D3DXMATRIX& actual, const std::array<float, 16>& expected,
                      float tol = kTol)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i / 4][i % 4], expected[i], tol)
            << "element _" << i / 4 + 1 << i % 4 + 1;
}

void ExpectVectorNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tol = kTol)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Treats the point as a row vector with w = 1 and divides the result by its w, so the same helper
// serves affine and perspective matrices.
D3DXVECTOR3 Apply(const D3DXMATRIX& m, const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}

struct MatrixCase
{
    std::string name;
    std::function<void(D3DXMATRIX*)> build;
    std::array<float, 16> expected;
};

TEST(D3DXMatrix, BuildersMatchHandComputedEntries)
{
    const D3DXVECTOR3 zero(0, 0, 0), up(0, 1, 0);
    // Perspective: a 90 degree view gives y scale 1, aspect 2 halves it for x, and depth uses 101
    // / (101 - 1) = 1.01. Ortho off centre: 2/100, 2/50 and 1/10 on the diagonal, then -(0 +
    // 100)/100 = -1 and -1/10 in the last row.
    const std::vector<MatrixCase> cases = {
        {"identity",
         [](D3DXMATRIX* m) { D3DXMatrixIdentity(m); },
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"translation",
         [](D3DXMATRIX* m) { D3DXMatrixTranslation(m, 1, 2, 3); },
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}},
        {"scaling",
         [](D3DXMATRIX* m) { D3DXMatrixScaling(m, 2, 3, 4); },
         {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}},
        {"rotation x",
         [](D3DXMATRIX* m) { D3DXMatrixRotationX(m, kHalfPi); },
         {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}},
        {"rotation y",
         [](D3DXMATRIX* m) { D3DXMatrixRotationY(m, kHalfPi); },
         {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
        {"rotation z",
         [](D3DXMATRIX* m) { D3DXMatrixRotationZ(m, kHalfPi); },
         {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"yaw only is rotation y",
         [](D3DXMATRIX* m) { D3DXMatrixRotationYawPitchRoll(m, kHalfPi, 0, 0); },
         {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
        {"yaw and pitch: pitch first",
         [](D3DXMATRIX* m) { D3DXMatrixRotationYawPitchRoll(m, kHalfPi, kHalfPi, 0); },
         {0, 0, -1, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 1}},
        {"axis not normalised",
         [](D3DXMATRIX* m)
         {
             // Length 2 along z must give the same matrix as the plain z rotation above; an axis
             // used without normalising would scale the result.
             const D3DXVECTOR3 axis(0, 0, 2);
             D3DXMatrixRotationAxis(m, &axis, kHalfPi);
         },
         {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"half turn about the diagonal",
         [](D3DXMATRIX* m)
         {
             // A half turn about the line x = y swaps x and y and flips z.
             const D3DXVECTOR3 axis(1, 1, 0);
             D3DXMatrixRotationAxis(m, &axis, D3DX_PI);
         },
         {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}},
        {"look at from -z",
         [&](D3DXMATRIX* m)
         {
             // The target lies 10 in front of the eye, so the origin gets view depth 10, seen in
             // the last row.
             const D3DXVECTOR3 eye(0, 0, -10);
             D3DXMatrixLookAtLH(m, &eye, &zero, &up);
         },
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1}},
        {"look at from +x",
         [&](D3DXMATRIX* m)
         {
             // Looking along -x with y up, the viewer's right is +z: the first column is (0, 0, 1)
             // and the third (-1, 0, 0).
             const D3DXVECTOR3 eye(10, 0, 0);
             D3DXMatrixLookAtLH(m, &eye, &zero, &up);
         },
         {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 10, 1}},
        {"perspective",
         [](D3DXMATRIX* m) { D3DXMatrixPerspectiveFovLH(m, kHalfPi, 2, 1, 101); },
         {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0}},
        {"ortho",
         [](D3DXMATRIX* m) { D3DXMatrixOrthoLH(m, 200, 100, 0, 10); },
         {0.01f, 0, 0, 0, 0, 0.02f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 1}},
        {"ortho off centre",
         [](D3DXMATRIX* m) { D3DXMatrixOrthoOffCenterLH(m, 0, 100, 0, 50, 1, 11); },
         {0.02f, 0, 0, 0, 0, 0.04f, 0, 0, 0, 0, 0.1f, 0, -1, -1, -0.1f, 1}},
    };
    for (const MatrixCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        D3DXMATRIX m;
        c.build(&m);
        ExpectMatrixNear(m, c.expected);
    }
}

TEST(D3DXMatrix, RotationsTurnLeftHanded)
{
    struct Case
    {
        const char* name;
        D3DXMATRIX m;
        D3DXVECTOR3 in, out;
    };
    D3DXMATRIX rx, ry, rz, ypr;
    D3DXMatrixRotationX(&rx, kHalfPi);
    D3DXMatrixRotationY(&ry, kHalfPi);
    D3DXMatrixRotationZ(&rz, kHalfPi);
    // All three are quarter turns. Point x goes to y by roll, to z by pitch and back to x by yaw;
    // point y goes to -x by roll, stays there in pitch and goes to z by yaw. Another order would
    // give other points.
    D3DXMatrixRotationYawPitchRoll(&ypr, kHalfPi, kHalfPi, kHalfPi);
    const Case cases[] = {
        {"x turns y to z", rx, {0, 1, 0}, {0, 0, 1}},
        {"y turns z to x", ry, {0, 0, 1}, {1, 0, 0}},
        {"z turns x to y", rz, {1, 0, 0}, {0, 1, 0}},
        // Roll, then pitch, then yaw.
        {"yaw pitch roll on x", ypr, {1, 0, 0}, {1, 0, 0}},
        {"yaw pitch roll on y", ypr, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectVectorNear(Apply(c.m, c.in), c.out);
    }
}

TEST(D3DXMatrix, MultiplyAppliesTheLeftFactorFirst)
{
    // Two shears that do not commute: `a` adds 2x to y, `b` adds 3y to x. A swapped product
    // therefore shows up in the entries.
    const D3DXMATRIX a(1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    const D3DXMATRIX b(1, 0, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    D3DXMATRIX ab, ba;
    D3DXMatrixMultiply(&ab, &a, &b);
    D3DXMatrixMultiply(&ba, &b, &a);
    // The first entry is 1*1 + 2*3 = 7. In the swapped product the 7 moves to the second diagonal
    // entry, 3*2 + 1*1.
    ExpectMatrixNear(ab, {7, 2, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    ExpectMatrixNear(ba, {1, 2, 0, 0, 3, 7, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    ExpectMatrixNear(a * b, {7, 2, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});

    // Output aliasing an input.
    D3DXMATRIX x = a;
    // The output may be the left factor, and below the right one; both must give the same product
    // as a separate output.
    D3DXMatrixMultiply(&x, &x, &b);
    ExpectMatrixNear(x, {7, 2, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    x = b;
    D3DXMatrixMultiply(&x, &a, &x);
    ExpectMatrixNear(x, {7, 2, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});

    // Object transform, then translation: the origin ends at the translation.
    D3DXMATRIX t, r;
    D3DXMatrixTranslation(&t, 1, 0, 0);
    D3DXMatrixRotationZ(&r, kHalfPi);
    ExpectVectorNear(Apply(r * t, {0, 0, 0}), {1, 0, 0});
    // The other order moves the origin to (1, 0, 0) first, and the quarter turn then carries it to
    // (0, 1, 0).
    ExpectVectorNear(Apply(t * r, {0, 0, 0}), {0, 1, 0});
}

TEST(D3DXMatrix, InverseDeterminantAndTranspose)
{
    D3DXMATRIX s, inv;
    FLOAT det = 0;
    D3DXMatrixScaling(&s, 2, 4, 8);
    // On success the function returns its output pointer, and the determinant is 2 * 4 * 8 = 64.
    ASSERT_EQ(D3DXMatrixInverse(&inv, &det, &s), &inv);
    EXPECT_FLOAT_EQ(det, 64);
    ExpectMatrixNear(inv, {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, 0, 0, 0, 1});

    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, 1, 2, 3);
    // The determinant pointer is optional.
    ASSERT_NE(D3DXMatrixInverse(&inv, nullptr, &t), nullptr);
    ExpectMatrixNear(inv, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1});

    // A general transform times its inverse is the identity.
    D3DXMATRIX r, m, product;
    D3DXMatrixRotationYawPitchRoll(&r, 0.3f, -1.1f, 2.0f);
    m = s * r * t;
    ASSERT_NE(D3DXMatrixInverse(&inv, nullptr, &m), nullptr);
    D3DXMatrixMultiply(&product, &m, &inv);
    // Rounding from building, inverting and multiplying adds up, hence the looser tolerance.
    ExpectMatrixNear(product, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1e-4f);

    // Singular: null result, output untouched.
    D3DXMATRIX flat, untouched;
    D3DXMatrixScaling(&flat, 1, 0, 1);
    D3DXMatrixIdentity(&untouched);
    // A value other than 0 to start with shows that the determinant is written even when there is
    // no inverse.
    det = 5;
    EXPECT_EQ(D3DXMatrixInverse(&untouched, &det, &flat), nullptr);
    EXPECT_EQ(det, 0);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&untouched));

    // With zeros above the diagonal the determinant is the product of the diagonal, 2 * 3 * 4 * 1;
    // the last row's 1, 2, 3 do not count.
    const D3DXMATRIX lower(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1);
    EXPECT_FLOAT_EQ(D3DXMatrixDeterminant(&lower), 24);

    D3DXMATRIX tr;
    const D3DXMATRIX counting(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    D3DXMatrixTranspose(&tr, &counting);
    ExpectMatrixNear(tr, {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16});
    // Row and column count from 0 here: row 2 starts at 9, so column 1 is 10.
    EXPECT_EQ(counting(2, 1), 10);
}

// Direct3D depth runs from 0 at the near plane to 1 at the far plane.
TEST(D3DXMatrix, ProjectionDepthRangeIsZeroToOne)
{
    D3DXMATRIX persp, ortho;
    D3DXMatrixPerspectiveFovLH(&persp, D3DX_PI / 4, 4.0f / 3.0f, 50, 5000);
    D3DXMatrixOrthoLH(&ortho, 1024, 768, 1, 11);
    // Half of the 45 degree view angle; at distance z the top edge of the view lies at y = z *
    // tanHalf.
    const float tanHalf = std::tan(D3DX_PI / 8);
    struct Case
    {
        const char* name;
        const D3DXMATRIX* m;
        D3DXVECTOR3 in, out;
    };
    // Perspective depth is 5000/4950 * (1 - 50/z), which is not linear: already about 0.505 at z =
    // 100 and 0.758 at z = 200. Ortho depth is linear, (6 - 1) / 10 = 0.5 in the middle, and x =
    // 512 is half the width of 1024, so it maps to 1.
    const Case cases[] = {
        {"near plane", &persp, {0, 0, 50}, {0, 0, 0}},
        {"far plane", &persp, {0, 0, 5000}, {0, 0, 1}},
        {"twice the near distance", &persp, {0, 0, 100}, {0, 0, 5000.0f / 4950.0f * 0.5f}},
        {"top edge of the view",
         &persp,
         {0, 200 * tanHalf, 200},
         {0, 1, 5000.0f / 4950.0f * 0.75f}},
        {"right edge uses the aspect",
         &persp,
         {200 * tanHalf * 4 / 3, 0, 200},
         {1, 0, 5000.0f / 4950.0f * 0.75f}},
        {"ortho near", &ortho, {512, -384, 1}, {1, -1, 0}},
        {"ortho far", &ortho, {0, 0, 11}, {0, 0, 1}},
        {"ortho middle", &ortho, {0, 0, 6}, {0, 0, 0.5f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectVectorNear(Apply(*c.m, c.in), c.out);
    }
}

} // namespace
