// The level flow: starting a level, the play step of the current game, losing a life,
// completing a level and the two menu actions that go on with a game.
#include "game/game.h"

#include "engine/appstate.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "fx/explosions.h"
#include "fx/messages.h"
#include "fx/splinters.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/bonuses.h"
#include "game/camera.h"
#include "game/gamemenus.h"
#include "game/lasers.h"
#include "game/lasertowers.h"
#include "game/levelfile.h"
#include "game/machine.h"
#include "game/mixers.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

CGameMenus* g_gameMenus = nullptr;

namespace
{
constexpr D3DCOLOR WHITE = 0xFFFFFFFF;
constexpr D3DCOLOR RED = 0xFFFF0000;
constexpr float QUARTER_PI = 0.78539816f;

// Set at start; cleared once the countdown message has shown.
bool s_countdownMessagePending = true;

// A floating message: group and index of its text (or the text itself), colour, size, and its
// start, hold and exit points in design units.
void Message(int group, int index, const char* text, D3DCOLOR colour, float size, float sx,
             float sy, float hx, float hy, float ex, float ey, float blink = 0.0f)
{
    g_messages.Add(group, index, text, colour, size, sx, sy, 0, hx, hy, 0, ex, ey, 0, blink);
}

void SetHudText(char* text, int table, int value)
{
    std::snprintf(text, GAME_HUD_TEXT_SIZE, "%.*s%i", GAME_HUD_TEXT_SIZE - 12,
                  g_game.panelTexts[table], value);
}

int CurrentSet()
{
    return g_app.levelSet >= 0 && g_app.levelSet < LEVEL_SET_COUNT ? g_app.levelSet : 0;
}

// The level folder of the current set; empty when the set index is outside 0..3.
const char* CurrentSetFolder()
{
    if (g_app.levelSet < 0 || g_app.levelSet >= LEVEL_SET_COUNT)
        return "";
    return g_app.levelSetFolders[g_app.levelSet];
}

bool SetPresent(int set)
{
    const bool present[LEVEL_SET_COUNT] = {true, g_app.hasLevelSet2, g_app.hasLevelSet3,
                                           g_app.hasLevelSet4};
    return set >= 0 && set < LEVEL_SET_COUNT && present[set];
}

// The first present set the player has not completed; -1 when there is none.
int NextIncompleteSet(const SPlayer* player)
{
    for (int s = 0; s < LEVEL_SET_COUNT; ++s)
        if (SetPresent(s) && !(player && player->completed[s]))
            return s;
    return -1;
}

// A ball on top of the bat, served.
void ServeBall()
{
    g_balls.AddBall(
        D3DXVECTOR3(-0.05f, 1.0f, 0.0f),
        D3DXVECTOR3(g_machine.x, g_machine.y + g_machine.halfHeight + 1.0f, g_machine.z), true);
}

// Speed, timed effects and modes of the balls as at a level start.
void ResetBalls()
{
    g_balls.currentSpeed = g_balls.startSpeed;
    g_balls.crBallTime = 0.0f;
    g_balls.hexagonTime = 0.0f;
    g_balls.modeFlags = 1;
    g_blockField.breakSoundCooldown = 0.0f;
}

// Moves value toward target at rate per second from the side given; once past it (or at it)
// the value becomes the target on the next call.
void Approach(float& value, float target, float step, bool upward)
{
    if (upward ? value < target : value > target)
        value += upward ? step : -step;
    else
        value = target;
}

// A new game at the chosen level (1 when out of range) with three lives and no score.
void BeginNewGame(SPlayer* player, int set)
{
    CGame& g = g_game;
    if (g.level == 0 || g.level > LEVELS_PER_SET)
        g.level = 1;
    if (player)
    {
        player->currentLevel[set] = g.level;
        player->savedSuperParts = 0;
        for (int& c : player->completed)
            c = 0;
    }
    g.lives = START_LIVES;
    g.score = 0;
    g.levelStartScore = 0;
    g.displayedScore = 0.0f;
    g.newGame = false;
    g_machine.ResetSuperWeapon();
}

// The next level of the game in progress; the player's record follows.
void AdvanceLevel(SPlayer* player, int set)
{
    CGame& g = g_game;
    ++g.level;
    g.levelStartScore = g.score;
    if (player)
    {
        player->currentLevel[set] = g.level;
        if (g.level > player->bestLevel[set])
            player->bestLevel[set] = g.level;
    }
}

void UpdateHudTexts()
{
    SetHudText(g_game.levelText, 0, g_game.level);
    SetHudText(g_game.livesText, 1, g_game.lives);
    SetHudText(g_game.scoreText, 2, g_game.score);
}

// The saved game is the start of this level.
void SaveGameRecord(SPlayer* player, int set)
{
    if (!player)
        return;
    player->savedLevel = g_game.level;
    player->savedLevelSet = set;
    player->savedScore = g_game.levelStartScore;
    player->savedLives = g_game.lives;
    player->savedSuperParts = g_machine.superParts;
}

// Everything of the last level goes: balls, effects, bonuses, shots, messages and beams.
void ClearForLevel()
{
    CGame& g = g_game;
    g_balls.RemoveAll();
    g_splinters.Clear();
    g_mixers.Clear();
    ResetBalls();
    g_blockField.Clear();
    g_explosions.Clear();
    g_bonuses.Clear();
    g_machine.ResetForLevel();
    g_machine.effects.Clear();
    g_machine.ClearShots();
    g_blockField.requiredCount = 0;
    g_bonuses.nextBonusTimer = 3.5f;
    g.eventTimer = EVENT_TIME;
    g.batteryCount = 0;
    g.lastRandomBonus = -1;
    g.blocksBeforeRandomBonus = g.ComputeBonusInterval(true);
    g_laserTowers.ResetForLevel();
    g_messages.Clear();
    g_lasers.Clear();
}

// The level is loaded: a fly-in on one of two paths, and the level's messages.
void BeginLevel()
{
    CGame& g = g_game;
    srand(timeGetTime());
    g.introCamera = 2 + rand() % 2;
    g.StartIntroCamera(g.introCamera);
    g.levelCompleteCountdown = 0.0f;
    g.gameOver = false;
    const float size = g_app.uiScaleX * 0.5f;
    Message(1, 0, "", WHITE, size, 250, 350, 350, 350, 250, 350);
    char number[16];
    std::snprintf(number, sizeof(number), "%i", g.level);
    Message(-1, 0, number, WHITE, size, 800, 350, 250, 350, 800, 350);
}

// No further level: the set is complete and the continue screen opens.
void CompleteSet(SPlayer* player, int set)
{
    g_app.gameState = GAME_STATE_MENU;
    if (player)
    {
        player->completed[set] = 1;
        player->currentLevel[set] = 1;
        // The saved game named the level after the last one: there is nothing to continue.
        player->savedLevel = 0;
    }
    if (g_gameMenus)
        g_gameMenus->ShowContinueScreen(NextIncompleteSet(player) < 0);
}

// One block every 0.1 s crumbles while the game is over.
void Demolish(float dt)
{
    CGame& g = g_game;
    if (g.demolitionTimer > 0.0f)
        g.demolitionTimer -= dt;
    else if (g_blockField.blocks && g_blockField.blocks->head)
    {
        CBlock* b = static_cast<CBlock*>(g_blockField.blocks->head->item);
        g_explosions.Add(g_app.device, b->position.x, b->position.y, b->position.z, b->colour, 0,
                         0);
        b->hitPoints = 0;
        b->removalTimer = 0.0f;
        g_blockField.RemoveDestroyedBlock();
        g.demolitionTimer = 0.1f;
    }
    else
        g.demolitionTimer = 0.0f;
}

// The countdown after a completed level; its end starts the next level.
void CountDown(float dt)
{
    CGame& g = g_game;
    g.levelCompleteCountdown -= dt;
    if (g.levelCompleteCountdown <= 0.0f)
    {
        s_countdownMessagePending = true;
        StartLevel();
    }
    else if (s_countdownMessagePending && g.levelCompleteCountdown > 2.0f &&
             g.levelCompleteCountdown < 2.5f)
    {
        s_countdownMessagePending = false;
        const float x = g_app.english ? 325.0f : 385.0f;
        Message(3, 3, "", WHITE, g_app.uiScaleX * 0.75f, x, -70, x, 200, x, -70);
    }
}

// One step of the fly-in of that path; true once the camera is at rest.
bool FlyIn(float dt, int introType)
{
    const float target = -g_game.levelCameraDistance;
    switch (introType)
    {
    case INTRO_PATH_1:
        Approach(g_cameraDistance, target, 55.0f * dt, true);
        Approach(g_scenePitch, QUARTER_PI, 0.5f * dt, false);
        return g_cameraDistance == target && g_scenePitch == QUARTER_PI;
    case INTRO_PATH_2:
        Approach(g_cameraDistance, target, 100.0f * dt, true);
        Approach(g_sceneYaw, 0.0f, 0.9675f * dt, true);
        Approach(g_scenePitch, QUARTER_PI, 0.3075f * dt, false);
        return g_sceneYaw == 0.0f && g_scenePitch == QUARTER_PI;
    case INTRO_PATH_3:
        Approach(g_cameraDistance, target, 30.0f * dt, true);
        Approach(g_sceneYaw, 0.0f, 0.9675f * dt, false);
        Approach(g_scenePitch, QUARTER_PI, 0.725f * dt, false);
        return g_sceneYaw == 0.0f && g_scenePitch == QUARTER_PI;
    default:
        return false;
    }
}

// The game-over texts in the layout of the language.
void ShowGameOver()
{
    const float size = g_app.uiScaleX;
    if (g_app.english)
    {
        Message(4, 1, "", RED, size, 80, 150, 220, 150, 80, 150);
        Message(4, 2, "", RED, size, 800, 150, 220, 150, 800, 150);
        Message(4, 6, "", WHITE, size * 0.5f, 340, 10, 340, 10, 340, 10, 200.0f);
    }
    else
    {
        Message(4, 1, "", RED, size, 60, 150, 200, 150, 60, 150);
        Message(4, 2, "", RED, size, 700, 150, 100, 150, 700, 150);
        Message(4, 6, "", WHITE, size * 0.5f, 360, 45, 360, 10, 360, 10, 200.0f);
    }
}
} // namespace

