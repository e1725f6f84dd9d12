/*
 * Tests the block grid and the life of blocks in it: marking cells, falling, removal, and what a
 * removal sets off in score, bonuses, sounds, splinters, lamps and tower targets. Apart from a
 * local field in the first test, the tests share the global g_blockField and its neighbours, which
 * the fixture resets before a test. Place puts a block in a cell and marks it. A test then sets
 * hitPoints to 0, calls RemoveDestroyedBlock, which takes out at most one block per call, and lets
 * UpdateFalling drop whatever lost its support.
 */
#include "game/blocktypes.h"
#include "game/lasertowers.h"
#include "unit/blocks/owners.h"

#include <gtest/gtest.h>

namespace
{

class BlockField : public ::testing::Test
{
protected:
    void SetUp() override { ResetOwners(); }
    // The field is global, so blocks left in it would reach the next test in this process.
    void TearDown() override
    {
        g_blockField.Clear();
        g_field = CField();
    }
    static qv::test::CSoundLog& Sounds() { return Owners().sounds; }

    // A block of the type at a cell, with its size, marked in the grid.
    static CBlock* Place(int column, int row, int layer, int type = 0)
    {
        // Turns the cell into the world position of its block: columns are 12 apart, rows 6 apart
        // going down, layers 6 apart towards negative z. Column 3, row 4, layer 1 gives (-19, 34,
        // -6).
        CBlock* b = g_blockField.AddBlock(12.0f * column - 55, 58.0f - 6 * row, -6.0f * layer);
        b->column = float(column);
        b->row = float(row);
        b->layer = float(layer);
        b->type = type;
        // The result is used unchecked, so the type must be one the table holds.
        const SBlockType* t = FindBlockType(type);
        b->halfWidth = t->halfWidth;
        b->halfHeight = t->halfHeight;
        b->halfDepth = t->halfDepth;
        b->SetMeshFromType();
        // Marking gets nothing but the block, so its cell, type and size have to be set by now.
        g_blockField.MarkBlock(*b);
        return b;
    }

    static int Cell(int c, int r, int k)
    {
        // CellIndex gives -1 outside 0 to 19, so only ask for cells inside the grid.
        return g_blockField.grid[CBlockField::CellIndex(c, r, k)];
    }

    static int MarkedCells()
    {
        // Counts cells, not marks: two blocks overlapping in one cell add 1 here, though the
        // cell's value is 20.
        int n = 0;
        for (BYTE v : g_blockField.grid)
            n += v != 0;
        return n;
    }

    // Runs the fall for the given time in steps of 0.1 s.
    static void Fall(float seconds)
    {
        // The small slack absorbs rounding in the summed time, so 0.4 s gives exactly four steps
        // and 0.1 s gives one; an extra step could finish a fall too early.
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f)
            g_blockField.UpdateFalling(0.1f);
    }
};

TEST_F(BlockField, NewFieldAddAndClear)
{
    CBlockField field;
    EXPECT_EQ(field.mixersPerGenerator, 3);
    EXPECT_EQ(field.blockCount, 0);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&field.textureScroll));
    EXPECT_EQ(field.scrollSpeedU, 1);
    EXPECT_EQ(field.scrollSpeedW, 0);

    CBlock* b = field.AddBlock(1, 2, 3);
    EXPECT_EQ(field.blockCount, 1);
    EXPECT_EQ(b->subsetCount, 1);
    EXPECT_EQ(b->position, D3DXVECTOR3(1, 2, 3));
    // No block owns this mark, so Clear passes the check below only if it wipes the grid itself
    // and not just the cells of its blocks.
    field.AddMark(4, 5, 6);
    field.destroyedCount = 7;
    field.Clear();
    EXPECT_EQ(field.blockCount, 0);
    EXPECT_EQ(field.destroyedCount, 0);
    EXPECT_FALSE(field.IsOccupied(4, 5, 6));
    EXPECT_FALSE(field.blocks->First());
    field.AddBlock(1, 2, 3);
    EXPECT_TRUE(field.Release());
    // Released at the window's end, it is an empty field that can go on.
    EXPECT_EQ(field.blockCount, 0);
    EXPECT_FALSE(field.blocks->First());
    // Update, AddBlock, Clear and a second Release all have to work on a field that was already
    // released.
    field.Update(0.02f);
    field.AddBlock(1, 2, 3);
    field.Clear();
    field.Release();
}

