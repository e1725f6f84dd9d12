/*
 * Drives the menu's actions and checks what they do to the game state, the shown screen, the
 * settings and the window. A test loads the data set into the fixture's menu, then either hovers
 * an item and presses Return or calls the callback directly. The first test goes through the real
 * main loop, while the others need no frame. Much of the state lives in globals such as g_app and
 * the camera, so several tests put values back by hand at the end.
 */
#include "app/frame.h"
#include "engine/scene.h"
#include "game/camera.h"
#include "menu/menucallbacks.h"
#include "menu/pause.h"
#include "menu_fixture.h"

namespace
{
using MenuActions = MenuFixture;

// The real frame and main loop on the null backends: YES on the quit screen saves the
// settings, and the loop closes the window.
TEST_F(MenuActions, QuitSavesTheSettingsAndClosesTheWindow)
{
    LoadDataSet();
    // mkdtemp writes the folder's real name over the X's, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/qv-menu-app-XXXXXX";
    const std::string appData = mkdtemp(tmpl);
    std::snprintf(g_app.appDataPath, sizeof g_app.appDataPath, "%s\\", appData.c_str());
    std::strcpy(g_app.players[0].name, "ANNA");
    g_app.lastPlayer = 0;

    // The null window and device must be chosen before CreateMainWindow, which would otherwise use
    // the real ones.
    qv::test::UseNullWindows(true);
    qv::test::UseNullDevice(true);
    qv::test::RecordMessageBoxes(true);
    ASSERT_EQ(g_gameApp.CreateMainWindow(nullptr, false), S_OK);
    g_app.active = true;
    g_app.gameState = GAME_STATE_MENU;
    menu->currentScreen = menu->FindItem("QUIT");
    Child(menu->currentScreen, "YES")->hovered = true;
    BYTE keys[256] = {};
    // DirectInput marks a key as held with the high bit of its byte.
    keys[DIK_RETURN] = 0x80;
    qv::test::InjectKeys(keys);

    EXPECT_EQ(g_gameApp.Run(), 0);
    EXPECT_TRUE(g_app.quitRequest);
    EXPECT_FALSE(IsWindow(g_app.mainWindow));
    EXPECT_TRUE(std::filesystem::exists(appData + "/config.cf4"));
    EXPECT_TRUE(qv::test::TakeMessageBoxes().empty());

    g_gameApp.ReleaseDevice();
    MSG msg;
    // Messages still in the thread's queue would outlive this test and could be met by a later
    // one, so they are thrown away.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
    }
    qv::test::RecordMessageBoxes(false);
    g_app.appDataPath[0] = 0;
    g_app.active = false;
    g_app.quitRequest = false;
    std::filesystem::remove_all(appData);
}

TEST_F(MenuActions, QuitThroughTheMenuAsksForTheSettingsFile)
{
    LoadDataSet();
    menu->currentScreen = menu->FindItem("QUIT");
    Child(menu->currentScreen, "YES")->hovered = true;
    // Checked before the key press as well, so that the saved settings can only come from choosing
    // YES.
    EXPECT_FALSE(SettingsSaved());
    Tap(DIK_RETURN);
    EXPECT_TRUE(SettingsSaved());
    EXPECT_TRUE(g_app.quitRequest);
}

