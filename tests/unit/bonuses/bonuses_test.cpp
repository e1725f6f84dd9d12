#include "unit/bonuses/bonuses_fixture.h"

#include "platform/d3dx9/d3dx9mesh.h"

#include <cmath>
#include <filesystem>
#include <set>
#include <unistd.h>
#include <vector>

namespace
{

int Count(int kind)
{
    int n = 0;
    for (SPtrListNode* node = g_bonuses.list->head; node; node = node->next)
        n += static_cast<CBonus*>(node->item)->kind == kind;
    return n;
}

} // namespace

TEST_F(BonusesTest, AFallingBonusGrowsFallsAndShrinksAwayBelowTheField)
{
    g_bonuses.Drop(g_app.device, 10, 20, 0, BONUS_NONE, false);
    EXPECT_EQ(qv::test::BonusCount(), 0);
    g_bonuses.Drop(g_app.device, 10, 20, 5, BONUS_GUN, false);
    CBonus& b = *qv::test::LastBonus();
    EXPECT_EQ(b.z, 0.0f);
    EXPECT_EQ(b.appearScale, 0.25f);
    EXPECT_GE(b.speed, 11.0f);
    EXPECT_LE(b.speed, 15.0f);
    EXPECT_EQ(b.catchHalfHeight, 4.0f); // the tall group, from "bonuses.ini"
    EXPECT_EQ(b.catchHalfWidth, 4.5f);
    const float speed = b.speed;
    for (int i = 0; i < 18; ++i)
        Step();
    EXPECT_LT(b.appearScale, 1.0f);
    Step(); // 0.38 s: full size, a step's growth past it
    EXPECT_GE(b.appearScale, 1.0f);
    Step();
    EXPECT_EQ(b.appearScale, 1.0f);
    EXPECT_NEAR(b.y, 20 - speed * 0.4f, 1e-3);
    EXPECT_NEAR(b.spinAngle, 0.8f, 1e-5);
    Step(0.5f);
    EXPECT_EQ(b.appearScale, 1.0f);

    // Below the field it shrinks, slowing down, and goes in the step its size is spent: 0.3 s
    // and the step that finds it spent.
    b.y = -g_field.top + b.catchHalfHeight + 0.5f;
    Step();
    EXPECT_EQ(b.state, BONUS_STATE_SHRINKING);
    EXPECT_NEAR(b.speed, speed / 2, 1e-5);
    Step();
    EXPECT_NEAR(b.speed, speed / 4, 1e-5);
    int steps = 2;
    while (qv::test::BonusCount() == 1 && steps < 100)
        Step(), ++steps;
    EXPECT_NEAR(steps, 16, 1);
}

TEST_F(BonusesTest, ACaughtBonusRisesAndGoesAfterItsEffect)
{
    g_bonuses.Add(g_app.device, g_machine.x, g_machine.y, 0, BONUS_RANDOM, false);
    CBonus& b = *qv::test::LastBonus();
    b.appearScale = 1;
    g_machine.Update(0.02f);
    EXPECT_EQ(b.state, BONUS_STATE_SHRINKING);
    EXPECT_EQ(b.speed, -5.0f);
    EXPECT_NE(b.kind, BONUS_RANDOM);
    EXPECT_EQ(b.drawnKind, BONUS_RANDOM);
    const float y = b.y;
    Step();
    EXPECT_NEAR(b.y, y + 0.1f, 1e-5);
    int steps = 1;
    while (qv::test::BonusCount() == 1 && steps < 100)
        Step(), ++steps;
    EXPECT_NEAR(steps, 16, 1); // 0.3 s and the step that finds it spent
    g_bonuses.RemoveDead();    // none left to remove
    EXPECT_EQ(qv::test::BonusCount(), 0);
}

// The wide kinds catch in a box 12 by 5, the tall ones in one 9 by 8 (from "bonuses.ini"); a
// kind past the table keeps the record's own box.
TEST_F(BonusesTest, CatchBoxesByKind)
{
    const std::set<int> wide = {0, 1, 2, 3, 13, 14, 17, 20, 21, 22, 26, 27, 28};
    for (int kind = 0; kind <= BONUS_KIND_COUNT; ++kind)
    {
        g_bonuses.Add(g_app.device, 0, 0, 0, kind, false);
        const CBonus& b = *qv::test::LastBonus();
        const bool isWide = wide.count(kind) || kind == BONUS_KIND_COUNT;
        EXPECT_EQ(b.catchHalfWidth, isWide ? 6.0f : 4.5f) << kind;
        EXPECT_EQ(b.catchHalfHeight, isWide ? 2.5f : 4.0f) << kind;
    }
}

