// The game run from its folder in a test: the folder entered and left with message boxes and
// shell opens recorded and the hour at noon; the window with its device, textures, light and
// models opened, and closed again (which runs the cleanup).
#pragma once

#include "app/gameapp.h"
#include "engine/font.h"
#include "engine/scene.h"
#include "game/machine.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace qv::test
{

class CGameFolder
{
public:
    void Enter()
    {
        RecordMessageBoxes(true);
        RecordShellOpens(true);
        SetLocalHour(12);
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        startDir = cwd;
        ASSERT_EQ(chdir(QV_GAME_DIR), 0);
    }

    void Leave()
    {
        TakeShellOpens();
        RecordShellOpens(false);
        TakeMessageBoxes();
        RecordMessageBoxes(false);
        SetLocalHour(-1);
        ASSERT_EQ(chdir(startDir.c_str()), 0);
    }

private:
    std::string startDir;
};

// The game's window in a window mode, with the textures, the scene light and the machine's
// models: what a play frame draws with.
inline void OpenGameWindow()
{
    g_app.windowed = true;
    ASSERT_EQ(g_gameApp.CreateMainWindow(nullptr, false), S_OK);
    ASSERT_TRUE(g_font.LoadTextures(false));
    InitSceneLight();
    ASSERT_TRUE(g_machine.LoadModels());
}

// The window goes, which runs the cleanup; then the device.
inline void CloseGameWindow()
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
}

} // namespace qv::test
