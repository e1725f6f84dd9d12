/*
 * Throws out small spinning model pieces that slide outward, hop, shrink and fade. Add fills a
 * burst from the table of its kind and gives each piece a random direction. Update lowers the
 * burst's fade, steps its pieces and then removes the bursts no longer alive. Render sets up
 * blending once, and for each burst sets its material, binds its texture cell if that changed and
 * draws its pieces. The pieces of a burst share one material and one fate: when the burst ends,
 * all of them go.
 */
#include "fx/splinters.h"

#include "engine/appstate.h"
#include "engine/font.h"
#include "engine/material.h"
#include "engine/scene.h"
#include "game/machine.h"
#include "platform/win32/crt.h"
#include "platform/win32/win32.h"

#include <cmath>
#include <cstdlib>
#include <new>

namespace
{

constexpr float SPLINTER_ANGLE = 348.716796875f; // 111 pi
constexpr float SPLINTER_SPECULAR = 0.2f;
constexpr float FADE_RATE = 0.5f;
constexpr int HOPS = 5;
// The vertical part of the hop direction goes from -1 to 1 at this rate, so a full hop takes one
// second.
constexpr float HOP_RISE = 2.0f; // the hop direction's upward acceleration
constexpr float CELL = 0.125f;   // a cell of the 8 x 8 block sheets
constexpr int STRIP_COLUMN = 0;  // the strip picture's cells are whole rows

// One piece's look: model shape, speed per step, base scale, spin and hop height.
struct SPieceLook
{
    int shape;
    float speed, size, spin, amplitude;
};

// A kind: pieces in use, shrink per second, and the looks of pieces 0-1, 2-3, 4 and 5.
struct SSplinterKind
{
    int pieces;
    float shrinkRate;
    SPieceLook looks[4];
};

// A kind with four pieces uses only its first two looks, so the other two may stay empty. In the
// six-piece kinds, piece 4 takes the third look and piece 5 the fourth.
constexpr SSplinterKind SPLINTER_KINDS[SPLINTER_KIND_COUNT] = {
    {6,
     1,
     {{3, 0.1f, 3.0f, -2, 30},
      {2, 0.15f, 2.75f, -12, 20},
      {0, 0.2f, 3.5f, -4, 10},
      {2, 0.12f, 3.0f, -8, 50}}},
    {6,
     1,
     {{3, 0.12f, 4.0f, -2, 30},
      {2, 0.18f, 3.5f, -12, 20},
      {0, 0.23f, 4.25f, -4, 10},
      {2, 0.15f, 3.75f, -8, 50}}},
    {6,
     1,
     {{3, 0.17f, 1.5f, -6, 30},
      {2, 0.22f, 1.0f, -16, 20},
      {0, 0.28f, 1.75f, -8, 10},
      {2, 0.2f, 1.25f, -12, 50}}},
    {6,
     1,
     {{3, 0.17f, 2.5f, -6, 30},
      {2, 0.22f, 2.0f, -16, 20},
      {0, 0.28f, 2.75f, -8, 10},
      {2, 0.2f, 2.25f, -12, 50}}},
    {6,
     1,
     {{3, 0.1f, 2.75f, -10, 40},
      {2, 0.27f, 2.25f, -20, 45},
      {0, 0.33f, 3.0f, -12, 35},
      {2, 0.25f, 2.5f, -16, 60}}},
    {4, 2, {{3, 0.1f, 1.0f, -10, 40}, {1, 0.1f, 1.0f, -20, 45}, {}, {}}},
    {6,
     1,
     {{3, 0.3f, 0.5f, -10, 40},
      {1, 0.3f, 0.5f, -20, 45},
      {1, 0.3f, 0.5f, -20, 45},
      {1, 0.3f, 0.5f, -20, 45}}},
};
// Kinds outside 0..6 take no per-kind values.
constexpr SSplinterKind NO_SPLINTER_KIND = {6, 1, {}};
// The look of piece i is that of its group.
constexpr int LOOK_OF_PIECE[6] = {0, 0, 1, 1, 2, 3};

// An unknown kind still yields a valid entry, so callers need no check. Its looks are all zero,
// which gives six pieces of size 0 that draw nothing visible.
const SSplinterKind& SplinterKind(int kind)
{
    return kind >= 0 && kind < SPLINTER_KIND_COUNT ? SPLINTER_KINDS[kind] : NO_SPLINTER_KIND;
}

void StartPiece(SSplinter& s, const SSplinterBurst& b, int i)
{
    // The remainder keeps the lookup inside the six-entry table whatever the piece index.
    const SPieceLook& look = SplinterKind(b.kind).looks[LOOK_OF_PIECE[i % 6]];
    s = {};
    s.position = b.position;
    s.shrink = 1.0f;
    s.maxHops = HOPS;
    s.hopsLeft = HOPS;
    // A z of -1 is upward here, since DrawPieces subtracts the height from z. Each hop therefore
    // starts at full upward speed.
    s.hopDirection = D3DXVECTOR3(0, 0, -1);
    s.shape = look.shape;
    s.speed = look.speed;
    s.size = look.size;
    s.spinRate = look.spin;
    s.amplitude = look.amplitude;
    // Pieces made in the same millisecond need different seeds, so the time is multiplied by 3,
    // 14, 33, 60 and so on for pieces 0, 1, 2, 3. Overflow merely wraps, as the arithmetic is
    // unsigned. Reseeding also restarts the sequence for later uses of rand.
    srand(timeGetTime() * DWORD(i + 1) * DWORD(3 + 4 * i));
    // The random value is spread over 55.5 full turns, which cosine and sine fold back onto the
    // circle.
    const float angle = float(std::rand()) / 32767.0f * SPLINTER_ANGLE;
    s.direction = D3DXVECTOR3(std::cos(angle), std::sin(angle), 0);
    D3DXVec3Normalize(&s.direction, &s.direction);
    // The axis is the direction turned by a right angle in the x-y plane, so the piece tumbles
    // along its path: a piece moving along (1, 0) spins about (0, 1).
    s.spinAxis = D3DXVECTOR3(-s.direction.y, s.direction.x, 0);
}

SSplinterBurst& Burst(SPtrListNode* node)
{
    return *static_cast<SSplinterBurst*>(node->item);
}

// A piece's hop: its hop direction turns upward by HOP_RISE a second until it points up, the
// height follows it, and a piece back on the ground has one hop less and turns down again. One
// hop of a second lifts a piece amplitude x (t - t squared).
void Hop(SSplinter& s, float dt)
{
    if (s.hopsLeft <= 0)
        return;
    // Every landing lowers the next hop. With an amplitude of 30 the five hops use 30, 24, 18, 12
    // and 6, and the first peaks near a quarter of that, 7.5. After the last one the piece only
    // slides.
    const float reach = s.amplitude * float(s.hopsLeft) / float(s.maxHops);
    if (s.hopDirection.z < 1)
        s.hopDirection.z += HOP_RISE * dt;
    // Only z is ever nonzero in this vector, so normalising it cuts an overshoot such as 1.02 back
    // to 1.
    if (std::fabs(s.hopDirection.z) > 1)
        D3DXVec3Normalize(&s.hopDirection, &s.hopDirection);
    s.height -= reach * dt * s.hopDirection.z;
    if (s.height < 0)
    {
        // A piece lands only while z is positive, so the change of sign always points it upward
        // again, and normalising restores the full speed even if it landed early.
        s.height = 0;
        --s.hopsLeft;
        s.hopDirection.z = -s.hopDirection.z;
        D3DXVec3Normalize(&s.hopDirection, &s.hopDirection);
    }
}

// One step of a burst that has not faded out.
void StepPieces(SSplinterBurst& b, float dt)
{
    const float shrinkRate = SplinterKind(b.kind).shrinkRate;
    for (int i = 0; i < b.pieceCount; i++)
    {
        SSplinter& s = b.pieces[i];
        // The travel is per call and not scaled by dt: a speed of 0.1 moves the piece 0.1 at each
        // step. Shrinking, hopping and spinning do follow the time.
        s.position += s.direction * s.speed;
        s.age += dt;
        if (s.shrink > 0)
            s.shrink -= shrinkRate * dt;
        // All pieces start at 1 and shrink alike, so the first one below zero ends the whole
        // burst. At a rate of 1 that takes about a second, with the fade near 0.5; at a rate of 2
        // it takes half a second.
        if (s.shrink < 0)
        {
            s.shrink = 0;
            b.alive = 0;
            continue;
        }
        // The material's alpha carries the fade to the screen, because Render takes alpha from the
        // lit colour and not from the texture.
        b.material.Diffuse.a = b.fade;
        b.material.Ambient.a = b.fade;
        Hop(s, dt);
    }
}

// The texture and its transform of a burst's cell.
void BindCell(IDirect3DDevice9* device, const SSplinterBurst& b)
{
    if (b.textureColumn == SPLINTER_COLUMN_WATER)
    {
        device->SetTexture(0, g_font.water);
        // The water picture is used whole, so the identity matrix has to replace the cell
        // transform a previous burst may have left.
        D3DXMATRIX whole;
        D3DXMatrixIdentity(&whole);
        SetTextureScale(1, &whole);
    }
    else if (b.textureColumn == SPLINTER_COLUMN_STRIP)
    {
        device->SetTexture(0, g_font.pb);
        SetTextureCellXY(1, CELL, STRIP_COLUMN, b.textureRow);
    }
    else
    {
        // Any set other than 0 selects the second sheet, which keeps the index within the two used
        // here.
        device->SetTexture(0, g_font.buttons[b.textureSet == 0 ? 0 : 1]);
        SetTextureCell(CELL, b.textureColumn, b.textureRow);
    }
}

// This compares exactly the fields BindCell reads. If BindCell comes to depend on another field,
// it must be added here, or a burst would be drawn with its predecessor's texture.
bool SameCell(const SSplinterBurst& a, const SSplinterBurst& b)
{
    return a.textureColumn == b.textureColumn && a.textureRow == b.textureRow &&
           a.textureSet == b.textureSet;
}

void DrawPieces(IDirect3DDevice9* device, const SSplinterBurst& b, const D3DXMATRIX& scene)
{
    for (int i = 0; i < b.pieceCount; i++)
    {
        const SSplinter& s = b.pieces[i];
        const float k = s.size * s.shrink;
        D3DXMATRIX scaling, spin, translation;
        // D3DX matrices apply from left to right: the piece is scaled and spun about its own
        // origin, then moved into place, then turned with the scene. Moving it before the spin
        // would swing it around the world origin.
        D3DXMatrixScaling(&scaling, k, k, k);
        D3DXMatrixRotationAxis(&spin, &s.spinAxis, s.age * s.spinRate);
        D3DXMatrixTranslation(&translation, s.position.x, s.position.y, s.position.z - s.height);
        const D3DXMATRIX world = scaling * spin * translation * scene;
        device->SetTransform(D3DTS_WORLD, &world);
        // The shape is an offset from the first splinter model, so the models must keep
        // consecutive numbers in the order the table uses.
        g_machine.models.DrawSubset(MODEL_SPLINTER_1 + s.shape, 0);
    }
}

} // namespace