TEST_F(BlockField, GridStaysInsideItsCells)
{
    EXPECT_EQ(CBlockField::CellIndex(0, 0, 0), 0);
    // The index is column * 400 + row * 20 + layer, so the layer runs fastest.
    EXPECT_EQ(CBlockField::CellIndex(1, 2, 3), 400 + 40 + 3);
    EXPECT_EQ(CBlockField::CellIndex(19, 19, 19), 7999);
    // Each coordinate has to be checked by itself, because a bad one can still give an index
    // inside the array: (0, 19, 21) would be 380 + 21 = 401, which is the cell (1, 0, 1).
    for (auto [c, r, k] : {std::tuple{-1, 0, 0},
                           {0, -1, 0},
                           {0, 0, -1},
                           {20, 0, 0},
                           {0, 20, 0},
                           {0, 0, 20},
                           {-400, 0, 0},
                           {0, 19, 21}})
    {
        EXPECT_EQ(CBlockField::CellIndex(c, r, k), -1);
        g_blockField.AddMark(c, r, k);
        // A move whose target is outside must not write anywhere; the count after the loop would
        // show a stray mark.
        g_blockField.MoveMark(0, 0, 0, c, r, k);
        EXPECT_FALSE(g_blockField.IsOccupied(c, r, k));
    }
    EXPECT_EQ(MarkedCells(), 0);

    // Overlapping blocks each hold a mark; freeing one leaves the other's, never below zero.
    g_blockField.AddMark(3, 3, 3);
    g_blockField.AddMark(3, 3, 3);
    // One mark is worth 10.
    EXPECT_EQ(Cell(3, 3, 3), 20);
    g_blockField.RemoveMark(3, 3, 3);
    EXPECT_TRUE(g_blockField.IsOccupied(3, 3, 3));
    g_blockField.RemoveMark(3, 3, 3);
    // One removal more than there were marks: the cells are bytes, and 0 - 10 would wrap to 246
    // and leave the cell occupied.
    g_blockField.RemoveMark(3, 3, 3);
    EXPECT_EQ(Cell(3, 3, 3), 0);
    for (int i = 0; i < 40; i++)
        g_blockField.AddMark(4, 4, 4);
    // Forty marks would be 400, which a byte would wrap to 144. The value stops at 250, the last
    // multiple of 10 that fits.
    EXPECT_EQ(Cell(4, 4, 4), 250);
}

TEST_F(BlockField, MarksOfALargeBlockAtTheGridEdge)
{
    // Type 165 covers three columns and three rows; at column 18 its third column would be 20.
    CBlock* b = Place(18, 17, 19, 165);
    // Columns 18 and 19 times rows 17 to 19, all in layer 19; the column outside the grid is
    // dropped.
    EXPECT_EQ(MarkedCells(), 2 * 3);
    EXPECT_EQ(Cell(19, 19, 19), 10);
    g_blockField.UnmarkBlock(*b);
    EXPECT_EQ(MarkedCells(), 0);
}

