// The blocks' play step on small fields built here: moving blocks at walls and neighbours, the
// sinking block and its crush of the bat, blasts and their chains, generators, crates, throbs,
// large blocks popping and the break sound's cooldown over time.
#include "game/balls.h"
#include "game/blocktypes.h"
#include "game/mixers.h"
#include "unit/blocks/owners.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace
{

class Behaviour : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetOwners();
        g_field.SetLevelSize(10, 10); // half width 62, top 56
        g_blockField.launchIndex = 0;
        g_machine.shieldTime = 0;
        g_machine.breakApart = 0;
        g_balls.RemoveAll();
        g_app.gameState = GAME_STATE_PLAY;
    }
    void TearDown() override
    {
        g_blockField.Clear();
        g_balls.RemoveAll();
        g_mixers.list->DeleteAll();
        g_machine.ResetForLevel();
        g_field = CField();
    }
    static qv::test::CSoundLog& Sounds() { return Owners().sounds; }

    static float CellX(int column) { return 12.0f * column - g_field.halfWidth + 8; }
    static float CellY(int row) { return g_field.top - 5 - 6.0f * row; }

    // A block of the type at a cell of the arena, as the level reader leaves it.
    static CBlock* Place(int column, int row, int layer, int type = 0)
    {
        CBlock* b = g_blockField.AddBlock(CellX(column), CellY(row), -6.0f * layer);
        b->column = float(column);
        b->row = float(row);
        b->layer = float(layer);
        b->type = type;
        const SBlockType& t = BlockType(type);
        b->halfWidth = t.halfWidth;
        b->halfHeight = t.halfHeight;
        b->halfDepth = t.halfDepth;
        b->hitPoints = t.hitPoints;
        b->SetMeshFromType();
        if (t.IsPusher())
            b->direction.x = float(t.PushStep());
        if (t.IsGenerator())
        {
            b->generatorTimer = b->generatorInterval;
            g_blockField.generatorsLeft++;
        }
        g_blockField.MarkBlock(*b);
        return b;
    }
    static CBlock* Slider(int column, int row, float direction, int type = 1)
    {
        CBlock* b = Place(column, row, 0, type);
        b->moving = 1;
        b->direction.x = direction;
        return b;
    }

    static int Cell(int c, int r, int k)
    {
        return g_blockField.grid[CBlockField::CellIndex(c, r, k)];
    }
    static int Marks()
    {
        return std::accumulate(std::begin(g_blockField.grid), std::end(g_blockField.grid), 0);
    }
    static bool InField(const CBlock* b)
    {
        for (SPtrListNode* n = g_blockField.blocks->head; n; n = n->next)
            if (n->item == b)
                return true;
        return false;
    }
    // Steps of dt until the condition holds, at most the seconds given; the steps taken.
    template <class Done> static int StepUntil(Done done, float seconds, float dt = 0.02f)
    {
        int steps = 0;
        while (!done() && steps * dt < seconds)
        {
            g_blockField.Update(dt);
            steps++;
        }
        return steps;
    }
};

TEST_F(Behaviour, SlidersTurnAtBlocksAndWallsAndTakeTheNextCell)
{
    // Against a standing block: the first step that meets it turns the slider round.
    CBlock* slider = Slider(2, 3, 1);
    Place(3, 3, 0);
    g_blockField.Update(0.02f);
    EXPECT_EQ(slider->direction.x, -1);

    // At the left wall: placed just inside, going right.
    g_blockField.Clear();
    slider = Slider(0, 3, -1);
    StepUntil([&] { return slider->direction.x > 0; }, 1);
    EXPECT_EQ(slider->direction.x, 1);
    EXPECT_FLOAT_EQ(slider->position.x, 6 - g_field.halfWidth + 0.1f);
    EXPECT_EQ(Cell(0, 3, 0), 10);

    // Crossing a cell: the mark goes along, the block at the next cell's centre.
    g_blockField.Clear();
    slider = Slider(2, 3, 1);
    StepUntil([&] { return slider->column == 3; }, 1);
    EXPECT_EQ(Cell(2, 3, 0), 0);
    EXPECT_EQ(Cell(3, 3, 0), 10);
    EXPECT_FLOAT_EQ(slider->position.x, CellX(3));
    EXPECT_EQ(slider->slideOffset, 0);
}

