// The start-up splash sequence: each picture fades in, holds and fades out, then the loading
// screen fades in at progress 0 and the sequence ends.
#pragma once

#include <functional>

struct SSplashState
{
    int stage = 0;      // 0 .. stageCount - 1; the last is the loading screen
    int stageCount = 1; // pictures + 1
    float brightness = 0;
    float hold = 2;
    bool skip = false; // held key or button seen: on to the loading screen
    bool done = false;
};

static constexpr float SPLASH_FADE_SPEED = 500; // brightness per second
static constexpr float SPLASH_HOLD = 2;         // seconds at full brightness

// One pass of dt seconds; skipHeld is asked on picture stages while no skip is requested.
void StepSplash(SSplashState& s, float dt, const std::function<bool()>& skipHeld);
