// Mixers: what each kind starts with, flight and walls, the Shield line, the bat, pairs meeting,
// blocks bounced off and a sinking block crushing one, the balls' and shots' kills, scoring with
// a bonus every fourth kill, the help page's exhibits and a missing model.
#include "unit/shots/world_fixture.h"

#include "platform/win32/win32.h"

#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace
{

using MixersTest = WorldTest;

void Step(float dt = 0.02f)
{
    g_mixers.Update(g_app.device, dt, true);
}

TEST_F(MixersTest, EachKindStartsAtItsDepthWithItsParts)
{
    const struct
    {
        int type, parts;
        float depth;
    } kinds[] = {{0, 4, 0},     {1, 4, -3}, {2, 10, -3}, {3, 2, -1},
                 {4, 3, -1.5f}, {5, 3, -2}, {7, 4, 0}};
    for (const auto& k : kinds)
    {
        SCOPED_TRACE(k.type);
        const SMixer& m = *AddMixer(k.type, {1, 2, 30}, {3, 4, 5});
        EXPECT_EQ(m.type, k.type == 7 ? 0 : k.type);
        EXPECT_EQ(m.partCount, k.parts);
        EXPECT_EQ(m.z, k.depth); // a game mixer flies at its kind's depth
        EXPECT_EQ(m.radius, MIXER_RADIUS);
        EXPECT_NEAR(D3DXVec3Length(&m.direction), 1, 1e-6);
        EXPECT_EQ(m.alive, 1);
    }
    EXPECT_EQ(g_mixers.count, 7);
    // An exhibit keeps its own depth and stands still.
    const SMixer& demo = *AddMixer(4, {62, -18, 46}, {0, 0, 0}, true);
    EXPECT_EQ(demo.z, 44.5f);
    EXPECT_EQ(demo.direction, D3DXVECTOR3(0, 0, 0));
}

TEST_F(MixersTest, WallsTurnThemBackAndTheBottomLineBouncesOrKills)
{
    SMixer& m = *AddMixer(0, {g_field.halfWidth - 5, 0, 0}, {1, 0, 0});
    Step();
    EXPECT_FLOAT_EQ(m.x, g_field.halfWidth - 1.05f * MIXER_RADIUS);
    EXPECT_LT(m.direction.x, 0);

    const float bounce = MIXER_RADIUS - g_field.top + g_field.bottomMargin;
    m.x = 40; // away from the bat
    m.y = bounce + 0.1f;
    m.direction = D3DXVECTOR3(0, -1, 0);
    Step();
    EXPECT_FLOAT_EQ(m.y, g_field.bottomMargin + 1.05f * MIXER_RADIUS - g_field.top);
    EXPECT_GT(m.direction.y, 0);
    EXPECT_EQ(g_game.score, 0);

    // Under the Shield it dies 2 above that point, and scores.
    g_machine.shieldTime = 5;
    m.y = bounce + 2 + 0.5f;
    m.direction = D3DXVECTOR3(0, -1, 0);
    Step();
    EXPECT_EQ(Mixers().size(), 1u);
    Step();
    EXPECT_TRUE(Mixers().empty());
    EXPECT_EQ(g_game.score, MIXER_SCORE);
    EXPECT_EQ(g_mixers.count, 0);
}

TEST_F(MixersTest, FourKillsScore800WithOneBonus)
{
    g_blockField.mixersOut = 4;
    // Four mixers flying into the bat one after the other.
    for (int i = 0; i < 4; i++)
        AddMixer(0, {g_machine.x, g_machine.y + 8 + 12.0f * i, 0}, {0, -1, 0});
    int steps = 0;
    for (; steps < 200 && !Mixers().empty(); steps++)
        Step();
    EXPECT_TRUE(Mixers().empty());
    EXPECT_EQ(g_game.score, 4 * MIXER_SCORE);
    EXPECT_EQ(Messages(), 4);
    EXPECT_EQ(qv::test::Splinters(), 4);
    EXPECT_EQ(BonusesDropped(), 1);
    EXPECT_EQ(g_mixers.killCounter, 0);
    EXPECT_EQ(g_blockField.mixersOut, 0);

    // A fifth counts toward the next bonus; the generators' count stays at 0.
    AddMixer(0, {g_machine.x, g_machine.y + 6, 0}, {0, -1, 0});
    Step();
    EXPECT_EQ(g_mixers.killCounter, 1);
    EXPECT_EQ(BonusesDropped(), 1);
    EXPECT_EQ(g_blockField.mixersOut, 0);
}

TEST_F(MixersTest, ADemoMixerScoresNothingAndKeepsItsPlace)
{
    // An exhibit far outside the arena of a narrow level and inside its blocks stays put.
    SMixer& outside = *AddMixer(0, {g_field.halfWidth + 20, 0, 0}, {0, 0, 0}, true);
    outside.z = 0;
    CBlock* b = Place(2, 5, 0);
    SMixer& inBlock = *AddMixer(1, {b->position.x, b->position.y, 0}, {0, 0, 0}, true);
    Step();
    EXPECT_EQ(outside.x, g_field.halfWidth + 20);
    EXPECT_EQ(inBlock.x, b->position.x);
    EXPECT_EQ(inBlock.alive, 1);
    // One on the bat dies there and scores nothing.
    SMixer& onBat = *AddMixer(2, {g_machine.x, g_machine.y, 0}, {0, 0, 0}, true);
    onBat.z = 0;
    Step();
    EXPECT_EQ(onBat.alive, 0);
    EXPECT_EQ(g_game.score, 0);
    EXPECT_EQ(g_mixers.killCounter, 0);
    EXPECT_EQ(Messages(), 0);
}

TEST_F(MixersTest, PairsHeadOnPartAndPairsAlongsideTradeCourses)
{
    // Head on along a slant: they part along the line between their centres.
    SMixer& a = *AddMixer(0, {-5, 0, 0}, {1, 0.5f, 0});
    SMixer& b = *AddMixer(0, {4, 3, 0}, {-1, -0.5f, 0});
    Step(0.0f);
    const float apart = std::sqrt(90.0f);
    EXPECT_FLOAT_EQ(a.direction.x, -9 / apart);
    EXPECT_FLOAT_EQ(a.direction.y, -3 / apart);
    EXPECT_NEAR(b.direction.x, -a.direction.x, 1e-6);
    EXPECT_NEAR(b.direction.y, -a.direction.y, 1e-6);
    EXPECT_FALSE(CirclesOverlap(a, b));
    EXPECT_EQ(a.alive + b.alive, 2);
    g_mixers.Clear();

    // Side by side, both going right at different slopes: they trade.
    SMixer& c = *AddMixer(0, {0, 0, 0}, {1, 1, 0});
    SMixer& d = *AddMixer(0, {0, 9, 0}, {1, -0.2f, 0});
    const D3DXVECTOR3 cWas = c.direction, dWas = d.direction;
    Step(0.0f);
    EXPECT_FLOAT_EQ(c.direction.x, dWas.x);
    EXPECT_FLOAT_EQ(c.direction.y, dWas.y);
    EXPECT_FLOAT_EQ(d.direction.x, cWas.x);
    EXPECT_FLOAT_EQ(d.direction.y, cWas.y);
    EXPECT_EQ(c.alive + d.alive, 2);
}

TEST_F(MixersTest, BlocksTurnThemBackUnlessTheyCrushThem)
{
    CBlock* wall = Place(6, 5, 0);
    SMixer& m =
        *AddMixer(0, {wall->LeftEdge() - MIXER_RADIUS - 0.2f, wall->position.y, 0}, {1, 0, 0});
    Step();
    EXPECT_FLOAT_EQ(m.x, wall->LeftEdge() - 1.05f * MIXER_RADIUS);
    EXPECT_LT(m.direction.x, 0);
    EXPECT_EQ(m.alive, 1);

    // Blocks it passes: generators and blocks two layers back.
    for (CBlock* passed : {Place(1, 8, 2), Place(3, 8, 0, 164)})
    {
        SMixer& over = *AddMixer(0, {passed->position.x, passed->position.y, 0}, {0, 1, 0});
        const float y = over.y;
        Step();
        EXPECT_FLOAT_EQ(over.y, y + 20 * 0.02f);
        EXPECT_EQ(over.alive, 1);
    }
}

TEST_F(MixersTest, ASinkingBlockCrushesTheMixerUnderIt)
{
    CBlock* sinker = Place(4, 5, 0, 82);
    AddMixer(0, {sinker->position.x, sinker->BottomEdge() - MIXER_RADIUS - 0.1f, 0}, {1, 0, 0});
    int steps = 0;
    for (; steps < 50 && !Mixers().empty(); steps++)
    {
        g_blockField.Update(0.02f);
        Step();
    }
    EXPECT_TRUE(Mixers().empty());
    EXPECT_EQ(g_game.score, MIXER_SCORE);
}

TEST_F(MixersTest, BallsKillTheMixersTheyMeet)
{
    // A free ball: the mixer dies, the ball turns away from it or takes its course.
    g_balls.AddBall(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, -20, 0), false);
    SBall& ball = *g_balls.FirstBall();
    ball.speed = 50;
    ball.inPlay = 1;
    AddMixer(0, {0, -13, 0}, {-1, 0, 0});
    g_balls.Update(0.02f);
    EXPECT_TRUE(Mixers().empty());
    EXPECT_NEAR(ball.direction.y, -1, 1e-5); // away from the mixer's centre
    EXPECT_EQ(g_game.score, MIXER_SCORE);

    AddMixer(0, {ball.x + 3, ball.y - 7, 0}, {1, -1, 0});
    g_balls.Update(0.02f);
    EXPECT_TRUE(Mixers().empty());
    EXPECT_NEAR(ball.direction.x, std::sqrt(0.5f), 1e-5); // the same way along y: its course
    EXPECT_NEAR(ball.direction.y, -std::sqrt(0.5f), 1e-5);

    // A held ball kills every mixer it touches.
    g_balls.RemoveAll();
    g_balls.AddBall(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, g_machine.y + 5, 0), true);
    const SBall& held = *g_balls.FirstBall();
    AddMixer(0, {held.x - 5, held.y, 0}, {1, 0, 0});
    AddMixer(0, {held.x + 5, held.y, 0}, {-1, 0, 0});
    AddMixer(0, {held.x + 30, held.y, 0}, {-1, 0, 0});
    g_balls.Update(0.02f);
    EXPECT_EQ(Mixers().size(), 1u);
    EXPECT_EQ(g_game.score, 4 * MIXER_SCORE);
}