TEST_F(Behaviour, AWideSliderTakesTheNextCellWithAllItsCells)
{
    CBlock* wide = Slider(2, 3, 1, 74); // two columns
    StepUntil([&] { return wide->column == 3; }, 1);
    EXPECT_FLOAT_EQ(wide->position.x, CellX(3));
    EXPECT_EQ(Cell(2, 3, 0), 0);
    EXPECT_EQ(Cell(3, 3, 0) + Cell(4, 3, 0), 20);
    // Its right end turns it at the right wall.
    StepUntil([&] { return wide->direction.x < 0; }, 5);
    EXPECT_FLOAT_EQ(wide->position.x + 2 * wide->halfWidth - 6, g_field.halfWidth - 0.1f);
    EXPECT_EQ(Marks(), 20);
}

TEST_F(Behaviour, RamsStartTogetherAndADestroyedOneReleasesTheOthers)
{
    CBlock* left = Place(1, 2, 0, 83);
    CBlock* right = Place(8, 2, 0, 84);
    CBlock* otherRow = Place(5, 4, 0, 84);
    left->state = right->state = otherRow->state = 1;
    g_blockField.StartSliding(left);
    EXPECT_EQ(left->direction.x, -1);
    EXPECT_EQ(right->direction.x, 1);
    EXPECT_EQ(otherRow->direction.x, 0);
    EXPECT_EQ(Sounds().Count(SOUND_RAM_START), 2);

    right->direction.x = 0;
    left->direction.x = 0;
    left->state = 0;
    left->hitPoints = 0;
    g_blockField.StartSliding(left);
    EXPECT_EQ(left->direction.x, 0);
    EXPECT_EQ(right->direction.x, 1);
}

TEST_F(Behaviour, ATravellingRamDestroysWhatItMeetsAndBreaksAtTheWall)
{
    CBlock* ram = Place(2, 2, 0, 84);
    ram->state = 1;
    g_blockField.StartSliding(ram);
    CBlock* victim = Place(5, 2, 0);
    victim->bonus = 7;
    Place(5, 3, 0); // another row
    StepUntil([&] { return !InField(victim); }, 1);
    EXPECT_FALSE(InField(victim));
    EXPECT_EQ(qv::test::BonusCount(), 1);
    EXPECT_EQ(g_game.score, 100);
    EXPECT_EQ(ram->occupiesGrid, 0); // it left its cell
    StepUntil([&] { return !InField(ram); }, 1);
    EXPECT_FALSE(InField(ram));
    EXPECT_EQ(g_game.score, 200);
    EXPECT_EQ(Marks(), 10);
    EXPECT_EQ(Cell(5, 3, 0), 10);
}

