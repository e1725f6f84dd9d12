#include "unit/bonuses/bonuses_fixture.h"

#include <cstdlib>
#include <vector>

namespace
{

// The frozen clock moved on by whole milliseconds until the interval's draw gives that base.
void ClockForBase(int base)
{
    for (int i = 0; i < 1000; ++i)
    {
        srand(timeGetTime());
        if (14 + rand() % 3 == base)
            return;
        qv::test::AdvanceClock(0.001);
    }
    FAIL() << "no clock reading gives base " << base;
}

struct SIntervalCase
{
    const char* mode;
    bool shortInterval;
    void (*state)();
    int expected[3]; // for bases 14, 15, 16
};

void ThreeBalls()
{
    for (int i = 0; i < 2; ++i)
        g_balls.AddBall(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 0), false);
}

// Every product cut to a whole number before it is added: 15 x 1.4 gives 21 (an evaluation in
// extended precision would give 20).
const SIntervalCase INTERVALS[] = {
    {"short", true, nullptr, {3, 3, 4}},
    {"normal", false, nullptr, {14, 15, 16}},
    {"big balls", false, [] { g_balls.SetMode(BALL_BIG_ON); }, {42, 45, 48}},
    {"fire balls", false, [] { g_balls.SetMode(BALL_FIRE_ON); }, {33, 36, 38}},
    {"big fire balls",
     false,
     []
     {
         g_balls.SetMode(BALL_BIG_ON);
         g_balls.SetMode(BALL_FIRE_ON);
     },
     {61, 66, 70}},
    {"super weapon running", false, [] { g_machine.superWeaponCountdown = 5; }, {73, 78, 84}},
    {"three balls", false, ThreeBalls, {21, 22, 24}},
    {"three balls, short", true, ThreeBalls, {10, 10, 12}},
    {"bomber in flight", false, [] { g_machine.airplaneInFlight = 1; }, {35, 37, 40}},
    {"bomber in flight, short", true, [] { g_machine.airplaneInFlight = 1; }, {24, 25, 28}},
    {"rocket in flight", false, [] { g_machine.rocketInFlight = 1; }, {21, 22, 24}},
    {"ion beam in flight", false, [] { g_machine.beamInFlight = 1; }, {18, 20, 21}},
    {"everything in flight",
     false,
     [] { g_machine.airplaneInFlight = g_machine.rocketInFlight = g_machine.beamInFlight = 1; },
     {46, 49, 53}},
};

// The group of each kind drawn at random: 0 bat and score, 1 weapons, 2 ball boosts, 3 ball
// changes, 4 specials.
int Group(int kind)
{
    static const int groups[BONUS_KIND_COUNT] = {1, 2, 0, 2, 1,  1, 3, 2, 0, 0, 0, 0, 4, 2, 4,
                                                 4, 3, 4, 0, -1, 3, 3, 0, 0, 0, 2, 3, 1, 4};
    return groups[kind];
}

} // namespace

TEST_F(BonusesTest, IntervalsForEveryBaseAndMode)
{
    for (const SIntervalCase& c : INTERVALS)
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(c.mode);
            SetUp();
            if (c.state)
                c.state();
            ClockForBase(14 + i);
            EXPECT_EQ(g_game.ComputeBonusInterval(c.shortInterval), c.expected[i])
                << "base " << 14 + i;
            TearDown();
        }
}

// Random kinds run through the groups in their fixed order, never the Next, at most two
// Batteries a level; the choice also starts a new long interval.
TEST_F(BonusesTest, RandomKindsRunThroughTheGroups)
{
    std::vector<int> kinds;
    int batteries = 0;
    for (int i = 0; i < 200; ++i)
    {
        g_game.blocksBeforeRandomBonus = 0;
        const int k = g_game.ChooseNextBonus();
        ASSERT_GE(k, 0);
        ASSERT_LT(k, BONUS_KIND_COUNT);
        EXPECT_NE(k, BONUS_NEXT);
        EXPECT_EQ(Group(k), i % 5 == 0   ? 0
                            : i % 5 == 1 ? 1
                            : i % 5 == 2 ? 2
                            : i % 5 == 3 ? 3
                                         : 4)
            << "choice " << i;
        EXPECT_EQ(g_game.lastRandomBonus, k);
        EXPECT_GE(g_game.blocksBeforeRandomBonus, 14);
        EXPECT_LE(g_game.blocksBeforeRandomBonus, 16);
        batteries += k == BONUS_BATTERY;
        EXPECT_EQ(g_game.batteryCount, batteries);
        qv::test::AdvanceClock(0.0137);
    }
    EXPECT_LE(batteries, 2);
    EXPECT_GE(batteries, 1); // before the first, the Battery is by far the likeliest special
}

