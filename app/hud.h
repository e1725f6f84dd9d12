// The heads-up display of play: panels with the status texts, the super-weapon gauge, the
// battery icon and the column of running weapons and timed bonuses; the camera easing.
#pragma once

#include <functional>

// Links to the parts the display reads or draws through; each starts as its owner's call (or a
// stand-in while the owner is not built). Tests replace them.
struct SHudLinks
{
    std::function<float()> laserTowersTime;          // seconds left, 0: off
    std::function<void(float dt)> updateHelpBonuses; // turns the icon models
    std::function<void(float x, float y, float z, int kind, float scale)> drawBonusKindAt;
};

extern SHudLinks g_hudLinks;
void ResetHudLinks();

// The gauge's pulse, kept between frames.
struct SHudState
{
    float pulse = 20;
    float pulseDirection = 1;
};
extern SHudState g_hud;

// One play frame's display.
void DrawHud(float dt);
