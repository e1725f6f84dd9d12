/*
 * Drives the global ball manager through settings, speed changes, splits, removals and modes, then
 * reads the balls' fields back. Balls come from the fixture's Ball() helper or from AddBall(), and
 * side effects are read from the sound log, the explosion count and the splinter count. The
 * manager's count and its linked list are compared separately, because the two must agree.
 */
#include "unit/balls/balls_fixture.h"

#include "platform/win32/win32.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

using Manager = BallsTest;

TEST_F(Manager, DefaultsWithoutSettingsFile)
{
    EXPECT_FLOAT_EQ(g_balls.startSpeed, 10);
    EXPECT_FLOAT_EQ(g_balls.increaseStep, 20);
    EXPECT_FLOAT_EQ(g_balls.decreaseStep, 20);
    EXPECT_FLOAT_EQ(g_balls.maximumSpeed, 200);
    EXPECT_FLOAT_EQ(g_balls.minimumSpeed, 30);
    EXPECT_FLOAT_EQ(g_balls.noBallDelay, 0.5f);

    // A served ball: radius 2.5 until the modes are applied, then radius 1.
    g_balls.currentSpeed = g_balls.startSpeed;
    // The direction goes in as (0, 2, 0) and is stored at length 1, so its y reads 1 below.
    g_balls.AddBall(D3DXVECTOR3(0, 2, 0), D3DXVECTOR3(1, 2, 3), true);
    SBall* b = g_balls.FirstBall();
    EXPECT_FLOAT_EQ(b->radius, 2.5f);
    EXPECT_TRUE(b->held && b->served && b->inPlay);
    EXPECT_FLOAT_EQ(b->speed, 10);
    EXPECT_FLOAT_EQ(b->direction.y, 1);
    EXPECT_EQ(sounds.Heard(), std::vector<int>{26});
    EXPECT_EQ(g_explosions.count, 1); // the serve flash
    // Radius 1 above means the setting radius1, not a length of one: applying the modes replaces
    // 2.5 with 2.8.
    g_balls.SetMode(0);
    EXPECT_FLOAT_EQ(b->radius, 2.8f);
}

TEST_F(Manager, SettingsFileValuesAreTenths)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("balls_ini_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Data");
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before LoadSettings() reads it.
    std::ofstream(dir / "Data" / "Balls.ini")
        << "[ball]\nstart_speed=150\ninc_speed=50\nmax_speed=900\nradius_1=30\nradius_2=45\n";
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(dir.string().c_str()));
    g_balls.LoadSettings();
    // Read before the switch back, or the check would see the test's own restore and not what
    // LoadSettings() left. The switch back in turn precedes the deletion, so the process does not
    // stand in a folder being removed.
    char after[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, after);
    SetCurrentDirectoryA(previous);
    std::filesystem::remove_all(dir);

    EXPECT_EQ(std::string(after), dir.string()); // the folder is restored
    EXPECT_FLOAT_EQ(g_balls.startSpeed, 15);
    EXPECT_FLOAT_EQ(g_balls.increaseStep, 5);
    EXPECT_FLOAT_EQ(g_balls.decreaseStep, 20); // absent key: default
    EXPECT_FLOAT_EQ(g_balls.maximumSpeed, 90);
    EXPECT_FLOAT_EQ(g_balls.radius1, 3.0f);
    EXPECT_FLOAT_EQ(g_balls.radius2, 4.5f);
}

TEST_F(Manager, SpeedLimits)
{
    // With steps of 20 and limits of 30 and 200, 195 + 20 = 215 is cut to 200, 180 + 20 lands
    // exactly on the limit, and 40 - 20 = 20 is raised to 30. The start speed of 10 is below the
    // minimum, and one step up brings it to 30.
    struct SCase
    {
        float from;
        bool faster;
        float to;
    } cases[] = {{195, true, 200}, {200, true, 200}, {180, true, 200}, {40, false, 30},
                 {30, false, 30},  {100, false, 80}, {10, true, 30}};
    for (const SCase& c : cases)
    {
        g_balls.currentSpeed = c.from;
        g_balls.ChangeSpeed(c.faster);
        EXPECT_FLOAT_EQ(g_balls.currentSpeed, c.to) << c.from << (c.faster ? " up" : " down");
    }

    // Balls in play take the new speed, lost balls keep theirs.
    SBall* a = Ball(0, 0, 0, 1);
    SBall* lost = Ball(0, 0, 0, 1);
    lost->inPlay = 0;
    lost->speed = 50;
    g_balls.currentSpeed = 100;
    g_balls.ChangeSpeed(true);
    EXPECT_FLOAT_EQ(a->speed, 120);
    EXPECT_FLOAT_EQ(lost->speed, 50);
}