SPlayer* CurrentPlayerRecord()
{
    if (g_app.currentPlayer < 0 || g_app.currentPlayer >= MAX_PLAYERS)
        return nullptr;
    return &g_app.players[g_app.currentPlayer];
}

void CGame::AddScore(int points)
{
    const long long sum = (long long)score + points;
    score = int(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

void StartLevel()
{
    CGame& g = g_game;
    SPlayer* player = CurrentPlayerRecord();
    const int set = CurrentSet();
    if (g_app.gameState == GAME_STATE_MENU || g_app.gameState == GAME_STATE_PAUSE)
        g.newGame = true;
    if (g.newGame)
        BeginNewGame(player, set);
    else
        AdvanceLevel(player, set);
    UpdateHudTexts();
    SaveGameRecord(player, set);
    g_app.gameState = GAME_STATE_PLAY;
    g_input.SetMouseExclusive(true);
    ClearForLevel();
    if (LoadLevelFile(CurrentSetFolder(), int(g.level) - 1))
        BeginLevel();
    else
        CompleteSet(player, set);
}

void CGame::Update(float dt, int introType)
{
    if (gameOver)
        Demolish(dt);
    if (levelCompleteCountdown > 0.0f)
        CountDown(dt);
    if (FlyIn(dt, introType))
    {
        g_zoomDistance = g_cameraDistance;
        ServeBall();
        introCamera = INTRO_NONE;
    }
}

void LoseLife()
{
    CGame& g = g_game;
    g_machine.ResetForLostLife();
    g_messages.DismissBonusMessages();
    ResetBalls();
    g_laserTowers.ResetForLostLife();
    g.eventTimer = EVENT_TIME;
    g.blocksBeforeRandomBonus = g.ComputeBonusInterval(true);

    if (g.lives > 0)
    {
        --g.lives;
        SetHudText(g.livesText, 1, g.lives);
        if (!g.gameOver)
            ServeBall();
        return;
    }

    g_messages.DismissBonusMessages();
    ShowGameOver();
    g.gameOver = true;
    g.demolitionTimer = 0.1f;
    if (SPlayer* player = CurrentPlayerRecord())
        player->savedLevel = 0;
}

void CompleteLevel()
{
    CGame& g = g_game;
    const bool last = IsLastLevel(CurrentSetFolder(), g.level);
    const float size = g_app.uiScaleX * 0.5f;
    if (last)
    {
        Message(2, 5, "", WHITE, size, 110, 380, 220, 380, 110, 380);
        Message(2, 4, "", WHITE, size, 780, 380, 220, 380, 780, 380);
    }
    else
    {
        Message(2, 0, "", WHITE, size, 140, 380, 220, 380, 140, 380);
        Message(2, 4, "", WHITE, size, 770, 380, 220, 380, 770, 380);
    }
    g.levelCompleteCountdown = g.delayAfterLevel;
    g_laserTowers.StopBlockShots();
    g_balls.ApplyToAll(BALL_FLASH);
    g_balls.RemoveAll();
}

void OnContinueSavedGame()
{
    CGame& g = g_game;
    const SPlayer* player = CurrentPlayerRecord();
    // Nothing to continue without a saved game of a known set.
    if (!player || player->savedLevel < 1 || player->savedLevel > LEVELS_PER_SET ||
        player->savedLevelSet < 0 || player->savedLevelSet >= LEVEL_SET_COUNT)
        return;
    g.level = BYTE(player->savedLevel - 1);
    g.score = player->savedScore;
    g.levelStartScore = player->savedScore;
    g.displayedScore = float(player->savedScore);
    g_app.levelSet = player->savedLevelSet;
    g.lives = BYTE(player->savedLives);
    g_app.gameState = GAME_STATE_PLAY;
    g.newGame = false;
    g_machine.ResetSuperWeapon();
    g_machine.superParts = player->savedSuperParts;
    if (g_machine.superParts == 3)
    {
        g_machine.chargePulseDirection = -1.0f;
        g_machine.chargePulseValue = 1.0f;
    }
    StartLevel();
}

void OnNextLevelPack()
{
    SPlayer* player = CurrentPlayerRecord();
    const int next = NextIncompleteSet(player);
    if (next < 0)
        return;
    g_game.level = 0;
    if (player)
        player->savedLevelSet = next;
    g_app.levelSet = next;
    g_app.gameState = GAME_STATE_PLAY;
    g_game.newGame = false;
    StartLevel();
}
