/*
 * Builds triangle meshes from simple solids and writes them out as DirectX .x text. Shape
 * generators push vertices with normals through an Xf, then add faces by index; AddTri turns each
 * face to agree with its vertex normals, so generators need not track winding. A face takes the
 * material index last set with Use, so Use has to be called before the shape it applies to.
 * Sphere, Cylinder, Cone and Torus only build a profile and hand it to Lathe. Points are row
 * vectors, so a product of transforms applies from left to right.
 */
#include "models/mesh.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace mdl
{

V3 Xf::Point(V3 p) const
{
    return {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + t.x,
            p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + t.y,
            p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + t.z};
}

// Leaves out t, because a direction must not move with a translation.
V3 Xf::Dir(V3 d) const
{
    return {d.x * m[0][0] + d.y * m[1][0] + d.z * m[2][0],
            d.x * m[0][1] + d.y * m[1][1] + d.z * m[2][1],
            d.x * m[0][2] + d.y * m[1][2] + d.z * m[2][2]};
}

V3 Xf::Normal(V3 n) const
{
    // Row vectors: normals go through the transposed inverse, i.e. n' = n * inverse(m)^T.
    const auto& a = m;
    // Cofactors rather than a true inverse: dividing by det would only change the length, which
    // Normalize removes, so a zero det causes no division here. With Scale(2,1,1) the cofactors
    // are 1, 2, 2 on the diagonal, and (1,1,0) becomes (1,2,0) before normalising, still
    // perpendicular to the stretched surface.
    float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    float c10 = a[0][2] * a[2][1] - a[0][1] * a[2][2];
    float c11 = a[0][0] * a[2][2] - a[0][2] * a[2][0];
    float c12 = a[0][1] * a[2][0] - a[0][0] * a[2][1];
    float c20 = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    float c21 = a[0][2] * a[1][0] - a[0][0] * a[1][2];
    float c22 = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    // inverse^T = cofactor matrix / det; n' = n * cof / det (det sign kept so mirrors flip).
    float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    V3 r{n.x * c00 + n.y * c10 + n.z * c20, n.x * c01 + n.y * c11 + n.z * c21,
         n.x * c02 + n.y * c12 + n.z * c22};
    // Only the sign of det matters. Scale(-1,1,1) has cofactors 1, -1, -1 and det -1, so (1,0,0)
    // correctly becomes (-1,0,0) while (0,1,0) stays as it is.
    if (det < 0)
        r = r * -1.0f;
    return Normalize(r);
}

// The result applies this transform first and b second. Translate(1,0,0) * Scale(2,2,2) sends the
// origin to (2,0,0); the other order sends it to (1,0,0).
Xf Xf::operator*(const Xf& b) const
{
    Xf r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j];
    // This transform's offset is a point in b's input space, so it needs b's matrix as well as b's
    // translation.
    r.t = b.Point(t);
    return r;
}

Xf Translate(float x, float y, float z)
{
    Xf r;
    r.t = {x, y, z};
    return r;
}

// Writes the diagonal only. Like the other builders here, it relies on a default Xf being the
// identity for the entries it leaves alone.
Xf Scale(float x, float y, float z)
{
    Xf r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
}

// Row i of m is the image of axis i, so a positive angle in radians turns +Y towards +Z.
Xf RotX(float a)
{
    Xf r;
    float c = std::cos(a), s = std::sin(a);
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    return r;
}

// A positive angle turns +Z towards +X, which is why the minus sign sits in row 0 here.
Xf RotY(float a)
{
    Xf r;
    float c = std::cos(a), s = std::sin(a);
    r.m[0][0] = c;
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    return r;
}

