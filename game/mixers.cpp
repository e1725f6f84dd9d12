/*
 * Moves, collides, scores and draws a linked list of multi-part models. Update takes the mixers in
 * list order through flight, spin, walls, the mixers after them, the bat and the blocks; one
 * killed on the way goes through Die, which marks it but leaves it in the list. RemoveDeadMixer
 * takes the marked ones out after the walk and pays the score, so no node disappears while the
 * list is being walked. Two tables indexed by mixer type hold what differs between kinds. Load has
 * to run before Draw, which uses the type as mesh id.
 */
#include "game/mixers.h"

#include "engine/appstate.h"
#include "engine/font.h"
#include "engine/material.h"
#include "engine/scene.h"
#include "engine/sound.h"
#include "fx/explosions.h"
#include "fx/messages.h"
#include "fx/splinters.h"
#include "game/blockfield.h"
#include "game/bonuses.h"
#include "game/field.h"
#include "game/game.h"
#include "game/machine.h"
#include "platform/win32/win32.h"

#include <cmath>
#include <cstdlib>

namespace
{

constexpr int PUSH_OUT_MOVES = 200;
constexpr float FLIGHT_SPEED = 20;
constexpr float SHIELD_LINE_ABOVE = 2; // a mixer this far over its bounce point dies on it
constexpr float CRUSHING_DEPTH = 1;    // into a block
constexpr float DEEPEST_BLOCKS = -10;  // blocks this deep or deeper pass behind mixers
constexpr int SOUND_REMOVED = 0;
// One entry is drawn at random, so repeats act as weights: 18 fills three of the six places, 23
// two and 24 one.
constexpr int SCORE_BONUS_KINDS[6] = {18, 18, 18, 23, 23, 24};

struct SMixerKind
{
    const char* file;
    // Mesh subsets 0 to partCount - 1 are drawn; the count may exceed the looks listed in
    // PART_LOOKS.
    int partCount;
    // Added to the starting z, which is 0 in play and the given position's z for an exhibit.
    float depthOffset;
    float scaleRate, smallestScale;
};

// The row number is the mixer type, the mesh id and the row in PART_LOOKS, so the three orders can
// only change together.
constexpr SMixerKind MIXER_KINDS[MIXER_KIND_COUNT] = {
    {"graphics\\models\\mixers\\m_1.x", 4, 0, 0.55f, 0.85f},
    {"graphics\\models\\mixers\\m_2.x", 4, -3, 0.55f, 0.85f},
    {"graphics\\models\\mixers\\m_3.x", 10, -3, 0.55f, 0.85f},
    {"graphics\\models\\mixers\\m_4.x", 2, -1, 0.35f, 0.75f},
    {"graphics\\models\\mixers\\m_5.x", 3, -1.5f, 0.55f, 0.85f},
    {"graphics\\models\\mixers\\m_6.x", 3, -2, 0.35f, 0.75f},
};

// These values index both MIXER_COLOURS and the materials array that Load fills from it.
enum EMixerMaterial
{
    BLUE,
    RED,
    YELLOW,
    GREEN
};
constexpr D3DCOLOR MIXER_COLOURS[4] = {0xFF0000FF, 0xFFFF0000, 0xFFFFFF00, 0xFF00FF00};

enum EPartAngle
{
    ANGLE_A,
    ANGLE_B,
    ANGLE_C
};

// How one part is drawn: its material, and its world before T x scene: scaled by the mixer's
// scale, moved by pulse A along x or z (times the sign given), turned about z by an angle. A
// part that keeps the previous world sets only its material.
struct SPartLook
{
    int material;
    // Draws with the world matrix the part before it left on the device, so the first part of a
    // kind must not set this.
    bool keepsWorld;
    bool scaled;
    float pulseX, pulseZ;
    EPartAngle angle;
    float angleSign;
};

constexpr int PARTS_MAX = 10;
struct SKindLooks
{
    int listed;
    SPartLook parts[PARTS_MAX];
};

// The third row serves a kind of 10 parts with 5 looks: parts 5 to 9 all take look 4, the red one
// turned by -B.
constexpr SKindLooks PART_LOOKS[MIXER_KIND_COUNT] = {
    {4,
     {{BLUE, false, false, 0, 0, ANGLE_A, 1},
      {RED, true},
      {YELLOW, true},
      {GREEN, false, false, 0, 0, ANGLE_A, -1}}},
    {4,
     {{YELLOW, false, false, 1, 0, ANGLE_C, 1},
      {YELLOW, false, false, -1, 0, ANGLE_C, 1},
      {RED, false, false, 0, 0, ANGLE_B, -1},
      {BLUE, false, false, 0, 0, ANGLE_C, 1}}},
    {5,
     {{BLUE, false, false, 0, 0, ANGLE_A, 1},
      {GREEN, false, false, 0, 0, ANGLE_A, 1},
      {YELLOW, false, false, 0, 0, ANGLE_A, 1},
      {YELLOW, false, false, 0, 0, ANGLE_B, -1},
      {RED, false, false, 0, 0, ANGLE_B, -1}}},
    {2, {{YELLOW, false, true, 0, 0, ANGLE_B, 1}, {RED, true}}},
    {3,
     {{GREEN, false, true, 0, 1, ANGLE_B, -1},
      {RED, false, true, 0, -1, ANGLE_B, -1},
      {BLUE, false, true, 0, 0, ANGLE_B, -1}}},
    {3,
     {{YELLOW, false, true, 0, 0, ANGLE_B, 1},
      {RED, false, false, 0, 1, ANGLE_B, -1},
      {BLUE, false, false, 0, 0, ANGLE_B, -1}}},
};

void Normalise(D3DXVECTOR3& v)
{
    D3DXVec3Normalize(&v, &v);
}

// The next pointer is read after f returns, so f must not take the node out of the list.
template <class F> void ForEachMixer(CPtrList* list, F f)
{
    for (SPtrListNode* node = list->head; node; node = node->next)
        f(*static_cast<SMixer*>(node->item));
}

// Out of the face of the block it entered, 1.05 radii away, turned away from the block.
void BounceOff(SMixer& m, const CBlock& b, int face)
{
    const float r = m.radius;
    // The sign of the direction is set, not flipped, so a second contact cannot send the mixer
    // back into the block. With a radius of 5.5 the centre lands 5.775 from the edge, which leaves
    // a gap of 0.275.
    switch (face)
    {
    case SBlockFace::LEFT:
        m.x = b.LeftEdge() - 1.05f * r;
        m.direction.x = -std::fabs(m.direction.x);
        break;
    case SBlockFace::RIGHT:
        m.x = b.RightEdge() + 1.05f * r;
        m.direction.x = std::fabs(m.direction.x);
        break;
    case SBlockFace::BOTTOM:
        m.y = b.BottomEdge() - 1.05f * r;
        m.direction.y = -std::fabs(m.direction.y);
        break;
    default:
        m.y = b.TopEdge() + 1.05f * r;
        m.direction.y = std::fabs(m.direction.y);
        break;
    }
}

// Blocks a mixer flies past: large ones on their way out, generators, those whose removal is
// due and those far behind the playing plane.
bool PassesBehind(const CBlock& b)
{
    return (b.IsLarge() && b.hitPoints <= 0) || b.Type().IsGenerator() || b.removalTimer <= 0 ||
           b.position.z <= DEEPEST_BLOCKS;
}

} // namespace

