// What moving blocks do to the blocks in their way, the rams set going, the pusher a hit sets
// going, and the blasts that reach the neighbours of a cell.
#include "engine/appstate.h"
#include "engine/sound.h"
#include "fx/explosions.h"
#include "game/blockfield.h"
#include "game/bonuses.h"

#include <cmath>

namespace
{

void Explode(const D3DXVECTOR3& at, D3DCOLOR colour)
{
    g_explosions.Add(g_app.device, at.x, at.y, at.z, colour, 0, 0);
}

void DropBonus(const CBlock& b, const D3DXVECTOR3& at)
{
    g_bonuses.Drop(g_app.device, at.x, at.y, at.z, b.bonus, false);
}

// Centre of one of the block's cells in its anchor layer.
D3DXVECTOR3 CellCentre(const CBlock& b, int c, int r)
{
    return D3DXVECTOR3(b.position.x + 12.0f * c, b.position.y - 6.0f * r, b.position.z);
}

// Pushers, sinking blocks and rams destroy what they run into; other moving blocks stop at it.
bool Destroys(const CBlock& b)
{
    const SBlockType& t = b.Type();
    return t.IsPusher() || t.IsSinking() || t.IsRam();
}

// The blocks a moving block meets: a destroyer meets those of the playing plane only; a large
// block without hit points is on its way out. A one-cell block without hit points is still in
// the way, but a destroyer running along its row does not destroy it a second time (it would
// drop its bonus again).
bool InTheWay(const CBlock& mover, const CBlock& other, bool sideways)
{
    if (&other == &mover)
        return false;
    const bool destroys = Destroys(mover);
    if (destroys && !(other.layer == 0 && other.position.z <= 3))
        return false;
    if (other.hitPoints <= 0 && (other.IsLarge() || (destroys && sideways)))
        return false;
    return true;
}

// A cell of another block that a block moving down runs into: in its column and layer, its
// centre between one row below and the mover's own height.
bool MeetsBelow(const CBlock& mover, const CBlock& other, int column, const D3DXVECTOR3& centre)
{
    return column == int(mover.column) && int(other.layer) == int(mover.layer) &&
           centre.y >= mover.position.y - 6 && centre.y <= mover.position.y;
}

// A cell of another block that a block moving along its row runs into: the cell's near edge
// inside the mover's cell.
bool MeetsBeside(const CBlock& mover, const CBlock& other, int row, const D3DXVECTOR3& centre)
{
    const int layer = int(mover.layer), from = int(other.layer);
    if (row != int(mover.row) || layer < from || layer >= from + other.CellLayers())
        return false;
    const float left = mover.position.x - 6, right = mover.position.x + 6;
    if (mover.direction.x < 0)
        return centre.x + 6 > left && centre.x + 6 < right;
    if (mover.direction.x > 0)
        return centre.x - 6 > left && centre.x - 6 < right;
    return false;
}

// A ram starts along its row, with its sound.
void StartRam(CBlock& ram)
{
    ram.direction = D3DXVECTOR3(float(ram.Type().RamStep()), 0, 0);
    g_sound.Play(SOUND_RAM_START, false, true);
}

// Whether the cell lies beside one of the centres by the rule.
bool Beside(const SBlockCell& cell, const SBlockCell& centre, const SBlastRule& rule)
{
    const int dc = cell.column - centre.column, dr = cell.row - centre.row;
    if (cell.layer == centre.layer)
        return (dc == 0 && (dr == 1 || dr == -1)) || (dr == 0 && (dc == 1 || dc == -1));
    return rule.forward && cell.layer == centre.layer + 1 && dc == 0 && dr == 0;
}

} // namespace

void CBlockField::StartSliding(CBlock* ram)
{
    CBlock* released[BLAST_RAMS_MAX];
    int releasedCount = 0;
    bool pair = false;
    for (SPtrListNode* node = blocks->head; node; node = node->next)
    {
        CBlock* other = static_cast<CBlock*>(node->item);
        if (other == ram || !other->Type().IsRam() || other->position.y != ram->position.y ||
            other->position.z != ram->position.z)
            continue;
        const bool differ = other->type != ram->type;
        if (other->state && ram->hitPoints == 0 && differ && releasedCount < BLAST_RAMS_MAX)
            released[releasedCount++] = other;
        if (differ && other->state && ram->state)
        {
            StartRam(*ram);
            StartRam(*other);
            pair = true;
        }
    }
    if (!pair && ram->hitPoints > 0)
        StartRam(*ram);
    for (int i = 0; i < releasedCount; i++)
        StartRam(*released[i]);
}