TEST_F(BlockField, FindGridBoundsAndShift)
{
    D3DXVECTOR3 min, max;
    g_blockField.GetGridBounds(min, max);
    // With no blocks the minimum stays at 20 and the maximum at 0, so a minimum above the maximum
    // means an empty field.
    EXPECT_EQ(min, D3DXVECTOR3(20, 20, 20));
    EXPECT_EQ(max, D3DXVECTOR3(0, 0, 0));

    CBlock* a = Place(3, 4, 0);
    CBlock* b = Place(5, 2, 1, 77); // 2 columns, 3 rows
    g_blockField.GetGridBounds(min, max);
    // The size of a block counts: b starts at column 5 and is 2 wide, so the maximum is 6, and its
    // rows 2 to 4 give the minimum 2. The third component keeps its starting value, although the
    // blocks are in layers 0 and 1.
    EXPECT_EQ(min, D3DXVECTOR3(3, 2, 20));
    EXPECT_EQ(max, D3DXVECTOR3(6, 4, 0));

    EXPECT_EQ(g_blockField.FindBlockAt(b->position), b);
    // The position must match exactly; an offset of 0.001 already finds nothing.
    EXPECT_EQ(
        g_blockField.FindBlockAt(D3DXVECTOR3(b->position.x + 0.001f, b->position.y, b->position.z)),
        nullptr);

    // Arena of 63 by 63 with margin 2: x = 12c - 63 + 8, y = 63 - 5 - 6r.
    g_blockField.ShiftAll(true, true);
    // The first flag picks columns or rows, the second the direction. Here columns go up by one: a
    // moves from 3 to 4 and keeps row 4.
    EXPECT_EQ(a->column, 4);
    EXPECT_EQ(a->position, D3DXVECTOR3(48 - 55, 58 - 24, 0));
    g_blockField.ShiftAll(false, false);
    EXPECT_EQ(b->row, 1);
    // Column 6 comes from the first shift (5 + 1) and row 1 from the second (2 - 1); the layer and
    // its z of -6 are unchanged.
    EXPECT_EQ(b->position, D3DXVECTOR3(72 - 55, 58 - 6, -6));
}

TEST_F(BlockField, AStackDropsWhenItsMiddleGoes)
{
    Place(2, 2, 0);
    CBlock* middle = Place(2, 2, 1);
    CBlock* top = Place(2, 2, 2);
    // Every layer below is held, so nothing may move yet.
    g_blockField.UpdateFalling(0.1f);
    EXPECT_EQ(top->layer, 2);

    middle->hitPoints = 0;
    g_blockField.RemoveDestroyedBlock();
    // The removal played a break sound, which would otherwise be mixed up with the landing sound
    // checked below.
    Sounds().Clear();
    // A step of no time already moves the block's layer and marks to the new cell. Only the drawn
    // position lags behind, by fallDistance, which is 6 for one layer and shrinks to 0 as time
    // passes.
    g_blockField.UpdateFalling(0);
    EXPECT_EQ(top->layer, 1);
    EXPECT_FLOAT_EQ(top->fallDistance, 6);
    EXPECT_EQ(Cell(2, 2, 1), 10);
    EXPECT_EQ(Cell(2, 2, 2), 0);

    Fall(0.4f);
    EXPECT_GT(top->fallDistance, 0);
    EXPECT_TRUE(Sounds().Heard().empty());
    Fall(0.1f);
    EXPECT_EQ(top->fallDistance, 0);
    EXPECT_EQ(top->position.z, -6);
    EXPECT_EQ(Sounds().Heard(), std::vector<int>{23});
    // A block at rest must not sound its landing again.
    Fall(1);
    EXPECT_EQ(Sounds().Heard().size(), 1u);
}

TEST_F(BlockField, ALargeBlockDropsToItsHighestSupport)
{
    // Two columns wide at layer 3; one column is held at layer 1, the other at layer 0.
    Place(4, 5, 0);
    Place(5, 5, 0);
    CBlock* holder = Place(4, 5, 1);
    CBlock* wide = Place(4, 5, 3, 74);
    g_blockField.UpdateFalling(0);
    // Column 4 is filled up to layer 1 and column 5 only up to layer 0, so the higher support
    // decides and the block rests at 1 + 1 = 2.
    EXPECT_EQ(wide->layer, 2);
    EXPECT_EQ(Cell(4, 5, 2) + Cell(5, 5, 2), 20);
    EXPECT_EQ(Cell(4, 5, 3) + Cell(5, 5, 3), 0);

    // Freeing one column leaves the block where the other still holds it.
    Fall(1);
    // The list keeps the order of placing, so one step past the first gives the second block.
    g_blockField.blocks->First();
    g_blockField.blocks->Next();
    static_cast<CBlock*>(g_blockField.blocks->Current())->hitPoints = 0; // (5,5,0)
    g_blockField.RemoveDestroyedBlock();
    Fall(1);
    EXPECT_EQ(wide->layer, 2);

    // A deep block moves every one of its marks.
    holder->hitPoints = 0;
    g_blockField.RemoveDestroyedBlock();
    Fall(1);
    // With the holder gone, column 4 is still held by the block at layer 0, so the wide block
    // comes to rest at layer 1 even though column 5 is empty below it.
    EXPECT_EQ(wide->layer, 1);
    EXPECT_EQ(MarkedCells(), 1 + 2);
}