// A positive angle turns +X towards +Y.
Xf RotZ(float a)
{
    Xf r;
    float c = std::cos(a), s = std::sin(a);
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

// Rolls first, then pitches, then yaws, each about the fixed axes; changing the order of the
// factors changes the pose.
Xf YawPitchRoll(float yaw, float pitch, float roll)
{
    return RotZ(roll) * RotX(pitch) * RotY(yaw);
}

// Unpacks 0xAARRGGBB into 0..1 floats: 0x80FF0000 gives a = 128/255, about 0.502, and r = 1. The
// alpha byte must be given, since 0xFF0000 yields a = 0.
Material Colour(uint32_t argb, float spec, float power)
{
    Material m;
    m.a = ((argb >> 24) & 255) / 255.0f;
    m.r = ((argb >> 16) & 255) / 255.0f;
    m.g = ((argb >> 8) & 255) / 255.0f;
    m.b = (argb & 255) / 255.0f;
    m.spec = spec;
    m.power = power;
    return m;
}

// Sets the material for faces added from now on; earlier faces keep theirs. The table grows so
// that index m exists, with default materials filling any gap.
void Mesh::Use(int m)
{
    mat = m;
    if (static_cast<int>(materials.size()) <= m)
        materials.resize(m + 1);
}

// Fills a slot without changing the current material, so it may be called before or after the
// faces that use it.
void Mesh::SetMaterial(int m, const Material& material)
{
    if (static_cast<int>(materials.size()) <= m)
        materials.resize(m + 1);
    materials[m] = material;
}

// Never merges equal positions: corners that need different normals or texture coordinates rely on
// having separate vertices. The returned index stays valid because vertices are only appended.
uint32_t Mesh::AddVertex(V3 p, V3 n, float u, float v)
{
    verts.push_back({p, n, std::clamp(u, 0.0f, 1.0f), std::clamp(v, 0.0f, 1.0f)});
    return static_cast<uint32_t>(verts.size() - 1);
}

// Adds one face in the current material. All three indices must already exist in verts, as
// positions and normals are read from there.
void Mesh::AddTri(uint32_t a, uint32_t b, uint32_t c)
{
    V3 pa = verts[a].p, pb = verts[b].p, pc = verts[c].p;
    V3 fn = Cross(pb - pa, pc - pa);
    // The cross product's length is twice the area, so collapsed faces are dropped here. Lathe
    // depends on this at points on the axis, where one triangle of each quad has no area.
    if (Length(fn) < 1e-9f)
        return;
    // Swapping two corners reverses the winding when the face points against the summed vertex
    // normals. Positions and normals are already transformed by now, so mirrored shapes are also
    // wound to match.
    V3 vn = verts[a].n + verts[b].n + verts[c].n;
    if (Dot(fn, vn) < 0)
        std::swap(b, c);
    if (static_cast<int>(materials.size()) <= mat)
        materials.resize(mat + 1);
    tris.push_back({a, b, c});
    triMat.push_back(mat);
}

// Corners must run around the outline, as the quad is split along a-c. Each half is tested on its
// own, so a quad with two equal corners still yields one triangle.
void Mesh::AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    AddTri(a, b, c);
    AddTri(a, c, d);
}

// Copies o's geometry, shifting vertex indices by the current vertex count and material indices by
// materialOffset. o must be a different mesh, since growing verts while iterating over it would
// invalidate the loop.
void Mesh::Append(const Mesh& o, const Xf& xf, int materialOffset)
{
    uint32_t base = static_cast<uint32_t>(verts.size());
    for (const auto& v : o.verts)
        verts.push_back({xf.Point(v.p), xf.Normal(v.n), v.u, v.v});
    for (size_t i = 0; i < o.tris.size(); ++i)
    {
        tris.push_back({o.tris[i][0] + base, o.tris[i][1] + base, o.tris[i][2] + base});
        triMat.push_back(o.triMat[i] + materialOffset);
    }
    // Only makes room for the shifted indices; o's material values are not copied, so the caller
    // fills these slots with SetMaterial.
    if (materials.size() < o.materials.size() + materialOffset)
        materials.resize(o.materials.size() + materialOffset);
}

