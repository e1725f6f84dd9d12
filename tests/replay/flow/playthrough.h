// Scripted play through the program's frame: level 1 of the free data set (the fly-in, the bat
// moved by the arrow keys, the ball released by a click, the mouse moved, then play), and small
// level sets of its own for the flow from level to level. Fixed frame times on a frozen clock,
// fixed seeds.
#pragma once

#include "app/frame.h"
#include "app/gameapp.h"
#include "engine/font.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/bonuses.h"
#include "game/camera.h"
#include "game/field.h"
#include "game/game.h"
#include "game/lasers.h"
#include "game/lasertowers.h"
#include "game/machine.h"
#include "menu/menu.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"
#include "support/game_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

struct SPlaythroughState
{
    int score, lives, blocksLeft;
    int currentLevel, bestLevel, savedLevel, savedScore, savedLives;
    bool ballServed, ballReleased;
};

class Playthrough : public ::testing::Test
{
protected:
    // The window, device, textures and models, once for the suite (its cleanup releases the
    // world's objects for good).
    static void OpenGame(bool nullDevice)
    {
        if (s_open)
            return;
        qv::test::UseNullDevice(nullDevice);
        qv::test::UseNullWindows(nullDevice);
        s_folder.Enter();
        qv::test::OpenGameWindow();
        ASSERT_TRUE(g_blockField.LoadMeshes());
        ASSERT_TRUE(g_bonuses.LoadMeshes());
        g_balls.InitMaterial();
        s_open = true;
    }

    static void TearDownTestSuite()
    {
        if (!s_open)
            return;
        qv::test::CloseGameWindow();
        s_folder.Leave();
        s_open = false;
    }

    // A new game in play at level 1 of a level folder (the data set's first by default), with
    // the menus of the data set above it.
    void StartGame(bool nullDevice, const std::string& levelFolder = "LevelPack_1\\levels\\",
                   int level = 1)
    {
        OpenGame(nullDevice);
        ASSERT_TRUE(s_open);
        // Every seed taken from the clock is the same each run.
        qv::test::FreezeClockAtNext(100000.0);

        std::memset(g_app.players, 0, sizeof(g_app.players));
        std::strcpy(g_app.players[0].name, "Replay");
        g_app.currentPlayer = 0;
        g_app.levelSet = 0;
        std::snprintf(g_app.levelSetFolders[0], LEVEL_SET_FOLDER_SIZE, "%s", levelFolder.c_str());
        g_app.hasLevelSet2 = g_app.hasLevelSet3 = g_app.hasLevelSet4 = false;
        g_app.english = true;
        menu = std::make_unique<CMenu>();
        g_menu = menu.get();
        menu->SetLayout(1024, 768);
        ASSERT_TRUE(menu->Load());
        std::memset(&g_game, 0, sizeof(g_game));
        std::strcpy(g_game.panelTexts[0], "Level ");
        std::strcpy(g_game.panelTexts[1], "Lives ");
        std::strcpy(g_game.panelTexts[2], "Score ");
        g_game.delayAfterLevel = 3.0f;
        g_input.mouseState = {};
        std::memset(g_input.keys, 0, sizeof(g_input.keys));
        g_app.active = true;
        g_app.gameState = GAME_STATE_MENU;
        g_game.level = BYTE(level);
        StartLevel();
        // The same fly-in every run.
        srand(1);
        g_game.StartIntroCamera(INTRO_PATH_2);
        g_zoomDistance = g_cameraDistance;
    }