TEST_F(BlockField, OneLandingSoundPerCall)
{
    CBlock* a = Place(0, 0, 1);
    CBlock* b = Place(1, 0, 1);
    // Both blocks fall their one layer and land within this single call, yet the sound is heard
    // once.
    g_blockField.UpdateFalling(1);
    EXPECT_EQ(a->layer, 0);
    EXPECT_EQ(b->layer, 0);
    EXPECT_EQ(Sounds().Heard(), std::vector<int>{23});
}

TEST_F(BlockField, CountsRequiredBlocksAndTracksLamps)
{
    Place(0, 0, 0, 63);
    Place(1, 0, 0, 164);
    // The second lamp is placed after a block that is no lamp, so lamps must be counted by
    // themselves and not by their place in the list.
    const CBlock* lamps[] = {Place(2, 0, 0, 58), nullptr};
    Place(3, 0, 0, 1);
    lamps[1] = Place(4, 0, 0, 66);
    // The glows the level reader made, out of place, with a burst between them.
    IDirect3DDevice9* device = g_app.device;
    ASSERT_TRUE(g_explosions.Add(device, 0, 0, 0, 0xFFFFFFFF, EMITTER_SPRAY, 1));
    ASSERT_TRUE(g_explosions.Add(device, 0, 0, 0, 0xFFFFFFFF, EXPLOSION_BURST, 0));
    ASSERT_TRUE(g_explosions.Add(device, 0, 0, 0, 0xFFFFFFFF, EMITTER_SPRAY, 2));
    g_blockField.UpdateFalling(0);
    // Three of the five blocks placed count as required.
    EXPECT_EQ(g_blockField.requiredCount, 3);
    // The n-th lamp's glow stands at the half point of its block.
    for (int i = 0; i < 2; ++i)
    {
        // The sprays were added as numbers 0 and 2, hence 2 * i. The lamp in column 2 is at (-31,
        // 58, 0), so its glow belongs at (-15.5, 29, -2.5).
        const D3DXVECTOR3& p = lamps[i]->position;
        EXPECT_EQ(qv::test::Explosion(2 * i)->position,
                  D3DXVECTOR3(p.x / 2, p.y / 2, p.z / 2 - 2.5f))
            << i;
    }
    // The burst is skipped when glows are matched to lamps and stays where it was added.
    EXPECT_EQ(qv::test::Explosion(1)->position, D3DXVECTOR3(0, 0, 0));
}

TEST_F(BlockField, RemovalScores)
{
    struct SCase
    {
        int type, points;
    };
    const SCase cases[] = {{0, 100},  {6, 200},  {29, 200},  {59, 300},
                           {60, 300}, {63, 500}, {164, 500}, {311, 100}};
    for (const SCase& c : cases)
    {
        // Score, counters and grid start afresh for each type, so the totals below belong to one
        // block.
        ResetOwners();
        CBlock* b = Place(0, 0, 0, c.type);
        b->hitPoints = 0;
        // Some of these types stay in the field until their timer has run out; at 0 they go in the
        // first call.
        b->removalTimer = 0;
        g_blockField.RemoveDestroyedBlock();
        EXPECT_EQ(g_game.score, c.points) << c.type;
        EXPECT_EQ(g_blockField.blockCount, 0) << c.type;
        EXPECT_EQ(g_blockField.destroyedCount, 1) << c.type;
        EXPECT_EQ(MarkedCells(), 0) << c.type;
    }
}

