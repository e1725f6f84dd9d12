/*
 * Runs the whole of WinMain inside the test process, with null windows and a null device, and
 * inspects the globals it leaves. The first call must set up folders, window and device; the
 * second must stop at the mutex that the first still holds. Environment and working directory
 * belong to the process, so they are set before the first call.
 */
#include "app/gameapp.h"
#include "app/winmain.h"

#include "platform/d3d9/d3d9.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
TEST(WinMain, StartsOnceAndKeepsItsFoldersInTheAppDataFolder)
{
    qv::test::UseNullWindows(true);
    qv::test::UseNullDevice(true);
    qv::test::RecordMessageBoxes(true);
    qv::test::RecordShellOpens(true);
    char tmpl[] = "/tmp/qv-appdata-XXXXXX";
    const std::string appData = mkdtemp(tmpl);
    setenv("XDG_DATA_HOME", appData.c_str(), 1);
    // Started in the game folder, as the program is.
    const auto buildDir = std::filesystem::current_path();
    std::filesystem::current_path(QV_GAME_DIR);
    const auto startDir = std::filesystem::current_path();

    // The loop ends on its first pass.
    PostQuitMessage(0);
    EXPECT_EQ(WinMain(nullptr, nullptr, const_cast<char*>(""), 1), 0);
    EXPECT_EQ(std::filesystem::current_path(), startDir);
    EXPECT_TRUE(std::filesystem::is_directory(appData + "/Tandrel/Quorvex2 Vantor"));
    const std::string path = g_app.appDataPath;
    // The stored path uses backslashes and ends in one, although the folder on disk was checked
    // with forward slashes just above.
    EXPECT_EQ(path, appData + "\\Tandrel\\Quorvex2 Vantor\\");
    EXPECT_FALSE(g_gameApp.settingsLoaded); // no settings file yet
    ASSERT_NE(g_app.mainWindow, nullptr);
    ASSERT_NE(g_app.device, nullptr);
    EXPECT_TRUE(g_app.active);
    RECT rc;
    ASSERT_TRUE(GetClientRect(g_app.mainWindow, &rc));
    EXPECT_EQ(rc.right - rc.left, 1024);
    EXPECT_EQ(rc.bottom - rc.top, 768);
    EXPECT_TRUE(qv::test::TakeMessageBoxes().empty());

    // A second start while the first holds the mutex does nothing at all.
    HWND first = g_app.mainWindow;
    // Cleared so that a second start which got as far as making a window would show up here. The
    // handle is put back afterwards for the cleanup.
    g_app.mainWindow = nullptr;
    EXPECT_EQ(WinMain(nullptr, nullptr, const_cast<char*>(""), 1), 0);
    EXPECT_EQ(g_app.mainWindow, nullptr);
    g_app.mainWindow = first;

    DestroyWindow(first);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
    }
    qv::test::RecordShellOpens(false);
    qv::test::RecordMessageBoxes(false);
    std::filesystem::remove_all(appData);
    std::filesystem::current_path(buildDir);
}

} // namespace
