// The frame's fixed play step and its helpers.
#pragma once

static constexpr float PLAY_STEP = 0.02f;

// A minimised window pauses play.
void PauseOnMinimise();
// Runs step(dt) over the frame time in steps of at most PLAY_STEP.
void ForEachPlayStep(float frameTime, void (*step)(float dt));
// The intro state's clock (the loading screen's fade is drawn by the loading sequence): true
// once 0.75 s of intro frames have passed.
bool RunIntro(float dt);
