/*
 * Draws the balls on a null device and checks which model subsets were drawn, with what transform
 * and material, and which render states remain. The fixture loads the real models and records mesh
 * draws; a test sets up balls and timers, calls Render(), then TakeDraws() to collect the result.
 * Each TakeDraws() replaces the previous list, so it must follow the Render() being checked.
 */
#include "game/bonuses.h"
#include "unit/balls/balls_fixture.h"

#include "engine/appstate.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9.h"
#include "platform/win32/test_api.h"
#include "support/device.h"

#include <unistd.h>
#include <utility>

namespace
{

// The balls drawn with the machine's model set from the game folder on a null device; the
// subset draws are recorded with their world transform and material.
class Render : public BallsTest
{
protected:
    void SetUp() override
    {
        BallsTest::SetUp();
        ASSERT_EQ(qv::test::CreateNullDevice(&d3d, &dev, 320, 240), D3D_OK);
        savedDevice = g_app.device;
        // The global device has to be in place before LoadModels(), as the draws are later matched
        // by the models' device meshes.
        g_app.device = dev;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        startDir = cwd;
        ASSERT_EQ(chdir(QV_GAME_DIR), 0);
        ASSERT_TRUE(g_machine.LoadModels());
        g_bonuses.InitMaterials();
        qv::test::RecordMeshDraws(true);
    }
    // Undoes SetUp(): the models go before the device they were loaded for, and g_app.device gets
    // its old value back before dev is released, so the global does not point at a released
    // device.
    void TearDown() override
    {
        qv::test::RecordMeshDraws(false);
        BallsTest::TearDown();
        g_machine.Release();
        ASSERT_EQ(chdir(startDir.c_str()), 0);
        g_app.device = savedDevice;
        SAFE_RELEASE(dev);
        SAFE_RELEASE(d3d);
    }

    // The draws since the last call, each as (model, subset).
    void TakeDraws()
    {
        // Draws are identified by mesh pointer; one that belongs to none of the three ball models
        // is dropped, and the recorded order is kept.
        draws.clear();
        for (const auto& d : qv::test::TakeMeshDraws())
            for (int model : {BALL_MODEL_PLAIN, BALL_MODEL_CRAZY, BALL_MODEL_HEXAGON})
                if (CMeshObject* m = g_machine.models.Find(model); m && m->deviceMesh == d.mesh)
                    draws.push_back({model, int(d.subset), d.world, d.material});
    }

    std::vector<std::pair<int, int>> Subsets() const
    {
        std::vector<std::pair<int, int>> s;
        for (const SDraw& d : draws)
            s.emplace_back(d.model, d.subset);
        return s;
    }

    struct SDraw
    {
        int model, subset;
        D3DMATRIX world;
        D3DMATERIAL9 material;
    };
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    IDirect3DDevice9* savedDevice = nullptr;
    std::string startDir;
    std::vector<SDraw> draws;
};

TEST_F(Render, PlainBallRollsAcrossItsPath)
{
    g_balls.InitMaterial();
    SBall* b = Ball(1, 2, 1, 0);
    b->z = 3;
    g_balls.Render(0.1f);
    TakeDraws();
    ASSERT_EQ(Subsets(), (std::vector<std::pair<int, int>>{{BALL_MODEL_PLAIN, 0}}));
    // The 0.1 s step times 10 gives 1, over the radius 2.8 and halved: about -0.179.
    EXPECT_FLOAT_EQ(b->roll, -0.1f * 10 / 2.8f * 0.5f);
    // The fourth row holds the position, with z at 3 - 0.1. A turn about y leaves _22 as the bare
    // scale, 2.8 / 2.5 = 1.12; big mode below gives 3.6 / 2.5 = 1.44.
    const D3DMATRIX& w = draws[0].world;
    EXPECT_FLOAT_EQ(w._41, 1);
    EXPECT_FLOAT_EQ(w._42, 2);
    EXPECT_FLOAT_EQ(w._43, 2.9f);
    // Scale 1.12, turned about the axis across the path (here the y axis).
    EXPECT_NEAR(w._22, 1.12f, 1e-5);
    EXPECT_FLOAT_EQ(draws[0].material.Power, 100);
    EXPECT_FLOAT_EQ(draws[0].material.Diffuse.r, 1);

    // Big mode: scale 1.44, 0.9 toward the viewer; a held ball sits on the bat's dip.
    g_balls.SetMode(BALL_BIG_ON);
    // Set after SetMode(), because growing releases a held ball and lifts it. The ball is thus
    // still at y 2, and the dip of -0.5 draws it at 1.5.
    b->held = 1;
    g_machine.dipValue = -0.5f;
    g_balls.Render(0);
    TakeDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0].world._42, 1.5f);
    EXPECT_FLOAT_EQ(draws[0].world._43, 2.1f);
    EXPECT_NEAR(draws[0].world._22, 1.44f, 1e-5);
}

TEST_F(Render, CrazyAndHexagonLooks)
{
    Ball(0, 0, 0, 1);
    g_balls.crBallTime = 1;
    g_balls.Render(0.02f);
    TakeDraws();
    EXPECT_EQ(Subsets(), (std::vector<std::pair<int, int>>{
                             {BALL_MODEL_CRAZY, 0}, {BALL_MODEL_CRAZY, 1}, {BALL_MODEL_CRAZY, 2}}));
    EXPECT_FLOAT_EQ(draws[0].material.Diffuse.b, 1);      // blue
    EXPECT_FLOAT_EQ(draws[0].material.Specular.r, 0.25f); // the bonus manager's material
    EXPECT_FLOAT_EQ(draws[2].material.Diffuse.g, 1);      // green without fire

    g_balls.crBallTime = 0;
    g_balls.hexagonTime = 1;
    g_balls.SetMode(BALL_FIRE_ON);
    g_balls.Render(0.02f);
    TakeDraws();
    EXPECT_EQ(Subsets(),
              (std::vector<std::pair<int, int>>{{BALL_MODEL_HEXAGON, 1}, {BALL_MODEL_HEXAGON, 0}}));
    // Subset 1 is drawn first here, so draws[1] is subset 0, the part that fire turns red.
    EXPECT_FLOAT_EQ(draws[1].material.Diffuse.r, 1); // red
    EXPECT_FLOAT_EQ(draws[1].material.Diffuse.g, 0);
}

TEST_F(Render, TracesRestoreTheStates)
{
    Ball(0, 0, 0, 1);
    g_balls.RenderTraces();
    // The expected values are Direct3D 9's defaults, which a newly created device starts with, so
    // a state the traces changed and left behind shows up here.
    DWORD v = 0;
    dev->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
    EXPECT_EQ(v, (DWORD)FALSE);
    dev->GetRenderState(D3DRS_ZWRITEENABLE, &v);
    EXPECT_EQ(v, (DWORD)TRUE);
    dev->GetRenderState(D3DRS_POINTSPRITEENABLE, &v);
    EXPECT_EQ(v, (DWORD)FALSE);
    dev->GetRenderState(D3DRS_SHADEMODE, &v);
    EXPECT_EQ(v, (DWORD)D3DSHADE_GOURAUD);
}

} // namespace
