// The bat drawn on the null device with the data set's models: body, pad and weapons subset by
// subset, the side lines, the ion cannon's aim, the super weapon's sparks, the break-apart and
// its timings, and the shot models of the help pages.
#include "engine/appstate.h"
#include "engine/scene.h"
#include "fx/explosions.h"
#include "game/blockfield.h"
#include "game/blocktypes.h"
#include "game/field.h"
#include "game/machine.h"
#include "platform/d3dx9/d3dx9.h"
#include "platform/win32/test_api.h"
#include "support/device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// The models load once for the whole suite, and a test then sets fields of g_machine, draws, and
// looks at the mesh draws recorded since the last take. Everything it works on is global: the
// device in g_app, the working directory, the machine, the field and the block field. State a test
// leaves behind therefore reaches the next one unless SetUp or TearDown resets it.
class MachineDrawing : public ::testing::Test
{
protected:
    // The device goes into g_app before anything loads, and the start directory is noted before
    // chdir so that the teardown can return to it.
    static void SetUpTestSuite()
    {
        ASSERT_EQ(qv::test::CreateNullDevice(&s_d3d, &s_device), D3D_OK);
        s_savedDevice = g_app.device;
        g_app.device = s_device;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        s_startDir = cwd;
        ASSERT_EQ(chdir(QV_GAME_DIR), 0);
        ASSERT_TRUE(g_machine.LoadModels());
        ASSERT_TRUE(g_blockField.LoadMeshes());
    }
    // Undoes the setup backwards: the meshes go while their device still exists, then the
    // directory and the earlier device come back, and the suite's own device and Direct3D object
    // are released last.
    static void TearDownTestSuite()
    {
        g_blockField.meshList.DestroyAll();
        g_machine.Release();
        ASSERT_EQ(chdir(s_startDir.c_str()), 0);
        g_app.device = s_savedDevice;
        SAFE_RELEASE(s_device);
        SAFE_RELEASE(s_d3d);
    }
    void SetUp() override
    {
        g_field = CField();
        g_field.SetLevelSize(10, 10);
        g_sceneYaw = g_scenePitch = g_sceneRoll = 0;
        CMachine& m = g_machine;
        m.ResetForLevel();
        m.ResetSuperWeapon();
        m.InitMaterials();
        m.x = 0;
        m.y = -40;
        m.z = 0;
        m.magnet = 0;
        g_blockField.Clear();
        qv::test::RecordMeshDraws(true);
        // Taking the records also empties them, so the test begins with no draws from before.
        qv::test::TakeMeshDraws();
    }
    void TearDown() override
    {
        qv::test::RecordMeshDraws(false);
        g_machine.ResetForLevel();
        g_machine.ResetSuperWeapon();
        g_blockField.Clear();
        g_field = CField();
    }

    // Gives null for a model that is not in the list. Of compares mesh pointers, so a null here
    // matches no draw of a loaded mesh.
    static const ID3DXMesh* Mesh(int model)
    {
        const CMeshObject* m = g_machine.models.Find(model);
        return m ? m->deviceMesh : nullptr;
    }
    // Keeps the order of drawing, so an index into the result is the place of that draw among the
    // draws of the same mesh.
    static std::vector<qv::test::MeshDrawRecord>
    Of(const std::vector<qv::test::MeshDrawRecord>& all, const ID3DXMesh* mesh)
    {
        std::vector<qv::test::MeshDrawRecord> out;
        for (const auto& d : all)
            if (d.mesh == mesh)
                out.push_back(d);
        return out;
    }
    static std::vector<DWORD> Subsets(const std::vector<qv::test::MeshDrawRecord>& draws)
    {
        std::vector<DWORD> out;
        for (const auto& d : draws)
            out.push_back(d.subset);
        return out;
    }
    // The comparison is exact, byte by byte. It works because D3DMATERIAL9 holds nothing but
    // floats and so has no padding bytes that could differ.
    static bool Same(const D3DMATERIAL9& a, const D3DMATERIAL9& b)
    {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }

    static inline IDirect3D9* s_d3d = nullptr;
    static inline IDirect3DDevice9* s_device = nullptr;
    static inline IDirect3DDevice9* s_savedDevice = nullptr;
    static inline std::string s_startDir;
};

