// One play step of the blocks: what each block does on its own, what the moving ones run into,
// the removals, the blast blocks going off and the large blocks popping.
#include "engine/animation.h"
#include "engine/appstate.h"
#include "engine/sound.h"
#include "fx/explosions.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/field.h"
#include "game/game.h"
#include "game/machine.h"
#include "game/mixers.h"
#include "platform/win32/time.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

constexpr int WORK_LIST_MAX = 200;
constexpr int BLAST_CENTRES_MAX = 5;
constexpr float SLIDE_SPEED = 3; // times the fall speed
constexpr float PUSH_SPEED = 15; // pushers and rams
constexpr float SINK_SPEED = 5;
constexpr float CELL_WIDTH = 12;
constexpr float THROB_LOW = 0.85f;
constexpr float OPTIONAL_THROB_RATE = 0.4f;
constexpr float RAM_THROB_RATE = 0.1f;
constexpr float PISTON_REACH = 1.5f;
constexpr float CRATE_SWING = 0.0942478f;

constexpr D3DCOLOR GENERATOR_GLOW = 0xFFFF00FF;
constexpr D3DCOLOR GENERATOR_SPARK = 0xFFFFBB00;
constexpr int GENERATOR_GLOW_EFFECT = 8;
constexpr int GENERATOR_TEXTURE = 2;
constexpr D3DCOLOR CRUSH_FLASH = 0xFFFFFF00;
constexpr D3DCOLOR CRUSH_FIRE = 0xFFFF0000;

// Directions of the mixers the generators launch, one after the other.
const D3DXVECTOR3 LAUNCH_DIRECTIONS[] = {
    {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 1, 0},
};
constexpr int LAUNCH_DIRECTION_COUNT = 5;

// Mixer kinds by level: a fixed kind, or with `random` kinds one of the first that many.
struct SLaunchKinds
{
    int firstLevel, lastLevel;
    int kind, random;
};
const SLaunchKinds LAUNCH_KINDS[] = {
    {1, 2, 0, 0}, {3, 4, 1, 0}, {5, 6, 2, 0}, {7, 10, 0, 3}, {11, 100, 0, 6},
};

// Blocks listed during the first walk, tested against the others after it.
struct SWorkList
{
    CBlock* blocks[WORK_LIST_MAX];
    int count = 0;
    void Add(CBlock* b)
    {
        if (count < WORK_LIST_MAX)
            blocks[count++] = b;
    }
};

struct SBlockStep
{
    SWorkList sliding, sinking, rams;
    int destroyed = 0; // removals due after the collisions
    SBlockCell centres[BLAST_CENTRES_MAX];
    int centreCount = 0;
    int scheduled = 0; // removals due at the end of the step
};

void Explode(const D3DXVECTOR3& at, D3DCOLOR colour, int type = 0, int texture = 0)
{
    g_explosions.Add(g_app.device, at.x, at.y, at.z, colour, type, texture);
}

// The block goes: no hit points, an explosion in its colour, one removal due.
void Destroy(CBlock& b, int& removals)
{
    b.hitPoints = 0;
    Explode(b.position, b.colour);
    removals++;
}

float CellCentreX(int column)
{
    return CELL_WIDTH * column + 6 - g_field.halfWidth + g_field.margin;
}

// Up or down by rate x dt x speed between the low bound and 1, the speed turning at each bound;
// back at 1 the throb is over.
void Throb(float& value, float& speed, float rate, BYTE& throbbing, float dt)
{
    value -= dt * speed * rate;
    if (value > 1)
    {
        value = 1;
        speed = -speed;
        throbbing = 0;
    }
    if (value < THROB_LOW)
    {
        value = THROB_LOW;
        speed = -speed;
    }
}

void LaunchMixer(int kind, const D3DXVECTOR3& direction, const D3DXVECTOR3& at)
{
    g_mixers.Add(kind, direction, at, false);
}

bool MixerOver(const CBlock& b)
{
    for (SPtrListNode* node = g_mixers.list->head; node; node = node->next)
    {
        const SMixer& m = *static_cast<SMixer*>(node->item);
        const float r = m.radius;
        if (m.x + r >= b.position.x - 6 && m.x - r <= b.position.x + 6 &&
            m.y + r >= b.position.y - 9 && m.y - r <= b.position.y + 3)
            return true;
    }
    return false;
}

