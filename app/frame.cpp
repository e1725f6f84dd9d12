// The frame: the program's state machine, run once per loop pass while the application is
// active.
#include "app/frame.h"

#include "app/framecalls.h"
#include "app/gameapp.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "game/camera.h"
#include "game/field.h"
#include "game/game.h"
#include "platform/dinput/dinput.h"

#include <cstdio>

int g_pausedState = GAME_STATE_PLAY;

namespace
{

void PlayStep(float step)
{
    SFrameCalls& c = g_frameCalls;
    g_gameApp.frameTime = step;
    c.updateBlockField(step);
    c.updateMachine(step);
    c.updateGame(step);
    c.updateBalls(step);
    c.updateSplinters(step);
    c.updateBonuses(step);
    c.updateExplosions(step);
    c.updateLaserTowers(step);
    c.updateLasers(step);
    c.updateMessages(step);
    c.updateMixers(step);
    c.updateBreakApart(step);
}

void PauseKeys()
{
    SFrameCalls& c = g_frameCalls;
    if (!c.keyPressed(DIK_ESCAPE) && !c.keyPressed(DIK_PAUSE) && !c.keyPressed(DIK_P))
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

void ZoomKeys()
{
    SFrameCalls& c = g_frameCalls;
    if (c.keyPressed(DIK_MINUS))
        Zoom(-ZOOM_KEY_STEP);
    if (c.keyPressed(DIK_EQUALS))
        Zoom(ZOOM_KEY_STEP);
}

void SceneKeys()
{
    SFrameCalls& c = g_frameCalls;
    if (c.keyPressed(DIK_F5) && ++g_field.basePlaneIndex > FIELD_BASE_PLANES - 1)
        g_field.basePlaneIndex = 0;
    if (c.keyPressed(DIK_F6) && ++g_field.backgroundIndex > FIELD_BACKGROUNDS - 1)
        g_field.backgroundIndex = 0;
    if (c.keyPressed(DIK_F7))
        c.toggleMusicOrder();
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

void DrawPlay(IDirect3DDevice9* device)
{
    SFrameCalls& c = g_frameCalls;
    c.drawSky();
    c.drawMixers();
    c.renderBase();
    c.renderLaserTowers();
    c.renderBalls();
    c.renderSplinters();
    c.renderBlocks();
    c.renderMachine();
    c.drawBreakApart();
    c.drawShadows();
    c.renderBonuses();
    c.drawSideLines();
    c.drawMessages();
    // The point-sprite effects' buffers are made for software vertex processing.
    device->SetSoftwareVertexProcessing(TRUE);
    c.renderTraces();
    c.renderMachineEffects();
    c.renderLasers();
    c.renderExplosions();
    device->SetSoftwareVertexProcessing(FALSE);
    c.drawHud();
}

} // namespace

void PauseGame(bool menuToRoot)
{
    SavePauseCamera();
    g_pausedState = g_app.gameState;
    g_app.gameState = GAME_STATE_PAUSE;
    g_frameCalls.setMouseExclusive(false);
    g_frameCalls.showPauseMenu(menuToRoot);
}

void ResumeGame()
{
    RestorePauseCamera();
    g_app.gameState = g_pausedState == GAME_STATE_EDITOR ? GAME_STATE_EDITOR : GAME_STATE_PLAY;
    g_frameCalls.setMouseExclusive(true);
}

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
    SFrameCalls& c = g_frameCalls;

    // 1. Minimised: pause and draw nothing until the window is back.
    if (IsIconic(mainWindow) && active)
    {
        active = false;
        c.pauseSound();
        c.unacquireMouse();
        PauseOnMinimise();
    }
    if (!active)
        return 0;

    // 2. Device check.
    const HRESULT level = device->TestCooperativeLevel();
    if (level == D3DERR_DEVICENOTRESET)
        c.resetDevice();
    else if (level == D3DERR_DEVICELOST)
        c.rebuildDevice();

    // 3 to 7. Mouse look, name typing and the global keys.
    c.updateMouseLook();
    c.typeName();
    PauseKeys();
    ZoomKeys();
    if (gameState == GAME_STATE_PLAY)
        SceneKeys();

    // 8, 9. The world in fixed steps, then the score counter.
    if (gameState == GAME_STATE_PLAY)
    {
        const float whole = frameTime;
        ForEachPlayStep(whole, PlayStep);
        frameTime = whole;
        CountScore(frameTime);
    }

    // 10, 11.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    if (SUCCEEDED(device->BeginScene()))
    {
        c.setupSceneLight();
        c.setupCamera();

        // 12, 13. Start-up: the music starts and the loading screen fades out.
        if (gameState == GAME_STATE_CONSTRUCTED)
        {
            gameState = GAME_STATE_INTRO;
            c.setMouseExclusive(false);
            c.startMusic();
        }
        if (gameState == GAME_STATE_INTRO && c.intro(frameTime))
        {
            gameState = GAME_STATE_MENU;
            c.setMouseExclusive(false);
            if (currentPlayer == -1)
                c.onCreatePlayer();
        }

        // 14. Menus; a game started from them begins in the next frame.
        if (gameState == GAME_STATE_MENU || gameState == GAME_STATE_PAUSE)
        {
            c.animateFont(frameTime);
            c.animateMenu(frameTime);
            c.drawMenuScreens(frameTime);
            c.handleMenuInput();
            c.updateMenuHover();
            if (gameState == GAME_STATE_PLAY)
            {
                device->EndScene();
                return 0;
            }
            c.drawMenu(frameTime);
            c.drawMenuTexts(frameTime);
        }

        // 15, 16. Play and the editor.
        if (gameState == GAME_STATE_PLAY)
        {
            DrawPlay(device);
        }
        else if (gameState == GAME_STATE_EDITOR)
        {
            c.drawSky();
            c.renderBase();
            c.renderLaserTowers();
            c.editorFrame(frameTime);
        }

        // 17. Wheel zoom in play, the cursor in the menus.
        if (gameState == GAME_STATE_PLAY)
        {
            if (!FlyInRunning() && g_input.wheel != 0.0f)
            {
                Zoom(g_input.wheel * ZOOM_WHEEL_FACTOR);
                g_input.wheel = 0.0f;
            }
        }
        else if (gameState != GAME_STATE_EDITOR && gameState != GAME_STATE_INTRO)
        {
            float scaleX = 1.0f, scaleY = 1.0f;
            c.menuScale(scaleX, scaleY);
            c.drawCursor(c.axis(1), c.axis(2), scaleX, scaleY, 0xFFFFFFFF);
        }

        // 18. A key or a mouse click ends the game-over pause, once.
        if (g_game.gameOver && c.readTypedChar() != 0)
            c.finishGameOver();
        if (g_game.gameOver && (c.buttonClicked(0) || c.buttonClicked(1)))
            c.finishGameOver();

        device->EndScene();
    }

    // 19.
    if (device->Present(nullptr, nullptr, nullptr, nullptr) == D3DERR_DEVICELOST)
        deviceLost = true;
    return 0;
}
