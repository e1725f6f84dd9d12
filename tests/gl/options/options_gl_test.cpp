// The options on the OpenGL device under Xvfb: the loading screen whole from the first frame of a
// start in any mode, the options screens as their kept pictures in both languages at two sizes,
// a change of display mode that keeps every texture and model, the layout at each size, and
// focus loss and minimising a hundred times over without a leak.
// QV_UPDATE_REFERENCE=1 writes the kept pictures instead (look at each before committing them).
#include "options_gl.h"

namespace
{

using qv::test::BoxOf;
using qv::test::OptionsGl;
using qv::test::QuadBox;
using qv::test::SBox;
using qv::test::SScreen;
using qv::test::SStartFrame;
using qv::test::SUsage;

// A start in each mode: the window covers what the mode asks for, and the first loading screen
// fills the back buffer, its right-hand logo inside it.
TEST_F(OptionsGl, StartInAnyModeShowsTheWholeLoadingScreenFirst)
{
    struct SCase
    {
        const char* mode;
        bool windowed;
        int x, y, w, h; // the window on the 1280x1024 screen
    };
    const SCase cases[] = {
        {"800x600", true, 240, 212, 800, 600},
        {"1280x1024", true, 0, 0, 1280, 1024},
        {"800x600", false, 0, 0, 1280, 1024},   // scaled into the whole display
        {"1280x1024", false, 0, 0, 1280, 1024}, // full screen at the desktop's size
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.mode) + (c.windowed ? " window" : " full screen"));
        SStartFrame first = StartWithoutGame(c.mode, c.windowed);
        ASSERT_TRUE(first.seen);
        EXPECT_EQ(first.window.left, c.x);
        EXPECT_EQ(first.window.top, c.y);
        EXPECT_EQ(first.window.right - first.window.left, c.w);
        EXPECT_EQ(first.window.bottom - first.window.top, c.h);
        const int mw = std::atoi(c.mode), mh = std::atoi(std::strchr(c.mode, 'x') + 1);
        EXPECT_EQ(first.w, mw);
        EXPECT_EQ(first.h, mh);
        // The sky covers the back buffer; the publisher's logo ends inside it.
        EXPECT_NEAR(first.sky.left, 0, 1);
        EXPECT_NEAR(first.sky.top, 0, 1);
        EXPECT_NEAR(first.sky.right, mw, 1);
        EXPECT_NEAR(first.sky.bottom, mh, 1);
        EXPECT_LT(first.logo.right, mw);
        EXPECT_LT(first.logo.bottom, mh);
        EXPECT_GT(first.logo.left, mw / 2);
        // The logo's pixels are there in the frame.
        EXPECT_GT(first.DrawnIn(first.logo), 200);
    }
}

TEST_F(OptionsGl, ScreensAsTheirKeptPictures)
{
    StartGame();
    for (const char* size : {"1024x768", "800x600"})
        for (bool english : {true, false})
        {
            SwitchTo(size, true);
            UseLanguage(english);
            for (const SScreen& s : OptionScreens())
            {
                const std::string name =
                    std::string("options_") + s.name + "_" + (english ? "en" : "ru") + "_" + size;
                SCOPED_TRACE(name);
                g_menu->currentScreen = s.owner();
                const std::vector<uint32_t> frame = MenuFrame();
                CompareWithKept(name, frame);
            }
        }
    UseLanguage(true);
}

// A new colour depth from the pause menu, at the same size: the loading screen, then the same
// menu and, back in play, the same scene.
TEST_F(OptionsGl, ModeChangeKeepsEveryTextureAndModel)
{
    StartGame();
    SwitchTo("1024x768", true);
    g_app.use32Bit = false;
    SwitchTo("1024x768", true);
    PreparePlay();
    const std::vector<uint32_t> playBefore = PlayFrame();
    PauseKey();
    ASSERT_EQ(g_app.gameState, GAME_STATE_PAUSE);
    g_menu->currentScreen = GraphicsScreen();
    std::strcpy(GraphicsList(3)->valueText, "32");
    const std::vector<uint32_t> menuBefore = MenuFrame();

    // Apply asks first in the pause menu; its own apply ends the game and rebuilds.
    Activate(GraphicsList(4));
    ASSERT_EQ(g_menu->currentScreen, GraphicsList(4));
    Activate(ApplyScreenButton());
    EXPECT_EQ(g_app.gameState, GAME_STATE_MENU);
    qv::test::RecordSpriteDraws(true);
    qv::test::TakeSpriteDraws();
    const std::vector<uint32_t> menuAfter = MenuFrame();
    EXPECT_EQ(BarProgress(), (std::vector<int>{1, 2, 3, 7, 8, 9, 10}));
    qv::test::RecordSpriteDraws(false);
    EXPECT_EQ(g_app.backBufferDesc.Format, D3DFMT_X8R8G8B8);
    EXPECT_TRUE(g_app.use32Bit);
    EXPECT_LE(Differing(menuBefore, menuAfter), 50);

    PreparePlay();
    const std::vector<uint32_t> playAfter = PlayFrame();
    // The ball's additive glows and tail band otherwise on a 16-bit frame than on a 32-bit one:
    // the square about the ball is left out.
    ASSERT_EQ(w, 1024);
    EXPECT_LE(DifferingOutside(playBefore, playAfter, 412, 320, 612, 480), 50);
    EXPECT_GT(NotBlack(playAfter), w * h / 2);
    SaveFrame("mode_change_play_before", playBefore);
    SaveFrame("mode_change_play_after", playAfter);

    // A larger mode: the camera's aspect follows the back buffer.
    SwitchTo("1280x1024", true);
    PreparePlay();
    const std::vector<uint32_t> large = PlayFrame();
    EXPECT_EQ(w, 1280);
    EXPECT_NEAR(g_projectionMatrix._22 / g_projectionMatrix._11, 1.25f, 1e-4f);
    EXPECT_GT(NotBlack(large), w * h / 2);
    g_app.use32Bit = false;
}

