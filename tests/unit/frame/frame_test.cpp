#include "frame_fixture.h"

#include <cmath>

namespace
{

const std::vector<std::string> kPlayUpdates = {
    "updateBlockField", "updateMachine",  "updateGame",       "updateBalls",
    "updateSplinters",  "updateBonuses",  "updateExplosions", "updateLaserTowers",
    "updateLasers",     "updateMessages", "updateMixers",     "updateBreakApart"};

std::vector<float> g_split;
void Collect(float dt)
{
    g_split.push_back(dt);
}

TEST(PlaySteps, FrameTimeSplitsIntoStepsOfAtMostTwoHundredths)
{
    struct
    {
        float frame;
        std::vector<float> steps;
    } cases[] = {
        {0.05f, {0.02f, 0.02f, 0.01f}},
        {0.07f, {0.02f, 0.02f, 0.02f, 0.01f}},
        {0.02f, {0.02f}},
        {0.04f, {0.02f, 0.02f}},
        {0.005f, {0.005f}},
        {0.0f, {0.0f}},
    };
    for (const auto& c : cases)
    {
        g_split.clear();
        ForEachPlayStep(c.frame, Collect);
        SCOPED_TRACE(c.frame);
        ASSERT_EQ(g_split.size(), c.steps.size());
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_NEAR(g_split[i], c.steps[i], 1e-6f) << i;
    }
}

TEST_F(FrameTest, PlayStepsRunTheWorldInOrderWithTheStepAsFrameTime)
{
    Frame({}, 0.05f);
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), kPlayUpdates.begin(), kPlayUpdates.end());
    EXPECT_EQ(Only(kPlayUpdates), expected);
    ASSERT_EQ(stepFrameTimes.size(), 3u);
    EXPECT_NEAR(stepFrameTimes[0], 0.02f, 1e-6f);
    EXPECT_NEAR(stepFrameTimes[2], 0.01f, 1e-6f);
    EXPECT_FLOAT_EQ(g_gameApp.frameTime, 0.05f); // the whole frame's again afterwards

    // Nothing of the world moves outside play.
    for (int state : {GAME_STATE_MENU, GAME_STATE_PAUSE, GAME_STATE_EDITOR})
    {
        g_app.gameState = state;
        Frame({}, 0.05f);
        EXPECT_TRUE(Only(kPlayUpdates).empty()) << state;
    }
}

TEST_F(FrameTest, PlayDrawingOrderWithSoftwareProcessingAroundThePointSprites)
{
    Frame();
    const std::vector<std::string> drawing = {
        "setupSceneLight",      "setupCamera",       "drawSky",          "drawMixers",
        "renderBase",           "renderLaserTowers", "renderBalls",      "renderSplinters",
        "renderBlocks",         "renderMachine",     "drawBreakApart",   "drawShadows",
        "renderBonuses",        "drawSideLines",     "drawMessages",     "renderTraces",
        "renderMachineEffects", "renderLasers",      "renderExplosions", "drawHud"};
    EXPECT_EQ(Only(drawing), drawing);
    // drawMessages, renderTraces, renderExplosions, drawHud
    EXPECT_EQ(softwareVp, (std::vector<BOOL>{FALSE, TRUE, TRUE, FALSE}));
    EXPECT_EQ(Count("drawCursor"), 0);
    EXPECT_EQ(Count("editorFrame"), 0);
}

