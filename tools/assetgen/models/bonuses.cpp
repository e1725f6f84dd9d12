// The 29 bonus models and the shadow quad. Each model is built as it is seen on screen in play
// (x right, y up, -z toward the camera) and then turned back by the fixed part of its drawing
// transform, so that the game's own turn brings it upright again. Subset numbers follow the
// drawing table: a subset is one coloured part.
#include "models/parts.h"
#include "registry.h"

namespace mdl
{
namespace
{

// Swaps rows and columns of the 3x3 part, which inverts a pure rotation. The fixed transforms in
// the bonus table are products of rotations or the default, so this undoes them. A scale or shear
// in one of them would not be undone. For a product such as RotY * kUp the transpose gives the
// inverses in reverse order, so the last turn is undone first.
Xf Transposed(const Xf& r)
{
    Xf t;
    // The loops cover just the rotation cells, so a translation in r is dropped and t keeps its
    // default one.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t.m[i][j] = r.m[j][i];
    return t;
}

// Tube along x from x0 to x1.
void TubeX(Mesh& m, float x0, float x1, float r, const Xf& xf = {}, float bevel = 0.15f)
{
    // Transforms apply left to right: the upright cylinder is first laid along x, then moved to
    // the middle of the span, then placed by xf. Cylinder takes a half length, so x0 must not
    // exceed x1. A tube from 4.6 to 5.6 gets half length 0.5 and centre 5.1.
    Cylinder(m, r, (x1 - x0) * 0.5f, 20, RotZ(kPi / 2) * Translate((x0 + x1) * 0.5f, 0, 0) * xf,
             bevel);
}
void TubeY(Mesh& m, float y0, float y1, float r, const Xf& xf = {}, float bevel = 0.15f)
{
    // The cylinder already stands along y, so moving it to the middle of the span is enough before
    // xf is applied.
    Cylinder(m, r, (y1 - y0) * 0.5f, 20, Translate(0, (y0 + y1) * 0.5f, 0) * xf, bevel);
}
// Disc facing the camera.
void DiscZ(Mesh& m, float r, float hz, const Xf& xf = {}, float bevel = 0.2f, int segs = 28)
{
    // The quarter turn about x brings the cylinder's axis from y onto the view axis. hz is half
    // the thickness.
    Cylinder(m, r, hz, segs, RotX(kPi / 2) * xf, bevel);
}
// Ring facing the camera.
void RingZ(Mesh& m, float r, float tube, const Xf& xf = {})
{
    Torus(m, r, tube, 32, 10, RotX(kPi / 2) * xf);
}

// Builds a star outline with points * 2 corners, r0 for the tips and r1 for the notches between
// them, then extrudes it.
void Star(Mesh& m, int points, float r0, float r1, float hz, const Xf& xf = {})
{
    std::vector<Q2> p;
    for (int i = 0; i < points * 2; ++i)
    {
        // Starting at a quarter turn puts the first tip straight up. With 5 points the step is 36
        // degrees, so tips at r0 lie 72 degrees apart with a notch at r1 midway between them.
        float a = kPi / 2 + kPi * i / points;
        float r = i % 2 ? r1 : r0;
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    Extrude(m, p, hz, xf, 0.3f, hz * 0.5f);
}

// The flat end of the arrow sits at x = 0 and its tip at dir * len, so a caller's Translate places
// the flat end and not the centre. dir is passed as 1 or -1.
void ArrowX(Mesh& m, float dir, float len, float hz, const Xf& xf = {})
{
    float s = dir;
    // The shaft takes the first 55 percent of the length and the head the rest. A dir of -1
    // mirrors the x values, so the outline then runs clockwise instead of counter-clockwise.
    Extrude(m,
            {{0, -0.8f},
             {s * len * 0.55f, -0.8f},
             {s * len * 0.55f, -1.8f},
             {s * len, 0},
             {s * len * 0.55f, 1.8f},
             {s * len * 0.55f, 0.8f},
             {0, 0.8f}},
            hz, xf, 0.3f, 0.25f);
}

// One row of the bonus table: where the model goes, how the game will turn it, and which function
// builds it as seen on screen.
struct Bonus
{
    // Name below the bonuses folder. Null marks the shadow's slot, which has no builder and must
    // be skipped before build is called.
    const char* file;
    // Must stay a pure rotation, because it is undone by a transpose.
    Xf fixed; // model -> screen part of the drawing transform
    void (*build)(Mesh&);
    float scale = 1; // brings the small ones up to the size of the others on screen
};

void Magnet(Mesh& m)
{
    // horseshoe of two halves, white pole tips, spark ring; counter-turning balls
    std::vector<P2> arc;
    m.Use(1);
    for (int side = 0; side < 2; ++side)
    {
        m.Use(side ? 2 : 1);
        std::vector<Q2> half;
        float r0 = 2.0f, r1 = 4.0f;
        for (int i = 0; i <= 10; ++i)
        {
            // Side 0 sweeps from 180 to 270 degrees and side 1 from 270 to 360, so the two halves
            // meet at x = 0 at the bottom of the horseshoe.
            float a = kPi + (side ? kPi / 2 : 0) + kPi / 2 * i / 10;
            half.push_back({r1 * std::cos(a), r1 * std::sin(a) + 0.5f});
        }
        // The inner arc is walked backwards so that outer and inner points join into one closed
        // outline that doesn't cross itself.
        for (int i = 10; i >= 0; --i)
        {
            float a = kPi + (side ? kPi / 2 : 0) + kPi / 2 * i / 10;
            half.push_back({r0 * std::cos(a), r0 * std::sin(a) + 0.5f});
        }
        Extrude(m, half, 1.0f, {}, 0.5f, 0.3f);
        float x = side ? 3.0f : -3.0f;
        // The arcs end at y 0.5 with x from 2 to 4 on either side. A leg with half sizes 1.0 and
        // 1.2 centred at (3, 1.7) covers that same width and starts at y 1.7 - 1.2 = 0.5, so the
        // pieces join without a step.
        RoundBox(m, {1.0f, 1.2f, 1.0f}, 0.3f, Translate(x, 1.7f, 0));
    }
    m.Use(0);
    // The tips are 0.05 larger than the legs in x and z and start at y 2.8, just below the leg
    // tops at 2.9, so they cap the legs without sharing faces with them.
    RoundBox(m, {1.05f, 0.6f, 1.05f}, 0.3f, Translate(-3.0f, 3.4f, 0));
    RoundBox(m, {1.05f, 0.6f, 1.05f}, 0.3f, Translate(3.0f, 3.4f, 0));
    m.Use(3);
    Star(m, 4, 0.9f, 0.3f, 0.3f, Translate(0, 3.0f, -0.6f));
    m.Use(6);
    Sphere(m, 0.7f, 12, Translate(0, -2.6f, -0.8f));
    m.Use(4);
    Sphere(m, 0.55f, 12, Translate(-5.2f, -0.5f, 0));
    m.Use(5);
    Sphere(m, 0.55f, 12, Translate(5.2f, -0.5f, 0));
}

void RocketLauncher(Mesh& m)
{
    // a rocket lying along x; a rail behind it
    m.Use(10);
    // The profile is given along y and laid down so that its +y end points to +x. It ends open at
    // radius 1.2, and the nose profile below begins at the same point (1.2, 3.2) and closes it.
    // Change both together or a gap opens.
    Lathe(m, {{0, -3.6f}, {1.3f, -3.4f}, {1.4f, -2.5f}, {1.4f, 2.5f}, {1.2f, 3.2f}}, 20,
          RotZ(-kPi / 2), 0.5f);
    m.Use(5);
    Lathe(m, {{1.2f, 3.2f}, {0.9f, 4.2f}, {0.4f, 4.9f}, {0, 5.1f}}, 20, RotZ(-kPi / 2), 1.0f);
    m.Use(0);
    Torus(m, 1.4f, 0.22f, 20, 6, RotZ(kPi / 2) * Translate(1.6f, 0, 0));
    m.Use(2);
    Torus(m, 1.4f, 0.22f, 20, 6, RotZ(kPi / 2) * Translate(-0.6f, 0, 0));
    m.Use(7);
    Torus(m, 1.4f, 0.22f, 20, 6, RotZ(kPi / 2) * Translate(-2.6f, 0, 0));
    m.Use(1);
    Lathe(m, {{0.6f, -4.4f}, {1.1f, -4.4f}, {1.0f, -3.4f}, {0.6f, -3.4f}}, 16, RotZ(-kPi / 2),
          0.5f);
    m.Use(6);
    Cone(m, 0.8f, 0.8f, 12, RotZ(kPi / 2) * Translate(-5.2f, 0, 0));
    m.Use(8);
    Sphere(m, 0.55f, 12, Scale(1, 1, 0.6f) * Translate(2.6f, 0, -1.2f));
    m.Use(9);
    RoundBox(m, {1.6f, 0.25f, 1.45f}, 0.1f, Translate(0.5f, 0, 0));
    m.Use(11);
    // The fin roots lie at y 1.0, inside the body radius of 1.4, so the fins grow out of the hull
    // without a visible seam.
    Extrude(m, {{-3.2f, 1.0f}, {-1.8f, 1.0f}, {-3.6f, 2.6f}, {-4.2f, 2.6f}}, 0.2f);
    m.Use(12);
    Extrude(m, {{-3.2f, -1.0f}, {-1.8f, -1.0f}, {-3.6f, -2.6f}, {-4.2f, -2.6f}}, 0.2f);
    m.Use(3);
    RoundBox(m, {4.5f, 0.4f, 0.4f}, 0.15f, Translate(0, -1.9f, 0.6f));
    m.Use(4);
    RoundBox(m, {0.5f, 0.8f, 0.5f}, 0.2f, Translate(-2.0f, -1.4f, 0.6f));
    RoundBox(m, {0.5f, 0.8f, 0.5f}, 0.2f, Translate(2.0f, -1.4f, 0.6f));
}

void Triple(Mesh& m)
{
    // The two lists run in step: entry i gives the subset of a ball and of the ring round it.
    const int balls[3] = {10, 12, 14}, rings[3] = {0, 2, 8};
    for (int i = 0; i < 3; ++i)
    {
        float x = (i - 1) * 3.9f;
        m.Use(balls[i]);
        Sphere(m, 1.6f, 20, Translate(x, 0, 0));
        m.Use(rings[i]);
        // The tilt comes before the move, so each ring leans about its own ball. Swapping the two
        // would swing the outer rings away from their balls.
        RingZ(m, 1.7f, 0.25f, RotX(0.5f) * Translate(x, 0, 0));
    }
    m.Use(1);
    TubeX(m, -5.8f, 5.8f, 0.35f);
    m.Use(3);
    Sphere(m, 0.6f, 12, Translate(-6.0f, 0, 0));
    m.Use(11);
    Sphere(m, 0.6f, 12, Translate(6.0f, 0, 0));
    m.Use(6);
    Sphere(m, 0.35f, 10, Translate(-1.95f, 1.2f, -0.5f));
    m.Use(15);
    Sphere(m, 0.35f, 10, Translate(1.95f, 1.2f, -0.5f));
    m.Use(7);
    Sphere(m, 0.35f, 10, Translate(-1.95f, -1.2f, -0.5f));
    m.Use(9);
    Sphere(m, 0.35f, 10, Translate(1.95f, -1.2f, -0.5f));
    m.Use(13);
    Sphere(m, 0.3f, 10, Translate(0, 0, -1.75f));
    m.Use(4);
    RoundBox(m, {5.4f, 0.5f, 0.3f}, 0.15f, Translate(0, -1.9f, 0.5f));
    m.Use(5);
    RoundBox(m, {5.4f, 0.5f, 0.3f}, 0.15f, Translate(0, 1.9f, 0.5f));
}

void FireLamp(Mesh& m)
{
    m.Use(0);
    Sphere(m, 2.6f, 24, Scale(1, 1.1f, 1) * Translate(0, 0.8f, 0));
    m.Use(1);
    // The axis of this shape stands at z -1.8 and its widest radius is 1.0, so it reaches z -2.8.
    // The bulb's front is at -2.6, so the shape shows through it.
    Lathe(m, {{0, -1.0f}, {1.0f, -0.6f}, {0.9f, 0.6f}, {0.4f, 1.6f}, {0, 2.4f}}, 16,
          Translate(0, 0.6f, -1.8f), 1.0f);
    m.Use(2);
    Lathe(m, {{0, -3.4f}, {1.6f, -3.4f}, {1.8f, -2.6f}, {1.6f, -1.6f}, {0, -1.6f}}, 20, {}, 0.6f);
    m.Use(3);
    Sphere(m, 0.7f, 12, Scale(1, 1.3f, 0.5f) * Translate(-1.3f, 1.8f, -2.1f));
}

void MachineGun(Mesh& m)
{
    // body (static) and a turning cluster of barrels, both seen from the front
    m.Use(0);
    RoundBox(m, {3.6f, 1.6f, 1.4f}, 0.5f, Translate(0, -2.4f, 0.5f));
    m.Use(1);
    RoundBox(m, {1.0f, 2.0f, 1.0f}, 0.4f, Translate(0, -4.0f, 0.8f));
    m.Use(2);
    DiscZ(m, 1.2f, 0.4f, Translate(0, 0, 0.6f));
    for (int i = 0; i < 3; ++i)
    {
        float a = kPi / 2 + 2 * kPi * i / 3;
        // The barrels alternate between two subsets: barrels 0 and 2 go to subset 3 and barrel 1
        // to subset 4.
        m.Use(3 + (i % 2));
        // The barrel axes stand on a circle of radius 1.0 round the y axis, a third of a turn
        // apart, which lets the cluster spin about y.
        TubeY(m, -0.8f, 4.4f, 0.42f, Translate(1.0f * std::cos(a), 0, 1.0f * std::sin(a)));
    }
    m.Use(5);
    // Barrels reach 1.0 + 0.42 = 1.42 from the axis and the ring reaches 1.2 + 0.28 = 1.48, so the
    // ring just encloses them.
    Torus(m, 1.2f, 0.28f, 20, 6, Translate(0, 3.4f, 0));
    m.Use(6);
    Torus(m, 1.2f, 0.28f, 20, 6, Translate(0, 1.2f, 0));
}

void Gun(Mesh& m)
{
    m.Use(0);
    Lathe(m, {{0, -4.0f}, {3.0f, -4.0f}, {3.0f, -3.2f}, {1.8f, -2.4f}, {0, -2.4f}}, 24, {}, 0.5f);
    m.Use(1);
    Sphere(m, 1.9f, 20, Translate(0, -1.8f, 0));
    m.Use(2);
    Torus(m, 2.4f, 0.3f, 24, 6, Translate(0, -3.0f, 0));
    m.Use(3);
    TubeY(m, -1.0f, 3.8f, 0.75f);
    m.Use(4);
    TubeY(m, 3.4f, 4.2f, 0.95f);
    m.Use(5);
    Torus(m, 0.8f, 0.22f, 16, 6, Translate(0, 1.4f, 0));
}

void SmallBall(Mesh& m)
{
    m.Use(2);
    Sphere(m, 2.2f, 22);
    m.Use(3);
    RingZ(m, 2.25f, 0.3f);
    m.Use(4);
    Sphere(m, 0.6f, 12, Translate(-0.8f, 0.9f, -1.7f));
    m.Use(0);
    // Scaling comes before the move, so the offset stays 5.2. The arrow starts at x -5.2 and is
    // 2.4 * 0.8 = 1.92 long. Its tip at -3.28 points at the ball and stays clear of the ring's
    // outer edge at 2.55.
    ArrowX(m, 1, 2.4f, 0.5f, Scale(0.8f) * Translate(-5.2f, 0, 0));
    m.Use(1);
    ArrowX(m, -1, 2.4f, 0.5f, Scale(0.8f) * Translate(5.2f, 0, 0));
}

void LargeBall(Mesh& m)
{
    m.Use(0);
    Sphere(m, 3.4f, 26);
    m.Use(1);
    Torus(m, 3.45f, 0.35f, 32, 8);
    m.Use(4);
    Sphere(m, 0.8f, 12, Translate(-1.2f, 1.4f, -2.7f));
    m.Use(2);
    RingZ(m, 4.0f, 0.3f);
    m.Use(3);
    for (int i = 0; i < 4; ++i)
        Sphere(m, 0.45f, 10,
               Translate(4.0f * std::cos(i * kPi / 2), 4.0f * std::sin(i * kPi / 2), 0));
}

// Builds both width bonuses. Their subset numbers are laid out differently, so the two branches
// share no geometry.
void Widen(Mesh& m, bool grow)
{
    // centre bar with arrows; the halves slide sideways
    if (grow)
    {
        for (int side = 0; side < 2; ++side)
        {
            // Here side 0 is the right half. In the other branch side 0 is the left one, so subset
            // numbers can't be carried from one branch to the other by side.
            float s = side ? -1.0f : 1.0f;
            m.Use(side ? 3 : 0);
            RoundBox(m, {1.6f, 1.3f, 1.0f}, 0.5f, Translate(s * 1.6f, 0, 0));
            m.Use(side ? 2 : 1);
            // The half bar ends at x 3.2 and the arrow starts at 3.0, so they overlap by 0.2. The
            // tip points outward and ends at 5.2.
            ArrowX(m, s, 2.2f, 0.5f, Translate(s * 3.0f, 0, 0));
            m.Use(side ? 5 : 4);
            RoundBox(m, {0.25f, 1.5f, 1.05f}, 0.1f, Translate(s * 0.5f, 0, 0));
        }
    }
    else
    {
        m.Use(0);
        RoundBox(m, {1.2f, 1.3f, 1.0f}, 0.5f);
        m.Use(1);
        RoundBox(m, {1.25f, 0.3f, 1.05f}, 0.1f);
        for (int side = 0; side < 2; ++side)
        {
            float s = side ? 1.0f : -1.0f;
            m.Use(side ? 4 : 2);
            // The negated sign turns the arrow inward: it starts at 4.2 against the end plate,
            // which spans 4.2 to 4.8, and its tip stops at 2.0, short of the centre bar's end at
            // 1.2.
            ArrowX(m, -s, 2.2f, 0.5f, Translate(s * 4.2f, 0, 0));
            m.Use(side ? 5 : 3);
            RoundBox(m, {0.3f, 1.6f, 0.9f}, 0.1f, Translate(s * 4.5f, 0, 0));
        }
    }
}
// The table stores plain functions that take a mesh alone, so this wrapper fixes the extra
// argument.
void Increase(Mesh& m)
{
    Widen(m, true);
}
void Decrease(Mesh& m)
{
    Widen(m, false);
}

void Boot(Mesh& m)
{
    m.Use(3);
    // The boot is stacked from pieces that share edges: the shaft ends at y -0.6 where the foot
    // begins, and the foot ends at -2.2 where the sole begins. Moving one of these heights means
    // moving its neighbour too.
    Extrude(m, {{-1.0f, -0.6f}, {1.0f, -0.6f}, {1.0f, 2.6f}, {-1.0f, 2.6f}}, 0.9f, {}, 0.5f, 0.3f);
    m.Use(0);
    Extrude(m, {{-1.0f, -2.2f}, {2.2f, -2.2f}, {2.4f, -1.4f}, {1.0f, -0.6f}, {-1.0f, -0.6f}}, 0.95f,
            {}, 0.6f, 0.3f);
    m.Use(1);
    Extrude(m, {{-1.2f, -2.8f}, {2.6f, -2.8f}, {2.6f, -2.2f}, {-1.2f, -2.2f}}, 1.0f, {}, 0.5f,
            0.2f);
    m.Use(2);
    Extrude(m, {{-1.6f, 0.8f}, {-1.0f, 0.8f}, {-1.0f, 2.2f}, {-2.4f, 2.8f}}, 0.3f,
            Translate(0, 0, 0), 0.5f, 0.1f);
}

void Snail(Mesh& m)
{
    m.Use(0);
    Lathe(m, {{0, -1.2f}, {2.6f, -1.0f}, {2.8f, 0}, {2.6f, 1.0f}, {0, 1.2f}}, 28,
          RotX(kPi / 2) * Translate(0.6f, 0.8f, 0), 0.6f);
    m.Use(1);
    // Three rings of radius 0.7, 1.4 and 2.1 stand in for a spiral. The shell face falls back from
    // z -1.2 at the centre to -1.0 near the rim, and the 0.05 step in z follows that slope.
    for (int i = 0; i < 3; ++i)
        RingZ(m, 0.7f + i * 0.7f, 0.18f, Translate(0.6f, 0.8f, -1.1f + i * 0.05f));
    m.Use(2);
    Extrude(m,
            {{-4.2f, -2.4f},
             {3.8f, -2.4f},
             {3.2f, -1.6f},
             {-3.2f, -1.4f},
             {-4.0f, -0.4f},
             {-4.6f, -1.0f}},
            1.0f, {}, 0.6f, 0.4f);
    m.Use(3);
    Bar(m, {-3.9f, -0.6f, 0}, {-4.6f, 1.2f, 0}, 0.15f);
    Bar(m, {-3.7f, -0.6f, 0}, {-3.4f, 1.3f, 0}, 0.15f);
    Sphere(m, 0.32f, 10, Translate(-4.6f, 1.3f, 0));
    Sphere(m, 0.32f, 10, Translate(-3.4f, 1.4f, 0));
}

void Bomber(Mesh& m)
{
    // seen from above, nose up the screen; four times the size it shows at
    m.Use(0);
    Lathe(m, {{0, -16}, {2.2f, -14}, {3.2f, -6}, {3.2f, 6}, {2.6f, 11}, {0, 14}}, 20, {}, 0.6f);
    m.Use(1);
    Extrude(m, {{-20, -1}, {-3, 3}, {3, 3}, {20, -1}, {20, -4}, {3, -4}, {-3, -4}, {-20, -4}}, 0.7f,
            Translate(0, 0, 0.5f), 0.4f, 0.3f);
    m.Use(3);
    Extrude(m, {{-8, -15}, {8, -15}, {8, -12.5f}, {-8, -11}}, 0.5f, Translate(0, 0, 0.3f), 0.4f,
            0.2f);
    m.Use(4);
    // The fin is made deep along z and centred at z -2.5, so it stands up toward the camera from
    // the hull.
    Extrude(m, {{-0.4f, -15}, {0.4f, -15}, {0.4f, -10}, {-0.4f, -10}}, 3.0f, Translate(0, 0, -2.5f),
            0.4f, 0.2f);
    m.Use(2);
    Sphere(m, 1.8f, 16, Scale(1, 2.2f, 1) * Translate(0, 7, -2.4f));
    m.Use(5);
    for (int s : {-1, 1})
        Cylinder(m, 1.3f, 2.5f, 14, Translate(s * 9.0f, 1.5f, -0.2f), 0.4f);
    m.Use(6);
    for (int s : {-1, 1})
        Sphere(m, 0.8f, 10, Translate(s * 19.0f, -2.5f, 0));
}

void Heart(Mesh& m)
{
    std::vector<Q2> h;
    for (int i = 0; i <= 40; ++i)
    {
        // Going up to 40 inclusive makes the last point repeat the first, at a full turn. It is
        // removed after the loop so the outline has no zero-length edge.
        float t = 2 * kPi * i / 40;
        float x = 16 * std::pow(std::sin(t), 3);
        float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // The curve's height runs from -17 to about 12. Scaled by 0.2 and raised by 0.5 it spans
        // about -2.9 to 2.9, which centres the heart inside the ring.
        h.push_back({x * 0.2f, y * 0.2f + 0.5f});
    }
    h.pop_back();
    m.Use(3);
    Extrude(m, h, 1.1f, {}, 0.9f, 0.7f);
    m.Use(1);
    Sphere(m, 0.6f, 12, Scale(1, 1, 0.5f) * Translate(-1.5f, 1.6f, -1.1f));
    m.Use(0);
    RingZ(m, 4.2f, 0.22f);
    m.Use(2);
    for (int i = 0; i < 6; ++i)
        Sphere(m, 0.3f, 8,
               Translate(4.2f * std::cos(i * kPi / 3), 4.2f * std::sin(i * kPi / 3), 0));
}

void Wave(Mesh& m)
{
    std::vector<Q2> w;
    for (int i = 0; i <= 24; ++i)
    {
        float x = -5.5f + 11.0f * i / 24;
        w.push_back({x, 0.8f * std::sin(x * 1.1f) + 0.45f});
    }
    // The upper edge runs left to right and this lower one back again, giving one closed band of
    // 50 points. The band measures 0.9 vertically, so where it slopes it is thinner across.
    for (int i = 24; i >= 0; --i)
    {
        float x = -5.5f + 11.0f * i / 24;
        w.push_back({x, 0.8f * std::sin(x * 1.1f) - 0.45f});
    }
    m.Use(4);
    Extrude(m, w, 0.6f, Translate(0, 0.9f, 0), 0.9f, 0.25f);
    m.Use(5);
    Extrude(m, w, 0.6f, Translate(0, -0.9f, 0), 0.9f, 0.25f);
    m.Use(0);
    RoundBox(m, {6.0f, 0.3f, 0.9f}, 0.15f, Translate(0, -2.2f, 0.2f));
    m.Use(1);
    Sphere(m, 0.5f, 10, Translate(-6.2f, -2.2f, 0));
    m.Use(2);
    Sphere(m, 0.5f, 10, Translate(6.2f, -2.2f, 0));
    m.Use(3);
    RoundBox(m, {0.8f, 0.5f, 0.7f}, 0.2f, Translate(0, -2.3f, -0.5f));
}

void Radar(Mesh& m)
{
    m.Use(0);
    // The tilt is done about the dish's own centre before it is moved into place. It leans the
    // dish axis about 69 degrees from upright toward the camera, and the bar below runs out
    // roughly along that axis.
    Lathe(m, {{0, -0.6f}, {2.4f, 0.2f}, {2.6f, 0.6f}, {2.3f, 0.4f}, {0, -0.2f}}, 24,
          RotX(-kPi / 2.6f) * Translate(0, 0.6f, -0.6f), 0.5f);
    m.Use(1);
    Bar(m, {0, 0.6f, -0.6f}, {0, 1.4f, -2.4f}, 0.12f);
    Sphere(m, 0.35f, 10, Translate(0, 1.45f, -2.5f));
    m.Use(2);
    Cylinder(m, 0.4f, 1.2f, 10, Translate(0, -0.4f, 0));
    m.Use(3);
    Lathe(m, {{0, -2.6f}, {2.0f, -2.6f}, {2.2f, -2.0f}, {1.0f, -1.6f}, {0, -1.6f}}, 24, {}, 0.5f);
    m.Use(4);
    Torus(m, 2.2f, 0.18f, 24, 6, Translate(0, -2.0f, 0));
    m.Use(5);
    // A step of 2.1 radians is close to a third of a turn, 2.094.
    for (int i = 0; i < 3; ++i)
        Sphere(m, 0.3f, 8, Translate(1.6f * std::cos(i * 2.1f), -1.6f, 1.6f * std::sin(i * 2.1f)));
}

void Randomize(Mesh& m)
{
    // a die; the question-mark core pulses
    m.Use(0);
    RoundBox(m, {3.2f, 3.2f, 3.2f}, 1.1f);
    m.Use(1);
    for (int i = 0; i < 4; ++i)
    {
        float a = kPi / 4 + i * kPi / 2;
        // Flattened to 0.4, a ball of radius 0.5 is 0.2 deep. Centred at z -3.15 it stands 0.15
        // out of the die face at -3.2.
        Sphere(m, 0.5f, 10,
               Scale(1, 1, 0.4f) * Translate(2.0f * std::cos(a), 2.0f * std::sin(a), -3.15f));
    }
    m.Use(2);
    RingZ(m, 4.3f, 0.3f);
    m.Use(3);
    Extrude(m, {{-0.5f, -1.8f}, {0.5f, -1.8f}, {0.5f, -0.9f}, {-0.5f, -0.9f}}, 0.3f,
            Translate(0, 0, -3.3f));
    std::vector<Q2> hook;
    // The outer edge goes from just past the bottom through right and top to the left, and the
    // inner edge returns over the same angles. Appending one to the other closes a band 0.8 wide,
    // the curved part of the question mark.
    Arc(hook, 0, 0.6f, 1.5f, -kPi / 2 - 0.4f, kPi, 12);
    std::vector<Q2> inner;
    Arc(inner, 0, 0.6f, 0.7f, kPi, -kPi / 2 - 0.4f, 12);
    hook.insert(hook.end(), inner.begin(), inner.end());
    Extrude(m, hook, 0.3f, Translate(0, 0, -3.3f), 0.8f);
}

void Mill(Mesh& m)
{
    // seen from the front; the vanes turn about the model's z axis (up the screen after the turn)
    m.Use(0);
    for (int i = 0; i < 4; ++i)
    {
        Xf r = RotY(i * kPi / 2);
        // Read the turns left to right: lay the flat outline into the xz plane, pitch it about its
        // own length, turn it to its quarter, then lift it to the hub. Pitching after the quarter
        // turn would tilt the vanes along different axes and break the wheel's symmetry.
        Extrude(m, {{0.6f, -0.25f}, {4.2f, -0.6f}, {4.4f, 0.6f}, {0.6f, 0.25f}}, 0.1f,
                RotX(kPi / 2) * RotX(0.3f) * r * Translate(0, 2.2f, 0), 0.5f);
    }
    m.Use(1);
    Sphere(m, 0.8f, 14, Translate(0, 2.2f, 0));
    m.Use(2);
    Lathe(m, {{0, -3.0f}, {1.8f, -3.0f}, {1.0f, 1.6f}, {0, 1.6f}}, 16, {}, 0.6f);
    m.Use(3);
    Lathe(m, {{0, -3.6f}, {2.6f, -3.6f}, {2.6f, -3.0f}, {0, -3.0f}}, 20, {}, 0.6f);
}

void Medal(Mesh& m)
{
    m.Use(0);
    DiscZ(m, 3.0f, 0.5f);
    m.Use(3);
    RingZ(m, 3.0f, 0.45f);
    m.Use(1);
    Star(m, 5, 2.1f, 0.95f, 0.35f, Translate(0, 0, -0.6f));
    m.Use(2);
    Extrude(m, {{-1.5f, 2.6f}, {1.5f, 2.6f}, {1.0f, 4.0f}, {-1.0f, 4.0f}}, 0.4f, {}, 0.4f, 0.15f);
    m.Use(4);
    Sphere(m, 0.5f, 10, Translate(0, 0, -0.9f));
}

void Cup(Mesh& m)
{
    m.Use(0);
    // The profile climbs the outside to the lip at y 3.9 and comes back down the inside to y 1.0,
    // which makes the bowl hollow with a thick bottom.
    Lathe(m,
          {{0, 0.4f},
           {1.0f, 0.5f},
           {2.6f, 1.6f},
           {3.2f, 3.8f},
           {3.0f, 3.9f},
           {2.4f, 2.0f},
           {0, 1.0f}},
          28, {}, 0.6f);
    m.Use(1);
    // The stem rises to y 0.6, a little into the bowl's bottom, so no gap shows between them.
    Lathe(m, {{0, -3.6f}, {2.4f, -3.6f}, {2.4f, -3.0f}, {0.5f, -2.4f}, {0.5f, 0.6f}, {0, 0.6f}}, 24,
          {}, 0.6f);
    m.Use(2);
    for (int s : {-1, 1})
        Torus(m, 1.0f, 0.3f, 16, 6, RotX(kPi / 2) * Translate(s * 3.2f, 2.2f, 0));
}

// Bulb and base have the same dimensions as in FireLamp, but the subset numbers differ: here the
// bulb is 3 and the base 0. Code can't be shared without keeping that mapping.
void ColdLamp(Mesh& m)
{
    m.Use(3);
    Sphere(m, 2.6f, 24, Scale(1, 1.1f, 1) * Translate(0, 0.8f, 0));
    m.Use(0);
    Lathe(m, {{0, -3.4f}, {1.6f, -3.4f}, {1.8f, -2.6f}, {1.6f, -1.6f}, {0, -1.6f}}, 20, {}, 0.6f);
    m.Use(2);
    Star(m, 6, 1.4f, 0.5f, 0.3f, Translate(0, 0.9f, -2.7f));
    m.Use(1);
    Sphere(m, 0.6f, 12, Scale(1, 1.3f, 0.5f) * Translate(-1.3f, 1.9f, -2.1f));
}

void Top(Mesh& m)
{
    m.Use(0);
    Lathe(m, {{0, -3.2f}, {0.6f, -2.6f}, {3.0f, -0.2f}, {3.2f, 0.3f}, {2.6f, 0.8f}, {0, 1.0f}}, 28,
          RotX(-kPi / 2) * RotX(kPi), 0.6f);
    m.Use(1);
    Torus(m, 3.1f, 0.3f, 28, 8, RotX(-kPi / 2) * Translate(0, 0, -0.1f));
    m.Use(2);
    Cylinder(m, 0.35f, 1.0f, 12, RotX(-kPi / 2) * Translate(0, 0, -1.8f));
    m.Use(3);
    for (int i = 0; i < 6; ++i)
        Sphere(m, 0.35f, 8,
               Translate(2.2f * std::cos(i * kPi / 3), 2.2f * std::sin(i * kPi / 3), -0.7f));
}

void Shield(Mesh& m)
{
    // a shield seen from the front
    std::vector<Q2> s = {{-3.2f, 3.4f}, {3.2f, 3.4f}, {3.2f, 0.5f}};
    Arc(s, 0, 0.5f, 3.2f, 0, -kPi / 2, 10);
    // The right arc ends at the bottom point (0, -2.7) and the left one starts there, so one copy
    // is taken off before they are joined.
    s.pop_back();
    std::vector<Q2> left;
    Arc(left, 0, 0.5f, 3.2f, -kPi / 2, -kPi, 10);
    s.insert(s.end(), left.begin(), left.end());
    m.Use(0);
    Extrude(m, s, 0.6f, Translate(0, 0, 0.3f), 0.8f, 0.35f);
    m.Use(1);
    // The same outline is shrunk to 75 percent across but not in depth. Its top lands at 3.4 *
    // 0.75 + 0.2 = 2.75 and its bottom at about -1.83, which leaves room for the cross from -1.8
    // to 2.4.
    Extrude(m, s, 0.3f, Scale(0.75f, 0.75f, 1) * Translate(0, 0.2f, -0.5f), 0.8f, 0.2f);
    m.Use(2);
    Extrude(m, {{-0.4f, -1.8f}, {0.4f, -1.8f}, {0.4f, 2.4f}, {-0.4f, 2.4f}}, 0.25f,
            Translate(0, 0, -0.95f), 0.5f, 0.1f);
    Extrude(m, {{-2.0f, 0.5f}, {2.0f, 0.5f}, {2.0f, 1.3f}, {-2.0f, 1.3f}}, 0.25f,
            Translate(0, 0, -0.95f), 0.5f, 0.1f);
    m.Use(3);
    Torus(m, 0.6f, 0.2f, 16, 6, RotX(kPi / 2) * Translate(0, 0.9f, -1.2f));
}

void Coin(Mesh& m, bool euro)
{
    m.Use(0);
    DiscZ(m, 3.0f, 0.45f, {}, 0.2f, 36);
    m.Use(1);
    RingZ(m, 2.95f, 0.4f);
    m.Use(2);
    if (euro)
    {
        std::vector<Q2> c;
        // Leaving out 0.7 radians on either side of the x axis opens the letter to the right by
        // about 80 degrees. The inner arc runs the other way to close the band.
        Arc(c, 0, 0, 1.7f, 0.7f, 2 * kPi - 0.7f, 16);
        std::vector<Q2> in;
        Arc(in, 0, 0, 1.1f, 2 * kPi - 0.7f, 0.7f, 16);
        c.insert(c.end(), in.begin(), in.end());
        Extrude(m, c, 0.2f, Translate(0.2f, 0, -0.6f), 0.8f);
        // The bars start at x -2.0 while the letter's left edge is at -1.7 + 0.2 = -1.5, so they
        // stick out by half a unit.
        Extrude(m, {{-2.0f, 0.15f}, {0.6f, 0.15f}, {0.6f, 0.55f}, {-2.0f, 0.55f}}, 0.2f,
                Translate(0, 0, -0.6f));
        Extrude(m, {{-2.0f, -0.55f}, {0.6f, -0.55f}, {0.6f, -0.15f}, {-2.0f, -0.15f}}, 0.2f,
                Translate(0, 0, -0.6f));
    }
    else
    {
        Star(m, 5, 1.8f, 0.8f, 0.2f, Translate(0, 0, -0.6f));
    }
}
void CoinPlain(Mesh& m)
{
    Coin(m, false);
}
void CoinEuro(Mesh& m)
{
    Coin(m, true);
}

void DoubleBall(Mesh& m)
{
    // two balls on a ring, seen from the front; they turn about the view axis
    m.Use(0);
    Sphere(m, 1.9f, 20, Translate(-2.6f, 0, 0));
    m.Use(6);
    Sphere(m, 1.9f, 20, Translate(2.6f, 0, 0));
    m.Use(1);
    // The ring radius equals the balls' distance from the centre, so it passes through the middle
    // of both.
    RingZ(m, 2.6f, 0.3f);
    m.Use(2);
    TubeX(m, -0.8f, 0.8f, 0.4f);
    m.Use(3);
    // Both small spheres sit 0.6 to the left of their own ball's centre, -3.2 and 2.0, and not
    // mirrored, so they look like spots from one light.
    Sphere(m, 0.45f, 10, Translate(-3.2f, 0.8f, -1.6f));
    m.Use(7);
    Sphere(m, 0.45f, 10, Translate(2.0f, 0.8f, -1.6f));
    m.Use(4);
    Sphere(m, 0.4f, 10, Translate(0, 2.6f, 0));
    m.Use(5);
    Sphere(m, 0.4f, 10, Translate(0, -2.6f, 0));
}

void Polyhedron(Mesh& m)
{
    // a hexagonal crystal
    m.Use(0);
    Extrude(m, RegularPolygon(6, 3.4f, 0), 1.2f, {}, 0.3f, 0.9f);
    m.Use(1);
    Extrude(m, RegularPolygon(6, 2.0f, 0), 0.4f, Translate(0, 0, -1.3f), 0.3f, 0.3f);
    m.Use(2);
    for (int i = 0; i < 6; ++i)
        Sphere(m, 0.45f, 8,
               Translate(3.6f * std::cos(i * kPi / 3), 3.6f * std::sin(i * kPi / 3), 0));
}

void Satellite(Mesh& m)
{
    m.Use(0);
    RoundBox(m, {1.2f, 1.4f, 1.2f}, 0.4f);
    m.Use(1);
    for (int s : {-1, 1})
        RoundBox(m, {2.2f, 1.1f, 0.15f}, 0.05f, Translate(s * 3.6f, 0, 0));
    m.Use(2);
    // The ribs are slightly deeper than the panels, 0.2 against 0.15, so they show on both faces.
    // They stand at x 2.3, 3.4 and 4.5 on panels that span 1.4 to 5.8.
    for (int s : {-1, 1})
        for (int i = 0; i < 3; ++i)
            RoundBox(m, {0.08f, 1.1f, 0.2f}, 0.02f, Translate(s * (2.3f + i * 1.1f), 0, 0));
    m.Use(3);
    Bar(m, {-1.3f, 0, 0}, {1.3f, 0, 0}, 0.25f);
    m.Use(4);
    Lathe(m, {{0, -0.2f}, {1.4f, 0.5f}, {1.5f, 0.8f}, {0, 0.2f}}, 20, Translate(0, 1.6f, 0), 0.6f);
    m.Use(5);
    Bar(m, {0, 1.6f, 0}, {0, 3.0f, 0}, 0.12f);
    Sphere(m, 0.3f, 8, Translate(0, 3.1f, 0));
}

void Battery(Mesh& m)
{
    // a cell lying along x: red and blue halves, white caps and bands
    m.Use(0);
    TubeX(m, -4.6f, 0, 1.9f, {}, 0.3f);
    m.Use(1);
    TubeX(m, 0, 4.6f, 1.9f, {}, 0.3f);
    m.Use(2);
    TubeX(m, 4.6f, 5.6f, 0.8f, {}, 0.2f);
    m.Use(3);
    // Two crossing bars make a plus on this half. They are centred at z -1.95, just outside the
    // cell's radius of 1.9, so they stay visible.
    Extrude(m, {{-0.5f, -1.4f}, {0.5f, -1.4f}, {0.5f, 1.4f}, {-0.5f, 1.4f}}, 0.2f,
            Translate(-2.6f, 0, -1.95f));
    Extrude(m, {{-1.4f, -0.5f}, {1.4f, -0.5f}, {1.4f, 0.5f}, {-1.4f, 0.5f}}, 0.2f,
            Translate(-2.6f, 0, -1.95f));
    m.Use(4);
    Extrude(m, {{-1.4f, -0.5f}, {1.4f, -0.5f}, {1.4f, 0.5f}, {-1.4f, 0.5f}}, 0.2f,
            Translate(2.6f, 0, -1.95f));
    m.Use(5);
    // Covers the joint at x = 0 where the two halves meet.
    Torus(m, 1.9f, 0.25f, 24, 6, RotZ(kPi / 2) * Translate(0, 0, 0));
}

// Turns the model's z axis up the screen. Its transpose sends a screen point (x, y, z) to (x, -z,
// y) in the file: (0, 3, -2) is stored as (0, 2, 3), and the game's turn brings it back.
const Xf kUp = RotX(-kPi / 2); // models seen from above in the file

// The position in the list is the bonus id, so a row can't be inserted or removed without shifting
// the ids after it. The shadow's row is kept for that reason although nothing is built from it.
std::vector<Bonus> Bonuses()
{
    return {
        {"magnet.x", {}, Magnet},
        {"rocket_launcher.x", kUp, RocketLauncher},
        {"triple.x", kUp, Triple},
        {"lamp.x", kUp * RotZ(-kPi / 2), FireLamp, 1.6f},
        {"machine_gun.x", kUp, MachineGun},
        {"bak.x", kUp * RotZ(kPi / 2), Gun},
        {"normal.x", {}, SmallBall},
        {"large_ball.x", {}, LargeBall},
        {"increase.x", kUp, Increase},
        {"decrease.x", kUp, Decrease},
        {"boots.x", kUp, Boot},
        {"snail.x", kUp * RotZ(kPi), Snail},
        {"bomber.x", {}, Bomber},
        {"life.x", kUp, Heart},
        {"wave.x", kUp, Wave},
        {"radar.x", kUp, Radar},
        {"randomize.x", {}, Randomize},
        {"mill.x", kUp, Mill},
        {"score.x", {}, Medal},
        {"cup.x", kUp, Cup},
        {nullptr, {}, nullptr}, // id 20: scene\shadow.x
        {"cold_lamp.x", kUp * RotZ(-kPi / 2), ColdLamp, 1.6f},
        {"top.x", {}, Top},
        {"shield.x", RotY(kPi / 2) * kUp, Shield, 1.7f},
        {"coin.x", RotX(-0.1f * kPi), CoinPlain, 1.4f},
        {"coin_euro.x", RotX(-0.1f * kPi), CoinEuro, 1.4f},
        {"double_ball.x", kUp, DoubleBall},
        {"polyhedron.x", kUp, Polyhedron, 1.5f},
        {"satellite.x", RotX(-0.15f * kPi), Satellite},
        {"battery.x", {}, Battery},
    };
}

} // namespace

// Gives the output name for each id, in table order. The null row becomes the shadow's path
// instead of being left out, so index and id stay equal.
std::vector<std::string> BonusFiles()
{
    std::vector<std::string> r;
    for (const auto& b : Bonuses())
        r.push_back(b.file ? std::string("bonuses/") + b.file : std::string("scene/shadow.x"));
    return r;
}

} // namespace mdl

ASSETGEN_STEP("models/bonuses")
{
    using namespace mdl;
    for (const auto& b : Bonuses())
    {
        if (!b.file)
            continue;
        Mesh screen;
        b.build(screen);
        Mesh m;
        // The model is built in screen space first and then turned back as a whole, so builders
        // need not know the game's turn. The scale is uniform, so applying it before the rotation
        // gives the same result as after.
        m.Append(screen, Scale(b.scale) * Transposed(b.fixed), 0);
        // Runs after Append, so it sets whatever materials the finished mesh holds to one plain
        // white. Parts differ by subset number and not by colour in the file.
        for (auto& mat : m.materials)
            mat = Colour(0xFFFFFFFF, 0.25f);
        WriteX(m, ModelPath(ctx.out, "bonuses", b.file));
    }
    // the shadow blob's quad, facing the camera
    Mesh shadow;
    // Card takes half sizes, so the quad is 10 by 10. It goes to the same path that BonusFiles
    // gives for the null row.
    Card(shadow, 5, 5, {}, false);
    shadow.SetMaterial(0, Colour(0xFFFFFFFF, 0));
    WriteX(shadow, ModelPath(ctx.out, "scene", "shadow.x"));
}
