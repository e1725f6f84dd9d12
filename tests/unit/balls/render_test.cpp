#include "unit/balls/balls_fixture.h"

#include "platform/d3d9/d3d9.h"

#include <utility>

namespace
{

struct SDraw
{
    int model, subset;
    D3DMATRIX world;
    D3DMATERIAL9 material;
};

std::vector<SDraw>* g_draws = nullptr;
IDirect3DDevice9* g_device = nullptr;

class Render : public BallsTest
{
protected:
    void SetUp() override
    {
        BallsTest::SetUp();
        qv::test::UseNullDevice(true);
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS pp = {};
        pp.Windowed = TRUE;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.BackBufferWidth = 320;
        pp.BackBufferHeight = 240;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING,
                                    &pp, &dev),
                  D3D_OK);
        g_device = dev;
        g_draws = &draws;
        g_ballLinks.device = [] { return g_device; };
        g_ballLinks.drawModelSubset = [](int model, int subset)
        {
            SDraw d{model, subset, {}, {}};
            g_device->GetTransform(D3DTS_WORLD, &d.world);
            g_device->GetMaterial(&d.material);
            g_draws->push_back(d);
        };
    }
    void TearDown() override
    {
        BallsTest::TearDown();
        SAFE_RELEASE(dev);
        SAFE_RELEASE(d3d);
        g_draws = nullptr;
        g_device = nullptr;
    }

    std::vector<std::pair<int, int>> Subsets() const
    {
        std::vector<std::pair<int, int>> s;
        for (const SDraw& d : draws)
            s.emplace_back(d.model, d.subset);
        return s;
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    std::vector<SDraw> draws;
};

TEST_F(Render, PlainBallRollsAcrossItsPath)
{
    g_balls.InitMaterial();
    SBall* b = Ball(1, 2, 1, 0);
    b->z = 3;
    g_balls.Render(0.1f);
    ASSERT_EQ(Subsets(), (std::vector<std::pair<int, int>>{{BALL_MODEL_PLAIN, 0}}));
    EXPECT_FLOAT_EQ(b->roll, -0.1f * 10 / 2.8f * 0.5f);
    const D3DMATRIX& w = draws[0].world;
    EXPECT_FLOAT_EQ(w._41, 1);
    EXPECT_FLOAT_EQ(w._42, 2);
    EXPECT_FLOAT_EQ(w._43, 2.9f);
    // Scale 1.12, turned about the axis across the path (here the y axis).
    EXPECT_NEAR(w._22, 1.12f, 1e-5);
    EXPECT_FLOAT_EQ(draws[0].material.Power, 100);
    EXPECT_FLOAT_EQ(draws[0].material.Diffuse.r, 1);

    // Big mode: scale 1.44, 0.9 toward the viewer; a held ball sits on the bat's dip.
    draws.clear();
    g_balls.SetMode(BALL_BIG_ON);
    b->held = 1;
    log.dip = -0.5f;
    g_balls.Render(0);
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
    EXPECT_EQ(Subsets(), (std::vector<std::pair<int, int>>{
                             {BALL_MODEL_CRAZY, 0}, {BALL_MODEL_CRAZY, 1}, {BALL_MODEL_CRAZY, 2}}));
    EXPECT_FLOAT_EQ(draws[0].material.Diffuse.b, 1); // blue
    EXPECT_FLOAT_EQ(draws[2].material.Diffuse.g, 1); // green without fire

    draws.clear();
    g_balls.crBallTime = 0;
    g_balls.hexagonTime = 1;
    g_balls.SetMode(BALL_FIRE_ON);
    g_balls.Render(0.02f);
    EXPECT_EQ(Subsets(),
              (std::vector<std::pair<int, int>>{{BALL_MODEL_HEXAGON, 1}, {BALL_MODEL_HEXAGON, 0}}));
    EXPECT_FLOAT_EQ(draws[1].material.Diffuse.r, 1); // red
    EXPECT_FLOAT_EQ(draws[1].material.Diffuse.g, 0);
}

TEST_F(Render, TracesRestoreTheStates)
{
    Ball(0, 0, 0, 1);
    g_balls.RenderTraces();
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
