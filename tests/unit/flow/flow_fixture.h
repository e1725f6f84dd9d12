// The level flow on level folders of small hand-made level files, with one player: balls in
// g_balls, the continue screen through a recording menus object, the floating messages and
// explosions the flow starts held by their owners (only the flow is stepped, so none goes).
#pragma once

#include "app/gameapp.h"
#include "engine/scene.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/camera.h"
#include "game/field.h"
#include "game/game.h"
#include "game/gamemenus.h"
#include "game/machine.h"
#include "support/effects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The menus as the world sees them: each continue screen asked for.
struct SRecordedMenus final : CGameMenus
{
    void ShowContinueScreen(bool everySetComplete) override
    {
        ++continueScreens;
        this->everySetComplete = everySetComplete;
    }
    int continueScreens = 0;
    bool everySetComplete = false;
};

class FlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_field = CField();
        g_gameMenus = &menus;
        g_balls.RemoveAll();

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
        Forget();
    }
    void TearDown() override
    {
        g_balls.RemoveAll();
        g_blockField.Clear();
        g_gameMenus = nullptr;
        g_field = CField();
        std::filesystem::remove_all(root);
    }

    // Floating messages and explosions the flow started since the start of the test, the last
    // Forget or the last level start (which clears them).
    static int Messages() { return qv::test::Messages(); }
    static int Explosions() { return g_explosions.count; }
    static void Forget() { qv::test::ClearEffects(); }
    // Whether every message held is of that group.
    static bool AllMessagesOfGroup(int group)
    {
        for (SPtrListNode* n = g_messages.list->head; n; n = n->next)
            if (static_cast<const SMessage*>(n->item)->group != group)
                return false;
        return true;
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
    qv::test::CEffectsDevice effects;
    SRecordedMenus menus;
    std::string root;
};
