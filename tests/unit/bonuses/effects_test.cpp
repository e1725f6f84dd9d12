/*
 * Checks what catching a bonus does to the game by calling the bat's ApplyBonus directly for a
 * table of cases. Each case puts the shared game globals into a state, applies one kind, then
 * compares the score, the sounds heard and the returned colour before looking at the state left
 * behind. The cases don't build on each other, since each runs in its own instance of the fixture.
 * Two further tests stay outside the table: one sends shots and trails that add up over three
 * bonuses, the other catches a falling gun through the bat's Update and fires it empty.
 */
#include "unit/bonuses/bonuses_fixture.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace
{

// ApplyBonus returns this colour even for kinds that do nothing. In the table red comes back just
// for smaller balls, a narrower bat and slower balls.
constexpr D3DCOLOR GREEN = 0xFF00FF00;
constexpr D3DCOLOR RED = 0xFFFF0000;

// Returns a reference, so the captureless lambdas of the table can both set and read the global
// bat.
CMachine& M()
{
    return g_machine;
}
// Writes the two fields and nothing else. The magnet flag, its time and the held balls stay as
// they were, so a case that depends on them sets them itself.
void Mount(int weapon, int ammunition)
{
    M().weapon = weapon;
    M().ammunition = ammunition;
}
// Cases that skip this start with the ball still held on the bat, which is what gives their Held()
// checks a meaning.
void FreeBallsInPlay()
{
    g_balls.ApplyToAll(BALL_RELEASE);
}
// Looks at the first ball alone, and answers false when there are no balls at all.
bool Held()
{
    return g_balls.FirstBall() && g_balls.FirstBall()->held;
}

// A kind caught in a given state, and what it leaves.
struct SEffectCase
{
    // Also becomes the test's name, so two names must still differ once their punctuation is
    // replaced by underscores.
    const char* name;
    // Null when the fixture's own starting state will do. A plain function pointer, so the lambdas
    // can't capture anything.
    void (*before)();
    int kind;
    // Compared with the whole score, not with a gain, so the case must start from a score of 0.
    int points;
    // The exact sounds in the order heard; an empty list demands silence.
    std::vector<int> sounds;
    D3DCOLOR colour;
    void (*after)();
};

const SEffectCase CASES[] = {
    {"missile replaces the gun with three rockets",
     [] { Mount(WEAPON_GUN, 5); },
     BONUS_MISSILE,
     500,
     {11},
     GREEN,
     []
     {
         // The five shells are not carried over: three rockets are set, not added. The ball held
         // at the start is let go.
         EXPECT_EQ(M().weapon, WEAPON_ROCKET_LAUNCHER);
         EXPECT_EQ(M().ammunition, 3);
         EXPECT_FALSE(Held());
     }},
    {"missile on the launcher still three",
     [] { Mount(WEAPON_ROCKET_LAUNCHER, 2); },
     BONUS_MISSILE,
     500,
     {11},
     GREEN,
     [] { EXPECT_EQ(M().ammunition, 3); }},
    {"gun on the machine gun: exactly eight shells",
     [] { Mount(WEAPON_MACHINE_GUN, 9); },
     BONUS_GUN,
     400,
     {11},
     GREEN,
     []
     {
         // Set, not added: 9 rounds become 8, not 17.
         EXPECT_EQ(M().weapon, WEAPON_GUN);
         EXPECT_EQ(M().ammunition, 8);
         EXPECT_FALSE(Held());
     }},
    {"machine gun on the machine gun adds fifteen",
     [] { Mount(WEAPON_MACHINE_GUN, 15); },
     BONUS_MACHINE_GUN,
     300,
     {11},
     GREEN,
     []
     {
         EXPECT_EQ(M().weapon, WEAPON_MACHINE_GUN);
         EXPECT_EQ(M().ammunition, 30);
     }},
    {"magnet on the gun: the gun goes, 15 s",
     [] { Mount(WEAPON_GUN, 8); },
     BONUS_MAGNET,
     300,
     {11},
     GREEN,
     []
     {
         // The magnet is limited by time instead of ammunition, so the shells drop to 0. Unlike
         // the gun, it leaves the ball held.
         EXPECT_EQ(M().weapon, WEAPON_MAGNET);
         EXPECT_EQ(M().ammunition, 0);
         EXPECT_EQ(M().magnet, 1);
         EXPECT_EQ(M().magnetTime, 15.0f);
         EXPECT_TRUE(Held());
     }},
    {"a second magnet adds 15 s",
     []
     {
         // Weapon and flag together make a magnet already at work, so 4 + 15 = 19 s. The next case
         // has 7 s left over without the weapon, and there the old time is dropped.
         Mount(WEAPON_MAGNET, 0);
         M().magnet = 1;
         M().magnetTime = 4;
     },
     BONUS_MAGNET,
     300,
     {11},
     GREEN,
     [] { EXPECT_EQ(M().magnetTime, 19.0f); }},
    {"a magnet after another weapon starts from 0 s",
     [] { M().magnetTime = 7; },
     BONUS_MAGNET,
     300,
     {11},
     GREEN,
     [] { EXPECT_EQ(M().magnetTime, 15.0f); }},
    {"ion cannon keeps the balls held and aims at once",
     []
     {
         Mount(WEAPON_ION_CANNON, 2);
         g_blockField.AddBlock(0, 20, 0)->hitPoints = 1; // over the bat, bottom edge 17
     },
     BONUS_ION_CANNON,
     700,
     {11},
     GREEN,
     []
     {
         // Five shots are added to the two already there.
         EXPECT_EQ(M().weapon, WEAPON_ION_CANNON);
         EXPECT_EQ(M().ammunition, 7);
         EXPECT_TRUE(Held());
         EXPECT_EQ(M().ionTargetHeight, 17.0f); // before any drawing has looked
     }},
    {"triple",
     [] { FreeBallsInPlay(); },
     BONUS_TRIPLE,
     500,
     {13},
     GREEN,
     [] { EXPECT_EQ(g_balls.count, 3); }},
    {"fire balls",
     nullptr,
     BONUS_FIRE_BALL,
     250,
     {31},
     GREEN,
     [] { EXPECT_TRUE(g_balls.HasMode(BALL_MODE_FIRE)); }},
    {"normal balls put the fire out",
     [] { g_balls.SetMode(BALL_FIRE_ON); },
     BONUS_NORMAL_BALL,
     400,
     {9},
     GREEN,
     [] { EXPECT_FALSE(g_balls.HasMode(BALL_MODE_FIRE)); }},
    {"small balls",
     [] { g_balls.SetMode(BALL_BIG_ON); },
     BONUS_SMALL_BALL,
     350,
     {9},
     RED,
     [] { EXPECT_FALSE(g_balls.HasMode(BALL_MODE_BIG)); }},
    {"large balls",
     nullptr,
     BONUS_LARGE_BALL,
     200,
     {8},
     GREEN,
     [] { EXPECT_TRUE(g_balls.HasMode(BALL_MODE_BIG)); }},
    {"wider bat", nullptr, BONUS_INCREASE, 150, {4}, GREEN, [] { EXPECT_EQ(M().widthLevel, 1); }},
    {"narrower bat", nullptr, BONUS_DECREASE, 250, {5}, RED, [] { EXPECT_EQ(M().widthLevel, -1); }},
    {"faster balls",
     [] { g_balls.currentSpeed = g_balls.minimumSpeed; },
     BONUS_SPEED_UP,
     250,
     {6},
     GREEN,
     [] { EXPECT_EQ(g_balls.currentSpeed, g_balls.minimumSpeed + g_balls.increaseStep); }},
    {"slower balls",
     [] { g_balls.currentSpeed = g_balls.maximumSpeed; },
     BONUS_SPEED_DOWN,
     150,
     {7},
     RED,
     [] { EXPECT_EQ(g_balls.currentSpeed, g_balls.maximumSpeed - g_balls.decreaseStep); }},
    {"a life",
     nullptr,
     BONUS_LIFE,
     2000,
     {12},
     GREEN,
     []
     {
         EXPECT_EQ(g_game.lives, 4);
         EXPECT_EQ(std::string(g_game.livesText), std::string(g_game.panelTexts[1]) + "4");
     }},
    {"towers at rest switch on",
     nullptr,
     BONUS_DOT_CON,
     450,
     {17},
     GREEN,
     []
     {
         // Switching on sets the flag, a full 15 s and a colour set; which of the sets 0 to 2 it
         // is stays open.
         EXPECT_EQ(g_laserTowers.active, 1);
         EXPECT_EQ(g_laserTowers.timeLeft, 15.0f);
         EXPECT_GE(g_lasers.colourSet, 0);
         EXPECT_LE(g_lasers.colourSet, 2);
     }},
    {"running towers run 15 s longer, their flag alone",
     []
     {
         // Time left over, not the flag, is what counts as running: 5 + 15 = 20 s, and the cleared
         // flag stays cleared.
         g_laserTowers.timeLeft = 5;
         g_laserTowers.active = 0;
     },
     BONUS_DOT_CON,
     450,
     {17},
     GREEN,
     []
     {
         EXPECT_EQ(g_laserTowers.active, 0);
         EXPECT_EQ(g_laserTowers.timeLeft, 20.0f);
     }},
    {"crazy balls end the hexagon",
     [] { g_balls.hexagonTime = 3; },
     BONUS_CRAZY_BALL,
     800,
     {32},
     GREEN,
     []
     {
         EXPECT_EQ(g_balls.crBallTime, 15.0f);
         EXPECT_EQ(g_balls.hexagonTime, 0.0f);
     }},
    {"hexagon ends the crazy balls, the bounces start again",
     []
     {
         // The hexagon's own time is extended, 2 + 15 = 17 s, while the rival effect's time goes
         // straight to 0.
         g_balls.crBallTime = 3;
         g_balls.hexagonTime = 2;
         g_balls.FirstBall()->bounceCounter = 4;
     },
     BONUS_HEXAGON,
     750,
     {38},
     GREEN,
     []
     {
         EXPECT_EQ(g_balls.hexagonTime, 17.0f);
         EXPECT_EQ(g_balls.crBallTime, 0.0f);
         EXPECT_EQ(g_balls.FirstBall()->bounceCounter, 0);
     }},
    {"shield",
     [] { M().shieldTime = 1; },
     BONUS_SHIELD,
     1250,
     {33},
     GREEN,
     [] { EXPECT_EQ(M().shieldTime, 16.0f); }},
    {"1000 points", nullptr, BONUS_SCORE_1000, 1000, {14}, GREEN, nullptr},
    {"2000 points", nullptr, BONUS_SCORE_2000, 2000, {14}, GREEN, nullptr},
    {"3000 points", nullptr, BONUS_SCORE_3000, 3000, {14}, GREEN, nullptr},
    {"double balls",
     [] { FreeBallsInPlay(); },
     BONUS_DOUBLE_BALL,
     600,
     {39},
     GREEN,
     []
     {
         // The ball turns one way, its twin leaves the other way.
         ASSERT_EQ(g_balls.count, 2);
         EXPECT_LT(g_balls.FirstBall()->direction.x, 0.0f);
         EXPECT_GT(static_cast<SBall*>(g_balls.list->tail->item)->direction.x, 0.0f);
     }},
    {"a first battery part",
     nullptr,
     BONUS_BATTERY,
     500,
     {36},
     GREEN,
     []
     {
         EXPECT_EQ(M().superParts, 1);
         EXPECT_TRUE(Held());
     }},
    {"the third part dismounts the weapon and charges",
     []
     {
         // Two parts make this catch the third. The mounted gun and the odd pulse value are there
         // so that their reset shows.
         M().superParts = 2;
         Mount(WEAPON_GUN, 4);
         M().chargePulseValue = 0.3f;
     },
     BONUS_BATTERY,
     500,
     {37},
     GREEN,
     []
     {
         EXPECT_EQ(M().superParts, 3);
         EXPECT_EQ(M().weapon, WEAPON_NONE);
         EXPECT_EQ(M().ammunition, 0);
         EXPECT_FALSE(Held());
         // The pulse restarts from its full value, heading down.
         EXPECT_EQ(M().chargePulseDirection, -1.0f);
         EXPECT_EQ(M().chargePulseValue, 1.0f);
     }},
    {"a fourth part gives only its points",
     [] { M().superParts = 3; },
     BONUS_BATTERY,
     500,
     {},
     GREEN,
     [] { EXPECT_EQ(M().superParts, 3); }},
    {"next completes the level after its points",
     nullptr,
     BONUS_NEXT,
     1000,
     {16},
     GREEN,
     []
     {
         // The balls are gone at once, but the level ends through the countdown.
         EXPECT_EQ(g_game.levelCompleteCountdown, g_game.delayAfterLevel);
         EXPECT_EQ(g_balls.count, 0);
     }},
    {"random does nothing itself", nullptr, BONUS_RANDOM, 0, {}, GREEN, nullptr},
    {"no such kind", nullptr, BONUS_KIND_COUNT, 0, {}, GREEN, nullptr},
};

// Adds the case parameter to the common fixture, whose SetUp and TearDown then run around each
// case.
class Effects : public BonusesTest, public ::testing::WithParamInterface<SEffectCase>
{
};

} // namespace

