// The game on the OpenGL device for the options suite: starts of the window and texture set
// alone in a chosen mode, then the whole game once (window, device, loading sequence), with
// helpers to switch modes, draw menu and play frames, press keys and watch resources.
#pragma once

#include "app/frame.h"
#include "app/gameapp.h"
#include "engine/font.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "fx/explosions.h"
#include "fx/messages.h"
#include "fx/splinters.h"
#include "game/balls.h"
#include "game/camera.h"
#include "game/field.h"
#include "game/game.h"
#include "game/machine.h"
#include "menu/menu.h"
#include "menu/menucallbacks.h"
#include "menu/menuscreens.h"
#include "platform/audio/bass.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9.h"
#include "platform/dinput/dinput.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"
#include "platform/win32/window.h"
#include "support/game_folder.h"
#include "support/kept_frame.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace qv::test
{

// A rectangle of screen pixels.
struct SBox
{
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
};

inline SBox QuadBox(const qv::test::SpriteDrawRecord& d)
{
    SBox b;
    for (int i = 0; i < 4; ++i)
    {
        b.left = std::min(b.left, d.x[i]);
        b.right = std::max(b.right, d.x[i]);
        b.top = std::min(b.top, d.y[i]);
        b.bottom = std::max(b.bottom, d.y[i]);
    }
    return b;
}

inline SBox BoxOf(const std::vector<qv::test::SpriteDrawRecord>& draws)
{
    SBox all;
    for (const auto& d : draws)
    {
        const SBox b = QuadBox(d);
        all = {std::min(all.left, b.left), std::min(all.top, b.top), std::max(all.right, b.right),
               std::max(all.bottom, b.bottom)};
    }
    return all;
}

// Where the window system has the window: its place on the screen and its size.
bool WindowOnScreen(SDL_Window* window, int& x, int& y, int& w, int& h);

inline RECT WindowOnScreen(HWND window)
{
    int x = 0, y = 0, w = 0, h = 0;
    if (!WindowOnScreen(qv::SdlWindow(window), x, y, w, h))
        return RECT{0, 0, 0, 0};
    return RECT{x, y, x + w, y + h};
}

// The first loading screen of a start: the window then, the frame and its sprites.
struct SStartFrame
{
    bool seen = false;
    RECT window = {};
    std::vector<uint32_t> argb;
    int w = 0, h = 0;
    SBox sky, logo;

    // Pixels of a box that are not black.
    int DrawnIn(const SBox& b) const
    {
        int n = 0;
        for (int y = std::max(0, int(b.top)); y < std::min(h, int(b.bottom)); ++y)
            for (int x = std::max(0, int(b.left)); x < std::min(w, int(b.right)); ++x)
                n += (argb[size_t(y) * w + x] & 0xFFFFFF) != 0;
        return n;
    }
};

struct SUsage
{
    long residentKb;
    int glObjects;
};

struct SScreen
{
    const char* name;
    std::function<CMenuItem*()> owner;
};

class OptionsGl : public ::testing::Test
{
protected:
    static void TearDownTestSuite()
    {
        if (!s_started)
            return;
        CloseGameWindow(); // runs the cleanup
        delete g_menu;
        g_menu = nullptr;
        LeaveGameFolder();
        s_started = false;
    }

    void TearDown() override
    {
        qv::test::SetPresentHook(nullptr);
        qv::test::RecordSpriteDraws(false);
        std::memset(g_input.keys, 0, sizeof g_input.keys);
    }

    // The platform as the game's tests want it, in the game folder: the real window and device,
    // injected input, the null mixer, a frozen clock.
    static void EnterGameFolder()
    {
        UseNullWindows(false);
        UseNullDevice(false);
        UseNullInput(true);
        UseNullAudio(true);
        FreezeClock(true);
        Folder().Enter();
    }

    static void LeaveGameFolder()
    {
        for (const auto& box : TakeMessageBoxes())
            ADD_FAILURE() << box.caption << ": " << box.text;
        FreezeClock(false);
        Folder().Leave();
    }

    static CGameFolder& Folder()
    {
        static CGameFolder folder;
        return folder;
    }

    // The list's entry of that name in the format of the colour choice (-1 when none).
    static int Entry(const char* name, bool bits32)
    {
        const int first = bits32 ? g_app.modeCount16 : 0;
        const int end = bits32 ? g_app.modeCount : g_app.modeCount16;
        for (int i = first; i < end; ++i)
            if (std::strcmp(g_app.modeNames[i], name) == 0)
                return i;
        return -1;
    }

    // The window, device and texture set made in that mode, as if a settings file chose it,
    // and the first loading screen kept; the window then goes without the game's cleanup.
    static SStartFrame StartWithoutGame(const char* mode, bool windowed)
    {
        SStartFrame first;
        if (s_started)
        {
            ADD_FAILURE() << "the whole game runs already";
            return first;
        }
        EnterGameFolder();
        EXPECT_EQ(g_gameApp.EnumerateDisplayModes(), S_OK);
        SAFE_RELEASE(g_gameApp.d3d);
        g_app.modeIndex = Entry(mode, false);
        EXPECT_GE(g_app.modeIndex, 0);
        g_app.windowed = windowed;
        g_app.use32Bit = false;
        qv::test::RecordSpriteDraws(true);
        qv::test::TakeSpriteDraws();
        qv::test::SetPresentHook(
            [&]
            {
                if (first.seen)
                    return;
                for (const auto& d : qv::test::TakeSpriteDraws())
                {
                    if (d.texture && d.texture == g_font.loadingSky)
                        first.sky = QuadBox(d);
                    if (d.texture && d.texture == g_font.publisherLogo)
                        first.logo = QuadBox(d);
                }
                if (first.sky.right < 0)
                    return;
                first.seen = true;
                first.window = WindowOnScreen(g_app.mainWindow);
                qv::test::ReadLastFrame(first.argb, first.w, first.h);
            });
        EXPECT_EQ(g_gameApp.CreateMainWindow(nullptr, true), S_OK);
        EXPECT_TRUE(g_font.LoadTextures(true));
        qv::test::SetPresentHook(nullptr);
        qv::test::RecordSpriteDraws(false);
        g_font.ReleaseTextures();
        CAppBase* app = g_currentApp;
        g_currentApp = nullptr;
        DestroyWindow(g_app.mainWindow);
        PumpMessages();
        g_currentApp = app;
        g_gameApp.ReleaseDevice();
        g_app.mainWindow = nullptr;
        LeaveGameFolder();
        return first;
    }

    // The whole game, once: the window in 1024x768, the loading sequence, the main menu.
    static void StartGame()
    {
        if (s_started)
            return;
        EnterGameFolder();
        g_menu = new CMenu;
        g_app.windowed = true;
        g_app.modeIndex = 0;
        g_app.use32Bit = false;
        ASSERT_EQ(g_gameApp.CreateMainWindow(nullptr, false), S_OK);
        ASSERT_TRUE(g_gameApp.LoadAll());
        for (const auto& box : qv::test::TakeMessageBoxes())
            ADD_FAILURE() << box.caption << ": " << box.text;
        g_app.gameState = GAME_STATE_MENU;
        g_app.currentPlayer = -1;
        s_started = true;
    }

    static void PumpMessages()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    // The device rebuilt in that mode, as the graphics screen's apply has the frame do it.
    static void SwitchTo(const char* mode, bool windowed)
    {
        const int entry = Entry(mode, g_app.use32Bit);
        ASSERT_GE(entry, 0) << mode;
        g_app.modeIndex = entry;
        g_app.windowed = windowed;
        g_app.rebuildRequest = true;
        g_app.gameState = GAME_STATE_MENU;
        g_menu->currentScreen = nullptr;
        MenuFrame();
        PumpMessages();
        ASSERT_EQ(g_app.backBufferDesc.Width, g_app.displayMode.Width);
    }

    // The menu of the language, built again and laid out.
    static void UseLanguage(bool english)
    {
        if (g_app.english == english && g_menu->itemCount > 0)
            return;
        g_app.english = english;
        delete g_menu;
        g_menu = new CMenu;
        ASSERT_TRUE(g_menu->Load());
        UpdateDisplayLayout();
    }

    static CMenuItem* GraphicsScreen() { return g_menu->FindItem(g_menu->Text(MENU_OPTIONS, 1)); }

    // An item of the graphics screen by its key.
    static CMenuItem* GraphicsList(int key)
    {
        return Child(GraphicsScreen(), g_menu->Text(MENU_GRAPHICS, key));
    }

    static CMenuItem* ApplyScreenButton()
    {
        return Child(GraphicsList(4), g_menu->Text(MENU_APPLY, 1));
    }

    static CMenuItem* ResumeButton() { return g_menu->FindItem(g_menu->Text(MENU_MAIN, 6)); }

    static CMenuItem* Child(const CMenuItem* screen, const char* label)
    {
        for (SPtrListNode* n = g_menu->items->head; n; n = n->next)
        {
            CMenuItem* item = static_cast<CMenuItem*>(n->item);
            if (item->parent == screen && item->type != MENU_ITEM_HEADER &&
                std::strcmp(item->label, label) == 0)
                return item;
        }
        return nullptr;
    }

    // The options screens, by their owners.
    static std::vector<SScreen> OptionScreens()
    {
        auto owner = [](int section, int key)
        { return [=] { return g_menu->FindItem(g_menu->Text(section, key)); }; };
        return {
            {"options", owner(MENU_MAIN, 2)},          {"graphics", owner(MENU_OPTIONS, 1)},
            {"apply", [] { return GraphicsList(4); }}, {"controls", owner(MENU_OPTIONS, 2)},
            {"sound", owner(MENU_OPTIONS, 3)},
        };
    }

    // One frame with nothing moving; the cursor in the top left corner over no item.
    static std::vector<uint32_t> Frame()
    {
        g_input.cursorX = g_input.cursorY = 4;
        g_input.mouseState = {};
        g_gameApp.frameTime = 0.0f;
        g_gameApp.Frame();
        return Last();
    }

    static std::vector<uint32_t> Last()
    {
        std::vector<uint32_t> frame;
        EXPECT_TRUE(qv::test::ReadLastFrame(frame, w, h));
        return frame;
    }

    static std::vector<uint32_t> MenuFrame()
    {
        if (g_app.gameState != GAME_STATE_PAUSE)
            g_app.gameState = GAME_STATE_MENU;
        g_menuBackdrop.fade = 0.0f; // the start's fade-in is over
        g_menu->ClearHover();
        g_menu->keyboardMode = false;
        return Frame();
    }

    // Level 1's empty field of ten by ten cells, one ball in the middle, the heads-up texts.
    static void PreparePlay()
    {
        g_game.level = 1;
        g_game.introCamera = INTRO_NONE;
        g_game.gameOver = false;
        g_field.SetLevelSize(10, 10);
        g_field.backgroundIndex = 0;
        g_field.basePlaneIndex = 3;
        // Tipped back and turned a little, so that the sky shows above the base plane.
        g_sceneYaw = 0.3f;
        g_scenePitch = 1.0f;
        g_sceneRoll = 0.0f;
        g_cameraDistance = g_zoomDistance = -220.0f;
        std::snprintf(g_game.levelText, sizeof g_game.levelText, "Level 1");
        std::snprintf(g_game.livesText, sizeof g_game.livesText, "Lives 3");
        std::snprintf(g_game.scoreText, sizeof g_game.scoreText, "Score 0");
        g_balls.RemoveAll();
        g_balls.AddBall(D3DXVECTOR3(0.0f, 1.0f, 0.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f), false);
        // No effect or message of the game before flies through the frame.
        g_explosions.Clear();
        g_machine.effects.Clear();
        g_splinters.Clear();
        g_messages.Clear();
        g_app.gameState = GAME_STATE_PLAY;
        ResumeButton()->visible = false;
    }

    static std::vector<uint32_t> PlayFrame()
    {
        g_app.gameState = GAME_STATE_PLAY;
        return Frame();
    }

    // Escape for one frame: play pauses, the pause menu resumes.
    static void PauseKey()
    {
        g_input.keys[DIK_ESCAPE] = 0x80;
        Frame();
        g_input.keys[DIK_ESCAPE] = 0;
        g_input.IsKeyPressed(DIK_ESCAPE);
    }

    // The item focused and Return pressed for one frame.
    static void Activate(CMenuItem* item)
    {
        ASSERT_NE(item, nullptr);
        g_menu->ClearHover();
        item->hovered = true;
        g_menu->keyboardMode = true; // the mouse leaves the focus alone
        g_input.keys[DIK_RETURN] = 0x80;
        g_input.mouseState = {};
        g_gameApp.frameTime = 0.0f;
        g_gameApp.Frame();
        g_input.keys[DIK_RETURN] = 0;
        g_input.IsKeyPressed(DIK_RETURN); // let go: the next press counts
        g_menu->keyboardMode = false;
    }

    // The loading screens shown since the last look, by the progress of their bars.
    static std::vector<int> BarProgress()
    {
        std::vector<int> shown;
        for (const auto& d : qv::test::TakeSpriteDraws())
            if (d.texture && d.texture == g_font.loadingProgressBar && d.source.top == 32)
                shown.push_back(int(float(d.source.right) / 25.6f + 0.5f));
        return shown;
    }

    static void WindowEvent(Uint8 event)
    {
        SDL_Event e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = qv::WindowId(g_app.mainWindow);
        qv::test::InjectEvent(e);
    }

    static SUsage Usage()
    {
        long pages = 0, resident = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r"))
        {
            if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose(f);
        }
        return {resident * (sysconf(_SC_PAGESIZE) / 1024), qv::test::LiveGlObjects()};
    }

    // Pixels differing by more than 24 in some channel.
    static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
    {
        return qv::test::Differing(a, b);
    }

    // The same outside the rectangle [x0, x1) x [y0, y1) of frames w wide.
    static int DifferingOutside(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                                int x0, int y0, int x1, int y1)
    {
        if (a.size() != b.size() || w <= 0)
            return int(std::max(a.size(), b.size()));
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i)
        {
            const int x = int(i % size_t(w)), y = int(i / size_t(w));
            const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
            n += !inside && MaxChannelDiff(a[i], b[i]) > 24;
        }
        return n;
    }

    static int NotBlack(const std::vector<uint32_t>& frame)
    {
        return int(std::count_if(frame.begin(), frame.end(),
                                 [](uint32_t p) { return (p & 0xFFFFFF) != 0; }));
    }

    static void SaveFrame(const std::string& name, const std::vector<uint32_t>& frame)
    {
        SaveForLook(name, frame, w, h);
    }

    // The frame against its kept picture (kept at half size) in the suite's folder: rasterisers
    // may differ along edges, a wrong text, panel or scale changes thousands of pixels.
    static void CompareWithKept(const std::string& name, const std::vector<uint32_t>& frame)
    {
        SaveFrame(name, frame);
        CompareHalfWithKept(frame, w, h, "tests/gl/options/" + name + ".png", w * h / 4 / 500);
    }

    static inline bool s_started = false;
    static inline int w = 0, h = 0;
};

} // namespace qv::test
