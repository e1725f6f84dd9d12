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

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace qvtest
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
        qv::test::RecordMessageBoxes(true);
        qv::test::RecordShellOpens(true);
        qv::test::SetLocalHour(12);
        qv::test::FreezeClock(true);
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        StartDir() = cwd;
        ASSERT_EQ(chdir(QV_GAME_DIR), 0);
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
        if (g_app.mainWindow)
            DestroyWindow(g_app.mainWindow);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
        g_gameApp.ReleaseDevice();
        g_app.mainWindow = nullptr;
        g_app.active = false;
        delete g_menu;
        g_menu = nullptr;
        qv::test::FreezeClock(false);
        qv::test::SetLocalHour(-1);
        qv::test::TakeShellOpens();
        qv::test::RecordShellOpens(false);
        qv::test::TakeMessageBoxes();
        qv::test::RecordMessageBoxes(false);
        ASSERT_EQ(chdir(StartDir().c_str()), 0);
    }

private:
    static std::string& StartDir()
    {
        static std::string dir;
        return dir;
    }
};

} // namespace qvtest