int SMixer::PushOut(const SMixer& other)
{
    // With a unit direction and the speed of 10 set in Add, one move is 0.05 units.
    const D3DXVECTOR3 step = -direction * 0.005f * speed;
    int moves = 0;
    // The first move comes before any test, so the result is at least 1. If the overlap does not
    // end, the loop gives up after 201 moves, about 10 units.
    do
    {
        x += step.x;
        y += step.y;
        z += step.z;
        moves++;
    } while (moves <= PUSH_OUT_MOVES && CirclesOverlap(*this, other));
    return moves;
}

CMixers::CMixers() : killCounter(0), list(new CPtrList), count(0), kills(0) {}

CMixers::~CMixers()
{
    list->DeleteAll();
    delete list;
}

bool CMixers::Load()
{
    for (int i = 0; i < 4; i++)
        MaterialFromColorSpec(&materials[i], MIXER_COLOURS[i], 0.25f);
    // Stops at the first file that fails; the meshes loaded before it stay in the list.
    for (const SMixerKind& kind : MIXER_KINDS)
        if (!models.Load(kind.file))
        {
            MessageBoxA(nullptr, "Could't load the mixer meshes", "Quorvex 2", MB_ICONERROR);
            return false;
        }
    return models.RestoreDevice();
}

void CMixers::Add(int type, const D3DXVECTOR3& direction, const D3DXVECTOR3& position, bool demo)
{
    // An unknown type becomes type 0, which keeps the table lookups by type in range.
    if (type < 0 || type >= MIXER_KIND_COUNT)
        type = 0;
    const SMixerKind& kind = MIXER_KINDS[type];
    SMixer* m = new SMixer{};
    m->radius = MIXER_RADIUS;
    m->x = position.x;
    m->y = position.y;
    m->z = (demo ? position.z : 0) + kind.depthOffset;
    m->type = type;
    m->partCount = kind.partCount;
    m->scale = 1;
    // Spin passes the scale rate negated, so with all three directions at 1 the pulses grow from 0
    // while the scale shrinks from 1.
    m->scaleDirection = m->pulseADirection = m->pulseBDirection = 1;
    m->direction = direction;
    Normalise(m->direction);
    // PushOut takes its step length from this; flight goes by FLIGHT_SPEED instead.
    m->speed = 10;
    m->alive = 1;
    m->demo = demo ? 1 : 0;
    list->Append(new SPtrListNode{m, nullptr});
    count++;
}

