/*
 * Tests a sphere against wall segments, boxes, blocks and other spheres. The wall and side tests
 * work in two stages: a depth rule rejects by z, then the segment is compared in the xy plane. A
 * box or block cell becomes four temporary segments, so its sides have the same reach and
 * tolerances as the arena walls. SphereEnteredFace stands apart: it ignores depth and compares the
 * square around the sphere with the block's own edges.
 */
#include "game/collision.h"

#include "game/block.h"

#include <cmath>

namespace
{

// Band accepts a wall on either side of the sphere's depth, the tolerance itself included; UpToZ
// has no use for the tolerance.
enum class EDepthRule
{
    Band,
    UpToZ,
};

// Steps 2 to 4 of the wall test: the segment lengthened by the radius at each end, then
// shortened by 1.1 along x or 0.1 along y.
bool TouchesInPlane(const SSphere& s, const SWall& w)
{
    const float r = s.radius;
    const float half = std::fabs(w.halfLength);
    // Half length 6 and radius 2 let the centre lie up to 6 + 2 - 1.1 = 6.9 from the middle along
    // x and up to 2 off the line.
    if (w.kind == WALL_ALONG_X)
        return std::fabs(w.y - s.y) <= r && w.x - half - r + 1.1f <= s.x &&
               s.x <= w.x + half + r - 1.1f;
    if (w.kind == WALL_ALONG_Y)
        return std::fabs(w.x - s.x) <= r && w.y - half - r + 0.1f <= s.y &&
               s.y <= w.y + half + r - 0.1f;
    return false;
}

bool Touches(const SSphere& s, const SWall& w, EDepthRule rule, float zTolerance)
{
    if (rule == EDepthRule::Band)
    {
        if (std::fabs(s.z - w.z) > zTolerance)
            return false;
    }
    else if (w.z > s.z)
    {
        return false;
    }
    return TouchesInPlane(s, w);
}

SWall Segment(float x, float y, float z, int kind, float halfLength)
{
    SWall w{};
    w.x = x;
    w.y = y;
    w.z = z;
    w.kind = kind;
    w.halfLength = halfLength;
    return w;
}

// The order of the tests settles corners: with a 12 by 6 cell at the origin and radius 2, a centre
// at (6.5, 4) reaches both the top and the right edge and gives SIDE_TOP. Only edges count, so the
// same sphere at (0, 0) gives SIDE_NONE although it lies inside.
int BoxSide(const SSphere& s, float x, float y, float z, float hw, float hh, EDepthRule rule,
            float zTolerance)
{
    if (Touches(s, Segment(x, y + hh, z, WALL_ALONG_X, hw), rule, zTolerance))
        return SIDE_TOP;
    if (Touches(s, Segment(x, y - hh, z, WALL_ALONG_X, hw), rule, zTolerance))
        return SIDE_BOTTOM;
    if (Touches(s, Segment(x + hw, y, z, WALL_ALONG_Y, hh), rule, zTolerance))
        return SIDE_RIGHT;
    if (Touches(s, Segment(x - hw, y, z, WALL_ALONG_Y, hh), rule, zTolerance))
        return SIDE_LEFT;
    return SIDE_NONE;
}

float DepthBand(const SSphere& s)
{
    return s.radius > 4.5f ? 6.0f : 3.0f;
}

// A block is tested as one cell, whatever its own half sizes.
constexpr float CELL_HALF_WIDTH = 6.0f;
constexpr float CELL_HALF_HEIGHT = 3.0f;

} // namespace

bool SphereTouchesWall(const SSphere& s, const SWall& w)
{
    return Touches(s, w, EDepthRule::Band, DepthBand(s));
}

bool SphereTouchesWallWithinZ(const SSphere& s, const SWall& w, float zTolerance)
{
    return Touches(s, w, EDepthRule::Band, zTolerance);
}

bool SphereTouchesWallUpToZ(const SSphere& s, const SWall& w)
{
    return Touches(s, w, EDepthRule::UpToZ, 0.0f);
}

