// Collision tests of spheres (balls, mixers, shots) against wall segments, the bat's box, one-cell
// blocks and each other. Pure functions of their arguments.
#pragma once

#include "platform/d3dx9/d3dx9math.h"

// Wall kinds: a segment along x (top or bottom) or along y (left or right).
static constexpr int WALL_ALONG_X = 1;
static constexpr int WALL_ALONG_Y = 2;

struct SWall
{
    float x, y, z;                   // middle of the segment
    float normalX, normalY, normalZ; // pointing into the arena
    int kind;                        // WALL_ALONG_X or WALL_ALONG_Y; anything else touches nothing
    float halfLength;                // its absolute value is used
};

// The start of every record that moves as a sphere: balls, mixers and shots derive from it.
struct SSphere
{
    float x, y, z;
    float radius;
};

// The start of a box record: the bat derives from it.
struct SBox
{
    float x, y, z;
    float halfWidth, halfHeight;
};

// Sides reported by the box and block tests.
static constexpr int SIDE_NONE = -1;
static constexpr int SIDE_TOP = 0;
static constexpr int SIDE_BOTTOM = 1;
static constexpr int SIDE_RIGHT = 2;
static constexpr int SIDE_LEFT = 3;

// Depth band of 6 for spheres larger than 4.5, else 3.
bool SphereTouchesWall(const SSphere& s, const SWall& w);
bool SphereTouchesWallWithinZ(const SSphere& s, const SWall& w, float zTolerance);
// Any wall at or in front of the sphere's depth (w.z <= s.z) counts.
bool SphereTouchesWallUpToZ(const SSphere& s, const SWall& w);
// Depth is ignored; touching counts.
bool CirclesOverlap(const SSphere& a, const SSphere& b);

// First touching side in the order top, bottom, right, left; SIDE_NONE when none touches.
int SphereHitsBoxSide(const SSphere& s, const SBox& box);
// The same on a cell of 12 by 6 centred on the block's position, whatever the block's size.
int SphereHitsBlockSide(const SSphere& s, const D3DXVECTOR3& blockPosition);
int SphereHitsBlockSideWithinZ(const SSphere& s, const D3DXVECTOR3& blockPosition,
                               float zTolerance);
int SphereHitsBlockSideUpToZ(const SSphere& s, const D3DXVECTOR3& blockPosition);

// The same on a block; only its position is used.
class CBlock;
int SphereHitsBlockSide(const SSphere& s, const CBlock& block);
int SphereHitsBlockSideWithinZ(const SSphere& s, const CBlock& block, float zTolerance);
int SphereHitsBlockSideUpToZ(const SSphere& s, const CBlock& block);

// The face of a block a sphere entered, with the cell it hit: faces are tried left, right,
// bottom, top; the least penetration wins, the earlier face on a tie. A sphere just touching a
// face (penetration 0) meets that face: the other faces that hold then overlap only along that
// edge and would move it across the block. The hit cell is the winning face's.
struct SBlockFace
{
    enum EFace
    {
        NONE = -1,
        LEFT,
        RIGHT,
        BOTTOM,
        TOP
    };
    int face = NONE;
    float penetration = 1000;
    D3DXVECTOR3 cell{0, 0, 0};
    int column = 0, row = 0;
};
SBlockFace SphereEnteredFace(const SSphere& s, const CBlock& block);
