// Random bonuses: how many blocks without a bonus of their own fall before the next one, and
// which kind it is.
#include "game/balls.h"
#include "game/bonuses.h"
#include "game/game.h"
#include "game/machine.h"
#include "platform/win32/win32.h"

#include <cstdlib>

namespace
{

constexpr DWORD REFUSALS_BEFORE_WAIT = 100000;

// The groups the random kinds run through, one after the other.
enum EBonusGroup
{
    GROUP_NONE = -1,
    GROUP_WEAPONS,
    GROUP_BALL_BOOSTS,
    GROUP_BALL_CHANGES,
    GROUP_BAT_AND_SCORE,
    GROUP_SPECIALS,
};

struct SRandomKind
{
    float weight; // chance that a drawn kind is taken
    EBonusGroup group;
};

const SRandomKind RANDOM_KINDS[BONUS_KIND_COUNT] = {
    {0.5f, GROUP_WEAPONS},        // Missile
    {0.5f, GROUP_BALL_BOOSTS},    // Triple
    {0.75f, GROUP_BAT_AND_SCORE}, // Magnet
    {0.5f, GROUP_BALL_BOOSTS},    // F.Ball
    {0.65f, GROUP_WEAPONS},       // M.Gun
    {0.5f, GROUP_WEAPONS},        // Gun
    {0.75f, GROUP_BALL_CHANGES},  // S.Ball
    {0.5f, GROUP_BALL_BOOSTS},    // L.Ball
    {1.0f, GROUP_BAT_AND_SCORE},  // Incr.
    {0.7f, GROUP_BAT_AND_SCORE},  // Decr.
    {1.0f, GROUP_BAT_AND_SCORE},  // Sp. Up
    {0.7f, GROUP_BAT_AND_SCORE},  // Sp. Down
    {0.5f, GROUP_SPECIALS},       // Bomber
    {0.1f, GROUP_BALL_BOOSTS},    // Life
    {0.4f, GROUP_SPECIALS},       // Wave
    {0.75f, GROUP_SPECIALS},      // Dot Con.
    {0.75f, GROUP_BALL_CHANGES},  // Random
    {0.6f, GROUP_SPECIALS},       // Mills
    {0.75f, GROUP_BAT_AND_SCORE}, // S +1000
    {0.0f, GROUP_NONE},           // Next
    {0.75f, GROUP_BALL_CHANGES},  // N.Ball
    {0.75f, GROUP_BALL_CHANGES},  // Cr.Ball
    {0.85f, GROUP_BAT_AND_SCORE}, // Shield
    {0.65f, GROUP_BAT_AND_SCORE}, // S +2000
    {0.5f, GROUP_BAT_AND_SCORE},  // S +3000
    {0.5f, GROUP_BALL_BOOSTS},    // Doub.Ball
    {0.75f, GROUP_BALL_CHANGES},  // Hexagon
    {0.5f, GROUP_WEAPONS},        // Ion Can.
    {1.0f, GROUP_SPECIALS},       // Battery
};

// The group after that of the last random kind; bat and score after none or the specials.
EBonusGroup FollowingGroup(int lastKind)
{
    if (lastKind < 0 || lastKind >= BONUS_KIND_COUNT)
        return GROUP_BAT_AND_SCORE;
    switch (RANDOM_KINDS[lastKind].group)
    {
    case GROUP_BAT_AND_SCORE:
        return GROUP_WEAPONS;
    case GROUP_WEAPONS:
        return GROUP_BALL_BOOSTS;
    case GROUP_BALL_BOOSTS:
        return GROUP_BALL_CHANGES;
    case GROUP_BALL_CHANGES:
        return GROUP_SPECIALS;
    default:
        return GROUP_BAT_AND_SCORE;
    }
}

// The weights of this choice: the specials are rare before the first Battery, and a level gives
// at most two random Batteries.
void ChoiceWeights(int batteryCount, float (&w)[BONUS_KIND_COUNT])
{
    for (int k = 0; k < BONUS_KIND_COUNT; ++k)
        w[k] = RANDOM_KINDS[k].weight;
    if (batteryCount == 0)
    {
        w[BONUS_BOMBER] = 0.1f;
        w[BONUS_WAVE] = 0.08f;
        w[BONUS_DOT_CON] = 0.15f;
        w[BONUS_MILLS] = 0.12f;
    }
    else if (batteryCount == 1)
        w[BONUS_BATTERY] = 0.2f;
    else
        w[BONUS_BATTERY] = 0.0f;
}

// Every product is cut to a whole number before it is added.
int Part(int base, float factor)
{
    return int(float(base) * factor);
}

} // namespace

int CGame::ComputeBonusInterval(bool shortInterval)
{
    srand(timeGetTime());
    const int base = 14 + rand() % 3;
    int n = base;
    if (shortInterval)
        n = Part(base, 0.25f);
    else
    {
        if (g_balls.HasMode(BALL_MODE_BIG))
            n -= Part(base, -2.0f);
        if (g_balls.HasMode(BALL_MODE_FIRE))
            n += Part(base, 1.4f);
        if (g_machine.superWeaponCountdown != 0)
            n += Part(base, 4.25f);
    }
    if (g_balls.count > 1)
        n += int(float(g_balls.count - 1) * float(base) * 0.25f);
    if (g_machine.airplaneInFlight)
        n += Part(base, 1.5f);
    if (g_machine.rocketInFlight)
        n += Part(base, 0.5f);
    if (g_machine.beamInFlight)
        n += Part(base, 0.35f);
    return n;
}

int CGame::ChooseNextBonus()
{
    blocksBeforeRandomBonus = ComputeBonusInterval(false);
    float w[BONUS_KIND_COUNT];
    ChoiceWeights(batteryCount, w);
    const EBonusGroup group = FollowingGroup(lastRandomBonus);
    DWORD c = 0; // unsigned: it may run on while the clock stands still
    int k = 0;
    for (DWORD refused = 1;; ++refused)
    {
        const DWORD seed = timeGetTime() * timeGetTime() * timeGetTime() * (c + 3) * (c + 2);
        srand(seed);
        k = rand() % BONUS_KIND_COUNT;
        const int g = rand() % 1000;
        const float p = float(g) * 0.001f;
        const float m = RANDOM_KINDS[k].group == group ? 1.0f : 0.0f;
        if (0 < p && p < w[k] * m)
            break;
        // A refused first kind would give the same seed again until the clock moves on.
        c += k == 0 ? 1 : DWORD(k);
        // Where the clock's cube leaves only a few seeds, they can all be refused: the choice
        // then waits for the next millisecond.
        if (refused % REFUSALS_BEFORE_WAIT == 0)
            Sleep(1);
    }
    lastRandomBonus = k;
    if (k == BONUS_BATTERY)
        ++batteryCount;
    return k;
}