TEST_F(BlockField, RemovalDuringGameOverScoresNothing)
{
    g_game.gameOver = true;
    Place(0, 0, 0)->hitPoints = 0;
    g_blockField.RemoveDestroyedBlock();
    EXPECT_EQ(g_game.score, 0);
    // The countdown to the random bonus stands still as well: 5 is its value after a reset.
    EXPECT_EQ(g_game.blocksBeforeRandomBonus, 5);
    EXPECT_EQ(g_blockField.blockCount, 0);
}

TEST_F(BlockField, RandomBonusCountdown)
{
    g_game.blocksBeforeRandomBonus = 2;
    CBlock* own = Place(0, 0, 0);
    own->bonus = 7; // its own bonus does not count
    own->hitPoints = 0;
    g_blockField.RemoveDestroyedBlock();
    EXPECT_EQ(g_game.blocksBeforeRandomBonus, 2);

    Place(1, 0, 0)->hitPoints = 0;
    g_blockField.RemoveDestroyedBlock();
    EXPECT_EQ(g_game.blocksBeforeRandomBonus, 1);
    EXPECT_EQ(qv::test::BonusCount(), 0);

    // The count runs out: a random bonus falls where the block was, the next count is long.
    CBlock* last = Place(2, 3, 0);
    // A copy, because the block is gone after the removal.
    const D3DXVECTOR3 at = last->position;
    last->hitPoints = 0;
    g_blockField.RemoveDestroyedBlock();
    // The new count is random, so only its range of 14 to 16 can be checked.
    EXPECT_GE(g_game.blocksBeforeRandomBonus, 14);
    EXPECT_LE(g_game.blocksBeforeRandomBonus, 16);
    ASSERT_EQ(qv::test::BonusCount(), 1);
    const CBonus& b = *qv::test::LastBonus();
    EXPECT_EQ(b.kind, g_game.lastRandomBonus);
    EXPECT_EQ(b.state, BONUS_STATE_FALLING);
    EXPECT_EQ(b.x, at.x);
    EXPECT_EQ(b.y, at.y);
}

TEST_F(BlockField, RandomBonusWithTheSuperWeaponCharged)
{
    // Pairs of the kind chosen and the kind that falls while the weapon is charged: 0 and 4 turn
    // into 24, 5 and 27 into 23, and others such as 1 and 28 stay. Uncharged, the choice is kept.
    const std::pair<int, int> kinds[] = {{0, 24}, {4, 24}, {5, 23}, {27, 23}, {1, 1}, {28, 28}};
    for (auto [chosen, dropped] : kinds)
    {
        EXPECT_EQ(RandomBonusKind(chosen, true), dropped) << chosen;
        EXPECT_EQ(RandomBonusKind(chosen, false), chosen) << chosen;
    }
    EXPECT_EQ(RandomBonusKind(-1, true), -1); // nothing chosen, nothing falls
}

TEST_F(BlockField, BreakSoundCooldown)
{
    for (int i = 0; i < 3; i++)
        Place(i, 0, 0)->hitPoints = 0;
    for (int i = 0; i < 3; i++)
        g_blockField.RemoveDestroyedBlock();
    // Three blocks go in three calls with no time between them, so the cooldown started by the
    // first keeps the other two silent.
    EXPECT_EQ(Sounds().Heard(), std::vector<int>{0});
    EXPECT_FLOAT_EQ(g_blockField.breakSoundCooldown, 0.12f);

    ResetOwners();
    CBlock* glass = Place(0, 0, 0);
    // An alpha of 0x88 makes the block see-through, which selects sound 27 in place of 0.
    glass->SetColor(0x88FFFFFF);
    glass->hitPoints = 0;
    g_blockField.RemoveDestroyedBlock();
    EXPECT_EQ(Sounds().Heard(), std::vector<int>{27});
}

