/*
 * Keeps the blocks of a level in a linked list and mirrors them in an occupancy grid of mark
 * counts, a bucket look-up and a list of hidden blocks. The list owns the blocks; the look-up and
 * the hidden list hold bare pointers that must go when a block goes. AddBlock leaves the marking
 * of the grid to its caller. UpdateFalling lowers blocks over free cells and moves their marks at
 * once, while the position follows over time. RemoveDestroyedBlock takes out at most one block per
 * call, and the cells it frees let blocks fall and hidden ones show.
 */
#include "game/blockfield.h"

#include "engine/appstate.h"
#include "engine/sound.h"
#include "fx/explosions.h"
#include "fx/splinters.h"
#include "game/blocktypes.h"
#include "game/bonuses.h"
#include "game/field.h"
#include "game/game.h"
#include "game/lasers.h"
#include "game/lasertowers.h"
#include "game/machine.h"

#include <algorithm>
#include <cstring>

int SplinterPlaces(const CBlock& b, SSplinterPlace places[SPLINTER_PLACES_MAX])
{
    if (!b.IsLarge())
    {
        places[0] = {b.position, SPLINTERS_PLAIN};
        return 1;
    }
    int n = 0;
    const D3DXVECTOR3& p = b.position;
    // The anchor lies in the first column and the top row. A large block of two columns and 4 rows
    // bursts at x, at x + 12 and once more 18 lower, at its last row.
    for (int i = 0; i < b.CellColumns() && n < SPLINTER_PLACES_MAX; i++)
        places[n++] = {D3DXVECTOR3(p.x + 12.0f * i, p.y, p.z), SPLINTERS_LARGE};
    const int rows = b.CellRows();
    if ((rows == 4 || rows == 3) && n < SPLINTER_PLACES_MAX)
        places[n++] = {D3DXVECTOR3(p.x, p.y - (rows == 4 ? 18.0f : 12.0f), p.z), SPLINTERS_LARGE};
    return n;
}

int RandomBonusKind(int chosen, bool superWeaponCharged)
{
    if (!superWeaponCharged)
        return chosen;
    if (chosen == 0 || chosen == 4)
        return 24;
    if (chosen == 5 || chosen == 27)
        return 23;
    return chosen;
}

CBlockField::CBlockField()
    : mixersPerGenerator(3), mixersOut(0), generatorsLeft(0), breakSoundCooldown(0),
      destroyedCount(0), scrollSpeedU(1), scrollSpeedV(1), scrollSpeedW(0), blocks(new CPtrList),
      blockCount(0), requiredCount(0), launchIndex(0), nextListOrder(0), hiddenKnown(false),
      helpClock(0), helpPulse(1), helpPulseDirection(-1), helpSlide(0), helpSlideDirection(1)
{
    D3DXMatrixIdentity(&textureScroll);
    std::memset(grid, 0, sizeof grid);
}

CBlockField::~CBlockField()
{
    // The models went with Release at exit; what is left of the list goes with the field.
    blocks->DeleteAll();
    delete blocks;
}

CBlock* CBlockField::AddBlock(float x, float y, float z)
{
    CBlock* block = new CBlock;
    block->position = D3DXVECTOR3(x, y, z);
    block->subsetCount = 1;
    // Orders grow as the list is appended to, so the lowest order in a look-up is the earliest
    // block in the list.
    block->listOrder = nextListOrder++;
    cells.Add(block);
    hiddenKnown = false;
    SPtrListNode* node = new SPtrListNode;
    node->item = block;
    node->next = nullptr;
    blocks->Append(node);
    blockCount++;
    return block;
}

