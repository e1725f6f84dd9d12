// The game started in its folder on the null backends, as the entry function starts it: the
// menu object, the window and device, then the whole loading sequence. Message boxes and shell
// opens are recorded, the clock is frozen and the hour is noon. One start per test suite.
#pragma once

#include "app/gameapp.h"
#include "menu/menu.h"
#include "platform/audio/bass.h"
#include "platform/d3d9/d3d9.h"
#include "platform/dinput/dinput.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"
#include "support/game_folder.h"

#include <gtest/gtest.h>

namespace qv::test
{

class NullGame
{
public:
    static void Start()
    {
        qv::test::UseNullWindows(true);
        qv::test::UseNullDevice(true);
        qv::test::UseNullInput(true);
        qv::test::UseNullAudio(true);
        qv::test::FreezeClock(true);
        Folder().Enter();
        g_menu = new CMenu;
        g_app.windowed = true;
        ASSERT_EQ(g_gameApp.CreateMainWindow(nullptr, false), S_OK);
        ASSERT_TRUE(g_gameApp.LoadAll());
        for (const auto& box : qv::test::TakeMessageBoxes())
            ADD_FAILURE() << box.caption << ": " << box.text;
    }

    // The window goes, which runs the cleanup.
    static void Stop()
    {
        CloseGameWindow();
        delete g_menu;
        g_menu = nullptr;
        qv::test::FreezeClock(false);
        Folder().Leave();
    }

private:
    static CGameFolder& Folder()
    {
        static CGameFolder folder;
        return folder;
    }
};

// The game started once for the whole program, for suites that share it: its cleanup at the end
// frees the world for good.
class CStartedGame : public ::testing::Environment
{
public:
    void SetUp() override { NullGame::Start(); }
    void TearDown() override { NullGame::Stop(); }
};

} // namespace qv::test