TEST_F(BlockField, BlastAndLargeBlocksWaitForTheirTimer)
{
    CBlock* blast = Place(0, 0, 0, 61);
    CBlock* large = Place(1, 0, 0, 74);
    const D3DXVECTOR3 plain = Place(4, 0, 0)->position;
    g_blockField.FindBlockAt(plain)->hitPoints = 0;
    blast->hitPoints = large->hitPoints = 0;
    blast->removalTimer = 0.1f;
    large->removalTimer = 0.1f;
    // The blocks the walk passes over, the removed one too, are no tower's targets any more.
    g_laserTowers.targets[TOWER_RIGHT] = large;
    g_laserTowers.targets[TOWER_LEFT] = g_blockField.FindBlockAt(plain);
    // The walk goes in placing order: blast and large are dead but their timers still run, so it
    // passes them and removes the plain block behind them. One call therefore clears the targets
    // of both towers.
    g_blockField.RemoveDestroyedBlock();
    EXPECT_EQ(g_blockField.blockCount, 2);
    EXPECT_EQ(g_blockField.FindBlockAt(plain), nullptr);
    EXPECT_EQ(g_laserTowers.targets[TOWER_RIGHT], nullptr);
    EXPECT_EQ(g_laserTowers.targets[TOWER_LEFT], nullptr);

    blast->removalTimer = 0;
    g_laserTowers.targets[TOWER_RIGHT] = large; // after the removed one: not passed over
    // The blast block is first in the list and its timer is up, so the walk ends there and never
    // reaches large.
    g_blockField.RemoveDestroyedBlock();
    EXPECT_EQ(g_blockField.blockCount, 1);
    g_blockField.blocks->First();
    EXPECT_EQ(g_blockField.blocks->Current(), large);
    EXPECT_EQ(g_laserTowers.targets[TOWER_RIGHT], large);
    // A tower still points at large, so the towers are released before the teardown empties the
    // field.
    g_laserTowers.Release();
}

TEST_F(BlockField, NothingToRemove)
{
    g_laserTowers.targets[TOWER_RIGHT] = Place(0, 0, 0);
    g_blockField.RemoveDestroyedBlock();
    EXPECT_EQ(g_blockField.blockCount, 1);
    EXPECT_EQ(g_blockField.destroyedCount, 0);
    EXPECT_EQ(g_game.score, 0);
    EXPECT_TRUE(Sounds().Heard().empty());
    EXPECT_EQ(g_game.blocksBeforeRandomBonus, 5);
    EXPECT_EQ(g_laserTowers.targets[TOWER_RIGHT], nullptr); // the walk passed over every block
}

TEST_F(BlockField, SplintersOfLargeBlocks)
{
    struct SCase
    {
        int type;
        std::vector<std::pair<D3DXVECTOR3, int>> bursts; // offsets from the block and kinds
    };
    // One column is 12 wide and one row 6 high. Type 74 bursts at both of its columns, 165 at its
    // three columns and two rows down, 167 at two columns and three rows down.
    const SCase cases[] = {
        {0, {{{0, 0, 0}, 0}}},
        {74, {{{0, 0, 0}, 1}, {{12, 0, 0}, 1}}},
        {165, {{{0, 0, 0}, 1}, {{12, 0, 0}, 1}, {{24, 0, 0}, 1}, {{0, -12, 0}, 1}}},
        {167, {{{0, 0, 0}, 1}, {{12, 0, 0}, 1}, {{0, -18, 0}, 1}}},
        {71, {{{0, 0, 0}, 1}}},
    };
    for (const SCase& c : cases)
    {
        ResetOwners();
        CBlock* b = Place(0, 0, 0, c.type);
        const D3DXVECTOR3 p = b->position;
        SSplinterPlace places[SPLINTER_PLACES_MAX];
        const int n = SplinterPlaces(*b, places);
        // Stops the test on a wrong count, since the loop below indexes the expected bursts by it.
        ASSERT_EQ(size_t(n), c.bursts.size()) << c.type;
        for (int i = 0; i < n; i++)
        {
            EXPECT_EQ(places[i].at, p + c.bursts[i].first) << c.type;
            EXPECT_EQ(places[i].kind, c.bursts[i].second) << c.type;
        }
        // The removal bursts at each place.
        b->hitPoints = 0;
        b->removalTimer = 0;
        // An unusual colour shows that the splinters take theirs from the block.
        b->colour = 0xFF123456;
        g_blockField.RemoveDestroyedBlock();
        ASSERT_EQ(qv::test::Splinters(), n) << c.type;
        for (int i = 0; i < n; i++)
        {
            const SSplinterBurst& burst = *qv::test::SplinterBurst(i);
            EXPECT_EQ(burst.position, places[i].at) << c.type;
            EXPECT_EQ(burst.kind, places[i].kind) << c.type;
            EXPECT_EQ(burst.colour, 0xFF123456u) << c.type;
        }
    }
}