    void EndGame()
    {
        g_menu = nullptr;
        menu.reset();
        if (!levelRoot.empty())
            std::filesystem::remove_all(levelRoot);
        g_input.mouseState = {};
        std::memset(g_input.keys, 0, sizeof(g_input.keys));
        g_balls.RemoveAll();
        g_blockField.Clear();
        g_app.gameState = GAME_STATE_MENU;
        g_app.active = false;
        g_field = CField();
        qv::test::FreezeClock(false);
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

    // A level folder of its own: each level a row of ten one-hit blocks across the top of a
    // 10 x 10 field, or one block in the top right corner when lone.
    std::string MakeLevelSet(int levels, bool lone = false)
    {
        if (levelRoot.empty())
        {
            char tmpl[] = "/tmp/qv-replay-XXXXXX";
            levelRoot = mkdtemp(tmpl);
        }
        const std::string dir = levelRoot + "/set" + std::to_string(++sets);
        std::filesystem::create_directories(dir);
        const uint32_t n = lone ? 1 : 10;
        for (int level = 1; level <= levels; ++level)
        {
            std::vector<uint32_t> w = {10, 10, 2, n, 0};
            for (int array = 0; array < 6; ++array)
                for (uint32_t i = 0; i < n; ++i)
                {
                    const uint32_t v[6] = {lone ? 9 : i, 0, 0, 1, 0xFFFFFFFF, 0};
                    w.push_back(v[array]);
                }
            std::ofstream(dir + "/level_" + std::to_string(level) + ".bbl", std::ios::binary)
                .write(reinterpret_cast<const char*>(w.data()), std::streamsize(w.size() * 4));
        }
        return dir + "\\";
    }

    // One frame of 0.02 s with these keys held and mouse buttons down.
    static void Frame(std::initializer_list<int> keys = {}, bool click = false)
    {
        std::memset(g_input.keys, 0, sizeof(g_input.keys));
        g_input.mouseState = {};
        for (int k : keys)
            g_input.keys[k] = 0x80;
        if (click)
            g_input.mouseState.rgbButtons[0] = 0x80;
        qv::test::AdvanceClock(0.02);
        g_gameApp.frameTime = 0.02f;
        g_gameApp.Frame();
    }
    // Frames until the condition holds, at most the seconds given; true when it came.
    static bool FramesUntil(const std::function<bool()>& done, float seconds)
    {
        for (int f = 0; f < int(seconds / 0.02f); ++f)
        {
            if (done())
                return true;
            Frame();
        }
        return done();
    }
    // The fly-in to its end and the served ball released by a click.
    static void ServeAndRelease()
    {
        ASSERT_TRUE(FramesUntil([] { return g_game.introCamera == INTRO_NONE; }, 10.0f));
        ASSERT_EQ(g_balls.count, 1);
        ASSERT_TRUE(g_balls.FirstBall()->held);
        Frame({}, true);
        ASSERT_FALSE(g_balls.FirstBall()->held);
    }

    // The arrow keys that bring the bat under the first ball, its centre `aim` to the side of
    // the ball so that the ball leaves at an angle.
    static std::vector<int> FollowBall(float aim)
    {
        const SBall* ball = g_balls.FirstBall();
        if (!ball || g_machine.breakApart)
            return {};
        const float to = ball->x - aim;
        if (to > g_machine.x + 1)
            return {KEY_RIGHT};
        if (to < g_machine.x - 1)
            return {KEY_LEFT};
        return {};
    }
    // How far to the side of the ball the bat's centre goes so that the ball leaves towards the
    // lowest block of the playing plane still needed (it leaves along the line from 16 below the
    // bat's centre through the ball), within 0.9 of the bat's half width.
    static float AimAtLowestBlock()
    {
        const SBall* ball = g_balls.FirstBall();
        const CBlock* target = nullptr;
        for (SPtrListNode* n = g_blockField.blocks->head; n; n = n->next)
        {
            const CBlock* b = static_cast<CBlock*>(n->item);
            if (b->layer == 0 && b->hitPoints > 0 && b->Type().NeededToFinish() &&
                (!target || b->position.y < target->position.y ||
                 (b->position.y == target->position.y && ball &&
                  std::fabs(b->position.x - ball->x) < std::fabs(target->position.x - ball->x))))
                target = b;
        }
        if (!ball || !target)
            return 0;
        const float up = std::max(6.0f, target->position.y - ball->y);
        const float aim = 16 * (target->position.x - ball->x) / up;
        const float most = 0.9f * g_machine.halfWidth;
        return std::max(-most, std::min(most, aim));
    }

    // One frame with the keys of FollowBall.
    static void FollowFrame(float aim)
    {
        std::memset(g_input.keys, 0, sizeof(g_input.keys));
        g_input.mouseState = {};
        for (int k : FollowBall(aim))
            g_input.keys[k] = 0x80;
        qv::test::AdvanceClock(0.02);
        g_gameApp.frameTime = 0.02f;
        g_gameApp.Frame();
    }

    // The shield holds the ball in play (no lasers needed for a lost one) while the ball clears
    // the row at the data set's start speed; the bat rests, and no bonus falls on it (the
    // random ones would add their points, the Next one end the level early). The frame that draws
    // the cleared field completes the level.
    static void ClearTheRow()
    {
        g_machine.shieldTime = 1000.0f;
        g_bonuses.nextBonusTimer = 1000.0f;
        g_game.blocksBeforeRandomBonus = 1000;
        g_game.eventTimer = 1000.0f; // nor the supply airplane's crates
        ServeAndRelease();
        ASSERT_TRUE(FramesUntil([] { return g_blockField.blockCount == 0; }, 600.0f))
            << g_blockField.blockCount << " blocks left";
        EXPECT_EQ(g_game.score, 1000);
        EXPECT_EQ(g_game.levelCompleteCountdown, g_game.delayAfterLevel);
        EXPECT_EQ(g_balls.count, 0); // the level's end takes the balls
    }

    static inline bool s_open = false;
    static inline qv::test::CGameFolder s_folder;
    std::unique_ptr<CMenu> menu;
    std::string levelRoot;
    int sets = 0;
};