void FireGenerator(CBlockField& field, const CBlock& b)
{
    const D3DXVECTOR3& direction = LAUNCH_DIRECTIONS[field.launchIndex];
    const D3DXVECTOR3 at(b.position.x, b.position.y - 3, b.position.z);
    if (b.layer == 0)
    {
        LaunchMixer(GeneratorMixerKind(g_game.level), direction, at);
        field.mixersOut++;
    }
    Explode(at, GENERATOR_GLOW, GENERATOR_GLOW_EFFECT, GENERATOR_TEXTURE);
    Explode(at, GENERATOR_SPARK, 0, GENERATOR_TEXTURE);
    field.launchIndex = (field.launchIndex + 1) % LAUNCH_DIRECTION_COUNT;
}

// A generator fires while its mixers may fly and none hovers over it.
void RunGenerator(CBlockField& field, CBlock& b, float dt)
{
    b.generatorClear = MixerOver(b) ? 0 : 1;
    if (field.mixersOut >= field.generatorsLeft * field.mixersPerGenerator || !b.generatorClear)
        return;
    b.generatorTimer -= dt;
    if (b.generatorTimer >= 0)
        return;
    b.generatorTimer = b.generatorInterval;
    FireGenerator(field, b);
}

// The block takes the next cell along its row in the grid, all of its cells.
void CrossColumn(CBlockField& field, CBlock& b)
{
    field.UnmarkBlock(b);
    b.column += b.direction.x > 0 ? 1.0f : -1.0f;
    field.MarkBlock(b);
    b.position.x = CellCentreX(int(b.column));
    b.slideOffset = 0;
}

// A sliding block moves along its row and turns at the walls; false when it turned.
bool Slide(CBlockField& field, CBlock& b, SBlockStep& step, float dt)
{
    if (!b.moving || b.hitPoints <= 0 || b.fallDistance != 0)
        return true;
    const float move = dt * b.fallSpeed * SLIDE_SPEED * b.direction.x;
    b.slideOffset += move;
    if (std::fabs(b.slideOffset) < CELL_WIDTH)
        b.position.x += move;
    else
        CrossColumn(field, b);
    const float W = g_field.halfWidth;
    if (b.LeftEdge() < -W)
    {
        b.direction.x = 1;
        b.position.x = 6 - W + 0.1f;
        return false;
    }
    if (b.RightEdge() > W)
    {
        b.direction.x = -1;
        b.position.x = W - (b.RightEdge() - b.position.x) - 0.1f;
        return false;
    }
    step.sliding.Add(&b);
    return true;
}

// The crate of the supply airplane: it grows in, swings and sheds its parachute, then hops.
void RunCrate(CBlock& b, float dt)
{
    b.pulseScale = std::min(1.0f, b.pulseScale + dt * 1.5f);
    if (b.parachuteAlpha > 0 && b.parachuteAlpha < 1)
        for (D3DMATERIAL9* m : {&b.whiteMaterial, &b.blueMaterial, &b.redMaterial, &b.greyMaterial})
            m->Diffuse.a = m->Ambient.a = b.parachuteAlpha;
    PingPong(b.swingDirection, -CRATE_SWING, CRATE_SWING, 0.35f, b.swingAngle, dt);
    if (b.fallDistance < 9 && b.parachuteAlpha > 0)
        b.parachuteAlpha = std::max(0.0f, b.parachuteAlpha - dt * 2.5f);
    if (b.bouncesLeft == 0)
    {
        b.bouncesLeft = -1;
        b.hopDelayTimer = b.hopDelay;
    }
    if (b.hopDelayTimer > 0)
    {
        b.hopDelayTimer -= dt;
        if (b.hopDelayTimer < 0)
        {
            b.bouncesLeft = b.hopCount;
            b.hopDelayTimer = 0;
        }
    }
    if (b.fallDistance < 0.5f)
        BounceStep(15, b.hopCount, b.bouncesLeft, b.hopDirection, 0, 0, 1, 2, b.hopHeight, dt);
}

bool OverlapsBat(const CBlock& b)
{
    const CMachine& bat = g_machine;
    return b.position.y - b.halfHeight <= bat.y + bat.halfHeight &&
           b.position.y + b.halfHeight >= bat.y - bat.halfHeight &&
           b.position.x + b.halfWidth >= bat.x - bat.halfWidth &&
           b.position.x - b.halfWidth <= bat.x + bat.halfWidth;
}