// A standing clock whose cube leaves few seeds (only 0 at 256 s, two at 128 s, 16 at 64 s):
// the choice still ends, in the group after that of the last kind.
TEST_F(BonusesTest, AStandingClockWithFewSeedsStillChooses)
{
    const struct
    {
        DWORD ms;
        int last;
    } cases[] = {
        {256000, BONUS_MAGNET},  {256000, BONUS_MISSILE}, {256000, BONUS_TRIPLE},
        {256000, BONUS_HEXAGON}, {256000, BONUS_BATTERY}, {128000, BONUS_MAGNET},
        {128000, BONUS_GUN},     {128000, BONUS_LIFE},    {64000, BONUS_SMALL_BALL},
        {64000, BONUS_WAVE},
    };
    for (const auto& c : cases)
    {
        qv::test::SetFrozenClock(c.ms / 1000.0 + 1e-7);
        ASSERT_EQ(timeGetTime(), c.ms);
        g_game.lastRandomBonus = c.last;
        const int k = g_game.ChooseNextBonus();
        ASSERT_GE(k, 0);
        EXPECT_EQ(Group(k), (Group(c.last) + 1) % 5) << c.ms << " after " << c.last;
    }
}

// A block with a bonus of its own, destroyed by a ball when the random count has run out: both
// bonuses fall from where it was, and a new count starts.
TEST_F(BonusesTest, OwnAndRandomBonusFallFromOneBlock)
{
    CBlock* b = g_blockField.AddBlock(0, 0, 0);
    b->hitPoints = 1;
    b->bonus = BONUS_LARGE_BALL;
    b->column = b->row = 5;
    b->layer = 0;
    g_blockField.MarkBlock(*b);
    g_game.blocksBeforeRandomBonus = 0;
    g_balls.RemoveAll();
    g_balls.AddBall(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, -5.25f, 0), false);
    Ball()->radius = 2.5f; // into the block's bottom face
    Ball()->HitBlocks();
    ASSERT_EQ(g_blockField.blockCount, 0);
    ASSERT_EQ(qv::test::BonusCount(), 2);
    const CBonus& own = *static_cast<CBonus*>(g_bonuses.list->head->item);
    const CBonus& random = *qv::test::LastBonus();
    EXPECT_EQ(own.kind, BONUS_LARGE_BALL);
    EXPECT_EQ(random.kind, g_game.lastRandomBonus);
    EXPECT_EQ(Group(random.kind), 0); // the first of the level: bat and score
    for (const CBonus* f : {&own, &random})
    {
        EXPECT_EQ(f->state, BONUS_STATE_FALLING);
        EXPECT_EQ(f->x, 0.0f);
        EXPECT_EQ(f->y, 0.0f);
    }
    EXPECT_GE(g_game.blocksBeforeRandomBonus, 14);
}

// With the super weapon charged a random weapon falls as points.
TEST_F(BonusesTest, ChargedBatGetsPointsForRandomWeapons)
{
    g_machine.superParts = 3;
    int weapons = 0;
    for (int i = 0; i < 30; ++i)
    {
        g_bonuses.Clear();
        g_game.lastRandomBonus = BONUS_MAGNET; // the weapons come next
        g_game.blocksBeforeRandomBonus = 1;
        CBlock* b = g_blockField.AddBlock(0, 30, 0);
        b->hitPoints = 0;
        g_blockField.RemoveDestroyedBlock();
        ASSERT_EQ(qv::test::BonusCount(), 1);
        const int k = qv::test::LastBonus()->kind;
        weapons += k == BONUS_SCORE_2000 || k == BONUS_SCORE_3000;
        EXPECT_TRUE(k == BONUS_SCORE_2000 || k == BONUS_SCORE_3000) << k;
        qv::test::AdvanceClock(0.0071);
    }
    EXPECT_EQ(weapons, 30);
}
