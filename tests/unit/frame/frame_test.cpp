// The frame's state machine on the game started on the null backends: the play steps, what each
// state draws, start-up, the pause and zoom keys, the scene keys, the score counter, minimising
// and the cleanup.
#include "frame_fixture.h"

#include "engine/gdifont.h"
#include "game/blockfield.h"
#include "menu/highscores.h"
#include "menu/menucallbacks.h"
#include "menu/players.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace
{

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

// Audio frames of the mixer that are not silent.
int AudibleFrames()
{
    std::vector<float> mix(2 * 4096);
    qv::test::MixAudio(mix.data(), 4096);
    return int(std::count_if(mix.begin(), mix.end(), [](float v) { return v != 0.0f; }));
}

TEST_F(FrameTest, PlayFramesMoveTheWorldByTheFrameTimeAndOtherStatesDoNot)
{
    SBall* ball = FlyingBall();
    const float y = ball->y;
    Frame({}, 0.05f);
    EXPECT_NEAR(ball->y - y, ball->speed * 0.05f, 1e-3f);
    EXPECT_FLOAT_EQ(g_gameApp.frameTime, 0.05f); // the steps leave the frame's time alone

    for (int state : {GAME_STATE_MENU, GAME_STATE_PAUSE, GAME_STATE_EDITOR})
    {
        g_app.gameState = state;
        const float before = ball->y;
        Frame({}, 0.05f);
        EXPECT_EQ(ball->y, before) << state;
    }
}

TEST_F(FrameTest, EachStateDrawsItsScene)
{
    FlyingBall();
    Frame();
    EXPECT_GT(ModelDraws(MODEL_SKYBOX_CUBE), 0);
    EXPECT_GT(ModelDraws(MODEL_PLANE), 0);
    EXPECT_GT(ModelDraws(MODEL_BALL_1) + ModelDraws(MODEL_BALL_2) + ModelDraws(MODEL_BALL_3), 0);
    EXPECT_EQ(SpritesOf(g_font.panel), 2); // the heads-up display
    EXPECT_EQ(SpritesOf(g_font.cursor), 0);
    EXPECT_FALSE(g_app.device->GetSoftwareVertexProcessing());

    g_app.gameState = GAME_STATE_EDITOR;
    Frame();
    EXPECT_GT(ModelDraws(MODEL_SKYBOX_CUBE), 0);
    EXPECT_GT(ModelDraws(MODEL_PLANE), 0);
    EXPECT_EQ(ModelDraws(MODEL_BALL_1) + ModelDraws(MODEL_BALL_2) + ModelDraws(MODEL_BALL_3), 0);
    EXPECT_EQ(SpritesOf(g_font.panel) + SpritesOf(g_font.cursor), 0);

    // The menu: its items and the cursor at the input's position at the menu's scale, white.
    g_app.gameState = GAME_STATE_MENU;
    g_input.cursorX = 100;
    g_input.cursorY = 200;
    g_font.cursorPulse = 1;
    Frame();
    EXPECT_EQ(ModelDraws(MODEL_SKYBOX_CUBE), 0);
    EXPECT_GT(SpritesOf(g_font.fontTexture), 0);
    ASSERT_EQ(SpritesOf(g_font.cursor), 1);
    const auto cursor = *std::find_if(sprites.begin(), sprites.end(),
                                      [](const auto& s) { return s.texture == g_font.cursor; });
    const float pulse = (1 - g_font.cursorPulse) * 25; // the cursor's own animation
    EXPECT_FLOAT_EQ(cursor.x[0], 100 + pulse);
    EXPECT_FLOAT_EQ(cursor.y[0], 200 + pulse);
    EXPECT_EQ(cursor.color, 0xFFFFFFFFu);
}

TEST_F(FrameTest, ThePlayCameraIsRaisedByItsDistance)
{
    g_app.backBufferDesc.Width = 1024;
    g_app.backBufferDesc.Height = 768;
    g_cameraDistance = g_zoomDistance = -200.0f;
    Frame();
    D3DXMATRIX view;
    g_app.device->GetTransform(D3DTS_VIEW, &view);
    EXPECT_NEAR(view._42, 3.0f, 1e-4); // y of the origin seen from (0, -3, -200)
    EXPECT_TRUE(qv::test::TakeMessageBoxes().empty());
}

TEST_F(FrameTest, StartingAGameFromTheMenuEndsTheFrameBeforeTheMenuIsDrawn)
{
    // The pause menu's Resume item taken with Enter starts play in the menu's own input.
    FlyingBall();
    g_app.gameState = GAME_STATE_PAUSE;
    Resume()->visible = true;
    Resume()->hovered = true;
    Frame({DIK_RETURN});
    EXPECT_EQ(g_app.gameState, GAME_STATE_PLAY);
    // The backdrop comes before the menu's input; neither the items, their texts nor play
    // were drawn after it.
    EXPECT_EQ(SpritesOf(g_font.menuSky), 1);
    EXPECT_EQ(SpritesOf(g_font.panel) + SpritesOf(g_font.secondPanel), 0);
    EXPECT_EQ(SpritesOf(g_font.fontTexture), 0);
    // Of the models only the backdrop's airplane crossing the title.
    EXPECT_GT(ModelDraws(MODEL_AIRPLANE_1), 0);
    EXPECT_EQ(ModelDraws(MODEL_AIRPLANE_1), int(meshes.size()));
    // The scene was ended, so the next frame can begin one.
    Frame();
    EXPECT_GT(ModelDraws(MODEL_SKYBOX_CUBE), 0);
}

TEST_F(FrameTest, FirstFramesStartTheMusicAndRunTheIntroIntoTheMenu)
{
    g_app.gameState = GAME_STATE_CONSTRUCTED;
    g_app.currentPlayer = -1;
    g_gameApp.introStarted = false;
    g_sound.Play(0, true, false);
    BASS_ChannelStop(g_sound.music);
    AudibleFrames();
    Frame();
    EXPECT_EQ(g_app.gameState, GAME_STATE_INTRO);
    EXPECT_FALSE(MouseExclusive());
    EXPECT_GT(AudibleFrames(), 0);
    Frame({}, 0.5f);
    EXPECT_EQ(g_app.gameState, GAME_STATE_INTRO);
    Frame({}, 0.5f);
    EXPECT_EQ(g_app.gameState, GAME_STATE_MENU);
    EXPECT_GT(SpritesOf(g_font.fontTexture), 0); // the menu shows from the same frame on
    EXPECT_EQ(SpritesOf(g_font.cursor), 1);
}

TEST_F(FrameTest, PauseAndResumeRestoreTheCamera)
{
    SBall* ball = FlyingBall();
    g_menu->SetScreen(g_menu->Text(MENU_MAIN, 1));
    g_sceneYaw = 0.3f;
    g_scenePitch = -0.2f;
    g_sceneRoll = 0.1f;
    g_cameraDistance = -210.0f;
    const float y = ball->y;
    Frame({DIK_ESCAPE});
    EXPECT_EQ(g_app.gameState, GAME_STATE_PAUSE);
    EXPECT_FALSE(MouseExclusive());
    EXPECT_TRUE(AtRoot());
    EXPECT_TRUE(Resume()->visible);
    EXPECT_EQ(ball->y, y); // the paused frame runs no step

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
    EXPECT_TRUE(MouseExclusive());

    // The Pause key pauses too; the keys are asked in order up to the first pressed, so P,
    // held with it, is not taken.
    Frame({DIK_PAUSE, DIK_P});
    EXPECT_EQ(g_app.gameState, GAME_STATE_PAUSE);
    EXPECT_EQ(g_input.pressedKey.last, DIK_PAUSE);
}

TEST_F(FrameTest, EditorPauseKeepsTheMenuScreenAndReturnsToThePausedState)
{
    g_app.editorEnabled = 1;
    g_app.gameState = GAME_STATE_EDITOR;
    CMenuItem* screen = g_menu->FindItem(g_menu->Text(MENU_MAIN, 1));
    g_menu->currentScreen = screen;
    Frame({DIK_ESCAPE});
    EXPECT_EQ(g_app.gameState, GAME_STATE_PAUSE);
    EXPECT_EQ(g_menu->currentScreen, screen);
    EXPECT_TRUE(Resume()->visible);
    g_input.pressedKey = SInputRepeat{};
    Frame({DIK_ESCAPE});
    EXPECT_EQ(g_app.gameState, GAME_STATE_EDITOR);

    // Play paused between two balls (no ball, no fly-in, no countdown) with the editor
    // enabled goes back to play, not into the editor.
    g_app.gameState = GAME_STATE_PLAY;
    g_input.pressedKey = SInputRepeat{};
    Frame({DIK_ESCAPE});
    g_input.pressedKey = SInputRepeat{};
    Frame({DIK_ESCAPE});
    EXPECT_EQ(g_app.gameState, GAME_STATE_PLAY);
}

TEST_F(FrameTest, PauseKeysDoNothingInTheOtherStates)
{
    for (int state : {GAME_STATE_CONSTRUCTED, GAME_STATE_MENU, GAME_STATE_INTRO})
    {
        g_app.gameState = state;
        g_gameApp.introStarted = false;
        g_input.pressedKey = SInputRepeat{};
        Frame({DIK_ESCAPE});
        const int after = g_app.gameState;
        EXPECT_TRUE(after == state ||
                    (state == GAME_STATE_CONSTRUCTED && after == GAME_STATE_INTRO))
            << state;
        EXPECT_FALSE(Resume()->visible) << state;
    }
}

TEST_F(FrameTest, MinimisingPlayPausesIt)
{
    g_cameraDistance = -200.0f;
    g_gameApp.MsgProc(nullptr, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_FALSE(g_app.active);
    EXPECT_EQ(g_app.gameState, GAME_STATE_PAUSE);
    EXPECT_FLOAT_EQ(g_pauseCamera[3], -200.0f);
    Frame();
    EXPECT_FALSE(DrewAnything()); // nothing runs or draws while minimised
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
    auto press = [&](std::set<int> keys)
    {
        g_input.pressedKey = SInputRepeat{};
        Frame(std::move(keys));
    };
    press({DIK_MINUS});
    EXPECT_FLOAT_EQ(g_zoomDistance, -193.0f);
    press({DIK_EQUALS});
    EXPECT_FLOAT_EQ(g_zoomDistance, -190.0f); // -168 would be past the nearest limit
    for (int i = 0; i < 10; ++i)
        press({DIK_MINUS});
    EXPECT_FLOAT_EQ(g_zoomDistance, -300.0f);
    press({DIK_MINUS, DIK_EQUALS}); // both asked in one frame
    EXPECT_FLOAT_EQ(g_zoomDistance, -275.0f);

    g_game.introCamera = INTRO_PATH_2;
    press({DIK_MINUS, DIK_EQUALS});
    EXPECT_FLOAT_EQ(g_zoomDistance, -275.0f);
    // The keys are still asked, so a press during the fly-in is used up.
    EXPECT_EQ(g_input.pressedKey.last, DIK_EQUALS);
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
    FlyInToDistance(250);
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
    g_zoomDistance = -300.0f;
    FlyInToDistance(100);
    Frame({}, 0.01f);
    EXPECT_FLOAT_EQ(g_cameraDistance, -191.0f); // the fly-in's own move only
}

TEST_F(FrameTest, SceneKeysWrapAndWorkOnlyInPlay)
{
    auto press = [&](std::set<int> keys)
    {
        g_input.pressedKey = SInputRepeat{};
        Frame(std::move(keys));
    };
    g_field.basePlaneIndex = 14;
    g_field.backgroundIndex = 9;
    press({DIK_F5, DIK_F6});
    EXPECT_EQ(g_field.basePlaneIndex, 15);
    EXPECT_EQ(g_field.backgroundIndex, 10);
    press({DIK_F5, DIK_F6});
    EXPECT_EQ(g_field.basePlaneIndex, 0);
    EXPECT_EQ(g_field.backgroundIndex, 0);
    const int order = g_sound.musicOrder;
    press({DIK_F7});
    EXPECT_EQ(g_sound.musicOrder, order == 0 ? 20 : 0);
    // An index from a level file beyond the pictures wraps to the first.
    g_field.backgroundIndex = 300;
    press({DIK_F6});
    EXPECT_EQ(g_field.backgroundIndex, 0);

    // The editor has F5 to F7 of its own (files and level sets): here its one level set holds
    // no file, so they leave the scene as it is.
    struct
    {
        char folders[LEVEL_SET_COUNT][LEVEL_SET_FOLDER_SIZE];
        bool set2, set3, set4;
    } kept = {{}, g_app.hasLevelSet2, g_app.hasLevelSet3, g_app.hasLevelSet4};
    std::memcpy(kept.folders, g_app.levelSetFolders, sizeof kept.folders);
    std::snprintf(g_app.levelSetFolders[0], LEVEL_SET_FOLDER_SIZE, "no level set here\\");
    g_app.hasLevelSet2 = g_app.hasLevelSet3 = g_app.hasLevelSet4 = false;
    g_app.levelSet = 0;
    for (int state : {GAME_STATE_MENU, GAME_STATE_EDITOR, GAME_STATE_PAUSE})
    {
        g_app.gameState = state;
        const int before = g_sound.musicOrder;
        press({DIK_F5, DIK_F6, DIK_F7});
        EXPECT_EQ(g_field.basePlaneIndex, 0) << state;
        EXPECT_EQ(g_field.backgroundIndex, 0) << state;
        EXPECT_EQ(g_sound.musicOrder, before) << state;
    }
    std::memcpy(g_app.levelSetFolders, kept.folders, sizeof kept.folders);
    g_app.hasLevelSet2 = kept.set2;
    g_app.hasLevelSet3 = kept.set3;
    g_app.hasLevelSet4 = kept.set4;
}

TEST_F(FrameTest, ScoreCountsUpAtFifteenHundredPerSecondAndStopsAtTheScore)
{
    char panel[GAME_TEXT_SIZE];
    std::strcpy(panel, g_game.panelTexts[2]);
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
    std::strcpy(g_game.panelTexts[2], panel);
}

TEST_F(FrameTest, ScoreTextStaysWithinItsBufferForALongPanelText)
{
    char panel[GAME_TEXT_SIZE];
    std::strcpy(panel, g_game.panelTexts[2]);
    std::memset(g_game.panelTexts[2], 'x', GAME_TEXT_SIZE - 1);
    g_game.panelTexts[2][GAME_TEXT_SIZE - 1] = 0;
    g_game.score = 10;
    Frame();
    EXPECT_EQ(std::strlen(g_game.scoreText), (size_t)GAME_HUD_TEXT_SIZE - 1);
    std::strcpy(g_game.panelTexts[2], panel);
}

TEST_F(FrameTest, InactiveFrameDoesNothing)
{
    FlyingBall();
    g_app.active = false;
    Frame({DIK_ESCAPE}, 0.05f);
    EXPECT_FALSE(DrewAnything());
    EXPECT_EQ(g_input.pressedKey.last, 0); // no key was asked
    EXPECT_EQ(g_app.gameState, GAME_STATE_PLAY);
}

// On the create screen of the pause menu P is a letter of the name and Escape a key without a
// character: neither ends the pause.
TEST_F(FrameTest, OnTheCreateScreenThePauseKeysAreTyped)
{
    g_app.gameState = GAME_STATE_PAUSE;
    g_app.lastPlayer = 0;
    std::strcpy(g_app.players[0].name, "ANN");
    OnOpenPlayers();
    OnCreatePlayer();
    ASSERT_TRUE(CreateScreenShown());
    for (int key : {DIK_P, DIK_ESCAPE, DIK_PAUSE})
    {
        g_input.pressedKey = SInputRepeat{};
        Frame({key});
        Frame();
        EXPECT_EQ(g_app.gameState, GAME_STATE_PAUSE) << key;
    }
    EXPECT_STREQ(g_app.players[1].name, "P");
    // Elsewhere P resumes the game.
    g_menu->SetScreen("");
    g_input.pressedKey = SInputRepeat{};
    Frame({DIK_P});
    EXPECT_EQ(g_app.gameState, GAME_STATE_PLAY);
    std::memset(g_app.players, 0, sizeof g_app.players);
    g_app.lastPlayer = -1;
}

// A key and a click together end the game-over pause once: the score is entered once, under
// the player's name, and the high-score screen shows it.
TEST_F(FrameTest, GameOverEndsOnceOnAKeyOrAClick)
{
    char tmpl[] = "/tmp/qv-frame-scores-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    std::snprintf(g_app.appDataPath, sizeof g_app.appDataPath, "%s\\", dir.c_str());
    g_app.lastPlayer = 0;
    std::strcpy(g_app.players[0].name, "ANN");
    g_game.gameOver = true;
    g_game.score = 300;
    g_input.mouseState.rgbButtons[0] = 0x80;
    Frame({DIK_A});
    EXPECT_FALSE(g_game.gameOver);
    EXPECT_EQ(g_app.gameState, GAME_STATE_MENU);
    ASSERT_NE(g_menu->currentScreen, nullptr);
    EXPECT_STREQ(g_menu->currentScreen->label, g_menu->Text(MENU_MAIN, 4));
    g_highScores.Load(HIGH_SCORES_FILE, 0);
    EXPECT_STREQ(g_highScores.names[0], "ANN");
    EXPECT_STREQ(g_highScores.scores[0], "300");
    EXPECT_STRNE(g_highScores.names[1], "ANN");
    g_app.appDataPath[0] = 0;
    std::memset(g_app.players, 0, sizeof g_app.players);
    g_app.lastPlayer = -1;
    std::filesystem::remove_all(dir);
}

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

// Last: the cleanup at the window's destruction releases every owner (the suite's end
// destroys the window again, which finds nothing left).
namespace
{
using Cleanup = FrameTest;

TEST_F(Cleanup, ReleasesEveryOwner)
{
    FlyingBall();
    ASSERT_NE(g_font.panel, nullptr);
    ASSERT_NE(g_machine.models.Find(MODEL_ROCKET), nullptr);
    g_gameApp.Cleanup();
    EXPECT_EQ(g_balls.count, 0);
    EXPECT_EQ(g_font.panel, nullptr);
    EXPECT_EQ(g_machine.models.Find(MODEL_ROCKET), nullptr);
    EXPECT_EQ(g_input.mouse, nullptr);
    EXPECT_EQ(g_input.keyboard, nullptr);
    EXPECT_FALSE(BASS_ChannelPlay(g_sound.music, TRUE));
    EXPECT_EQ(g_editorFont, nullptr);
}
} // namespace
