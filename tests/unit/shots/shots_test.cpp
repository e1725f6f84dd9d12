// The bat's shots: what each kind starts with, the weapons' fire presses with a held ball, the
// rocket's one block a step, the shell's cells, the bullet's hits (also on pushers at the grid's
// edges and on blocks already destroyed), the Wave line's reach, the bomber's run, the supply
// airplane's crates and the ion beam's life.
#include "unit/shots/world_fixture.h"

#include "engine/input.h"
#include "game/bonuses.h"
#include "game/machine_shots.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace
{

using ShotsTest = WorldTest;

constexpr float PI = std::numbers::pi_v<float>;

TEST_F(ShotsTest, EachKindStartsWithItsSpeedSizeAndSound)
{
    const struct
    {
        int kind;
        float speed, size;
        int sound; // -1 none
    } kinds[] = {{SHOT_ROCKET, 75, 4, 18}, {SHOT_SHELL, 150, 2, 19},      {SHOT_BULLET, 200, 2, -1},
                 {SHOT_MILL, 150, 6, 10},  {SHOT_AIRPLANE, 50, 30, 29},   {SHOT_BOMB, 40, 3, 30},
                 {SHOT_LINE, 0, 3, 15},    {SHOT_AIRPLANE_1, 80, 30, 28}, {SHOT_BEAM, 1500, 3, 34}};
    for (const auto& k : kinds)
    {
        SCOPED_TRACE(k.kind);
        sounds.Clear();
        const SShot& s = *Fire(k.kind, {-5, 1, 2}, {3, 4, 0});
        EXPECT_EQ(s.speed, k.speed);
        EXPECT_EQ(s.radius, k.size);
        EXPECT_EQ(s.alive, 1);
        EXPECT_EQ(sounds.Heard(), k.sound < 0 ? std::vector<int>{} : std::vector<int>{k.sound});
        if (k.kind != SHOT_BOMB)
        {
            EXPECT_FLOAT_EQ(s.dirX, 0.6f);
            EXPECT_FLOAT_EQ(s.dirY, 0.8f);
        }
    }
    // A mill turns to the side it came from; the beam starts in its first pulse.
    EXPECT_EQ(Fire(SHOT_MILL, {-1, 0, 0})->mode, -1);
    EXPECT_EQ(Fire(SHOT_MILL, {0, 0, 0})->mode, 1);
    EXPECT_EQ(Fire(SHOT_BEAM, {0, 0, 0})->mode, 2);
    // A bomb lies along the heading the bomber gives and falls toward the plane.
    const SShot& bomb = *Fire(SHOT_BOMB, {0, 0, -60}, {2.5f, 0, 1});
    EXPECT_FLOAT_EQ(bomb.roll, 2.5f);
    EXPECT_EQ(bomb.dirX, 0);
    EXPECT_EQ(bomb.dirZ, 1);
    // Kinds outside the list make nothing.
    const size_t before = Shots().size();
    g_machine.AddShot({0, 1, 0}, {0, 0, 0}, 9);
    EXPECT_EQ(Shots().size(), before);
}

TEST_F(ShotsTest, EachWeaponsFirePressWithAHeldBall)
{
    const struct
    {
        int weapon, ammunition, superParts;
        float ionTarget;
        int kind, fired;
        bool heldAfter;
    } presses[] = {
        {WEAPON_ROCKET_LAUNCHER, 3, 0, 1000, SHOT_ROCKET, 1, true},
        {WEAPON_GUN, 8, 0, 1000, SHOT_SHELL, 1, true},
        {WEAPON_ION_CANNON, 5, 0, 20, SHOT_BEAM, 1, true},
        {WEAPON_ION_CANNON, 5, 0, 1000, SHOT_BEAM, 0, false}, // nothing to aim at
        {WEAPON_MACHINE_GUN, 30, 0, 1000, SHOT_BULLET, 2, false},
        {WEAPON_ROCKET_LAUNCHER, 3, 3, 1000, SHOT_ROCKET, 0, true}, // charged: the super weapon
        {WEAPON_ROCKET_LAUNCHER, 0, 0, 1000, SHOT_ROCKET, 0, false},
    };
    for (const auto& p : presses)
    {
        SCOPED_TRACE(testing::Message() << p.weapon << " " << p.ammunition << " " << p.superParts);
        g_machine.ClearShots();
        g_machine.ResetSuperWeapon();
        g_balls.RemoveAll();
        g_balls.AddBall(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, g_machine.y + 5, 0), true);
        g_machine.weapon = p.weapon;
        g_machine.ammunition = p.ammunition;
        g_machine.superParts = p.superParts;
        g_machine.ionTargetHeight = p.ionTarget;
        std::memset(&g_input.mouseState, 0, sizeof(g_input.mouseState));
        g_input.IsButtonClicked(0);
        g_input.mouseState.rgbButtons[0] = 0x80;
        g_machine.Update(0.02f);
        g_input.mouseState.rgbButtons[0] = 0;
        g_input.IsButtonClicked(0);
        EXPECT_EQ(int(Shots(p.kind).size()), p.fired);
        ASSERT_NE(g_balls.FirstBall(), nullptr);
        EXPECT_EQ(g_balls.FirstBall()->held != 0, p.heldAfter);
        EXPECT_EQ(g_machine.ammunition, p.ammunition - (p.fired ? 1 : 0));
    }
    g_machine.ResetSuperWeapon();
}

