// The ten best scores with their players' names, the file "HighScores.dat" that keeps them in the
// application-data folder, a finished game's entry and the table's drawing.
#pragma once

#include "platform/win32/types.h"

#include <cstddef>
#include <vector>

static constexpr int HIGH_SCORE_ROWS = 10;
static constexpr int HIGH_SCORE_TEXT_SIZE = 100;
static constexpr int HIGH_SCORE_NAME_LENGTH = HIGH_SCORE_TEXT_SIZE - 1;
// The file's markers: a row starts, its name ends.
static constexpr int HIGH_SCORE_ROW_START = -1;
static constexpr int HIGH_SCORE_NAME_END = -2;

extern const char* const HIGH_SCORES_FILE;

class CHighScores
{
public:
    CHighScores();

    // Reads the file of that name in the application-data folder and enters a new score (0 for
    // none): it takes the first row whose score is lower, the rows below move down and the
    // tenth drops out. True.
    bool Load(const char* fileName, int newScore);
    // Writes the table; false (with its message) when the file cannot be written, and the old
    // file stays as it was.
    bool Save(const char* fileName);

    // The table of a file's bytes (any bytes: whole rows are taken, the rest defaulted) with a
    // new score entered; what Load does with the file's contents.
    void Read(const BYTE* data, size_t size, int newScore);
    // The row the last load entered takes that name (cut to the table's length).
    void NameInsertedRow(const char* name);
    // The file's bytes of the table.
    std::vector<BYTE> Write() const;

    int insertedRow; // the row the last load entered, -1: none
    char names[HIGH_SCORE_ROWS][HIGH_SCORE_TEXT_SIZE];
    char scores[HIGH_SCORE_ROWS][HIGH_SCORE_TEXT_SIZE];
};

extern CHighScores g_highScores;

// The end of the game-over pause: the score goes into the table under the current player's
// name, the high-score screen shows it and the main menu takes over.
void FinishGameOver();
// The table on the high-score screen, the row just entered pulsing.
void DrawHighScoreTable(float frameTime);
