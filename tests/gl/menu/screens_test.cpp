// Every screen of the players, level pages, high scores and the menu states drawn by the real
// frame on the OpenGL device, in English and in Russian, compared with kept frames (kept at
// half size: each 2 x 2 block of pixels averaged), and the backdrop filling a full screen at the
// desktop's size.
#include "app/gameapp.h"
#include "app/loading.h"
#include "engine/font.h"
#include "engine/input.h"
#include "game/game.h"
#include "menu/highscores.h"
#include "menu/menu.h"
#include "menu/menucallbacks.h"
#include "menu/menuscreens.h"
#include "menu/pause.h"
#include "platform/audio/bass.h"
#include "platform/d3d9/d3d9.h"
#include "platform/dinput/dinput.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"
#include "support/kept_frame.h"
#include "support/menu_game.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The whole game started on the OpenGL device in its folder, as the entry function starts it,
// with players and a high-score file of its own.
class MenuScreens : public qv::test::MenuGameTest
{
protected:
    void TearDown() override
    {
        MenuGameTest::TearDown();
        std::memset(g_app.players, 0, sizeof g_app.players);
        g_app.lastPlayer = g_app.currentPlayer = -1;
        g_app.windowed = true;
        g_app.modeIndex = 0;
        qv::test::SetAdapterModes({}, {});
    }

    // Players of the language (the first current) and the game loaded in a window of 1024 x 768.
    void Start(const std::vector<std::string>& names, bool windowed = true)
    {
        std::memset(g_app.players, 0, sizeof g_app.players);
        for (size_t p = 0; p < names.size(); ++p)
        {
            SPlayer& record = g_app.players[p];
            std::snprintf(record.name, sizeof record.name, "%s", names[p].c_str());
            for (int set = 0; set < 4; ++set)
                record.currentLevel[set] = record.bestLevel[set] = 1;
        }
        g_app.players[0].bestLevel[0] = 35;
        g_app.lastPlayer = static_cast<int>(names.size()) - 1;
        g_app.currentPlayer = 0;
        MenuGameTest::Start(windowed);
    }

    // One menu frame of the real frame, the backdrop and the texts' animation at their start
    // with the fade over.
    std::vector<uint32_t> MenuFrame(int state = GAME_STATE_MENU)
    {
        g_app.gameState = state;
        g_menuBackdrop = CMenuBackdrop();
        g_menuBackdrop.fade = 0.0f;
        loadedAnimation.Put();
        g_gameApp.frameTime = 0.02f;
        g_gameApp.Frame();
        std::vector<uint32_t> frame;
        EXPECT_TRUE(qv::test::ReadLastFrame(frame, w, h));
        return frame;
    }

    // The frame at half size, compared with the kept one (written when asked); the full frame
    // goes to QV_FRAME_DIR for a look.
    void Compare(const std::vector<uint32_t>& frame, const std::string& name)
    {
        SCOPED_TRACE(name);
        qv::test::SaveForLook(name, frame, w, h);
        // The texts' animation starts alike in every frame; only the name's underscore blinks
        // on by the frames drawn before.
        qv::test::CompareHalfWithKept(frame, w, h, "tests/gl/menu/screens/" + name + ".png", 60);
    }