TEST_F(ShotsTest, ARocketDestroysOneBlockAStepAndEndsAtTheWall)
{
    // Two blocks side by side that the rocket touches in the same step.
    CBlock* left = Place(4, 5, 0);
    CBlock* right = Place(5, 5, 0);
    SShot& rocket = *Fire(SHOT_ROCKET, {0, left->BottomEdge() - 6, 0});
    const int steps = ShotStepsUntil([&] { return !InField(left) || !InField(right); }, 1);
    EXPECT_TRUE(InField(left) != InField(right)); // one only in that step
    g_machine.UpdateShots(0.02f);
    EXPECT_FALSE(InField(left));
    EXPECT_FALSE(InField(right));
    EXPECT_GT(steps, 0);
    EXPECT_EQ(rocket.alive, 1);
    EXPECT_EQ(g_machine.rocketInFlight, 1);
    sounds.Clear();
    ShotStepsUntil([] { return Shots().empty(); }, 2);
    EXPECT_TRUE(Shots().empty());
    EXPECT_EQ(sounds.Heard(), std::vector<int>{SOUND_IMPACT});
    g_machine.UpdateShots(0.02f);
    EXPECT_EQ(g_machine.rocketInFlight, 0);
}

TEST_F(ShotsTest, AShellDestroysItsCellAndTheCellsBesideAndBehind)
{
    CBlock* hit = Place(4, 5, 0);
    CBlock* above = Place(4, 4, 0);
    CBlock* left = Place(3, 5, 0);
    CBlock* right = Place(5, 5, 0);
    CBlock* behind = Place(4, 5, 1);
    CBlock* diagonal = Place(3, 4, 0);
    CBlock* twoAbove = Place(4, 3, 0);
    CBlock* twoRight = Place(6, 5, 0);
    Fire(SHOT_SHELL, {hit->position.x, hit->BottomEdge() - 4, 0});
    ShotStepsUntil([&] { return !InField(hit); }, 1);
    for (CBlock* gone : {hit, above, left, right, behind})
        EXPECT_FALSE(InField(gone));
    for (CBlock* stays : {diagonal, twoAbove, twoRight})
        EXPECT_TRUE(InField(stays));
    EXPECT_TRUE(Shots(SHOT_SHELL).empty());
}

TEST_F(ShotsTest, ABulletWearsBlocksDownAndShowsHiddenLamps)
{
    CBlock* lamp = Place(4, 5, 0, 66);
    lamp->SetColor(0x00FF8800);
    const int points = lamp->hitPoints;
    Fire(SHOT_BULLET, {lamp->position.x, lamp->BottomEdge() - 3, 0});
    ShotStepsUntil([] { return Shots().empty(); }, 1);
    EXPECT_EQ(lamp->hitPoints, points + 1);
    EXPECT_EQ(lamp->colour, 0x78FF8800u);

    CBlock* tough = Place(6, 5, 0, 59); // 3 hit points
    for (int i = 1; i <= 3; i++)
    {
        Fire(SHOT_BULLET, {tough->position.x, tough->BottomEdge() - 3, 0});
        ShotStepsUntil([] { return Shots().empty(); }, 1);
        EXPECT_EQ(InField(tough), i < 3);
        if (i < 3)
        {
            EXPECT_EQ(tough->subsetCount, 3 - i);
        }
    }
}