// Walks the faces rather than verts, so vertices that no face uses do not widen the box. A mesh
// without faces returns lo = 1e30 and hi = -1e30, which callers can recognise by lo > hi.
void Mesh::Bounds(V3& lo, V3& hi) const
{
    lo = {1e30f, 1e30f, 1e30f};
    hi = {-1e30f, -1e30f, -1e30f};
    for (const auto& t : tris)
        for (uint32_t i : t)
        {
            V3 p = verts[i].p;
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
}

size_t Mesh::FacesOf(int m) const
{
    return std::count(triMat.begin(), triMat.end(), static_cast<uint32_t>(m));
}

namespace
{
// Access by axis number lets RoundBox handle all six faces with one loop; the reference makes the
// component assignable.
float& Axis(V3& v, int k)
{
    return k == 0 ? v.x : (k == 1 ? v.y : v.z);
}
float AxisC(V3 v, int k)
{
    return k == 0 ? v.x : (k == 1 ? v.y : v.z);
}

// Grid positions along one axis of a box face with half size h and corner radius r. For h = 1, r =
// 0.4 they are -1, -0.8, -0.6, 0.6, 0.8, 1; for r = 0 the inner pair falls on the ends and only -1
// and 1 remain.
std::vector<float> EdgeSamples(float h, float r)
{
    // flat faces need no inner rows (lighting is per vertex from far away); the rounded rims
    // get one or two rows of their own
    float in = h - r;
    std::vector<float> v = {-h, -in, in, h};
    if (r >= 0.35f)
    {
        v.push_back(-(in + r * 0.5f));
        v.push_back(in + r * 0.5f);
    }
    // Sorting must come first, because std::unique compares neighbours only. Merging near-equal
    // samples avoids rows of zero width when r is 0 or equals h.
    std::sort(v.begin(), v.end());
    v.erase(
        std::unique(v.begin(), v.end(), [](float a, float b) { return std::fabs(a - b) < 1e-5f; }),
        v.end());
    return v;
}

// Maps 0..1 to 0.02..0.98, keeping texture coordinates off the border of the image.
float Inset(float t)
{
    return 0.02f + 0.96f * t;
}
} // namespace

// Lays a grid over each face of the sharp box, then pulls the points onto the rounded surface. h
// holds half sizes, so the box spans -h to h on each axis.
void RoundBox(Mesh& m, V3 h, float r, const Xf& xf)
{
    // A radius above the smallest half size would make inner negative and hand std::clamp a
    // reversed range.
    r = std::max(0.0f, std::min({r, h.x, h.y, h.z}));
    V3 inner{h.x - r, h.y - r, h.z - r};
    // face: normal axis k, sign s, in-plane axes (i = u direction, j = v direction) with signs
    struct Face
    {
        int k;
        float s;
        int i;
        float si;
        int j;
        float sj;
    };
    // The signs set the texture direction: u grows with +X on the -Z face but with -X on the +Z
    // face, and v is smallest at +Y on the four upright faces.
    const Face faces[6] = {
        {2, -1, 0, 1, 1, -1}, {2, 1, 0, -1, 1, -1}, {0, -1, 2, -1, 1, -1},
        {0, 1, 2, 1, 1, -1},  {1, 1, 0, 1, 2, 1},   {1, -1, 0, 1, 2, -1},
    };
    for (const Face& f : faces)
    {
        auto us = EdgeSamples(AxisC(h, f.i), r);
        auto vs = EdgeSamples(AxisC(h, f.j), r);
        uint32_t base = static_cast<uint32_t>(m.verts.size());
        for (float b : vs)
            for (float a : us)
            {
                V3 p;
                Axis(p, f.k) = f.s * AxisC(h, f.k);
                Axis(p, f.i) = a;
                Axis(p, f.j) = b;
                // c is the nearest point of the inner box, and the surface lies r away from it.
                // With h = 1, r = 0.4, the +Z grid point (1, 0.6, 1) has c = (0.6, 0.6, 0.6),
                // normal (0.707, 0, 0.707) and moves to (0.883, 0.6, 0.883). Neighbouring faces
                // compute the same result along their shared edge, so no gap opens.
                V3 c{std::clamp(p.x, -inner.x, inner.x), std::clamp(p.y, -inner.y, inner.y),
                     std::clamp(p.z, -inner.z, inner.z)};
                V3 n;
                if (r > 0)
                {
                    n = Normalize(p - c);
                    p = c + n * r;
                }
                else
                {
                    Axis(n, f.k) = f.s;
                }
                // Uses the grid position before rounding, so the texture is laid out as on the
                // sharp box.
                float u = (a * f.si + AxisC(h, f.i)) / (2 * AxisC(h, f.i));
                float v = (b * f.sj + AxisC(h, f.j)) / (2 * AxisC(h, f.j));
                m.AddVertex(xf.Point(p), xf.Normal(n), Inset(u), Inset(v));
            }
        uint32_t w = static_cast<uint32_t>(us.size());
        for (uint32_t y = 0; y + 1 < vs.size(); ++y)
            for (uint32_t x = 0; x + 1 < w; ++x)
            {
                uint32_t i0 = base + y * w + x;
                m.AddQuad(i0, i0 + 1, i0 + w + 1, i0 + w);
            }
    }
}

// Revolves a profile of (r, y) points around the Y axis. The profile should run upwards on its
// outer side: normals lie to the right of the direction of travel, and reversing the list turns
// the surface inside out. segs must be positive, and crease is an angle in radians.
void Lathe(Mesh& m, const std::vector<P2>& prof, int segs, const Xf& xf, float crease,
           float startAngle)
{
    if (prof.size() < 2)
        return;
    size_t n = prof.size() - 1;
    std::vector<P2> segN(n);
    std::vector<float> len(prof.size(), 0);
    for (size_t i = 0; i < n; ++i)
    {
        float dr = prof[i + 1].r - prof[i].r, dy = prof[i + 1].y - prof[i].y;
        float l = std::sqrt(dr * dr + dy * dy);
        // A rising vertical segment (dr = 0) gets (1, 0), pointing away from the axis. Repeated
        // points get a zero normal instead of a division by zero.
        segN[i] = l > 0 ? P2{dy / l, -dr / l} : P2{0, 0};
        len[i + 1] = len[i] + l;
    }
    float total = std::max(len[n], 1e-6f);
    // When the ends meet, the first and last segments become neighbours, so the join is smoothed
    // like any other point.
    bool closed =
        std::fabs(prof[0].r - prof[n].r) < 1e-5f && std::fabs(prof[0].y - prof[n].y) < 1e-5f;
    auto pointNormal = [&](size_t i, size_t seg)
    {
        // normal of profile point i as seen from segment seg (i == seg or i == seg + 1)
        P2 a = segN[seg];
        long other = (i == seg) ? static_cast<long>(seg) - 1 : static_cast<long>(seg) + 1;
        if (closed)
            other = (other + static_cast<long>(n)) % static_cast<long>(n);
        if (other < 0 || other >= static_cast<long>(n))
            return a;
        P2 b = segN[other];
        float c = a.r * b.r + a.y * b.y;
        // A turn sharper than crease keeps the segment's own normal, which gives a hard edge; a
        // gentler one uses the average of both.
        if (c < std::cos(crease))
            return a;
        P2 s{a.r + b.r, a.y + b.y};
        float l = std::sqrt(s.r * s.r + s.y * s.y);
        return l > 0 ? P2{s.r / l, s.y / l} : a;
    };
    for (size_t s = 0; s < n; ++s)
    {
        // Each segment owns both of its rings, so a profile point can carry one normal for the
        // band below and another for the band above.
        uint32_t base = static_cast<uint32_t>(m.verts.size());
        for (size_t e = 0; e < 2; ++e)
        {
            size_t i = s + e;
            P2 pn = pointNormal(i, s);
            // Runs to segs inclusive: the last column repeats the first position, but needs u =
            // 0.98 where the first has 0.02.
            for (int k = 0; k <= segs; ++k)
            {
                float a = startAngle + 2 * kPi * k / segs;
                float c = std::cos(a), si = std::sin(a);
                V3 p{prof[i].r * c, prof[i].y, prof[i].r * si};
                V3 nn{pn.r * c, pn.y, pn.r * si};
                m.AddVertex(xf.Point(p), xf.Normal(nn), Inset(static_cast<float>(k) / segs),
                            Inset(1 - len[i] / total));
            }
        }
        uint32_t w = segs + 1;
        for (int k = 0; k < segs; ++k)
            m.AddQuad(base + k, base + k + 1, base + w + k + 1, base + w + k);
    }
}

// The profile climbs from the south to the north pole, as Lathe needs for outward normals. At
// least 4 rings means turns of at most 45 degrees, below the crease of 1 radian, so the whole
// surface is smooth.
void Sphere(Mesh& m, float radius, int segs, const Xf& xf)
{
    std::vector<P2> p;
    int rings = std::max(4, segs / 2);
    for (int i = 0; i <= rings; ++i)
    {
        float a = kPi * i / rings;
        p.push_back({radius * std::sin(a), -radius * std::cos(a)});
    }
    Lathe(m, p, segs, xf, 1.0f);
}

// h is half the height. In the bevelled profile the normals turn by about 23, 44 and 23 degrees
// around each rim; with a crease of 0.5 radian (about 29 degrees) the outer two blend and the
// middle one stays hard.
void Cylinder(Mesh& m, float r, float h, int segs, const Xf& xf, float bevel)
{
    // Keeps the profile points in order: the caps retain at least half the radius, and the two
    // bevels cannot cross.
    bevel = std::min({bevel, r * 0.5f, h * 0.5f});
    if (bevel > 0)
        Lathe(m,
              {{0, -h},
               {r - bevel, -h},
               {r - bevel * 0.3f, -h + bevel * 0.3f},
               {r, -h + bevel},
               {r, h - bevel},
               {r - bevel * 0.3f, h - bevel * 0.3f},
               {r - bevel, h},
               {0, h}},
              segs, xf, 0.5f);
    else
        Lathe(m, {{0, -h}, {r, -h}, {r, h}, {0, h}}, segs, xf, 0.5f);
}

void Cone(Mesh& m, float r, float h, int segs, const Xf& xf)
{
    Lathe(m, {{0, -h}, {r, -h}, {0, h}}, segs, xf, 0.5f);
}

// The crease of 2 radians, about 115 degrees, blends even the 90-degree turns of a four-sided
// tube.
void Torus(Mesh& m, float major, float minor, int segs, int sides, const Xf& xf)
{
    std::vector<P2> p;
    for (int i = 0; i <= sides; ++i)
    {
        // Starting at the bottom and passing the outer side on the way up makes Lathe's normals
        // point out of the tube.
        float a = -kPi / 2 + 2 * kPi * i / sides;
        p.push_back({major + minor * std::cos(a), minor * std::sin(a)});
    }
    // Copies the first point exactly, so rounding in sin and cos cannot keep Lathe from seeing a
    // closed profile.
    p.back() = p.front();
    Lathe(m, p, segs, xf, 2.0f);
}

// Corners run counter-clockwise for a positive radius, and the first one is not repeated at the
// end.
std::vector<Q2> RegularPolygon(int sides, float radius, float startAngle)
{
    std::vector<Q2> r;
    for (int i = 0; i < sides; ++i)
    {
        float a = startAngle + 2 * kPi * i / sides;
        r.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return r;
}

namespace
{
// Signed shoelace area: positive for counter-clockwise outlines, which is what Extrude tests.
float Area(const std::vector<Q2>& p)
{
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i)
    {
        const Q2& u = p[i];
        const Q2& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

// Expects a counter-clockwise triangle. Points on an edge count as inside, so a vertex touching a
// candidate ear blocks it.
bool Inside(Q2 p, Q2 a, Q2 b, Q2 c)
{
    auto cr = [](Q2 o, Q2 u, Q2 v)
    { return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x); };
    return cr(a, b, p) >= 0 && cr(b, c, p) >= 0 && cr(c, a, p) >= 0;
}

// Ear clipping of a counter-clockwise polygon.
std::vector<std::array<int, 3>> Triangulate(const std::vector<Q2>& p)
{
    std::vector<std::array<int, 3>> out;
    std::vector<int> idx(p.size());
    for (size_t i = 0; i < p.size(); ++i)
        idx[i] = static_cast<int>(i);
    int guard = 0;
    // For the square (0,0), (1,0), (1,1), (0,1) the first pass cuts {3,0,1} and the remaining
    // three corners form {1,2,3}. Every pass removes one corner or ends the loop.
    while (idx.size() > 3 && guard++ < 10000)
    {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i)
        {
            int a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i],
                c = idx[(i + 1) % idx.size()];
            float cr =
                (p[b].x - p[a].x) * (p[c].y - p[a].y) - (p[b].y - p[a].y) * (p[c].x - p[a].x);
            // Twice the signed area of the corner; zero or negative means straight or reflex,
            // which cannot be an ear.
            if (cr <= 1e-9f)
                continue;
            bool ear = true;
            for (int j : idx)
                if (j != a && j != b && j != c && Inside(p[j], p[a], p[b], p[c]))
                {
                    ear = false;
                    break;
                }
            if (!ear)
                continue;
            out.push_back({a, b, c});
            idx.erase(idx.begin() + i);
            clipped = true;
            break;
        }
        // With no ear left to cut, the result holds only the triangles found so far.
        if (!clipped)
            break;
    }
    if (idx.size() == 3)
        out.push_back({idx[0], idx[1], idx[2]});
    return out;
}
} // namespace

