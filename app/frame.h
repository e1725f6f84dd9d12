// The frame's own state: the pause camera, the zoom distance and the state a pause returns to.
#pragma once

static constexpr float PLAY_STEP = 0.02f;
static constexpr float ZOOM_START = -168.0f;
static constexpr float ZOOM_NEAREST = -190.0f;
static constexpr float ZOOM_FARTHEST = -300.0f;

// Scene yaw, pitch, roll and camera distance saved by a pause.
extern float g_pauseCamera[4];
extern float g_zoomDistance;
// Play or editor: where the pause menu goes back to.
extern int g_pausedState;

// Play or the editor becomes the pause menu; the menu goes to its root screen when asked.
void PauseGame(bool menuToRoot);
// The end of a pause (its keys or the Resume item): camera back, the paused state again.
void ResumeGame();
// A minimised window pauses play.
void PauseOnMinimise();
// Runs step(dt) over the frame time in steps of at most PLAY_STEP.
void ForEachPlayStep(float frameTime, void (*step)(float dt));
// The camera distance moves toward the zoom distance at 100 per second (not during a fly-in).
void EaseCameraToZoom(float frameTime);
// The intro state's clock (the loading screen's fade is drawn by the loading sequence): true
// once 0.75 s of intro frames have passed.
bool RunIntro(float dt);
