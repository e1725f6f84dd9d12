// The machine: the player's bat with its weapons and super weapon. It owns the game's general
// model set, the colour materials these models are drawn with, its shots and an effect pool.
#pragma once

#include "engine/meshlist.h"
#include "engine/ptrlist.h"
#include "fx/explosions.h"
#include "game/collision.h"

class CBonus;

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
    float dirX, dirY, dirZ; // unit length
    BYTE alive;
    int kind; // EShotKind
    float speed;
    // Mill: its turning side; airplanes: the side of their heading; line: 0 until it first
    // hits, then 1, -1 once it rose above the bat; beam: 2, 1 after its first pulse, 0 over.
    float mode;
    float dropTimer; // airplanes
    float roll;      // bomb: its roll angle; beam: its age
    float appear;    // bomb: 0..1 as it tips over
    float age;
    float pulse1, pulse1Direction;
    float pulse2, pulse2Direction;
    int blocksHit;     // line
    int cratesDropped; // supply airplane
};

// How far a Wave line reaches above its own height, for blocks and mixers.
static constexpr float LINE_REACH = 3.0f;

enum EMachineWeapon
{
    WEAPON_NONE = 0,
    WEAPON_ROCKET_LAUNCHER = 1,
    WEAPON_GUN = 2,
    WEAPON_MACHINE_GUN = 3,
    WEAPON_MAGNET = 4,
    WEAPON_ION_CANNON = 5,
};

// DirectInput codes of the bat's keys.
static constexpr int KEY_FIRE = 57; // Space
static constexpr int KEY_LEFT = 203;
static constexpr int KEY_RIGHT = 205;

// The bat begins like a box: position, half width, half height.
class CMachine : public SBox
{
public:
    CMachine();
    ~CMachine();

    bool LoadModels();
    void InitMaterials();
    // One play step: controls, weapons, super weapon, bonus catch and the animations.
    void Update(float dt);
    // One width step of the Incr. (grow) or Decr. bonus.
    void ChangeWidth(bool grow);
    // The resets of a level start, a new game and a lost life.
    void ResetForLevel();
    void ResetSuperWeapon();
    void ResetForLostLife();
    // A shot of that kind starts with its speed, size and sound; a bomb takes the x of its
    // direction as its roll and falls along +z.
    void AddShot(const D3DXVECTOR3& direction, const D3DXVECTOR3& position, int kind);
    // One step of every shot: flight, hits on mixers and blocks, removals, the own emitters.
    void UpdateShots(float dt);
    // Every shot and every effect of the own pool freed.
    void ClearShots();
    // The effect of a caught bonus (a Random one already resolved) and the colour of its
    // message.
    D3DCOLOR ApplyBonus(BYTE kind);
    void DrawShots();
    // The bat: body, pad, super weapon, mounted weapon and blades, after its shots and the
    // Shield's side lines; only the shots and the side lines while it is broken apart.
    void Render(float dt);
    // The Shield's side lines, blended in twice a frame.
    void DrawSideLines();
    // A falling block crushed the bat: it flies apart, without Shield or weapon.
    void StartBreakApart();
    // The pieces fly apart, then come back three times faster.
    void UpdateBreakApart(float dt);
    void DrawBreakApart(float dt);
    // One shot model at a place, for the help pages and the title screen.
    void DrawShotModel(const D3DXVECTOR3& position, int kind, float scale);
    void Release();

    // The super weapon shakes the camera while its countdown runs.
    bool Shaking() const { return superWeaponCountdown != 0; }

    D3DMATERIAL9 materials[MACHINE_MATERIAL_COUNT];
    CMeshList models;
    float superWeaponClock;
    float shieldTime;
    D3DMATERIAL9 sideLineMaterial;
    float sideLineDirection;
    D3DMATERIAL9 glowMaterial;
    float glowDirection;
    float wobbleDirection, wobbleBound, wobbleSpeed, wobbleValue;
    float hoverValue, hoverDirection;
    float baseWidth, deltaWidth, maxWidth, minWidth;
    float widthScale;
    float pendingScale;
    float stepDisplacement;
    float changeSpeed;
    int widthLevel;
    float dipValue;
    int dipDirection;
    BYTE magnet;
    float magnetTime;
    int weapon; // EMachineWeapon
    int ammunition;
    float recoilValue;
    int recoilDirection;
    float recoilSpeed;
    float shakeDirection;
    float shakeValue;
    int superWeaponCountdown;
    BYTE layerClearPending;
    int superParts; // 0..3
    float partsGauge;
    float ringAlpha;
    BYTE intervalResetPending;
    float sparkClock;
    int sparksEmitted;
    BYTE sparkPending;
    D3DXVECTOR3 firingPoint;
    float chargePulseDirection, chargePulseValue;
    float breakTiming, breakAlpha, breakFadeSpeed, breakSign, breakSpeedFactor;
    BYTE breakApart;
    D3DXVECTOR3 partDirections[4];
    D3DXVECTOR3 partOffsets[4];
    float partSpins[3];
    float tiltLimit, tilt;
    float flapLimit;
    float leftFlap;
    int leftFlapDirection;
    float rightFlap;
    int rightFlapDirection;
    float gunBaseAngle, gunSwingAngle, gunSwingSpeed;
    int gunSwingDirection;
    float swayValue, swayDirection;
    float machineClock, titleClock;
    BYTE airplaneInFlight, rocketInFlight, beamInFlight;
    float ionTargetHeight; // 1000: no block to aim at
    float keySpeed;
    int keySpeedSlider; // percent
    float mouseSensitivity;
    int mouseSlider; // percent
    CPtrList* shots; // of SShot
    CExplosions effects;

private:
    // Steps of Update, in its order.
    void UpdateShield(float dt);
    void UpdateSideLines(float dt);
    void UpdateGlow(float dt);
    void UpdateMagnet(float dt);
    void FireWeapon();
    void FireGun();
    void FireMachineGun();
    void UpdateChargePulse(float dt);
    void FireSuperWeapon();
    void RunSuperWeapon(float dt);
    void ClearLowestLayers();
    void Move(float dt);
    void UpdateWidth(float dt);
    // False when a caught Next bonus ends the step.
    bool CatchBonuses();
    bool CatchBonus(CBonus& bonus);
    void UpdateFlaps(float dt);
    void UpdateDip(float dt);
    void UpdateRecoil(float dt);
    void UpdateGunSwing(float dt);
    // Parts of ApplyBonus.
    void ApplyWeaponBonus(BYTE kind);
    void MountWeapon(int kind, int amount);
    void SendBomber();
    void StartWave();
    void StartLaserTowers();
    void SendMills();
    int AddBatteryPart();
};

extern CMachine g_machine;
