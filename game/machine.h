// The machine: the player's bat. It owns the game's general model set and the colour materials
// these models are drawn with. Only the fields and operations that exist so far are declared;
// the rest of the machine goes in their place in this order.
#pragma once

#include "engine/meshlist.h"
#include "engine/ptrlist.h"
#include "fx/explosions.h"
#include "game/collision.h"

// The general model set, id = load position.
enum EMachineModel
{
    MODEL_ROCKET,
    MODEL_PAD,
    MODEL_UPGRADE_LAUNCHER,
    MODEL_UPGRADE_GUN,
    MODEL_UPGRADE_MACHINE_GUN,
    MODEL_UPGRADE_ION_CANNON,
    MODEL_BLADE,
    MODEL_BALL_1,
    MODEL_BALL_2,
    MODEL_SKYBOX_CUBE,
    MODEL_SKYBOX_SPHERE,
    MODEL_PLANE,
    MODEL_BALL_3,
    MODEL_DOT,
    MODEL_TOWER,
    MODEL_TOWER_BASE,
    MODEL_SINGLE_MISSILE,
    MODEL_SHELL,
    MODEL_BULLET,
    MODEL_MILL,
    MODEL_AIRPLANE,
    MODEL_BOMB,
    MODEL_LINE,
    MODEL_AIRPLANE_1,
    MODEL_PARACHUTE,
    MODEL_SPLINTER_1,
    MODEL_SPLINTER_2,
    MODEL_SPLINTER_3,
    MODEL_SPLINTER_4,
    MODEL_TARGET_LINE,
    MODEL_BEAM,
    MODEL_RINGS,
    MACHINE_MODEL_COUNT
};

extern const char* const g_machineModelFiles[MACHINE_MODEL_COUNT];

static constexpr int MACHINE_MATERIAL_COUNT = 34;
// The white material of the shadows and the rockets.
static constexpr int MATERIAL_WHITE = 18;

enum EShotKind
{
    SHOT_ROCKET = 0,
    SHOT_SHELL = 1,
    SHOT_BULLET = 2,
    SHOT_MILL = 3,
    SHOT_AIRPLANE = 4,
    SHOT_BOMB = 5,
    SHOT_LINE = 6,
    SHOT_AIRPLANE_1 = 7,
    SHOT_BEAM = 8,
};

// One shot; it begins like a sphere (position and size).
struct SShot : SSphere
{
    float dirX, dirY, dirZ;
    BYTE alive;
    int kind; // EShotKind
};

// The bat begins like a box: position, half width, half height.
class CMachine : public SBox
{
public:
    CMachine();
    ~CMachine();

    bool LoadModels();
    void InitMaterials();
    // Declared until the bat is built: a play step, drawing, break-apart and release.
    void Update(float dt);
    void Render(IDirect3DDevice9* device);
    void UpdateBreakApart(float dt);
    void DrawBreakApart(IDirect3DDevice9* device);
    void DrawSideLines(IDirect3DDevice9* device);
    void Release();

    // The super weapon shakes the camera while its countdown runs.
    bool Shaking() const { return superWeaponCountdown != 0; }

    D3DMATERIAL9 materials[MACHINE_MATERIAL_COUNT];
    CMeshList models;
    D3DMATERIAL9 sideLineMaterial;
    float sideLineDirection;
    D3DMATERIAL9 glowMaterial;
    float glowDirection;
    float shakeDirection;
    float shakeValue;
    int superWeaponCountdown;
    CPtrList* shots; // of SShot
    CExplosions effects;
};

extern CMachine g_machine;
