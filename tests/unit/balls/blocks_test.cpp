#include "unit/balls/balls_fixture.h"

namespace
{

class Blocks : public BallsTest
{
protected:
    // A ball of radius 2.5 placed where it stands after its move (all offsets exact in floats).
    static SBall* At(float x, float y, float dx, float dy)
    {
        SBall* b = Ball(x, y, dx, dy);
        b->radius = 2.5f;
        return b;
    }

    // A one-cell block at a cell of a grid whose cell (5, 5, 0) lies at the origin.
    static CBlock* Cell(int column, int row, int layer)
    {
        CBlock* b = Block(12.0f * (column - 5), -6.0f * (row - 5));
        b->position.z = -6.0f * layer;
        b->column = (float)column;
        b->row = (float)row;
        b->layer = (float)layer;
        g_blockField.MarkBlock(*b);
        return b;
    }
};

struct SFaceCase
{
    const char* name;
    float halfWidth;
    float x, y, dx, dy;
    bool hit;
    float outX, outY; // position after the bounce
    int signX, signY; // direction signs after the bounce (0: unchanged)
};

TEST_F(Blocks, FaceEnteredOfOneAndTwoCellBlocks)
{
    // Block at the origin: one cell spans x -6..6, two cells -6..18; y -3..3. Radius 2.5, so a
    // bounce puts the ball 1.05 x 2.5 = 2.625 outside the face.
    const SFaceCase cases[] = {
        {"left, 0.25 in", 6, -8.25f, 0, 1, 0, true, -8.625f, 0, -1, 0},
        {"left, 0.25 short", 6, -8.75f, 0, 1, 0, false, -8.75f, 0, 1, 0},
        {"left, touching", 6, -8.5f, 0, 1, 0, true, -8.625f, 0, -1, 0},
        {"right, touching", 6, 8.5f, 0, -1, 0, true, 8.625f, 0, 1, 0},
        {"bottom, touching", 6, 0, -5.5f, 0, 1, true, 0, -5.625f, 0, -1},
        {"top, touching", 6, 0, 5.5f, 0, -1, true, 0, 5.625f, 0, 1},
        {"two cells: right, touching", 12, 20.5f, 0, -1, 0, true, 20.625f, 0, 1, 0},
        {"right, 0.25 in", 6, 8.25f, 0, -1, 0, true, 8.625f, 0, 1, 0},
        {"right, 0.25 short", 6, 8.75f, 0, -1, 0, false, 8.75f, 0, -1, 0},
        {"bottom, 0.25 in", 6, 0, -5.25f, 0, 1, true, 0, -5.625f, 0, -1},
        {"bottom, 0.25 short", 6, 0, -5.75f, 0, 1, false, 0, -5.75f, 0, 1},
        {"top, 0.25 in", 6, 0, 5.25f, 0, -1, true, 0, 5.625f, 0, 1},
        {"top, 0.25 short", 6, 0, 5.75f, 0, -1, false, 0, 5.75f, 0, -1},
        {"bottom near the right end", 6, 8, -5.25f, 0, 1, true, 8, -5.625f, 0, -1},
        {"beside the right end", 6, 8.75f, -5.25f, 0, 1, false, 8.75f, -5.25f, 0, 1},
        {"two cells: right end", 12, 20.25f, 0, -1, 0, true, 20.625f, 0, 1, 0},
        {"two cells: right, 0.25 short", 12, 20.75f, 0, -1, 0, false, 20.75f, 0, -1, 0},
        {"two cells: left", 12, -8.25f, 0, 1, 0, true, -8.625f, 0, -1, 0},
        {"two cells: bottom of the second", 12, 12, -5.25f, 0, 1, true, 12, -5.625f, 0, -1},
        {"two cells: bottom between them", 12, 6, -5.25f, 0, 1, true, 6, -5.625f, 0, -1},
        {"two cells: top of the second", 12, 12, 5.25f, 0, -1, true, 12, 5.625f, 0, 1},
        {"two cells: beyond the right end", 12, 20.75f, -5.25f, 0, 1, false, 20.75f, -5.25f, 0, 1},
    };
    for (const SFaceCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        sounds.Clear();
        CBlock* block = Block(0, 0, c.halfWidth, 3, 2);
        SBall* b = At(c.x, c.y, c.dx, c.dy);
        b->HitBlocks();
        EXPECT_EQ(block->hitPoints, c.hit ? 1 : 2);
        EXPECT_EQ(sounds.Count(3), c.hit ? 1 : 0);
        EXPECT_FLOAT_EQ(b->x, c.outX);
        EXPECT_FLOAT_EQ(b->y, c.outY);
        const float sx = c.signX ? (float)c.signX : c.dx, sy = c.signY ? (float)c.signY : c.dy;
        EXPECT_FLOAT_EQ(b->direction.x, sx * std::fabs(c.dx));
        EXPECT_FLOAT_EQ(b->direction.y, sy * std::fabs(c.dy));
        g_balls.RemoveAll();
        g_blockField.Clear();
    }
}

TEST_F(Blocks, CornerTakesTheFaceOfLeastPenetration)
{
    // Entering the lower left corner of the cell at the origin, moving up and right.
    struct SCase
    {
        float x, y;
        bool left; // else bottom
    } cases[] = {
        {-8.25f, -5.0f, true},  // 0.25 into the left face, 0.5 into the bottom
        {-8.0f, -5.25f, false}, // 0.5 into the left face, 0.25 into the bottom
        {-8.25f, -5.25f, true}, // equal: the left face is tried first
    };
    const float d = std::sqrt(0.5f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        Block(0, 0);
        SBall* b = At(c.x, c.y, 1, 1);
        b->HitBlocks();
        if (c.left)
        {
            EXPECT_FLOAT_EQ(b->x, -8.625f);
            EXPECT_FLOAT_EQ(b->direction.x, -d);
            EXPECT_FLOAT_EQ(b->direction.y, d);
        }
        else
        {
            EXPECT_FLOAT_EQ(b->y, -5.625f);
            EXPECT_FLOAT_EQ(b->direction.x, d);
            EXPECT_FLOAT_EQ(b->direction.y, -d);
        }
        g_balls.RemoveAll();
        g_blockField.Clear();
    }
}

TEST_F(Blocks, BounceInAPlayStep)
{
    CBlock* block = Block(0, 20, 6, 3, 1);
    block->bonus = 5;
    SBall* b = Ball(0, 14.1f, 0, 1); // its top reaches 17.1 after its move of 0.2
    Step();
    EXPECT_LT(b->direction.y, 0);
    EXPECT_FLOAT_EQ(b->y, 17 - 1.05f * 2.8f);
    EXPECT_EQ(g_blockField.blockCount, 0); // one hit point: destroyed and removed
    EXPECT_EQ(g_game.score, 100);
    EXPECT_EQ(g_explosions.count, 1);
    EXPECT_EQ(qv::test::BonusCount(), 1); // its own bonus
}

TEST_F(Blocks, HitCellIsThatOfTheWinningFace)
{
    // A ball entering the right end of a two-cell block at mid-height also meets the bottom and
    // top faces; the hit belongs to the last cell it entered, so a fire ball burns the
    // neighbours of that cell and not those of the block's first cell.
    g_balls.SetMode(BALL_FIRE_ON);
    CBlock* block = Cell(5, 5, 0);
    block->halfWidth = 12; // cells 5 and 6
    block->bonus = 2;
    Cell(7, 5, 0);                       // right of the last cell
    CBlock* beforeFirst = Cell(4, 5, 0); // left of the first cell
    Forget();
    At(20.25f, 0, -1, 0)->HitBlocks();
    ASSERT_EQ(g_blockField.blockCount, 1);
    EXPECT_EQ(g_blockField.blocks->head->item, beforeFirst);
    EXPECT_EQ(g_explosions.count, 2);
    EXPECT_EQ(qv::test::BonusCount(), 1);
}

TEST_F(Blocks, WearsDownThenBreaks)
{
    CBlock* block = Block(0, 0, 6, 3, 2);
    block->subsetCount = 2;
    At(0, -5.25f, 0, 1)->HitBlocks();
    EXPECT_EQ(block->hitPoints, 1);
    EXPECT_EQ(block->subsetCount, 1);
    EXPECT_EQ(sounds.Heard(), std::vector<int>{3});
    EXPECT_EQ(g_explosions.count, 0);
    At(0, -5.25f, 0, 1)->HitBlocks();
    EXPECT_EQ(g_blockField.blockCount, 0);
    EXPECT_EQ(g_explosions.count, 1);
}

TEST_F(Blocks, OneBlockPerBallAndStep)
{
    CBlock* first = Block(0, 0, 6, 3, 2);
    CBlock* second = Block(0, 0, 6, 3, 2);
    At(0, -5.25f, 0, 1)->HitBlocks();
    EXPECT_EQ(first->hitPoints, 1);
    EXPECT_EQ(second->hitPoints, 2);
}

TEST_F(Blocks, PassedOver)
{
    CBlock* behind = Block(0, 0, 6, 3, 2);
    behind->position.z = -6; // layer 1
    CBlock* dying = Block(0, 0, 6, 3, 2);
    dying->removalTimer = 0;
    CBlock* ram = Block(0, 0, 6, 3, 2);
    ram->type = 83;       // a ram
    ram->direction.x = 1; // sliding
    CBlock* pusher = Block(0, 0, 6, 3, 2);
    pusher->type = 80; // a pusher
    pusher->state = 1;
    SBall* b = At(0, -5.25f, 0, 1);
    b->HitBlocks();
    for (CBlock* x : {behind, dying, ram, pusher})
        EXPECT_EQ(x->hitPoints, 2);
    EXPECT_FLOAT_EQ(b->direction.y, 1);
}

TEST_F(Blocks, FireBallBurnsTheNeighboursOfTheHitCell)
{
    g_balls.SetMode(BALL_FIRE_ON);
    CBlock* hit = Cell(5, 5, 0);
    CBlock* above = Cell(5, 4, 0);
    above->bonus = 7;
    const CBlock* neighbours[] = {above, Cell(5, 6, 0), Cell(4, 5, 0), Cell(6, 5, 0),
                                  Cell(5, 5, 1)};
    const CBlock* survivors[] = {Cell(4, 4, 0), Cell(5, 7, 0), Cell(5, 5, 2), Cell(6, 6, 0)};
    (void)neighbours;
    Forget();

    SBall* b = At(0, -5.25f, 0, 1); // into the bottom face of (5, 5, 0)
    b->HitBlocks();
    EXPECT_LT(b->direction.y, 0); // fire balls still bounce
    EXPECT_EQ(g_explosions.count, 6);
    EXPECT_EQ(g_blockField.blockCount, 4); // one removal per destroyed block
    int left = 0;
    for (SPtrListNode* n = g_blockField.blocks->head; n; n = n->next)
    {
        const CBlock* x = static_cast<CBlock*>(n->item);
        EXPECT_EQ(x->hitPoints, 1);
        left += std::find(std::begin(survivors), std::end(survivors), x) != std::end(survivors);
    }
    EXPECT_EQ(left, 4);
    ASSERT_EQ(qv::test::BonusCount(), 1); // only the block above had a bonus
    EXPECT_EQ(qv::test::LastBonus()->kind, 7);
    (void)hit;
}

TEST_F(Blocks, AFireBallStartsEveryRamItBurns)
{
    // Two rams beside the hit cell, each with a switched-on ram of the other kind in its row:
    // destroyed, each releases its partner.
    g_balls.SetMode(BALL_FIRE_ON);
    Cell(5, 5, 0);
    const struct
    {
        int column, row, type;
        BYTE on;
    } rams[] = {{4, 5, 83, 0}, {5, 4, 84, 0}, {9, 5, 84, 1}, {9, 4, 83, 1}};
    CBlock* partners[2] = {};
    for (const auto& r : rams)
    {
        CBlock* ram = Cell(r.column, r.row, 0);
        ram->type = r.type;
        ram->hitPoints = 50;
        ram->state = r.on;
        if (r.on)
            partners[r.row == 5 ? 0 : 1] = ram;
    }
    At(0, -5.25f, 0, 1)->HitBlocks();
    EXPECT_EQ(g_blockField.blockCount, 2);
    EXPECT_EQ(partners[0]->direction.x, 1);
    EXPECT_EQ(partners[1]->direction.x, -1);
    EXPECT_EQ(sounds.Count(SOUND_RAM_START), 2);
}

TEST_F(Blocks, ADestroyedBlockIsNotHitAgain)
{
    // A blast block counting down after a blast took its hit points: the ball passes, its bonus
    // is not dropped a second time.
    CBlock* dying = Cell(5, 5, 0);
    dying->type = 61;
    dying->hitPoints = 0;
    dying->bonus = 4;
    SBall* b = At(0, -5.25f, 0, 1);
    b->HitBlocks();
    EXPECT_FLOAT_EQ(b->direction.y, 1);
    EXPECT_EQ(qv::test::BonusCount(), 0);
    EXPECT_EQ(g_blockField.blockCount, 1);
}

TEST_F(Blocks, BigBallPassesThrough)
{
    g_balls.SetMode(BALL_BIG_ON);
    Block(0, 0, 6, 3, 3);
    SBall* b = At(0, -5.25f, 0, 1);
    b->HitBlocks();
    EXPECT_FLOAT_EQ(b->y, -5.25f);
    EXPECT_FLOAT_EQ(b->direction.y, 1);
    EXPECT_EQ(g_blockField.blockCount, 0);
}

TEST_F(Blocks, BigFireBallPassesThroughAndBurns)
{
    g_balls.SetMode(BALL_BIG_ON);
    g_balls.SetMode(BALL_FIRE_ON);
    Cell(5, 5, 0)->hitPoints = 5;
    Cell(5, 4, 0);
    Cell(6, 5, 0);
    Cell(7, 5, 0); // two columns away
    SBall* b = At(0, -5.25f, 0, 1);
    b->HitBlocks();
    EXPECT_FLOAT_EQ(b->y, -5.25f);
    EXPECT_FLOAT_EQ(b->direction.y, 1);
    EXPECT_EQ(g_blockField.blockCount, 1);
    // A step later it is inside where the block was and meets nothing more there.
    b->y += 3;
    b->HitBlocks();
    EXPECT_EQ(g_blockField.blockCount, 1);
}

TEST_F(Blocks, BlastBlockGoesAtOnceAndTakesItsNeighbours)
{
    CBlock* blast = Cell(5, 5, 0);
    blast->type = 61; // a blast block
    blast->hitPoints = 3;
    CBlock* nextBlast = Cell(6, 5, 0);
    nextBlast->type = 62;
    Cell(4, 5, 0);
    At(0, -5.25f, 0, 1)->HitBlocks();
    EXPECT_EQ(g_explosions.count, 2); // the hit one and the plain neighbour
    // The neighbouring blast block waits for its own timer.
    ASSERT_EQ(g_blockField.blockCount, 1);
    EXPECT_EQ(static_cast<CBlock*>(g_blockField.blocks->head->item), nextBlast);
    EXPECT_EQ(nextBlast->hitPoints, 0);
    EXPECT_GT(nextBlast->removalTimer, 0);
}

TEST_F(Blocks, HiddenLampBlockTurnsVisibleAndGainsAHitPoint)
{
    CBlock* lamp = Block(0, 0, 6, 3, 2);
    lamp->type = 66;
    lamp->colour = 0x00FF0000;
    // Its glow, as the level reader makes it, at the half point of the block.
    ASSERT_TRUE(g_explosions.Add(g_app.device, 0, 0, -2.5f, lamp->colour, EMITTER_SPRAY, 2));
    const CExplosion& glow = *qv::test::Explosion(0);
    const float speed = glow.speed1;
    ASSERT_NE(speed, 40);
    At(0, -5.25f, 0, 1)->HitBlocks();
    EXPECT_EQ(lamp->hitPoints, 3);
    EXPECT_EQ(lamp->colour, 0x78FF0000u);
    EXPECT_EQ(glow.speed1, speed); // gaining a hit point leaves the glow alone
    At(0, -5.25f, 0, 1)->HitBlocks();
    EXPECT_EQ(lamp->hitPoints, 2);
    EXPECT_EQ(glow.speed1, 40); // two hit points left: a livelier glow
}

TEST_F(Blocks, RamSwitchesOnAndStarts)
{
    CBlock* ram = Block(0, 0, 6, 3, 50);
    ram->type = 83; // a ram going left
    At(0, -5.25f, 0, 1)->HitBlocks();
    EXPECT_EQ(ram->state, 1);
    EXPECT_EQ(ram->direction, D3DXVECTOR3(-1, 0, 0));
    EXPECT_EQ(sounds.Count(SOUND_RAM_START), 1);
    // A second hit switches it off; it travels on.
    ram->direction.x = 0;
    At(0, -5.25f, 0, 1)->HitBlocks();
    EXPECT_EQ(ram->state, 0);
    EXPECT_EQ(ram->direction.x, 0);
    EXPECT_EQ(sounds.Count(SOUND_RAM_START), 1);
}

TEST_F(Blocks, PusherMovesOneColumnAndStaysInTheGrid)
{
    CBlock* pusher = Cell(5, 5, 0);
    pusher->type = 81; // a pusher to the right
    pusher->hitPoints = 50;
    pusher->direction.x = 1;
    At(0, -5.25f, 0, 1)->HitBlocks();
    EXPECT_EQ(pusher->state, 1);
    EXPECT_FLOAT_EQ(pusher->slideOffset, 0.1f);
    EXPECT_FLOAT_EQ(pusher->position.x, 0.1f);
    EXPECT_FLOAT_EQ(pusher->column, 6);
    EXPECT_FALSE(g_blockField.IsOccupied(5, 5, 0));
    EXPECT_TRUE(g_blockField.IsOccupied(6, 5, 0));

    // At the edge of the grid it keeps its cell.
    g_blockField.Clear();
    CBlock* edge = Cell(19, 5, 0);
    edge->position = D3DXVECTOR3(0, 0, 0);
    edge->type = 81;
    edge->hitPoints = 50;
    edge->direction.x = 1;
    At(0, -5.25f, 0, 1)->HitBlocks();
    EXPECT_FLOAT_EQ(edge->column, 19);
    EXPECT_TRUE(g_blockField.IsOccupied(19, 5, 0));
}

} // namespace
