// The heads-up display of play: panels with the status texts, the super-weapon gauge, the
// battery icon and the column of running weapons and timed bonuses.
#pragma once

#include "platform/d3dx9/d3dx9math.h"

class CMachine;

// The gauge's pulse, kept between frames.
struct SHudState
{
    float pulse = 20;
    float pulseDirection = 1;
};
extern SHudState g_hud;

// One row of the status column: a running weapon or timed bonus with its bonus icon.
struct SHudRow
{
    bool shown;
    int kind; // bonus kind of the icon
    float scale;
    float seconds;
    bool weapon; // the weapon row: ammunition or magnet time
};
static constexpr int HUD_ROWS = 5;

// The column's rows in their order: weapon, laser towers, Cr.Ball, Hexagon, Shield.
void StatusRows(const CMachine& m, float towersTime, SHudRow (&rows)[HUD_ROWS]);
// Where the icon of the row with `above` shown rows over it stands, in front of the camera.
D3DXVECTOR3 StatusIconPosition(int above);

// One play frame's display.
void DrawHud(float dt);