// Extends an outline in XY from -hd to hd along Z, with two caps and a band of sides. Outlines may
// come in either direction and may repeat points; with fewer than three distinct corners left,
// nothing is added.
void Extrude(Mesh& m, const std::vector<Q2>& outlineIn, float hd, const Xf& xf, float crease,
             float bevel)
{
    std::vector<Q2> o;
    for (const Q2& q : outlineIn)
        if (o.empty() || std::fabs(q.x - o.back().x) > 1e-5f || std::fabs(q.y - o.back().y) > 1e-5f)
            o.push_back(q);
    while (o.size() > 1 && std::fabs(o.front().x - o.back().x) < 1e-5f &&
           std::fabs(o.front().y - o.back().y) < 1e-5f)
        o.pop_back();
    if (o.size() < 3)
        return;
    // Both Triangulate and the edge normals (dy, -dx) depend on counter-clockwise order.
    if (Area(o) < 0)
        std::reverse(o.begin(), o.end());
    size_t n = o.size();
    float minx = 1e30f, maxx = -1e30f, miny = 1e30f, maxy = -1e30f;
    for (auto q : o)
    {
        minx = std::min(minx, q.x);
        maxx = std::max(maxx, q.x);
        miny = std::min(miny, q.y);
        maxy = std::max(maxy, q.y);
    }
    std::vector<Q2> en(n); // outward normal of edge i (o[i] -> o[i+1])
    std::vector<float> perim(n + 1, 0);
    for (size_t i = 0; i < n; ++i)
    {
        Q2 a = o[i], b = o[(i + 1) % n];
        float dx = b.x - a.x, dy = b.y - a.y, l = std::sqrt(dx * dx + dy * dy);
        en[i] = l > 0 ? Q2{dy / l, -dx / l} : Q2{0, 0};
        perim[i + 1] = perim[i] + l;
    }
    // Leaves at least a tenth of hd on each side for the straight band between the bevels.
    bevel = std::min(bevel, hd * 0.9f);
    // inward offset of every vertex for the bevelled cap rims
    std::vector<Q2> inset(n);
    for (size_t i = 0; i < n; ++i)
    {
        Q2 a = en[(i + n - 1) % n], b = en[i];
        Q2 s{a.x + b.x, a.y + b.y};
        float l = std::sqrt(s.x * s.x + s.y * s.y);
        Q2 d = l > 1e-6f ? Q2{s.x / l, s.y / l} : b;
        // c is the cosine of half the corner's turn, so dividing by it moves both edges in by
        // exactly bevel. A square corner has c = 0.707 and moves 1.414 * bevel; the floor of 0.35
        // limits sharp corners to about 2.86 * bevel.
        float c = std::max(0.35f, d.x * b.x + d.y * b.y);
        inset[i] = {o[i].x - d.x * bevel / c, o[i].y - d.y * bevel / c};
    }
    auto capUV = [&](Q2 q, float& u, float& v)
    {
        u = Inset((q.x - minx) / std::max(1e-6f, maxx - minx));
        v = Inset(1 - (q.y - miny) / std::max(1e-6f, maxy - miny));
    };
    auto tris = Triangulate(o);
    for (int side = 0; side < 2; ++side)
    {
        float z = side == 0 ? -hd : hd;
        uint32_t base = static_cast<uint32_t>(m.verts.size());
        const auto& capPts = bevel > 0 ? inset : o;
        for (size_t i = 0; i < n; ++i)
        {
            float u, v;
            // Takes the outline point even when the inset one is drawn, so the bevel does not
            // shift the cap's texture range.
            capUV(o[i], u, v);
            m.AddVertex(xf.Point({capPts[i].x, capPts[i].y, z}),
                        xf.Normal({0, 0, side == 0 ? -1.0f : 1.0f}), u, v);
        }
        // The triangulation of o also fits inset, as both share the same order. AddTri reverses
        // the faces of the -Z cap.
        for (auto t : tris)
            m.AddTri(base + t[0], base + t[1], base + t[2]);
    }
    // sides: one band per edge, normals smoothed over shallow corners
    float zs = hd - bevel;
    for (size_t i = 0; i < n; ++i)
    {
        size_t j = (i + 1) % n;
        auto vn = [&](size_t vi, size_t edge)
        {
            // Picks the edge on the other side of the corner: the previous one for the edge's
            // start point, the next one for its end.
            size_t other = (vi == edge) ? (edge + n - 1) % n : (edge + 1) % n;
            Q2 a = en[edge], b = en[other];
            if (a.x * b.x + a.y * b.y < std::cos(crease))
                return a;
            Q2 s{a.x + b.x, a.y + b.y};
            float l = std::sqrt(s.x * s.x + s.y * s.y);
            return l > 0 ? Q2{s.x / l, s.y / l} : a;
        };
        Q2 ni = vn(i, i), nj = vn(j, i);
        // Uses perim[i + 1] rather than perim[j], so the closing edge ends at u = 0.98 instead of
        // running back to the start.
        float ui = Inset(perim[i] / perim[n]), uj = Inset(perim[i + 1] / perim[n]);
        uint32_t b0 = static_cast<uint32_t>(m.verts.size());
        // rows: front rim (bevel), front side, back side, back rim
        const float zr[4] = {-hd, -zs, zs, hd};
        for (int r = 0; r < 4; ++r)
        {
            bool rim = (r == 0 || r == 3) && bevel > 0;
            Q2 pi = rim ? inset[i] : o[i], pj = rim ? inset[j] : o[j];
            // Rim normals lean about 45 degrees towards the cap, so shading changes across the
            // bevel; Normal rescales them to unit length.
            float nz = rim ? (r == 0 ? -0.7f : 0.7f) : 0.0f;
            float k = rim ? 0.7f : 1.0f;
            float v = Inset((zr[r] + hd) / (2 * hd));
            m.AddVertex(xf.Point({pi.x, pi.y, zr[r]}), xf.Normal({ni.x * k, ni.y * k, nz}), ui, v);
            m.AddVertex(xf.Point({pj.x, pj.y, zr[r]}), xf.Normal({nj.x * k, nj.y * k, nz}), uj, v);
        }
        for (int r = 0; r < 3; ++r)
        {
            // Without a bevel the outer rows coincide with the inner ones, so only the middle band
            // has any area.
            if (bevel <= 0 && r != 1)
                continue;
            uint32_t a = b0 + r * 2;
            m.AddQuad(a, a + 1, a + 3, a + 2);
        }
    }
}

