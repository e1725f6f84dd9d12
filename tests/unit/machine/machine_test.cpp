/*
 * Drives the bat, g_machine, through whole Update steps and checks what a player would notice:
 * movement, width, shots, caught bonuses and the super weapon. Input is written straight into the
 * g_input state arrays, and Update(dt) then reads it, so a test sets keys first, steps, and looks
 * at the globals afterwards. The bat, balls, bonuses, blocks and score are shared by the tests, so
 * the fixture puts them in a known state before each one. The last test instead builds its own
 * CMachine to check how the configuration file is read.
 */
#include "engine/input.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/bonuses.h"
#include "game/field.h"
#include "game/game.h"
#include "game/machine.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
// Shots of that kind in the bat's list.
int Shots(int kind)
{
    int n = 0;
    // The list stores untyped pointers; the cast relies on this list holding nothing but SShot
    // items.
    for (SPtrListNode* node = g_machine.shots->head; node; node = node->next)
        n += static_cast<SShot*>(node->item)->kind == kind;
    return n;
}

// Starts a test with an unarmed bat at (0, -40), walls at 62 to either side, no input and one held
// ball.
class MachineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_field = CField();
        g_machine.ClearShots();
        g_field.halfWidth = 62.0f;
        // Movement is blocked during a fly-in, so the intro camera has to be off.
        g_game.introCamera = INTRO_NONE;
        CMachine& m = g_machine;
        m.ResetSuperWeapon();
        m.ResetForLevel();
        // The position is set after the resets, so they cannot alter it.
        m.x = 0.0f;
        m.y = -40.0f;
        m.tilt = 0.0f;
        std::memset(g_input.keys, 0, sizeof(g_input.keys));
        std::memset(&g_input.mouseState, 0, sizeof(g_input.mouseState));
        Release();
        // One ball held on the bat; the release shows on it.
        g_balls.RemoveAll();
        g_balls.AddBall(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, -35, 0), true);
    }
    void TearDown() override
    {
        // The shared lists are emptied, so the next test meets no leftover bonus, block or ball.
        g_bonuses.list->DeleteAll();
        g_blockField.Clear();
        g_balls.RemoveAll();
        g_field = CField();
    }
    // False also when there is no ball at all, so a test that expects a held ball fails without
    // one.
    static bool BallHeld() { return g_balls.FirstBall() && g_balls.FirstBall()->held; }
    static void HoldBall() { g_balls.ApplyToAll(BALL_HOLD); }
    // One step with the left button pressed, then released.
    static void ClickStep(float dt = 0.02f)
    {
        g_input.mouseState.rgbButtons[0] = 0x80;
        g_machine.Update(dt);
        // The button goes up before Release asks about it, so the next ClickStep counts as a new
        // press.
        g_input.mouseState.rgbButtons[0] = 0;
        Release();
    }
    static void Release()
    {
        // The answers are thrown away. Asking while button and key are up clears the remembered
        // press, so call this only after the input state has been cleared.
        g_input.IsButtonClicked(0);
        g_input.IsKeyPressed(KEY_FIRE);
    }
    static CBonus* AddBonus(int kind, float x, float y)
    {
        CBonus* b = new CBonus{};
        b->x = x;
        b->y = y;
        // Both kinds start equal. A caught Random changes kind and leaves drawnKind, which a test
        // below relies on.
        b->kind = b->drawnKind = BYTE(kind);
        // Half sizes measured from the centre, added to the bat's own half sizes when the boxes
        // are compared.
        b->catchHalfHeight = 2.5f;
        b->catchHalfWidth = 6.0f;
        b->state = BONUS_STATE_FALLING;
        b->speed = 15.0f;
        // The bonus goes into the shared list; the returned pointer is for checks made before that
        // list is emptied.
        g_bonuses.list->Append(new SPtrListNode{b, nullptr});
        return b;
    }
};

