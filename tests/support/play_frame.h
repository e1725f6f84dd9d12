// The program's play frame on the OpenGL device: the game window, the texture set, the scene
// light and the machine models, level 1 with a field of ten by ten cells that shows no block and
// the camera at rest. The cleanup runs when the window goes.
#pragma once

#include "app/frame.h"
#include "app/gameapp.h"
#include "engine/font.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "game/blockfield.h"
#include "game/camera.h"
#include "game/field.h"
#include "game/game.h"
#include "game/machine.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"
#include "support/game_folder.h"
#include "support/pixels.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace qv::test
{

class PlayFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qv::test::UseNullDevice(false);
        folder.Enter();
        OpenGameWindow();
        EXPECT_TRUE(qv::test::TakeMessageBoxes().empty());

        g_game.level = 1;
        g_game.introCamera = INTRO_NONE;
        g_field.SetLevelSize(10, 10);
        // A hidden block far behind the field keeps the level in play (an empty field is
        // complete); it is not drawn and no ball meets it.
        g_blockField.Clear();
        g_blockField.AddBlock(0, 0, 600)->SetColor(0x00FFFFFF);
        g_game.levelCompleteCountdown = 0;
        // Lives to spare: a ball lost between frames must not end the game, where a click ends
        // the game-over pause and leaves play.
        g_game.lives = 3;
        g_game.gameOver = false;
        g_field.backgroundIndex = 0;
        g_field.basePlaneIndex = 3;
        g_sceneYaw = g_scenePitch = g_sceneRoll = 0.0f;
        g_cameraDistance = g_zoomDistance = -220.0f;
        g_input.mouseState = {};
        g_app.gameState = GAME_STATE_PLAY;
        g_app.active = true;
        g_gameApp.frameTime = 0.02f;
    }

    void TearDown() override
    {
        g_input.mouseState = {};
        g_blockField.Clear();
        CloseGameWindow();
        folder.Leave();
    }

    // Runs `count` frames and reads the last one back.
    std::vector<uint32_t> Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            g_gameApp.Frame();
        std::vector<uint32_t> frame;
        EXPECT_TRUE(qv::test::ReadLastFrame(frame, w, h));
        return frame;
    }

    // Pixels of [x0, x1) x [y0, y1) differing by more than 24 in some channel.
    int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x0, int y0,
                  int x1, int y1) const
    {
        return DifferingIn(a, b, w, h, x0, y0, x1, y1);
    }
    int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) const
    {
        return DifferingIn(a, b, w, h, 0, 0, w, h);
    }

    // Where a point of the world shows in the last frame read, through the last camera.
    void Project(const D3DXVECTOR3& at, int& sx, int& sy) const
    {
        D3DVIEWPORT9 vp = {0, 0, (DWORD)w, (DWORD)h, 0, 1};
        D3DXMATRIX world;
        SceneRotation(&world);
        D3DXVECTOR3 out;
        D3DXVec3Project(&out, &at, &vp, &g_projectionMatrix, &g_viewMatrix, &world);
        sx = (int)out.x;
        sy = (int)out.y;
    }

    CGameFolder folder;
    int w = 0, h = 0;
};

} // namespace qv::test