TEST_F(Manager, TripleAndDoubleKeepUnitDirections)
{
    SBall* first = Ball(5, 6, 0, 1);
    g_balls.TripleFirstBall();
    ASSERT_EQ(g_balls.count, 3);
    SBall* b1 = static_cast<SBall*>(g_balls.list->head->next->item);
    SBall* b2 = static_cast<SBall*>(g_balls.list->head->next->next->item);
    // The first ball flies along (0, 1). The copies take (2, -1) and (-2, -1), each divided by its
    // length, the root of 4 + 1: about (0.894, -0.447) and its mirror image.
    EXPECT_NEAR(b1->direction.x, 2 / std::sqrt(5.0f), 1e-6);
    EXPECT_NEAR(b1->direction.y, -1 / std::sqrt(5.0f), 1e-6);
    EXPECT_NEAR(b2->direction.x, -2 / std::sqrt(5.0f), 1e-6);
    EXPECT_NEAR(b2->direction.y, -1 / std::sqrt(5.0f), 1e-6);
    EXPECT_FLOAT_EQ(b1->x, 5);
    EXPECT_FLOAT_EQ(b2->y, 6);
    EXPECT_FALSE(b1->served || b1->held);

    g_balls.RemoveAll();
    first = Ball(0, 0, 1, 0);
    g_balls.DoubleEveryBall();
    ASSERT_EQ(g_balls.count, 2);
    SBall* second = static_cast<SBall*>(g_balls.list->head->next->item);
    // Doubling turns the original too: (1, 0) becomes (1, 0.5) and (1, -0.5), divided by the root
    // of 1 + 0.25, about 1.118.
    EXPECT_NEAR(first->direction.x, 1 / std::sqrt(1.25f), 1e-6);
    EXPECT_NEAR(first->direction.y, 0.5f / std::sqrt(1.25f), 1e-6);
    EXPECT_NEAR(second->direction.x, 1 / std::sqrt(1.25f), 1e-6);
    EXPECT_NEAR(second->direction.y, -0.5f / std::sqrt(1.25f), 1e-6);
    EXPECT_EQ(first->split, D3DXVECTOR3(0, 0, 0));

    // Repeated splits of several balls: every direction stays unit, lost balls never split.
    SBall* lost = Ball(0, 0, 0.6f, 0.8f);
    lost->inPlay = 0;
    g_balls.DoubleEveryBall(); // 2 in play -> 4, plus the lost one
    g_balls.TripleFirstBall(); // +2
    g_balls.DoubleEveryBall(); // 6 in play -> 12, plus the lost one
    EXPECT_EQ(g_balls.count, 13);
    EXPECT_EQ(ListLength(), 13);
    // The lost ball is in this walk as well; its (0.6, 0.8) already has length 1.
    for (SPtrListNode* n = g_balls.list->head; n; n = n->next)
        EXPECT_NEAR(Length(static_cast<SBall*>(n->item)->direction), 1, 1e-5);
}

TEST_F(Manager, BallCountNeverWraps)
{
    // More adds than the limit allows. The list is measured too, since a counter that merely
    // stopped at the limit would hide nodes still being appended.
    for (int i = 0; i < 300; i++)
        Ball(0, 0, 0, 1);
    EXPECT_EQ(g_balls.count, BALL_COUNT_MAX);
    EXPECT_EQ(ListLength(), BALL_COUNT_MAX);
    g_balls.DoubleEveryBall();
    EXPECT_EQ(g_balls.count, BALL_COUNT_MAX);
    EXPECT_EQ(ListLength(), BALL_COUNT_MAX);
}

TEST_F(Manager, RemoveLostBallOnlyTakesBallsOutOfPlay)
{
    Ball(0, 0, 0, 1);
    SBall* second = Ball(0, 0, 0, 1);
    g_balls.RemoveLostBall();
    EXPECT_EQ(g_balls.count, 2);
    EXPECT_TRUE(sounds.Heard().empty());
    EXPECT_EQ(qv::test::Splinters(), 0);

    second->inPlay = 0;
    g_balls.RemoveLostBall();
    EXPECT_EQ(g_balls.count, 1);
    EXPECT_EQ(ListLength(), 1);
    EXPECT_EQ(sounds.Heard(), std::vector<int>{0});
    EXPECT_EQ(qv::test::Splinters(), 1);
    EXPECT_TRUE(g_balls.FirstBall()->inPlay);

    g_balls.RemoveAll();
    EXPECT_EQ(g_balls.count, 0);
    g_balls.RemoveLostBall(); // on an empty list nothing happens
    EXPECT_EQ(g_balls.count, 0);
}

TEST_F(Manager, ModesAndTheirRadii)
{
    SBall* held = Ball(0, 0, 0, 1);
    held->held = 1;
    held->served = 1;
    g_balls.SetMode(BALL_BIG_ON);
    EXPECT_FLOAT_EQ(held->radius, 3.6f);
    EXPECT_FALSE(held->held); // it grew, so it leaves the bat
    EXPECT_FLOAT_EQ(held->y, 0.75f);
    // The first switch released the ball, so it is held again by hand; without a change of size
    // the mode must not release it.
    held->held = 1;
    g_balls.SetMode(BALL_BIG_ON); // already big: stays held
    EXPECT_TRUE(held->held);
    // 6 is a mask that big and fire each satisfy on their own; with both off, modeFlags is back to
    // 1.
    EXPECT_TRUE(g_balls.HasMode(6));
    g_balls.SetMode(BALL_BIG_OFF);
    EXPECT_FLOAT_EQ(held->radius, 2.8f);
    EXPECT_FALSE(g_balls.HasMode(6));
    Forget();
    g_balls.SetMode(BALL_FIRE_ON);
    EXPECT_TRUE(g_balls.HasMode(6));
    EXPECT_EQ(g_explosions.count, 1); // a flash at the one ball
    g_balls.SetMode(BALL_FIRE_OFF);
    EXPECT_EQ(g_balls.modeFlags, 1);
    EXPECT_EQ(g_explosions.count, 2);

    g_balls.ApplyToAll(BALL_HOLD);
    EXPECT_TRUE(held->held);
    g_balls.ApplyToAll(BALL_RELEASE);
    EXPECT_FALSE(held->held);
    held->bounceCounter = 4;
    g_balls.ApplyToAll(BALL_RESET_BOUNCES);
    EXPECT_EQ(held->bounceCounter, 0);
}

} // namespace