TEST_F(MachineDrawing, BodyPadAndBlades)
{
    for (BYTE magnet : {0, 1})
    {
        SCOPED_TRACE(int(magnet));
        g_machine.magnet = magnet;
        g_machine.Render(0.02f);
        const auto draws = qv::test::TakeMeshDraws();
        const auto body = Of(draws, Mesh(MODEL_ROCKET));
        ASSERT_EQ(Subsets(body), (std::vector<DWORD>{2, 0, 1}));
        const CMeshObject* rocket = g_machine.models.Find(MODEL_ROCKET);
        // The body's subsets come in the order 2, 0, 1, so body[2] is the draw of subset 1. It is
        // the part that shows the magnet: material 1 when it is on, material 0 when it is off.
        EXPECT_TRUE(Same(body[2].material, rocket->materials[magnet ? 1 : 0]));
        // Each of the twelve subsets comes exactly once. The order is part of the check, not just
        // the set.
        EXPECT_EQ(Subsets(Of(draws, Mesh(MODEL_PAD))),
                  (std::vector<DWORD>{3, 11, 4, 0, 6, 1, 5, 2, 9, 7, 10, 8}));
        const auto blades = Of(draws, Mesh(MODEL_BLADE));
        ASSERT_EQ(blades.size(), 2u);
        EXPECT_TRUE(Same(blades[0].material, g_machine.materials[21]));
        EXPECT_TRUE(Of(draws, Mesh(MODEL_LINE)).empty()); // no Shield
    }
}

TEST_F(MachineDrawing, TheWeaponsOnTheBat)
{
    struct SCase
    {
        int weapon, ammunition, model;
        std::vector<DWORD> subsets;
        // Expected draws of the single missile model. Ammunition 3 on the launcher gives nine, and
        // the other weapons must give none.
        size_t rockets;
    };
    const SCase cases[] = {
        {WEAPON_ROCKET_LAUNCHER, 3, MODEL_UPGRADE_LAUNCHER, {0, 1, 2, 3}, 3 * 3},
        {WEAPON_GUN, 8, MODEL_UPGRADE_GUN, {0, 1, 5, 9, 2, 6, 7, 8, 10, 4, 11, 3}, 0},
        {WEAPON_MACHINE_GUN, 15, MODEL_UPGRADE_MACHINE_GUN, {0, 1, 2, 3, 4, 5, 6}, 0},
        {WEAPON_ION_CANNON, 5, MODEL_UPGRADE_ION_CANNON, {0, 1, 2, 3, 4}, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.weapon);
        g_machine.weapon = c.weapon;
        g_machine.ammunition = c.ammunition;
        g_machine.Render(0.02f);
        // Taking the draws in every pass keeps one weapon's models out of the next weapon's check.
        const auto draws = qv::test::TakeMeshDraws();
        EXPECT_EQ(Subsets(Of(draws, Mesh(c.model))), c.subsets);
        EXPECT_EQ(Of(draws, Mesh(MODEL_SINGLE_MISSILE)).size(), c.rockets);
    }
}

TEST_F(MachineDrawing, TheIonCannonAimsAtTheLowestBlockAboveIt)
{
    g_machine.weapon = WEAPON_ION_CANNON;
    g_machine.Render(0.02f);
    auto line = Of(qv::test::TakeMeshDraws(), Mesh(MODEL_TARGET_LINE));
    ASSERT_EQ(line.size(), 1u);
    // With no block above, the target height is the fixed value 1000. The line is still drawn
    // once, but flattened to nothing by a vertical scale of 0.
    EXPECT_EQ(g_machine.ionTargetHeight, 1000);
    EXPECT_EQ(line[0].world._22, 0); // no length

    CBlock* b = g_blockField.AddBlock(0, 10, 0);
    g_machine.Render(0.02f);
    line = Of(qv::test::TakeMeshDraws(), Mesh(MODEL_TARGET_LINE));
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(g_machine.ionTargetHeight, b->BottomEdge());
    // The vertical scale is the distance from 5 - top up to the block's bottom edge, divided by
    // 41. A distance of 82 would give a scale of 2.
    EXPECT_FLOAT_EQ(line[0].world._22, (b->BottomEdge() - (5 - g_field.top)) / 41);
    EXPECT_TRUE(Same(line[0].material, g_machine.glowMaterial));
}

