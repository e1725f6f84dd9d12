// The level flow: starting a level, the play step of the current game, losing a life,
// completing a level and the two menu actions that go on with a game.
#include "game/game.h"

#include "engine/appstate.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "game/blockfield.h"
#include "game/camera.h"
#include "game/gamelinks.h"
#include "game/levelfile.h"
#include "game/machine.h"

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr D3DCOLOR WHITE = 0xFFFFFFFF;
constexpr D3DCOLOR RED = 0xFFFF0000;
constexpr float QUARTER_PI = 0.78539816f;

// Set at start; cleared once the countdown message has shown.
bool s_countdownMessagePending = true;

D3DXVECTOR3 At(float x, float y)
{
    return D3DXVECTOR3(x, y, 0.0f);
}

void Message(int group, int index, const char* text, D3DCOLOR colour, float size, float sx,
             float sy, float hx, float hy, float ex, float ey, float blink = 0.0f)
{
    g_gameLinks.addMessage(group, index, text, colour, size, At(sx, sy), At(hx, hy), At(ex, ey),
                           blink);
}

void SetHudText(char* text, int table, int value)
{
    std::snprintf(text, GAME_HUD_TEXT_SIZE, "%.*s%i", GAME_HUD_TEXT_SIZE - 12,
                  g_game.panelTexts[table], value);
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
    switch (set)
    {
    case 0:
        return true;
    case 1:
        return g_app.hasLevelSet2;
    case 2:
        return g_app.hasLevelSet3;
    case 3:
        return g_app.hasLevelSet4;
    default:
        return false;
    }
}

// A ball on top of the bat, served.
void ServeBall()
{
    g_gameLinks.addBall(
        D3DXVECTOR3(g_machine.x, g_machine.y + g_machine.halfHeight + 1.0f, g_machine.z),
        D3DXVECTOR3(-0.05f, 1.0f, 0.0f), true);
}

void ResetBalls()
{
    g_gameLinks.resetBalls();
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
} // namespace

SPlayer* CurrentPlayerRecord()
{
    if (g_app.currentPlayer < 0 || g_app.currentPlayer >= MAX_PLAYERS)
        return nullptr;
    return &g_app.players[g_app.currentPlayer];
}

