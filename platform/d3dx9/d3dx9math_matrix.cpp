// Matrix functions of D3DX math: row vectors, left-handed.
#include "platform/d3dx9/d3dx9math.h"

#include <cmath>

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out->m[r][c] = r == c ? 1.0f : 0.0f;
    return out;
}

// Exact test, so a matrix that is the identity except for rounding error returns FALSE.
BOOL D3DXMatrixIsIdentity(const D3DXMATRIX* m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m->m[r][c] != (r == c ? 1.0f : 0.0f))
                return FALSE;
    return TRUE;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2)
{
    // Collected in a temporary because out may be m1 or m2; writing straight into it would
    // overwrite elements that later sums still read. The compound operators and
    // D3DXMatrixRotationYawPitchRoll depend on this.
    D3DXMATRIX product;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            product.m[r][c] = m1->m[r][0] * m2->m[0][c] + m1->m[r][1] * m2->m[1][c] +
                              m1->m[r][2] * m2->m[2][c] + m1->m[r][3] * m2->m[3][c];
    *out = product;
    return out;
}

// The offsets go in the fourth row, which a row vector picks up through its w of 1.
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, FLOAT x, FLOAT y, FLOAT z)
{
    D3DXMatrixIdentity(out);
    out->_41 = x;
    out->_42 = y;
    out->_43 = z;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, FLOAT sx, FLOAT sy, FLOAT sz)
{
    D3DXMatrixIdentity(out);
    out->_11 = sx;
    out->_22 = sy;
    out->_33 = sz;
    return out;
}

// A positive angle turns +y towards +z: at a quarter turn, (0, 1, 0) becomes (0, 0, 1).
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, FLOAT angle)
{
    const FLOAT s = std::sin(angle), c = std::cos(angle);
    D3DXMatrixIdentity(out);
    out->_22 = c;
    out->_23 = s;
    out->_32 = -s;
    out->_33 = c;
    return out;
}

// A positive angle turns +z towards +x, which is why the signs of the two sines are the reverse of
// those in the x and z rotations.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, FLOAT angle)
{
    const FLOAT s = std::sin(angle), c = std::cos(angle);
    D3DXMatrixIdentity(out);
    out->_11 = c;
    out->_13 = -s;
    out->_31 = s;
    out->_33 = c;
    return out;
}

// A positive angle turns +x towards +y.
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, FLOAT angle)
{
    const FLOAT s = std::sin(angle), c = std::cos(angle);
    D3DXMatrixIdentity(out);
    out->_11 = c;
    out->_12 = s;
    out->_21 = -s;
    out->_22 = c;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, FLOAT yaw, FLOAT pitch, FLOAT roll)
{
    D3DXMATRIX z, x, y;
    D3DXMatrixRotationZ(&z, roll);
    D3DXMatrixRotationX(&x, pitch);
    D3DXMatrixRotationY(&y, yaw);
    // Left to right is the order of application. The second multiply reads and writes out, which
    // its temporary product allows.
    D3DXMatrixMultiply(out, &z, &x);
    return D3DXMatrixMultiply(out, out, &y);
}

D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, FLOAT angle)
{
    // The formula below holds only for a unit axis, so a normalised copy is used. For the axis (0,
    // 0, 1) it reduces to the D3DXMatrixRotationZ matrix. A zero axis stays zero and leaves just
    // cos(angle) on the diagonal, which is not a rotation.
    D3DXVECTOR3 v;
    D3DXVec3Normalize(&v, axis);
    const FLOAT s = std::sin(angle), c = std::cos(angle), t = 1.0f - c;
    D3DXMatrixIdentity(out);
    out->_11 = t * v.x * v.x + c;
    out->_12 = t * v.x * v.y + s * v.z;
    out->_13 = t * v.x * v.z - s * v.y;
    out->_21 = t * v.x * v.y - s * v.z;
    out->_22 = t * v.y * v.y + c;
    out->_23 = t * v.y * v.z + s * v.x;
    out->_31 = t * v.x * v.z + s * v.y;
    out->_32 = t * v.y * v.z - s * v.x;
    out->_33 = t * v.z * v.z + c;
    return out;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up)
{
    D3DXVECTOR3 zaxis = *at - *eye, xaxis, yaxis;
    D3DXVec3Normalize(&zaxis, &zaxis);
    D3DXVec3Cross(&xaxis, up, &zaxis);
    D3DXVec3Normalize(&xaxis, &xaxis);
    // Needs no normalising, as zaxis and xaxis are already perpendicular unit vectors. The axes
    // become the columns of the result, and the negated dot products in the last row bring the eye
    // to the origin. With the eye at (0, 0, -5) looking at the origin, _43 is 5, so the origin
    // lands at view depth 5.
    D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
    *out = D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0.0f, xaxis.y, yaxis.y, zaxis.y, 0.0f, xaxis.z,
                      yaxis.z, zaxis.z, 0.0f, -D3DXVec3Dot(&xaxis, eye), -D3DXVec3Dot(&yaxis, eye),
                      -D3DXVec3Dot(&zaxis, eye), 1.0f);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, FLOAT fovy, FLOAT aspect, FLOAT zn,
                                       FLOAT zf)
{
    // fovy is the full vertical angle in radians; 90 degrees gives a scale of 1. The 1 in _34
    // copies view z into w for the later divide. With zn = 1 and zf = 101, z = 1 gives (1.01 -
    // 1.01) / 1 = 0 and z = 101 gives (102.01 - 1.01) / 101 = 1.
    const FLOAT yscale = 1.0f / std::tan(fovy / 2.0f);
    // aspect is width over height, so a wider view shrinks x more.
    const FLOAT xscale = yscale / aspect;
    *out = D3DXMATRIX(xscale, 0, 0, 0, 0, yscale, 0, 0, 0, 0, zf / (zf - zn), 1.0f, 0, 0,
                      -zn * zf / (zf - zn), 0);
    return out;
}

