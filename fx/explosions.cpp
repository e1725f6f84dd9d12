// The effect pool: making, stepping, removing and drawing its effects, the balls' glow points and
// the lamp blocks' glows.
#include "fx/explosions.h"

#include "engine/appstate.h"
#include "engine/font.h"
#include "engine/scene.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "platform/dxut/dxut.h"

#include <cmath>
#include <new>

namespace
{

// DrawGlow fills at most capacity - 1 points, so with this value no more than 19 balls glow.
constexpr int GLOW_CAPACITY = 20;
constexpr float GLOW_SIZE = 5.0f;
constexpr D3DCOLOR GLOW_COLOUR = 0xFFFFFFFF;
constexpr float SERVE_FLASH_END = 0.3f; // the served flash's last seconds
constexpr float LAMP_BELOW = 2.5f;      // a lamp's glow stands this far before its half point
constexpr float LAMP_REACH = 1.0f;

float Now()
{
    return float(DXUTTimer(TIMER_GETABSOLUTETIME));
}

CExplosion& Effect(SPtrListNode* node)
{
    return *static_cast<CExplosion*>(node->item);
}

// The test is a box, not a sphere, and its edge counts as near: with a reach of 1 an offset of (1,
// 1, 1) still passes.
bool Near(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float reach)
{
    return std::fabs(a.x - b.x) <= reach && std::fabs(a.y - b.y) <= reach &&
           std::fabs(a.z - b.z) <= reach;
}

// What the drawing changed, put back for the heads-up display and the next frame.
void RestoreStates(IDirect3DDevice9* device)
{
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    RestorePointSpriteStates(device);
}

// A ball's served flag goes while the served flash ends.
void ClearServedFlags()
{
    if (!g_balls.list)
        return;
    for (SPtrListNode* n = g_balls.list->head; n; n = n->next)
        static_cast<SBall*>(n->item)->served = 0;
}

} // namespace

// The list comes from a non-throwing new and can be null, which is why the methods below test it
// before walking it.
CExplosions::CExplosions()
    : capacity(GLOW_CAPACITY), glowBuffer(nullptr), count(0), list(new (std::nothrow) CPtrList)
{
}

CExplosions::~CExplosions()
{
    // Release still walks the list to free what the effects hold, so it has to run before the list
    // itself is deleted.
    Release();
    delete list;
    list = nullptr;
}

bool CExplosions::CreateBuffer(IDirect3DDevice9* device)
{
    // A second call replaces the buffer, so the old one is released first. With a null device the
    // pool ends up without a buffer, and Render then skips the glow points.
    if (glowBuffer)
    {
        glowBuffer->Release();
        glowBuffer = nullptr;
    }
    if (!device)
        return false;
    return SUCCEEDED(device->CreateVertexBuffer(UINT(capacity) * UINT(sizeof(SPointVertex)),
                                                D3DUSAGE_POINTS | D3DUSAGE_SOFTWAREPROCESSING,
                                                POINT_VERTEX_FVF, D3DPOOL_MANAGED, &glowBuffer,
                                                nullptr)) &&
           glowBuffer;
}

bool CExplosions::Append(CExplosion* effect, bool made)
{
    // Append owns the effect from here on: it either links it or destroys it, so the callers never
    // free it. The node is allocated only for a finished effect, and a null node therefore stands
    // for each kind of failure, including a null effect.
    SPtrListNode* node = made && list ? new (std::nothrow) SPtrListNode{effect, nullptr} : nullptr;
    if (!node)
    {
        // A half-made effect goes with what it holds.
        if (effect)
            effect->ReleaseAll();
        delete effect;
        ReportFailedEffect();
        return false;
    }
    list->Append(node);
    count++;
    return true;
}