void CMixers::Spin(SMixer& m, float dt)
{
    const SMixerKind& kind = MIXER_KINDS[m.type];
    m.spinA += 5 * dt;
    m.spinB += 3.5f * dt;
    m.spinC += 2 * dt;
    // Moves a value towards one limit and turns it round on passing it. Without the clamp, an
    // overshoot after a long dt could still be out of range one step later and turn the direction
    // the wrong way again.
    auto bounce = [dt](float& value, float& direction, float rate, float low, float high)
    {
        value += dt * direction * rate;
        if (value > high || value < low)
        {
            value = value > high ? high : low;
            direction = -direction;
        }
    };
    bounce(m.pulseA, m.pulseADirection, 7, 0, 2.5f);
    bounce(m.pulseB, m.pulseBDirection, 4, 0, 2);
    // At a rate of 0.55 the scale falls from 1 to 0.85 in about 0.27 seconds, then climbs back at
    // the same pace.
    bounce(m.scale, m.scaleDirection, -kind.scaleRate, kind.smallestScale, 1);
}

bool CMixers::MeetWalls(SMixer& m)
{
    const float r = m.radius, w = g_field.halfWidth, top = g_field.top;
    // The lowest height for the centre: the floor lies at bottomMargin - top, one radius below.
    const float bottom = r - top + g_field.bottomMargin;
    if (m.x >= w - r)
    {
        m.x = w - 1.05f * r;
        m.direction.x = -std::fabs(m.direction.x);
    }
    if (m.x <= r - w)
    {
        m.x = 1.05f * r - w;
        m.direction.x = std::fabs(m.direction.x);
    }
    if (m.y >= top - r)
    {
        m.y = top - 1.05f * r;
        m.direction.y = -std::fabs(m.direction.y);
    }
    // While the shield runs, the deadly line lies 2 above the bounce height, so a sinking mixer
    // dies before it can bounce. The false result makes Update leave out the rest of its step.
    if (g_machine.shieldTime != 0)
    {
        if (m.y <= bottom + SHIELD_LINE_ABOVE)
        {
            Die(m);
            return false;
        }
    }
    else if (m.y <= bottom)
    {
        m.y = g_field.bottomMargin + 1.05f * r - top;
        m.direction.y = std::fabs(m.direction.y);
    }
    return true;
}