CBlock* CBlockField::AddCrate(float x, float y)
{
    constexpr int CRATE_LAYER = 12;
    const SBlockType& t = BlockType(CRATE_TYPE);
    CBlock* b = AddBlock(0, 0, 0);
    // Over the last column or the lowest row it still lies in the grid, two rows high.
    const int column =
        std::clamp(int((g_field.halfWidth + x - g_field.margin) / 12), 0, GRID_SIZE - 1);
    // A half height of 6 makes two rows, so the lowest start is row 18 and the second row is still
    // 19.
    const int row = std::clamp(int((g_field.top - y - g_field.margin) / 6), 0,
                               GRID_SIZE - int(t.halfHeight / 3));
    b->column = float(column);
    b->row = float(row);
    b->layer = float(CRATE_LAYER);
    b->type = CRATE_TYPE;
    b->meshId = t.meshId;
    b->textureWord = 0;
    b->fallSpeed = 18;
    b->pulseScale = 0.25f;
    b->parachuteAlpha = 1;
    b->hopDirection = D3DXVECTOR3(0, 0, -1);
    b->hopCount = 3;
    // Stands for a crate that has not landed yet; UpdateFalling puts hopCount in its place at the
    // first landing.
    b->bouncesLeft = -2;
    b->hopHeight = 0;
    b->textureColumn = 4;
    b->textureRow = 7;
    b->yaw = b->pitch = b->roll = 0;
    b->halfWidth = t.halfWidth;
    b->halfHeight = t.halfHeight;
    b->halfDepth = t.halfDepth;
    b->SetColor(0xFFFFFFFF);
    // Replaces the exact drop point by the centre of the chosen cell, so that position and grid
    // agree; layer 12 gives a depth of -72.
    b->position = D3DXVECTOR3(12 * b->column - g_field.halfWidth + g_field.margin + 6,
                              g_field.top - g_field.margin - 3 - 6 * b->row, -6 * b->layer);
    MarkBlock(*b);
    return b;
}

void CBlockField::Clear()
{
    blocks->DeleteAll();
    if (this == &g_blockField)
        ForgetBlock(nullptr);
    cells.Clear();
    // Like the buckets, this list holds pointers to the blocks just deleted, so it has to be
    // emptied before the next removal reads it.
    hiddenBlocks.clear();
    hiddenKnown = false;
    blockCount = 0;
    nextListOrder = 0;
    destroyedCount = 0;
    std::memset(grid, 0, sizeof grid);
}

bool CBlockField::Release()
{
    meshList.DestroyAll();
    // The list goes with its blocks; an empty one takes its place, so that a field released at
    // the window's end plays on as an empty field should the game go on.
    if (blocks)
    {
        blocks->DeleteAll();
        if (this == &g_blockField)
            ForgetBlock(nullptr);
        delete blocks;
    }
    blocks = new CPtrList;
    cells.Clear();
    hiddenBlocks.clear();
    hiddenKnown = false;
    blockCount = 0;
    return true;
}

CBlock* CBlockField::FindBlockAt(const D3DXVECTOR3& p)
{
    for (bool ok = blocks->First(); ok; ok = blocks->Next())
    {
        CBlock* b = static_cast<CBlock*>(blocks->Current());
        // The comparison is exact, so p has to come from the same grid arithmetic as the block's
        // position; the first match in list order wins.
        if (b->position.x == p.x && b->position.y == p.y && b->position.z == p.z)
            return b;
    }
    return nullptr;
}

void CBlockField::GetGridBounds(D3DXVECTOR3& min, D3DXVECTOR3& max)
{
    // The reversed start values let a block in the grid set both ends. An empty list returns them
    // as they are, with min above max. Only x and y are measured.
    min = D3DXVECTOR3(20, 20, 20);
    max = D3DXVECTOR3(0, 0, 0);
    for (bool ok = blocks->First(); ok; ok = blocks->Next())
    {
        const CBlock* b = static_cast<CBlock*>(blocks->Current());
        min.x = std::min(min.x, b->column);
        min.y = std::min(min.y, b->row);
        max.x = std::max(max.x, b->column + (b->halfWidth / 6 - 1));
        max.y = std::max(max.y, b->row + (b->halfHeight / 3 - 1));
    }
}

void CBlockField::ShiftAll(bool positive, bool alongX)
{
    const float halfWidth = g_field.halfWidth, top = g_field.top, margin = g_field.margin;
    const float step = positive ? 1.0f : -1.0f;
    for (bool ok = blocks->First(); ok; ok = blocks->Next())
    {
        CBlock* b = static_cast<CBlock*>(blocks->Current());
        if (alongX)
            b->column += step;
        else
            b->row += step;
        // Recomputed from the cell rather than moved by a step, so rounding cannot add up; a
        // higher row lies lower in y. Follow has to come afterwards, as it compares the new
        // position with the filed one.
        b->position.x = 12 * b->column - halfWidth + margin + 6;
        b->position.y = top - margin - 3 - 6 * b->row;
        b->position.z = -6 * b->layer;
        cells.Follow(b);
    }
}