TEST_F(MixersTest, ShotsKillTheFirstMixerTheyMeet)
{
    const struct
    {
        int kind;
        bool shotLives;
    } kinds[] = {{SHOT_ROCKET, true}, {SHOT_SHELL, false}, {SHOT_BULLET, false}, {SHOT_MILL, true}};
    for (const auto& k : kinds)
    {
        SCOPED_TRACE(k.kind);
        g_mixers.Clear();
        g_machine.ClearShots();
        SMixer* first = AddMixer(0, {0, 0, 0}, {1, 0, 0});
        SMixer* second = AddMixer(0, {3, 0, 0}, {1, 0, 0});
        Fire(k.kind, {0, -8, 0});
        g_machine.UpdateShots(0.02f);
        const std::vector<SMixer*> left = Mixers();
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0], second);
        static_cast<void>(first);
        EXPECT_EQ(Shots().size(), k.shotLives ? 1u : 0u);
    }
}

TEST_F(MixersTest, TheHelpPagesExhibitsAreTheSixKinds)
{
    const struct
    {
        float x, y, z;
    } places[MIXER_KIND_COUNT] = {{20, 0, 34},   {38.5f, 0, 31},      {62, 0, 31},
                                  {20, -18, 45}, {38.5f, -18, 44.5f}, {62, -18, 44}};
    int type = 0;
    for (SPtrListNode* n = g_helpMixers.list->head; n; n = n->next, type++)
    {
        const SMixer& m = *static_cast<SMixer*>(n->item);
        ASSERT_LT(type, MIXER_KIND_COUNT);
        EXPECT_EQ(m.type, type);
        EXPECT_EQ(m.demo, 1);
        EXPECT_EQ(D3DXVECTOR3(m.x, m.y, m.z),
                  D3DXVECTOR3(places[type].x, places[type].y, places[type].z));
    }
    EXPECT_EQ(type, MIXER_KIND_COUNT);
    for (int id = 0; id < MIXER_KIND_COUNT; id++)
        EXPECT_NE(g_helpMixers.models.Find(id), nullptr);
    // The help page steps them without moving them.
    g_helpMixers.Update(g_app.device, 0.5f, false);
    type = 0;
    for (SPtrListNode* n = g_helpMixers.list->head; n; n = n->next, type++)
    {
        const SMixer& m = *static_cast<SMixer*>(n->item);
        EXPECT_EQ(D3DXVECTOR3(m.x, m.y, m.z),
                  D3DXVECTOR3(places[type].x, places[type].y, places[type].z));
        EXPECT_FLOAT_EQ(m.spinA, 2.5f);
    }
}

TEST_F(MixersTest, AMissingModelStopsTheLoadWithAMessage)
{
    char tmpl[] = "/tmp/qv-mixers-XXXXXX";
    const std::string root = mkdtemp(tmpl);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(root.c_str()), 0);
    CMixers mixers;
    EXPECT_FALSE(mixers.Load());
    mixers.Release();
    EXPECT_EQ(chdir(cwd), 0);
    std::filesystem::remove_all(root);
    const auto boxes = qv::test::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Could't load the mixer meshes");
    EXPECT_EQ(boxes[0].caption, "Quorvex 2");
}

} // namespace