TEST_F(Behaviour, WhatAMovingBlockRunsInto)
{
    // A ram runs through; a slider stops. A block already destroyed (a blast block counting
    // down) stops a slider but is not destroyed a second time by a ram.
    struct SCase
    {
        const char* name;
        int moverType;
        bool moving;
        int otherType, otherHitPoints;
        int result, drops;
    };
    const SCase cases[] = {
        {"ram into a block", 84, false, 0, 1, 1, 1},
        {"ram into a dying blast block", 84, false, 61, 0, 0, 0},
        {"slider into a block", 1, true, 0, 1, 1, 0},
        {"slider into a dying blast block", 1, true, 61, 0, 1, 0},
        {"ram into a large block without hit points", 84, false, 74, 0, 0, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ResetOwners();
        CBlock* mover = Place(2, 2, 0, c.moverType);
        mover->moving = c.moving;
        mover->direction.x = 1;
        mover->position.x += 1;
        CBlock* other = Place(3, 2, 0, c.otherType);
        other->hitPoints = c.otherHitPoints;
        other->bonus = 3;
        EXPECT_EQ(g_blockField.CollideMovingBlock(mover, true), c.result);
        EXPECT_EQ(qv::test::BonusCount(), c.drops);
    }
}

TEST_F(Behaviour, ARamRunningIntoABlastBlockTakesItsNeighbours)
{
    CBlock* ram = Place(2, 2, 0, 84);
    ram->direction.x = 1;
    ram->position.x += 1;
    Place(3, 2, 0, 61);
    Place(3, 1, 0);
    Place(3, 3, 0);
    Place(3, 2, 1); // one layer nearer: not reached from a moving block
    // The blast block, the blocks above and below it and the ram beside it.
    EXPECT_EQ(g_blockField.CollideMovingBlock(ram, true), 4);
    EXPECT_EQ(g_explosions.count, 4);
    EXPECT_EQ(ram->hitPoints, 0);
}

TEST_F(Behaviour, PushersMoveACellAndBreakAtTheWallsInsideTheGrid)
{
    // In the middle: one column on, its mark with it, at rest at the cell's centre.
    CBlock* pusher = Place(5, 2, 0, 81);
    g_blockField.PushBlock(*pusher);
    EXPECT_EQ(pusher->column, 6);
    StepUntil([&] { return pusher->state == 0; }, 1);
    EXPECT_FLOAT_EQ(pusher->position.x, CellX(6));
    EXPECT_EQ(Cell(6, 2, 0), 10);
    EXPECT_EQ(Marks(), 10);

    // At the edges of the grid it keeps its cell and breaks at the wall.
    for (int column : {0, 19})
    {
        SCOPED_TRACE(column);
        ResetOwners();
        g_field.SetLevelSize(20, 10);
        CBlock* canary = Place(column == 0 ? 1 : 18, 0, 0);
        pusher = Place(column, 2, 0, column == 0 ? 80 : 81);
        g_blockField.PushBlock(*pusher);
        EXPECT_EQ(pusher->column, column);
        StepUntil([&] { return !InField(pusher); }, 1);
        EXPECT_FALSE(InField(pusher));
        EXPECT_EQ(Marks(), 10);
        EXPECT_EQ(Cell(int(canary->column), 0, 0), 10);
    }
}

TEST_F(Behaviour, ThePistonOfAPusherWorks)
{
    CBlock* left = Place(2, 2, 0, 80);
    CBlock* right = Place(4, 2, 0, 81);
    float lowest = 0, highest = 0;
    for (int i = 0; i < 100; i++)
    {
        g_blockField.Update(0.02f);
        EXPECT_GE(left->pistonOffset, 0);
        EXPECT_LE(left->pistonOffset, 1.5f);
        lowest = std::min(lowest, right->pistonOffset);
        highest = std::max(highest, right->pistonOffset);
    }
    EXPECT_EQ(lowest, -1.5f);
    EXPECT_EQ(highest, 0);
}

TEST_F(Behaviour, SinkingBlocksStartOnlyOverAFreeCellOrOneThatSinks)
{
    CBlock* free = Place(1, 2, 0, 82);
    Place(1, 4, 0); // where it comes to rest
    CBlock* held = Place(3, 2, 0, 82);
    Place(3, 3, 0);
    CBlock* upper = Place(5, 1, 0, 82); // listed before the one it stands on
    CBlock* lower = Place(5, 2, 0, 82);
    CBlock* deep = Place(7, 2, 1, 82); // not in the playing plane
    g_blockField.Update(0.02f);
    EXPECT_EQ(free->state, 1);
    EXPECT_EQ(free->row, 3);
    EXPECT_EQ(Cell(1, 2, 0), 0);
    EXPECT_EQ(Cell(1, 3, 0), 10);
    EXPECT_EQ(held->state, 0);
    EXPECT_EQ(lower->state, 1);
    EXPECT_EQ(upper->state, 0); // its neighbour below was not sinking yet
    EXPECT_EQ(deep->state, 0);
    g_blockField.Update(0.02f);
    EXPECT_EQ(upper->state, 1);

    // A row down at 60 units per second, then at rest at the row's place.
    StepUntil([&] { return free->state == 0; }, 1);
    EXPECT_EQ(free->cellsMoved, 1);
    EXPECT_FLOAT_EQ(free->position.y, CellY(3));
}

TEST_F(Behaviour, ASinkingBlockBreaksAtTheBottomAndNeverMarksOutsideTheGrid)
{
    // Twenty rows: below the last one it goes on sinking, its mark left behind, and the cells
    // of the next column stay as they are.
    g_field.SetLevelSize(10, 20);
    CBlock* canary = Place(4, 0, 0);
    CBlock* sinker = Place(3, 19, 0, 82);
    g_blockField.Update(0.02f);
    EXPECT_EQ(sinker->row, 20);
    EXPECT_EQ(Cell(3, 19, 0), 0);
    EXPECT_EQ(Marks(), 10);
    StepUntil([&] { return !InField(sinker); }, 5);
    EXPECT_FALSE(InField(sinker));
    EXPECT_EQ(g_game.score, 100);
    EXPECT_EQ(Marks(), 10);
    EXPECT_EQ(Cell(4, 0, 0), 10);
    EXPECT_TRUE(InField(canary));
}

TEST_F(Behaviour, ASinkingBlockCrushesTheBatWhileABallIsInPlay)
{
    for (bool ball : {true, false})
    {
        SCOPED_TRACE(ball);
        ResetOwners();
        g_field.SetLevelSize(10, 10);
        g_machine.ResetForLevel();
        g_machine.shieldTime = 0.5f; // 0.5 s left: the side lines still show
        g_machine.weapon = WEAPON_GUN;
        g_balls.RemoveAll();
        if (ball)
            g_balls.AddBall(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 0), false);
        CBlock* sinker = Place(4, 9, 0, 82);
        g_machine.x = sinker->position.x;
        g_machine.y = sinker->position.y - 3 - g_machine.halfHeight - 1;
        StepUntil([&] { return !InField(sinker); }, 1);
        EXPECT_FALSE(InField(sinker));
        EXPECT_EQ(g_machine.breakApart, ball ? 1 : 0);
        if (!ball)
            continue;
        EXPECT_EQ(g_machine.shieldTime, 0);
        EXPECT_FLOAT_EQ(g_machine.sideLineMaterial.Diffuse.a, 0.125f);
        EXPECT_EQ(g_machine.weapon, WEAPON_NONE);
        EXPECT_EQ(g_balls.count, 0);
        EXPECT_EQ(Sounds().Count(SOUND_BAT_CRUSHED), 1);
        EXPECT_EQ(g_explosions.count, 1 + 3 + 1); // the block, three on the bat, the ball's flash
    }
}

