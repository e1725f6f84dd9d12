// The level flow with its links recorded: level folders of small hand-made level files, one
// player, and a log of balls, messages and the continue screen.
#pragma once

#include "app/gameapp.h"
#include "engine/scene.h"
#include "game/blockfield.h"
#include "game/blocklinks.h"
#include "game/camera.h"
#include "game/game.h"
#include "game/gamelinks.h"
#include "game/machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct SServedBall
{
    D3DXVECTOR3 at, direction;
    bool served;
    int introCamera; // of the game when served
};

struct SMessageCall
{
    int group, index;
    std::string text;
    D3DCOLOR colour;
};

struct SFlowLog
{
    std::vector<SServedBall> balls;
    std::vector<SMessageCall> messages;
    std::vector<int> ballOperations;
    int removeAllBalls = 0;
    int continueScreens = 0;
    bool everySetComplete = false;
    int explosions = 0;
};

inline SFlowLog g_log;

class FlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetBlockLinks();
        ResetGameLinks();
        g_log = SFlowLog();
        SGameLinks& l = g_gameLinks;
        l.addBall = [](const D3DXVECTOR3& at, const D3DXVECTOR3& d, bool served) {
            g_log.balls.push_back({at, d, served, g_game.introCamera});
        };
        l.removeAllBalls = [] { ++g_log.removeAllBalls; };
        l.applyToAllBalls = [](int op) { g_log.ballOperations.push_back(op); };
        l.addMessage = [](int group, int index, const char* text, D3DCOLOR colour, float,
                          const D3DXVECTOR3&, const D3DXVECTOR3&, const D3DXVECTOR3&, float) {
            g_log.messages.push_back({group, index, text, colour});
        };
        l.openContinueScreen = [](bool all)
        {
            ++g_log.continueScreens;
            g_log.everySetComplete = all;
        };
        l.addExplosion = [](const D3DXVECTOR3&, int, D3DCOLOR, int) { ++g_log.explosions; };

        char tmpl[] = "/tmp/qv-flow-XXXXXX";
        root = mkdtemp(tmpl);
        std::memset(&g_game, 0, sizeof(g_game));
        std::strcpy(g_game.panelTexts[0], "Level ");
        std::strcpy(g_game.panelTexts[1], "Lives ");
        std::strcpy(g_game.panelTexts[2], "Score ");
        g_game.delayAfterLevel = 1.5f;
        std::memset(g_app.players, 0, sizeof(g_app.players));
        std::memset(g_app.levelSetFolders, 0, sizeof(g_app.levelSetFolders));
        std::strcpy(g_app.players[0].name, "Ann");
        g_app.currentPlayer = 0;
        g_app.levelSet = 0;
        g_app.hasLevelSet2 = g_app.hasLevelSet3 = g_app.hasLevelSet4 = false;
        g_app.gameState = GAME_STATE_MENU;
        g_app.english = true;
        g_machine.ResetSuperWeapon();
        g_machine.ResetForLevel();
    }
    void TearDown() override
    {
        g_blockField.Clear();
        ResetGameLinks();
        ResetBlockLinks();
        std::filesystem::remove_all(root);
    }

    // A level set folder of `levels` files; level n holds n one-cell blocks in row 0.
    void MakeSet(int set, int levels)
    {
        const std::string dir = root + "/set" + std::to_string(set);
        std::filesystem::create_directories(dir);
        for (int n = 1; n <= levels; ++n)
        {
            std::vector<uint32_t> w = {10, 10, 2, uint32_t(n), 0};
            for (int array = 0; array < 6; ++array)
                for (int i = 0; i < n; ++i)
                {
                    const uint32_t v[6] = {uint32_t(i), 0, 0, 1, 0xFFFFFFFF, 0};
                    w.push_back(v[array]);
                }
            std::ofstream(dir + "/level_" + std::to_string(n) + ".bbl", std::ios::binary)
                .write(reinterpret_cast<const char*>(w.data()), std::streamsize(w.size() * 4));
        }
        std::snprintf(g_app.levelSetFolders[set], LEVEL_SET_FOLDER_SIZE, "%s\\", dir.c_str());
    }

    // Play steps of the level flow alone, as the frame runs them.
    static void Steps(float seconds, float dt = 0.02f)
    {
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            g_game.Update(dt, g_game.introCamera);
    }
    // Runs the fly-in to its end; the seconds it took.
    static float FlyIn()
    {
        float t = 0;
        while (g_game.introCamera != INTRO_NONE && t < 20.0f)
        {
            g_game.Update(0.02f, g_game.introCamera);
            t += 0.02f;
        }
        return t;
    }
    static int Messages(int group, int index)
    {
        int n = 0;
        for (const SMessageCall& m : g_log.messages)
            n += m.group == group && m.index == index;
        return n;
    }

    std::string root;
};
