// The arena: its four walls, the bounds every moving thing respects, the level's two scene
// pictures and the base plane under the blocks.
#pragma once

#include "game/collision.h"

static constexpr int FIELD_WALL_TOP = 0;
static constexpr int FIELD_WALL_BOTTOM = 1;
static constexpr int FIELD_WALL_RIGHT = 2;
static constexpr int FIELD_WALL_LEFT = 3;

static constexpr int FIELD_BACKGROUNDS = 11; // 0, 1: the sky box; 2..10: the sky sphere
static constexpr int FIELD_BASE_PLANES = 16; // plane.jpg, plane_1.jpg .. plane_15.jpg

class CField
{
public:
    CField();

    // Bounds of a level of the given columns and rows, then the walls.
    void SetLevelSize(int columns, int rows);
    // The given bounds with their base-plane scales, then the walls.
    void SetBounds(float halfWidth, float top);
    // Walls from the current half width and top.
    void UpdateWalls();
    void RenderBase();

    SWall walls[4]; // top, bottom, right, left
    int backgroundIndex;
    int basePlaneIndex;
    int cellOffset; // rows of empty space kept above the bat
    float margin;   // between the outermost block cells and the walls
    float basePlaneScaleX, basePlaneScaleY;
    float halfWidth;    // side walls at x = -halfWidth and +halfWidth
    float top;          // top wall at y = top
    float bottomMargin; // bottom line at y = bottomMargin - top
};

extern CField g_field;