TEST_F(MachineTest, KeysAndMouseMoveTheBatWithinTheWalls)
{
    CMachine& m = g_machine;
    g_input.keys[KEY_RIGHT] = 0x80;
    m.Update(0.1f);
    EXPECT_FLOAT_EQ(m.x, 20.0f); // key speed 200
    EXPECT_FLOAT_EQ(m.stepDisplacement, 20.0f);
    // Moving right tilts the bat to the negative side, and the limit caps it.
    EXPECT_FLOAT_EQ(m.tilt, -m.tiltLimit);
    for (int i = 0; i < 10; ++i)
        m.Update(0.1f);
    // Ten more steps of 20 would lead far beyond the wall; the bat's edge, not its centre, stops
    // at 62.
    EXPECT_FLOAT_EQ(m.x, 62.0f - m.halfWidth);
    EXPECT_FLOAT_EQ(m.stepDisplacement, 0.0f); // against the wall
    EXPECT_FLOAT_EQ(m.tilt, -m.tiltLimit);

    g_input.keys[KEY_RIGHT] = 0;
    m.Update(0.1f);
    // With no key down the tilt returns by 0.5 a second, here 0.05 in 0.1 s.
    EXPECT_NEAR(m.tilt, -m.tiltLimit + 0.05f, 1e-6);
    m.Update(1.0f);
    // A long step must stop at exactly 0 and not swing over to the other side.
    EXPECT_EQ(m.tilt, 0.0f);

    m.x = 0.0f;
    g_input.mouseState.lX = -10;
    m.Update(0.02f);
    // Mouse counts are a distance, not a speed: -10 * 0.5 = -5 whatever the step time.
    EXPECT_FLOAT_EQ(m.x, -5.0f); // mouse sensitivity 0.5
    EXPECT_FLOAT_EQ(m.tilt, 0.05f);

    // Holding the right button leaves the mouse to the scene; the keys still move.
    g_input.mouseState.rgbButtons[1] = 0x80;
    m.Update(0.02f);
    // lX is still -10, so an unmoved bat shows that the mouse was ignored.
    EXPECT_FLOAT_EQ(m.x, -5.0f);
    g_input.keys[KEY_LEFT] = 0x80;
    m.Update(0.05f);
    // 200 * 0.05 = 10 further left, from the key alone.
    EXPECT_FLOAT_EQ(m.x, -15.0f);

    // Nothing moves during a fly-in.
    g_game.introCamera = INTRO_PATH_2;
    m.Update(0.05f);
    // The left key is still down here, so only the fly-in can be holding the bat.
    EXPECT_FLOAT_EQ(m.x, -15.0f);
}

TEST_F(MachineTest, WidthStepsStopAtTheirLimits)
{
    CMachine& m = g_machine;
    for (bool grow : {true, false})
    {
        SCOPED_TRACE(grow);
        m.ResetForLevel();
        std::vector<float> widths;
        // Three steps reach the limit; the fourth must change nothing.
        for (int i = 0; i < 4; ++i)
        {
            m.ChangeWidth(grow);
            // The width is animated, so 0.4 s of updates let it settle before it is read.
            for (int s = 0; s < 20; ++s)
                m.Update(0.02f);
            widths.push_back(m.halfWidth);
        }
        const std::vector<float> expected =
            grow ? std::vector<float>{17, 19, 21, 21} : std::vector<float>{13, 11, 9, 9};
        // An exact comparison of floats: the animation has to end on the target itself, not close
        // to it.
        EXPECT_EQ(widths, expected);
        // The scale is relative to the normal half width of 15, so 21 gives 1.4.
        EXPECT_FLOAT_EQ(m.widthScale, m.halfWidth / 15.0f);
    }
    // A second Decr. while the first still animates is judged on the width of that moment.
    m.ResetForLevel();
    m.ChangeWidth(false);
    m.ChangeWidth(false);
    // No Update ran between the two calls, so halfWidth was still 15 at the second one and both
    // steps were accepted.
    EXPECT_EQ(m.widthLevel, -2);
}

