/*
 * Builds bars, rotors and prisms along other axes by composing a local transform and handing it to
 * the primitives of mesh.h. The local matrix stands left of the caller's xf, so with row vectors
 * the shape is laid out in its own frame first and placed afterwards. Faces take whichever
 * material the caller last chose with Use.
 */
#include "models/parts.h"

namespace mdl
{

void ExtrudeX(Mesh& m, const std::vector<Q2>& zy, float hx, const Xf& xf, float crease, float bevel)
{
    // polygon x -> z, polygon y -> y, extrusion z -> x
    Xf swap;
    swap.m[0][0] = 0;
    swap.m[0][2] = 1;
    swap.m[2][2] = 0;
    swap.m[2][0] = 1;
    Extrude(m, zy, hx, swap * xf, crease, bevel);
}

void ExtrudeY(Mesh& m, const std::vector<Q2>& xz, float hy, const Xf& xf, float crease, float bevel)
{
    // polygon x -> x, polygon y -> z, extrusion z -> y
    Xf swap;
    swap.m[1][1] = 0;
    swap.m[1][2] = 1;
    swap.m[2][2] = 0;
    swap.m[2][1] = 1;
    Extrude(m, xz, hy, swap * xf, crease, bevel);
}

// Both ends are included, so n steps append n + 1 points; n must not be 0, as it divides the
// angle.
void Arc(std::vector<Q2>& out, float cx, float cy, float r, float a0, float a1, int n)
{
    for (int i = 0; i <= n; ++i)
    {
        float a = a0 + (a1 - a0) * i / n;
        out.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
}

void Rotor(Mesh& m, int blades, float radius, float halfThick, const Xf& xf)
{
    // The hub's radius of 0.28 covers the blades' root corners, the farthest of which lies at
    // about 0.26 of the radius.
    Cylinder(m, radius * 0.28f, halfThick * 1.4f, 16, RotX(kPi / 2) * xf, halfThick * 0.5f);
    for (int i = 0; i < blades; ++i)
    {
        std::vector<Q2> blade = {{radius * 0.2f, -radius * 0.12f},
                                 {radius * 0.98f, -radius * 0.2f},
                                 {radius, radius * 0.05f},
                                 {radius * 0.2f, radius * 0.16f}};
        // The tilt about y comes before the turn about z, so each blade leans out of the plane by
        // the same angle.
        Extrude(m, blade, halfThick * 0.6f, RotY(0.25f) * RotZ(2 * kPi * i / blades) * xf, 0.7f, 0);
    }
}

void Bar(Mesh& m, V3 a, V3 b, float ht, const Xf& xf)
{
    V3 d = b - a;
    float l = Length(d);
    if (l < 1e-6f)
        return;
    V3 x = d * (1 / l);
    // A bar close to the y axis would make the cross product with y vanish, so x serves as the
    // helper there.
    V3 up = std::fabs(x.y) < 0.9f ? V3{0, 1, 0} : V3{1, 0, 0};
    V3 z = Normalize(Cross(x, up));
    V3 y = Cross(z, x);
    Xf f;
    f.m[0][0] = x.x;
    f.m[0][1] = x.y;
    f.m[0][2] = x.z;
    f.m[1][0] = y.x;
    f.m[1][1] = y.y;
    f.m[1][2] = y.z;
    f.m[2][0] = z.x;
    f.m[2][1] = z.y;
    f.m[2][2] = z.z;
    f.t = (a + b) * 0.5f;
    RoundBox(m, {l * 0.5f, ht, ht}, ht * 0.4f, f * xf);
}

std::filesystem::path ModelPath(const std::filesystem::path& out, const char* folder,
                                const std::string& file)
{
    return out / "graphics" / "models" / folder / file;
}

} // namespace mdl
