// The application object on null backends with its window and device, in a scratch start-up
// folder (or the game folder), message boxes recorded.
#pragma once

#include "app/gameapp.h"
#include "engine/font.h"
#include "engine/gdifont.h"
#include "engine/input.h"
#include "game/blockfield.h"
#include "game/machine.h"
#include "platform/audio/bass.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9.h"
#include "platform/dinput/dinput.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"

#include "support/game_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// SetUp and TearDown bracket a test with process-wide state: the g_ objects, the current directory
// and the recording switches outlive the fixture object. A derived fixture calls Loading::SetUp
// first and Loading::TearDown last, because its own objects live on the device opened here.
class Loading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The null backends are chosen before CreateMainWindow, so the window it opens already
        // goes through them.
        qv::test::UseNullWindows(true);
        qv::test::UseNullDevice(true);
        qv::test::UseNullInput(true);
        qv::test::UseNullAudio(true);
        qv::test::RecordMessageBoxes(true);
        buildDir = std::filesystem::current_path();
        // Process id and test name keep the folders of test programs running side by side apart.
        folder = std::filesystem::temp_directory_path() /
                 ("qv-loading-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "data");
        std::filesystem::current_path(folder);
        g_app.windowed = true;
        ASSERT_EQ(g_gameApp.CreateMainWindow(nullptr, false), S_OK);
    }

    void TearDown() override
    {
        // Fonts and models go before CloseGameWindow, while the objects they were made with still
        // exist.
        ReleaseEditorFont();
        g_font.ReleaseTextures();
        g_machine.Release();
        g_blockField.Release();
        qv::test::RecordSpriteDraws(false);
        qv::test::TakeMessageBoxes();
        qv::test::RecordMessageBoxes(false);
        qv::test::CloseGameWindow();
        // The scratch folder stops being the current directory before it is deleted.
        std::filesystem::current_path(buildDir);
        std::filesystem::remove_all(folder);
    }

    // Each loading sequence makes the editor's font anew.
    static void ReleaseEditorFont()
    {
        // Tests that never run the loading sequence have no editor font.
        if (!g_editorFont)
            return;
        g_editorFont->InvalidateDevice();
        g_editorFont->ReleaseGlyphTexture();
        delete g_editorFont;
        g_editorFont = nullptr;
    }

    void Write(const std::string& name, const std::string& text)
    {
        const std::filesystem::path to = folder / name;
        std::filesystem::create_directories(to.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk when a
        // reader opens the file.
        std::ofstream(to) << text;
    }

    std::filesystem::path buildDir, folder;
};
