// The balls in play: the ball manager g_balls with its settings from "balls.ini", the timed ball
// effects and the ball modes, and one SBall record per ball.
#pragma once

#include "engine/ptrlist.h"
#include "fx/trace.h"
#include "game/collision.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9math.h"

class CBlock;

// Mode flags (the value 1 alone means no mode).
static constexpr BYTE BALL_MODE_BIG = 2;
static constexpr BYTE BALL_MODE_FIRE = 4;

// CBalls::SetMode arguments.
static constexpr int BALL_BIG_OFF = 1;
static constexpr int BALL_BIG_ON = 2;
static constexpr int BALL_FIRE_ON = 4;
static constexpr int BALL_FIRE_OFF = 8;

// CBalls::ApplyToAll operations.
static constexpr int BALL_RELEASE = 0;
static constexpr int BALL_HOLD = 1;
static constexpr int BALL_FLASH = 2;
static constexpr int BALL_RESET_BOUNCES = 3;

// SBall::PushOut shapes.
static constexpr int PUSH_OUT_WALL = 1;
static constexpr int PUSH_OUT_BOX = 2;
static constexpr int PUSH_OUT_SPHERE = 4;

// Models of the general model set the balls are drawn with.
static constexpr int BALL_MODEL_PLAIN = 7;    // "ball_1"
static constexpr int BALL_MODEL_CRAZY = 8;    // "ball_2"
static constexpr int BALL_MODEL_HEXAGON = 12; // "ball_3"

// The list holds at most this many balls (the count is one byte).
static constexpr int BALL_COUNT_MAX = 255;

// One ball; it begins like a sphere (position and radius).
struct SBall : SSphere
{
    void Update(float dt);
    // Backs the ball out of a wall (PUSH_OUT_WALL, an SWall), the bat (PUSH_OUT_BOX, an SBox) or
    // a mixer (PUSH_OUT_SPHERE, an SSphere) against its direction.
    void PushOut(int kind, const void* shape);
    // Mirrors the direction on a wall of inward normal n.
    void Reflect(float nx, float ny, float nz);

    // Steps of Update.
    void HitBlocks();
    void HitBat();
    // A held ball kills every mixer it touches, a free one the first it hits.
    void KillTouchedMixers();
    void HitMixer();
    void HexagonNudge();
    void LeavePlay();

    D3DXVECTOR3 direction; // unit length
    D3DXVECTOR3 split;     // pending second direction of a Doub.Ball split, 0 when none
    float roll;
    float speed;
    BYTE held;
    BYTE inPlay;
    BYTE served;
    INT bounceCounter; // 0..5, steps the Hexagon turns
    D3DXVECTOR3 previous;
    CTrace trace;
    D3DXVECTOR3 wobble;
    D3DXVECTOR3 nudge;
};

class CBalls
{
public:
    CBalls();
    ~CBalls();

    // Speeds and radii from the [ball] section of "data\balls.ini" below the current folder.
    void LoadSettings();

    void InitDeviceObjects();
    void RestoreDeviceObjects();
    void InitMaterial();

    void AddBall(const D3DXVECTOR3& direction, const D3DXVECTOR3& position, bool served);
    // The first ball out of play, or the one given when it is still in the list and out of play.
    void RemoveLostBall(const SBall* shot = nullptr);
    void RemoveAll();
    void ChangeSpeed(bool faster);
    bool HasMode(int mask) const { return (mask & modeFlags) != 0; }
    void SetMode(int mode);
    void ApplyToAll(int op);
    void TripleFirstBall();
    void DoubleEveryBall();

    void Update(float dt);
    void Render(float dt);
    void RenderTraces();
    void Release();

    SBall* FirstBall() const;
    bool AnyInPlay() const;

    D3DMATERIAL9 material;
    float crBallTime;
    float hexagonTime;
    float wobblePulse;
    float wobblePulseDirection;
    CPtrList* list; // of SBall
    BYTE count;
    BYTE modeFlags;
    float currentSpeed;
    float startSpeed, increaseStep, decreaseStep, maximumSpeed, minimumSpeed;
    float radius1, radius2;
    float noBallDelay;

    // Shared by all balls: the bat sound's clock and the start of the time without balls
    // (0 = not recording); the spin clock of the drawing.
    float batSoundClock;
    double noBallStart;
    float spinClock;
};

extern CBalls g_balls;
