// The frame: the program's state machine, run once per loop pass while the application is
// active.
#include "app/frame.h"

#include "app/gameapp.h"
#include "app/hud.h"
#include "editor/editor.h"
#include "engine/font.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/sound.h"
#include "game/camera.h"
#include "game/field.h"
#include "game/game.h"
#include "game/lasertowers.h"
#include "game/sky.h"
#include "game/world.h"
#include "menu/highscores.h"
#include "menu/menu.h"
#include "menu/menucallbacks.h"
#include "menu/menuscreens.h"
#include "menu/pause.h"
#include "menu/players.h"
#include "platform/dinput/dinput.h"

#include <cstdio>

namespace
{

constexpr D3DCOLOR CURSOR_COLOUR = 0xFFFFFFFF;

// The keys are asked in this order, up to the first that reports a press.
bool PauseKeyPressed()
{
    return g_input.IsKeyPressed(DIK_ESCAPE) || g_input.IsKeyPressed(DIK_PAUSE) ||
           g_input.IsKeyPressed(DIK_P);
}

void PauseKeys()
{
    if (!PauseKeyPressed())
        return;
    switch (g_app.gameState)
    {
    case GAME_STATE_PLAY:
        PauseGame(true);
        break;
    case GAME_STATE_EDITOR:
        PauseGame(false);
        break;
    case GAME_STATE_PAUSE:
        ResumeGame();
        break;
    default:
        break;
    }
}

// Both keys are asked every frame, so a press during a fly-in is used up.
void ZoomKeys()
{
    if (g_input.IsKeyPressed(DIK_MINUS))
        Zoom(-ZOOM_KEY_STEP);
    if (g_input.IsKeyPressed(DIK_EQUALS))
        Zoom(ZOOM_KEY_STEP);
}

void SceneKeys()
{
    if (g_input.IsKeyPressed(DIK_F5) && ++g_field.basePlaneIndex > FIELD_BASE_PLANES - 1)
        g_field.basePlaneIndex = 0;
    if (g_input.IsKeyPressed(DIK_F6) && ++g_field.backgroundIndex > FIELD_BACKGROUNDS - 1)
        g_field.backgroundIndex = 0;
    if (g_input.IsKeyPressed(DIK_F7))
        g_sound.ToggleMusicOrder();
}

void CountScore(float frameTime)
{
    const unsigned score = (unsigned)g_game.score;
    if (!(g_game.displayedScore < (float)score))
        return;
    g_game.displayedScore += 1500.0f * frameTime;
    if ((unsigned)g_game.displayedScore > score)
        g_game.displayedScore = (float)score;
    // Cut to the heads-up text's size: the panel text from the text file may be longer.
    if (std::snprintf(g_game.scoreText, sizeof(g_game.scoreText), "%s%i", g_game.panelTexts[2],
                      (int)g_game.displayedScore) < 0)
        g_game.scoreText[0] = 0;
}

// Minimised: sound paused, the mouse let go, play paused; true while nothing may run.
bool StopWhileMinimised(CGameApp& app)
{
    if (IsIconic(app.mainWindow) && app.active)
    {
        app.active = false;
        g_sound.Pause();
        if (g_input.mouse)
            g_input.mouse->Unacquire();
        PauseOnMinimise();
    }
    return !app.active;
}

void GlobalKeys(int gameState)
{
    TypePlayerName();
    // On the create screen Escape and P are typed, not pause keys.
    if (!CreateScreenShown())
        PauseKeys();
    ZoomKeys();
    if (gameState == GAME_STATE_PLAY)
        SceneKeys();
}

// Start-up: the music starts and the loading screen fades out into the main menu.
void RunStartUp(CGameApp& app)
{
    if (app.gameState == GAME_STATE_CONSTRUCTED)
    {
        app.gameState = GAME_STATE_INTRO;
        g_input.SetMouseExclusive(false);
        g_sound.Play(g_sound.musicIndex, true, true);
    }
    if (app.gameState == GAME_STATE_INTRO && RunIntro(app.frameTime))
    {
        app.gameState = GAME_STATE_MENU;
        g_input.SetMouseExclusive(false);
        if (app.currentPlayer == -1)
            OnCreatePlayer();
    }
}

// The menus; false when they started a game, which begins in the next frame.
bool RunMenus(float frameTime)
{
    g_font.Animate(frameTime);
    if (g_menu)
        g_menu->Animate(frameTime);
    DrawMenuBackdrop(frameTime);
    if (g_menu)
    {
        g_menu->HandleInput();
        g_menu->UpdateHover();
    }
    if (g_app.gameState == GAME_STATE_PLAY)
        return false;
    if (g_menu)
        g_menu->Draw(frameTime);
    DrawMenuTexts(frameTime);
    return true;
}

void DrawPlay(IDirect3DDevice9* device, float frameTime)
{
    DrawWorld(device, frameTime);
    DrawHud(frameTime);
    EaseCameraToZoom(frameTime);
}

void DrawEditor(CGameApp& app)
{
    DrawSky(app.device);
    g_field.RenderBase();
    g_laserTowers.Render();
    // Once a second the frame time becomes the mean of the last second, for this frame.
    app.UpdateFps();
    g_editor.Frame(app.frameTime);
}

void WheelZoom()
{
    if (!FlyInRunning() && g_input.wheel != 0.0f)
    {
        Zoom(g_input.wheel * ZOOM_WHEEL_FACTOR);
        g_input.wheel = 0.0f;
    }
}

void DrawMenuCursor()
{
    g_font.DrawCursor(g_input.GetAxis(1), g_input.GetAxis(2), g_app.uiScaleX, g_app.uiScaleY,
                      CURSOR_COLOUR);
}

// A typed character or a mouse click ends the game-over pause, once.
void EndGameOverOnInput()
{
    if (g_game.gameOver && g_input.ReadTypedChar() != 0)
        FinishGameOver();
    if (g_game.gameOver && (g_input.IsButtonClicked(0) || g_input.IsButtonClicked(1)))
        FinishGameOver();
}

// The scene of one frame; false when the menus started a game and the frame ends unpresented.
bool DrawScene(CGameApp& app)
{
    SetupSceneLight();
    SetupCamera();
    RunStartUp(app);
    if (app.gameState == GAME_STATE_MENU || app.gameState == GAME_STATE_PAUSE)
    {
        if (!RunMenus(app.frameTime))
            return false;
    }
    if (app.gameState == GAME_STATE_PLAY)
    {
        DrawPlay(app.device, app.frameTime);
        WheelZoom();
    }
    else if (app.gameState == GAME_STATE_EDITOR)
    {
        DrawEditor(app);
    }
    else if (app.gameState != GAME_STATE_INTRO)
    {
        DrawMenuCursor();
    }
    EndGameOverOnInput();
    return true;
}

} // namespace

void PauseOnMinimise()
{
    if (g_app.gameState == GAME_STATE_PLAY)
        PauseGame(true);
}

void ForEachPlayStep(float frameTime, void (*step)(float dt))
{
    float remaining = frameTime;
    for (;;)
    {
        step(remaining > PLAY_STEP ? PLAY_STEP : remaining);
        if (!(remaining > PLAY_STEP))
            break;
        remaining -= PLAY_STEP;
    }
}

HRESULT CGameApp::Frame()
{
    if (StopWhileMinimised(*this))
        return 0;
    CheckDevice();
    UpdateMouseLook();
    GlobalKeys(gameState);
    if (gameState == GAME_STATE_PLAY)
    {
        ForEachPlayStep(frameTime, UpdateWorld);
        CountScore(frameTime);
    }

    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    if (SUCCEEDED(device->BeginScene()))
    {
        const bool present = DrawScene(*this);
        device->EndScene();
        if (!present)
            return 0;
    }
    if (device->Present(nullptr, nullptr, nullptr, nullptr) == D3DERR_DEVICELOST)
        deviceLost = true;
    return 0;
}