TEST_F(FrameTest, EditorAndMenuDrawing)
{
    g_app.gameState = GAME_STATE_EDITOR;
    Frame();
    EXPECT_EQ(
        Only({"drawSky", "renderBase", "renderLaserTowers", "editorFrame", "drawCursor",
              "drawMixers", "drawHud"}),
        (std::vector<std::string>{"drawSky", "renderBase", "renderLaserTowers", "editorFrame"}));

    g_app.gameState = GAME_STATE_MENU;
    Frame();
    EXPECT_EQ(Only({"animateFont", "animateMenu", "drawMenuScreens", "handleMenuInput",
                    "updateMenuHover", "drawMenu", "drawMenuTexts", "drawCursor", "drawSky"}),
              (std::vector<std::string>{"animateFont", "animateMenu", "drawMenuScreens",
                                        "handleMenuInput", "updateMenuHover", "drawMenu",
                                        "drawMenuTexts", "drawCursor"}));
    // The cursor at the input's position, scaled by the menu's scale, opaque white.
    EXPECT_EQ(cursor, (std::vector<float>{100, 200, 0.5f, 0.25f, 1}));
}

TEST_F(FrameTest, StartingAGameFromTheMenuEndsTheFrameBeforeTheMenuIsDrawn)
{
    g_app.gameState = GAME_STATE_MENU;
    menuStartsGame = true;
    Frame();
    EXPECT_EQ(g_app.gameState, GAME_STATE_PLAY);
    EXPECT_EQ(Count("drawMenu"), 0);
    EXPECT_EQ(Count("drawSky"), 0);
    EXPECT_EQ(Count("drawCursor"), 0);
    // The scene was ended, so the next frame can begin one.
    menuStartsGame = false;
    Frame();
    EXPECT_EQ(Count("drawSky"), 1);
    EXPECT_EQ(Count("updateBlockField"), 1);
}

TEST_F(FrameTest, FirstFramesStartTheMusicAndRunTheIntroIntoTheMenu)
{
    g_app.gameState = GAME_STATE_CONSTRUCTED;
    g_app.currentPlayer = -1;
    Frame();
    EXPECT_EQ(g_app.gameState, GAME_STATE_INTRO);
    EXPECT_EQ(Only({"mouseShared", "startMusic", "intro"}),
              (std::vector<std::string>{"mouseShared", "startMusic", "intro"}));
    Frame();
    EXPECT_EQ(Count("startMusic"), 0);
    EXPECT_EQ(g_app.gameState, GAME_STATE_INTRO);

    introEnds = true;
    Frame();
    EXPECT_EQ(g_app.gameState, GAME_STATE_MENU);
    EXPECT_EQ(Count("onCreatePlayer"), 1);
    EXPECT_EQ(Count("drawMenu"), 1); // the menu shows from the same frame on

    // With a player the create screen does not open.
    g_app.gameState = GAME_STATE_INTRO;
    g_app.currentPlayer = 2;
    Frame();
    EXPECT_EQ(Count("onCreatePlayer"), 0);
}

TEST_F(FrameTest, PauseAndResumeRestoreTheCamera)
{
    g_sceneYaw = 0.3f;
    g_scenePitch = -0.2f;
    g_sceneRoll = 0.1f;
    g_cameraDistance = -210.0f;
    Frame({DIK_ESCAPE});
    EXPECT_EQ(g_app.gameState, GAME_STATE_PAUSE);
    EXPECT_EQ(Only({"mouseShared", "pauseMenuAtRoot"}),
              (std::vector<std::string>{"mouseShared", "pauseMenuAtRoot"}));
    EXPECT_EQ(Count("updateBlockField"), 0); // the paused frame runs no step
    EXPECT_EQ(asked.front(), DIK_ESCAPE);

    // Mouse look in the menu moves the scene; resuming brings the paused camera back.
    g_sceneYaw = 2.0f;
    g_scenePitch = 1.0f;
    g_cameraDistance = -250.0f;
    Frame({DIK_P});
    EXPECT_EQ(g_app.gameState, GAME_STATE_PLAY);
    EXPECT_FLOAT_EQ(g_sceneYaw, 0.3f);
    EXPECT_FLOAT_EQ(g_scenePitch, -0.2f);
    EXPECT_FLOAT_EQ(g_sceneRoll, 0.1f);
    EXPECT_FLOAT_EQ(g_cameraDistance, -210.0f + 100.0f * 0.02f); // eased toward the zoom
    EXPECT_EQ(Count("mouseExclusive"), 1);

    // The Pause key pauses too; the three keys are asked in order up to the first pressed.
    Frame({DIK_PAUSE});
    EXPECT_EQ(g_app.gameState, GAME_STATE_PAUSE);
    EXPECT_EQ(std::vector<int>(asked.begin(), asked.begin() + 2),
              (std::vector<int>{DIK_ESCAPE, DIK_PAUSE}));
    EXPECT_NE(asked[2], DIK_P);
}