TEST_F(MachineTest, AClickFiresTheWeaponBeforeItReleasesTheBalls)
{
    CMachine& m = g_machine;
    m.weapon = WEAPON_ROCKET_LAUNCHER;
    m.ammunition = 2;
    ClickStep();
    ClickStep();
    EXPECT_EQ(Shots(SHOT_ROCKET), 2);
    EXPECT_EQ(m.ammunition, 0);
    // The second click spends the last rocket and the weapon is gone, yet that same press must not
    // go on to release the ball.
    EXPECT_TRUE(BallHeld()); // the held ball stays
    EXPECT_EQ(m.weapon, WEAPON_NONE);
    ClickStep();
    // With no weapon left, the third click reaches the ball.
    EXPECT_FALSE(BallHeld());
    EXPECT_EQ(Shots(SHOT_ROCKET), 2);

    // The machine gun's repeat query leaves the click to the release.
    HoldBall();
    g_machine.ClearShots();
    m.weapon = WEAPON_MACHINE_GUN;
    m.ammunition = 30;
    ClickStep();
    EXPECT_EQ(Shots(SHOT_BULLET), 2); // one from each barrel
    EXPECT_FALSE(BallHeld());
    // A round feeds both barrels: two bullets cost one unit of ammunition.
    EXPECT_EQ(m.ammunition, 29);

    // The ion cannon waits for a target and keeps its ammunition.
    g_machine.ClearShots();
    m.weapon = WEAPON_ION_CANNON;
    m.ammunition = 3;
    // A height of 1000 stands for no target above the bat and 20 for one within reach. Without a
    // target the click must cost nothing.
    m.ionTargetHeight = 1000.0f;
    ClickStep();
    EXPECT_EQ(Shots(SHOT_BEAM), 0);
    EXPECT_EQ(m.ammunition, 3);
    m.ionTargetHeight = 20.0f;
    ClickStep();
    EXPECT_EQ(Shots(SHOT_BEAM), 1);
    EXPECT_EQ(m.ammunition, 2);
}

TEST_F(MachineTest, HeldSpaceFiresAtTheKeyRhythmAndTheMagnetRunsOut)
{
    CMachine& m = g_machine;
    // The key repeat runs on the clock, not on dt. The clock is frozen and moved by hand 10 ms
    // after each step, so the rhythm does not depend on the speed of the computer.
    qv::test::FreezeClock(true);
    m.weapon = WEAPON_ROCKET_LAUNCHER;
    m.ammunition = 10;
    g_input.keys[KEY_FIRE] = 0x80;
    std::vector<int> firedAt; // milliseconds
    for (int ms = 0; ms <= 700; ms += 10)
    {
        const int before = m.ammunition;
        m.Update(0.01f);
        // A drop in ammunition marks a shot, so rockets that have already left the list do not
        // matter.
        if (m.ammunition < before)
            firedAt.push_back(ms);
        qv::test::AdvanceClock(0.01);
    }
    g_input.keys[KEY_FIRE] = 0;
    Release();
    // Needed before the entries are read by index. Ten rockets are enough for the 700 ms: one at
    // 0, then about five from 500 on.
    ASSERT_GE(firedAt.size(), 4u);
    EXPECT_EQ(firedAt[0], 0);
    EXPECT_NEAR(firedAt[1], 500, 15);
    // Then every 0.05 s, to the next 10 ms step.
    for (size_t i = 2; i < firedAt.size(); ++i)
    {
        // The interval is noticed at the next 10 ms step, so it can be up to one step longer but
        // not shorter.
        EXPECT_GE(firedAt[i] - firedAt[i - 1], 50);
        EXPECT_LE(firedAt[i] - firedAt[i - 1], 60);
    }

    m.weapon = WEAPON_MAGNET;
    m.ammunition = 0;
    m.magnet = 1;
    // Two steps of 0.02 s leave 0.01 s, and the third would go below zero: the time is set to
    // exactly 0 and the magnet ends.
    m.magnetTime = 0.05f;
    HoldBall();
    m.Update(0.02f);
    m.Update(0.02f);
    EXPECT_EQ(m.magnet, 1);
    EXPECT_TRUE(BallHeld());
    m.Update(0.02f);
    EXPECT_EQ(m.magnet, 0);
    EXPECT_EQ(m.magnetTime, 0.0f);
    EXPECT_EQ(m.weapon, WEAPON_NONE);
    EXPECT_FALSE(BallHeld()); // the magnet lets go of the ball
    // The clock is shared by the whole program, so it has to run again for later tests.
    qv::test::FreezeClock(false);
}

