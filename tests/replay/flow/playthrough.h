// A scripted start of level 1 of the free data set through the program's frame: the fly-in, the
// bat moved by the arrow keys, the ball released by a click, the mouse moved, then play.
// Fixed frame times on a frozen clock, fixed seeds.
#pragma once

#include "app/frame.h"
#include "app/gameapp.h"
#include "engine/font.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/blocklinks.h"
#include "game/camera.h"
#include "game/field.h"
#include "game/game.h"
#include "game/machine.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>

struct SPlaythroughState
{
    int score, lives, blocksLeft;
    int currentLevel, bestLevel, savedLevel, savedScore, savedLives;
    bool ballServed, ballReleased;
};

class Playthrough : public ::testing::Test
{
protected:
    void StartGame(bool nullDevice)
    {
        qv::test::UseNullDevice(nullDevice);
        qv::test::UseNullWindows(nullDevice);
        qv::test::RecordMessageBoxes(true);
        qv::test::RecordShellOpens(true);
        qv::test::SetLocalHour(12);
        qv::test::FreezeClock(true);
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        startDir = cwd;
        ASSERT_EQ(chdir(QV_GAME_DIR), 0);

        g_app.windowed = true;
        ASSERT_EQ(g_gameApp.CreateMainWindow(nullptr, false), S_OK);
        ASSERT_TRUE(g_font.LoadTextures(false));
        InitSceneLight();
        ASSERT_TRUE(g_machine.LoadModels());
        g_balls.InitMaterial();
        g_blockLinks.milliseconds = [] { return DWORD(12345); };

        std::memset(g_app.players, 0, sizeof(g_app.players));
        std::strcpy(g_app.players[0].name, "Replay");
        g_app.currentPlayer = 0;
        g_app.levelSet = 0;
        std::strcpy(g_app.levelSetFolders[0], "LevelPack_1\\levels\\");
        std::memset(&g_game, 0, sizeof(g_game));
        std::strcpy(g_game.panelTexts[0], "Level ");
        std::strcpy(g_game.panelTexts[1], "Lives ");
        std::strcpy(g_game.panelTexts[2], "Score ");
        g_game.delayAfterLevel = 3.0f;
        g_input.mouseState = {};
        std::memset(g_input.keys, 0, sizeof(g_input.keys));
        g_app.active = true;
        g_app.gameState = GAME_STATE_MENU;
        g_game.level = 1;
        StartLevel();
        // The same fly-in every run.
        srand(1);
        g_game.StartIntroCamera(INTRO_PATH_2);
        g_zoomDistance = g_cameraDistance;
    }

    void EndGame()
    {
        g_input.mouseState = {};
        std::memset(g_input.keys, 0, sizeof(g_input.keys));
        DestroyWindow(g_app.mainWindow); // runs the cleanup
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
        g_gameApp.ReleaseDevice();
        g_app.active = false;
        ResetBlockLinks();
        qv::test::FreezeClock(false);
        qv::test::TakeShellOpens();
        qv::test::RecordShellOpens(false);
        qv::test::TakeMessageBoxes();
        qv::test::RecordMessageBoxes(false);
        qv::test::SetLocalHour(-1);
        ASSERT_EQ(chdir(startDir.c_str()), 0);
    }

    // The script, one frame of 0.02 s each; atFrame runs after every frame.
    SPlaythroughState Play(int frames, const std::function<void(int)>& atFrame = nullptr)
    {
        SPlaythroughState s{};
        for (int f = 0; f < frames; ++f)
        {
            std::memset(g_input.keys, 0, sizeof(g_input.keys));
            g_input.mouseState = {};
            if (f >= 200 && f < 230)
                g_input.keys[KEY_RIGHT] = 0x80; // the bat to the right, the ball with it
            if (f >= 230 && f < 245)
                g_input.keys[KEY_LEFT] = 0x80;
            if (f == 250)
                g_input.mouseState.rgbButtons[0] = 0x80; // release
            if (f >= 300 && f < 340)
                g_input.mouseState.lX = (f / 10) % 2 ? 6 : -6;
            qv::test::AdvanceClock(0.02);
            g_gameApp.frameTime = 0.02f;
            g_gameApp.Frame();
            if (g_balls.count > 0)
                s.ballServed = true;
            for (SPtrListNode* n = g_balls.list->head; n; n = n->next)
                if (!static_cast<SBall*>(n->item)->held)
                    s.ballReleased = true;
            if (atFrame)
                atFrame(f);
        }
        const SPlayer& p = g_app.players[0];
        s.score = g_game.score;
        s.lives = g_game.lives;
        s.blocksLeft = g_blockField.blockCount;
        s.currentLevel = p.currentLevel[0];
        s.bestLevel = p.bestLevel[0];
        s.savedLevel = p.savedLevel;
        s.savedScore = p.savedScore;
        s.savedLives = p.savedLives;
        return s;
    }

    std::string startDir;
};