TEST_F(FrameTest, EditorPauseKeepsTheMenuScreenAndReturnsToThePausedState)
{
    g_app.editorEnabled = 1;
    g_app.gameState = GAME_STATE_EDITOR;
    Frame({DIK_ESCAPE});
    EXPECT_EQ(g_app.gameState, GAME_STATE_PAUSE);
    EXPECT_EQ(Count("pauseMenu"), 1);
    Frame({DIK_ESCAPE});
    EXPECT_EQ(g_app.gameState, GAME_STATE_EDITOR);

    // Play paused between two balls (no ball, no fly-in, no countdown) with the editor
    // enabled goes back to play, not into the editor.
    g_app.gameState = GAME_STATE_PLAY;
    Frame({DIK_ESCAPE});
    Frame({DIK_ESCAPE});
    EXPECT_EQ(g_app.gameState, GAME_STATE_PLAY);
}

TEST_F(FrameTest, PauseKeysDoNothingInTheOtherStates)
{
    for (int state : {GAME_STATE_CONSTRUCTED, GAME_STATE_MENU, GAME_STATE_INTRO})
    {
        g_app.gameState = state;
        Frame({DIK_ESCAPE});
        const int after = g_app.gameState;
        EXPECT_TRUE(after == state ||
                    (state == GAME_STATE_CONSTRUCTED && after == GAME_STATE_INTRO))
            << state;
        EXPECT_EQ(Count("pauseMenuAtRoot") + Count("pauseMenu"), 0) << state;
    }
}

