// Falling bonuses: the kinds, one bonus record, and the manager that adds, moves, draws and frees
// them, with the two timed events of play (the Next bonus and the supply airplane).
#pragma once

#include "engine/meshlist.h"
#include "engine/ptrlist.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9math.h"

// The 29 kinds; -1 stands for no bonus in a block.
enum EBonusKind
{
    BONUS_NONE = -1,
    BONUS_MISSILE = 0,
    BONUS_TRIPLE = 1,
    BONUS_MAGNET = 2,
    BONUS_FIRE_BALL = 3,
    BONUS_MACHINE_GUN = 4,
    BONUS_GUN = 5,
    BONUS_SMALL_BALL = 6,
    BONUS_LARGE_BALL = 7,
    BONUS_INCREASE = 8,
    BONUS_DECREASE = 9,
    BONUS_SPEED_UP = 10,
    BONUS_SPEED_DOWN = 11,
    BONUS_BOMBER = 12,
    BONUS_LIFE = 13,
    BONUS_WAVE = 14,
    BONUS_DOT_CON = 15,
    BONUS_RANDOM = 16,
    BONUS_MILLS = 17,
    BONUS_SCORE_1000 = 18,
    BONUS_NEXT = 19,
    BONUS_NORMAL_BALL = 20,
    BONUS_CRAZY_BALL = 21,
    BONUS_SHIELD = 22,
    BONUS_SCORE_2000 = 23,
    BONUS_SCORE_3000 = 24,
    BONUS_DOUBLE_BALL = 25,
    BONUS_HEXAGON = 26,
    BONUS_ION_CANNON = 27,
    BONUS_BATTERY = 28,
};
static constexpr int BONUS_KIND_COUNT = 29;

// Models of the bonus model list: id = load position; id 20 is the shadow blob.
static constexpr int BONUS_MODEL_COUNT = 30;
static constexpr int BONUS_MODEL_SHADOW = 20;
extern const char* const g_bonusModelFiles[BONUS_MODEL_COUNT];

// States of a bonus.
static constexpr int BONUS_STATE_DEAD = 0;
static constexpr int BONUS_STATE_SHRINKING = 1;
static constexpr int BONUS_STATE_FALLING = 2;
static constexpr int BONUS_STATE_SHOWN = 3;

// The manager's colour materials, by index.
enum EBonusMaterial
{
    BONUS_MATERIAL_YELLOW = 1,
    BONUS_MATERIAL_RED = 3,
    BONUS_MATERIAL_BLUE = 4,
    BONUS_MATERIAL_SKY_BLUE = 6,
    BONUS_MATERIAL_AZURE = 7,
    BONUS_MATERIAL_GREEN = 9,
    BONUS_MATERIAL_WHITE = 15,
    BONUS_MATERIAL_COUNT = 16,
};

class CBonus
{
public:
    CBonus();

    float x, y, z;
    D3DXVECTOR3 direction; // (0, -1, 0) falling, 0 shown
    BYTE kind;             // whose effect is applied; a caught Random is resolved here
    BYTE drawnKind;        // the model, never changed
    float catchHalfHeight, catchHalfWidth;
    int state;
    float speed; // along the direction
    float spinAngle;
    int hopCount, hopsLeft;
    D3DXVECTOR3 hopDirection;
    float hopHeight; // toward the viewer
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

    // The materials, then the 30 models; a message box and false when one fails.
    bool LoadMeshes();
    void InitMaterials();
    // A bonus of the kind at (x, y, 0), falling, or still on a help page; true.
    bool Add(IDirect3DDevice9* device, float x, float y, float z, int kind, bool shown);
    // The same for a kind 0 or more; kind -1 drops nothing.
    void Drop(IDirect3DDevice9* device, float x, float y, float z, int kind, bool shown);
    // One step: the bonuses move and shrink; in play also the Next bonus and the airplane.
    void Update(IDirect3DDevice9* device, float dt, bool shown);
    // The first dead bonus goes.
    void RemoveDead();
    // Every bonus freed; true.
    bool Clear();
    void Render(IDirect3DDevice9* device);
    // Every bonus of the kind drawn at (x, y, z) at that scale, without the scene rotation.
    void DrawKindAt(IDirect3DDevice9* device, float x, float y, float z, int kind, float scale);
    void DrawModel(IDirect3DDevice9* device, const CBonus& bonus, const D3DXMATRIX& scene);
    // At exit: models, bonuses and the list itself; a second call finds nothing to free.
    bool Release();

    float tallHalfHeight, wideHalfHeight, tallHalfWidth, wideHalfWidth; // h_1, h_2, w_1, w_2
    D3DMATERIAL9 materials[BONUS_MATERIAL_COUNT];
    float nextBonusTimer;
    CMeshList meshes;
    CPtrList* list; // of CBonus; null after Release

private:
    void Animate(CBonus& b, float dt);
    void DropNextBonus(IDirect3DDevice9* device, float dt);
    void SendAirplane(float dt);
};

extern CBonuses g_bonuses;
extern CBonuses g_helpBonuses;

// Where the Next bonus falls from the two draws: x one of 19 columns 6 apart (fewer in a field
// too narrow for them, so that it stays between the walls), y one of 0, 3, ..., 54.
D3DXVECTOR3 NextBonusPlace(int r1, int r2, float halfWidth);
// The course of an airplane from the three draws: a unit vector in the plane, never quite level.
D3DXVECTOR3 AirplaneCourse(int a, int b, int sign);
// The three draws made from the clock, as the supply airplane and the Bomber take their course.
D3DXVECTOR3 DrawnAirplaneCourse();