CSplinterBursts::CSplinterBursts() : list(new (std::nothrow) CPtrList) {}

CSplinterBursts::~CSplinterBursts()
{
    Release();
    delete list;
    list = nullptr;
}

bool CSplinterBursts::Add(IDirect3DDevice9*, float x, float y, float z, D3DCOLOR colour,
                          int textureColumn, int textureRow, int textureSet, int kind)
{
    SSplinterBurst* b = new (std::nothrow) SSplinterBurst();
    // Both allocations are settled before anything is filled in, so a failure leaves the list as
    // it was and only the burst needs deleting.
    SPtrListNode* node = b && list ? new (std::nothrow) SPtrListNode{b, nullptr} : nullptr;
    if (!node)
    {
        delete b;
        return false;
    }
    b->position = D3DXVECTOR3(x, y, z);
    b->colour = colour;
    b->textureColumn = textureColumn;
    b->textureRow = textureRow;
    b->textureSet = textureSet;
    b->kind = kind;
    b->fade = 1.0f;
    b->alive = 1;
    b->pieceCount = SplinterKind(kind).pieces;
    MaterialFromColorSpec(&b->material, colour, SPLINTER_SPECULAR);
    // StartPiece reads the burst's position and kind, so both must be set before this loop.
    for (int i = 0; i < b->pieceCount; i++)
        StartPiece(b->pieces[i], *b, i);
    list->Append(node);
    return true;
}