D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, FLOAT w, FLOAT h, FLOAT zn, FLOAT zf)
{
    *out = D3DXMATRIX(2.0f / w, 0, 0, 0, 0, 2.0f / h, 0, 0, 0, 0, 1.0f / (zf - zn), 0, 0, 0,
                      zn / (zn - zf), 1.0f);
    return out;
}

// Maps l..r and b..t to -1..1. With l = 0 and r = 800, _11 is 0.0025 and _41 is -1, so x = 800
// gives 2 - 1 = 1.
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, FLOAT l, FLOAT r, FLOAT b, FLOAT t,
                                       FLOAT zn, FLOAT zf)
{
    *out = D3DXMATRIX(2.0f / (r - l), 0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, 1.0f / (zf - zn), 0,
                      (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1.0f);
    return out;
}

namespace
{
// Cofactor expansion; cof[r][c] is the signed minor of element (r, c).
void Cofactors(const D3DXMATRIX& a, double cof[4][4])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            // Copies the elements outside row r and column c, keeping their order; for r = 1, rows
            // 0, 2 and 3 land in 0, 1 and 2. Doubles limit the rounding loss in the subtractions
            // below.
            double minor[3][3];
            for (int i = 0, mi = 0; i < 4; ++i)
            {
                if (i == r)
                    continue;
                for (int j = 0, mj = 0; j < 4; ++j)
                {
                    if (j == c)
                        continue;
                    minor[mi][mj++] = a.m[i][j];
                }
                ++mi;
            }
            const double det3 =
                minor[0][0] * (minor[1][1] * minor[2][2] - minor[1][2] * minor[2][1]) -
                minor[0][1] * (minor[1][0] * minor[2][2] - minor[1][2] * minor[2][0]) +
                minor[0][2] * (minor[1][0] * minor[2][1] - minor[1][1] * minor[2][0]);
            cof[r][c] = ((r + c) % 2 ? -1.0 : 1.0) * det3;
        }
}
} // namespace

FLOAT D3DXMatrixDeterminant(const D3DXMATRIX* m)
{
    double cof[4][4];
    Cofactors(*m, cof);
    // Expands along the first row.
    double det = 0.0;
    for (int c = 0; c < 4; ++c)
        det += m->m[0][c] * cof[0][c];
    return (FLOAT)det;
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, FLOAT* determinant, const D3DXMATRIX* m)
{
    double cof[4][4];
    Cofactors(*m, cof);
    double det = 0.0;
    for (int c = 0; c < 4; ++c)
        det += m->m[0][c] * cof[0][c];
    if (determinant)
        *determinant = (FLOAT)det;
    // The determinant is already stored, so the caller receives it even when null is returned.
    if (det == 0.0)
        return nullptr;
    D3DXMATRIX inverse;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            inverse.m[r][c] = (FLOAT)(cof[c][r] / det);
    *out = inverse;
    return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m)
{
    // Transposing directly into out would lose elements when out is m, since each write destroys
    // the value its mirror element needs.
    D3DXMATRIX t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t.m[r][c] = m->m[c][r];
    *out = t;
    return out;
}