    // Every screen of these menus, each set up and kept under its name.
    void EveryScreen(const std::string& language, const char* tableName)
    {
        CMenu& m = *g_menu;
        auto focus = [&](const char* label)
        {
            m.ClearHover();
            m.keyboardMode = true;
            if (CMenuItem* item = label ? m.FindItem(label) : nullptr)
                item->hovered = true;
        };
        const std::string prefix = language + "_";

        m.SetScreen("");
        focus(m.Text(MENU_MAIN, 1));
        Compare(MenuFrame(), prefix + "main");
        ShowResumeButton(true);
        focus(m.Text(MENU_MAIN, 6));
        Compare(MenuFrame(GAME_STATE_PAUSE), prefix + "pause");
        ShowResumeButton(false);

        g_app.currentPlayer = 1;
        OnOpenPlayers(); // the second player selected
        focus(m.Text(MENU_PLAYERS, 3));
        Compare(MenuFrame(), prefix + "players");
        OnDeletePlayer();
        focus(m.Text(MENU_DELETE, 2));
        Compare(MenuFrame(), prefix + "delete");
        g_app.currentPlayer = 0;
        OnCreatePlayer();
        std::snprintf(g_app.players[g_app.currentPlayer].name, PLAYER_NAME_SIZE, "%s", tableName);
        focus(nullptr);
        Compare(MenuFrame(), prefix + "create");
        OnCreatePlayerCancel();
        m.SetScreen(m.Text(MENU_CREATE, 2)); // the notice of an empty name
        focus(nullptr);
        Compare(MenuFrame(), prefix + "create_info");
        g_app.currentPlayer = 0;

        m.SetScreen(m.Text(MENU_MAIN, 1));
        focus(m.Text(MENU_LEVELS_PACK, 2));
        Compare(MenuFrame(), prefix + "level_sets");
        OnLevelPack1(); // best level 35: page 2 with 36 to 40 locked
        Compare(MenuFrame(), prefix + "levels");

        m.SetScreen(m.Text(MENU_MAIN, 0));
        focus(m.Text(MENU_LAST_GAME, 1));
        Compare(MenuFrame(), prefix + "saved_game");
        g_app.levelSet = 0;
        g_app.players[0].completed[0] = 1;
        m.ShowContinueScreen(false);
        focus(m.Text(MENU_CONTINUE_GAME, 1));
        Compare(MenuFrame(), prefix + "set_complete");
        for (int set = 0; set < 4; ++set)
            g_app.players[0].completed[set] = 1;
        m.ShowContinueScreen(true);
        focus(m.Text(MENU_CONTINUE_GAME, 3));
        Compare(MenuFrame(), prefix + "all_sets_complete");
        for (int set = 0; set < 4; ++set)
            g_app.players[0].completed[set] = 0;

        // The table of a file with a game just entered in its third row.
        CHighScores file;
        for (int i = 0; i < HIGH_SCORE_ROWS; ++i)
        {
            std::snprintf(file.names[i], HIGH_SCORE_TEXT_SIZE, "%s %d", tableName, i + 1);
            std::snprintf(file.scores[i], HIGH_SCORE_TEXT_SIZE, "%d", 90000 - 9000 * i);
        }
        ASSERT_TRUE(file.Save(HIGH_SCORES_FILE));
        m.SetScreen(m.Text(MENU_MAIN, 4));
        g_highScores.Load(HIGH_SCORES_FILE, 75000);
        ASSERT_EQ(g_highScores.insertedRow, 2);
        g_highScores.NameInsertedRow(g_app.players[0].name);
        focus(nullptr);
        Compare(MenuFrame(), prefix + "high_scores");
    }

    int w = 0, h = 0;
};

TEST_F(MenuScreens, EveryScreenInEnglish)
{
    Start({"ANNA", "BORIS", "ZOE"});
    ASSERT_TRUE(g_app.english);
    EveryScreen("en", "PILOT");
}

TEST_F(MenuScreens, EveryScreenInRussian)
{
    // cp1251: "ИГОРЬ", "ЮЛЯ", "ЕВА"; the table's rows "ЯКОВ ю я".
    Start({"\xC8\xC3\xCE\xD0\xDC", "\xDE\xCB\xDF", "\xC5\xC2\xC0"});
    UseLanguage(false);
    EveryScreen("ru", "\xDF\xCA\xCE\xC2 \xFE\xFF");
}

// Full screen at the desktop's size: the backdrop reaches every edge of the screen with the
// display layout's scales.
TEST_F(MenuScreens, TheBackdropFillsAFullScreenAtTheDesktopSize)
{
    std::vector<D3DDISPLAYMODE> modes;
    for (D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8})
        for (auto [width, height] : {std::pair{640u, 480u}, {1024u, 768u}, {1280u, 1024u}})
            modes.push_back(D3DDISPLAYMODE{width, height, 60, format});
    qv::test::SetAdapterModes(modes, D3DDISPLAYMODE{1280, 1024, 60, D3DFMT_X8R8G8B8});
    g_app.modeIndex = 1; // 1280x1024: the first mode of the list only primes it
    Start({"ANNA"}, false);
    ASSERT_EQ(g_app.displayMode.Width, 1280u);
    EXPECT_FLOAT_EQ(g_app.backdropScaleX, 1.25f);
    EXPECT_FLOAT_EQ(g_app.backdropScaleY, 1024.0f / 768.0f);
    g_menu->SetScreen("");
    const std::vector<uint32_t> frame = MenuFrame();
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 1024);
    // No black column or row at the edges: the sky covers the screen.
    int black = 0;
    for (int y = 0; y < h; ++y)
        for (int x : {0, w / 2, w - 1})
            black += (frame[size_t(y) * w + x] & 0xFFFFFF) == 0;
    for (int x = 0; x < w; ++x)
        for (int y : {0, h / 2, h - 1})
            black += (frame[size_t(y) * w + x] & 0xFFFFFF) == 0;
    EXPECT_EQ(black, 0);
    Compare(frame, "en_main_1280x1024");
}
} // namespace
