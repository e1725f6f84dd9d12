// A game application with a window and a device on the null backends, in a temporary folder.
#pragma once

#include "app/gameapp.h"

#include "platform/d3d9/d3d9.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

// Runs a game application on null windows and a null device, with a temporary folder as the
// current directory. SetUp picks the backends and clears old records before a test calls Open;
// TearDown closes what is left and puts the shared switches back. The application's frame is
// replaced by one that only records its calls and runs an optional hook.
class TestApp : public CGameApp
{
public:
    HRESULT Frame() override
    {
        ++frames;
        frameTimes.push_back(frameTime);
        // The hook runs after the counting, so in the third call it sees frames == 3 and three
        // frame times.
        if (onFrame)
            onFrame(*this);
        return 0;
    }

    int frames = 0;
    std::vector<float> frameTimes;
    std::function<void(TestApp&)> onFrame;
};

class AppFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qv::test::UseNullWindows(true);
        qv::test::UseNullDevice(true);
        qv::test::RecordMessageBoxes(true);
        qv::test::RecordShellOpens(true);
        qv::test::TakeShellOpens();
        qv::test::TakeMessageBoxes();

        char tmpl[] = "/tmp/qv-app-XXXXXX";
        folder = mkdtemp(tmpl);
        startDir = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        WriteShortcut("play.url", "https://example.org/play");
        WriteShortcut("website.url", "https://example.org/site");
    }

    void TearDown() override
    {
        // A test may have destroyed the window itself while the handle is still stored, hence the
        // IsWindow check.
        if (app.mainWindow && IsWindow(app.mainWindow))
            DestroyWindow(app.mainWindow);
        app.ReleaseDevice();
        MSG msg;
        // Messages left by the closed window are drained, or the next test would read them.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
        qv::test::SetIdleHandler(nullptr);
        qv::test::FreezeClock(false);
        qv::test::RecordShellOpens(false);
        qv::test::RecordMessageBoxes(false);
        // The folder is left before it is deleted, so the process keeps a valid current directory.
        std::filesystem::current_path(startDir);
        std::filesystem::remove_all(folder);
        // The fixture's application is about to die; the global pointer must not outlive it.
        g_currentApp = &g_gameApp;
    }

    void WriteShortcut(const char* name, const char* url)
    {
        std::ofstream(std::filesystem::path(folder) / name)
            << "[InternetShortcut]\r\nURL=" << url << "\r\n";
    }

    // Opens the window and device as the entry function does.
    void Open(bool windowed)
    {
        app.windowed = windowed;
        ASSERT_EQ(app.CreateMainWindow(nullptr, false), S_OK);
        ASSERT_NE(app.device, nullptr);
    }

    static std::vector<std::string> OpenedTargets()
    {
        std::vector<std::string> targets;
        for (const auto& args : qv::test::TakeShellOpens())
            targets.push_back(args.empty() ? "" : args.back());
        return targets;
    }

    TestApp app;
    std::string folder;
    std::filesystem::path startDir;
};
