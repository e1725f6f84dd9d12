// The balls in play. Until the ball manager is built only the records and the list exist.
#pragma once

#include "engine/ptrlist.h"
#include "game/collision.h"

static constexpr BYTE BALL_MODE_BIG = 2;
static constexpr BYTE BALL_MODE_FIRE = 4;

// One ball; it begins like a sphere (position and radius).
struct SBall : SSphere
{
    float dirX, dirY, dirZ;
    float splitX, splitY, splitZ;
    float roll;
    float speed;
    BYTE held;
    BYTE inPlay;
    BYTE served;
};

class CBalls
{
public:
    CBalls();
    ~CBalls();

    bool HasMode(BYTE mode) const { return (modeFlags & mode) != 0; }

    D3DMATERIAL9 material;
    float crBallTime;
    float hexagonTime;
    float wobblePulse;
    float wobblePulseDirection;
    CPtrList* list; // of SBall
    BYTE count;
    BYTE modeFlags;
};

extern CBalls g_balls;
