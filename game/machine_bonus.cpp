// What a caught bonus does: weapons and ammunition, the balls and the bat, lives, times and
// points, the Bomber, the Wave, the laser towers, the Mills and the super weapon's charge.
#include "engine/appstate.h"
#include "engine/sound.h"
#include "fx/explosions.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/bonuses.h"
#include "game/game.h"
#include "game/lasers.h"
#include "game/lasertowers.h"
#include "game/machine.h"
#include "platform/win32/win32.h"

#include <cstdio>
#include <cstdlib>

namespace
{

constexpr D3DCOLOR GREEN = 0xFF00FF00;
constexpr D3DCOLOR RED = 0xFFFF0000;
constexpr int NO_SOUND = -1;

// Points and sound of each kind; the effects that need more than that are below.
struct SBonusEffect
{
    int points;
    int sound;
    D3DCOLOR colour;
};

const SBonusEffect EFFECTS[BONUS_KIND_COUNT] = {
    {500, 11, GREEN},        // Missile
    {500, 13, GREEN},        // Triple
    {300, 11, GREEN},        // Magnet
    {250, 31, GREEN},        // F.Ball
    {300, 11, GREEN},        // M.Gun
    {400, 11, GREEN},        // Gun
    {350, 9, RED},           // S.Ball
    {200, 8, GREEN},         // L.Ball
    {150, 4, GREEN},         // Incr.
    {250, 5, RED},           // Decr.
    {250, 6, GREEN},         // Sp. Up
    {150, 7, RED},           // Sp. Down
    {750, NO_SOUND, GREEN},  // Bomber: the airplane plays its own
    {2000, 12, GREEN},       // Life
    {1000, NO_SOUND, GREEN}, // Wave: the line plays its own
    {450, 17, GREEN},        // Dot Con.
    {0, NO_SOUND, GREEN},    // Random: resolved before
    {750, 10, GREEN},        // Mills
    {1000, 14, GREEN},       // S +1000
    {1000, 16, GREEN},       // Next
    {400, 9, GREEN},         // N.Ball
    {800, 32, GREEN},        // Cr.Ball
    {1250, 33, GREEN},       // Shield
    {2000, 14, GREEN},       // S +2000
    {3000, 14, GREEN},       // S +3000
    {600, 39, GREEN},        // Doub.Ball
    {750, 38, GREEN},        // Hexagon
    {700, 11, GREEN},        // Ion Can.
    {500, 36, GREEN},        // Battery: 37 for the third part, none past it
};

constexpr int SOUND_SUPER_WEAPON_READY = 37;
constexpr float TIMED_BONUS = 15.0f;

// Colours of the beams' three sets, for the towers' flashes.
const D3DCOLOR TOWER_COLOURS[3] = {0xFF88FF00, 0xFFFF8800, 0xFF0088FF};

void Play(int sound)
{
    if (sound != NO_SOUND)
        g_sound.Play(sound, false, true);
}

// Two smoke trails of the machine's own pool beside a shot's course, `spread` to each side of its
// start (lifted toward the far side by `lift`); the emitters sit at half the place where their
// particles show.
void AddTrails(const D3DXVECTOR3& start, const D3DXVECTOR3& course, float spread, float lift,
               D3DCOLOR colour, int type)
{
    const D3DXVECTOR3 across(course.y, -course.x, 0), up(0, 0, lift);
    const D3DXVECTOR3 second = (start + up) * 0.5f;
    CExplosions& pool = g_machine.effects;
    pool.AddTrail(g_app.device, (start + across * spread + up) * 0.5f, second, course, 1, colour,
                  type, 0);
    pool.AddTrail(g_app.device, (start - across * spread + up) * 0.5f, second, course, 0, colour,
                  type, 0);
}

} // namespace

// A mounted weapon with its ammunition; the same weapon again adds to what is left.
void CMachine::MountWeapon(int kind, int amount)
{
    if (weapon != kind)
        ammunition = 0;
    ammunition += amount;
    weapon = kind;
    magnet = 0;
    recoilValue = 0;
    recoilDirection = 0;
}

void CMachine::SendBomber()
{
    const D3DXVECTOR3 v = DrawnAirplaneCourse();
    const D3DXVECTOR3 start(-250 * v.x, -250 * v.y, -65);
    AddShot(v, start, SHOT_AIRPLANE);
    AddTrails(start, v, 15, 1, 0xFF666666, 11);
}

void CMachine::StartWave()
{
    recoilSpeed = 30;
    dipDirection = -1;
    g_explosions.Add(g_app.device, x, y, z, 0xFFFFFFFF, 12, 0);
    AddShot(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, y + 3, 0), SHOT_LINE);
}

void CMachine::StartLaserTowers()
{
    CLaserTowers& towers = g_laserTowers;
    if (towers.timeLeft == 0)
        towers.active = 1;
    towers.timeLeft += TIMED_BONUS;
    srand(timeGetTime());
    g_lasers.colourSet = rand() % 3;
    const D3DCOLOR colour = TOWER_COLOURS[g_lasers.colourSet];
    for (int side = 0; side < TOWER_COUNT; ++side)
        g_explosions.Add(g_app.device, CLaserTowers::TowerX(side), CLaserTowers::TowerY(), -26,
                         colour, 9, 0);
}

