// The blocks of one level: the block list, the 20 x 20 x 20 occupancy grid, the block models
// and the counters the level flow reads.
#pragma once

#include "engine/meshlist.h"
#include "engine/ptrlist.h"
#include "game/block.h"
#include "game/blockcells.h"

#include <vector>

constexpr int GRID_SIZE = 20;
constexpr int GRID_CELLS = GRID_SIZE * GRID_SIZE * GRID_SIZE;
constexpr BYTE GRID_MARK = 10; // one covering block

// Sounds of the blocks.
constexpr int SOUND_BREAK = 0;
constexpr int SOUND_LANDING = 23;
constexpr int SOUND_GLASS = 27; // a transparent block breaks
constexpr int SOUND_RAM_START = 18;
constexpr int SOUND_BAT_CRUSHED = 19;
constexpr int SOUND_BLOCK_HIT = 3; // a hit the block outlives

// One cell of the grid.
struct SBlockCell
{
    int column, row, layer;
};

// What a blast or a fire spread does to the blocks beside a cell (one row up or down, one column
// left or right in its layer, and with `forward` the cell one layer nearer): they lose their hit
// points; a blast block among them drops its bonus there and goes off in its own time; every other
// one explodes there and is destroyed.
struct SBlastRule
{
    bool forward;      // the cell one layer nearer counts too
    bool frontOnly;    // only blocks of the playing plane (z <= 3) are reached
    bool othersDrop;   // the destroyed ones drop their bonus
    bool othersAtOnce; // the destroyed ones go at once (removal timer 0), large ones too
};
// A fire ball's hit or a blast block the ball hit, a blast block going off, a blast block run into
// by a moving block.
constexpr SBlastRule FIRE_SPREAD = {true, false, true, false};
constexpr SBlastRule BLAST = {true, false, false, true};
constexpr SBlastRule RUN_INTO_BLAST = {false, true, true, true};
constexpr int BLAST_RAMS_MAX = 8;
// The rams a blast or a fire spread caught, in list order.
struct SCaughtRams
{
    CBlock* rams[BLAST_RAMS_MAX];
    int count = 0;
};

// Kind of the mixers a generator launches on a level: fixed on the first levels, later random
// among the first three or all six (the random generator seeded from the clock first).
int GeneratorMixerKind(int level);

// Where the splinters of a removed block burst, and which kind of burst: 0 for a block of one
// cell, 1 for each column of a large block and one more below a block of 3 or 4 rows.
struct SSplinterPlace
{
    D3DXVECTOR3 at;
    int kind;
};
constexpr int SPLINTER_PLACES_MAX = GRID_SIZE + 1; // every column and one below
int SplinterPlaces(const CBlock& block, SSplinterPlace places[SPLINTER_PLACES_MAX]);

// The random bonus that falls: the chosen kind, or with the super weapon charged the weapons
// (0, 4) as 24 and (5, 27) as 23.
int RandomBonusKind(int chosen, bool superWeaponCharged);

// The states the blocks are drawn in: atlas "bt_1.jpg" modulated by the material, the
// material's alpha blended, texture coordinates transformed; and the states after them.
void SetBlockDrawStates(IDirect3DDevice9* device);
void RestoreBlockDrawStates(IDirect3DDevice9* device);

class CBlockField
{
public:
    CBlockField();
    ~CBlockField();