// Boxes are closed intervals: touching edges catch, a hair beyond does not.
TEST_F(BonusesTest, CatchAtTheClosedEdgesOfTheBatsBox)
{
    CMachine& m = g_machine;
    const float halfHeight = m.halfHeight;
    struct
    {
        int kind;
        float w, h; // half sizes from "bonuses.ini"
    } groups[] = {{BONUS_GUN, 4.5f, 4.0f}, {BONUS_SHIELD, 6.0f, 2.5f}};
    for (const auto& g : groups)
        for (float beyond : {0.0f, 0.01f})
            for (int side = 0; side < 4; ++side)
            {
                SetUp();
                FreeBalls();
                m.halfHeight = 1.5f; // sums without rounding
                float x = m.x, y = m.y;
                const float dx = m.halfWidth + g.w + beyond, dy = m.halfHeight + g.h + beyond;
                (side == 0   ? x
                 : side == 1 ? y
                 : side == 2 ? x
                             : y) += side == 0   ? dx
                                     : side == 1 ? dy
                                     : side == 2 ? -dx
                                                 : -dy;
                g_bonuses.Add(g_app.device, x, y, 0, g.kind, false);
                qv::test::LastBonus()->speed = 0;
                g_machine.Update(0.02f);
                EXPECT_EQ(qv::test::LastBonus()->state == BONUS_STATE_SHRINKING, beyond == 0)
                    << "kind " << g.kind << " side " << side << " beyond " << beyond;
                TearDown();
            }
    m.halfHeight = halfHeight;
}

// While 1 to 5 required blocks remain a Next bonus falls 3.5 s after the level's start and then
// every 10 s, at a column of the field and a row of its upper half.
TEST_F(BonusesTest, TheNextBonusWhileFewRequiredBlocksRemain)
{
    g_blockField.requiredCount = 6;
    for (int i = 0; i < 500; ++i)
        Step();
    EXPECT_EQ(Count(BONUS_NEXT), 0);
    EXPECT_EQ(g_bonuses.nextBonusTimer, 3.5f); // stands still

    g_blockField.requiredCount = 5;
    float t = 0;
    while (Count(BONUS_NEXT) == 0 && t < 20)
        Step(), t += 0.02f;
    EXPECT_GE(t, 3.5f);
    EXPECT_LE(t, 3.58f);
    EXPECT_EQ(g_explosions.count, 1);
    const CBonus& first = *qv::test::LastBonus();
    EXPECT_EQ(first.state, BONUS_STATE_FALLING);
    EXPECT_EQ(std::fmod(first.x, 6.0f), 0.0f);
    EXPECT_LE(std::fabs(first.x), 54.0f);
    g_bonuses.Clear();
    float again = 0;
    while (Count(BONUS_NEXT) == 0 && again < 20)
        Step(), again += 0.02f;
    EXPECT_GE(again, 9.96f);
    EXPECT_LE(again, 10.06f);

    g_bonuses.Clear();
    g_blockField.requiredCount = 0;
    const float timer = g_bonuses.nextBonusTimer;
    for (int i = 0; i < 1000; ++i)
        Step();
    EXPECT_EQ(Count(BONUS_NEXT), 0);
    EXPECT_EQ(g_bonuses.nextBonusTimer, timer);
}