// Against every later mixer it overlaps: pushed back out (crushed when that took its radius or
// more); two meeting head-on part along the line between them, others trade their courses.
void CMixers::MeetOthers(SPtrListNode* node, SMixer& m)
{
    // Starting after this node means a pair is handled at most once per walk, by whichever mixer
    // comes first in the list.
    for (SPtrListNode* n = node->next; n; n = n->next)
    {
        SMixer& o = *static_cast<SMixer*>(n->item);
        // Two mixers at exactly the same point have no line between their centres to part along,
        // so they are passed over.
        if ((o.x == m.x && o.y == m.y && o.z == m.z) || !CirclesOverlap(m, o))
            continue;
        // Points from the other mixer to this one, and is taken before the push changes the
        // position.
        D3DXVECTOR3 v(m.x - o.x, m.y - o.y, 0);
        Normalise(v);
        const D3DXVECTOR3 was(m.x, m.y, m.z);
        m.PushOut(o);
        const D3DXVECTOR3 moved = D3DXVECTOR3(m.x, m.y, m.z) - was;
        // Moves of 0.05 add up to a radius of 5.5 after about 110, and a mixer that needed so many
        // counts as crushed. Its old place is put back first, so the explosion appears where it
        // was.
        if (D3DXVec3Length(&moved) >= m.radius)
        {
            m.x = was.x;
            m.y = was.y;
            m.z = was.z;
            Die(m);
            return;
        }
        // Zero counts as opposed: (1, 0) and (0, 1) give two zero products and part along v. For
        // (0.6, 0.8) and (0.6, -0.8) the x product is 0.36, so those two swap directions.
        if (m.direction.x * o.direction.x <= 0 && m.direction.y * o.direction.y <= 0)
        {
            m.direction = D3DXVECTOR3(v.x, v.y, 0);
            o.direction = D3DXVECTOR3(-v.x, -v.y, 0);
        }
        else
        {
            const D3DXVECTOR3 mine = m.direction;
            m.direction = D3DXVECTOR3(o.direction.x, o.direction.y, 0);
            o.direction = D3DXVECTOR3(mine.x, mine.y, 0);
        }
        m.direction.z = 0;
    }
}

// Bounces off every block it entered, or dies crushed when it went more than 1 into one.
void CMixers::MeetBlocks(SMixer& m)
{
    for (SPtrListNode* node = g_blockField.blocks->head; node; node = node->next)
    {
        const CBlock& b = *static_cast<CBlock*>(node->item);
        if (PassesBehind(b))
            continue;
        const SBlockFace hit = SphereEnteredFace(m, b);
        if (hit.face == SBlockFace::NONE)
            continue;
        if (hit.penetration > CRUSHING_DEPTH)
        {
            Die(m);
            return;
        }
        // The walk goes on, so the next block is tested against the corrected position.
        BounceOff(m, b, hit.face);
    }
}

void CMixers::Die(SMixer& m)
{
    // Update removes as many mixers as are counted here, so a dead exhibit asks for no removal.
    if (!m.demo)
        kills++;
    g_explosions.Add(g_app.device, m.x, m.y, m.z, MIXER_EXPLOSION, 0, 0);
    m.alive = 0;
    g_sound.Play(SOUND_MIXER_HIT, false, true);
}

void CMixers::Update(IDirect3DDevice9*, float dt, bool move)
{
    kills = 0;
    for (SPtrListNode* node = list->head; node; node = node->next)
    {
        SMixer& m = *static_cast<SMixer*>(node->item);
        // With move false only the flight is left out; spinning and the collision tests still run.
        if (move)
        {
            m.x += m.direction.x * FLIGHT_SPEED * dt;
            m.y += m.direction.y * FLIGHT_SPEED * dt;
            m.z += m.direction.z * FLIGHT_SPEED * dt;
        }
        Spin(m, dt);
        // The help page's exhibits keep their places whatever level is in play.
        if (!m.demo && !MeetWalls(m))
            continue;
        MeetOthers(node, m);
        // Without this test a mixer just crushed could die again on the bat or a block and be
        // counted twice.
        if (!m.alive)
            continue;
        if (SphereHitsBoxSide(m, g_machine) != SIDE_NONE)
            Die(m);
        else if (!m.demo)
            MeetBlocks(m);
    }
    // One call per counted death, since each call takes out a single mixer.
    const int dead = kills;
    for (int i = 0; i < dead; i++)
        RemoveDeadMixer();
}