TEST_P(Effects, OfACaughtBonus)
{
    const SEffectCase& c = GetParam();
    if (c.before)
        c.before();
    // Drops whatever the preparation made audible, so that just the bonus's own sounds are
    // compared.
    sounds.Clear();
    const D3DCOLOR colour = g_machine.ApplyBonus(BYTE(c.kind));
    EXPECT_EQ(g_game.score, c.points);
    EXPECT_EQ(sounds.Heard(), c.sounds);
    EXPECT_EQ(colour, c.colour);
    if (c.after)
        c.after();
}

INSTANTIATE_TEST_SUITE_P(Kinds, Effects, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<SEffectCase>& info)
                         {
                             // GoogleTest accepts just letters, digits and underscores here: "gun:
                             // the gun goes" turns into "gun__the_gun_goes". The cast is needed
                             // because isalnum is undefined for negative char values.
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

// The Bomber, the Wave and the Mills start their shots and trails; their sounds come with them.
TEST_F(BonusesTest, BomberWaveAndMillsSendTheirShots)
{
    g_machine.ApplyBonus(BONUS_BOMBER);
    EXPECT_EQ(Shots(SHOT_AIRPLANE), 1);
    // The count runs on through the test: two trails here, six once the Wave and the Mills have
    // followed.
    EXPECT_EQ(g_machine.effects.count, 2); // its two trails
    g_machine.ApplyBonus(BONUS_WAVE);
    EXPECT_EQ(Shots(SHOT_LINE), 1);
    EXPECT_EQ(g_explosions.count, 1);
    EXPECT_EQ(g_machine.recoilSpeed, 30.0f);
    EXPECT_EQ(g_machine.dipDirection, -1);
    g_machine.ApplyBonus(BONUS_MILLS);
    EXPECT_EQ(Shots(SHOT_MILL), 2);
    EXPECT_EQ(g_machine.effects.count, 6);
    EXPECT_EQ(g_game.score, 750 + 1000 + 750);
    // The Mills' own sound beside the launch sounds of the shots.
    EXPECT_EQ(std::count(sounds.Heard().begin(), sounds.Heard().end(), 10), 3);
}

// Caught with a free ball in play: a gun spends its eight shells one click at a time and is gone.
TEST_F(BonusesTest, CaughtGunFiresItsShellsAndIsGone)
{
    FreeBallsInPlay();
    g_bonuses.Add(g_app.device, g_machine.x, g_machine.y, 0, BONUS_GUN, false);
    g_machine.Update(0.02f);
    ASSERT_EQ(g_machine.weapon, WEAPON_GUN);
    ASSERT_EQ(g_machine.ammunition, 8);
    // One click takes two steps, button down and button up, so each press is a new one. The count
    // is read after both.
    for (int shot = 8; shot > 0; --shot)
    {
        g_input.mouseState.rgbButtons[0] = 0x80;
        g_machine.Update(0.02f);
        g_input.mouseState.rgbButtons[0] = 0;
        g_machine.Update(0.02f);
        EXPECT_EQ(g_machine.ammunition, shot - 1);
    }
    // The last shell takes the weapon off the bat with it.
    EXPECT_EQ(g_machine.weapon, WEAPON_NONE);
}