// Nineteen columns six apart in a wide field, fewer in a narrow one, so that the Next bonus
// stays a column inside the walls; nineteen rows three apart.
TEST(NextBonusPlace, StaysInsideTheWalls)
{
    const struct
    {
        float halfWidth;
        float widest;
    } fields[] = {{62, 54}, {56, 48}, {50, 42}, {20, 12}, {8, 0}};
    for (const auto& f : fields)
    {
        std::set<float> xs, ys;
        for (int r = 0; r < 400; ++r)
        {
            const D3DXVECTOR3 p = NextBonusPlace(r * 7919, r * 104729, f.halfWidth);
            xs.insert(p.x);
            ys.insert(p.y);
        }
        EXPECT_EQ(*xs.begin(), -f.widest) << f.halfWidth;
        EXPECT_EQ(*xs.rbegin(), f.widest) << f.halfWidth;
        EXPECT_EQ(xs.size(), size_t(f.widest / 6) * 2 + 1) << f.halfWidth;
        EXPECT_EQ(ys.size(), 19u);
        EXPECT_EQ(*ys.rbegin(), 54.0f);
    }
}

// The supply airplane every 45 s of play with a free ball; the clock stands while the balls are
// held or out of play.
TEST_F(BonusesTest, TheAirplaneEveryFortyFiveSecondsOfFreePlay)
{
    for (int i = 0; i < 3000; ++i)
        Step();
    EXPECT_EQ(g_game.eventTimer, EVENT_TIME); // the ball is held
    EXPECT_EQ(Shots(SHOT_AIRPLANE_1), 0);
    FreeBalls();
    float t = 0;
    while (Shots(SHOT_AIRPLANE_1) == 0 && t < 60)
        Step(0.05f), t += 0.05f;
    EXPECT_NEAR(t, 45.0f, 0.06f);
    EXPECT_EQ(g_game.eventTimer, EVENT_TIME);
    Ball()->inPlay = 0;
    for (int i = 0; i < 100; ++i)
        Step();
    EXPECT_EQ(g_game.eventTimer, EVENT_TIME);
}

TEST(AirplaneCourse, UnitAndNeverLevel)
{
    const struct
    {
        int a, b, sign;
        D3DXVECTOR3 course;
    } cases[] = {
        {60, 80, 1, {0.6f, 0.8f, 0}},
        {60, 80, -1, {-0.6f, -0.8f, 0}},
        {100, 0, 1, {1, 0.001f, 0}},
        {0, 0, 1, {0, 1, 0}},
    };
    for (const auto& c : cases)
    {
        const D3DXVECTOR3 v = AirplaneCourse(c.a, c.b, c.sign);
        EXPECT_NEAR(v.x, c.course.x, 1e-5) << c.a << " " << c.b;
        EXPECT_NEAR(v.y, c.course.y, 1e-5) << c.a << " " << c.b;
        EXPECT_NEAR(D3DXVec3Length(&v), 1.0f, 1e-5);
    }
}

