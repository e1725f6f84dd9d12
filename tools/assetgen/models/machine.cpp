// The machine's model set: the bat (body, pad, weapons, blades), balls, sky, base plane, laser
// towers, shots, airplanes, parachute, splinters, lines, beam and rings.
#include "models/parts.h"
#include "registry.h"

namespace mdl
{
namespace
{

// Like its namesake for the bonuses, but with a segment count. Both sit in unnamed namespaces, so
// the two versions don't clash.
void RingZ(Mesh& m, float r, float tube, const Xf& xf = {}, int segs = 36)
{
    Torus(m, r, tube, segs, 10, RotX(kPi / 2) * xf);
}
void TubeY(Mesh& m, float y0, float y1, float r, const Xf& xf = {}, float bevel = 0.15f,
           int segs = 20)
{
    Cylinder(m, r, (y1 - y0) * 0.5f, segs, Translate(0, (y0 + y1) * 0.5f, 0) * xf, bevel);
}
void TubeZ(Mesh& m, float z0, float z1, float r, const Xf& xf = {}, float bevel = 0.15f)
{
    // The cylinder is laid along z first and then moved to the middle of the span, so z0 and z1
    // are the real end positions before xf. z0 must not exceed z1.
    Cylinder(m, r, (z1 - z0) * 0.5f, 20, RotX(kPi / 2) * Translate(0, 0, (z0 + z1) * 0.5f) * xf,
             bevel);
}

// ---- the bat ----

Mesh Rocket()
{
    // the body: a long capsule 30 wide, 2.8 high, with end pods and a canopy
    Mesh m;
    m.Use(0);
    std::vector<P2> p;
    // Quarter circle from the pole at (0, -12.5) to the side at (1.5, -11). The next loop starts
    // at (1.5, 11), and the jump between the two forms the straight side. Points must keep running
    // from -y to +y.
    for (int i = 0; i <= 8; ++i)
    {
        float a = kPi / 2 * i / 8;
        p.push_back({1.5f * std::sin(a), -11.0f - 1.5f * std::cos(a)});
    }
    for (int i = 0; i <= 8; ++i)
    {
        float a = kPi / 2 * i / 8;
        p.push_back({1.5f * std::cos(a), 11.0f + 1.5f * std::sin(a)});
    }
    Lathe(m, p, 28, RotZ(kPi / 2), 0.5f);
    m.Use(1); // end pods (they turn to the magnet look)
    for (int s : {-1, 1})
    {
        Lathe(m, {{0, -1.2f}, {1.75f, -0.9f}, {1.9f, 0}, {1.75f, 0.9f}, {0, 1.2f}}, 28,
              RotZ(kPi / 2) * Translate(s * 12.3f, 0, 0), 0.6f);
        // The end balls reach 14.2 + 0.9 = 15.1 from the centre and so set the overall width of
        // about 30. The capsule alone is 25 long.
        Sphere(m, 0.9f, 14, Translate(s * 14.2f, 0, 0));
    }
    m.Use(2); // canopy and stripes
    // Scaling before moving turns the ball of radius 2 into an ellipsoid with half sizes 5.2, 1.5
    // and 1.6. It reaches y 2.05 and so rises above the body's radius of 1.5.
    Sphere(m, 2.0f, 20, Scale(2.6f, 0.75f, 0.8f) * Translate(0, 0.55f, -0.2f));
    for (int s : {-1, 1})
        Torus(m, 1.52f, 0.14f, 24, 6, RotZ(kPi / 2) * Translate(s * 6.5f, 0, 0));
    m.SetMaterial(0, Colour(0xFFD8DEE8, 0.8f, 30));
    m.SetMaterial(1, Colour(0xFFFF3322, 0.9f, 30));
    m.SetMaterial(2, Colour(0xFF2A6CFF, 0.9f, 50));
    return m;
}

Mesh Pad()
{
    // origin 11 below the body: pylon up to the body, hover base, flaps, rotor masts
    Mesh m;
    m.Use(3); // pylon
    // The pylon's top at y 9.6 reaches just into the body, whose underside is 11 - 1.5 = 9.5 above
    // this origin.
    Extrude(m, {{-2.4f, -1.0f}, {2.4f, -1.0f}, {1.5f, 9.6f}, {-1.5f, 9.6f}}, 1.6f, {}, 0.3f, 0.4f);
    m.Use(11); // collar
    Torus(m, 1.9f, 0.35f, 24, 6, RotX(0) * Translate(0, 8.6f, 0));
    m.Use(4); // pylon lights
    for (float y : {2.6f, 5.4f})
        Sphere(m, 0.55f, 12, Scale(1, 1, 0.6f) * Translate(0, y, -1.6f));
    m.Use(0); // base, left half
    // With half length 5.5 and centre -5.5 this box ends exactly at x = 0, where the right half
    // starts. They are separate boxes so that each half is a part of its own.
    RoundBox(m, {5.5f, 1.2f, 2.6f}, 0.8f, Translate(-5.5f, -2.0f, 0));
    m.Use(6); // base, right half
    RoundBox(m, {5.5f, 1.2f, 2.6f}, 0.8f, Translate(5.5f, -2.0f, 0));
    m.Use(1); // glow strip under the base
    // Spans y -3.65 to -3.05, so its top is sunk 0.15 into the base, whose bottom is at -3.2.
    RoundBox(m, {9.0f, 0.3f, 1.6f}, 0.25f, Translate(0, -3.35f, 0));
    m.Use(5); // rim and rotor masts
    Torus(m, 1.5f, 0.25f, 20, 6, RotX(kPi / 2) * Translate(-7.0f, -2.0f, -2.65f));
    Torus(m, 1.5f, 0.25f, 20, 6, RotX(kPi / 2) * Translate(7.0f, -2.0f, -2.65f));
    for (int s : {-1, 1})
        TubeY(m, -9.4f, -3.0f, 0.35f, Translate(s * 9.0f, 0, 0));
    m.Use(2); // centre dome
    Sphere(m, 1.8f, 18, Scale(1, 0.8f, 1) * Translate(0, -2.0f, -2.2f));
    m.Use(9); // flap panels
    // The panels' inner edge is at x 10.6 with its middle at y -2.1, which is where the hinge
    // tubes below are centred. Move panel and hinge together.
    for (int s : {-1, 1})
        Extrude(m, {{s * 10.6f, -1.2f}, {s * 15.0f, -2.4f}, {s * 15.0f, -3.4f}, {s * 10.6f, -3.0f}},
                1.6f, {}, 0.3f, 0.3f);
    m.Use(7); // hinges
    TubeZ(m, -1.8f, 1.8f, 0.45f, Translate(-10.6f, -2.1f, 0));
    m.Use(10);
    TubeZ(m, -1.8f, 1.8f, 0.45f, Translate(10.6f, -2.1f, 0));
    m.Use(8); // wing-tip lights
    // Centred on the panels' outer edge, midway between y -2.4 and -3.4.
    for (int s : {-1, 1})
        Sphere(m, 0.6f, 12, Translate(s * 15.0f, -2.9f, 0));
    // Runs after the last part is added so that it reaches all subsets used above.
    for (auto& mat : m.materials)
        mat = Colour(0xFFDDDDDD, 0.8f);
    return m;
}

Mesh Blade()
{
    // a two-blade rotor turning about y at its hub
    Mesh m;
    Cylinder(m, 0.6f, 0.4f, 14, {}, 0.2f);
    for (int s : {-1, 1})
        Extrude(m, {{0.4f, -0.5f}, {5.0f, -0.35f}, {5.2f, 0.3f}, {0.4f, 0.6f}}, 0.12f,
                RotX(kPi / 2) * RotX(s * 0.25f) * RotY(s > 0 ? 0 : kPi), 0.5f);
    m.SetMaterial(0, Colour(0xFF00FFFF));
    return m;
}

Mesh Launcher()
{
    // a rack in front of the pylon holding up to three upright rockets (drawn at y + 7.5)
    Mesh m;
    m.Use(0);
    RoundBox(m, {2.4f, 0.6f, 5.2f}, 0.3f, Translate(0, 5.0f, -11.0f));
    RoundBox(m, {1.2f, 2.0f, 1.2f}, 0.4f, Translate(0, 3.4f, -2.2f));
    Bar(m, {0, 4.6f, -2.6f}, {0, 4.8f, -6.2f}, 0.5f);
    m.Use(1);
    // The rings stand at z -8.25, -11.25 and -14.25, centred on the tray, which spans -16.2 to
    // -5.8. The 3 unit step is the spacing of the rockets they hold.
    for (int i = 0; i < 3; ++i)
        Torus(m, 1.2f, 0.2f, 18, 6, Translate(0, 5.8f, -8.25f - 3 * i));
    m.Use(2);
    for (int s : {-1, 1})
        RoundBox(m, {0.25f, 1.6f, 5.2f}, 0.1f, Translate(s * 2.2f, 6.4f, -11.0f));
    m.Use(3);
    Sphere(m, 0.7f, 12, Translate(0, 5.0f, -16.6f));
    m.SetMaterial(0, Colour(0xFF505866, 0.6f));
    m.SetMaterial(1, Colour(0xFFFF2200, 0.8f));
    m.SetMaterial(2, Colour(0xFFFFDD00, 0.8f));
    m.SetMaterial(3, Colour(0xFFE0E0E0, 0.9f));
    return m;
}

Mesh UpgradeGun()
{
    // turret on the pad's pivot; the barrel points up past the body's front
    Mesh m;
    m.Use(0);
    RoundBox(m, {3.0f, 1.4f, 1.8f}, 0.5f, Translate(0, 4.0f, -4.2f));
    m.Use(1);
    Bar(m, {0, 1.0f, -1.8f}, {0, 3.4f, -3.6f}, 0.7f);
    m.Use(5);
    RoundBox(m, {1.9f, 1.0f, 1.9f}, 0.4f, Translate(0, 5.8f, -4.2f));
    m.Use(9);
    for (int s : {-1, 1})
        RoundBox(m, {0.4f, 1.6f, 1.6f}, 0.2f, Translate(s * 3.2f, 4.0f, -4.2f));
    m.Use(2);
    Sphere(m, 0.6f, 12, Translate(-1.8f, 4.4f, -6.0f));
    m.Use(6);
    Sphere(m, 0.6f, 12, Translate(1.8f, 4.4f, -6.0f));
    m.Use(7);
    RoundBox(m, {2.6f, 0.25f, 0.3f}, 0.1f, Translate(0, 3.0f, -6.1f));
    m.Use(8);
    Torus(m, 1.2f, 0.22f, 20, 6, Translate(0, 6.9f, -4.2f));
    // barrel (recoils along y)
    m.Use(10);
    // The barrel's parts all share the axis x 0, z -4.2 and have subsets of their own, apart from
    // the turret's collar in subset 8. That lets them slide along y while the collar stays.
    TubeY(m, 6.6f, 14.5f, 0.85f, Translate(0, 0, -4.2f), 0.2f);
    m.Use(4);
    TubeY(m, 14.5f, 16.0f, 1.1f, Translate(0, 0, -4.2f), 0.3f);
    m.Use(11);
    Torus(m, 0.9f, 0.2f, 16, 6, Translate(0, 10.5f, -4.2f));
    m.Use(3);
    // A sleeve of radius 1.0 round the barrel's 0.85, so it shows as a thicker section.
    TubeY(m, 7.0f, 9.0f, 1.0f, Translate(0, 0, -4.2f), 0.2f);
    // The subsets not named here keep the material they got on creation. If that is pure white
    // with power 40, the step at the end of the file replaces it.
    m.SetMaterial(2, Colour(0xFFFF2200, 0.8f));
    m.SetMaterial(4, Colour(0xFF303030, 0.8f));
    m.SetMaterial(6, Colour(0xFF00DD00, 0.8f));
    m.SetMaterial(7, Colour(0xFFFFDD00, 0.8f));
    m.SetMaterial(8, Colour(0xFF606878, 0.8f));
    m.SetMaterial(11, Colour(0xFFFFDD00, 0.8f));
    return m;
}

Mesh UpgradeMachineGun()
{
    Mesh m;
    m.Use(0);
    RoundBox(m, {3.4f, 1.3f, 1.6f}, 0.5f, Translate(0, 4.2f, -4.0f));
    m.Use(1);
    Bar(m, {0, 1.0f, -1.8f}, {0, 3.4f, -3.4f}, 0.7f);
    m.Use(2);
    for (int s : {-1, 1})
        Sphere(m, 0.55f, 12, Translate(s * 2.3f, 4.2f, -5.6f));
    m.Use(3);
    RoundBox(m, {2.6f, 0.7f, 1.2f}, 0.3f, Translate(0, 5.8f, -4.0f));
    m.Use(4);
    RoundBox(m, {3.0f, 0.2f, 0.3f}, 0.1f, Translate(0, 3.3f, -5.55f));
    // twin barrels (recoil along y)
    m.Use(5);
    // Both barrels are in one subset, and so are both sleeves below, so the pair moves as one
    // part.
    for (int s : {-1, 1})
        TubeY(m, 6.2f, 13.0f, 0.5f, Translate(s * 1.3f, 0, -4.0f), 0.15f, 14);
    m.Use(6);
    for (int s : {-1, 1})
        TubeY(m, 8.5f, 10.0f, 0.75f, Translate(s * 1.3f, 0, -4.0f), 0.2f, 14);
    m.SetMaterial(0, Colour(0xFF3A4250, 0.7f));
    m.SetMaterial(2, Colour(0xFFFF2200, 0.8f));
    m.SetMaterial(3, Colour(0xFF00AA44, 0.8f));
    m.SetMaterial(4, Colour(0xFFFFDD00, 0.8f));
    return m;
}

Mesh UpgradeIonCannon()
{
    // base on the pad; the head (subsets 2-4) sits at its own origin, muzzle along +z
    Mesh m;
    m.Use(0);
    // The base is modelled in place at y -4.6, z -5.0, while the head below is modelled round the
    // origin. In the file the two stand apart, and the head needs its own transform when drawn.
    RoundBox(m, {2.6f, 1.4f, 2.4f}, 0.6f, Translate(0, -4.6f, -5.0f));
    Bar(m, {0, -1.0f, -1.2f}, {0, -4.0f, -4.0f}, 0.7f);
    m.Use(1);
    for (int s : {-1, 1})
        Sphere(m, 0.5f, 10, Translate(s * 1.8f, -4.2f, -7.4f));
    m.Use(2);
    Sphere(m, 1.8f, 18);
    m.Use(3);
    // The tube starts at z 0.5, inside the ball of radius 1.8, so the joint stays hidden when the
    // head turns.
    TubeZ(m, 0.5f, 5.5f, 0.8f, {}, 0.2f);
    for (int i = 0; i < 3; ++i)
        Torus(m, 1.0f, 0.18f, 16, 6, RotX(kPi / 2) * Translate(0, 0, 2.0f + i * 1.2f));
    m.Use(4);
    Sphere(m, 0.9f, 14, Translate(0, 0, 5.8f));
    for (auto& mat : m.materials)
        mat = Colour(0xFFDDDDDD, 0.8f);
    return m;
}

// ---- balls ----

Mesh Ball1()
{
    Mesh m;
    Sphere(m, 2.5f, 28);
    // The power of 60 also keeps this white material out of the final step's replacement, which
    // looks for white with power 40.
    m.SetMaterial(0, Colour(0xFFFFFFFF, 1.0f, 60));
    return m;
}

Mesh Ball2()
{
    // the crazy ball: a core and two crossing rings
    Mesh m;
    m.Use(0);
    Sphere(m, 1.9f, 24);
    m.Use(1);
    // 2.15 + 0.35 = 2.5, the same outer radius as the plain ball. The ring's inner edge at 1.8
    // lies inside the core's 1.9, so it is seated in the surface.
    RingZ(m, 2.15f, 0.35f, {}, 32);
    m.Use(2);
    Torus(m, 2.15f, 0.35f, 32, 10, RotZ(kPi / 2));
    for (auto& mat : m.materials)
        mat = Colour(0xFFFFFFFF, 1.0f, 60);
    return m;
}

Mesh Ball3()
{
    // the hexagon ball: a faceted body with a belt of studs
    Mesh m;
    m.Use(0);
    Extrude(m, RegularPolygon(6, 2.5f, 0), 1.4f, {}, 0.3f, 1.0f);
    m.Use(1);
    // Six studs 60 degrees apart, starting at 30 degrees. They reach 2.4 + 0.55 = 2.95, so they
    // stand out beyond the body's 2.5.
    for (int i = 0; i < 6; ++i)
        Sphere(m, 0.55f, 10,
               Translate(2.4f * std::cos(i * kPi / 3 + kPi / 6),
                         2.4f * std::sin(i * kPi / 3 + kPi / 6), 0));
    Sphere(m, 0.8f, 12, Translate(0, 0, -1.2f));
    for (auto& mat : m.materials)
        mat = Colour(0xFFFFFFFF, 1.0f, 60);
    return m;
}

// ---- scene ----

Mesh SkyCube()
{
    // inward faces, one subset each: 0 -z, 2 -x, 3 +x, 4 -y, 5 +y; subset 1 is a second -z face
    // that the sky turns half round to close the +z side
    Mesh m;
    const float h = 4;
    // Each transform turns the flat square so that its normal points to the centre and then pushes
    // it out by h. The turn must come first, or the square would swing to another side of the
    // cube.
    const Xf faces[6] = {RotY(kPi) * Translate(0, 0, -h),      RotY(kPi) * Translate(0, 0, -h),
                         RotY(-kPi / 2) * Translate(-h, 0, 0), RotY(kPi / 2) * Translate(h, 0, 0),
                         RotX(kPi / 2) * Translate(0, -h, 0),  RotX(-kPi / 2) * Translate(0, h, 0)};
    for (int i = 0; i < 6; ++i)
    {
        m.Use(i);
        // a card facing +z (into the cube from the -z side) is seen from inside
        uint32_t b = static_cast<uint32_t>(m.verts.size());
        V3 n = faces[i].Normal({0, 0, -1});
        m.AddVertex(faces[i].Point({-h, h, 0}), n, 0, 0);
        m.AddVertex(faces[i].Point({h, h, 0}), n, 1, 0);
        m.AddVertex(faces[i].Point({h, -h, 0}), n, 1, 1);
        m.AddVertex(faces[i].Point({-h, -h, 0}), n, 0, 1);
        m.AddQuad(b, b + 1, b + 2, b + 3);
    }
    return m;
}

Mesh SkySphere()
{
    Mesh m;
    const int segs = 48, rings = 24;
    const float r = 100;
    // Both loops include their last value, giving 25 rows of 49 vertices. The last column lies on
    // top of the first but has u = 1 instead of 0, so the picture closes without running backwards
    // across the seam.
    for (int j = 0; j <= rings; ++j)
        for (int i = 0; i <= segs; ++i)
        {
            float th = kPi * j / rings, ph = 2 * kPi * i / segs;
            V3 p{r * std::sin(th) * std::cos(ph), r * std::cos(th),
                 r * std::sin(th) * std::sin(ph)};
            // The normal is turned round because the sphere is seen from inside.
            m.AddVertex(p, Normalize(p) * -1.0f, static_cast<float>(i) / segs,
                        static_cast<float>(j) / rings);
        }
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segs; ++i)
        {
            // A row holds segs + 1 vertices, so the one below a is a + segs + 1. For j = 1, i = 0
            // the quad is 49, 50, 99, 98. In the first and last rows one side shrinks to the pole,
            // leaving a triangle.
            uint32_t a = j * (segs + 1) + i;
            m.AddQuad(a, a + 1, a + segs + 2, a + segs + 1);
        }
    return m;
}

Mesh BasePlane()
{
    // 0: the surround (base picture); 1: the field; 2: its border strip (both the plane picture)
    Mesh m;
    m.Use(0);
    // Set back to z 0.6, behind the field at z 0, since -z is toward the viewer. On the same plane
    // the two cards would fight for depth.
    Card(m, 170, 170, Translate(0, 0, 0.6f), false);
    m.Use(1);
    Card(m, 63, 63, {}, false);
    m.Use(2);
    const float in = 63, w = 2.25f;
    // The strips cover 63 to 67.5 from the centre, w being half their width. The top and bottom
    // ones are 67.5 half long and take the corners, while the side ones stop at 63, so the strips
    // meet without overlapping.
    RoundBox(m, {in + 2 * w, w, 0.6f}, 0.4f, Translate(0, in + w, -0.3f));
    RoundBox(m, {in + 2 * w, w, 0.6f}, 0.4f, Translate(0, -in - w, -0.3f));
    RoundBox(m, {w, in, 0.6f}, 0.4f, Translate(in + w, 0, -0.3f));
    RoundBox(m, {w, in, 0.6f}, 0.4f, Translate(-in - w, 0, -0.3f));
    return m;
}

Mesh TurretHead()
{
    // aimed down -y at rest; subset 3 is the radar dish, modelled at the origin
    Mesh m;
    m.Use(0);
    Sphere(m, 3.2f, 22);
    m.Use(2);
    // The barrel begins at y -2.5, inside the ball of radius 3.2, so no gap shows at the joint.
    // The muzzle below overlaps its far end by 0.4.
    TubeY(m, -15.0f, -2.5f, 0.9f, {}, 0.2f);
    Torus(m, 3.25f, 0.35f, 28, 6, RotX(kPi / 2));
    // the arm that carries the radar dish, which the game puts at (4.1, 6.2, 0) of the head
    Bar(m, {1.6f, 2.4f, 0.6f}, {4.1f, 6.2f, 0.9f}, 0.35f);
    Sphere(m, 0.55f, 10, Translate(4.1f, 6.2f, 0.9f));
    m.Use(1);
    TubeY(m, -16.0f, -14.6f, 1.25f, {}, 0.3f);
    Sphere(m, 0.6f, 10, Translate(0, 0, -3.1f));
    m.Use(3);
    // The dish is turned to face -z and stays at the origin, so its subset can spin there before
    // being moved to the arm. The bar along -z follows the dish's axis.
    Lathe(m, {{0, -0.6f}, {2.4f, 0.1f}, {2.6f, 0.5f}, {2.3f, 0.3f}, {0, -0.2f}}, 24, RotX(-kPi / 2),
          0.5f);
    Bar(m, {0, 0, 0}, {0, 0, -2.0f}, 0.15f);
    return m;
}

Mesh TowerBody()
{
    // housing behind the turret with an arm reaching forward to it
    Mesh m;
    m.Use(0);
    RoundBox(m, {3.4f, 4.5f, 3.4f}, 1.0f);
    Bar(m, {0, 0, -2.5f}, {0, 0, -16.0f}, 1.2f);
    Lathe(m, {{0, -6.5f}, {3.6f, -6.5f}, {2.6f, -4.2f}, {0, -4.2f}}, 20, {}, 0.6f);
    m.Use(1);
    for (int s : {-1, 1})
        RoundBox(m, {0.4f, 3.0f, 0.4f}, 0.15f, Translate(s * 2.2f, 0, -3.5f));
    Sphere(m, 0.6f, 10, Translate(0, 3.0f, -3.45f));
    return m;
}

Mesh TowerPole()
{
    // a pole running down the side of the field from the tower
    Mesh m;
    TubeY(m, -95.0f, 6.0f, 1.1f, {}, 0.3f, 16);
    // Eight clamps, 12 apart, from y -88 to -4.
    for (int i = 0; i < 8; ++i)
        Torus(m, 1.15f, 0.25f, 16, 6, Translate(0, -88.0f + i * 12.0f, 0));
    RoundBox(m, {1.6f, 1.6f, 9.0f}, 0.5f, Translate(0, 4.5f, -8.0f));
    return m;
}

// ---- shots ----

Mesh SingleMissile()
{
    // points up (+y)
    Mesh m;
    m.Use(2);
    Lathe(m, {{0, -3.6f}, {0.8f, -3.4f}, {0.85f, 2.0f}, {0.75f, 2.4f}}, 16, {}, 0.5f);
    m.Use(0);
    // Starts at (0.75, 2.4), where the body profile ends open. The two must keep that point in
    // common.
    Lathe(m, {{0.75f, 2.4f}, {0.55f, 3.4f}, {0, 4.2f}}, 16, {}, 1.0f);
    m.Use(1);
    // Four copies of one fin, a quarter turn apart about the missile's axis. The root at x 0.6
    // lies inside the body and hides the joint.
    for (int i = 0; i < 4; ++i)
        Extrude(m, {{0.6f, -3.6f}, {1.8f, -4.2f}, {1.8f, -3.2f}, {0.6f, -1.8f}}, 0.1f,
                RotY(i * kPi / 2), 0.5f);
    return m;
}

Mesh Shell()
{
    Mesh m;
    // The profile begins and ends at radius 0, which closes both ends of the turned shape.
    Lathe(m, {{0, -1.6f}, {0.9f, -1.5f}, {1.0f, 0.4f}, {0.6f, 1.4f}, {0, 1.9f}}, 16, {}, 0.8f);
    return m;
}

Mesh Bullet()
{
    Mesh m;
    Lathe(m, {{0, -1.1f}, {0.55f, -1.0f}, {0.6f, 0.3f}, {0.3f, 0.9f}, {0, 1.2f}}, 12, {}, 0.8f);
    return m;
}

Mesh MillShot()
{
    // vanes (subset 0) turn about z at the origin; hub parts stay
    Mesh m;
    m.Use(0);
    // The same pitch is given to each vane before it is turned to its quarter, so the wheel looks
    // the same after every 90 degrees. These vanes already lie in the xy plane and need no
    // flattening turn. Their roots sit inside the hub's radius of 1.2.
    for (int i = 0; i < 4; ++i)
        Extrude(m, {{0.8f, -0.7f}, {5.6f, -1.4f}, {6.0f, 0.2f}, {1.0f, 0.9f}}, 0.25f,
                RotX(0.35f) * RotZ(i * kPi / 2), 0.5f, 0.1f);
    m.Use(1);
    Sphere(m, 1.2f, 16);
    m.Use(2);
    RingZ(m, 1.6f, 0.35f, {}, 24);
    m.Use(3);
    TubeZ(m, 0.8f, 2.4f, 0.6f);
    return m;
}

// Airplane seen from above (top toward -z), nose along -y.
void Fuselage(Mesh& m, float len, float r, const Xf& xf = {})
{
    // Lengths are fractions of len and radii fractions of r. The half turn swaps the profile's
    // ends before xf moves it: with len 30 the hull runs from y -16.8 to 13.5.
    Lathe(m,
          {{0, -len * 0.45f},
           {r * 0.6f, -len * 0.38f},
           {r, -len * 0.1f},
           {r * 0.9f, len * 0.3f},
           {r * 0.3f, len * 0.55f},
           {0, len * 0.56f}},
          20, RotZ(kPi) * xf, 0.6f);
}

Mesh Airplane()
{
    Mesh m;
    m.Use(0);
    Fuselage(m, 30, 2.6f);
    m.Use(1);
    Extrude(m,
            {{-19, 2.0f},
             {-3, -3.5f},
             {3, -3.5f},
             {19, 2.0f},
             {19, 4.5f},
             {3, 2.5f},
             {-3, 2.5f},
             {-19, 4.5f}},
            0.6f, {}, 0.4f, 0.3f);
    Extrude(m, {{-7, 13.0f}, {-1, 11.0f}, {1, 11.0f}, {7, 13.0f}, {7, 15.0f}, {-7, 15.0f}}, 0.4f,
            {}, 0.4f, 0.2f);
    m.Use(2);
    Sphere(m, 1.6f, 16, Scale(1, 2.0f, 0.9f) * Translate(0, -7.5f, -1.8f));
    m.Use(3);
    Extrude(m, {{-0.35f, 10.5f}, {0.35f, 10.5f}, {0.35f, 15.5f}, {-0.35f, 15.5f}}, 2.2f,
            Translate(0, 0, -2.0f), 0.4f, 0.2f);
    for (int s : {-1, 1})
        Sphere(m, 0.7f, 10, Translate(s * 19.0f, 3.2f, 0));
    m.Use(4);
    for (int s : {-1, 1})
        TubeY(m, -3.0f, 4.0f, 1.2f, Translate(s * 8.0f, 0, 0.2f), 0.4f);
    return m;
}

Mesh AirplaneSupply()
{
    // engines at x +-13 with their fronts at y -17.5, z -2.5; the propeller (5) at the origin
    Mesh m;
    m.Use(1);
    Fuselage(m, 40, 3.4f, Translate(0, 0, -1.0f));
    m.Use(2);
    Extrude(m, {{-24, -8.0f}, {24, -8.0f}, {24, -3.5f}, {-24, -3.5f}}, 0.7f, Translate(0, 0, -1.5f),
            0.4f, 0.35f);
    m.Use(6);
    Extrude(m, {{-9, 17.0f}, {9, 17.0f}, {9, 20.0f}, {-9, 20.0f}}, 0.45f, Translate(0, 0, -1.0f),
            0.4f, 0.2f);
    m.Use(7);
    Extrude(m, {{-0.4f, 15.5f}, {0.4f, 15.5f}, {0.4f, 21.5f}, {-0.4f, 21.5f}}, 2.8f,
            Translate(0, 0, -3.5f), 0.4f, 0.2f);
    m.Use(9);
    for (int s : {-1, 1})
        TubeY(m, -16.5f, -4.0f, 1.6f, Translate(s * 13.0f, 0, -2.5f), 0.6f);
    m.Use(10);
    // The flattened caps reach 1.7 * 0.6 = 1.02 ahead of y -16.6, which puts the engine fronts
    // near y -17.5.
    for (int s : {-1, 1})
        Sphere(m, 1.7f, 14, Scale(1, 0.6f, 1) * Translate(s * 13.0f, -16.6f, -2.5f));
    m.Use(8);
    Sphere(m, 2.0f, 16, Scale(1, 2.0f, 0.9f) * Translate(0, -12.0f, -3.6f));
    m.Use(0);
    RoundBox(m, {2.6f, 4.0f, 0.4f}, 0.2f, Translate(0, 4.0f, 2.2f));
    m.Use(4);
    for (int s : {-1, 1})
        Sphere(m, 0.7f, 10, Translate(s * 24.0f, -5.8f, -1.5f));
    m.Use(3);
    for (int s : {-1, 1})
        RoundBox(m, {2.0f, 0.6f, 0.8f}, 0.2f, Translate(s * 19.0f, -5.8f, -2.3f));
    m.Use(5); // propeller, turning about y
    Cylinder(m, 0.5f, 0.3f, 12, {}, 0.1f);
    // Three blades a third of a turn apart. Each is laid into the xz plane, pitched about its
    // length and then turned about y, in that order, so all have the same pitch.
    for (int i = 0; i < 3; ++i)
        Extrude(m, {{0.3f, -0.35f}, {4.2f, -0.3f}, {4.4f, 0.25f}, {0.3f, 0.45f}}, 0.08f,
                RotX(kPi / 2) * RotX(0.3f) * RotY(i * 2 * kPi / 3), 0.5f);
    return m;
}

Mesh Bomb()
{
    // nose along -y, fins at +y
    Mesh m;
    m.Use(0);
    Lathe(m, {{0, -2.6f}, {0.7f, -2.3f}, {1.1f, -1.2f}, {1.1f, 0.6f}, {0.6f, 1.8f}, {0, 2.0f}}, 18,
          {}, 0.7f);
    m.Use(1);
    Torus(m, 1.1f, 0.15f, 18, 6, Translate(0, -0.4f, 0));
    // The extra 45 degrees sets the fins on the diagonals between the x and z axes.
    for (int i = 0; i < 4; ++i)
        Extrude(m, {{0.3f, 1.2f}, {1.3f, 2.0f}, {1.3f, 2.8f}, {0.3f, 2.4f}}, 0.07f,
                RotY(i * kPi / 2 + kPi / 4), 0.5f);
    return m;
}

Mesh Line()
{
    // a glowing strip 63 long (the code scales it to the span it covers): a ribbon in the xy plane
    // crossed by one in the xz plane
    Mesh m;
    // With two ribbons at right angles the line still shows when one of them is seen edge on.
    Card(m, 31.5f, 1.0f);
    Card(m, 31.5f, 1.0f, RotX(kPi / 2));
    return m;
}

Mesh Parachute()
{
    // canopy up along +y above the origin (the load hangs at the origin); gores alternate
    Mesh m;
    const int gores = 8;
    const float R = 7.0f, top = 10.0f, rim = 6.0f;
    for (int g = 0; g < gores; ++g)
    {
        // The order repeats after four gores, so gores on opposite sides of the canopy share a
        // subset.
        const int mats[4] = {0, 1, 3, 2};
        m.Use(mats[g % 4]);
        std::vector<P2> dome;
        // Nine points from the rim at radius 7, y 6 to the top at radius 0, y 10. The last band's
        // upper edge shrinks to a point, so its quads are in effect triangles.
        for (int i = 0; i <= 8; ++i)
        {
            float a = kPi / 2 * i / 8;
            dome.push_back({R * std::cos(a), rim + (top - rim) * std::sin(a)});
        }
        // one gore: a wedge of the dome lathe
        for (size_t i = 0; i + 1 < dome.size(); ++i)
        {
            float a0 = 2 * kPi * g / gores, a1 = 2 * kPi * (g + 1) / gores;
            // Each piece is added twice in the same place, with normals outward and then inward,
            // so the inside of the canopy has shading of its own.
            for (int side = 0; side < 2; ++side)
            {
                float s = side ? -1.0f : 1.0f;
                auto P = [&](size_t k, float a) {
                    return V3{dome[k].r * std::cos(a), dome[k].y, dome[k].r * std::sin(a)};
                };
                auto N = [&](size_t k, float a)
                {
                    // Height as a fraction, 0 at the rim and 1 at the top. The normal is an
                    // approximation that leans from nearly sideways to mostly upward with it; top
                    // and rim must differ or this divides by zero.
                    float ny = (dome[k].y - rim) / (top - rim);
                    return Normalize(V3{std::cos(a) * (1 - ny * 0.5f), ny + 0.3f,
                                        std::sin(a) * (1 - ny * 0.5f)}) *
                           s;
                };
                uint32_t b = static_cast<uint32_t>(m.verts.size());
                // The picture is laid once over each gore, kept 2 percent in from its edges. The
                // products are evaluated left to right in float; writing i / 8 in brackets would
                // be integer division and give 0 for all eight bands.
                float u0 = 0.02f, u1 = 0.98f, v0 = 0.02f + 0.96f * i / 8,
                      v1 = 0.02f + 0.96f * (i + 1) / 8;
                m.AddVertex(P(i, a0), N(i, a0), u0, v0);
                m.AddVertex(P(i, a1), N(i, a1), u1, v0);
                m.AddVertex(P(i + 1, a1), N(i + 1, a1), u1, v1);
                m.AddVertex(P(i + 1, a0), N(i + 1, a0), u0, v1);
                m.AddQuad(b, b + 1, b + 2, b + 3);
            }
        }
    }
    m.Use(4);
    for (int g = 0; g < gores; ++g)
    {
        // The same angle as a gore's first edge, so each cord ends on a seam between two gores.
        float a = 2 * kPi * g / gores;
        Bar(m, {0, 0.5f, 0}, {R * std::cos(a), rim, R * std::sin(a)}, 0.08f);
    }
    Sphere(m, 0.5f, 10, Translate(0, 0.5f, 0));
    return m;
}

// Shapes 0 to 2 have their own case; 3 and any other value give the small tilted box.
Mesh Splinter(int shape)
{
    Mesh m;
    switch (shape)
    {
    case 0:
        Extrude(m, {{-0.6f, -0.5f}, {0.7f, -0.3f}, {0.1f, 0.7f}}, 0.18f, {}, 0.3f, 0.05f);
        break;
    case 1: // cartridge case
        Cylinder(m, 0.22f, 0.55f, 12, RotZ(kPi / 2), 0.06f);
        break;
    case 2:
        Extrude(m, {{-0.6f, -0.4f}, {0.2f, -0.6f}, {0.7f, 0}, {0.3f, 0.6f}, {-0.5f, 0.4f}}, 0.15f,
                {}, 0.3f, 0.05f);
        break;
    default:
        RoundBox(m, {0.45f, 0.4f, 0.35f}, 0.12f, RotZ(0.4f) * RotX(0.3f));
        break;
    }
    return m;
}

Mesh TargetLine()
{
    Mesh m;
    // A half height of 20.5 raised by 20.5 puts the foot at the origin and the top at y 41.
    // Stretching along y therefore keeps the foot in place.
    Card(m, 0.5f, 20.5f, Translate(0, 20.5f, 0));
    Card(m, 0.5f, 20.5f, RotY(kPi / 2) * Translate(0, 20.5f, 0));
    return m;
}

Mesh Beam()
{
    // 0: a glowing spindle along y; 1: a unit ring in the xz plane
    Mesh m;
    m.Use(0);
    Lathe(m, {{0, -12}, {0.6f, -9}, {1.3f, -3}, {1.4f, 0}, {1.3f, 3}, {0.6f, 9}, {0, 12}}, 12, {},
          1.0f);
    m.Use(1);
    // Radius 1, so a scale factor applied to it is the ring's radius.
    Torus(m, 1.0f, 0.08f, 48, 6);
    return m;
}

Mesh Rings()
{
    Mesh m;
    RingZ(m, 1.0f, 0.04f, {}, 64);
    return m;
}

struct MachineModel
{
    const char* path; // below graphics/models
    Mesh (*build)();
};

// The table's build pointer takes no argument, so these wrappers fix the shape. Shapes count from
// 0 and file names from 1: splinter_1 is shape 0.
Mesh Splinter1()
{
    return Splinter(0);
}
Mesh Splinter2()
{
    return Splinter(1);
}
Mesh Splinter3()
{
    return Splinter(2);
}
Mesh Splinter4()
{
    return Splinter(3);
}

// The size is fixed at 32. One entry too many fails to compile, but one too few leaves a null
// build pointer that the step below would call. Change the number along with the list.
const MachineModel kMachine[32] = {
    {"machine/rocket.x", Rocket},
    {"machine/pad.x", Pad},
    {"machine/upgrade_launcher.x", Launcher},
    {"machine/upgrade_gun.x", UpgradeGun},
    {"machine/upgrade_machine_gun.x", UpgradeMachineGun},
    {"machine/upgrade_ion_cannon.x", UpgradeIonCannon},
    {"machine/blade.x", Blade},
    {"scene/ball_1.x", Ball1},
    {"scene/ball_2.x", Ball2},
    {"scene/skybox_cube.x", SkyCube},
    {"scene/skybox_sphere.x", SkySphere},
    {"scene/plane.x", BasePlane},
    {"scene/ball_3.x", Ball3},
    {"scene/dot.x", TurretHead},
    {"scene/tower.x", TowerBody},
    {"scene/tower_base.x", TowerPole},
    {"scene/single_missile.x", SingleMissile},
    {"scene/shell.x", Shell},
    {"scene/bullet.x", Bullet},
    {"scene/mill.x", MillShot},
    {"scene/airplane.x", Airplane},
    {"scene/bomb.x", Bomb},
    {"scene/line.x", Line},
    {"scene/airplane_1.x", AirplaneSupply},
    {"scene/parachute.x", Parachute},
    {"scene/splinter_1.x", Splinter1},
    {"scene/splinter_2.x", Splinter2},
    {"scene/splinter_3.x", Splinter3},
    {"scene/splinter_4.x", Splinter4},
    {"scene/target_line.x", TargetLine},
    {"scene/beam.x", Beam},
    {"scene/rings.x", Rings},
};

} // namespace
} // namespace mdl

ASSETGEN_STEP("models/machine")
{
    using namespace mdl;
    for (const auto& model : kMachine)
    {
        Mesh m = model.build();
        for (auto& mat : m.materials)
            if (mat.power == 40 && mat.r == 1 && mat.g == 1 && mat.b == 1)
                mat = Colour(0xFFFFFFFF, 0.6f);
        WriteX(m, ctx.out / "graphics" / "models" / model.path);
    }
}
