// What the shots' flight, hits and drawing share: the facts of each kind and one step's counters.
#pragma once

#include "game/machine.h"

// Depth tests of the shots that meet blocks cell by cell in every layer.
static constexpr float SHOT_UP_TO_Z = -1; // any cell at or behind the shot's depth

struct SShotFacts
{
    float speed;
    float size;
    int sound;        // played when it starts; -1 none
    bool endsAtWalls; // it dies at the side and top walls
    float zTolerance; // block cells in every layer: depth band, or SHOT_UP_TO_Z; 0 other tests
};

// The facts of a kind (0..8).
const SShotFacts& ShotFacts(int kind);

// What one step of the shots counts: the deaths, the mixers killed, the trail stops and the
// shells met before the first trail stop.
struct SShotStep
{
    int removed = 0;
    int mixersKilled = 0;
    int trailStops = 0;
    int shellIndex = 0;
};

void NormaliseDirection(SShot& shot);
// (x, y) += (y, -x) x k: a turn to the right for a positive k.
void TurnAside(float& x, float& y, float k);
// The heading an airplane is drawn with, and the one its bombs lie along.
float AirplaneHeading(const SShot& shot);
float BombHeading(const SShot& shot);
// The bonus of a supply crate, drawn from the clock by the kinds' groups.
int CrateBonusKind(DWORD clock);

void ShotBurst(float x, float y, float z, D3DCOLOR colour, int type, int texture);
void ShotSplinters(float x, float y, float z, D3DCOLOR colour, int kind);
void KillShot(SShot& shot, SShotStep& step);
// The blocks a living shot meets in this step, by its kind; the destroyed ones removed.
void HitShotBlocks(SShot& shot, float dt, SShotStep& step);
