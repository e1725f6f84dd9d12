#include "menu/highscores.h"

#include "engine/appstate.h"
#include "engine/font.h"
#include "engine/input.h"
#include "game/game.h"
#include "menu/menu.h"
#include "menu/menucallbacks.h"
#include "menu/pause.h"
#include "platform/win32/win32.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

const char* const HIGH_SCORES_FILE = "HighScores.dat";

namespace
{
constexpr D3DCOLOR WHITE = 0xFFFFFFFF;
constexpr size_t VALUE_SIZE = 4;

// One row of the file as read: its name and, once the file gave it, its score.
struct SReadRow
{
    char name[HIGH_SCORE_TEXT_SIZE];
    int score;
    bool hasScore;
};

// Takes the file's values one by one. A row counts once it has its score; a row cut short (no
// name end or no score before the next row or the end) is dropped, and the rows after it move
// up. Values before the first row and everything from an eleventh row on are ignored.
class CRowReader
{
public:
    void Take(int value)
    {
        if (value == HIGH_SCORE_ROW_START)
        {
            EndRow();
            if (++starts > HIGH_SCORE_ROWS)
                part = PART_DONE;
            else
            {
                row = SReadRow{};
                part = PART_NAME;
            }
            return;
        }
        if (part == PART_NONE || part == PART_DONE)
            return;
        if (value == HIGH_SCORE_NAME_END)
        {
            row.hasScore = false;
            part = PART_SCORE;
        }
        else if (part == PART_NAME)
            AppendLowByte(value);
        else
        {
            row.score = value;
            row.hasScore = true;
        }
    }

    // The row in progress counts when the values end.
    void Finish()
    {
        EndRow();
        part = PART_DONE;
    }

    bool Done() const { return part == PART_DONE; }

    SReadRow rows[HIGH_SCORE_ROWS] = {};
    int count = 0;

private:
    enum EPart
    {
        PART_NONE, // before the first row
        PART_NAME,
        PART_SCORE,
        PART_DONE
    };

    void AppendLowByte(int value)
    {
        const char c = static_cast<char>(value & 0xFF);
        const size_t length = std::strlen(row.name);
        if (c != 0 && length < HIGH_SCORE_NAME_LENGTH)
            row.name[length] = c;
    }

    void EndRow()
    {
        if ((part == PART_NAME || part == PART_SCORE) && row.hasScore && count < HIGH_SCORE_ROWS)
            rows[count++] = row;
        part = PART_NONE;
    }

    EPart part = PART_NONE;
    int starts = 0;
    SReadRow row = {};
};

int ValueAt(const BYTE* p)
{
    const uint32_t v =
        uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return static_cast<int32_t>(v);
}

void PutValue(std::vector<BYTE>& out, int value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<BYTE>(v >> shift));
}

// A name byte as the file keeps it: sign-extended, except the two bytes whose sign-extended
// values are the markers (cp1251 "ю" 0xFE and "я" 0xFF), kept as 254 and 255. The reader takes
// the low byte of either form.
int NameValue(char c)
{
    const unsigned char b = static_cast<unsigned char>(c);
    if (b == 0xFE || b == 0xFF)
        return b;
    return static_cast<signed char>(b);
}

// At most size - 1 characters and the terminator.
void CopyText(char* to, const char* from, size_t size)
{
    const size_t length = from ? strnlen(from, size - 1) : 0;
    std::memcpy(to, from ? from : "", length);
    to[length] = 0;
}

std::string PathOf(const char* fileName)
{
    return std::string(g_app.appDataPath) + fileName;
}

// The table from the rows read, the rest with the default name and 0, then the new score in
// the first row scored lower (equal scores stay above it).
void FillTable(CHighScores& table, const CRowReader& reader, int newScore)
{
    for (int i = 0; i < HIGH_SCORE_ROWS; ++i)
    {
        if (i < reader.count)
        {
            CopyText(table.names[i], reader.rows[i].name, HIGH_SCORE_TEXT_SIZE);
            std::snprintf(table.scores[i], HIGH_SCORE_TEXT_SIZE, "%d", reader.rows[i].score);
        }
        else
        {
            CopyText(table.names[i], g_game.highScoresTexts[0], HIGH_SCORE_TEXT_SIZE);
            CopyText(table.scores[i], "0", HIGH_SCORE_TEXT_SIZE);
        }
    }
    table.insertedRow = -1;
    if (newScore <= 0)
        return;
    for (int i = 0; i < HIGH_SCORE_ROWS; ++i)
    {
        if (std::atoi(table.scores[i]) >= newScore)
            continue;
        for (int k = HIGH_SCORE_ROWS - 1; k > i; --k)
        {
            std::memcpy(table.names[k], table.names[k - 1], HIGH_SCORE_TEXT_SIZE);
            std::memcpy(table.scores[k], table.scores[k - 1], HIGH_SCORE_TEXT_SIZE);
        }
        table.names[i][0] = 0;
        std::snprintf(table.scores[i], HIGH_SCORE_TEXT_SIZE, "%d", newScore);
        table.insertedRow = i;
        return;
    }
}

// The current player's name in the row just entered, and the file saved.
void RecordPlayerName()
{
    if (g_highScores.insertedRow < 0)
        return;
    if (const SPlayer* player = CurrentPlayerRecord())
        g_highScores.NameInsertedRow(player->name);
    g_highScores.Save(HIGH_SCORES_FILE);
}