int CBlockField::CellIndex(int column, int row, int layer)
{
    if (column < 0 || column >= GRID_SIZE || row < 0 || row >= GRID_SIZE || layer < 0 ||
        layer >= GRID_SIZE)
        return -1;
    // Layers run fastest: column 1, row 2, layer 3 is 400 + 40 + 3 = 443.
    return column * GRID_SIZE * GRID_SIZE + row * GRID_SIZE + layer;
}

bool CBlockField::IsOccupied(int column, int row, int layer) const
{
    const int i = CellIndex(column, row, layer);
    return i >= 0 && grid[i] != 0;
}

void CBlockField::AddMark(int column, int row, int layer)
{
    const int i = CellIndex(column, row, layer);
    // 240 is the last value that still takes a mark, so a cell stops at 250, short of where a BYTE
    // would wrap.
    if (i >= 0 && grid[i] <= 250 - GRID_MARK)
        grid[i] += GRID_MARK;
}

void CBlockField::RemoveMark(int column, int row, int layer)
{
    const int i = CellIndex(column, row, layer);
    if (i >= 0)
        grid[i] = grid[i] >= GRID_MARK ? grid[i] - GRID_MARK : 0;
}

void CBlockField::MoveMark(int column, int row, int layer, int toColumn, int toRow, int toLayer)
{
    RemoveMark(column, row, layer);
    AddMark(toColumn, toRow, toLayer);
}

void CBlockField::MarkBlock(const CBlock& b)
{
    const int c0 = int(b.column), r0 = int(b.row), k0 = int(b.layer);
    for (int k = 0; k < b.CellLayers(); k++)
        for (int r = 0; r < b.CellRows(); r++)
            for (int c = 0; c < b.CellColumns(); c++)
                AddMark(c0 + c, r0 + r, k0 + k);
}

void CBlockField::UnmarkBlock(const CBlock& b)
{
    // Works from the block's present cell, so it has to run before column, row or layer change;
    // otherwise marks of other blocks would be taken.
    const int c0 = int(b.column), r0 = int(b.row), k0 = int(b.layer);
    for (int k = 0; k < b.CellLayers(); k++)
        for (int r = 0; r < b.CellRows(); r++)
            for (int c = 0; c < b.CellColumns(); c++)
                RemoveMark(c0 + c, r0 + r, k0 + k);
}

void CBlockField::UpdateFalling(float dt)
{
    requiredCount = 0;
    bool landed = false;
    int lamps = 0;
    for (bool ok = blocks->First(); ok; ok = blocks->Next())
    {
        CBlock* b = static_cast<CBlock*>(blocks->Current());
        if (!b->Type().IsOptional())
            requiredCount++;

        // The n-th lamp's glow is the n-th spray the level reader made (the editor's lamps have
        // none).
        if (b->Type().IsLamp() && this == &g_blockField)
            if (CExplosion* glow = g_explosions.NthOfType(EMITTER_SPRAY, lamps++))
                glow->position =
                    D3DXVECTOR3(b->position.x / 2, b->position.y / 2, b->position.z / 2 - 2.5f);

        const int k = int(b->layer);
        // A block is tested again just before its fall ends, so a longer drop joins on without a
        // landing in between. The bottom layer has nothing to fall to.
        if (k > 0 && b->fallDistance < 0.2f)
        {
            // The lowest layer each column under the block allows; the block may drop to the
            // highest of them.
            const int c0 = int(b->column), r0 = int(b->row);
            int lowest = 0;
            for (int r = 0; r < b->CellRows(); r++)
                for (int c = 0; c < b->CellColumns(); c++)
                    for (int l = k - 1; l >= 0; l--)
                        if (IsOccupied(c0 + c, r0 + r, l))
                        {
                            lowest = std::max(lowest, l + 1);
                            break;
                        }
            // With k = 5 and the highest mark below at layer 2, lowest is 3: the marks drop two
            // layers now, and fallDistance grows by 12 for the position to catch up.
            if (lowest < k)
            {
                const int d = k - lowest;
                for (int l = 0; l < b->CellLayers(); l++)
                    for (int r = 0; r < b->CellRows(); r++)
                        for (int c = 0; c < b->CellColumns(); c++)
                            MoveMark(c0 + c, r0 + r, k + l, c0 + c, r0 + r, k + l - d);
                b->layer = float(lowest);
                b->fallDistance += 6.0f * d;
            }
        }

        if (b->fallDistance > 0)
        {
            const float step = dt * b->fallSpeed;
            b->position.z += step;
            b->fallDistance -= step;
            if (b->fallDistance <= 0)
            {
                b->fallDistance = 0;
                b->fallSpeed = 12;
                // The last step may overshoot, so the depth is set from the layer.
                b->position.z = -6 * b->layer;
                if (!landed)
                {
                    g_sound.Play(SOUND_LANDING, false, true);
                    landed = true;
                }
                if (b->Type().IsCrate() && b->bouncesLeft == -2)
                    b->bouncesLeft = b->hopCount;
            }
            // When only the depth changed, Follow writes it into the entries in place; look-ups
            // compare that depth with their own.
            cells.Follow(b);
        }
    }
}

