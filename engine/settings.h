// The settings file and the player records.
#pragma once

static constexpr int MAX_PLAYERS = 7;
static constexpr int PLAYER_NAME_SIZE = 128;

// One player: name, progress per level set and the saved game (196 bytes).
struct SPlayer
{
    char name[PLAYER_NAME_SIZE];
    int currentLevel[4];
    int bestLevel[4];
    int savedScore;
    int savedLevelSet;
    int savedLevel; // 0: no saved game
    int savedLives;
    int completed[4];
    int savedSuperParts;
};
static_assert(sizeof(SPlayer) == 196);

// Each reads the file of that name in the application-data folder; false when it cannot be
// opened.
bool LoadSettings(const char* fileName);
bool LoadOldSettings(const char* fileName);
bool SaveSettings(const char* fileName);