bool CirclesOverlap(const SSphere& a, const SSphere& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float r = a.radius + b.radius;
    // Comparing squares saves a root: radii 2 and 3 at offsets 3 and 4 give 25 <= 25, a touch.
    return dx * dx + dy * dy <= r * r;
}

int SphereHitsBoxSide(const SSphere& s, const SBox& box)
{
    return BoxSide(s, box.x, box.y, box.z, box.halfWidth, box.halfHeight, EDepthRule::Band,
                   DepthBand(s));
}

int SphereHitsBlockSide(const SSphere& s, const D3DXVECTOR3& p)
{
    return BoxSide(s, p.x, p.y, p.z, CELL_HALF_WIDTH, CELL_HALF_HEIGHT, EDepthRule::Band,
                   DepthBand(s));
}

int SphereHitsBlockSideWithinZ(const SSphere& s, const D3DXVECTOR3& p, float zTolerance)
{
    return BoxSide(s, p.x, p.y, p.z, CELL_HALF_WIDTH, CELL_HALF_HEIGHT, EDepthRule::Band,
                   zTolerance);
}

int SphereHitsBlockSideUpToZ(const SSphere& s, const D3DXVECTOR3& p)
{
    return BoxSide(s, p.x, p.y, p.z, CELL_HALF_WIDTH, CELL_HALF_HEIGHT, EDepthRule::UpToZ, 0.0f);
}

int SphereHitsBlockSide(const SSphere& s, const CBlock& block)
{
    return SphereHitsBlockSide(s, block.position);
}

int SphereHitsBlockSideWithinZ(const SSphere& s, const CBlock& block, float zTolerance)
{
    return SphereHitsBlockSideWithinZ(s, block.position, zTolerance);
}

int SphereHitsBlockSideUpToZ(const SSphere& s, const CBlock& block)
{
    return SphereHitsBlockSideUpToZ(s, block.position);
}

SBlockFace SphereEnteredFace(const SSphere& s, const CBlock& b)
{
    const float r = s.radius;
    const float L = s.x - r, R = s.x + r, B = s.y - r, T = s.y + r;
    const float hw = b.halfWidth, hh = b.halfHeight;
    const float bl = b.LeftEdge(), br = b.RightEdge(), bt = b.TopEdge(), bb = b.BottomEdge();
    const int column = (int)b.column, row = (int)b.row;

    SBlockFace hit;
    auto consider = [&](int face, float penetration, float cx, float cy, int cc, int cr)
    {
        if (penetration >= 0 && penetration < hit.penetration)
        {
            hit.face = face;
            hit.penetration = penetration;
            hit.cell = D3DXVECTOR3(cx, cy, b.position.z);
            hit.column = cc;
            hit.row = cr;
        }
    };
    const float x = b.position.x, y = b.position.y;
    // A face counts when the sphere's edge facing it lies within the block and the spans overlap
    // on the other axis. With block edges at x -6 and 6, y -3 and 3, radius 2 at (-7, 0) gives
    // LEFT 1 but BOTTOM and TOP 5, so LEFT wins. A sphere reaching past both edges of an axis
    // meets neither face of that axis.
    if (bl <= R && R <= br && bb <= T && B <= bt)
        consider(SBlockFace::LEFT, std::fabs(R - bl), x, y, column, row);
    // The position is the centre of the first cell, so the far faces step to the last one: half
    // width 12 gives x + 12 and column + 1, half width 6 adds nothing.
    if (bl <= L && L <= br && bb <= T && B <= bt)
        consider(SBlockFace::RIGHT, std::fabs(L - br), x + 2 * hw - 12, y,
                 column + (int)(hw / 6) - 1, row);
    if (bb <= T && T <= bt && bl <= R && L <= br)
        consider(SBlockFace::BOTTOM, std::fabs(T - bb), x, y - 2 * hh + 6, column,
                 row + (int)(hh / 3) - 1);
    if (bb <= B && B <= bt && bl <= R && L <= br)
        consider(SBlockFace::TOP, std::fabs(B - bt), x, y, column, row);
    return hit;
}