void CSplinterBursts::Update(float dt)
{
    if (!list)
        return;
    for (SPtrListNode* n = list->head; n; n = n->next)
    {
        SSplinterBurst& b = Burst(n);
        // The fade alone would end a burst after two seconds; the shrinking normally ends it
        // earlier.
        b.fade -= FADE_RATE * dt;
        if (b.fade <= 0)
            b.alive = 0;
        else
            StepPieces(b, dt);
    }
    // Removal waits for a pass of its own, in which the next node is saved before the current one
    // goes.
    SPtrListNode* n = list->head;
    while (n)
    {
        SPtrListNode* next = n->next;
        if (!Burst(n).alive)
            list->Remove(n);
        n = next;
    }
}

bool CSplinterBursts::Render(IDirect3DDevice9* device)
{
    if (!device || !list)
        return true;
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    // Colour is the texture multiplied by the lighting, but alpha is the lit colour's alone, so
    // the fade acts evenly over the piece.
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC);
    // The world matrix scales the models, and their normals with them. Without renormalising, the
    // lighting would change as a piece shrinks.
    device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    // Two texture coordinates must pass through the texture matrix, or the cell chosen by BindCell
    // would have no effect.
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);

    D3DXMATRIX scene;
    SceneRotation(&scene);
    // The null start forces a bind for the first burst, whatever texture was set before. After
    // that, neighbouring bursts with the same cell share one bind.
    const SSplinterBurst* before = nullptr;
    for (SPtrListNode* n = list->head; n; n = n->next)
    {
        const SSplinterBurst& b = Burst(n);
        device->SetMaterial(&b.material);
        if (!before || !SameCell(b, *before))
            BindCell(device, b);
        before = &b;
        DrawPieces(device, b, scene);
    }

    // The texture transform is switched off so that later drawing does not inherit the last cell.
    // Culling, filters, blend factors and normalising stay as set above.
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetTexture(0, nullptr);
    return true;
}

bool CSplinterBursts::Clear()
{
    if (list)
        list->DeleteAll();
    return true;
}

bool CSplinterBursts::Release()
{
    // The list object itself stays, so Add works again after a release; only the destructor
    // deletes it.
    return Clear();
}

int CSplinterBursts::Count() const
{
    int n = 0;
    if (list)
        for (const SPtrListNode* node = list->head; node; node = node->next)
            n++;
    return n;
}