// A sinking block came down on the bat while a ball was in play: the bat flies apart and the
// balls go.
void CrushBat()
{
    CMachine& bat = g_machine;
    bat.StartBreakApart();
    g_balls.ApplyToAll(BALL_FLASH);
    g_balls.RemoveAll();
    g_sound.Play(SOUND_BREAK, false, true);
    g_sound.Play(SOUND_BAT_CRUSHED, false, true);
    Explode(D3DXVECTOR3(bat.x, bat.y - 14, bat.z), CRUSH_FLASH);
    Explode(D3DXVECTOR3(bat.x + 4.5f, bat.y - 11, bat.z - 3), CRUSH_FIRE);
    Explode(D3DXVECTOR3(bat.x - 4.5f, bat.y - 11, bat.z - 3), CRUSH_FIRE);
}

// A sinking block moves a row down at a time; it breaks at the bottom, at the top and on the bat.
void Sink(CBlock& b, SBlockStep& step, float dt)
{
    const float T = g_field.top;
    if (b.state)
    {
        const float move = dt * b.fallSpeed * SINK_SPEED;
        b.sinkOffset -= move;
        if (std::fabs(b.sinkOffset) < 6.0f * float(b.cellsMoved + 1))
            b.position.y -= move;
        else
        {
            b.cellsMoved++;
            b.state = 0;
            b.position.y = T - g_field.margin - b.halfHeight - 2 * b.halfHeight * b.row;
        }
    }
    const float bottom = b.position.y - b.halfHeight, top = b.position.y + b.halfHeight;
    const float floor = g_machine.shieldTime > 0 ? 7 - T : 5.5f - T;
    if (bottom <= floor || top >= T)
    {
        Destroy(b, step.destroyed);
        return;
    }
    if (OverlapsBat(b))
    {
        Destroy(b, step.destroyed);
        if (g_balls.list->head)
            CrushBat();
        return;
    }
    step.sinking.Add(&b);
}

// Into position by the given speed; once a cell is crossed, at the centre of the cell.
bool MoveAlongRow(CBlock& b, float speed, float dt)
{
    const float move = dt * b.fallSpeed * speed * b.direction.x;
    b.slideOffset += move;
    if (std::fabs(b.slideOffset) < CELL_WIDTH)
    {
        b.position.x += move;
        return false;
    }
    return true;
}

bool AtTheWalls(const CBlock& b)
{
    const float W = g_field.halfWidth;
    return b.position.x - b.halfWidth <= -W || b.position.x + b.halfWidth >= W;
}

// The piston works; a pusher set going by a hit runs one cell and breaks at a wall.
void RunPusher(CBlock& b, SBlockStep& step, float dt)
{
    if (b.Type().PushStep() < 0)
        PingPong(b.animationSpeed, 0, PISTON_REACH, 1, b.pistonOffset, dt);
    else
        PingPong(b.animationSpeed, -PISTON_REACH, 0, -1, b.pistonOffset, dt);
    if (!b.state)
        return;
    if (MoveAlongRow(b, PUSH_SPEED, dt))
    {
        b.position.x = CellCentreX(int(b.column)); // the hit already moved its cell
        b.slideOffset = 0;
        b.state = 0;
    }
    if (b.state && AtTheWalls(b))
        Destroy(b, step.destroyed);
}

// A switched-on ram throbs; a travelling one leaves its cell and runs through its row to a wall,
// tested against the others at once and then every 6 units.
void RunRam(CBlockField& field, CBlock& b, SBlockStep& step, float dt)
{
    Throb(b.throbScale, b.animationSpeed, RAM_THROB_RATE, b.throbbing, dt);
    if (b.direction.x == 0)
        return;
    const float move = dt * b.fallSpeed * PUSH_SPEED * b.direction.x;
    b.slideOffset += move;
    b.position.x += move;
    if (std::fabs(b.slideOffset) >= CELL_WIDTH && b.occupiesGrid)
    {
        field.UnmarkBlock(b);
        b.occupiesGrid = 0;
    }
    if (AtTheWalls(b))
        Destroy(b, step.destroyed);
    else if (std::fabs(b.slideOffset) >= 6.0f * float(b.cellsMoved))
    {
        b.cellsMoved++;
        step.rams.Add(&b);
    }
}

