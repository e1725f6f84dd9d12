// A ball's tail: a chain of points behind the ball, one spacing apart, graded in colour and size
// from the ball to its end, in the style of the ball's mode from a trace section of
// "data\balls.ini".
#pragma once

#include "fx/emitter.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9math.h"

// Trace styles: the sections "trace", "trace_1", "trace_2" and "trace_3".
static constexpr int TRACE_NORMAL = 0;
static constexpr int TRACE_BIG = 1;
static constexpr int TRACE_FIRE = 2;
static constexpr int TRACE_BIG_FIRE = 3;
// More points than this in "number" make no tail.
static constexpr int TRACE_POINTS_MAX = 4096;

class CTrace final : public CEmitter
{
public:
    CTrace();

    void LoadSettings(int style);
    // The points at the ball, graded from the start to the end values; false (no points, count
    // 0) when the buffer cannot be made.
    bool Create(IDirect3DDevice9* device, const D3DXVECTOR3& ballPosition);
    // Every point one spacing behind the one before it, or creeping toward the ball when closer.
    void Update(float step, const D3DXVECTOR3& ballPosition);
    bool Render(IDirect3DDevice9* device);
    // Buffer and points released, count 0.
    bool Release();

    D3DXVECTOR3 origin; // the ball's position at creation; the points are offsets from it
    float spacing;
    float startSize, endSize;
    D3DXCOLOR startColour, endColour;
};