TEST_F(MachineTest, CaughtBonusesTakeEffectUnlessTheyCannot)
{
    CMachine& m = g_machine;
    g_game.score = 0; // every kind but Random scores, so the points show the effects
    // Touching boxes count.
    CBonus* edge = AddBonus(BONUS_SCORE_1000, m.x + m.halfWidth + 6.0f, m.y);
    CBonus* far = AddBonus(BONUS_SCORE_2000, m.x + m.halfWidth + 6.5f, m.y);
    m.Update(0.02f);
    EXPECT_EQ(edge->state, BONUS_STATE_SHRINKING);
    // The negative speed is the rise of a caught bonus while it shrinks.
    EXPECT_EQ(edge->speed, -5.0f);
    EXPECT_EQ(far->state, BONUS_STATE_FALLING);
    EXPECT_EQ(g_game.score, 1000);
    m.Update(0.02f); // not caught twice
    EXPECT_EQ(g_game.score, 1000);
    g_bonuses.list->DeleteAll();

    // No ball in play: consumed without effect.
    g_balls.FirstBall()->inPlay = 0;
    CBonus* lost = AddBonus(BONUS_LIFE, m.x, m.y);
    const int lives = g_game.lives;
    m.Update(0.02f);
    EXPECT_EQ(lost->state, BONUS_STATE_SHRINKING);
    EXPECT_EQ(g_game.score, 1000);
    EXPECT_EQ(g_game.lives, lives);
    g_balls.FirstBall()->inPlay = 1;
    g_bonuses.list->DeleteAll();

    // A charged bat ignores weapons, also those a Random bonus turns into.
    m.superParts = 3;
    for (int kind : {0, 4, 5, 27})
        AddBonus(kind, m.x, m.y);
    m.Update(0.02f);
    EXPECT_EQ(g_game.score, 1000);
    EXPECT_EQ(m.weapon, WEAPON_NONE);
    g_bonuses.list->DeleteAll();
    // The outcome is random, so forty draws are checked against rules that hold for whatever kind
    // comes up.
    for (int i = 0; i < 40; ++i)
    {
        CBonus* r = AddBonus(BONUS_RANDOM, m.x, m.y);
        const int before = g_game.score;
        m.Update(0.02f);
        const bool weapon = r->kind == 0 || r->kind == 4 || r->kind == 5 || r->kind == 27;
        // A draw that became a weapon must score nothing on the charged bat; another kind must
        // score.
        EXPECT_EQ(g_game.score > before, !weapon) << int(r->kind);
        EXPECT_NE(r->kind, BONUS_RANDOM);
        EXPECT_NE(r->kind, BONUS_NEXT);
        EXPECT_NE(r->kind, BONUS_BATTERY);
        // The kind changes underneath, but the picture on the screen stays that of a Random.
        EXPECT_EQ(r->drawnKind, BONUS_RANDOM);
        g_bonuses.list->DeleteAll();
        Sleep(1); // a new millisecond seeds a new kind
    }
    m.superParts = 0;

    // A Next scores, completes the level and ends the step before the shots move.
    const int before = g_game.score;
    g_game.delayAfterLevel = 3;
    m.AddShot(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 0), SHOT_ROCKET);
    // The reference points into the list's item and is read after two updates, so the rocket must
    // still be flying then.
    const SShot& rocket = *static_cast<SShot*>(m.shots->tail->item);
    AddBonus(BONUS_NEXT, m.x, m.y);
    m.Update(0.02f);
    // Unmoved after a full step: completing the level ended Update before the shots had their
    // turn.
    EXPECT_EQ(rocket.y, 0.0f);
    EXPECT_EQ(g_game.score, before + 1000);
    EXPECT_GT(g_game.levelCompleteCountdown, 0);
    m.Update(0.02f);
    // The following step moves it as usual, 75 * 0.02 = 1.5.
    EXPECT_FLOAT_EQ(rocket.y, 75 * 0.02f);
    // Left running, the countdown would carry a finished level into the next test.
    g_game.levelCompleteCountdown = 0;
}