// The loading sequence stands one still bonus of every kind for the help pages, in three columns
// a row 10.85 apart; a short level's field never takes them away.
TEST_F(BonusesTest, HelpPagesStandEveryKind)
{
    const int left[10] = {8, 9, 10, 11, 1, 12, 7, 6, 3, 18};
    const int middle[10] = {14, 15, 5, 0, 4, 13, 2, 17, 19, 16};
    const int right[9] = {20, 21, 22, 23, 24, 25, 26, 27, 28};
    struct SExhibit
    {
        int kind;
        float x, y;
    };
    std::vector<SExhibit> expected;
    for (int k = 0; k < 10; ++k)
        expected.push_back({left[k], -64.5f, 45.65f - 10.85f * k});
    for (int k = 0; k < 10; ++k)
        expected.push_back({middle[k], 21.0f, 45.65f - 10.85f * k});
    for (int k = 0; k < 9; ++k)
        expected.push_back({right[k], 21.0f, 45.65f - 10.85f * k});

    ASSERT_EQ(qv::test::BonusCount(g_helpBonuses), 29);
    size_t i = 0;
    for (SPtrListNode* n = g_helpBonuses.list->head; n; n = n->next, ++i)
    {
        const CBonus& b = *static_cast<CBonus*>(n->item);
        EXPECT_EQ(b.kind, expected[i].kind) << i;
        EXPECT_EQ(b.drawnKind, expected[i].kind) << i;
        EXPECT_FLOAT_EQ(b.x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(b.y, expected[i].y) << i;
        EXPECT_EQ(b.state, BONUS_STATE_SHOWN);
        EXPECT_EQ(b.speed, 0.0f);
        EXPECT_EQ(b.appearScale, 0.85f);
    }

    g_field.SetLevelSize(3, 3); // a short level: its bottom lies above y = -52
    for (int s = 0; s < 200; ++s)
        g_helpBonuses.Update(g_app.device, 0.02f, true);
    g_field.SetLevelSize(10, 10);
    ASSERT_EQ(qv::test::BonusCount(g_helpBonuses), 29);
    for (SPtrListNode* n = g_helpBonuses.list->head; n; n = n->next)
    {
        const CBonus& b = *static_cast<CBonus*>(n->item);
        EXPECT_EQ(b.state, BONUS_STATE_SHOWN);
        EXPECT_EQ(b.hopHeight, 0.0f); // a shown bonus never hops
        EXPECT_EQ(b.appearScale, 0.85f);
    }
}

// Every kind draws its model's every subset, each of them with faces, in the manager's colours;
// a kind outside the table draws nothing.
TEST_F(BonusesTest, EveryKindDrawsEveryPartOfItsModel)
{
    qv::test::RecordMeshDraws(true);
    for (int kind = 0; kind <= BONUS_KIND_COUNT; ++kind)
    {
        g_bonuses.Clear();
        g_bonuses.Add(g_app.device, 0, 0, 0, kind, false);
        qv::test::TakeMeshDraws();
        g_bonuses.Render(g_app.device);
        const auto draws = qv::test::TakeMeshDraws();
        if (kind == BONUS_KIND_COUNT)
        {
            EXPECT_TRUE(draws.empty());
            break;
        }
        static const int meshOf[BONUS_KIND_COUNT] = {1,  2,  0,  3,  4,  5,  6,  7,  8,  9,
                                                     10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                                     21, 22, 23, 24, 25, 26, 27, 28, 29};
        const CMeshObject* model = g_bonuses.meshes.Find(meshOf[kind]);
        ASSERT_NE(model, nullptr) << kind;
        std::set<DWORD> subsets;
        for (const auto& d : draws)
        {
            EXPECT_EQ(d.mesh, model->deviceMesh) << kind;
            EXPECT_GT(d.faces, 0u) << "kind " << kind << " subset " << d.subset;
            EXPECT_FLOAT_EQ(d.material.Specular.r, 0.25f);
            EXPECT_EQ(d.material.Power, 100.0f);
            subsets.insert(d.subset);
        }
        EXPECT_EQ(subsets.size(), model->materialCount) << "kind " << kind;
    }
    qv::test::RecordMeshDraws(false);
}

// The manager at exit frees its models and list; the drawing and the shadows then find nothing,
// and a second release frees nothing twice.
TEST_F(BonusesTest, AReleasedManagerIsEmptyForGood)
{
    CBonuses bonuses;
    ASSERT_TRUE(bonuses.Add(g_app.device, 1, 2, 0, BONUS_LIFE, false));
    EXPECT_TRUE(bonuses.Release());
    EXPECT_EQ(bonuses.list, nullptr);
    EXPECT_FALSE(bonuses.Add(g_app.device, 1, 2, 0, BONUS_LIFE, false));
    bonuses.Update(g_app.device, 0.02f, false);
    bonuses.Render(g_app.device);
    bonuses.DrawKindAt(g_app.device, 0, 0, 0, BONUS_LIFE, 1);
    EXPECT_TRUE(bonuses.Clear());
    EXPECT_TRUE(bonuses.Release());
}

TEST_F(BonusesTest, MissingModelsGiveTheirMessage)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "qv-no-bonuses";
    std::filesystem::create_directories(empty);
    ASSERT_EQ(chdir(empty.c_str()), 0);
    CBonuses bonuses;
    EXPECT_EQ(bonuses.tallHalfHeight, 4.0f); // no "bonuses.ini": the defaults
    EXPECT_EQ(bonuses.wideHalfWidth, 6.0f);
    EXPECT_FALSE(bonuses.LoadMeshes());
    ASSERT_EQ(chdir(cwd), 0);
    const auto boxes = qv::test::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Could't load the bonuses models");
    EXPECT_EQ(boxes[0].caption, "Quorvex 2");
    EXPECT_EQ(bonuses.materials[4].Diffuse.b, 1.0f); // the materials came first
}