void ShowHighScoreScreen()
{
    if (g_menu)
        g_menu->SetScreen(g_menu->Text(MENU_MAIN, 4));
}
} // namespace

CHighScores::CHighScores() : insertedRow(0)
{
    std::memset(names, 0, sizeof names);
    std::memset(scores, 0, sizeof scores);
}

void CHighScores::Read(const BYTE* data, size_t size, int newScore)
{
    CRowReader reader;
    for (size_t at = 0; data && at + VALUE_SIZE <= size && !reader.Done(); at += VALUE_SIZE)
        reader.Take(ValueAt(data + at));
    reader.Finish();
    FillTable(*this, reader, newScore);
}

bool CHighScores::Load(const char* fileName, int newScore)
{
    CRowReader reader;
    if (FILE* f = qv::OpenFile(PathOf(fileName).c_str(), "rb"))
    {
        // Whole values in pieces: a long file is read only as far as its ten rows.
        BYTE piece[1024 * VALUE_SIZE];
        size_t values;
        while (!reader.Done() && (values = std::fread(piece, VALUE_SIZE, 1024, f)) > 0)
            for (size_t v = 0; v < values && !reader.Done(); ++v)
                reader.Take(ValueAt(piece + v * VALUE_SIZE));
        std::fclose(f);
    }
    reader.Finish();
    FillTable(*this, reader, newScore);
    return true;
}

void CHighScores::NameInsertedRow(const char* name)
{
    if (insertedRow >= 0 && insertedRow < HIGH_SCORE_ROWS)
        CopyText(names[insertedRow], name, HIGH_SCORE_TEXT_SIZE);
}

std::vector<BYTE> CHighScores::Write() const
{
    std::vector<BYTE> out;
    for (int i = 0; i < HIGH_SCORE_ROWS; ++i)
    {
        PutValue(out, HIGH_SCORE_ROW_START);
        for (size_t k = 0; k < HIGH_SCORE_NAME_LENGTH && names[i][k]; ++k)
            PutValue(out, NameValue(names[i][k]));
        PutValue(out, HIGH_SCORE_NAME_END);
        PutValue(out, std::atoi(scores[i]));
    }
    return out;
}

bool CHighScores::Save(const char* fileName)
{
    const std::vector<BYTE> data = Write();
    const std::string path = qv::ResolvePath(PathOf(fileName));
    const std::string fresh = path + ".new";
    bool written = false;
    if (FILE* f = qv::OpenFile(fresh.c_str(), "wb"))
    {
        written = std::fwrite(data.data(), 1, data.size(), f) == data.size();
        written = std::fclose(f) == 0 && written;
        written = written && std::rename(fresh.c_str(), path.c_str()) == 0;
        if (!written)
            std::remove(fresh.c_str());
    }
    if (!written)
        MessageBoxA(nullptr, "Could't save HighScores", "Quorvex 2", MB_ICONERROR);
    return written;
}

void FinishGameOver()
{
    g_game.gameOver = false;
    ShowHighScoreScreen();
    g_highScores.Load(HIGH_SCORES_FILE, g_game.score);
    RecordPlayerName();
    g_app.gameState = GAME_STATE_MENU;
    g_input.SetMouseExclusive(false);
    ShowResumeButton(false);
}

// Ending the game from the continue screen. The mouse is let go and the set's level goes back
// to 1 whether or not the score entered the table.
void OnEndGame()
{
    ShowHighScoreScreen();
    g_highScores.Load(HIGH_SCORES_FILE, g_game.score);
    RecordPlayerName();
    g_input.SetMouseExclusive(false);
    ShowResumeButton(false);
    if (SPlayer* player = CurrentPlayerRecord())
    {
        if (g_app.levelSet >= 0 && g_app.levelSet < LEVEL_SET_COUNT)
            player->currentLevel[g_app.levelSet] = 1;
        player->savedLevel = 0;
    }
}

void DrawHighScoreTable(float)
{
    if (!g_menu)
        return;
    const float sx = g_menu->scaleX, sy = g_menu->scaleY;
    const float width = static_cast<float>(g_app.displayMode.Width);
    const float nameX = 0.46f * width - 185.0f * sx;
    const float scoreX = 0.46f * width + 167.0f * sx;
    for (int i = 0; i < HIGH_SCORE_ROWS; ++i)
    {
        // White at the top, turning yellow down the table.
        const D3DCOLOR colour = 0xFFFFFF00u | static_cast<D3DCOLOR>(255 - 10 * i);
        g_font.DrawSprite(g_font.panelBack, 262.0f * sx,
                          (630.0f + 80.0f * static_cast<float>(i)) * 0.46f * sy, sx, sy, WHITE);
        const float y = (642.0f + 80.0f * static_cast<float>(i)) * 0.46f * sy;
        for (const auto& [text, x] :
             {std::pair{g_highScores.names[i], nameX}, std::pair{g_highScores.scores[i], scoreX}})
        {
            if (i == g_highScores.insertedRow)
                g_font.DrawPulseText(true, false, text, x, y, false, 0.95f * sx, 0.95f * sy,
                                     colour);
            else
                g_font.DrawText(text, x, y, false, 0.95f * sx, 0.95f * sy, colour);
        }
    }
}