TEST_F(MenuActions, PlayGoesToTheSavedGameOrTheLevelSets)
{
    LoadDataSet();
    struct SCase
    {
        int savedLevel;
        int state;
        bool laterSets;
        // The root has no owner: currentScreen is null there, and the comparison below turns that
        // into "".
        const char* screen; // label of the shown screen's owner, "" for the root
    };
    const SCase cases[] = {
        {5, GAME_STATE_MENU, true, "MAIN MENU"}, // saved game: continue or start anew
        {5, GAME_STATE_PAUSE, true, "PLAY"},     // paused: straight to the level sets
        {0, GAME_STATE_MENU, true, "PLAY"},
        {0, GAME_STATE_MENU, false, "FIRST FLIGHT"}, // the first set's page of the level
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.screen);
        g_app.players[0].savedLevel = c.savedLevel;
        g_app.gameState = c.state;
        // The three flags change together here. Further down, hasLevelSet2 alone is enough to
        // bring up the list of sets.
        g_app.hasLevelSet2 = g_app.hasLevelSet3 = g_app.hasLevelSet4 = c.laterSets;
        menu->SetScreen("");
        OnPlay();
        EXPECT_STREQ(menu->currentScreen ? menu->currentScreen->label : "", c.screen);
    }
    g_app.hasLevelSet2 = true;
    menu->SetScreen("MAIN MENU");
    OnPlayNew();
    EXPECT_STREQ(menu->currentScreen->label, "PLAY");
    OnBackToMain();
    EXPECT_EQ(menu->currentScreen, nullptr);
}

TEST_F(MenuActions, ResumeOnlyFromThePauseWithTheCameraBack)
{
    LoadDataSet();
    g_app.gameState = GAME_STATE_MENU;
    // Outside the pause, resuming must change nothing, so the menu state stays.
    OnResume();
    EXPECT_EQ(g_app.gameState, GAME_STATE_MENU);

    g_sceneYaw = 0.3f;
    g_cameraDistance = -200;
    g_app.gameState = GAME_STATE_PLAY;
    PauseGame(true);
    EXPECT_EQ(g_app.gameState, GAME_STATE_PAUSE);
    CMenuItem* resume = menu->FindItem("RESUME");
    EXPECT_TRUE(resume->visible); // the pause shows it
    // The camera moves during the pause. Resuming must bring back the yaw of 0.3 and the distance
    // of -200 from the moment of pausing, not these values.
    g_sceneYaw = 1.0f;
    g_cameraDistance = -150;
    resume->hovered = true;
    Tap(DIK_RETURN);
    EXPECT_EQ(g_app.gameState, GAME_STATE_PLAY);
    EXPECT_FLOAT_EQ(g_sceneYaw, 0.3f);
    EXPECT_FLOAT_EQ(g_cameraDistance, -200);
    g_sceneYaw = 0;
    g_cameraDistance = ZOOM_START;
}

TEST_F(MenuActions, WebLinkAsksTheWindowToOpenTheSite)
{
    LoadDataSet();
    qv::test::UseNullWindows(true);
    // STATIC is a window class built into Windows, so no class has to be registered for it.
    g_app.mainWindow =
        CreateWindowExA(0, "STATIC", "menu", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    OnWebLink();
    MSG msg = {};
    // The callback only posts a command to the main window. Peeking takes it from the queue
    // without dispatching it, so nothing is opened.
    ASSERT_TRUE(PeekMessageA(&msg, g_app.mainWindow, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(40007));
    EXPECT_EQ(msg.lParam, 0);
    DestroyWindow(g_app.mainWindow);
    g_app.mainWindow = nullptr;
}

TEST_F(MenuActions, ContinueScreenShowsTheNextSetOrOnlyTheHighScores)
{
    LoadDataSet();
    ASSERT_EQ(g_gameMenus, menu.get()); // the menu is the world's menus while it exists
    // The second pass runs on the same menu, so it also shows that items made visible by the first
    // are hidden again.
    for (bool everySet : {false, true})
    {
        g_gameMenus->ShowContinueScreen(everySet);
        ASSERT_NE(menu->currentScreen, nullptr);
        EXPECT_STREQ(menu->currentScreen->label, "SAVED GAME");
        EXPECT_EQ(menu->FindItem("NEXT LEVEL SET")->visible, !everySet);
        EXPECT_EQ(menu->FindItem("END GAME")->visible, !everySet);
        EXPECT_EQ(menu->FindItem("TO THE SCORES")->visible, everySet);
    }
    // Destroying the menu must clear g_gameMenus, or the global would point to freed memory. This
    // comes last because the fixture's menu is gone afterwards.
    menu.reset();
    EXPECT_EQ(g_gameMenus, nullptr);
}
} // namespace
