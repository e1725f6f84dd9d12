// A menu built from a menu file, with null input, the sounds it plays heard through the null
// audio mixer, and the game it drives.
#pragma once

#include "app/gameapp.h"
#include "engine/font.h"
#include "engine/input.h"
#include "engine/sound.h"
#include "game/game.h"
#include "game/machine.h"
#include "menu/menu.h"
#include "platform/d3dx9/d3dx9.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"
#include "support/audio.h"
#include "support/device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class MenuFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qv::test::UseNullInput(true);
        qv::test::FreezeClock(true);
        startDir = std::filesystem::current_path();
        g_app.english = true;
        g_app.editorEnabled = 0;
        g_app.hasLevelSet2 = g_app.hasLevelSet3 = g_app.hasLevelSet4 = true;
        g_app.currentPlayer = 0;
        g_app.lastPlayer = -1;
        g_app.levelSet = 0;
        g_app.gameState = GAME_STATE_MENU;
        g_app.windowed = true; // the cursor is where the test puts it
        g_app.displayMode.Width = 1024;
        g_app.displayMode.Height = 768;
        g_app.quitRequest = false;
        std::memset(g_app.players, 0, sizeof g_app.players);
        g_app.players[0].bestLevel[0] = 100;
        g_font.linkPictures[0] = g_font.linkPictures[1] = nullptr;
        g_font.sliderLength = 310;
        ASSERT_EQ(g_input.Init(nullptr), S_OK);
        Keys({});
        Mouse(0, 0, {});
        // With nothing held, the shared query records forget what an earlier test pressed.
        g_input.IsKeyPressed(DIK_RETURN);
        g_input.IsButtonClicked(0);

        g_game.level = 0;
        g_game.gameOver = false;
        g_machine.keySpeed = 200.0f;
        g_machine.keySpeedSlider = 50;
        g_machine.mouseSensitivity = 0.5f;
        g_machine.mouseSlider = 37;
        char appData[] = "/tmp/qv-menu-data-XXXXXX";
        appDataDir = mkdtemp(appData);
        std::snprintf(g_app.appDataPath, sizeof g_app.appDataPath, "%s\\", appDataDir.c_str());
        StartSound();
    }

    void TearDown() override
    {
        ReleaseFont();
        std::filesystem::current_path(startDir);
        if (!tempDir.empty())
            std::filesystem::remove_all(tempDir);
        g_menu = nullptr;
        g_font.linkPictures[0] = g_font.linkPictures[1] = nullptr;
        g_input.ReleaseMouse();
        g_input.ReleaseKeyboard();
        qv::test::FreezeClock(false);
        g_sound.Shutdown();
        g_sound = CSound();
        BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 100);
        g_game.gameOver = false;
        g_machine.keySpeed = 200.0f;
        g_machine.mouseSensitivity = 0.5f;
        g_app.appDataPath[0] = 0;
        std::filesystem::remove_all(appDataDir);
    }

    // The sound object on the null mixer: every effect a 5 ms level, the activation sound (24)
    // at 0.5 and the focus sound (25) at 0.25, the others silent.
    void StartSound()
    {
        const std::string dir = qv::test::TempDir("menu_sounds");
        std::filesystem::create_directories(dir + "/data");
        std::filesystem::create_directories(dir + "/sounds");
        ASSERT_TRUE(qv::test::WriteBytes(dir + "/tune.mod", qv::test::MakeModule(1)));
        std::string ini = "[musics]\nmusic_1=tune.mod\n[general]\nsounds_directory=sounds\\\n"
                          "[sounds]\n";
        for (int i = 0; i < SOUND_STREAM_COUNT; ++i)
        {
            const float level = i == ACTIVATE ? 0.5f : i == FOCUS ? 0.25f : 0.0f;
            const std::string name = "s" + std::to_string(i) + ".wav";
            ASSERT_TRUE(qv::test::WriteWav(dir + "/sounds/" + name, qv::test::Level(level, 0.005)));
            ini += "sound_" + std::to_string(i + 1) + "=" + name + "\n";
        }
        ASSERT_TRUE(qv::test::WriteBytes(dir + "/data/audio.ini",
                                         std::vector<uint8_t>(ini.begin(), ini.end())));
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        qv::test::UseNullAudio(true);
        ASSERT_TRUE(g_sound.Init(nullptr));
        std::filesystem::current_path(here);
        g_sound.soundVolume = 100;
        g_sound.SetVolume(100, false);
    }

    // The sounds that started since the last listen, heard in 10 ms of the mix (activation
    // first when both sound).
    void Listen()
    {
        std::vector<float> mix(441 * 2);
        qv::test::MixAudio(mix.data(), 441);
        const float volume = static_cast<float>(g_sound.soundVolume) / 100.0f;
        const float heard = volume > 0.0f ? mix[20] / volume : 0.0f;
        if (heard > 0.375f - 0.06f)
            sounds.push_back(ACTIVATE);
        if (std::fabs(heard - 0.25f) < 0.06f || std::fabs(heard - 0.75f) < 0.06f)
            sounds.push_back(FOCUS);
    }

    // The settings file the quit item wrote, if any.
    bool SettingsSaved() const { return std::filesystem::exists(appDataDir + "/config.cf4"); }

    // The menu of the free data set.
    void LoadDataSet()
    {
        std::filesystem::current_path(std::filesystem::path(QV_SOURCE_DIR) / "assets");
        Build();
    }

    // A menu file of the given text in a folder of its own.
    void LoadText(const std::string& text, const char* name = "menu.ini")
    {
        std::filesystem::current_path(startDir);
        if (!tempDir.empty())
            std::filesystem::remove_all(tempDir);
        char tmpl[] = "/tmp/qv-menu-XXXXXX";
        tempDir = mkdtemp(tmpl);
        std::filesystem::create_directories(tempDir + "/data");
        if (name)
            std::ofstream(tempDir + "/data/" + name, std::ios::binary) << text;
        std::filesystem::current_path(tempDir);
        Build();
    }

    void Build()
    {
        menu = std::make_unique<CMenu>();
        g_menu = menu.get();
        menu->SetLayout(1024, 768);
        ASSERT_TRUE(menu->Load());
        menu->UpdateSliderKnobs();
    }

    // The 2D kit of the game folder on a null device that is the application's, the menu's
    // drawing recorded.
    void LoadFont()
    {
        ASSERT_EQ(qv::test::CreateNullDevice(&d3d, &device), D3D_OK);
        savedDevice = g_app.device;
        g_app.device = device;
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(QV_GAME_DIR);
        qv::test::SetLocalHour(12);
        qv::test::RecordMessageBoxes(true);
        ASSERT_TRUE(g_font.LoadTextures(false));
        EXPECT_TRUE(qv::test::TakeMessageBoxes().empty());
        qv::test::RecordMessageBoxes(false);
        std::filesystem::current_path(here);
        qv::test::RecordSpriteDraws(true);
        qv::test::TakeSpriteDraws();
    }

    void ReleaseFont()
    {
        if (!device)
            return;
        qv::test::RecordSpriteDraws(false);
        qv::test::SetLocalHour(-1);
        g_font.ReleaseTextures();
        g_app.device = savedDevice;
        device->Release();
        d3d->Release();
        device = nullptr;
        d3d = nullptr;
    }

    // The items of a screen, in list order.
    std::vector<CMenuItem*> Children(const CMenuItem* screen) const
    {
        std::vector<CMenuItem*> list;
        for (SPtrListNode* node = menu->items->head; node; node = node->next)
            if (static_cast<CMenuItem*>(node->item)->parent == screen)
                list.push_back(static_cast<CMenuItem*>(node->item));
        return list;
    }

    // The item of a screen with that label (not its header).
    CMenuItem* Child(const CMenuItem* screen, const char* label) const
    {
        for (CMenuItem* item : Children(screen))
            if (!std::strcmp(item->label, label) && item->type != MENU_ITEM_HEADER)
                return item;
        return nullptr;
    }

    CMenuItem* Focused() const { return menu->GetFocusedItem(menu->currentScreen, true, true); }

    void Keys(std::initializer_list<int> held)
    {
        BYTE state[256] = {};
        for (int k : held)
            state[k] = 0x80;
        qv::test::InjectKeys(state);
        g_input.ReadKeyboard();
    }

    void Mouse(LONG dx, LONG dy, std::initializer_list<int> buttons)
    {
        DIMOUSESTATE2 m = {};
        m.lX = dx;
        m.lY = dy;
        for (int b : buttons)
            m.rgbButtons[b] = 0x80;
        qv::test::InjectMouse(m);
        g_input.ReadMouse();
    }

    // One menu frame as the frame runs it.
    void Frame(double seconds = 0.01)
    {
        menu->HandleInput();
        menu->UpdateHover();
        Listen();
        qv::test::AdvanceClock(seconds);
    }

    // A key pressed for one frame and let go for the next.
    void Tap(int key)
    {
        Keys({key});
        Frame();
        Keys({});
        Frame();
    }

    std::unique_ptr<CMenu> menu;
    std::filesystem::path startDir;
    std::string tempDir;
    static constexpr int ACTIVATE = 24, FOCUS = 25;
    std::vector<int> sounds; // heard after each frame
    std::string appDataDir;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DDevice9* savedDevice = nullptr;
};
