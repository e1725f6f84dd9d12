// The 100 block and panel models. Each is centred on its origin with extents equal to its block
// size before the type's rotation (a cell is 12 x 6 x 6, half sizes 6 x 3 x 3); the front faces
// -z (the camera). The code colours and textures every subset itself.
#include "models/blocks.h"

#include "models/parts.h"
#include "registry.h"

#include <cstdio>
#include <functional>

namespace mdl
{
namespace
{

// Builds the block meshes from a catalogue that pairs half sizes with a builder function for each
// id. The step at the end walks the ids: BuildBlock runs the entry's builder on a fresh mesh and
// sets its materials, and BlockFileName supplies the file name. Builders assemble simple solids
// measured from the half sizes h, so one builder serves several block sizes. Use selects the
// subset that the following parts go to, and in a product of transforms the left one applies
// first. Since the front faces -z, raised details are placed from -h.z inwards.
constexpr float kR = 0.7f; // edge radius of the family

// Takes 30 percent of the smallest half size, capped at kR, so thin parts keep flat faces. A half
// size of (6, 3, 3) gives 0.7, while a plate with half depth 0.9 gets 0.27.
float Edge(V3 h)
{
    return std::min({kR, h.x * 0.3f, h.y * 0.3f, h.z * 0.3f});
}

void Brick(Mesh& m, V3 h)
{
    RoundBox(m, h, Edge(h));
}

// Back body and a raised front plate.
void Plated(Mesh& m, V3 h, float plateInset = 0.8f)
{
    // With h.z = 3 the body spans z -1.5 to 3 and the plate -3 to -1.2. The overlap of 0.3 leaves
    // no gap between them, and the plate's front lands exactly on the block's extent.
    RoundBox(m, {h.x, h.y, h.z * 0.75f}, Edge(h), Translate(0, 0, h.z * 0.25f));
    V3 p{h.x - plateInset, h.y - plateInset, h.z * 0.3f};
    RoundBox(m, p, Edge(p) * 0.8f, Translate(0, 0, -h.z + p.z));
}

// Panel of several cells: a back slab with one raised tile per cell.
void Tiles(Mesh& m, V3 h, float tileGap = 0.7f)
{
    RoundBox(m, {h.x, h.y, h.z * 0.7f}, Edge(h), Translate(0, 0, h.z * 0.3f));
    // Cell counts come from half sizes, 6 across and 3 down per cell, and are at least 1 because
    // they are divisors below. For (12, 9, 3) this gives 2 by 3 tiles centred at x -6 and 6 and y
    // -6, 0 and 6, each 5.3 by 2.3 in half size with the default gap.
    int nx = std::max(1, static_cast<int>(std::lround(h.x / 6)));
    int ny = std::max(1, static_cast<int>(std::lround(h.y / 3)));
    float cw = h.x / nx, ch = h.y / ny;
    V3 t{cw - tileGap, ch - tileGap, h.z * 0.3f};
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            RoundBox(m, t, std::min(0.5f, t.y * 0.4f),
                     Translate(-h.x + cw * (2 * i + 1), -h.y + ch * (2 * j + 1), -h.z + t.z));
}

// Panel with a raised rim around a sunken field.
void Framed(Mesh& m, V3 h, float rim = 1.2f)
{
    // The slab's front lies at -0.2 of h.z while the rim bars run the full depth, so with h.z = 3
    // the field is sunk by 2.4. The rim argument is the full width of a bar; it is halved because
    // RoundBox takes half sizes.
    RoundBox(m, {h.x, h.y, h.z * 0.6f}, Edge(h), Translate(0, 0, h.z * 0.4f));
    float e = Edge(h) * 0.7f;
    RoundBox(m, {h.x, rim * 0.5f, h.z}, e, Translate(0, h.y - rim * 0.5f, 0));
    RoundBox(m, {h.x, rim * 0.5f, h.z}, e, Translate(0, -h.y + rim * 0.5f, 0));
    RoundBox(m, {rim * 0.5f, h.y, h.z}, e, Translate(h.x - rim * 0.5f, 0, 0));
    RoundBox(m, {rim * 0.5f, h.y, h.z}, e, Translate(-h.x + rim * 0.5f, 0, 0));
}

void Studs(Mesh& m, V3 h, int nx, int ny, float r)
{
    RoundBox(m, {h.x, h.y, h.z - 0.5f}, Edge(h), Translate(0, 0, 0.5f));
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
        {
            // Centres the studs in equal shares of the face: three across a half width of 6 sit at
            // x -4, 0 and 4.
            float x = -h.x + h.x * (2 * i + 1) / nx, y = -h.y + h.y * (2 * j + 1) / ny;
            // The cylinder's axis is first turned from y to z, then moved into place. The body
            // stops 1 short of the front, and the stud fills exactly that depth.
            Cylinder(m, r, 0.5f, 16, RotX(kPi / 2) * Translate(x, y, -h.z + 0.5f), 0.2f);
        }
}

// Profile shapes in the (z, y) plane, extruded across the block's width.
void Profile(Mesh& m, V3 h, const std::vector<Q2>& zy, float crease = 0.7f)
{
    ExtrudeX(m, zy, h.x, {}, crease, std::min(0.6f, h.x * 0.2f));
}

// The front keeps a low upright lip so the slope does not end in a knife edge: with h.y = 3 it
// runs from -3 to -1.95, and the top then climbs to full height at the back.
void Ramp(Mesh& m, V3 h)
{
    Profile(m, h, {{-h.z, -h.y}, {h.z, -h.y}, {h.z, h.y}, {-h.z, -h.y + h.y * 0.35f}});
}

void QuarterRound(Mesh& m, V3 h)
{
    std::vector<Q2> p = {{h.z, h.y}, {h.z, -h.y}};
    // arc from bottom-front to the top-back corner
    for (int i = 0; i <= 10; ++i)
    {
        float a = kPi / 2 * i / 10;
        p.push_back({h.z - 2 * h.z * std::cos(a), -h.y + 2 * h.y * std::sin(a)});
    }
    // The last arc point, at 90 degrees, repeats the top-back corner that opened the list, so it
    // is dropped to avoid a zero-length side.
    p.pop_back();
    Profile(m, h, p, 0.5f);
}

void Cove(Mesh& m, V3 h)
{
    std::vector<Q2> p = {{-h.z, -h.y}, {h.z, -h.y}, {h.z, h.y}};
    // Starts at 1 because angle zero would repeat the top-back corner. The curve stays high over
    // most of the depth and falls steeply near the front; the factor 0.75 ends the fall early, so
    // with h.y = 3 the last point lies at about -0.8 and the closing side forms a nearly upright
    // front.
    for (int i = 1; i < 10; ++i)
    {
        float a = kPi / 2 * i / 10;
        p.push_back(
            {h.z - 2 * h.z * std::sin(a), h.y - 2 * h.y * (1 - std::cos(a)) * 0.75f - 0.0f});
    }
    Profile(m, h, p, 0.5f);
}

void Steps(Mesh& m, V3 h, int n)
{
    std::vector<Q2> p = {{-h.z, -h.y}, {h.z, -h.y}, {h.z, h.y}};
    // z(i) is the front edge of step i and y(i) its top. With n = 2 and half sizes of 3, the steps
    // begin at z -3 and 0 and their tops lie at y 0 and 3. The loop goes from the back step down
    // to the front one, adding the top edge and foot of each riser; n = 1 skips it and leaves a
    // plain box.
    auto z = [&](int i) { return -h.z + 2 * h.z * i / n; };
    auto y = [&](int i) { return -h.y + 2 * h.y * (i + 1) / n; };
    for (int i = n - 1; i >= 1; --i)
    {
        p.push_back({z(i), y(i)});
        p.push_back({z(i), y(i - 1)});
    }
    p.push_back({z(0), y(0)});
    Profile(m, h, p, 0.3f);
}

// Gives the same outline as Steps with n = 2.
void LShape(Mesh& m, V3 h)
{
    Profile(m, h, {{-h.z, -h.y}, {h.z, -h.y}, {h.z, h.y}, {0, h.y}, {0, 0}, {-h.z, 0}}, 0.3f);
}

// Cuts c off both the top and the front along their shared edge, so c must stay below the full
// height and depth. With half sizes of 3 and c = 2.2, the front face ends at y 0.8 and the top
// begins at z -0.8.
void Chamfered(Mesh& m, V3 h, float c)
{
    Profile(m, h, {{-h.z, -h.y}, {h.z, -h.y}, {h.z, h.y}, {-h.z + c, h.y}, {-h.z, h.y - c}}, 0.3f);
}

void Roller(Mesh& m, V3 h)
{
    // a drum along x between two end caps
    Cylinder(m, std::min(h.y, h.z), h.x - 1.0f, 24, RotZ(kPi / 2), 0.4f);
    // With h.x = 6 the drum spans x -5 to 5 and each cap fills the last unit, so the total length
    // matches the block. The smaller of h.y and h.z is the radius, which keeps the section round.
    Cylinder(m, std::min(h.y, h.z), 0.5f, 24, RotZ(kPi / 2) * Translate(h.x - 0.5f, 0, 0), 0.3f);
    Cylinder(m, std::min(h.y, h.z), 0.5f, 24, RotZ(kPi / 2) * Translate(-h.x + 0.5f, 0, 0), 0.3f);
    for (int i = -1; i <= 1; ++i)
        Torus(m, std::min(h.y, h.z) - 0.25f, 0.25f, 24, 8,
              RotZ(kPi / 2) * Translate(i * h.x * 0.45f, 0, 0));
}

void Capsule(Mesh& m, V3 h)
{
    float r = std::min(h.y, h.z);
    // Points are radius and height, running from one pole to the other before the lathe shape is
    // laid along x. With r = 3 and h.x = 6 the poles are at -6 and 6, and the join between the two
    // arcs forms the straight side from -3 to 3. h.x must not be less than r, or the arcs would
    // cross.
    std::vector<P2> p;
    for (int i = 0; i <= 8; ++i)
    {
        float a = kPi / 2 * i / 8;
        p.push_back({r * std::sin(a), -h.x + r - r * std::cos(a)});
    }
    for (int i = 0; i <= 8; ++i)
    {
        float a = kPi / 2 * i / 8;
        p.push_back({r * std::cos(a), h.x - r + r * std::sin(a)});
    }
    Lathe(m, p, 24, RotZ(kPi / 2), 0.5f);
}

void Octagon(Mesh& m, V3 h)
{
    // Dividing by cos(22.5 degrees) turns the distance to the flats into the corner radius: 6
    // becomes about 6.49. The flats then touch the block's sides and the corners stay within them.
    float r = std::min(h.x, h.y) / std::cos(kPi / 8);
    Extrude(m, RegularPolygon(8, r, kPi / 8), h.z, {}, 0.3f, std::min(0.6f, h.z * 0.25f));
}

void Disc(Mesh& m, V3 h, const Xf& xf = {})
{
    // The turn towards z comes before xf, so a caller gives its shift in the block's own axes.
    float r = std::min(h.x, h.y);
    Cylinder(m, r, h.z, 32, RotX(kPi / 2) * xf, std::min(0.8f, h.z * 0.4f));
}

void Cross(Mesh& m, V3 h)
{
    float a = h.x * 0.38f;
    Extrude(m,
            {{-a, -h.y},
             {a, -h.y},
             {a, -a},
             {h.x, -a},
             {h.x, a},
             {a, a},
             {a, h.y},
             {-a, h.y},
             {-a, a},
             {-h.x, a},
             {-h.x, -a},
             {-a, -a}},
            h.z, {}, 0.3f, std::min(0.6f, h.z * 0.25f));
    // A square turned by 45 degrees fills the inner corners of the cross. With h.x = 6 those
    // corners lie about 3.22 from the centre and the square reaches 3.3, just covering them; its
    // front stays behind that of the arms.
    RoundBox(m, {h.x * 0.55f, h.y * 0.55f, h.z * 0.6f}, 0.5f,
             RotZ(kPi / 4) * Translate(0, 0, h.z * 0.4f));
}

void Gem(Mesh& m, V3 h)
{
    RoundBox(m, {h.x, h.y, h.z * 0.5f}, Edge(h), Translate(0, 0, h.z * 0.5f));
    // faceted front: a flat pyramid of eight sides
    std::vector<Q2> oct = RegularPolygon(8, 1, kPi / 8);
    // The octagon is made at unit size and stretched to the block's proportions before the shift.
    // That order matters: the shift along z must end up in block units so that the shape fills the
    // front half.
    Xf squash = Scale(h.x * 0.9f, h.y * 0.85f, 1);
    Extrude(m, oct, h.z * 0.5f, squash * Translate(0, 0, -h.z * 0.5f), 0.2f, h.z * 0.45f);
}

void Arrow(Mesh& m, V3 h, bool down)
{
    RoundBox(m, {h.x, h.y, h.z * 0.7f}, Edge(h), Translate(0, 0, h.z * 0.3f));
    // s mirrors the outline in y. The tip lies at -s * 0.75 of h.y, so with h.y = 3 it is at y
    // 2.25 when down is set and at -2.25 otherwise.
    float s = down ? -1.0f : 1.0f;
    std::vector<Q2> a = {{-h.x * 0.55f, s * h.y * 0.1f}, {0, -s * h.y * 0.75f},
                         {h.x * 0.55f, s * h.y * 0.1f},  {h.x * 0.25f, s * h.y * 0.1f},
                         {h.x * 0.25f, s * h.y * 0.8f},  {-h.x * 0.25f, s * h.y * 0.8f},
                         {-h.x * 0.25f, s * h.y * 0.1f}};
    Extrude(m, a, h.z * 0.3f, Translate(0, 0, -h.z * 0.7f), 0.3f, 0.2f);
}

void Chevron(Mesh& m, V3 h)
{
    RoundBox(m, {h.x, h.y, h.z * 0.7f}, Edge(h), Translate(0, 0, h.z * 0.3f));
    for (int i = 0; i < 2; ++i)
    {
        // Each mark is half of h.x long and the second starts 0.55 of h.x further on, so they
        // never touch: with h.x = 6 they span -3.6 to -0.6 and -0.3 to 2.7, both pointing towards
        // +x.
        float x0 = -h.x * 0.6f + i * h.x * 0.55f;
        std::vector<Q2> c = {{x0, -h.y * 0.7f},    {x0 + h.x * 0.22f, -h.y * 0.7f},
                             {x0 + h.x * 0.5f, 0}, {x0 + h.x * 0.22f, h.y * 0.7f},
                             {x0, h.y * 0.7f},     {x0 + h.x * 0.28f, 0}};
        Extrude(m, c, h.z * 0.3f, Translate(0, 0, -h.z * 0.7f), 0.3f, 0.15f);
    }
}

void Ribbed(Mesh& m, V3 h, int n, bool vertical)
{
    RoundBox(m, {h.x, h.y, h.z * 0.6f}, Edge(h), Translate(0, 0, h.z * 0.4f));
    for (int i = 0; i < n; ++i)
    {
        if (vertical)
        {
            // The ribs share the face equally, less a fixed margin on each side. Four across h.x =
            // 6 have a pitch of 3 and a width of 2.4, leaving gaps of 0.6. A large n would use up
            // the margin, so h.x / n has to stay above 0.3, and h.y / n above 0.2 for horizontal
            // ribs.
            float x = -h.x + h.x * (2 * i + 1) / n;
            RoundBox(m, {h.x / n - 0.3f, h.y, h.z * 0.4f}, 0.5f, Translate(x, 0, -h.z * 0.6f));
        }
        else
        {
            float y = -h.y + h.y * (2 * i + 1) / n;
            RoundBox(m, {h.x, h.y / n - 0.2f, h.z * 0.4f}, 0.4f, Translate(0, y, -h.z * 0.6f));
        }
    }
}

void Pillow(Mesh& m, V3 h)
{
    // Bypasses Edge and its cap on purpose-sized radii: half sizes (6, 3, 3) give 1.65 instead of
    // 0.7.
    RoundBox(m, h, std::min({h.x, h.y, h.z}) * 0.55f);
}

void DomeTop(Mesh& m, V3 h)
{
    // flat bottom half, rounded upper half (a half cylinder lying along x)
    std::vector<Q2> p = {{-h.z, -h.y}, {h.z, -h.y}};
    // The arc runs from the back over the top to the front, and the closing side forms the front
    // face. With h.y = 3 the sides are straight up to y 0.6 and the crown reaches exactly 3.
    for (int i = 0; i <= 12; ++i)
    {
        float a = kPi * i / 12;
        p.push_back({h.z * std::cos(a), h.y * 0.2f + (h.y * 0.8f) * std::sin(a)});
    }
    Profile(m, h, p, 0.5f);
}

void Lamp(Mesh& m, V3 h)
{
    Plated(m, h, 0.6f);
    // Halving the sphere's depth and moving its centre in by the same amount, 0.375 of the smaller
    // half size, makes the lens touch the block's front without passing it.
    Sphere(m, std::min(h.y, h.z) * 0.75f, 20,
           Scale(1.6f, 1, 0.5f) * Translate(0, 0, -h.z + std::min(h.y, h.z) * 0.375f));
}

void Blast(Mesh& m, V3 h, bool spikes)
{
    RoundBox(m, {h.x, h.y, h.z * 0.8f}, Edge(h), Translate(0, 0, h.z * 0.2f));
    float r = std::min(h.y, h.z) * 0.8f;
    Sphere(m, r, 20, Scale(1.8f, 1, 1) * Translate(0, 0, -h.z + r * 1.0f));
    int n = spikes ? 6 : 4;
    for (int i = 0; i < n; ++i)
    {
        // Spreads the cones from -0.75 to 0.75 of h.x, alternating between a lower and an upper
        // row: four on h.x = 6 stand at -4.5, -1.5, 1.5 and 4.5. The divisor n - 1 needs at least
        // two cones.
        float x = -h.x * 0.75f + 1.5f * h.x * i / (n - 1);
        Cone(m, 0.6f, 0.45f, 10,
             RotX(-kPi / 2) * Translate(x, i % 2 ? h.y * 0.55f : -h.y * 0.55f, -h.z + 0.45f));
    }
}

void Riveted(Mesh& m, V3 h)
{
    Framed(m, h, 1.6f);
    for (int sx : {-1, 1})
        for (int sy : {-1, 1})
            Sphere(m, 0.45f, 10, Translate(sx * (h.x - 0.8f), sy * (h.y - 0.8f), -h.z + 0.45f));
    // The bar crosses the sunken field: its front at -0.8 of h.z stands ahead of the slab but
    // stays behind the rim.
    RoundBox(m, {h.x - 2.2f, h.y * 0.22f, h.z * 0.5f}, 0.3f, Translate(0, 0, -h.z * 0.3f));
}

// ---- blocks with moving or separately coloured subsets ----

void Armoured(Mesh& m, V3 h)
{
    m.Use(0);
    Plated(m, {h.x, h.y, h.z}, 1.0f);
    m.Use(1); // armour cage, gone after the first hit
    // Three slanted bars, centred at x -3, 0 and 3 for h.x = 6, each leaning 1.2 to either side.
    // The setback of 0.4 keeps their thickness inside the block's extent.
    for (int i = -1; i <= 1; ++i)
        Bar(m, {i * h.x * 0.5f - 1.2f, -h.y + 0.3f, -h.z + 0.4f},
            {i * h.x * 0.5f + 1.2f, h.y - 0.3f, -h.z + 0.4f}, 0.35f);
    Bar(m, {-h.x + 0.4f, h.y - 0.4f, -h.z + 0.4f}, {h.x - 0.4f, h.y - 0.4f, -h.z + 0.4f}, 0.35f);
    Bar(m, {-h.x + 0.4f, -h.y + 0.4f, -h.z + 0.4f}, {h.x - 0.4f, -h.y + 0.4f, -h.z + 0.4f}, 0.35f);
}

void TripleArmour(Mesh& m, V3 h)
{
    m.Use(0);
    // Shrunk by 0.5 at the sides and front so the frame of subset 1 encloses it without shared
    // faces there. The back stays at h.z.
    RoundBox(m, {h.x - 0.5f, h.y - 0.5f, h.z - 0.5f}, Edge(h), Translate(0, 0, 0.5f));
    m.Use(1); // outer frame
    Framed(m, h, 0.9f);
    m.Use(2); // three green studs
    for (int i = -1; i <= 1; ++i)
        Sphere(m, 0.8f, 12, Scale(1, 1, 0.6f) * Translate(i * h.x * 0.55f, 0, -h.z + 0.5f));
}

void Halves(Mesh& m, V3 h)
{
    m.Use(0); // back half
    // The halves meet at z = 0 and do not overlap, so each is a complete solid when shown alone.
    // The front one is 0.4 smaller at the sides, which leaves a visible step at the seam.
    RoundBox(m, {h.x, h.y, h.z * 0.5f}, Edge(h), Translate(0, 0, h.z * 0.5f));
    m.Use(1); // front half
    RoundBox(m, {h.x - 0.4f, h.y - 0.4f, h.z * 0.5f}, Edge(h), Translate(0, 0, -h.z * 0.5f));
}

void LampCage(Mesh& m, V3 h)
{
    m.Use(0);
    RoundBox(m, {h.x, h.y, h.z * 0.6f}, Edge(h), Translate(0, 0, h.z * 0.4f));
    m.Use(1); // cage
    for (int i = -2; i <= 2; ++i)
        Bar(m, {i * h.x * 0.35f, -h.y + 0.3f, -h.z + 0.35f},
            {i * h.x * 0.35f, h.y - 0.3f, -h.z + 0.35f}, 0.3f);
    m.Use(2); // bulb
    // With half sizes (6, 3, 3) the flattened bulb reaches forward to z -2.07, staying behind the
    // cage bars at -2.65.
    Sphere(m, std::min(h.y, h.z) * 0.7f, 20, Scale(2.0f, 1, 0.7f) * Translate(0, 0, -h.z * 0.2f));
}

void Pusher(Mesh& m, V3 h)
{
    m.Use(0); // housing open at both ends
    RoundBox(m, {h.x, h.y * 0.25f, h.z}, 0.5f, Translate(0, h.y * 0.75f, 0));
    RoundBox(m, {h.x, h.y * 0.25f, h.z}, 0.5f, Translate(0, -h.y * 0.75f, 0));
    RoundBox(m, {h.x * 0.15f, h.y * 0.5f, h.z * 0.9f}, 0.3f, Translate(h.x * 0.3f, 0, 0));
    m.Use(1); // piston with its head at the left end
    // With h.x = 6 the shaft runs from x -5.4 to 3, passing through the housing's inner wall, and
    // the head covers -5.9 to -4.9, so at rest the piston stays within the block.
    Cylinder(m, h.y * 0.3f, h.x * 0.7f, 16, RotZ(kPi / 2) * Translate(-h.x * 0.2f, 0, 0), 0.2f);
    Cylinder(m, h.y * 0.48f, 0.5f, 20, RotZ(kPi / 2) * Translate(-h.x + 0.6f, 0, 0), 0.3f);
}

void Ram(Mesh& m, V3 h)
{
    m.Use(0); // frame with an opening at the front and back
    Framed(m, {h.x, h.y, h.z}, 1.4f);
    RoundBox(m, {h.x * 0.25f, h.y, h.z * 0.5f}, 0.4f, Translate(h.x * 0.75f, 0, 0));
    m.Use(1); // state lamp at the centre (throbs about the origin)
    float r = std::min(h.y, h.z) * 0.7f;
    // For half sizes (6, 3, 3) the centre is at z -0.375 and the front at about -2.9, close enough
    // to the origin that scaling the subset barely moves it.
    Sphere(m, r, 20, Scale(1.7f, 1, 1.2f) * Translate(-h.x * 0.1f, 0, -h.z + r * 1.25f));
}

void CornerMark(Mesh& m, V3 h)
{
    m.Use(0);
    Tiles(m, h);
    m.Use(1);
    Extrude(m, {{h.x - 0.5f, h.y - 0.5f}, {h.x - 5.0f, h.y - 0.5f}, {h.x - 0.5f, h.y - 5.0f}}, 0.5f,
            Translate(0, 0, -h.z + 0.5f), 0.3f, 0.25f);
}

void Windowed(Mesh& m, V3 h)
{
    m.Use(0);
    Framed(m, h, 1.6f);
    m.Use(1); // inner grille
    // One bar per 3 units of half width, at least two. For h.x = 12 four bars share the 20.8
    // between the rims, each in the middle of its 5.2, the first at x -7.8. The 1.6 here must
    // match the rim given to Framed.
    int nx = std::max(2, static_cast<int>(h.x / 3));
    for (int i = 0; i < nx; ++i)
    {
        float x = -h.x + 1.6f + (2 * h.x - 3.2f) * (i + 0.5f) / nx;
        Bar(m, {x, -h.y + 1.6f, -h.z * 0.3f}, {x, h.y - 1.6f, -h.z * 0.3f}, 0.35f);
    }
}

void RollerPanel(Mesh& m, V3 h)
{
    // spinning subset turns about the model's y axis through the origin
    m.Use(0);
    Framed(m, h, 1.4f);
    m.Use(1);
    // Limited by both the opening's width and the depth, as the drum sweeps a full circle: half
    // sizes (6, 12, 3) give 2.5, and the rings of 0.3 bring it to 2.8, still inside the depth of
    // 3.
    float r = std::min(h.x - 1.6f, h.z - 0.5f);
    Cylinder(m, r, h.y - 1.6f, 8, {}, 0.3f);
    for (int i = -2; i <= 2; ++i)
        Torus(m, r, 0.3f, 20, 6, Translate(0, i * (h.y - 2) * 0.4f, 0));
}

void FanCube(Mesh& m, V3 h)
{
    // fan at the front, spinning about the z axis through the origin
    m.Use(0);
    Framed(m, h, 1.5f);
    Torus(m, std::min(h.x, h.y) - 1.8f, 0.45f, 32, 8, RotX(kPi / 2) * Translate(0, 0, -h.z + 1.5f));
    m.Use(1);
    // Centred on x = y = 0 so that it spins in place; the offset along z does not affect a turn
    // about z.
    Rotor(m, 4, std::min(h.x, h.y) - 2.2f, 0.4f, Translate(0, 0, -h.z + 1.8f));
}

void FanSlab(Mesh& m, V3 h, bool generator)
{
    // rotor about the model's y axis (the slab's thin axis)
    m.Use(0);
    float rim = 1.3f;
    RoundBox(m, {h.x, h.y * 0.4f, rim * 0.5f}, 0.4f, Translate(0, -h.y * 0.6f, h.z - rim * 0.5f));
    RoundBox(m, {h.x, h.y * 0.4f, rim * 0.5f}, 0.4f, Translate(0, -h.y * 0.6f, -h.z + rim * 0.5f));
    RoundBox(m, {rim * 0.5f, h.y, h.z}, 0.4f, Translate(h.x - rim * 0.5f, 0, 0));
    RoundBox(m, {rim * 0.5f, h.y, h.z}, 0.4f, Translate(-h.x + rim * 0.5f, 0, 0));
    RoundBox(m, {h.x, h.y * 0.2f, h.z}, 0.3f, Translate(0, -h.y * 0.8f, 0));
    // The rotor's reach is what remains inside the rim with 0.3 to spare: 4.4 for a half size of
    // 6.
    float r = std::min(h.x, h.z) - rim - 0.3f;
    Torus(m, r + 0.2f, 0.35f, 32, 8, Translate(0, h.y * 0.3f, 0));
    m.Use(1);
    if (generator)
    {
        Sphere(m, r * 0.45f, 20, Scale(1, 0.8f, 1));
        for (int i = 0; i < 3; ++i)
            Bar(m, {0, 0, 0}, {r * std::cos(i * 2 * kPi / 3), 0, r * std::sin(i * 2 * kPi / 3)},
                0.4f);
        Torus(m, r * 0.8f, 0.3f, 24, 6, Translate(0, h.y * 0.2f, 0));
    }
    else
    {
        // Rotor's own axis is z, as FanCube uses it, so it is turned here to spin about y.
        Rotor(m, 5, r, 0.35f, RotX(kPi / 2));
    }
}

void OctaRing(Mesh& m, V3 h)
{
    m.Use(0);
    Octagon(m, h);
    m.Use(1);
    Torus(m, std::min(h.x, h.y) * 0.55f, 0.55f, 32, 8,
          RotX(kPi / 2) * Translate(0, 0, -h.z + 0.55f));
}

void Crate(Mesh& m, V3 h)
{
    RoundBox(m, {h.x - 0.6f, h.y - 0.6f, h.z - 0.6f}, 0.4f);
    // edge beams
    for (int a = 0; a < 3; ++a)
        for (int sx : {-1, 1})
            for (int sy : {-1, 1})
            {
                V3 hb = a == 0 ? V3{h.x, 0.7f, 0.7f}
                               : (a == 1 ? V3{0.7f, h.y, 0.7f} : V3{0.7f, 0.7f, h.z});
                V3 c = a == 0 ? V3{0, sx * (h.y - 0.7f), sy * (h.z - 0.7f)}
                              : (a == 1 ? V3{sx * (h.x - 0.7f), 0, sy * (h.z - 0.7f)}
                                        : V3{sx * (h.x - 0.7f), sy * (h.y - 0.7f), 0});
                RoundBox(m, hb, 0.3f, Translate(c.x, c.y, c.z));
            }
    Bar(m, {-h.x + 1, -h.y + 1, -h.z + 0.5f}, {h.x - 1, h.y - 1, -h.z + 0.5f}, 0.5f);
}

using Builder = std::function<void(Mesh&, V3)>;

// half is passed to build unchanged, so an entry's size and shape can be chosen separately.
struct BlockModel
{
    V3 half;
    Builder build;
};

std::vector<BlockModel> Catalogue()
{
    // Half sizes, with 6 per column, 3 per row and 3 per layer: c3 is one column by three rows, w2
    // two by two, big three by three, and q is one column, two rows and two layers deep.
    const V3 c1{6, 3, 3}, c2{6, 6, 3}, c3{6, 9, 3}, c4{6, 12, 3}, w1{12, 3, 3}, w2{12, 6, 3},
        w3{12, 9, 3}, q{6, 6, 6}, s{6, 3, 6}, big{18, 9, 3}, sq{12, 12, 3};
    // Each index needs an entry, because calling an empty std::function throws. The index is the
    // model id and must stay in step with the ranges in BlockFileName.
    std::vector<BlockModel> b(100);
    auto set = [&](int id, V3 h, Builder f) { b[id] = {h, std::move(f)}; };
    // block_1 .. block_26
    set(0, c1, Brick);
    set(1, c1, [](Mesh& m, V3 h) { Chamfered(m, h, 2.2f); });
    set(2, c1, DomeTop);
    set(3, c1, [](Mesh& m, V3 h) { Studs(m, h, 3, 1, 1.1f); });
    set(4, c1, [](Mesh& m, V3 h) { Steps(m, h, 2); });
    set(5, c1, Ramp);
    set(6, c1, Armoured);
    set(7, c1, [](Mesh& m, V3 h) { Plated(m, h); });
    set(8, c1, Pillow);
    set(9, c1, [](Mesh& m, V3 h) { Ribbed(m, h, 3, false); });
    set(10, c1, [](Mesh& m, V3 h) { Studs(m, h, 2, 1, 1.6f); });
    set(11, c1, Gem);
    set(12, c1, [](Mesh& m, V3 h) { Ribbed(m, h, 4, true); });
    set(13, c1, Lamp);
    set(14, c1, Roller);
    set(15, c1, Halves);
    set(16, c1, [](Mesh& m, V3 h) { Profile(m, h, {{-h.z, -h.y}, {h.z, -h.y}, {h.z, h.y}}); });
    set(17, c1, QuarterRound);
    set(18, c1, Capsule);
    set(19, c1, TripleArmour);
    set(20, c1, [](Mesh& m, V3 h) { Blast(m, h, false); });
    set(21, c1, [](Mesh& m, V3 h) { Blast(m, h, true); });
    set(22, c1, Riveted);
    set(23, c1, Chevron);
    set(24, c1, LampCage);
    set(25, c1, LShape);
    // panel_1 .. panel_6
    set(26, c2, [](Mesh& m, V3 h) { Tiles(m, h); });
    set(27, c3, [](Mesh& m, V3 h) { Tiles(m, h); });
    set(28, c4, [](Mesh& m, V3 h) { Tiles(m, h); });
    set(29, w1, [](Mesh& m, V3 h) { Tiles(m, h); });
    set(30, w2, [](Mesh& m, V3 h) { Tiles(m, h); });
    set(31, w3, [](Mesh& m, V3 h) { Tiles(m, h); });
    // block_27 .. block_29: pusher, sinking block, ram
    set(32, c1, Pusher);
    set(33, c1, [](Mesh& m, V3 h) { Arrow(m, h, true); });
    set(34, c1, Ram);
    // panel_7 .. panel_28
    set(35, q, [](Mesh& m, V3 h) { Plated(m, h, 1.2f); });
    set(36, q, [](Mesh& m, V3 h) { Studs(m, h, 2, 2, 1.6f); });
    set(37, q, CornerMark);
    set(38, q, Ramp);
    set(39, q, Pillow);
    set(40, w3, [](Mesh& m, V3 h) { Framed(m, h); });
    set(41, w3, [](Mesh& m, V3 h) { Ribbed(m, h, 6, true); });
    set(42, w3, Windowed);
    set(43, w3, Windowed);
    set(44, c4, [](Mesh& m, V3 h) { Framed(m, h); });
    set(45, c4, RollerPanel);
    set(46, c4, [](Mesh& m, V3 h) { Ribbed(m, h, 4, false); });
    set(47, c4, [](Mesh& m, V3 h) { Plated(m, h, 1.0f); });
    set(48, c3, [](Mesh& m, V3 h) { Framed(m, h); });
    set(49, c3, [](Mesh& m, V3 h) { Ribbed(m, h, 3, false); });
    set(50, c3, [](Mesh& m, V3 h) { Plated(m, h, 1.0f); });
    set(51, w2, [](Mesh& m, V3 h) { Framed(m, h); });
    set(52, w2, [](Mesh& m, V3 h) { Ribbed(m, h, 4, true); });
    set(53, w2, Ramp);
    set(54, w2, [](Mesh& m, V3 h) { Chamfered(m, h, 3.0f); });
    set(55, w2, DomeTop);
    set(56, w2, [](Mesh& m, V3 h) { Steps(m, h, 3); });
    // block_30 .. block_33
    set(57, c1, [](Mesh& m, V3 h) { Studs(m, h, 1, 1, 2.2f); });
    set(58, c1, Lamp);
    set(59, c1, [](Mesh& m, V3 h) { Chamfered(m, h, 1.4f); });
    set(60, c1, Cove);
    // panel_29 .. panel_49
    set(61, q, Crate);
    set(62, q, [](Mesh& m, V3 h) { Tiles(m, h, 1.0f); });
    set(63, q, QuarterRound);
    set(64, q, DomeTop);
    set(65, q, FanCube);
    set(66, s, [](Mesh& m, V3 h) { Ribbed(m, h, 3, true); });
    set(67, s, [](Mesh& m, V3 h) { FanSlab(m, h, false); });
    set(68, s, [](Mesh& m, V3 h) { FanSlab(m, h, true); });
    set(69, big, [](Mesh& m, V3 h) { Tiles(m, h); });
    set(70, sq, [](Mesh& m, V3 h) { Framed(m, h, 1.8f); });
    set(71, w2, [](Mesh& m, V3 h) { Studs(m, h, 4, 2, 1.5f); });
    set(72, w2, [](Mesh& m, V3 h) { LShape(m, h); });
    set(73, w1, Capsule);
    set(74, c2, [](Mesh& m, V3 h) { Studs(m, h, 2, 2, 1.3f); });
    set(75, c2, [](Mesh& m, V3 h) { Chamfered(m, h, 2.5f); });
    set(76, c2, DomeTop);
    set(77, s, Pillow);
    set(78, q, Ramp);
    set(79, q, QuarterRound);
    set(80, q, [](Mesh& m, V3 h) { Steps(m, h, 3); });
    set(81, q, [](Mesh& m, V3 h) { Chamfered(m, h, 5.0f); });
    // block_34, box
    set(82, c1, [](Mesh& m, V3 h) { Arrow(m, h, false); });
    set(83, q, Crate);
    // panel_50 .. panel_64
    set(84, q, Cove);
    set(85, q, LShape);
    set(86, q, [](Mesh& m, V3 h) { Steps(m, h, 2); });
    set(87, q, [](Mesh& m, V3 h) { Profile(m, h, {{-h.z, -h.y}, {h.z, -h.y}, {0, h.y}}); });
    set(88, q, [](Mesh& m, V3 h) { Chamfered(m, h, 3.0f); });
    set(89, q, [](Mesh& m, V3 h) { QuarterRound(m, h); });
    set(90, q,
        [](Mesh& m, V3 h) {
            Profile(m, h, {{-h.z, -h.y}, {h.z, -h.y}, {h.z, h.y}, {0, h.y}, {-h.z, 0}});
        });
    set(91, q, Octagon);
    set(92, q,
        [](Mesh& m, V3 h)
        {
            // The octagon ends at -0.4 of h.z and the smaller disc fills the rest to the front, so
            // together they keep the full depth.
            Extrude(m, RegularPolygon(8, h.x / std::cos(kPi / 8), kPi / 8), h.z * 0.7f,
                    Translate(0, 0, h.z * 0.3f), 0.3f, 0.5f);
            Disc(m, {h.x * 0.8f, h.y * 0.8f, h.z * 0.3f}, Translate(0, 0, -h.z * 0.7f));
        });
    set(93, q, OctaRing);
    set(94, c2, Octagon);
    set(95, c2, OctaRing);
    set(96, c2, [](Mesh& m, V3 h) { Disc(m, h); });
    set(97, c2, Cross);
    set(98, sq, [](Mesh& m, V3 h) { Tiles(m, h); });
    // block_35
    set(99, c1, [](Mesh& m, V3 h) { Ribbed(m, h, 2, false); });
    return b;
}

} // namespace

const char* const kBlockFolder = "blocks";

// Two numbered series are interleaved by id, and each offset continues its series where the
// previous range left off: id 25 is block_26 and id 32 is block_27, id 31 is panel_6 and id 35 is
// panel_7. The tests rely on ascending order, each one covering only what the earlier ones let
// through.
std::string BlockFileName(int id)
{
    char buf[32];
    if (id <= 25)
        std::snprintf(buf, sizeof buf, "block_%d.x", id + 1);
    else if (id <= 31)
        std::snprintf(buf, sizeof buf, "panel_%d.x", id - 25);
    else if (id <= 34)
        std::snprintf(buf, sizeof buf, "block_%d.x", id - 5);
    else if (id <= 56)
        std::snprintf(buf, sizeof buf, "panel_%d.x", id - 28);
    else if (id <= 60)
        std::snprintf(buf, sizeof buf, "block_%d.x", id - 27);
    else if (id <= 81)
        std::snprintf(buf, sizeof buf, "panel_%d.x", id - 32);
    else if (id == 82)
        std::snprintf(buf, sizeof buf, "block_34.x");
    else if (id == 83)
        std::snprintf(buf, sizeof buf, "box.x");
    else if (id <= 98)
        std::snprintf(buf, sizeof buf, "panel_%d.x", id - 34);
    else
        std::snprintf(buf, sizeof buf, "block_35.x");
    return buf;
}

Mesh BuildBlock(int id)
{
    // Built once, on the first call, and only read afterwards. The id indexes it unchecked and
    // must be 0 to 99.
    static const std::vector<BlockModel> catalogue = Catalogue();
    Mesh m;
    // Selected before the builder runs, because plain shapes such as Brick never call Use
    // themselves.
    m.Use(0);
    catalogue[id].build(m, catalogue[id].half);
    // subset colours as the game tints them: body white, extras light blue and green
    m.SetMaterial(0, Colour(0xFFFFFFFF, 0.3f));
    // The material count shows how many subsets the builder used: Halves reaches this one, and
    // LampCage the next as well.
    if (m.materials.size() > 1)
        m.SetMaterial(1, Colour(0xFFBBBBFF, 0.6f));
    if (m.materials.size() > 2)
        m.SetMaterial(2, Colour(0xFF00FF00, 0.6f));
    return m;
}

} // namespace mdl

// All the models form one step, so an exception in one ends the loop and the later ids are not
// written, while main carries on with other steps.
ASSETGEN_STEP("models/blocks")
{
    for (int id = 0; id < 100; ++id)
        mdl::WriteX(mdl::BuildBlock(id),
                    mdl::ModelPath(ctx.out, mdl::kBlockFolder, mdl::BlockFileName(id)));
}
