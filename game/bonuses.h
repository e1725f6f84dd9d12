// Falling bonuses. Until the bonus manager is built only the records, the list and the model
// list exist.
#pragma once

#include "engine/meshlist.h"
#include "engine/ptrlist.h"

// Model of the shadow blob in the bonus models.
static constexpr int BONUS_MODEL_SHADOW = 20;

// States of a bonus.
static constexpr int BONUS_STATE_DEAD = 0;
static constexpr int BONUS_STATE_SHRINKING = 1;
static constexpr int BONUS_STATE_FALLING = 2;
static constexpr int BONUS_STATE_SHOWN = 3;

static constexpr int BONUS_KIND_COUNT = 29;
static constexpr int BONUS_MISSILE = 0;
static constexpr int BONUS_TRIPLE = 1;
static constexpr int BONUS_MAGNET = 2;
static constexpr int BONUS_FIRE_BALL = 3;
static constexpr int BONUS_MACHINE_GUN = 4;
static constexpr int BONUS_GUN = 5;
static constexpr int BONUS_SMALL_BALL = 6;
static constexpr int BONUS_LARGE_BALL = 7;
static constexpr int BONUS_INCREASE = 8;
static constexpr int BONUS_DECREASE = 9;
static constexpr int BONUS_SPEED_UP = 10;
static constexpr int BONUS_SPEED_DOWN = 11;
static constexpr int BONUS_BOMBER = 12;
static constexpr int BONUS_LIFE = 13;
static constexpr int BONUS_WAVE = 14;
static constexpr int BONUS_DOT_CON = 15;
static constexpr int BONUS_RANDOM = 16;
static constexpr int BONUS_MILLS = 17;
static constexpr int BONUS_SCORE_1000 = 18;
static constexpr int BONUS_NEXT = 19;
static constexpr int BONUS_NORMAL_BALL = 20;
static constexpr int BONUS_CRAZY_BALL = 21;
static constexpr int BONUS_SHIELD = 22;
static constexpr int BONUS_SCORE_2000 = 23;
static constexpr int BONUS_SCORE_3000 = 24;
static constexpr int BONUS_DOUBLE_BALL = 25;
static constexpr int BONUS_HEXAGON = 26;
static constexpr int BONUS_ION_CANNON = 27;
static constexpr int BONUS_BATTERY = 28;

class CBonus
{
public:
    float x, y, z;
    float dirX, dirY, dirZ;
    BYTE kind;
    BYTE drawnKind;
    float catchHalfHeight, catchHalfWidth;
    int state;
    float speed;
    float spinAngle;
    int hopCount, hopsLeft;
    float hopDirX, hopDirY, hopDirZ;
    float hopHeight;
    float bobValue, bobDirection;
    float pulseValue, pulseDirection;
    float shadowValue, shadowDirection; // 0.4..0.65
    float appearScale;                  // overall size factor
    float swingValue, swingDirection;
};

class CBonuses
{
public:
    CBonuses();
    ~CBonuses();

    // Every bonus freed; true. Declared until the bonus manager is built.
    bool Clear();
    // A bonus of the kind (0..28) appears at (x, y, z), falling, or shown still on a help page;
    // kind -1 drops nothing.
    void Drop(IDirect3DDevice9* device, float x, float y, float z, int kind, bool shown);

    CPtrList* list; // of CBonus
    CMeshList meshes;
};

extern CBonuses g_bonuses;
extern CBonuses g_helpBonuses;