TEST_F(MachineDrawing, SideLinesReachTheWallsFromBothEndsOfTheBat)
{
    // At the right wall with a narrow bat the right line is short, never turned inside out.
    g_machine.shieldTime = 5;
    g_machine.halfWidth = 4;
    for (float x : {0.0f, g_field.halfWidth - 4})
    {
        SCOPED_TRACE(x);
        g_machine.x = x;
        g_machine.DrawSideLines();
        const auto lines = Of(qv::test::TakeMeshDraws(), Mesh(MODEL_LINE));
        ASSERT_EQ(lines.size(), 6u);
        const float F = g_field.halfWidth;
        // The right line runs between the wall at F and x + 12. For x = F - 4 the difference is 4
        // - 12 = -8, and the absolute value makes the scale 8 / 63 * 0.93, about 0.118, instead of
        // a negative one that would mirror the mesh. Its centre is then (2F + 8) / 2 = F + 4.
        EXPECT_FLOAT_EQ(lines[0].world._11, std::fabs(F - x - 12) / 63 * 0.93f);
        EXPECT_FLOAT_EQ(lines[1].world._11, std::fabs(12 - (x + F)) / 63 * 0.94f);
        EXPECT_FLOAT_EQ(lines[0].world._41, (F + x + 12) / 2);
        EXPECT_FLOAT_EQ(lines[5].world._43, -4);
        EXPECT_TRUE(Same(lines[0].material, g_machine.sideLineMaterial));
    }
    // Starting from 0 means that a failed query cannot pass for TRUE. Depth writes must be on
    // again after the lines, or whatever is drawn next would leave no depth behind.
    DWORD writes = 0;
    s_device->GetRenderState(D3DRS_ZWRITEENABLE, &writes);
    EXPECT_EQ(writes, DWORD(TRUE));
}

TEST_F(MachineDrawing, SuperWeaponRingsAndSparksInsideTheField)
{
    CMachine& m = g_machine;
    m.superWeaponCountdown = 12;
    m.superWeaponClock = 0.5f;
    m.firingPoint = D3DXVECTOR3(-g_field.halfWidth + 1, -40, 0); // at the left wall
    int sparks = 0;
    for (int i = 1; i <= 10; i++)
    {
        // The clock is set by hand to 1.5, 2.5 and so on up to 10.5, so the sparks do not depend
        // on the frame time given to Render.
        m.sparkClock = float(i) + 0.5f;
        // SetUp does not clear the explosions, so only the growth during each frame is counted.
        const int before = g_explosions.count;
        m.Render(0.02f);
        sparks += g_explosions.count - before;
        EXPECT_EQ(Of(qv::test::TakeMeshDraws(), Mesh(MODEL_RINGS)).size(), 3u);
    }
    // This counts bursts, not single explosions: ten frames end at 7 bursts, and with three
    // explosions each that makes the 21 checked below.
    EXPECT_EQ(m.sparksEmitted, 7);
    EXPECT_EQ(sparks, 7 * 3); // up and the two to the right; the left ones would be outside
    EXPECT_LT(m.ringAlpha, 1);
    // TearDown leaves g_explosions alone, so the test removes its sparks itself.
    g_explosions.Clear();
}

TEST_F(MachineDrawing, BrokenApartOnlyThePiecesAreDrawn)
{
    CMachine& m = g_machine;
    m.shieldTime = 5;
    m.StartBreakApart();
    // Breaking apart ends a running Shield at once, which is why the time has to be set again to
    // see the lines.
    EXPECT_EQ(m.shieldTime, 0);
    m.shieldTime = 5; // a new Shield while in pieces: its lines still show
    m.Render(0.02f);
    auto draws = qv::test::TakeMeshDraws();
    EXPECT_TRUE(Of(draws, Mesh(MODEL_ROCKET)).empty());
    EXPECT_EQ(Of(draws, Mesh(MODEL_LINE)).size(), 6u);

    // The alpha counts to 255, so 102 becomes 102 / 255 = 0.4 in the material checked below.
    m.breakAlpha = 102;
    m.DrawBreakApart(0.02f);
    draws = qv::test::TakeMeshDraws();
    EXPECT_EQ(Subsets(Of(draws, Mesh(MODEL_ROCKET))), (std::vector<DWORD>{0, 1, 2}));
    // The whole bat's pad begins with subsets 3 and 11. Here the list begins with 1 and 3, so
    // subset 1 is drawn twice and 11 not at all.
    EXPECT_EQ(Subsets(Of(draws, Mesh(MODEL_PAD))),
              (std::vector<DWORD>{1, 3, 4, 0, 6, 1, 5, 2, 9, 7, 10, 8}));
    EXPECT_FLOAT_EQ(m.materials[3].Diffuse.a, 0.4f);
    // With the flag cleared, DrawBreakApart must draw nothing, even though the alpha is still 102.
    m.breakApart = 0;
    m.DrawBreakApart(0.02f);
    EXPECT_TRUE(qv::test::TakeMeshDraws().empty());
}