// Steps a to h for one block.
void RunBlock(CBlockField& field, CBlock& b, SBlockStep& step, float dt)
{
    const SBlockType& t = b.Type();
    if (t.Turns())
        b.spinAngle += dt * b.animationSpeed;
    if (t.IsGenerator())
        RunGenerator(field, b, dt);
    if (!Slide(field, b, step, dt))
        return;
    if (t.IsCrate())
        RunCrate(b, dt);
    if (t.IsOptional() && b.throbbing)
        Throb(b.pulseScale, b.animationSpeed, OPTIONAL_THROB_RATE, b.throbbing, dt);
    if (t.IsSinking())
        Sink(b, step, dt);
    if (t.IsPusher())
        RunPusher(b, step, dt);
    if (t.IsRam() && b.state)
        RunRam(field, b, step, dt);
}

// What the moving blocks listed in the walk run into.
void CollideListed(CBlockField& field, SBlockStep& step)
{
    for (int i = 0; i < step.sliding.count; i++)
    {
        CBlock* b = step.sliding.blocks[i];
        if (field.CollideMovingBlock(b, true) != 0)
            b->direction.x = -b->direction.x;
    }
    for (int i = 0; i < step.sinking.count; i++)
    {
        CBlock* b = step.sinking.blocks[i];
        if (b->state || field.CollideMovingBlock(b, false) != 0 || b->position.z != 0)
            continue;
        b->state = 1;
        const int c = int(b->column), r = int(b->row), k = int(b->layer);
        field.MoveMark(c, r, k, c, r + 1, k);
        b->row += 1;
    }
    for (int i = 0; i < step.rams.count; i++)
        step.destroyed += field.CollideMovingBlock(step.rams.blocks[i], true);
}

// The second walk: blast blocks without hit points go off once their time is up (at most five
// in a step), large ones pop for one step before they go.
void DetonateAndPop(CBlockField& field, SBlockStep& step, float dt)
{
    for (SPtrListNode* node = field.blocks->head; node; node = node->next)
    {
        CBlock& b = *static_cast<CBlock*>(node->item);
        if (b.hitPoints != 0)
            continue;
        if (b.Type().IsBlast())
        {
            if (b.removalTimer > 0)
                b.removalTimer -= dt;
            if (b.removalTimer > 0)
                continue;
            step.centres[step.centreCount++] = {int(b.column), int(b.row), int(b.layer)};
            Explode(b.position, b.colour);
            step.scheduled++;
            if (step.centreCount == BLAST_CENTRES_MAX)
                return;
        }
        else if (b.IsLarge())
        {
            if (b.removalTimer > 0 && b.pulseScale > 0)
            {
                b.removalTimer = 0;
                b.pulseScale -= dt * b.animationSpeed * 0.7f;
                b.visible = 0;
                b.position -= dt * b.animationSpeed * 0.6f * b.popOffset;
                field.cells.Follow(&b);
            }
            else
                step.scheduled++;
        }
    }
}

void RemoveBlocks(CBlockField& field, int count)
{
    for (int i = 0; i < count; i++)
        field.RemoveDestroyedBlock();
}

} // namespace

int GeneratorMixerKind(int level)
{
    for (const SLaunchKinds& k : LAUNCH_KINDS)
    {
        if (level < k.firstLevel || level > k.lastLevel)
            continue;
        if (k.random == 0)
            return k.kind;
        std::srand(timeGetTime());
        return std::rand() % k.random;
    }
    return 0;
}

void CBlockField::Update(float dt)
{
    SBlockStep step;
    if (breakSoundCooldown > 0)
        breakSoundCooldown = std::max(0.0f, breakSoundCooldown - dt);
    for (SPtrListNode* node = blocks->head; node; node = node->next)
    {
        CBlock* b = static_cast<CBlock*>(node->item);
        RunBlock(*this, *b, step, dt);
        cells.Follow(b);
    }
    CollideListed(*this, step);
    RemoveBlocks(*this, step.destroyed);
    DetonateAndPop(*this, step, dt);
    if (step.centreCount > 0)
    {
        SCaughtRams rams;
        step.scheduled += BlastAround(step.centres, step.centreCount, BLAST, rams);
        if (rams.count > 0)
            StartSliding(rams.rams[rams.count - 1]);
    }
    RemoveBlocks(*this, step.scheduled);
}