bool CExplosions::Add(IDirect3DDevice9* device, float x, float y, float z, D3DCOLOR colour,
                      int type, int texture)
{
    CExplosion* e = new (std::nothrow) CExplosion;
    // The type's table entry picks the initialiser. If the allocation failed, the test of e stops
    // the expression before any call, and Append receives a null effect with made false.
    const bool made =
        e && (EffectType(type).emitter ? e->InitEmitter(device, x, y, z, colour, type, texture)
                                       : e->InitExplosion(device, x, y, z, colour, type, texture));
    return Append(e, made);
}

bool CExplosions::AddDirected(IDirect3DDevice9* device, float x, float y, float z, float dx,
                              float dy, float dz, D3DCOLOR colour, int type, int texture)
{
    CExplosion* e = new (std::nothrow) CExplosion;
    // The direction matters to emitter types only; a burst type is started from the position
    // alone.
    const bool made =
        e && (EffectType(type).emitter
                  ? e->InitDirectedEmitter(device, x, y, z, dx, dy, dz, colour, type, texture)
                  : e->InitExplosion(device, x, y, z, colour, type, texture));
    return Append(e, made);
}

bool CExplosions::AddTrail(IDirect3DDevice9* device, const D3DXVECTOR3& at,
                           const D3DXVECTOR3& second, const D3DXVECTOR3& towards, BYTE flag,
                           D3DCOLOR colour, int type, int texture)
{
    CExplosion* e = new (std::nothrow) CExplosion;
    // For a type that is no emitter, the second point, the direction and the flag are dropped and
    // a plain burst starts at the first point.
    const bool made =
        e && (EffectType(type).emitter
                  ? e->InitTrailEmitter(device, at, second, towards, flag, colour, type, texture)
                  : e->InitExplosion(device, at.x, at.y, at.z, colour, type, texture));
    return Append(e, made);
}

void CExplosions::Update(float dt)
{
    if (!list)
        return;
    // All effects are stepped before any is removed, so an effect that ends now still gets its
    // last step.
    for (SPtrListNode* n = list->head; n; n = n->next)
        Effect(n).Update(dt);
    RemoveExpired();
}

void CExplosions::RemoveExpired()
{
    if (!list)
        return;
    const float now = Now();
    for (SPtrListNode* n = list->head; n; n = n->next)
    {
        CExplosion& e = Effect(n);
        const float age = e.Age(now);
        // With a life of 1 second the flags are cleared from age 0.7 on, again at each step until
        // the effect goes.
        if (e.type == EXPLOSION_IMPLOSION_OUT && age > e.life - SERVE_FLASH_END)
            ClearServedFlags();
        // An age equal to the life still counts as alive. Stopping an emitter sets its start time
        // to -1, so its age jumps to now + 1: at a clock of 100 it is 101, past any shorter life.
        if (!(age > e.life))
            continue;
        // A stopped emitter of a lingering type stays listed while it has particles, so they can
        // die out instead of vanishing at once.
        if (EffectType(e.type).lingers && e.count > 0)
            continue;
        // What the effect holds is released while its node is still linked. The loop must not go
        // on from n after the removal, so the method returns and further expired effects wait for
        // later steps.
        e.ReleaseAll();
        list->Remove(n);
        if (count > 0)
            count--;
        return;
    }
}

bool CExplosions::DrawGlow(IDirect3DDevice9* device)
{
    void* data = nullptr;
    if (FAILED(glowBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD)) || !data)
        return false;
    SPointVertex* v = static_cast<SPointVertex*>(data);
    UINT points = 0;
    // The capacity bound keeps the writes inside the locked buffer however many balls there are;
    // balls beyond it get no glow.
    if (g_balls.list)
        for (SPtrListNode* n = g_balls.list->head; n && int(points) < capacity - 1; n = n->next)
        {
            const SBall& b = *static_cast<const SBall*>(n->item);
            v[points++] = {b.x, b.y, b.z, GLOW_SIZE, GLOW_COLOUR};
        }
    // The unlock comes before the test for zero points, so the buffer is not left locked when
    // there are no balls.
    glowBuffer->Unlock();
    if (points == 0)
        return true;
    D3DXMATRIX scene;
    SceneRotation(&scene);
    device->SetStreamSource(0, glowBuffer, 0, sizeof(SPointVertex));
    device->SetFVF(POINT_VERTEX_FVF);
    device->SetTransform(D3DTS_WORLD, &scene);
    return SUCCEEDED(device->DrawPrimitive(D3DPT_POINTLIST, 0, points));
}

