// The frame with every entry at its owner's call, on the null device: each state runs and draws
// without a message box, and a play step reaches the world.
#include "frame_fixture.h"

#include "engine/font.h"
#include "game/camera.h"
#include "game/machine.h"

#include <unistd.h>

namespace
{

class Defaults : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ResetFrameCalls();
        qv::test::RecordMessageBoxes(true);
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        startDir = cwd;
        ASSERT_EQ(chdir(QV_GAME_DIR), 0);
    }

    void TearDown() override
    {
        g_machine.Release();
        g_font.ReleaseTextures();
        qv::test::RecordMessageBoxes(false);
        ASSERT_EQ(chdir(startDir.c_str()), 0);
        FrameTest::TearDown();
    }

    std::string startDir;
};

TEST_F(Defaults, EveryStateRunsWithTheOwnersCalls)
{
    ASSERT_TRUE(g_font.LoadTextures(false));
    ASSERT_TRUE(g_machine.LoadModels());
    InitSceneLight();
    g_app.backBufferDesc.Width = 1024;
    g_app.backBufferDesc.Height = 768;
    g_app.gameState = GAME_STATE_CONSTRUCTED;
    g_gameApp.introStarted = false;
    for (int i = 0; i < 3; ++i)
        g_gameApp.Frame();
    EXPECT_EQ(g_app.gameState, GAME_STATE_INTRO);
    g_gameApp.frameTime = 1.0f;
    g_gameApp.Frame(); // past the intro's 0.75 s
    EXPECT_EQ(g_app.gameState, GAME_STATE_MENU);

    for (int state : {GAME_STATE_PLAY, GAME_STATE_EDITOR, GAME_STATE_PAUSE})
    {
        g_app.gameState = state;
        g_gameApp.frameTime = 0.05f;
        g_gameApp.Frame();
        EXPECT_EQ(g_app.gameState, state);
    }
    // The play frame set up the camera: in play it is raised by (d + 220) x -0.15.
    g_app.gameState = GAME_STATE_PLAY;
    g_cameraDistance = g_zoomDistance = -200.0f;
    g_gameApp.Frame();
    D3DXMATRIX view;
    dev->GetTransform(D3DTS_VIEW, &view);
    EXPECT_NEAR(view._42, 3.0f, 1e-4); // y of the origin seen from (0, -3, -200)
    EXPECT_FLOAT_EQ(g_gameApp.frameTime, 0.05f);
    EXPECT_TRUE(qv::test::TakeMessageBoxes().empty());
}

} // namespace
