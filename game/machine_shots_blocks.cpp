// The blocks the shots meet: cell by cell by kind, what each kind does to the block it hit, the
// Wave line's sweep and the shell's blast.
#include "engine/appstate.h"
#include "game/blockfield.h"
#include "game/bonuses.h"
#include "game/field.h"
#include "game/machine_shots.h"

namespace
{

// A shell destroys the blocks beside its hit cell and the cell on top of it, at once, with
// their bonuses.
constexpr SBlastRule SHELL_BLAST = {true, false, true, true};

constexpr int LINE_BLOCKS_MAX = 30; // a returning line that hit more stops

struct SShotHit
{
    CBlock* block = nullptr;
    D3DXVECTOR3 cell{0, 0, 0};
    SBlockCell grid{0, 0, 0};
};

void DropBonus(const CBlock& b, const D3DXVECTOR3& at)
{
    g_bonuses.Drop(g_app.device, at.x, at.y, at.z, b.bonus, false);
}

// Blocks no shot meets: those already destroyed (a large block popping, a blast block or any
// other block whose removal still runs: a second hit would drop its bonus again), a ram on its
// way and a block whose removal is due.
bool PassedBy(const CBlock& b)
{
    if (b.hitPoints <= 0 || b.removalTimer <= 0)
        return true;
    return b.Type().IsRam() && b.direction.x != 0;
}

// Mills and airplanes meet blocks only near the field.
bool NearField(const SShot& s)
{
    const float w = g_field.halfWidth + s.radius, t = g_field.top + s.radius;
    return -w <= s.x && s.x <= w && -t <= s.y && s.y <= t;
}

SShotHit CellHit(CBlock& b, int i, int j, int k)
{
    SShotHit hit;
    hit.block = &b;
    hit.cell =
        D3DXVECTOR3(b.position.x + 12.0f * i, b.position.y - 6.0f * j, b.position.z - 6.0f * k);
    hit.grid = {int(b.column) + i, int(b.row) + j, int(b.layer) + k};
    return hit;
}

// Rockets, shells and bullets: the lower edge of a cell of the playing plane.
bool HitsPlaneCell(const SShot& s, CBlock& b, SShotHit& hit)
{
    if (b.layer != 0 || b.position.y - b.halfHeight - 6 > s.y)
        return false;
    SWall edge{};
    edge.kind = WALL_ALONG_X;
    edge.halfLength = 6;
    edge.z = b.position.z;
    for (int i = 0; i < int(b.halfWidth / 6); i++)
        for (int j = 0; j < int(b.halfHeight / 3); j++)
        {
            edge.x = b.position.x + 12.0f * i;
            edge.y = b.position.y - 6.0f * j - 3;
            if (SphereTouchesWall(s, edge))
            {
                hit = CellHit(b, i, j, 0);
                return true;
            }
        }
    return false;
}

// Mills, airplanes, bombs and beams: every cell of the block in every layer (a bomb only its top
// layer), within the kind's depth.
bool HitsDeepCell(const SShot& s, CBlock& b, SShotHit& hit)
{
    const float tolerance = ShotFacts(s.kind).zTolerance;
    const int layers = int(b.halfDepth / 3);
    for (int i = 0; i < int(b.halfWidth / 6); i++)
        for (int j = 0; j < int(b.halfHeight / 3); j++)
            for (int k = s.kind == SHOT_BOMB ? layers - 1 : 0; k < layers; k++)
            {
                const SShotHit cell = CellHit(b, i, j, k);
                const int side = tolerance == SHOT_UP_TO_Z
                                     ? SphereHitsBlockSideUpToZ(s, cell.cell)
                                     : SphereHitsBlockSideWithinZ(s, cell.cell, tolerance);
                if (side != SIDE_NONE)
                {
                    hit = cell;
                    return true;
                }
            }
    return false;
}

// The supply airplane opens a crate that has landed in the playing plane, without a touch, and
// passes over those still falling.
bool Hits(const SShot& s, CBlock& b, SShotHit& hit)
{
    switch (s.kind)
    {
    case SHOT_ROCKET:
    case SHOT_SHELL:
    case SHOT_BULLET:
        return HitsPlaneCell(s, b, hit);
    case SHOT_AIRPLANE_1:
        if (b.Type().IsCrate())
        {
            if (b.layer != 0)
                return false;
            hit = CellHit(b, 0, 1, 0);
            return true;
        }
        return HitsDeepCell(s, b, hit);
    default:
        return HitsDeepCell(s, b, hit);
    }
}

// The first block in list order the shot hits.
bool FindHit(const SShot& s, SShotHit& hit)
{
    for (SPtrListNode* node = g_blockField.blocks->head; node; node = node->next)
    {
        CBlock& b = *static_cast<CBlock*>(node->item);
        if (!PassedBy(b) && Hits(s, b, hit))
            return true;
    }
    return false;
}

int Destroy(CBlock& b, const D3DXVECTOR3& at, CBlock*& ram)
{
    b.hitPoints = 0;
    b.removalTimer = 0;
    if (b.Type().IsRam())
        ram = &b;
    ShotBurst(at.x, at.y, at.z, b.colour, 0, 0);
    DropBonus(b, at);
    return 1;
}

// What the hit does by kind: a bullet wears the block down and ends; a shell destroys it and
// ends; every other shot destroys it and flies on. Returns the blocks destroyed.
int Strike(SShot& s, const SShotHit& hit, SShotStep& step, CBlock*& ram)
{
    if (s.kind == SHOT_BULLET)
    {
        KillShot(s, step);
        return g_blockField.TakeHit(*hit.block, hit.cell, ram);
    }
    if (s.kind == SHOT_SHELL)
    {
        KillShot(s, step);
        step.trailStops++;
    }
    return Destroy(*hit.block, hit.cell, ram);
}

// The Wave line destroys every block of the playing plane within its reach, bonuses dropped
// where the blocks stand; on its way back it stops after its 31st block.
int SweepBlocks(SShot& s, SShotStep& step, CBlock*& ram)
{
    int destroyed = 0;
    for (SPtrListNode* node = g_blockField.blocks->head; node; node = node->next)
    {
        CBlock& b = *static_cast<CBlock*>(node->item);
        if (PassedBy(b) || b.layer != 0 || b.position.y > s.y + LINE_REACH)
            continue;
        if (s.mode == 0)
            s.mode = 1;
        s.blocksHit++;
        if (s.blocksHit > LINE_BLOCKS_MAX && s.mode == -1)
        {
            KillShot(s, step);
            break;
        }
        b.hitPoints = 0;
        b.removalTimer = 0;
        if (b.Type().IsRam())
            ram = &b;
        DropBonus(b, b.position);
        destroyed++;
    }
    return destroyed;
}

} // namespace

void HitShotBlocks(SShot& shot, float dt, SShotStep& step)
{
    const bool flies =
        shot.kind == SHOT_MILL || shot.kind == SHOT_AIRPLANE || shot.kind == SHOT_AIRPLANE_1;
    if (flies && !NearField(shot))
        return;
    CBlock* ram = nullptr;
    int destroyed = 0;
    SShotHit hit;
    if (shot.kind == SHOT_LINE)
        destroyed = SweepBlocks(shot, step, ram);
    else if (FindHit(shot, hit))
        destroyed = Strike(shot, hit, step, ram);
    if (ram)
        g_blockField.StartSliding(ram);
    if (destroyed > 0 && shot.kind != SHOT_SHELL)
        g_blockField.Update(dt);
    if (destroyed > 0 && shot.kind == SHOT_SHELL)
    {
        SCaughtRams rams;
        destroyed += g_blockField.BlastAround(&hit.grid, 1, SHELL_BLAST, rams);
        for (int i = 0; i < rams.count; i++)
            g_blockField.StartSliding(rams.rams[i]);
    }
    for (int i = 0; i < destroyed; i++)
        g_blockField.RemoveDestroyedBlock();
}