TEST_F(Behaviour, ABlastGoesOffAfterItsTimeAndChains)
{
    // A blast block that lost its hit points, in layer 1; a second one beside it.
    CBlock* first = Place(5, 5, 1, 61);
    first->hitPoints = 0;
    CBlock* second = Place(6, 5, 1, 62);
    second->bonus = 4;
    CBlock* above = Place(5, 4, 1);
    above->bonus = 7; // destroyed by a blast, it drops nothing
    const CBlock* reached[] = {above, Place(5, 6, 1), Place(4, 5, 1), Place(5, 5, 2)};
    CBlock* under = Place(5, 5, 0);  // one layer further back: spared
    CBlock* corner = Place(4, 4, 1); // not beside it
    CBlock* nextToSecond = Place(7, 5, 1);
    const int blocks = g_blockField.blockCount;

    const int steps = StepUntil([&] { return !InField(first); }, 1);
    EXPECT_NEAR(steps * 0.02f, 0.2f, 0.021f);
    for (const CBlock* b : reached)
        EXPECT_FALSE(InField(b));
    EXPECT_EQ(g_blockField.blockCount, blocks - 5);
    EXPECT_EQ(g_explosions.count, 1 + 4);
    EXPECT_EQ(qv::test::BonusCount(), 1); // the second blast block's own
    EXPECT_EQ(second->hitPoints, 0);
    EXPECT_TRUE(InField(under));
    EXPECT_TRUE(InField(corner));

    // The second goes off 0.2 s later, once.
    const int later = StepUntil([&] { return !InField(second); }, 1);
    EXPECT_NEAR(later * 0.02f, 0.2f, 0.021f);
    EXPECT_FALSE(InField(nextToSecond));
    EXPECT_EQ(g_explosions.count, 1 + 4 + 2);
    StepUntil([] { return false; }, 0.5f);
    EXPECT_EQ(g_explosions.count, 1 + 4 + 2);
    EXPECT_EQ(Marks(), 2 * 10);
}

TEST_F(Behaviour, AtMostFiveBlastsInAStep)
{
    for (int i = 0; i < 6; i++)
    {
        CBlock* b = Place(2 * (i % 5), 2 * (i / 5), 0, 61);
        b->hitPoints = 0;
        b->removalTimer = 0;
    }
    g_blockField.Update(0.02f);
    EXPECT_EQ(g_blockField.blockCount, 1);
    g_blockField.Update(0.02f);
    EXPECT_EQ(g_blockField.blockCount, 0);
}