TEST_F(MachineDrawing, TheBatFliesApartForASecondAndComesBackThreeTimesFaster)
{
    CMachine& m = g_machine;
    m.weapon = WEAPON_GUN;
    m.widthScale = 1.4f;
    m.widthLevel = 2;
    m.halfWidth = 21;
    m.StartBreakApart();
    int steps = 0;
    // The sign turns when the parts start to come back. The limit of 1000 steps keeps a sign that
    // never turns from hanging the test.
    while (m.breakSign > 0 && steps < 1000)
    {
        m.UpdateBreakApart(0.01f);
        steps++;
    }
    // The alpha falls from 255 to -130 at 350 a second: 385 / 350 = 1.1 seconds, or 110 steps. The
    // tolerance is just over one step, because the turn can only fall on a whole step.
    EXPECT_NEAR(steps * 0.01f, (255 + 130) / 350.0f, 0.011f);
    EXPECT_EQ(m.breakAlpha, -130);
    // The width gained before the break is already gone at the turning point, before the way back
    // begins.
    EXPECT_EQ(m.widthScale, 1);
    EXPECT_EQ(m.halfWidth, m.baseWidth);
    EXPECT_EQ(m.widthLevel, 0);
    EXPECT_GT(D3DXVec3Length(&m.partOffsets[0]), 0);
    steps = 0;
    while (m.breakApart && steps < 1000)
    {
        m.UpdateBreakApart(0.01f);
        steps++;
    }
    // The same 385 at three times the speed take about 0.367 seconds, so the loop ends after some
    // 37 steps.
    EXPECT_NEAR(steps * 0.01f, (255 + 130) / (3 * 350.0f), 0.011f);
    EXPECT_EQ(m.breakAlpha, 255);
    EXPECT_EQ(m.weapon, WEAPON_NONE);
    // The sign and the speed factor must be back at 1, or the next break-apart would run the wrong
    // way or too fast.
    EXPECT_EQ(m.breakSign, 1);
    EXPECT_EQ(m.breakSpeedFactor, 1);
    EXPECT_EQ(m.partOffsets[3], D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(m.partDirections[1], D3DXVECTOR3(6, 50, -30));
    EXPECT_EQ(m.partSpins[2], 0);
}

TEST_F(MachineDrawing, ShotModelsOfTheHelpPages)
{
    struct SCase
    {
        int kind, model;
        std::vector<DWORD> subsets;
    };
    const SCase cases[] = {
        {SHOT_MILL, MODEL_MILL, {0, 1, 2, 3}},
        {SHOT_AIRPLANE, MODEL_AIRPLANE, {0, 1, 2, 3, 4}},
        {SHOT_BOMB, MODEL_BOMB, {1, 0}},
        {SHOT_AIRPLANE_1, MODEL_AIRPLANE_1, {1, 2, 6, 7, 9, 10, 8, 0, 4, 3, 5, 5}},
        {SHOT_BEAM, MODEL_PARACHUTE, {0, 3, 1, 2, 4}},
        {SHOT_ROCKET, MODEL_SINGLE_MISSILE, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.kind);
        g_machine.DrawShotModel(D3DXVECTOR3(10, 20, 0), c.kind, 2);
        const auto draws = qv::test::TakeMeshDraws();
        EXPECT_EQ(Subsets(Of(draws, Mesh(c.model))), c.subsets);
        // For a kind without subsets the check above would still pass if some other model were
        // drawn, so here the whole record must be empty.
        if (c.subsets.empty())
        {
            EXPECT_TRUE(draws.empty());
        }
    }
    // The supply crate is the box the game drops, at the place given, scaled.
    g_machine.DrawShotModel(D3DXVECTOR3(10, 20, 0), SHOT_BEAM, 2);
    const auto draws = qv::test::TakeMeshDraws();
    // The crate's mesh belongs to the block field's list and not to the machine's models, which is
    // why the suite also loads the block meshes.
    const CMeshObject* box = g_blockField.meshList.Find(BlockType(CRATE_TYPE).meshId);
    ASSERT_NE(box, nullptr);
    const auto crate = Of(draws, box->deviceMesh);
    ASSERT_EQ(crate.size(), 1u);
    EXPECT_EQ(crate[0].world._11, 2);
    // The position must not be scaled along with the box: scaling after the move would give 20 and
    // 40 instead of 10 and 20.
    EXPECT_EQ(crate[0].world._41, 10);
    EXPECT_EQ(crate[0].world._42, 20);
}

} // namespace