TEST_F(FrameTest, MinimisingPlayPausesIt)
{
    g_app.mainWindow = nullptr;
    g_cameraDistance = -200.0f;
    g_gameApp.MsgProc(nullptr, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_FALSE(g_app.active);
    EXPECT_EQ(g_app.gameState, GAME_STATE_PAUSE);
    EXPECT_FLOAT_EQ(g_pauseCamera[3], -200.0f);
    Frame();
    EXPECT_TRUE(log.empty()); // nothing runs or draws while minimised
    g_gameApp.MsgProc(nullptr, WM_SIZE, SIZE_RESTORED, 0);
    EXPECT_TRUE(g_app.active);
    EXPECT_EQ(g_app.gameState, GAME_STATE_PAUSE); // the pause menu is shown on return

    // A minimised menu stays the menu.
    g_app.gameState = GAME_STATE_MENU;
    g_gameApp.MsgProc(nullptr, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_EQ(g_app.gameState, GAME_STATE_MENU);
    g_gameApp.MsgProc(nullptr, WM_SIZE, SIZE_RESTORED, 0);
}

TEST_F(FrameTest, ZoomKeysStopAtTheirLimitsAndRestDuringAFlyIn)
{
    g_app.gameState = GAME_STATE_MENU; // the keys work in every state
    Frame({DIK_MINUS});
    EXPECT_FLOAT_EQ(g_zoomDistance, -193.0f);
    Frame({DIK_EQUALS});
    EXPECT_FLOAT_EQ(g_zoomDistance, -190.0f); // -168 would be past the nearest limit
    for (int i = 0; i < 10; ++i)
        Frame({DIK_MINUS});
    EXPECT_FLOAT_EQ(g_zoomDistance, -300.0f);
    Frame({DIK_MINUS, DIK_EQUALS}); // both asked in one frame
    EXPECT_FLOAT_EQ(g_zoomDistance, -275.0f);

    g_game.introCamera = INTRO_PATH_2;
    Frame({DIK_MINUS, DIK_EQUALS});
    EXPECT_FLOAT_EQ(g_zoomDistance, -275.0f);
    // The keys are still asked, so a press during the fly-in is used up.
    EXPECT_NE(std::find(asked.begin(), asked.end(), DIK_MINUS), asked.end());
    EXPECT_NE(std::find(asked.begin(), asked.end(), DIK_EQUALS), asked.end());
}

TEST_F(FrameTest, WheelZoomInPlayWithinTheSameLimits)
{
    struct
    {
        float start, wheel, result;
    } cases[] = {
        {-200, -240, -224}, {-200, 240, -190}, {-200, 120, -190},
        {-280, -360, -300}, {-250, 0, -250},
    };
    for (const auto& c : cases)
    {
        g_zoomDistance = c.start;
        g_input.wheel = c.wheel;
        Frame();
        EXPECT_FLOAT_EQ(g_zoomDistance, c.result) << c.start << " " << c.wheel;
        EXPECT_EQ(g_input.wheel, 0.0f);
    }
    // During a fly-in the wheel is left as it is; outside play too.
    g_game.introCamera = INTRO_PATH_1;
    g_input.wheel = 120;
    Frame();
    EXPECT_FLOAT_EQ(g_zoomDistance, -250.0f);
    EXPECT_EQ(g_input.wheel, 120.0f);
    g_game.introCamera = INTRO_NONE;
    g_app.gameState = GAME_STATE_MENU;
    Frame();
    EXPECT_EQ(g_input.wheel, 120.0f);
}

TEST_F(FrameTest, CameraEasesTowardTheZoomWithoutPassingIt)
{
    g_cameraDistance = -168.0f;
    g_zoomDistance = -193.0f;
    Frame({}, 0.1f);
    EXPECT_FLOAT_EQ(g_cameraDistance, -178.0f);
    Frame({}, 0.5f);
    EXPECT_FLOAT_EQ(g_cameraDistance, -193.0f);
    g_zoomDistance = -190.0f;
    Frame({}, 0.01f);
    EXPECT_FLOAT_EQ(g_cameraDistance, -192.0f);
    g_game.introCamera = INTRO_PATH_3;
    Frame({}, 0.5f);
    EXPECT_FLOAT_EQ(g_cameraDistance, -192.0f);
}

TEST_F(FrameTest, SceneKeysWrapAndWorkOnlyInPlay)
{
    g_field.basePlaneIndex = 14;
    g_field.backgroundIndex = 9;
    Frame({DIK_F5, DIK_F6});
    EXPECT_EQ(g_field.basePlaneIndex, 15);
    EXPECT_EQ(g_field.backgroundIndex, 10);
    Frame({DIK_F5, DIK_F6});
    EXPECT_EQ(g_field.basePlaneIndex, 0);
    EXPECT_EQ(g_field.backgroundIndex, 0);
    Frame({DIK_F7});
    EXPECT_EQ(Count("toggleMusicOrder"), 1);
    // An index from a level file beyond the pictures wraps to the first.
    g_field.backgroundIndex = 300;
    Frame({DIK_F6});
    EXPECT_EQ(g_field.backgroundIndex, 0);

    for (int state : {GAME_STATE_MENU, GAME_STATE_EDITOR, GAME_STATE_PAUSE})
    {
        g_app.gameState = state;
        Frame({DIK_F5, DIK_F6, DIK_F7});
        EXPECT_EQ(g_field.basePlaneIndex, 0) << state;
        EXPECT_EQ(g_field.backgroundIndex, 0) << state;
        EXPECT_EQ(Count("toggleMusicOrder"), 0) << state;
    }
}

TEST_F(FrameTest, ScoreCountsUpAtFifteenHundredPerSecondAndStopsAtTheScore)
{
    std::strcpy(g_game.panelTexts[2], "Score: ");
    g_game.score = 300;
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_FLOAT_EQ(g_game.displayedScore, 150.0f);
    EXPECT_STREQ(g_game.scoreText, "Score: 150");
    float highest = 0;
    for (int i = 0; i < 10; ++i)
    {
        Frame({}, 0.013f);
        highest = std::max(highest, g_game.displayedScore);
    }
    EXPECT_FLOAT_EQ(g_game.displayedScore, 300.0f);
    EXPECT_FLOAT_EQ(highest, 300.0f);
    EXPECT_STREQ(g_game.scoreText, "Score: 300");

    // A gain of 300 shows within 0.2 s.
    g_game.score = 600;
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_FLOAT_EQ(g_game.displayedScore, 600.0f);

    // Not outside play.
    g_game.score = 900;
    g_app.gameState = GAME_STATE_PAUSE;
    Frame();
    EXPECT_FLOAT_EQ(g_game.displayedScore, 600.0f);
}

TEST_F(FrameTest, ScoreTextStaysWithinItsBufferForALongPanelText)
{
    std::memset(g_game.panelTexts[2], 'x', GAME_TEXT_SIZE - 1);
    g_game.panelTexts[2][GAME_TEXT_SIZE - 1] = 0;
    g_game.score = 10;
    Frame();
    EXPECT_EQ(std::strlen(g_game.scoreText), (size_t)GAME_HUD_TEXT_SIZE - 1);
}

TEST_F(FrameTest, GameOverEndsOnceForAKeyAndAButtonInOneFrame)
{
    for (int state : {GAME_STATE_PLAY, GAME_STATE_MENU})
    {
        g_app.gameState = state;
        g_game.gameOver = true;
        typed = 'a';
        clickedButton = 0;
        Frame();
        EXPECT_EQ(Count("finishGameOver"), 1) << state;
        EXPECT_FALSE(g_game.gameOver);

        // A button alone ends it too; nothing ends what is not running.
        g_game.gameOver = true;
        typed = 0;
        clickedButton = 1;
        Frame();
        EXPECT_EQ(Count("finishGameOver"), 1) << state;
        Frame();
        EXPECT_EQ(Count("finishGameOver"), 0) << state;
        clickedButton = -1;
    }
}

TEST_F(FrameTest, CleanupReleasesInItsOrder)
{
    log.clear();
    g_gameApp.Cleanup();
    EXPECT_EQ(log, (std::vector<std::string>{
                       "releaseBalls", "releaseSplinters", "releaseBlockField", "releaseMixers",
                       "releaseMachine", "releaseLaserTowers", "releaseEditor", "releaseExplosions",
                       "releaseLasers", "releaseMessages", "releaseBonuses", "releaseHelpMixers",
                       "releaseHelpBonuses", "releaseTextures", "releaseMouse", "releaseKeyboard",
                       "shutdownSound", "releaseEditorFont"}));
}

TEST_F(FrameTest, InactiveFrameDoesNothing)
{
    g_app.active = false;
    Frame({DIK_ESCAPE}, 0.05f);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(g_app.gameState, GAME_STATE_PLAY);
}

} // namespace

namespace
{

TEST(Intro, EndsAfterThreeQuartersOfASecondCountedFromItsFirstFrame)
{
    g_gameApp.introStarted = false;
    g_gameApp.introTimer = 5.0f;
    EXPECT_FALSE(RunIntro(0.5f)); // the first frame counts as no time
    EXPECT_FLOAT_EQ(g_gameApp.introTimer, 0.0f);
    EXPECT_FALSE(RunIntro(0.5f));
    EXPECT_FALSE(RunIntro(0.25f));
    EXPECT_TRUE(RunIntro(0.01f));
    g_gameApp.introStarted = false;
}

} // namespace