// A flat rectangle facing -Z. The optional second side has its own vertices because its normals
// differ; it shares the same coordinates, so its texture appears mirrored.
void Card(Mesh& m, float hx, float hy, const Xf& xf, bool doubleSided)
{
    for (int side = 0; side < (doubleSided ? 2 : 1); ++side)
    {
        float nz = side == 0 ? -1.0f : 1.0f;
        uint32_t b = static_cast<uint32_t>(m.verts.size());
        m.AddVertex(xf.Point({-hx, hy, 0}), xf.Normal({0, 0, nz}), 0.02f, 0.02f);
        m.AddVertex(xf.Point({hx, hy, 0}), xf.Normal({0, 0, nz}), 0.98f, 0.02f);
        m.AddVertex(xf.Point({hx, -hy, 0}), xf.Normal({0, 0, nz}), 0.98f, 0.98f);
        m.AddVertex(xf.Point({-hx, -hy, 0}), xf.Normal({0, 0, nz}), 0.02f, 0.98f);
        m.AddQuad(b, b + 1, b + 2, b + 3);
    }
}

// Assembles the whole text in memory and opens the file last. Throws if the file cannot be opened.
void WriteX(const Mesh& mesh, const std::filesystem::path& path)
{
    std::filesystem::create_directories(path.parent_path());
    std::ostringstream o;
    char buf[160];
    // Returns a string rather than buf, so several calls within one output statement do not
    // overwrite each other.
    auto f = [&](float v)
    {
        if (std::fabs(v) < 5e-7f)
            v = 0;
        std::snprintf(buf, sizeof buf, "%.5f", v);
        return std::string(buf);
    };
    o << "xof 0303txt 0032\n\n";
    o << "Mesh model {\n " << mesh.verts.size() << ";\n";
    for (size_t i = 0; i < mesh.verts.size(); ++i)
    {
        const V3& p = mesh.verts[i].p;
        o << " " << f(p.x) << ";" << f(p.y) << ";" << f(p.z) << ";"
          << (i + 1 < mesh.verts.size() ? "," : ";") << "\n";
    }
    o << " " << mesh.tris.size() << ";\n";
    for (size_t i = 0; i < mesh.tris.size(); ++i)
        o << " 3;" << mesh.tris[i][0] << "," << mesh.tris[i][1] << "," << mesh.tris[i][2] << ";"
          << (i + 1 < mesh.tris.size() ? "," : ";") << "\n";

    o << "\n MeshNormals {\n  " << mesh.verts.size() << ";\n";
    for (size_t i = 0; i < mesh.verts.size(); ++i)
    {
        const V3& n = mesh.verts[i].n;
        o << "  " << f(n.x) << ";" << f(n.y) << ";" << f(n.z) << ";"
          << (i + 1 < mesh.verts.size() ? "," : ";") << "\n";
    }
    o << "  " << mesh.tris.size() << ";\n";
    // Normals are stored one per vertex, so the face list repeats the position indices.
    for (size_t i = 0; i < mesh.tris.size(); ++i)
        o << "  3;" << mesh.tris[i][0] << "," << mesh.tris[i][1] << "," << mesh.tris[i][2] << ";"
          << (i + 1 < mesh.tris.size() ? "," : ";") << "\n";
    o << " }\n";

    o << "\n MeshTextureCoords {\n  " << mesh.verts.size() << ";\n";
    for (size_t i = 0; i < mesh.verts.size(); ++i)
        o << "  " << f(mesh.verts[i].u) << ";" << f(mesh.verts[i].v) << ";"
          << (i + 1 < mesh.verts.size() ? "," : ";") << "\n";
    o << " }\n";

    o << "\n MeshMaterialList {\n  " << mesh.materials.size() << ";\n  " << mesh.triMat.size()
      << ";\n";
    // Needs one entry per face in the same order as tris, which AddTri and Append maintain by
    // pushing to both together.
    for (size_t i = 0; i < mesh.triMat.size(); ++i)
        o << "  " << mesh.triMat[i] << (i + 1 < mesh.triMat.size() ? "," : ";") << "\n";
    for (const Material& m : mesh.materials)
    {
        // spec is written to all three channels, giving a grey highlight, and the glow is the base
        // colour scaled by emissive.
        o << "  Material {\n   " << f(m.r) << ";" << f(m.g) << ";" << f(m.b) << ";" << f(m.a)
          << ";;\n   " << f(m.power) << ";\n   " << f(m.spec) << ";" << f(m.spec) << ";"
          << f(m.spec) << ";;\n   " << f(m.r * m.emissive) << ";" << f(m.g * m.emissive) << ";"
          << f(m.b * m.emissive) << ";;\n";
        if (!m.texture.empty())
            o << "   TextureFilename {\n    \"" << m.texture << "\";\n   }\n";
        o << "  }\n";
    }
    o << " }\n}\n";

    // Binary mode keeps the line ends as plain LF on Windows too.
    std::ofstream out(path, std::ios::binary);
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
    out << o.str();
}

} // namespace mdl