namespace
{

// The first block without hit points, passing over blast and large blocks while their removal
// timer runs, with the node before it; null when there is none.
SPtrListNode* ChooseDestroyedBlock(CPtrList& blocks, SPtrListNode*& previous)
{
    // Removal from the linked list needs the node before; it stays null when the head is chosen.
    previous = nullptr;
    for (SPtrListNode* node = blocks.head; node; previous = node, node = node->next)
    {
        const CBlock* b = static_cast<CBlock*>(node->item);
        // Every block the walk passes over, the chosen one too, stops being a tower's target.
        g_laserTowers.ForgetTarget(b);
        // Only exactly 0 counts as destroyed; a block with negative hit points stays.
        if (b->hitPoints != 0)
            continue;
        if ((b->Type().IsBlast() || b->IsLarge()) && b->removalTimer > 0)
            continue;
        return node;
    }
    return nullptr;
}

// The score, the glow, the break sound, the grid cells and the splinters of a block that goes;
// only a block of the game that is not over scores and counts down to the random bonus.
void BreakBlock(CBlockField& field, CBlock& b, bool scores)
{
    const SBlockType& type = b.Type();
    if (scores)
        g_game.AddScore(type.points);
    if (type.IsGenerator())
        field.generatorsLeft--;
    // The editor's lamps have no glow of their own; a game's lamp glow stays.
    if (type.IsLamp() && &field == &g_blockField)
        if (CExplosion* glow = g_explosions.FindLampGlow(b))
            glow->life = -1;
    if (field.breakSoundCooldown <= 0)
    {
        // The top byte is the alpha, so an alpha of 0x88 or less sounds like glass.
        g_sound.Play(b.colour <= 0x88FFFFFF ? SOUND_GLASS : SOUND_BREAK, false, true);
        field.breakSoundCooldown += 0.12f;
    }
    // A block without marks must not take those of others in the same cells.
    if (b.occupiesGrid)
        field.UnmarkBlock(b);
    field.destroyedCount++;
    SSplinterPlace places[SPLINTER_PLACES_MAX];
    const int bursts = SplinterPlaces(b, places);
    for (int i = 0; i < bursts; i++)
        g_splinters.Add(g_app.device, places[i].at.x, places[i].at.y, places[i].at.z, b.colour,
                        b.textureColumn, b.textureRow, b.secondAtlas, places[i].kind);
    if (b.bonus == -1 && scores)
        --g_game.blocksBeforeRandomBonus;
}

// After enough blocks without a bonus of their own, a random one falls where the last went.
void DropRandomBonus(const D3DXVECTOR3& at)
{
    // BreakBlock lowers the count for scoring blocks whose bonus is -1; when that takes it from 1
    // to 0, the bonus falls at that same block.
    if (g_game.blocksBeforeRandomBonus > 0)
        return;
    const int chosen = g_game.ChooseNextBonus();
    const int kind = RandomBonusKind(chosen, g_machine.superParts == 3);
    g_bonuses.Drop(g_app.device, at.x, at.y, at.z, kind, false);
}

bool Hidden(const CBlock& b)
{
    // An alpha of 0 or 1 counts as hidden, whatever the other colour bytes are; a lamp does not,
    // however faint.
    return b.colour <= 0x01FFFFFF && !b.Type().IsLamp();
}

// Hidden blocks with nothing in front of them show, with one hit point.
void RevealHidden(CBlockField& field)
{
    std::vector<CBlock*>& hidden = field.hiddenBlocks;
    if (!field.hiddenKnown)
    {
        hidden.clear();
        for (SPtrListNode* node = field.blocks->head; node; node = node->next)
            if (Hidden(*static_cast<CBlock*>(node->item)))
                hidden.push_back(static_cast<CBlock*>(node->item));
        field.hiddenKnown = true;
    }
    // There is no step forward after a removal: the entry moved in from the back still has to be
    // looked at.
    for (size_t i = 0; i < hidden.size();)
    {
        CBlock* b = hidden[i];
        if (!Hidden(*b))
        {
            hidden[i] = hidden.back(); // shown since
            hidden.pop_back();
            continue;
        }
        i++;
        // Higher layers are nearer. A block one layer deep in layer 2 is covered by a mark in
        // layers 3 to 19 over any of its cells.
        const int c0 = int(b->column), r0 = int(b->row), front = int(b->layer) + b->CellLayers();
        bool covered = false;
        for (int r = 0; r < b->CellRows() && !covered; r++)
            for (int c = 0; c < b->CellColumns() && !covered; c++)
                for (int l = front; l < GRID_SIZE && !covered; l++)
                    covered = field.IsOccupied(c0 + c, r0 + r, l);
        if (covered)
            continue;
        if (b->hitPoints > 0)
            b->hitPoints = 1;
        // The alpha of 0x78 is above the limit in Hidden, so the next call drops the block from
        // the list; it is still low enough for the glass sound.
        b->SetColor((b->colour & 0x00FFFFFF) | 0x78000000);
    }
}

} // namespace

