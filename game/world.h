// The world in play: one play step of every owner in its order, and the play drawing up to the
// heads-up display.
#pragma once

#include "platform/d3d9/d3d9.h"

// One play step of dt seconds (at most the frame's step): block field, bat, level flow, balls,
// splinter bursts, bonuses, explosions, laser towers, laser beams, floating messages, mixers,
// and the bat's break-apart.
void UpdateWorld(float dt);

// The play drawing of one frame of frameTime seconds: sky, mixers, base plane, laser towers,
// balls, splinter bursts, blocks, bat and its break-apart, shadows, bonuses, side lines and
// floating messages; then the point-sprite effects (ball traces, the bat's effects, laser beams,
// explosions) with software vertex processing switched on around them.
void DrawWorld(IDirect3DDevice9* device, float frameTime);