TEST_F(ShotsTest, PushersAtTheGridsEdgesStayInsideIt)
{
    // A field as wide as the grid: the left pusher in its first column, the right one in its last.
    g_field.SetLevelSize(GRID_SIZE, 10);
    const struct
    {
        int column, type;
    } edges[] = {{0, 80}, {GRID_SIZE - 1, 81}};
    for (const auto& e : edges)
    {
        SCOPED_TRACE(e.type);
        g_blockField.Clear();
        CBlock* pusher = Place(e.column, 5, 0, e.type);
        Fire(SHOT_BULLET, {pusher->position.x, pusher->BottomEdge() - 3, 0});
        ShotStepsUntil([] { return Shots().empty(); }, 1);
        EXPECT_EQ(pusher->state, 1); // set going
        EXPECT_EQ(int(pusher->column), e.column);
        EXPECT_TRUE(g_blockField.IsOccupied(e.column, 5, 0));
        int marks = 0;
        for (BYTE b : g_blockField.grid)
            marks += b;
        EXPECT_EQ(marks, GRID_MARK);
    }
}

TEST_F(ShotsTest, ABlockAlreadyDestroyedIsNotHitAgain)
{
    // A blast block counting down to its blast, its bonus already dropped.
    CBlock* blast = Place(4, 5, 0, 61);
    blast->hitPoints = 0;
    blast->removalTimer = 0.2f;
    blast->bonus = 3;
    for (int kind : {SHOT_ROCKET, SHOT_BULLET})
    {
        Fire(kind, {blast->position.x, blast->BottomEdge() - 3, 0});
        g_machine.UpdateShots(0.01f);
        g_machine.UpdateShots(0.01f);
    }
    EXPECT_EQ(BonusesDropped(), 0);
    EXPECT_FLOAT_EQ(blast->removalTimer, 0.2f);
    EXPECT_EQ(Shots(SHOT_BULLET).size(), 1u); // it flies on
}

TEST_F(ShotsTest, TheWaveLineReachesEverythingBelowIt)
{
    const float y = -10;
    SMixer* low = AddMixer(0, {-50, y + 3, 0}, {1, 0, 0});
    SMixer* farSide = AddMixer(0, {50, y - 20, 0}, {1, 0, 0});
    SMixer* high = AddMixer(0, {40, y + 3.5f, 0}, {1, 0, 0});
    CBlock* within = Place(1, 10, 0); // y = -9
    CBlock* behind = Place(2, 10, 1);
    CBlock* above = Place(3, 9, 0);
    SShot& line = *Fire(SHOT_LINE, {0, y, 0});
    g_machine.UpdateShots(0.0f);
    EXPECT_FALSE(InField(within));
    EXPECT_TRUE(InField(behind));
    EXPECT_TRUE(InField(above));
    EXPECT_EQ(line.mode, 1);
    EXPECT_EQ(line.blocksHit, 1);
    const std::vector<SMixer*> left = Mixers();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], high);
    static_cast<void>(low);
    static_cast<void>(farSide);
    EXPECT_EQ(g_game.score, 2 * MIXER_SCORE + 100); // and the block
}

TEST_F(ShotsTest, TheBomberCrossesTheFieldDroppingBombs)
{
    for (int row = 0; row < 10; row++)
        for (int column = 0; column < 10; column++)
            Place(column, row, 0);
    const D3DXVECTOR3 course(0.6f, 0.8f, 0);
    Fire(SHOT_AIRPLANE, -250 * course + D3DXVECTOR3(0, 0, -65), course);
    int mostBombs = 0;
    float firstRoll = 0;
    bool inFlight = false;
    const int steps = ShotStepsUntil(
        [&]
        {
            const std::vector<SShot*> bombs = Shots(SHOT_BOMB);
            if (!bombs.empty() && firstRoll == 0)
                firstRoll = bombs[0]->roll;
            mostBombs = std::max(mostBombs, int(bombs.size()));
            inFlight |= g_machine.airplaneInFlight != 0;
            return Shots(SHOT_AIRPLANE).empty() && bombs.empty();
        },
        30);
    EXPECT_LT(steps * 0.02f, 30);
    EXPECT_TRUE(inFlight);
    EXPECT_GE(mostBombs, 2);
    // Its course turns right of up: the bombs lie along asin(0.8) - pi/2.
    EXPECT_NEAR(firstRoll, std::asin(0.8f) - PI / 2, 1e-5);
    // The bombs fell on blocks under the course; the airplane itself flies over them.
    EXPECT_LT(g_blockField.blockCount, 100);
    EXPECT_GT(g_blockField.blockCount, 80);
}