// The mixers launched so far (living ones); each is sent far off the generator, as its flight
// would take it, so that it does not hold the generator back.
static int Launched()
{
    int n = 0;
    for (SPtrListNode* node = g_mixers.list->head; node; node = node->next)
    {
        SMixer& m = *static_cast<SMixer*>(node->item);
        if (m.alive)
        {
            m.x += 1000;
            n++;
        }
    }
    return n;
}

TEST_F(Behaviour, AGeneratorLaunchesEveryIntervalWithinItsBudget)
{
    g_game.level = 3;
    CBlock* generator = Place(4, 4, 0, 164);
    // A launch each 3.5 s, with its two effects; three mixers out use up the budget.
    int steps = StepUntil([] { return Launched() == 1; }, 10, 0.25f);
    EXPECT_EQ(steps, 15); // the timer goes below 0
    EXPECT_EQ(g_explosions.count, 2);
    StepUntil([] { return Launched() < 0; }, 10, 0.25f);
    EXPECT_EQ(Launched(), 3);
    EXPECT_EQ(g_blockField.mixersOut, 3);
    EXPECT_EQ(g_blockField.launchIndex, 3);
    // Level 3 launches kind 1, at the generator's lower edge, along the first three courses.
    const D3DXVECTOR3 courses[3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}};
    int n = 0;
    for (SPtrListNode* node = g_mixers.list->head; node; node = node->next, n++)
    {
        const SMixer& m = *static_cast<SMixer*>(node->item);
        EXPECT_EQ(m.type, 1);
        EXPECT_FLOAT_EQ(m.y, generator->position.y - 3);
        EXPECT_FLOAT_EQ(m.direction.x * std::sqrt(2.0f), courses[n].x);
        EXPECT_FLOAT_EQ(m.direction.y * std::sqrt(2.0f), courses[n].y);
    }
    // A mixer gone: the next one 3.5 s later.
    g_blockField.mixersOut = 2;
    steps = StepUntil([] { return Launched() == 4; }, 10, 0.25f);
    EXPECT_LE(steps, 15);

    // A mixer hovering over it holds the generator back.
    SMixer* mixer = new SMixer{};
    mixer->x = generator->position.x;
    mixer->y = generator->position.y;
    mixer->radius = 5.5f;
    g_mixers.list->Append(new SPtrListNode{mixer, nullptr});
    g_blockField.mixersOut = 0;
    StepUntil([] { return Launched() < 0; }, 10, 0.25f);
    EXPECT_EQ(generator->generatorClear, 0);
    EXPECT_EQ(Launched(), 4);
}

TEST_F(Behaviour, AGeneratorBehindThePlayingPlaneOnlyShowsItsEffects)
{
    Place(4, 4, 1, 164);
    StepUntil([] { return false; }, 5 * 15 * 0.25f, 0.25f);
    EXPECT_EQ(g_mixers.list->head, nullptr);
    EXPECT_EQ(g_blockField.mixersOut, 0);
    EXPECT_EQ(g_explosions.count, 2 * 5);
    EXPECT_EQ(g_blockField.launchIndex, 0); // five directions, then the first again
}

TEST_F(Behaviour, MixerKindsByLevel)
{
    const std::pair<int, int> fixed[] = {{1, 0}, {2, 0}, {3, 1}, {4, 1},
                                         {5, 2}, {6, 2}, {0, 0}, {101, 0}};
    for (auto [level, kind] : fixed)
        EXPECT_EQ(GeneratorMixerKind(level), kind) << level;
    for (int level : {7, 10, 11, 100})
        for (int i = 0; i < 20; i++)
        {
            const int kind = GeneratorMixerKind(level);
            EXPECT_GE(kind, 0);
            EXPECT_LT(kind, level <= 10 ? 3 : 6);
        }
}

TEST_F(Behaviour, OptionalBlocksThrobOnceWhenHit)
{
    CBlock* steel = Place(4, 4, 0, 63);
    steel->throbbing = 1;
    float smallest = 1;
    StepUntil(
        [&]
        {
            smallest = std::min(smallest, steel->pulseScale);
            return steel->throbbing == 0;
        },
        2);
    EXPECT_EQ(smallest, 0.85f);
    EXPECT_EQ(steel->pulseScale, 1);
    EXPECT_EQ(steel->throbbing, 0);
}

