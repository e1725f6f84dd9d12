// The camera of play and the editor: the distance the zoom keys and the wheel choose and the
// easing toward it, the camera saved by a pause, mouse look and the view and projection.
#pragma once

static constexpr float ZOOM_START = -168.0f;
static constexpr float ZOOM_NEAREST = -190.0f;
static constexpr float ZOOM_FARTHEST = -300.0f;
static constexpr float ZOOM_KEY_STEP = 25.0f;
static constexpr float ZOOM_WHEEL_FACTOR = 0.1f;

// Scene yaw, pitch, roll and camera distance saved by a pause.
extern float g_pauseCamera[4];
// The camera distance chosen by the zoom keys and the wheel.
extern float g_zoomDistance;

// True while a level start's fly-in moves the camera.
bool FlyInRunning();
// The zoom distance moved by change within its limits (not during a fly-in).
void Zoom(float change);
// The camera distance moves toward the zoom distance at 100 per second (not during a fly-in).
void EaseCameraToZoom(float frameTime);
void SavePauseCamera();
void RestorePauseCamera();
// Right-button drag turns the scene (not during a fly-in).
void UpdateMouseLook();
// View and projection of the current camera, shaken while the bat shakes.
void SetupCamera();