// The menu centred and the heads-up display at its corners at each size.
TEST_F(OptionsGl, LayoutAtEverySize)
{
    StartGame();
    struct SCase
    {
        const char* mode;
        bool windowed;
    };
    const SCase cases[] = {
        {"800x600", true}, {"1024x768", true}, {"1280x1024", true}, {"1280x1024", false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.mode) + (c.windowed ? " window" : " full screen"));
        SwitchTo(c.mode, c.windowed);
        const float W = float(g_app.displayMode.Width), H = float(g_app.displayMode.Height);
        qv::test::RecordSpriteDraws(true);
        g_menu->currentScreen = nullptr;
        qv::test::TakeSpriteDraws();
        MenuFrame();
        // The stacked buttons of the root screen are centred on the screen, the editor's
        // stands 300 units to the right of the centre.
        int centred = 0, editor = 0;
        for (const auto& d : qv::test::TakeSpriteDraws())
            if (d.texture == g_font.panel)
            {
                const float centre = (QuadBox(d).left + QuadBox(d).right) / 2;
                centred += std::fabs(centre - W / 2) < 1.0f;
                editor += std::fabs(centre - (W / 2 + 300 * W / 1024)) < 1.0f;
            }
        EXPECT_EQ(centred, 5);
        EXPECT_EQ(editor, 1);
        SaveFrame(std::string("layout_menu_") + c.mode + (c.windowed ? "" : "_full"), Last());

        PreparePlay();
        qv::test::TakeSpriteDraws();
        const std::vector<uint32_t> play = PlayFrame();
        const SBox hud = BoxOf(qv::test::TakeSpriteDraws());
        qv::test::RecordSpriteDraws(false);
        EXPECT_LE(hud.left, 0.02f * W);
        EXPECT_LE(hud.top, 0.03f * H);
        EXPECT_GE(hud.right, 0.95f * W);
        EXPECT_LE(hud.right, W);
        EXPECT_GE(hud.bottom, 0.97f * H);
        EXPECT_LE(hud.bottom, H + 0.5f);
        SaveFrame(std::string("layout_play_") + c.mode + (c.windowed ? "" : "_full"), play);
    }
    SwitchTo("1024x768", true);
}

// Full screen: the focus goes (the window goes to the task bar) and comes back; in a window:
// minimised and restored. Each time play becomes the pause menu, and nothing grows.
TEST_F(OptionsGl, FocusLossAndMinimiseAHundredTimesOver)
{
    StartGame();
    for (bool windowed : {false, true})
    {
        SCOPED_TRACE(windowed ? "minimise and restore in a window" : "focus loss in full screen");
        SwitchTo("1024x768", windowed);
        PreparePlay();
        PlayFrame();
        SUsage before{};
        // Counted from the tenth cycle, after the first rebuild: the textures that only the
        // start's loading screens drew are not drawn again.
        for (int cycle = 0; cycle < 110; ++cycle)
        {
            if (cycle == 10)
                before = Usage();
            ASSERT_EQ(g_app.gameState, GAME_STATE_PLAY) << cycle;
            if (!windowed)
            {
                WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
                PumpMessages();
                // Now and then a frame comes before the window is down: the lost device is
                // rebuilt, and its Present fails.
                if (cycle % 10 == 9)
                {
                    PlayFrame();
                    ASSERT_TRUE(g_app.deviceLost) << cycle;
                }
            }
            WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
            PumpMessages();
            g_gameApp.Frame(); // nothing while minimised
            ASSERT_FALSE(g_app.active) << cycle;
            WindowEvent(SDL_WINDOWEVENT_RESTORED);
            if (!windowed)
                WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
            PumpMessages();
            ASSERT_TRUE(g_app.active) << cycle;
            // A full-screen device was lost while its window was away, and waits for a reset.
            ASSERT_EQ(g_app.device->TestCooperativeLevel(),
                      windowed ? D3D_OK : D3DERR_DEVICENOTRESET)
                << cycle;
            g_gameApp.frameTime = 0.02f;
            g_gameApp.Frame();
            ASSERT_EQ(g_app.gameState, GAME_STATE_PAUSE) << cycle;
            ASSERT_EQ(g_menu->currentScreen, nullptr) << cycle;
            ASSERT_TRUE(ResumeButton()->visible) << cycle;
            ASSERT_EQ(g_app.device->TestCooperativeLevel(), D3D_OK) << cycle;
            ASSERT_FALSE(g_app.deviceLost) << cycle;
            // Back to play, and one frame of it.
            PauseKey();
            PlayFrame();
        }
        const SUsage after = Usage();
        EXPECT_EQ(after.glObjects, before.glObjects);
        EXPECT_GT(before.glObjects, 20);
        EXPECT_LT(after.residentKb - before.residentKb, 8192);
        std::printf("%s: resident %ld KB -> %ld KB, GL objects %d -> %d\n",
                    windowed ? "window" : "full screen", before.residentKb, after.residentKb,
                    before.glObjects, after.glObjects);
        SaveFrame(std::string("cycles_pause_") + (windowed ? "window" : "full"), MenuFrame());
    }
    SwitchTo("1024x768", true);
}

} // namespace