TEST_F(Behaviour, ALargeBlockPopsForOneStepThenGoes)
{
    CBlock* large = Place(2, 2, 0, 74);
    large->hitPoints = 0;
    large->popOffset = D3DXVECTOR3(-12, 0, 0);
    const float x = large->position.x;
    g_blockField.Update(0.02f);
    ASSERT_TRUE(InField(large));
    EXPECT_EQ(large->visible, 0);
    EXPECT_EQ(large->removalTimer, 0);
    EXPECT_LT(large->pulseScale, 1);
    EXPECT_GT(large->position.x, x); // away from the struck cell
    g_blockField.Update(0.02f);
    EXPECT_FALSE(InField(large));
    EXPECT_EQ(Marks(), 0);
}

TEST_F(Behaviour, TheBreakSoundCoolsDownWithTheSteps)
{
    auto removeOne = [](int column)
    {
        Place(column, 0, 0)->hitPoints = 0;
        g_blockField.RemoveDestroyedBlock();
    };
    for (int i = 0; i < 3; i++)
        removeOne(i);
    g_blockField.Update(0.1f);
    removeOne(3);
    EXPECT_EQ(Sounds().Count(SOUND_BREAK), 1);
    g_blockField.Update(0.02f);
    EXPECT_EQ(g_blockField.breakSoundCooldown, 0);
    removeOne(4);
    EXPECT_EQ(Sounds().Count(SOUND_BREAK), 2);
}

TEST_F(Behaviour, CratesFallInInsideTheGridAndHop)
{
    // Over the last column and the lowest row of a full grid: still inside it, two rows high,
    // its marks added to what the cells hold.
    g_field.SetLevelSize(20, 20);
    g_blockField.AddMark(19, 19, 12);
    CBlock* crate = g_blockField.AddCrate(g_field.halfWidth - 1, 5.5f - g_field.top);
    EXPECT_EQ(crate->column, 19);
    EXPECT_EQ(crate->row, 18);
    EXPECT_EQ(crate->layer, 12);
    EXPECT_EQ(crate->meshId, BlockType(CRATE_TYPE).meshId);
    EXPECT_EQ(Cell(19, 19, 12), 20);
    EXPECT_EQ(Marks(), 10 + 4 * 10);
    crate->hitPoints = 0;
    crate->removalTimer = 0;
    g_blockField.RemoveDestroyedBlock();
    EXPECT_EQ(Marks(), 10);

    // From layer 12 at 18 units per second, growing in and shedding its parachute on the way.
    crate = g_blockField.AddCrate(0, 0);
    int steps = 0;
    for (; steps < 300 && (steps == 0 || crate->fallDistance > 0); steps++)
    {
        g_blockField.UpdateFalling(0.02f);
        g_blockField.Update(0.02f);
    }
    EXPECT_NEAR(steps * 0.02f, 72 / 18.0f, 0.021f);
    EXPECT_EQ(crate->layer, 0);
    EXPECT_EQ(crate->position.z, 0);
    EXPECT_EQ(crate->pulseScale, 1);
    EXPECT_LT(crate->parachuteAlpha, 1);
    EXPECT_LT(crate->whiteMaterial.Diffuse.a, 1); // the parachute fades with it
    // Its hops run out, then it waits for the next ones.
    bool waited = false;
    for (int i = 0; i < 100; i++)
    {
        g_blockField.Update(0.02f);
        waited = waited || (crate->bouncesLeft == -1 && crate->hopDelayTimer > 0);
    }
    EXPECT_TRUE(waited);
    EXPECT_EQ(crate->parachuteAlpha, 0);
}

TEST_F(Behaviour, LowestBlockEdgeUnderTheBat)
{
    EXPECT_EQ(g_blockField.LowestBlockEdgeAt(0), 1000);
    const CBlock* high = Place(4, 1, 0);
    const CBlock* tall = Place(4, 3, 0, 75); // two rows
    Place(4, 9, 1);                          // behind: not aimed at
    Place(3, 9, 0);                          // the column to the left
    const float x = high->position.x;
    EXPECT_EQ(g_blockField.LowestBlockEdgeAt(x), tall->position.y - 2 * 6 + 3);
    EXPECT_EQ(g_blockField.LowestBlockEdgeAt(x + 6), tall->position.y - 2 * 6 + 3);
    EXPECT_EQ(g_blockField.LowestBlockEdgeAt(x - 6), CellY(9) - 3); // the right edge of column 3
}

} // namespace
