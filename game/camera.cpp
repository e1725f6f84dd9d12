/*
 * Keeps the scene's angles and the camera distance in shared globals and turns them into the view
 * and projection matrices given to the device. Zoom moves only a target distance, and
 * EaseCameraToZoom brings the real one to it frame by frame; both, like the mouse look, do nothing
 * while a fly-in runs. StartIntroCamera sets the pose a fly-in starts from. Changes reach the
 * screen only through a later SetupCamera.
 */
#include "game/camera.h"

#include "engine/appstate.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "game/game.h"
#include "game/machine.h"

float g_pauseCamera[4] = {0.0f, 0.0f, 0.0f, 0.0f};
float g_zoomDistance = ZOOM_START;

bool FlyInRunning()
{
    return g_game.introCamera != INTRO_NONE;
}

void Zoom(float change)
{
    if (FlyInRunning())
        return;
    const float z = g_zoomDistance + change;
    // The farthest limit is the lower number, so zooming out means a negative change.
    g_zoomDistance = z <= ZOOM_FARTHEST ? ZOOM_FARTHEST : z >= ZOOM_NEAREST ? ZOOM_NEAREST : z;
}

void EaseCameraToZoom(float frameTime)
{
    if (FlyInRunning())
        return;
    // At most 100 units a second, cut at the target so it cannot swing past: a 0.02 s frame moves
    // 2 units, and a gap of 1.5 closes exactly.
    const float move = 100.0f * frameTime;
    if (g_cameraDistance < g_zoomDistance)
        g_cameraDistance =
            g_cameraDistance + move > g_zoomDistance ? g_zoomDistance : g_cameraDistance + move;
    else if (g_cameraDistance > g_zoomDistance)
        g_cameraDistance =
            g_cameraDistance - move < g_zoomDistance ? g_zoomDistance : g_cameraDistance - move;
}

void SavePauseCamera()
{
    g_pauseCamera[0] = g_sceneYaw;
    g_pauseCamera[1] = g_scenePitch;
    g_pauseCamera[2] = g_sceneRoll;
    g_pauseCamera[3] = g_cameraDistance;
}

void RestorePauseCamera()
{
    g_sceneYaw = g_pauseCamera[0];
    g_scenePitch = g_pauseCamera[1];
    g_sceneRoll = g_pauseCamera[2];
    g_cameraDistance = g_pauseCamera[3];
}

void UpdateMouseLook()
{
    if (!g_input.IsButtonDown(1) || FlyInRunning())
        return;
    TurnScene(g_app.gameState, (float)g_input.mouseState.lX, (float)g_input.mouseState.lY);
}

void SetupCamera()
{
    BuildCamera(g_cameraDistance, g_app.gameState == GAME_STATE_PLAY, g_machine.Shaking(),
                g_machine.shakeValue, g_app.backBufferDesc.Width, g_app.backBufferDesc.Height,
                &g_viewMatrix, &g_projectionMatrix);
    g_app.device->SetTransform(D3DTS_VIEW, &g_viewMatrix);
    g_app.device->SetTransform(D3DTS_PROJECTION, &g_projectionMatrix);
}

void CGame::StartIntroCamera(int type)
{
    const float l = levelCameraDistance;
    switch (type)
    {
    case INTRO_PATH_1:
        g_sceneYaw = 0.0f;
        g_scenePitch = 2.5132742f; // 0.8 pi
        g_cameraDistance = -l - 200.0f;
        break;
    case INTRO_PATH_2:
        g_sceneYaw = -D3DX_PI;
        g_scenePitch = 1.7951958f; // 4 pi / 7
        g_cameraDistance = -l - 325.0f;
        break;
    case INTRO_PATH_3:
        g_sceneYaw = D3DX_PI;
        g_scenePitch = D3DX_PI;
        g_cameraDistance = -l - 50.0f;
        break;
    default:
        // An unknown type changes nothing and starts no fly-in.
        return;
    }
    g_sceneRoll = 0.0f;
    introCamera = type;
}