void CMachine::SendMills()
{
    srand(timeGetTime());
    const int r1 = rand();
    const int k = rand() % 2;
    D3DXVECTOR3 d1(1, 1, 0), d2(-1, 1, 0);
    D3DXVec3Normalize(&d1, &d1);
    D3DXVec3Normalize(&d2, &d2);
    const D3DXVECTOR3 p1(float(-85 - r1 % 20), -110, -6);
    AddShot(d1, p1, SHOT_MILL);
    AddTrails(p1, d1, 5.3f, 0, 0xFFFF8800, 10);
    srand(2 * timeGetTime());
    const int r3 = rand();
    const D3DXVECTOR3 p2(float(130 - r3 % 20), -140, float(-12 - 6 * k));
    AddShot(d2, p2, SHOT_MILL);
    AddTrails(p2, d2, 5.3f, 0, 0xFF0088FF, 10);
}

// A Battery part; the third charges the super weapon. The sound, or none past the third.
int CMachine::AddBatteryPart()
{
    if (superParts >= 3)
        return NO_SOUND;
    ++superParts;
    if (superParts < 3)
        return EFFECTS[BONUS_BATTERY].sound;
    ammunition = 0;
    weapon = WEAPON_NONE;
    magnet = 0;
    g_balls.ApplyToAll(BALL_RELEASE);
    recoilValue = 0;
    recoilDirection = 0;
    chargePulseDirection = -1;
    chargePulseValue = 1;
    return SOUND_SUPER_WEAPON_READY;
}

// The kinds whose effect is more than points, sound and one call.
void CMachine::ApplyWeaponBonus(BYTE kind)
{
    switch (kind)
    {
    case BONUS_MISSILE:
        weapon = WEAPON_ROCKET_LAUNCHER;
        ammunition = 3;
        magnet = 0;
        g_balls.ApplyToAll(BALL_RELEASE);
        break;
    case BONUS_MAGNET:
        if (weapon != WEAPON_MAGNET)
            magnetTime = 0;
        magnetTime += TIMED_BONUS;
        magnet = 1;
        weapon = WEAPON_MAGNET;
        ammunition = 0;
        break;
    case BONUS_MACHINE_GUN:
        MountWeapon(WEAPON_MACHINE_GUN, 15);
        g_balls.ApplyToAll(BALL_RELEASE);
        break;
    case BONUS_GUN:
        MountWeapon(WEAPON_GUN, 8);
        g_balls.ApplyToAll(BALL_RELEASE);
        break;
    case BONUS_ION_CANNON:
        MountWeapon(WEAPON_ION_CANNON, 5); // the balls stay held
        ionTargetHeight = g_blockField.LowestBlockEdgeAt(x);
        break;
    }
}

D3DCOLOR CMachine::ApplyBonus(BYTE kind)
{
    if (kind >= BONUS_KIND_COUNT)
        return GREEN;
    const SBonusEffect& effect = EFFECTS[kind];
    int sound = effect.sound;
    g_game.AddScore(effect.points);
    switch (kind)
    {
    case BONUS_MISSILE:
    case BONUS_MAGNET:
    case BONUS_MACHINE_GUN:
    case BONUS_GUN:
    case BONUS_ION_CANNON:
        ApplyWeaponBonus(kind);
        break;
    case BONUS_TRIPLE:
        g_balls.TripleFirstBall();
        break;
    case BONUS_FIRE_BALL:
        g_balls.SetMode(BALL_FIRE_ON);
        break;
    case BONUS_SMALL_BALL:
        g_balls.SetMode(BALL_BIG_OFF);
        break;
    case BONUS_LARGE_BALL:
        g_balls.SetMode(BALL_BIG_ON);
        break;
    case BONUS_INCREASE:
    case BONUS_DECREASE:
        ChangeWidth(kind == BONUS_INCREASE);
        break;
    case BONUS_SPEED_UP:
    case BONUS_SPEED_DOWN:
        g_balls.ChangeSpeed(kind == BONUS_SPEED_UP);
        break;
    case BONUS_BOMBER:
        SendBomber();
        break;
    case BONUS_LIFE:
        ++g_game.lives;
        std::snprintf(g_game.livesText, GAME_HUD_TEXT_SIZE, "%.*s%i", GAME_HUD_TEXT_SIZE - 12,
                      g_game.panelTexts[1], g_game.lives);
        break;
    case BONUS_WAVE:
        StartWave();
        break;
    case BONUS_DOT_CON:
        StartLaserTowers();
        break;
    case BONUS_MILLS:
        SendMills();
        break;
    case BONUS_NEXT:
        Play(sound);
        CompleteLevel();
        return effect.colour;
    case BONUS_NORMAL_BALL:
        g_balls.SetMode(BALL_FIRE_OFF);
        break;
    case BONUS_CRAZY_BALL:
        g_balls.crBallTime += TIMED_BONUS;
        g_balls.hexagonTime = 0;
        break;
    case BONUS_SHIELD:
        shieldTime += TIMED_BONUS;
        break;
    case BONUS_DOUBLE_BALL:
        g_balls.DoubleEveryBall();
        break;
    case BONUS_HEXAGON:
        g_balls.hexagonTime += TIMED_BONUS;
        g_balls.crBallTime = 0;
        g_balls.ApplyToAll(BALL_RESET_BOUNCES);
        break;
    case BONUS_BATTERY:
        sound = AddBatteryPart();
        break;
    }
    Play(sound);
    return effect.colour;
}
