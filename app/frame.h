// The frame's own state: the state a pause returns to.
#pragma once

static constexpr float PLAY_STEP = 0.02f;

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
// The intro state's clock (the loading screen's fade is drawn by the loading sequence): true
// once 0.75 s of intro frames have passed.
bool RunIntro(float dt);