TEST_F(ShotsTest, TheSupplyAirplaneDropsTwoCratesOverTheField)
{
    const struct
    {
        D3DXVECTOR3 course;
        float height;
        int crates;
    } runs[] = {{{1, 0.001f, 0}, 0, 2}, {{1, 0.001f, 0}, 20, 2}, {{1, 0.001f, 0}, -16, 0}};
    g_field.SetLevelSize(20, 10); // long enough over the field for more than two
    for (const auto& r : runs)
    {
        SCOPED_TRACE(r.height);
        g_blockField.Clear();
        D3DXVECTOR3 d;
        D3DXVec3Normalize(&d, &r.course);
        Fire(SHOT_AIRPLANE_1, -250 * d + D3DXVECTOR3(0, r.height, -80), d);
        ShotStepsUntil([] { return Shots().empty(); }, 30);
        ASSERT_TRUE(Shots().empty());
        int crates = 0;
        for (SPtrListNode* n = g_blockField.blocks->head; n; n = n->next)
        {
            const CBlock& b = *static_cast<CBlock*>(n->item);
            ASSERT_TRUE(b.Type().IsCrate());
            EXPECT_EQ(b.layer, 12);
            EXPECT_NE(b.bonus, BONUS_NEXT);
            EXPECT_GE(b.bonus, 0);
            crates++;
        }
        EXPECT_EQ(crates, r.crates);
    }
}

TEST_F(ShotsTest, CrateBonusesFollowTheirGroups)
{
    int kinds[BONUS_KIND_COUNT] = {};
    for (DWORD clock = 1; clock <= 2000; clock++)
        kinds[CrateBonusKind(clock * 7919)]++;
    for (int never : {6, 9, 11, 20, 21, 25, 28, int(BONUS_NEXT)})
        EXPECT_EQ(kinds[never], 0) << never;
    // Always accepted kinds come about ten times as often as those of one in ten.
    EXPECT_GT(kinds[2], 4 * kinds[13]);
    EXPECT_GT(kinds[BONUS_MACHINE_GUN], kinds[0]); // the Next's share goes to the machine gun
}

TEST_F(ShotsTest, TheIonBeamRisesToThePlaneAndFades)
{
    CBlock* deep = Place(4, 5, 2);
    SShot& beam = *Fire(SHOT_BEAM, {deep->position.x, deep->position.y, -200}, {0, 0, 1});
    int arrival = 0, steps = 0;
    for (; steps < 100 && !Shots().empty(); steps++)
    {
        g_machine.UpdateShots(0.01f);
        if (!arrival && beam.z == 3)
            arrival = steps + 1;
    }
    EXPECT_NEAR(arrival * 0.01f, 0.14f, 0.011f);
    EXPECT_NEAR(steps * 0.01f, 0.8f, 0.03f);
    EXPECT_FALSE(InField(deep));
}

TEST_F(ShotsTest, TwoShellsHittingInOneStepStopOneFlash)
{
    qv::test::AdvanceClock(1); // emitters started after the clock's start run
    for (CBlock* target : {Place(2, 5, 0), Place(6, 5, 0)})
    {
        Fire(SHOT_SHELL, {target->position.x, target->BottomEdge() - 3, 0});
        g_machine.effects.AddDirected(g_app.device, target->position.x / 2, -20, 0, 0, 1, 0,
                                      0xFFFF00DD, EMITTER_SPARKS, 0);
    }
    g_machine.UpdateShots(0.02f);
    ASSERT_TRUE(Shots(SHOT_SHELL).empty());
    const CExplosion& first = *qv::test::ItemOf<CExplosion>(g_machine.effects.list, 0);
    const CExplosion& second = *qv::test::ItemOf<CExplosion>(g_machine.effects.list, 1);
    EXPECT_TRUE(first.Stopped());
    EXPECT_FALSE(second.Stopped());
    // The other flash flies on at half the shell's speed until it leaves the half-size field.
    EXPECT_FLOAT_EQ(second.position.y, -20 + 75 * 0.02f);
    int steps = 0;
    for (; steps < 100 && !second.Stopped(); steps++)
        g_machine.UpdateShots(0.02f);
    EXPECT_TRUE(second.Stopped());
    EXPECT_GT(second.position.y, 0.5f * g_field.top);
}

} // namespace