int CBlockField::CollideMovingBlock(CBlock* mover, bool sideways)
{
    CBlock& m = *mover;
    for (SPtrListNode* node = blocks->head; node; node = node->next)
    {
        CBlock& o = *static_cast<CBlock*>(node->item);
        if (!InTheWay(m, o, sideways))
            continue;
        for (int r = 0; r < o.CellRows(); r++)
            for (int c = 0; c < o.CellColumns(); c++)
            {
                const int column = int(o.column) + c, row = int(o.row) + r;
                const D3DXVECTOR3 centre = CellCentre(o, c, r);
                if (!sideways)
                {
                    if (!MeetsBelow(m, o, column, centre))
                        continue;
                    if (o.Type().IsSinking() && o.state)
                        continue; // sinking too: it makes room
                    return 1;
                }
                if (!MeetsBeside(m, o, row, centre))
                    continue;
                if (!Destroys(m))
                    return 1;
                if (o.IsLarge())
                    o.popOffset = o.position - centre;
                o.removalTimer = 0;
                o.hitPoints = 0;
                Explode(centre, o.colour);
                DropBonus(o, centre);
                int destroyed = 1;
                if (o.Type().IsBlast())
                {
                    const SBlockCell struck = {column, row, int(o.layer)};
                    SCaughtRams rams;
                    destroyed += BlastAround(&struck, 1, RUN_INTO_BLAST, rams);
                }
                return destroyed;
            }
    }
    return 0;
}

void CBlockField::PushBlock(CBlock& pusher)
{
    pusher.state = 1;
    pusher.slideOffset += 0.1f * pusher.direction.x;
    pusher.position.x += pusher.slideOffset;
    const int run = CollideMovingBlock(&pusher, true);
    // One column on in the grid, while that stays inside it.
    const int step = pusher.Type().PushStep();
    const int column = int(pusher.column), to = column + step;
    if (pusher.hitPoints > 0 && step != 0 && to >= 0 && to < GRID_SIZE)
    {
        const int row = int(pusher.row), layer = int(pusher.layer);
        MoveMark(column, row, layer, to, row, layer);
        pusher.column = float(to);
    }
    cells.Follow(&pusher);
    for (int i = 0; i < run; i++)
        RemoveDestroyedBlock();
}

int CBlockField::TakeHit(CBlock& b, const D3DXVECTOR3& at, CBlock*& ram)
{
    const SBlockType& type = b.Type();
    bool pushed = false;
    if (b.hitPoints > 0)
    {
        if (type.IsHitLamp() && (b.colour >> 24) == 0)
        {
            b.hitPoints++;
        }
        else
        {
            b.hitPoints--;
            if (type.IsHitLamp() && b.hitPoints > 0)
                g_explosions.UpdateBlockEmitter();
        }
        if (type.IsPusher())
        {
            pushed = true;
        }
        else if (type.IsRam())
        {
            if (b.SwitchOnOff())
                ram = &b;
        }
        else if (type.WearsDown() && !b.IsLarge())
        {
            b.subsetCount = b.hitPoints;
        }
    }
    if (type.IsOptional())
    {
        b.animationSpeed = std::fabs(b.animationSpeed);
        b.throbbing = 1;
    }
    if ((b.colour >> 24) == 0)
        b.SetColor((b.colour & 0x00FFFFFF) | 0x78000000);
    int destroyed = 0;
    if (b.hitPoints <= 0)
    {
        b.removalTimer = 0;
        Explode(at, b.colour);
        DropBonus(b, at);
        destroyed = 1;
    }
    else
    {
        g_sound.Play(SOUND_BLOCK_HIT, false, true);
    }
    if (pushed)
        PushBlock(b);
    return destroyed;
}

int CBlockField::BlastAround(const SBlockCell* centres, int count, const SBlastRule& rule,
                             SCaughtRams& rams)
{
    int destroyed = 0;
    for (SPtrListNode* node = blocks->head; node; node = node->next)
    {
        CBlock& b = *static_cast<CBlock*>(node->item);
        if (b.hitPoints <= 0 || (rule.frontOnly && b.position.z > 3))
            continue;
        bool caught = false;
        for (int i = 0; i < count && !caught; i++)
            for (int r = 0; r < b.CellRows() && !caught; r++)
                for (int c = 0; c < b.CellColumns() && !caught; c++)
                {
                    const SBlockCell cell = {int(b.column) + c, int(b.row) + r, int(b.layer)};
                    if (!Beside(cell, centres[i], rule))
                        continue;
                    caught = true;
                    const D3DXVECTOR3 at = CellCentre(b, c, r);
                    b.hitPoints = 0;
                    if (b.Type().IsRam() && rams.count < BLAST_RAMS_MAX)
                        rams.rams[rams.count++] = &b;
                    if (b.Type().IsBlast())
                    {
                        DropBonus(b, at); // it goes off in its own time
                        continue;
                    }
                    Explode(at, b.colour);
                    if (rule.othersDrop)
                        DropBonus(b, at);
                    if (rule.othersAtOnce)
                        b.removalTimer = 0;
                    destroyed++;
                }
    }
    return destroyed;
}

float CBlockField::LowestBlockEdgeAt(float x)
{
    float lowest = 1000;
    bool found = false;
    for (SPtrListNode* node = blocks->head; node; node = node->next)
    {
        const CBlock& b = *static_cast<CBlock*>(node->item);
        if (b.layer != 0 || !(b.LeftEdge() < x && x <= b.RightEdge()))
            continue;
        if (!found || b.BottomEdge() < lowest)
            lowest = b.BottomEdge();
        found = true;
    }
    return lowest;
}
