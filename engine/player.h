// The player record: name, progress per level set and the saved game.
#pragma once

static constexpr int MAX_PLAYERS = 7;
static constexpr int PLAYER_NAME_SIZE = 128;
static constexpr int LEVELS_PER_SET = 100;

// One player (196 bytes).
struct SPlayer
{
    char name[PLAYER_NAME_SIZE];
    int currentLevel[4]; // 0: never played
    int bestLevel[4];
    int savedScore;
    int savedLevelSet; // 0..3
    int savedLevel;    // 1..100; 0: no saved game
    int savedLives;
    int completed[4];    // 0 or 1
    int savedSuperParts; // 0..3
};
static_assert(sizeof(SPlayer) == 196);
