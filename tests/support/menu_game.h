// The whole game started on the OpenGL device in its folder, as the entry function starts it,
// with an application-data folder of its own; the texts' animation as the loading left it.
#pragma once

#include "app/gameapp.h"
#include "app/loading.h"
#include "engine/input.h"
#include "menu/menu.h"
#include "menu/menuscreens.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"
#include "support/font_animation.h"
#include "support/game_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace qv::test
{

class MenuGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseNullDevice(false);
        UseNullInput(true);
        UseNullAudio(true);
        FreezeClock(true);
        char tmpl[] = "/tmp/qv-gl-menu-XXXXXX";
        appData = mkdtemp(tmpl);
        std::snprintf(g_app.appDataPath, sizeof g_app.appDataPath, "%s\\", appData.c_str());
        folder.Enter();
    }

    void TearDown() override
    {
        CloseGameWindow();
        delete g_menu;
        g_menu = nullptr;
        g_app.appDataPath[0] = 0;
        g_app.english = true;
        g_app.gameState = GAME_STATE_CONSTRUCTED;
        FreezeClock(false);
        folder.Leave();
        std::filesystem::remove_all(appData);
    }

    // The game loaded in a window (or full screen) of 1024 x 768, no message box shown.
    void Start(bool windowed = true)
    {
        g_app.windowed = windowed;
        g_menu = new CMenu;
        ASSERT_EQ(g_gameApp.CreateMainWindow(nullptr, false), S_OK);
        ASSERT_TRUE(g_gameApp.LoadAll());
        for (const auto& box : TakeMessageBoxes())
            ADD_FAILURE() << box.caption << ": " << box.text;
        g_app.active = true;
        loadedAnimation = SFontAnimation::Take();
        g_input.cursorX = 1010;
        g_input.cursorY = 300;
    }

    // The texts and the menu of the other language, as a start in it reads them.
    static void UseLanguage(bool english)
    {
        g_app.english = english;
        ReadTextTables(QV_GAME_DIR, english);
        delete g_menu;
        g_menu = new CMenu;
        g_menu->Load();
        UpdateDisplayLayout();
    }

    CGameFolder folder;
    std::string appData;
    SFontAnimation loadedAnimation = {};
};

} // namespace qv::test
