/*
 * Keeps the arena's bounds and derives its walls and base-plane scales from them. A level size
 * becomes a half width and a top, SetBounds stores these with the scales, and UpdateWalls then
 * moves the walls.
 */
#include "game/field.h"

namespace
{

SWall Wall(float x, float y, float nx, float ny, int kind, float halfLength)
{
    SWall w{};
    w.x = x;
    w.y = y;
    w.z = 0.0f;
    w.normalX = nx;
    w.normalY = ny;
    w.normalZ = 0.0f;
    w.kind = kind;
    w.halfLength = halfLength;
    return w;
}

// 1/63: the base plane model covers the default arena.
constexpr float BASE_PLANE_SCALE = 0.015873017f;
// UpdateWalls takes the bottom line from this constant, not from bottomMargin, so the two must
// stay equal.
constexpr float BOTTOM_LINE_OFFSET = 5.5f;

} // namespace

CField::CField()
{
    walls[FIELD_WALL_TOP] = Wall(0.0f, 63.0f, 0.0f, -1.0f, WALL_ALONG_X, 63.0f);
    walls[FIELD_WALL_BOTTOM] = Wall(0.0f, -57.5f, 0.0f, 1.0f, WALL_ALONG_X, 63.0f);
    walls[FIELD_WALL_RIGHT] = Wall(63.0f, 0.0f, -1.0f, 0.0f, WALL_ALONG_Y, 63.0f);
    walls[FIELD_WALL_LEFT] = Wall(-63.0f, 0.0f, 1.0f, 0.0f, WALL_ALONG_Y, 63.0f);
    backgroundIndex = 0;
    basePlaneIndex = 0;
    cellOffset = 8;
    margin = 2.0f;
    basePlaneScaleX = 1.0f;
    basePlaneScaleY = 1.0f;
    halfWidth = 63.0f;
    top = 63.0f;
    bottomMargin = 5.5f;
}

void CField::SetLevelSize(int columns, int rows)
{
    // The arena is centred on x = 0, so a column 12 wide adds 6 to each side. With the
    // constructor's margin and cellOffset, 10 columns and 12 rows give 62 and 3 * 20 + 2 = 62.
    SetBounds(6.0f * (float)columns + margin, 3.0f * (float)(rows + cellOffset) + margin);
}

void CField::SetBounds(float newHalfWidth, float newTop)
{
    halfWidth = newHalfWidth;
    top = newTop;
    basePlaneScaleX = halfWidth * BASE_PLANE_SCALE;
    basePlaneScaleY = top * BASE_PLANE_SCALE;
    UpdateWalls();
}

// Only x, y and half lengths change; depth, normals and kinds stay as the constructor set them.
void CField::UpdateWalls()
{
    const float w = halfWidth;
    const float h = top;
    walls[FIELD_WALL_TOP].x = 0.0f;
    walls[FIELD_WALL_TOP].y = h;
    walls[FIELD_WALL_TOP].halfLength = w;
    walls[FIELD_WALL_BOTTOM].x = 0.0f;
    walls[FIELD_WALL_BOTTOM].y = BOTTOM_LINE_OFFSET - h;
    walls[FIELD_WALL_BOTTOM].halfLength = w;
    walls[FIELD_WALL_RIGHT].x = w;
    walls[FIELD_WALL_RIGHT].y = 0.0f;
    walls[FIELD_WALL_RIGHT].halfLength = h;
    walls[FIELD_WALL_LEFT].x = -w;
    walls[FIELD_WALL_LEFT].y = 0.0f;
    walls[FIELD_WALL_LEFT].halfLength = h;
}