void CBlockField::RemoveDestroyedBlock()
{
    // The editor's field is no part of the game: its removals score nothing and drop no bonus.
    const bool inPlay = this == &g_blockField;
    SPtrListNode* previous = nullptr;
    if (SPtrListNode* node = ChooseDestroyedBlock(*blocks, previous))
    {
        CBlock* chosen = static_cast<CBlock*>(node->item);
        // Has to run while the block still exists and before RevealHidden, which reads the grid
        // cells freed here.
        BreakBlock(*this, *chosen, inPlay && !g_game.gameOver);
        // The position outlives the block for the random bonus.
        const D3DXVECTOR3 at = chosen->position;
        if (this == &g_blockField)
            ForgetBlock(chosen);
        // Buckets and hidden list must let go of the block before Remove takes it away, or they
        // would keep a dangling pointer.
        cells.Forget(chosen);
        hiddenBlocks.erase(std::remove(hiddenBlocks.begin(), hiddenBlocks.end(), chosen),
                           hiddenBlocks.end());
        blocks->Remove(node, previous);
        blockCount--;
        if (inPlay)
            DropRandomBonus(at);
    }
    RevealHidden(*this);
}

void CBlockField::RestoreMaterials()
{
    for (bool ok = blocks->First(); ok; ok = blocks->Next())
    {
        CBlock* b = static_cast<CBlock*>(blocks->Current());
        if (b->Type().IsCrate())
            b->BuildCrateMaterials();
    }
}

int CBlockField::GetMeshAndRotation(CBlock* block, INT* subsetCount, D3DXMATRIX* matrix, float dt)
{
    const SBlockType* t = FindBlockType(block->type);
    // The count is only ever set to 2 here, so the caller has to preset it for the other types.
    if (t && t->Bobs() && subsetCount)
        *subsetCount = 2;
    if (!t)
    {
        D3DXMatrixIdentity(matrix);
        return -1;
    }
    if (t->Spins())
    {
        // The angle advances on every call, so a second call in the same frame would turn the
        // block further.
        block->spinAngle += dt * block->animationSpeed;
        D3DXMatrixRotationYawPitchRoll(matrix, 0, block->spinAngle, 0);
    }
    else
        D3DXMatrixRotationYawPitchRoll(matrix, t->yaw, t->pitch, t->roll);
    return t->meshId;
}