TEST_F(MachineTest, SuperWeaponClearsTheLowestLayers)
{
    CMachine& m = g_machine;
    const struct
    {
        // Blocks per layer, from layer 0 up. The first case loses 100 + 10 = 110 blocks, because
        // the two lowest layers go whatever their number, and keeps the 10 of layer 2. The second
        // reaches exactly 80 with all four layers and keeps none.
        int perLayer[4];
        int left;
    } cases[] = {
        {{100, 10, 10, 0}, 10}, // layers 0 and 1 even past 80
        {{20, 20, 20, 20}, 0},  // up to 80
        {{5, 5, 5, 5}, 0},
    };
    for (const auto& c : cases)
    {
        g_blockField.Clear();
        int made = 0;
        for (int layer = 0; layer < 4; ++layer)
            for (int i = 0; i < c.perLayer[layer]; ++i, ++made)
            {
                CBlock* b =
                    g_blockField.AddBlock(float(i % 10) * 12, float(i / 10) * 6, -6.0f * layer);
                // Layer, column and row are set to agree with the coordinates above, ten blocks to
                // a row.
                b->layer = float(layer);
                b->column = float(i % 10);
                b->row = float(i / 10);
            }
        m.superParts = 3;
        ClickStep();
        // The charge is spent at the click, while the blocks go during the countdown that follows.
        EXPECT_EQ(m.superParts, 0);
        EXPECT_EQ(m.superWeaponCountdown, 12);
        EXPECT_TRUE(BallHeld()); // the press went to the super weapon
        int steps = 0;
        // The step limit keeps a countdown that stands still from hanging the test.
        while (m.superWeaponCountdown > 0 && steps < 5000)
        {
            m.Update(0.005f);
            ++steps;
        }
        EXPECT_EQ(g_blockField.blockCount, c.left);
        // A short bonus interval near the end.
        EXPECT_GE(g_game.blocksBeforeRandomBonus, 3);
        EXPECT_LE(g_game.blocksBeforeRandomBonus, 4);
    }
}

TEST(MachineConfig, RocketsIniGivesTheSizesAndMissingKeysTheirDefaults)
{
    // mkdtemp writes the real name over the X characters, so this has to be an array that can be
    // changed.
    char tmpl[] = "/tmp/qv-rockets-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    std::filesystem::create_directory(dir + "/DATA");
    std::ofstream(dir + "/DATA/Rockets.ini") << "[config]\nheight=20\nbase_width=100\n"
                                                "max_width=300\nchange_speed=-1\n";
    char previous[1024];
    GetCurrentDirectoryA(sizeof(previous), previous);
    // The constructor of CMachine reads the file relative to the current directory, so the
    // directory is changed before the object is built.
    ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));
    {
        CMachine m;
        // The file holds tenths: height 20 gives 2.0 and base_width 100 gives 10.0.
        EXPECT_FLOAT_EQ(m.halfHeight, 2.0f);
        EXPECT_FLOAT_EQ(m.baseWidth, 10.0f);
        EXPECT_FLOAT_EQ(m.halfWidth, 10.0f);
        EXPECT_FLOAT_EQ(m.maxWidth, 30.0f);
        // This and the smallest width have no key in the file and take their defaults.
        EXPECT_FLOAT_EQ(m.deltaWidth, 2.0f);
        EXPECT_FLOAT_EQ(m.minWidth, 4.0f);
        // -1 read as an unsigned 32-bit number is 4294967295, which is then scaled by a tenth like
        // the others.
        EXPECT_FLOAT_EQ(m.changeSpeed, 4294967295.0f * 0.1f); // unsigned reading
        EXPECT_EQ(m.keySpeedSlider, 50);
        EXPECT_EQ(m.mouseSlider, 37);
    }
    char here[1024];
    GetCurrentDirectoryA(sizeof(here), here);
    // The constructor must leave the current directory alone. The canonical form is compared
    // because the temporary folder may be reached through a link.
    EXPECT_EQ(std::string(here), std::filesystem::canonical(dir).string());
    // With the folder gone, a second object has to come up on defaults throughout.
    std::filesystem::remove_all(dir + "/DATA");
    {
        CMachine m;
        EXPECT_FLOAT_EQ(m.halfHeight, 1.4f);
        EXPECT_FLOAT_EQ(m.halfWidth, 15.0f);
        EXPECT_FLOAT_EQ(m.changeSpeed, 20.0f);
    }
    // The old directory is restored before the temporary one is deleted.
    SetCurrentDirectoryA(previous);
    std::filesystem::remove_all(dir);
}

} // namespace