    CBlock* AddBlock(float x, float y, float z);
    // A parachute crate of the supply airplane, dropped over (x, y) in layer 12 and kept inside
    // the grid; its cells are marked like every other block's. The caller gives it its bonus.
    CBlock* AddCrate(float x, float y);
    void Clear();
    bool Release();
    CBlock* FindBlockAt(const D3DXVECTOR3& position);
    void GetGridBounds(D3DXVECTOR3& min, D3DXVECTOR3& max);
    void ShiftAll(bool positive, bool alongX);
    void UpdateFalling(float dt);
    void RemoveDestroyedBlock();
    // One play step of the blocks' behaviours, removals and blasts.
    void Update(float dt);
    // The frame's blocks, their fall, and the end of the level once only optional ones are left.
    void Render(float dt);
    // Rams set going along their row by a hit on one of them.
    void StartSliding(CBlock* ram);
    // A moving block against the blocks in its way: 0 free, else how many it stopped at or
    // destroyed.
    int CollideMovingBlock(CBlock* block, bool sideways);
    // The animation of one drawn subset: the blast blocks' pulse, the bobbing halves, else the
    // move from the model's centre to the anchor cell.
    void AnimateBlock(CBlock* block, int subset, D3DXMATRIX* matrix, float dt);
    // Lowest bottom edge of the blocks of layer 0 spanning x; 1000 when none does.
    float LowestBlockEdgeAt(float x);
    // The hit of a normal ball or a bullet at a cell: a hit point less (a hidden lamp gains one),
    // a ram switched (kept in `ram` when it is on now), a worn subset, a throb, a hidden block
    // shown, a pusher set going; a block left without hit points explodes there and drops its
    // bonus, else the hit sounds. Returns the blocks destroyed (0 or 1), removed by the caller.
    int TakeHit(CBlock& b, const D3DXVECTOR3& at, CBlock*& ram);
    // A hit sets a pusher going; the blocks it runs into go.
    void PushBlock(CBlock& pusher);
    // The blocks beside the cells given lose their hit points by the rule; returns how many
    // were destroyed (their removals are the caller's) and keeps the rams caught.
    int BlastAround(const SBlockCell* centres, int count, const SBlastRule& rule,
                    SCaughtRams& rams);
    void RestoreMaterials();
    // The blocks page of the help: blast blocks, rams, the sinking block, steel, pushers and the
    // generator, moving by the page's own clock, pulse and slide.
    void DrawHelpBlocks(float dt);
    // The 100 block models, once at start-up; a failure shows its message and gives false.
    bool LoadMeshes();
    // The editor's view of a block's type: its mesh id (-1 without an entry) and turn, stored
    // nowhere; type 15 sets two subsets, mesh 14 spins about x by dt x its animation speed.
    int GetMeshAndRotation(CBlock* block, INT* subsetCount, D3DXMATRIX* matrix, float dt);

    // The grid. Cells outside 0..19 read as free and are never written.
    static int CellIndex(int column, int row, int layer);
    bool IsOccupied(int column, int row, int layer) const;
    void AddMark(int column, int row, int layer);    // +10, at most 250
    void RemoveMark(int column, int row, int layer); // -10, at least 0
    void MoveMark(int column, int row, int layer, int toColumn, int toRow, int toLayer);
    // Every cell the block covers gains or loses one mark.
    void MarkBlock(const CBlock& block);
    void UnmarkBlock(const CBlock& block);

    INT mixersPerGenerator;
    INT mixersOut;
    INT generatorsLeft;
    float breakSoundCooldown;
    INT destroyedCount;
    D3DXMATRIX textureScroll;
    float scrollSpeedU, scrollSpeedV, scrollSpeedW;
    CMeshList meshList;
    BYTE grid[GRID_CELLS];
    CPtrList* blocks;
    INT blockCount;
    INT requiredCount;
    INT launchIndex; // direction of the next mixer a generator launches, 0..4
    INT nextListOrder;
    CBlockCells cells;
    // The hidden blocks a removal may show, known from the last walk of the list after blocks
    // were added (in play no block turns hidden).
    std::vector<CBlock*> hiddenBlocks;
    bool hiddenKnown;
    // The help page's moving values, kept for the whole run: its clock, the pulse (0.75..1) and
    // the pushers' slide (0..1.5), each with its direction.
    float helpClock;
    float helpPulse, helpPulseDirection;
    float helpSlide, helpSlideDirection;
};

// The level in play (filled by the level reader) and the level being edited.
extern CBlockField g_blockField;
extern CBlockField g_editorField;
