// The six mixer models: spinning toys about 11 units across, each part one subset, centred on
// the origin and turning about z.
#include "models/parts.h"
#include "registry.h"

namespace mdl
{
namespace
{

// The quarter turn about x stands in front of xf, so it is applied first and xf places a ring that
// is already turned. The ring reaches r + tube from its centre.
void RingZ(Mesh& m, float r, float tube, const Xf& xf = {})
{
    Torus(m, r, tube, 36, 10, RotX(kPi / 2) * xf);
}

void Mixer1(Mesh& m)
{
    m.Use(0); // hub
    Sphere(m, 1.8f, 20);
    m.Use(1); // four arms
    // The arms point at 0, 90, 180 and 270 degrees and start inside the hub. They end at 4.2,
    // within the tips, which span 3.5 to 5.5 from the centre, so no arm end shows.
    for (int i = 0; i < 4; ++i)
        Bar(m, {0, 0, 0}, {4.2f * std::cos(i * kPi / 2), 4.2f * std::sin(i * kPi / 2), 0}, 0.55f);
    m.Use(2); // tips
    for (int i = 0; i < 4; ++i)
        Sphere(m, 1.0f, 14,
               Translate(4.5f * std::cos(i * kPi / 2), 4.5f * std::sin(i * kPi / 2), 0));
    m.Use(3); // counter-turning ring
    RingZ(m, 3.0f, 0.35f);
}

void Mixer2(Mesh& m)
{
    // two shells that open sideways around a ring and a core
    std::vector<P2> shell;
    // The outline runs up the outer quarter circle from (0, -3.2) to (3.2, 0), steps in at the rim
    // and returns along the 2.6 circle. Both ends have radius 0, which lets Lathe close the shell.
    for (int i = 0; i <= 10; ++i)
    {
        float a = kPi / 2 * i / 10;
        shell.push_back({3.2f * std::sin(a), -3.2f * std::cos(a)});
    }
    shell.push_back({2.6f, 0});
    for (int i = 10; i >= 1; --i)
    {
        float a = kPi / 2 * i / 10;
        shell.push_back({2.6f * std::sin(a), -2.6f * std::cos(a)});
    }
    shell.push_back({0, -2.6f});
    m.Use(0);
    // The profile turns about 0.16 radians per step, below the 0.5 crease, so the walls shade
    // smoothly while the right angle at the rim stays sharp.
    Lathe(m, shell, 24, RotZ(kPi / 2) * Translate(0.3f, 0, 0), 0.5f); // opens to +x
    m.Use(1);
    Lathe(m, shell, 24, RotZ(-kPi / 2) * Translate(-0.3f, 0, 0), 0.5f);
    m.Use(2);
    RingZ(m, 4.6f, 0.45f);
    for (int i = 0; i < 6; ++i)
        Sphere(m, 0.5f, 10,
               Translate(4.6f * std::cos(i * kPi / 3), 4.6f * std::sin(i * kPi / 3), 0));
    m.Use(3);
    Sphere(m, 1.6f, 18);
}

void Mixer3(Mesh& m)
{
    m.Use(0);
    Sphere(m, 1.6f, 18);
    m.Use(1);
    RingZ(m, 2.4f, 0.35f);
    m.Use(2);
    std::vector<Q2> star;
    for (int i = 0; i < 12; ++i)
    {
        // Twelve points 30 degrees apart alternate between radius 3.6 (even i) and 1.6 (odd i),
        // giving six tips.
        float a = kPi * i / 6, r = i % 2 ? 1.6f : 3.6f;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    Extrude(m, star, 0.35f, {}, 0.3f, 0.15f);
    m.Use(3);
    RingZ(m, 4.8f, 0.25f);
    for (int i = 0; i < 6; ++i)
    {
        // Each ball takes its own material slot, 4 to 9, so it becomes a separate subset.
        m.Use(4 + i);
        float a = i * kPi / 3 + kPi / 6;
        Sphere(m, 0.8f, 12, Translate(4.8f * std::cos(a), 4.8f * std::sin(a), 0));
    }
}

void Mixer4(Mesh& m)
{
    m.Use(0);
    std::vector<Q2> star;
    for (int i = 0; i < 10; ++i)
    {
        float a = kPi / 2 + kPi * i / 5, r = i % 2 ? 2.0f : 4.8f;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    Extrude(m, star, 1.0f, {}, 0.3f, 0.6f);
    m.Use(1);
    Sphere(m, 1.8f, 18, Scale(1, 1, 0.8f));
    for (int i = 0; i < 5; ++i)
    {
        // The extra kPi / 5 lines the balls up with the star's inner corners (odd i above), at 2.4
        // just outside their radius of 2.0.
        float a = kPi / 2 + 2 * kPi * i / 5 + kPi / 5;
        Sphere(m, 0.6f, 10, Translate(2.4f * std::cos(a), 2.4f * std::sin(a), -0.6f));
    }
}

void Mixer5(Mesh& m)
{
    m.Use(0);
    Cone(m, 3.4f, 1.6f, 24, RotX(kPi / 2) * Translate(0, 0, 1.7f));
    m.Use(1);
    Cone(m, 3.4f, 1.6f, 24, RotX(-kPi / 2) * Translate(0, 0, -1.7f));
    m.Use(2);
    RingZ(m, 4.3f, 0.5f);
    for (int i = 0; i < 3; ++i)
        Bar(m, {0, 0, 0}, {4.3f * std::cos(i * 2 * kPi / 3), 4.3f * std::sin(i * 2 * kPi / 3), 0},
            0.3f);
}

void Mixer6(Mesh& m)
{
    m.Use(0);
    RingZ(m, 3.6f, 1.0f);
    m.Use(1);
    Cylinder(m, 2.0f, 0.5f, 24, RotX(kPi / 2), 0.3f);
    m.Use(2);
    Rotor(m, 3, 5.2f, 0.4f);
}

} // namespace
} // namespace mdl

ASSETGEN_STEP("models/mixers")
{
    using namespace mdl;
    void (*builders[6])(Mesh&) = {Mixer1, Mixer2, Mixer3, Mixer4, Mixer5, Mixer6};
    for (int i = 0; i < 6; ++i)
    {
        Mesh m;
        builders[i](m);
        // This has to follow the builder, since Use grows the material list while the shape is
        // built. All slots get the same white; the indices only divide the faces.
        for (auto& mat : m.materials)
            mat = Colour(0xFFFFFFFF, 0.25f);
        WriteX(m, ModelPath(ctx.out, "mixers", "m_" + std::to_string(i + 1) + ".x"));
    }
}
