// The current game: level, lives, score, the heads-up texts, the level flow's flags and timers
// and the text tables of the language's text file; the level flow around it.
#pragma once

#include "platform/win32/types.h"

// Fly-in path of a level start: 0 none, 1..3 the presets of StartIntroCamera.
enum EIntroCamera
{
    INTRO_NONE = 0,
    INTRO_PATH_1 = 1,
    INTRO_PATH_2 = 2,
    INTRO_PATH_3 = 3,
};

static constexpr int GAME_HUD_TEXT_SIZE = 100;
static constexpr int GAME_TEXT_SIZE = 255;

class CGame
{
public:
    // Rotation and distance where the fly-in of the given path starts; other types change
    // nothing.
    void StartIntroCamera(int type);
    // One play step of the level flow: game-over demolition, level-complete countdown, fly-in
    // and the first ball.
    void Update(float dt, int introType);
    // Blocks before the next random bonus: 3 or 4 at a level start and after a lost ball, else
    // 14 to 16 with more for big or fire balls, more balls, the super weapon and shots in flight.
    int ComputeBonusInterval(bool shortInterval);
    // A new interval, and the random kind that falls now: the groups take turns.
    int ChooseNextBonus();
    // Points won or lost; the score stops at the ends of its range instead of wrapping, so the
    // saved score stays a valid 32-bit value.
    void AddScore(int points);

    BYTE level;
    BYTE lives;
    int score;
    int levelStartScore;
    float displayedScore;
    char levelText[GAME_HUD_TEXT_SIZE];
    char livesText[GAME_HUD_TEXT_SIZE];
    char scoreText[GAME_HUD_TEXT_SIZE];
    bool newGame;
    bool gameOver;
    float eventTimer;
    float levelCameraDistance;
    float delayAfterLevel;
    float levelCompleteCountdown; // 0: not running
    float demolitionTimer;
    int introCamera; // EIntroCamera
    char highScoresTexts[1][GAME_TEXT_SIZE];
    char panelTexts[7][GAME_TEXT_SIZE];
    char versionTexts[9][GAME_TEXT_SIZE];
    char bonusesTexts[30][GAME_TEXT_SIZE];
    char infoTexts[14][GAME_TEXT_SIZE];
    char creditsTexts[14][GAME_TEXT_SIZE];
    char featuresTexts[11][GAME_TEXT_SIZE];
    char blocksTexts[15][GAME_TEXT_SIZE];
    char playersTexts[22][GAME_TEXT_SIZE];
    int batteryCount;
    int lastRandomBonus;
    int blocksBeforeRandomBonus;
};

extern CGame g_game;

static constexpr int START_LIVES = 3;
static constexpr float EVENT_TIME = 45.0f;

// A new game (from the menus) or the next level.
void StartLevel();
// The last ball is gone: a new ball on the bat, or game over.
void LoseLife();
// No required block is left: messages, balls removed, the countdown to the next level.
void CompleteLevel();
// Menu actions: the current player's saved game, the next incomplete level set.
void OnContinueSavedGame();
void OnNextLevelPack();

// The current player's record; null when no valid player is chosen.
struct SPlayer* CurrentPlayerRecord();