TEST_F(BlockField, LampsGeneratorsAndTheirEffects)
{
    g_blockField.generatorsLeft = 1;
    CBlock* generator = Place(0, 0, 0, 164);
    CBlock* lamp = Place(1, 0, 0, 66);
    generator->hitPoints = lamp->hitPoints = 0;
    generator->removalTimer = 0; // two rows high: a large block
    // A burst at the lamp's half point before its glow: only the glow ends with the lamp.
    const D3DXVECTOR3 half(lamp->position.x / 2, lamp->position.y / 2, lamp->position.z / 2 - 2.5f);
    ASSERT_TRUE(
        g_explosions.Add(g_app.device, half.x, half.y, half.z, 0xFFFFFFFF, EXPLOSION_BURST, 0));
    // The glow is 0.9 off in z and must still be found, so the match allows some distance.
    ASSERT_TRUE(g_explosions.Add(g_app.device, half.x, half.y, half.z + 0.9f, 0xFFFFFFFF,
                                 EMITTER_SPRAY, 2));
    const float burstLife = qv::test::Explosion(0)->life;
    // Two calls, because each removes one block.
    g_blockField.RemoveDestroyedBlock();
    g_blockField.RemoveDestroyedBlock();
    EXPECT_EQ(g_blockField.generatorsLeft, 0);
    EXPECT_EQ(qv::test::Explosion(0)->life, burstLife);
    EXPECT_EQ(qv::test::Explosion(1)->life, -1); // ends at the next step
}

TEST_F(BlockField, HiddenBlocksShowOnceNothingIsInFront)
{
    CBlock* hidden = Place(5, 5, 0);
    // Alpha 0 marks a hidden block.
    hidden->SetColor(0x00123456);
    hidden->hitPoints = 2;
    CBlock* hiddenLamp = Place(7, 5, 0, 58);
    hiddenLamp->SetColor(0x00FFFFFF);
    // Three layers up and not touching, it still covers the hidden block in the same column and
    // row.
    CBlock* front = Place(5, 5, 3);
    Place(9, 9, 0)->hitPoints = 0;
    // Removing a block elsewhere must not reveal the one that is still covered.
    g_blockField.RemoveDestroyedBlock();
    EXPECT_EQ(hidden->colour, 0x00123456u);
    EXPECT_EQ(hidden->hitPoints, 2);

    front->hitPoints = 0;
    g_blockField.RemoveDestroyedBlock();
    // Revealing sets the alpha to 0x78, keeps the red, green and blue parts, and takes one hit
    // point, 2 to 1.
    EXPECT_EQ(hidden->colour, 0x78123456u);
    EXPECT_FLOAT_EQ(hidden->colorMaterial.Diffuse.a, 0x78 / 255.0f);
    EXPECT_EQ(hidden->hitPoints, 1);
    // Nothing ever stood in front of the lamp, yet it stays hidden: lamps are left out of the
    // revealing.
    EXPECT_EQ(hiddenLamp->colour, 0x00FFFFFFu);
}

} // namespace