bool CExplosions::Render(IDirect3DDevice9* device)
{
    if (!device || !list)
        return true;
    SetPointSpriteStates(device);
    for (SPtrListNode* n = list->head; n; n = n->next)
    {
        CExplosion& e = Effect(n);
        // The sprite table is indexed only with 0 to 2. With another value the texture bound
        // before stays in use.
        if (e.texture < 3)
            device->SetTexture(0, g_font.sprites[e.texture]);
        e.Render(device);
    }
    bool drawn = true;
    // Without a glow buffer (the bat's models failed to load) the balls glow in one pool only.
    if (glowBuffer)
    {
        device->SetTexture(0, g_font.sprites[0]);
        // The glow points are drawn last and without a depth test, so nothing drawn earlier hides
        // them. RestoreStates turns the test on again.
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        drawn = DrawGlow(device);
    }
    RestoreStates(device);
    return drawn;
}

CExplosion* CExplosions::FindLampGlow(const CBlock& block) const
{
    if (!list)
        return nullptr;
    // Lamp glows stand at half the block's coordinates. A block at (20, 40, 10) gives (10, 20, 5 -
    // 2.5), that is (10, 20, 2.5).
    const D3DXVECTOR3 half(block.position.x / 2, block.position.y / 2,
                           block.position.z / 2 - LAMP_BELOW);
    for (SPtrListNode* n = list->head; n; n = n->next)
    {
        CExplosion& e = Effect(n);
        // Only a lamp's own emitter: a burst that happens to be there is not its glow.
        if (e.type == EMITTER_SPRAY && Near(e.position, half, LAMP_REACH))
            return &e;
    }
    return nullptr;
}

CExplosion* CExplosions::NthOfType(int type, int n) const
{
    if (!list)
        return nullptr;
    // The count falls only on a matching type, because the second test is not reached otherwise.
    // For n = 1 the first match lowers it to 0 and the second match is returned.
    for (SPtrListNode* node = list->head; node; node = node->next)
        if (Effect(node).type == type && n-- == 0)
            return &Effect(node);
    return nullptr;
}

void CExplosions::UpdateBlockEmitter()
{
    if (!g_blockField.blocks)
        return;
    for (SPtrListNode* n = g_blockField.blocks->head; n; n = n->next)
    {
        const CBlock& b = *static_cast<const CBlock*>(n->item);
        if (!b.Type().IsHitLamp())
            continue;
        CExplosion* glow = FindLampGlow(b);
        if (!glow)
            continue;
        // Fixed values are assigned rather than added, so repeating this at every step does not
        // make the glow grow further. At one hit point speed1 is twice that at two.
        if (b.hitPoints == 1)
        {
            glow->k1 = glow->k2;
            glow->startSize = 25;
            glow->speed1 = 80;
            return;
        }
        if (b.hitPoints == 2)
        {
            glow->speed1 = 40;
            return;
        }
    }
}

bool CExplosions::Clear()
{
    if (!list)
        return true;
    // Each effect gives up its resources while the nodes still lead to it; only then is the list
    // emptied and the count set to match.
    for (SPtrListNode* n = list->head; n; n = n->next)
        Effect(n).ReleaseAll();
    list->DeleteAll();
    count = 0;
    return true;
}

bool CExplosions::Release()
{
    // Calling this twice is harmless, since the list is then empty and the buffer pointer null.
    // CreateBuffer can give the pool a new buffer afterwards.
    Clear();
    if (glowBuffer)
        glowBuffer->Release();
    glowBuffer = nullptr;
    return true;
}