void StartLevel()
{
    CGame& g = g_game;
    SPlayer* player = CurrentPlayerRecord();
    const int set = g_app.levelSet >= 0 && g_app.levelSet < LEVEL_SET_COUNT ? g_app.levelSet : 0;

    // 1-2. A new game or the next level.
    if (g_app.gameState == GAME_STATE_MENU || g_app.gameState == GAME_STATE_PAUSE)
        g.newGame = true;
    if (g.newGame)
    {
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
    else
    {
        ++g.level;
        g.levelStartScore = g.score;
        if (player)
        {
            player->currentLevel[set] = g.level;
            if (g.level > player->bestLevel[set])
                player->bestLevel[set] = g.level;
        }
    }

    // 3. Heads-up texts.
    SetHudText(g.levelText, 0, g.level);
    SetHudText(g.livesText, 1, g.lives);
    SetHudText(g.scoreText, 2, g.score);

    // 4. The saved game.
    if (player)
    {
        player->savedLevel = g.level;
        player->savedLevelSet = set;
        player->savedScore = g.levelStartScore;
        player->savedLives = g.lives;
        player->savedSuperParts = g_machine.superParts;
    }

    // 5. Play.
    g_app.gameState = GAME_STATE_PLAY;
    g_input.SetMouseExclusive(true);

    // 6. Clearing.
    g_gameLinks.removeAllBalls();
    g_gameLinks.clearSplinters();
    g_gameLinks.clearMixers();
    ResetBalls();
    g_blockField.Clear();
    g_gameLinks.clearExplosions();
    g_gameLinks.clearBonuses();
    g_machine.ResetForLevel();
    g_gameLinks.clearMachineEffects();
    g_gameLinks.clearShots();
    g_blockField.requiredCount = 0;
    g.eventTimer = EVENT_TIME;
    g.batteryCount = 0;
    g.lastRandomBonus = -1;
    g.blocksBeforeRandomBonus = g_gameLinks.computeBonusInterval(true);
    g_gameLinks.switchOffTowers(true);
    g_gameLinks.clearMessages();
    g_gameLinks.clearLasers();

    // 7-8. The level.
    if (LoadLevelFile(CurrentSetFolder(), int(g.level) - 1))
    {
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
        return;
    }

    // 9. No further level: the set is complete.
    g_app.gameState = GAME_STATE_MENU;
    if (player)
    {
        player->completed[set] = 1;
        player->currentLevel[set] = 1;
        // The saved game named the level after the last one: there is nothing to continue.
        player->savedLevel = 0;
    }
    bool everySetComplete = true;
    for (int s = 0; s < LEVEL_SET_COUNT; ++s)
        if (SetPresent(s) && !(player && player->completed[s]))
            everySetComplete = false;
    g_gameLinks.openContinueScreen(everySetComplete);
}

void CGame::Update(float dt, int introType)
{
    // 1. Game-over demolition: one block every 0.1 s.
    if (gameOver)
    {
        if (demolitionTimer > 0.0f)
            demolitionTimer -= dt;
        else if (g_blockField.blocks && g_blockField.blocks->head)
        {
            CBlock* b = static_cast<CBlock*>(g_blockField.blocks->head->item);
            g_gameLinks.addExplosion(b->position, 0, b->colour, 0);
            b->hitPoints = 0;
            b->removalTimer = 0.0f;
            g_blockField.RemoveDestroyedBlock();
            demolitionTimer = 0.1f;
        }
        else
            demolitionTimer = 0.0f;
    }

    // 2. Level-complete countdown.
    if (levelCompleteCountdown > 0.0f)
    {
        levelCompleteCountdown -= dt;
        if (levelCompleteCountdown <= 0.0f)
        {
            s_countdownMessagePending = true;
            StartLevel();
        }
        else if (s_countdownMessagePending && levelCompleteCountdown > 2.0f &&
                 levelCompleteCountdown < 2.5f)
        {
            s_countdownMessagePending = false;
            const float x = g_app.english ? 325.0f : 385.0f;
            Message(3, 3, "", WHITE, g_app.uiScaleX * 0.75f, x, -70, x, 200, x, -70);
        }
    }

    // 3. Fly-in.
    const float target = -levelCameraDistance;
    bool done = false;
    switch (introType)
    {
    case INTRO_PATH_1:
        Approach(g_cameraDistance, target, 55.0f * dt, true);
        Approach(g_scenePitch, QUARTER_PI, 0.5f * dt, false);
        done = g_cameraDistance == target && g_scenePitch == QUARTER_PI;
        break;
    case INTRO_PATH_2:
        Approach(g_cameraDistance, target, 100.0f * dt, true);
        Approach(g_sceneYaw, 0.0f, 0.9675f * dt, true);
        Approach(g_scenePitch, QUARTER_PI, 0.3075f * dt, false);
        done = g_sceneYaw == 0.0f && g_scenePitch == QUARTER_PI;
        break;
    case INTRO_PATH_3:
        Approach(g_cameraDistance, target, 30.0f * dt, true);
        Approach(g_sceneYaw, 0.0f, 0.9675f * dt, false);
        Approach(g_scenePitch, QUARTER_PI, 0.725f * dt, false);
        done = g_sceneYaw == 0.0f && g_scenePitch == QUARTER_PI;
        break;
    default:
        break;
    }
    if (done)
    {
        g_zoomDistance = g_cameraDistance;
        ServeBall();
        introCamera = INTRO_NONE;
    }
}

void LoseLife()
{
    CGame& g = g_game;
    // 1-5. The bat's timed state, bonus messages, balls, towers, timers.
    g_machine.ResetForLostLife();
    g_gameLinks.dismissBonusMessages();
    ResetBalls();
    g_gameLinks.switchOffTowers(false);
    g.eventTimer = EVENT_TIME;
    g.blocksBeforeRandomBonus = g_gameLinks.computeBonusInterval(true);

    // 6. A life left: the next ball.
    if (g.lives > 0)
    {
        --g.lives;
        SetHudText(g.livesText, 1, g.lives);
        if (!g.gameOver)
            ServeBall();
        return;
    }

    // 7. Game over.
    g_gameLinks.dismissBonusMessages();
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
    g_gameLinks.switchOffTowers(false);
    g_gameLinks.applyToAllBalls(2);
    g_gameLinks.removeAllBalls();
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
    int next = -1;
    for (int s = 0; s < LEVEL_SET_COUNT && next < 0; ++s)
        if (SetPresent(s) && !(player && player->completed[s]))
            next = s;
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
