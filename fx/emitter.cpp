/*
 * Keeps the points of an effect as heap copies in a linked list and turns them into one draw call.
 * An owner creates the vertex buffer, appends points and then calls DrawPoints, which rewrites the
 * buffer from the list each time. List and buffer are independent: points beyond the buffer's room
 * stay in the list undrawn. AddPoint leaves count alone, so the effect built on this class keeps
 * it in step itself. The free functions work out fading colours and bracket the draws with the
 * device states they need.
 */
#include "fx/emitter.h"

#include "engine/appstate.h"
#include "platform/win32/win32.h"

#include <algorithm>
#include <new>

CEmitter::~CEmitter()
{
    FreePoints();
    ReleaseBuffer();
}

bool CEmitter::CreateVertexBuffer(int pointCount)
{
    return CreateVertexBuffer(g_app.device, pointCount);
}

// The old buffer goes first, so a failed call leaves the effect without it and DrawPoints then
// returns false. A count of 0 or less is refused; 40 points take 800 bytes.
bool CEmitter::CreateVertexBuffer(IDirect3DDevice9* device, int pointCount)
{
    ReleaseBuffer();
    if (!device || pointCount <= 0)
        return false;
    const UINT length = UINT(pointCount) * UINT(sizeof(SPointVertex));
    return SUCCEEDED(device->CreateVertexBuffer(
               length, D3DUSAGE_POINTS | D3DUSAGE_SOFTWAREPROCESSING, POINT_VERTEX_FVF,
               D3DPOOL_MANAGED, &vertexBuffer, nullptr)) &&
           vertexBuffer;
}

bool CEmitter::AddPoint(const SParticle& point)
{
    SParticle* p = new (std::nothrow) SParticle(point);
    SPtrListNode* node = p ? new (std::nothrow) SPtrListNode{p, nullptr} : nullptr;
    // A missing node means that either allocation failed. Deleting the copy, which may be null,
    // leaves the list as it was.
    if (!node)
    {
        delete p;
        return false;
    }
    points.Append(node);
    return true;
}

void CEmitter::FreePoints()
{
    points.DeleteAll();
}

void CEmitter::ReleaseBuffer()
{
    if (vertexBuffer)
        vertexBuffer->Release();
    vertexBuffer = nullptr;
}

void CEmitter::ReleaseAll()
{
    ReleaseBuffer();
    FreePoints();
    count = 0;
}

bool CEmitter::DrawPoints(IDirect3DDevice9* device, const D3DXMATRIX& world)
{
    if (!device || !vertexBuffer)
        return false;
    D3DVERTEXBUFFER_DESC desc = {};
    vertexBuffer->GetDesc(&desc);
    const UINT room = desc.Size / UINT(sizeof(SPointVertex));
    void* data = nullptr;
    if (FAILED(vertexBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD)) || !data)
        return false;
    SPointVertex* v = static_cast<SPointVertex*>(data);
    UINT written = 0;
    for (SPtrListNode* n = points.head; n && written < room; n = n->next, ++written)
    {
        const SParticle& p = *static_cast<const SParticle*>(n->item);
        v[written] = {p.x, p.y, p.z, p.size, p.colour};
    }
    vertexBuffer->Unlock();
    // An effect without points is no failure, but a draw of zero primitives is not a valid call.
    if (written == 0)
        return true;
    device->SetStreamSource(0, vertexBuffer, 0, sizeof(SPointVertex));
    device->SetFVF(POINT_VERTEX_FVF);
    device->SetTransform(D3DTS_WORLD, &world);
    return SUCCEEDED(device->DrawPrimitive(D3DPT_POINTLIST, 0, written));
}

D3DCOLOR GradeColour(const D3DXCOLOR& from, const D3DXCOLOR& to, float t)
{
    return D3DXCOLOR(from.r + t * (to.r - from.r), from.g + t * (to.g - from.g),
                     from.b + t * (to.b - from.b), from.a + t * (to.a - from.a));
}

DWORD AlphaByte(float alpha)
{
    // Written as a negation so that NaN is refused too, and done before the conversion, which is
    // undefined for values an int cannot hold. 255.9 gives 255, 256 gives 0 and not 255.
    if (!(alpha > -1.0f && alpha < 256.0f))
        return 0;
    const int a = int(alpha);
    return a < 0 || a > 255 ? 0 : DWORD(a);
}

bool g_failedEffectReported = false;

void ReportFailedEffect()
{
    if (g_failedEffectReported)
        return;
    // Set before the box opens: MessageBoxA runs a message loop, and another failure during it
    // must not open a second box.
    g_failedEffectReported = true;
    MessageBoxA(nullptr, "Can't create explosion", "Quorvex 2", MB_OK);
}

void SetPointSpriteStates(IDirect3DDevice9* device, D3DTEXTUREOP alphaOp, float scaleC)
{
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
    device->SetRenderState(D3DRS_POINTSIZE, qv::FloatBits(0.04f));
    device->SetRenderState(D3DRS_POINTSIZE_MIN, qv::FloatBits(0.0f));
    device->SetRenderState(D3DRS_POINTSCALE_A, qv::FloatBits(0.0f));
    device->SetRenderState(D3DRS_POINTSCALE_B, qv::FloatBits(0.0f));
    // With A and B at 0 the size on screen falls with distance, and a larger C makes it smaller: C
    // = 4 halves it against C = 1. Float states are passed as their bits in a DWORD.
    device->SetRenderState(D3DRS_POINTSCALE_C, qv::FloatBits(scaleC));
}

void RestorePointSpriteStates(IDirect3DDevice9* device)
{
    device->SetTexture(0, nullptr);
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_POINTSCALEENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
}
