// A menu built from a menu file, with null input and recorded calls into the rest of the game.
#pragma once

#include "app/gameapp.h"
#include "engine/font.h"
#include "engine/input.h"
#include "menu/menu.h"
#include "menu/menulinks.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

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

        ResetMenuLinks();
        g_menuLinks.playSound = [this](int index) { sounds.push_back(index); };
        g_menuLinks.setLevel = [this](int level) { levels.push_back(level); };
        g_menuLinks.saveSettings = [this](const char* name)
        {
            saved.push_back(name);
            return true;
        };
        g_menuLinks.setKeySpeed = [this](float speed, int percent)
        {
            keySpeed = speed;
            keyPercent = percent;
        };
    }

    void TearDown() override
    {
        std::filesystem::current_path(startDir);
        if (!tempDir.empty())
            std::filesystem::remove_all(tempDir);
        g_menu = nullptr;
        g_font.linkPictures[0] = g_font.linkPictures[1] = nullptr;
        ResetMenuLinks();
        g_input.ReleaseMouse();
        g_input.ReleaseKeyboard();
        qv::test::FreezeClock(false);
    }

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
    std::vector<int> sounds;
    std::vector<int> levels;
    std::vector<std::string> saved;
    float keySpeed = -1;
    int keyPercent = -1;
};
