// The laser towers drawn by the program's play frame on the OpenGL device: at rest, turning to a
// ball out of play and firing at it, compared with kept frames (QV_UPDATE_REFERENCE=1 makes new
// ones; QV_FRAME_DIR keeps the frames drawn); and one tower seen close by.
#include "editor/editor.h"
#include "game/balls.h"
#include "game/lasers.h"
#include "game/lasertowers.h"
#include "support/kept_frame.h"
#include "support/play_frame.h"

namespace
{

// The data the kept frames were drawn from; they are compared only while it is the same.
const char* const kDrawnFrom[] = {
    "graphics/textures/base_1.jpg",        "graphics/textures/radar.jpg",
    "graphics/textures/sprite.png",        "graphics/textures/plane/plane_3.jpg",
    "graphics/models/scene/dot.x",         "graphics/models/scene/tower.x",
    "graphics/models/scene/tower_base.x",  "graphics/models/scene/plane.x",
    "graphics/models/scene/skybox_cube.x", "graphics/models/scene/ball_1.x",
    "graphics/textures/ball.jpg",          "graphics/textures/background/1.jpg",
    "graphics/textures/background/2.jpg",  "graphics/textures/panel.png",
};

std::string DataFingerprint()
{
    return qv::test::DataFingerprint({std::begin(kDrawnFrom), std::end(kDrawnFrom)});
}

bool Yellowish(uint32_t argb)
{
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return r > 200 && g > 170 && b < r - 60;
}

class TowersFrame : public qv::test::PlayFrameTest
{
protected:
    void SetUp() override
    {
        qv::test::PlayFrameTest::SetUp();
        qv::test::FreezeClock(true);
        g_balls.InitDeviceObjects();
        g_laserTowers.Init();
        g_balls.RemoveAll();
        g_lasers.Clear();
        g_editor.fieldWidth = g_editor.fieldHeight = 10;
        g_laserTowers.ResetForLevel();
        g_laserTowers.spinPhase = 0;
        g_scenePitch = 0.78539816f; // the play view at rest
        g_machine.y = -1000;        // the bat out of the view, whether it is drawn or not
        g_game.lives = 3;
        g_game.gameOver = false;
        g_game.levelCompleteCountdown = 0;
    }
    void TearDown() override
    {
        g_balls.RemoveAll();
        g_lasers.Clear();
        g_laserTowers.ResetForLevel();
        qv::test::FreezeClock(false);
        qv::test::PlayFrameTest::TearDown();
    }

    std::vector<uint32_t> Frame()
    {
        qv::test::AdvanceClock(0.02);
        return Frames(1);
    }
    void Keep(const std::vector<uint32_t>& frame, const char* name)
    {
        qv::test::SaveForLook(std::string("towers_") + name, frame, w, h);
    }

    // The frame against the kept one of that name: at most `tolerance` pixels differ.
    void Compare(const std::vector<uint32_t>& frame, const char* name, int tolerance)
    {
        if (qv::test::SameDataSet("tests/gl/lasers/reference.data", DataFingerprint(), name))
            qv::test::CompareWithKept(frame, w, h, std::string("tests/gl/lasers/") + name + ".png",
                                      tolerance);
    }
    // Yellow beam pixels in a square of the given half size around a point of the world.
    int YellowNear(const std::vector<uint32_t>& f, const D3DXVECTOR3& at, int half) const
    {
        int sx, sy, n = 0;
        Project(at, sx, sy);
        for (int y = std::max(0, sy - half); y < std::min(h, sy + half); ++y)
            for (int x = std::max(0, sx - half); x < std::min(w, sx + half); ++x)
                n += Yellowish(f[size_t(y) * w + x]);
        return n;
    }
};

TEST_F(TowersFrame, TurningToALostBallAndFiringAtIt)
{
    const std::vector<uint32_t> rest = Frame();
    ASSERT_EQ(w, 1024);
    Keep(rest, "rest");
    // Both towers stand beside the field, away from its middle.
    for (int side : {TOWER_RIGHT, TOWER_LEFT})
    {
        int sx, sy;
        Project(CLaserTowers::AimOrigin(side), sx, sy);
        EXPECT_TRUE(side == TOWER_RIGHT ? sx > 700 && sx < 1000 : sx > 24 && sx < 324) << sx;
        EXPECT_GT(sy, 100);
        EXPECT_LT(sy, 500);
    }

    g_balls.currentSpeed = 0;
    g_balls.AddBall(D3DXVECTOR3(0, -1, 0), D3DXVECTOR3(-10, -60, 0), false);
    SBall* ball = g_balls.FirstBall();
    ball->LeavePlay();
    ball->speed = 0; // it stays where it left play

    std::vector<uint32_t> turning, firing;
    for (int f = 0; f < 100 && firing.empty(); ++f)
    {
        std::vector<uint32_t> frame = Frame();
        if (f == 4)
            turning = frame;
        if (g_lasers.count > 0)
            firing = frame;
    }
    ASSERT_FALSE(turning.empty());
    ASSERT_FALSE(firing.empty());
    Keep(turning, "turning");
    Keep(firing, "firing");

    // The turrets moved, the sky did not.
    EXPECT_GT(Differing(rest, turning), 100);
    EXPECT_EQ(Differing(rest, turning, 0, 0, w, 60), 0);
    // The beam still drawn glows yellow at its muzzle, which it did not before.
    const CLaser& beam = *static_cast<CLaser*>(g_lasers.list->head->item);
    EXPECT_GT(YellowNear(firing, beam.start, 8), 10);
    EXPECT_EQ(YellowNear(turning, beam.start, 8), 0);

    Compare(turning, "turning", 2000);
    Compare(firing, "firing", 2000);

    // The next frame the last beam has gone with the ball.
    const std::vector<uint32_t> after = Frame();
    EXPECT_EQ(g_balls.count, 0);
    EXPECT_EQ(g_lasers.count, 0);
    EXPECT_EQ(YellowNear(after, beam.start, 8), 0);
}

// One tower close by, drawn alone: its textured parts, its red lamps and its green radar.
TEST_F(TowersFrame, OneTowerCloseBy)
{
    g_laserTowers.aims[TOWER_RIGHT] = D3DXVECTOR3(-0.6f, -0.77f, 0.2f);
    D3DXVec3Normalize(&g_laserTowers.aims[TOWER_RIGHT], &g_laserTowers.aims[TOWER_RIGHT]);
    g_laserTowers.spinPhase = 0.7f;
    g_scenePitch = 0;
    IDirect3DDevice9* d = g_app.device;
    const D3DXVECTOR3 at = CLaserTowers::AimOrigin(TOWER_RIGHT);
    D3DXVECTOR3 eye = at + D3DXVECTOR3(-20, 10, -45), up(0, 1, 0);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 0.8f, 4.0f / 3, 1, 1000);
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1, 0);
    d->BeginScene();
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &projection);
    SetupSceneLight();
    g_laserTowers.Render();
    d->EndScene();
    d->Present(nullptr, nullptr, nullptr, nullptr);
    std::vector<uint32_t> f;
    ASSERT_TRUE(qv::test::ReadLastFrame(f, w, h));
    Keep(f, "close");
    int covered = 0, red = 0, green = 0;
    for (uint32_t p : f)
    {
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        covered += (p & 0xFFFFFF) != 0x203040;
        red += r > 180 && g < 90 && b < 90;
        green += g > r + 15 && g > b + 5;
    }
    EXPECT_GT(covered, 20000);
    EXPECT_GT(red, 500);
    EXPECT_GT(green, 500);
}

} // namespace