void CMixers::RemoveDeadMixer()
{
    // Links run forward only, so removal needs the node before; it stays null when the head is the
    // dead one.
    SPtrListNode* previous = nullptr;
    SPtrListNode* node = list->head;
    while (node && static_cast<SMixer*>(node->item)->alive)
    {
        previous = node;
        node = node->next;
    }
    if (!node)
        return;
    SMixer& m = *static_cast<SMixer*>(node->item);
    killCounter++;
    g_game.AddScore(MIXER_SCORE);
    D3DXMATRIX scene;
    SceneRotation(&scene);
    D3DVIEWPORT9 viewport{};
    if (g_app.device)
        g_app.device->GetViewport(&viewport);
    D3DXVECTOR3 s;
    const D3DXVECTOR3 at(m.x, m.y, m.z);
    // The scene rotation serves as the world matrix, as it does in Draw, so the message appears
    // where the mixer is seen.
    D3DXVec3Project(&s, &at, &viewport, &g_projectionMatrix, &g_viewMatrix, &scene);
    const float u = g_app.uiScaleX;
    s.x = s.x / u - 35 * u;
    s.y /= g_app.uiScaleY;
    g_messages.Add(MESSAGE_SCORE, 0, "+200", 0xFFFFFFFF, u * 0.55f, s.x, s.y + u, s.z, s.x, s.y,
                   s.z, s.x, s.y - u, s.z, 0);
    // Kills 1 to 3 only raise the counter; the 4th sets it back to 0 and drops a bonus where the
    // mixer died.
    if (killCounter >= MIXER_KILLS_PER_BONUS)
    {
        killCounter = 0;
        srand(timeGetTime());
        g_bonuses.Drop(g_app.device, m.x, m.y, m.z, SCORE_BONUS_KINDS[rand() % 6], false);
    }
    g_splinters.Add(g_app.device, m.x, m.y, m.z, MIXER_EXPLOSION, 0, 0, 0, 2);
    g_sound.Play(SOUND_REMOVED, false, true);
    list->Remove(node, previous);
    // count is a BYTE, so a step below 0 would wrap to 255.
    if (count > 0)
        count--;
    if (g_blockField.mixersOut > 0)
        g_blockField.mixersOut--;
}

void CMixers::SetPartTransform(IDirect3DDevice9* device, const SMixer& m, int part,
                               const D3DXMATRIX& translation, const D3DXMATRIX& scene,
                               D3DXMATRIX& world)
{
    const SKindLooks& looks = PART_LOOKS[m.type];
    const SPartLook& look = looks.parts[part < looks.listed ? part : looks.listed - 1];
    device->SetMaterial(&materials[look.material]);
    // Leaving before SetTransform is what keeps the previous part's matrix in force.
    if (look.keepsWorld)
        return;
    const float angles[3] = {m.spinA, m.spinB, m.spinC};
    D3DXMATRIX scaling, shift, turn;
    D3DXMatrixScaling(&scaling, m.scale, m.scale, m.scale);
    D3DXMatrixTranslation(&shift, look.pulseX * m.pulseA, 0, look.pulseZ * m.pulseA);
    D3DXMatrixRotationZ(&turn, look.angleSign * angles[look.angle]);
    D3DXMatrixIdentity(&world);
    if (look.scaled)
        world = scaling;
    // Factors apply from left to right. The shift comes before the turn, so a pulsing part slides
    // out along an axis that turns with it, and after the scaling, so the scale does not shorten
    // the slide.
    world = world * shift * turn * translation * scene;
    device->SetTransform(D3DTS_WORLD, &world);
}

void CMixers::Draw(IDirect3DDevice9* device)
{
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // Alpha comes from the diffuse colour alone; the texture's own alpha has no effect.
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    device->SetTexture(0, g_font.buttons[0]);
    SetTextureCell(0.125f, 0, 0);
    D3DXMATRIX scene;
    SceneRotation(&scene);
    ForEachMixer(list,
                 [&](const SMixer& m)
                 {
                     D3DXMATRIX translation, world;
                     // pulseB, between 0 and 2, shifts only the drawn mixer; the collision tests
                     // go on using m.z.
                     D3DXMatrixTranslation(&translation, m.x, m.y, m.demo ? m.z : m.z - m.pulseB);
                     world = translation * scene;
                     for (int part = 0; part < m.partCount; part++)
                     {
                         SetPartTransform(device, m, part, translation, scene, world);
                         models.DrawSubset(m.type, DWORD(part));
                     }
                 });
    // Later drawing on stage 0 would otherwise inherit the texture transform. Culling and specular
    // stay as set above.
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->SetTexture(0, nullptr);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

void CMixers::Clear()
{
    list->DeleteAll();
    count = 0;
    killCounter = 0;
}

// Frees the meshes as well, so Load has to run again before mixers can be drawn; unlike Clear, it
// keeps killCounter.
void CMixers::Release()
{
    models.DestroyAll();
    list->DeleteAll();
    count = 0;
}
