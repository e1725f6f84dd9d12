// The base of the point-sprite effects (laser beams, ball traces, explosions): the points of one
// effect in a list, copied every frame into one vertex buffer of point vertices and drawn as a
// point list.
#pragma once

#include "engine/ptrlist.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9math.h"

// One point of an effect; every field is set by the code that makes it.
struct SParticle
{
    float x, y, z;    // position
    float dx, dy, dz; // direction
    D3DCOLOR colour;  // 0xAARRGGBB
    float size;
    float birthTime; // seconds of the absolute timer
};

// The vertex of a point: position, point size, colour.
struct SPointVertex
{
    float x, y, z;
    float size;
    D3DCOLOR colour;
};
static_assert(sizeof(SPointVertex) == 20);
static constexpr DWORD POINT_VERTEX_FVF = D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE;

class CEmitter
{
public:
    CEmitter() = default;
    // Releases the buffer and frees the points still held. Effects kept in a cursor list are
    // freed as raw storage (this never runs): their owners release them first.
    ~CEmitter();
    CEmitter(const CEmitter&) = delete;
    CEmitter& operator=(const CEmitter&) = delete;

    virtual void InvalidateDeviceObjects() {}
    // The buffers live in the managed pool and outlast a reset.
    virtual bool RestoreDeviceObjects() { return true; }

    // A buffer of pointCount point vertices on the application's device, or on the one given.
    bool CreateVertexBuffer(int pointCount);
    bool CreateVertexBuffer(IDirect3DDevice9* device, int pointCount);
    // A point appended at the end of the list; false when it cannot be made.
    bool AddPoint(const SParticle& point);
    void FreePoints();
    void ReleaseBuffer();
    // Buffer, points and count, as an owner does before it discards the effect.
    void ReleaseAll();

    // The points in list order into the buffer (as many as it holds), then one point-list draw
    // with that world transform; false when the buffer cannot be locked.
    bool DrawPoints(IDirect3DDevice9* device, const D3DXMATRIX& world);

    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    int count = 0;   // points
    CPtrList points; // of SParticle
};

// Each channel of a colour on its way from `from` to `to` at t, packed as 0xAARRGGBB.
D3DCOLOR GradeColour(const D3DXCOLOR& from, const D3DXCOLOR& to, float t);

// An alpha of the fading rules: truncated toward zero, and 0 when it falls outside 0..255.
DWORD AlphaByte(float alpha);

// "Can't create explosion", shown for the first effect of the run that cannot be made only: the
// same data or device would say it again at every creation.
void ReportFailedEffect();

// The render states of point sprites drawn added to the picture. The beams and the explosions
// take their alpha from texture and colour; the ball traces from the colour alone, smaller.
constexpr float POINT_SCALE = 3.5f;
void SetPointSpriteStates(IDirect3DDevice9* device, D3DTEXTUREOP alphaOp = D3DTOP_MODULATE,
                          float scaleC = POINT_SCALE);
// What the point sprites changed, put back for what is drawn after them.
void RestorePointSpriteStates(IDirect3DDevice9* device);
extern bool g_failedEffectReported;
