// The high-score table and its file: the exact bytes, the place a new score takes, damaged files,
// the atomic save, and the two ways a finished game enters the table.
#include "menu/highscores.h"
#include "menu/menucallbacks.h"
#include "menu/pause.h"
#include "menu_fixture.h"

#include <cstdint>
#include <iterator>

namespace
{
// The table of a file: every row's name and score.
using SRows = std::vector<std::pair<std::string, int>>;

class HighScores : public MenuFixture
{
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        std::strcpy(g_game.highScoresTexts[0], "xxx");
        g_highScores = CHighScores();
    }

    std::string FilePath() const { return appDataDir + "/HighScores.dat"; }

    void WriteFile(const std::vector<BYTE>& bytes) const
    {
        std::ofstream(FilePath(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<BYTE> ReadFile() const
    {
        std::ifstream in(FilePath(), std::ios::binary);
        return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
    }

    static SRows Table(const CHighScores& t = g_highScores)
    {
        SRows rows;
        for (int i = 0; i < HIGH_SCORE_ROWS; ++i)
            rows.emplace_back(t.names[i], std::atoi(t.scores[i]));
        return rows;
    }

    // Ten rows "R0".."R9" with scores 900, 800, ... 0.
    static SRows Falling()
    {
        SRows rows;
        for (int i = 0; i < HIGH_SCORE_ROWS; ++i)
            rows.emplace_back("R" + std::to_string(i), 900 - 100 * i);
        return rows;
    }

    // The rows given, then the default rows to ten.
    static SRows WithDefaults(SRows rows)
    {
        while (rows.size() < HIGH_SCORE_ROWS)
            rows.emplace_back("xxx", 0);
        return rows;
    }
};

// The file's values, little-endian 32-bit each.
std::vector<BYTE> Values(std::initializer_list<int32_t> values)
{
    std::vector<BYTE> bytes;
    for (int32_t v : values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<BYTE>(static_cast<uint32_t>(v) >> shift));
    return bytes;
}

// Rows as the game writes them (names of plain letters).
std::vector<BYTE> FileOf(const SRows& rows)
{
    std::vector<BYTE> bytes;
    for (const auto& [name, score] : rows)
    {
        std::vector<BYTE> row = Values({-1});
        for (char c : name)
            for (BYTE b : Values({c}))
                row.push_back(b);
        for (BYTE b : Values({-2, score}))
            row.push_back(b);
        bytes.insert(bytes.end(), row.begin(), row.end());
    }
    return bytes;
}

void Fill(CHighScores& table, const SRows& rows)
{
    for (int i = 0; i < HIGH_SCORE_ROWS; ++i)
    {
        std::snprintf(table.names[i], HIGH_SCORE_TEXT_SIZE, "%s", rows[i].first.c_str());
        std::snprintf(table.scores[i], HIGH_SCORE_TEXT_SIZE, "%d", rows[i].second);
    }
}

TEST_F(HighScores, FileIsTheRowsAsIntegersAndReadsBackAsWritten)
{
    // A Russian name in cp1251: "ЯНА ею" with the small letters ю (0xFE) and я (0xFF), whose
    // sign-extended values would be the file's markers.
    const std::string russian = "\xDF\xCD\xC0 \xE5\xFE\xFF";
    SRows rows = WithDefaults({{"ANNA", 500}, {russian, 70}});
    Fill(g_highScores, rows);
    ASSERT_TRUE(g_highScores.Save("HighScores.dat"));

    std::vector<BYTE> expected =
        Values({-1, 'A', 'N', 'N', 'A', -2, 500,
                // Bytes above 127 sign-extended, except the two that are markers.
                -1, -33, -51, -64, ' ', -27, 254, 255, -2, 70});
    for (int i = 2; i < HIGH_SCORE_ROWS; ++i)
        for (BYTE b : Values({-1, 'x', 'x', 'x', -2, 0}))
            expected.push_back(b);
    EXPECT_EQ(ReadFile(), expected);
    EXPECT_EQ(ReadFile().size(), 28u + 40u + 8u * 24u);

    CHighScores back;
    EXPECT_TRUE(back.Load("HighScores.dat", 0));
    EXPECT_EQ(Table(back), rows);
    EXPECT_EQ(back.insertedRow, -1); // nothing entered: nothing pulses
    EXPECT_EQ(back.Write(), expected);
}

TEST_F(HighScores, ANewScoreTakesTheFirstRowScoredLower)
{
    struct SCase
    {
        int score;
        int row; // -1: not entered
    };
    const SCase cases[] = {
        {1000, 0}, // the top
        {850, 1},  // between 900 and 800
        {800, 2},  // after the equal score
        {1, 9},    // above the last row's 0, which drops out
        {0, -1},   // no new score
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.score);
        WriteFile(FileOf(Falling()));
        g_highScores.Load("HighScores.dat", c.score);
        EXPECT_EQ(g_highScores.insertedRow, c.row);
        SRows expected = Falling();
        if (c.row >= 0)
        {
            expected.insert(expected.begin() + c.row, {"", c.score});
            expected.pop_back();
        }
        EXPECT_EQ(Table(), expected);
    }
    // Below the tenth row of a full table: nothing entered.
    SRows high = Falling();
    for (auto& row : high)
        row.second += 100;
    WriteFile(FileOf(high));
    g_highScores.Load("HighScores.dat", 50);
    EXPECT_EQ(g_highScores.insertedRow, -1);
    EXPECT_EQ(Table(), high);
    // No file: the defaults, and a new score at the top.
    std::filesystem::remove(FilePath());
    g_highScores.Load("HighScores.dat", 500);
    EXPECT_EQ(g_highScores.insertedRow, 0);
    SRows top = WithDefaults({{"", 500}});
    EXPECT_EQ(Table(), top);
}

TEST_F(HighScores, DamagedFilesLoadTheirWholeRowsAndDefaultTheRest)
{
    const std::vector<BYTE> two = FileOf({{"ANN", 900}, {"BOB", 800}});
    const std::vector<BYTE> eleven = [&]
    {
        SRows rows = Falling();
        rows.emplace_back("ELEVEN", 5000);
        return FileOf(rows);
    }();
    auto cut = [](std::vector<BYTE> bytes, size_t drop)
    {
        bytes.resize(bytes.size() - drop);
        return bytes;
    };
    auto join = [](std::vector<BYTE> a, const std::vector<BYTE>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct SCase
    {
        const char* what;
        std::vector<BYTE> bytes;
        int newScore;
        SRows table;
        int inserted;
    };
    const SCase cases[] = {
        {"empty", {}, 0, WithDefaults({}), -1},
        {"three bytes", {0xFF, 0xFF, 0xFF}, 0, WithDefaults({}), -1},
        {"values before the first row", join(Values({7, -2, 9}), two), 0,
         WithDefaults({{"ANN", 900}, {"BOB", 800}}), -1},
        {"cut inside the last score", cut(two, 2), 0, WithDefaults({{"ANN", 900}}), -1},
        {"cut inside a name", join(two, cut(FileOf({{"CARL", 700}}), 12)), 0,
         WithDefaults({{"ANN", 900}, {"BOB", 800}}), -1},
        {"a row without its name end", join(Values({-1, 'Z', 'Z'}), two), 0,
         WithDefaults({{"ANN", 900}, {"BOB", 800}}), -1},
        {"an odd byte at the end", join(two, {0x01}), 0, WithDefaults({{"ANN", 900}, {"BOB", 800}}),
         -1},
        {"an eleventh row", eleven, 0, Falling(), -1},
        {"a name byte 0", Values({-1, 'A', 0, 'B', -2, 40}), 0, WithDefaults({{"AB", 40}}), -1},
        {"a name byte as a large value", Values({-1, 0x141, -2, 40}), 0, WithDefaults({{"A", 40}}),
         -1},
        // A short file's default rows take new scores too.
        {"three rows and a lower new score", FileOf({{"ANN", 900}, {"BOB", 800}, {"CY", 700}}), 100,
         WithDefaults({{"ANN", 900}, {"BOB", 800}, {"CY", 700}, {"", 100}}), 3},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteFile(c.bytes);
        g_highScores.Load("HighScores.dat", c.newScore);
        EXPECT_EQ(Table(), c.table);
        EXPECT_EQ(g_highScores.insertedRow, c.inserted);
        // The same bytes from memory read the same.
        CHighScores fromMemory;
        fromMemory.Read(c.bytes.data(), c.bytes.size(), c.newScore);
        EXPECT_EQ(Table(fromMemory), c.table);
    }

    // A name longer than the table keeps its first 99 characters.
    WriteFile(FileOf({{std::string(105, 'N'), 10}}));
    g_highScores.Load("HighScores.dat", 0);
    EXPECT_EQ(std::string(g_highScores.names[0]), std::string(99, 'N'));
    EXPECT_EQ(std::atoi(g_highScores.scores[0]), 10);
}

TEST_F(HighScores, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    WriteFile(FileOf(Falling()));
    const std::vector<BYTE> before = ReadFile();
    // The new file cannot be made: a folder stands where it would go.
    std::filesystem::create_directory(FilePath() + ".new");
    qv::test::RecordMessageBoxes(true);
    Fill(g_highScores, WithDefaults({{"NEW", 1}}));
    EXPECT_FALSE(g_highScores.Save("HighScores.dat"));
    const auto boxes = qv::test::TakeMessageBoxes();
    qv::test::RecordMessageBoxes(false);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Could't save HighScores");
    EXPECT_EQ(boxes[0].caption, "Quorvex 2");
    EXPECT_EQ(ReadFile(), before);
    EXPECT_STREQ(g_highScores.names[0], "NEW"); // the table in memory stays
}

TEST_F(HighScores, AFinishedGameEntersTheTableUnderThePlayersName)
{
    LoadDataSet();
    std::strcpy(g_app.players[0].name, "ANNA");
    g_app.lastPlayer = 0;
    g_app.gameState = GAME_STATE_PLAY;
    g_game.gameOver = true;
    g_game.score = 500;
    g_input.SetMouseExclusive(true);
    menu->FindItem("RESUME")->visible = true;

    FinishGameOver();
    EXPECT_FALSE(g_game.gameOver);
    EXPECT_EQ(g_app.gameState, GAME_STATE_MENU);
    EXPECT_FALSE(menu->FindItem("RESUME")->visible);
    EXPECT_FALSE(qv::test::CooperativeLevel(g_input.mouse) & DISCL_EXCLUSIVE);
    ASSERT_NE(menu->currentScreen, nullptr);
    EXPECT_STREQ(menu->currentScreen->label, "HIGH SCORES");
    EXPECT_EQ(g_highScores.insertedRow, 0);
    // 244 bytes: ANNA with 500, nine default rows.
    std::vector<BYTE> expected = Values({-1, 'A', 'N', 'N', 'A', -2, 500});
    for (int i = 1; i < HIGH_SCORE_ROWS; ++i)
        for (BYTE b : Values({-1, 'x', 'x', 'x', -2, 0}))
            expected.push_back(b);
    EXPECT_EQ(ReadFile(), expected);

    // A score that does not place leaves the file as it was.
    WriteFile(FileOf(Falling()));
    g_game.score = 0;
    g_game.gameOver = true;
    FinishGameOver();
    EXPECT_EQ(g_highScores.insertedRow, -1);
    EXPECT_EQ(ReadFile(), FileOf(Falling()));
}

// Ending the game after a set: the score enters the table when it places; the saved game goes,
// the set starts again at level 1 and the mouse is let go either way.
TEST_F(HighScores, EndingTheGameOnTheContinueScreen)
{
    LoadDataSet();
    std::strcpy(g_app.players[0].name, "BO");
    g_app.lastPlayer = 0;
    g_app.levelSet = 1;
    for (int score : {850, 0})
    {
        SCOPED_TRACE(score);
        WriteFile(FileOf(Falling()));
        SPlayer& p = g_app.players[0];
        p.currentLevel[1] = 40;
        p.savedLevel = 40;
        g_game.score = score;
        g_input.SetMouseExclusive(true);
        OnEndGame();
        EXPECT_STREQ(menu->currentScreen->label, "HIGH SCORES");
        EXPECT_EQ(p.savedLevel, 0);
        EXPECT_EQ(p.currentLevel[1], 1);
        EXPECT_FALSE(qv::test::CooperativeLevel(g_input.mouse) & DISCL_EXCLUSIVE);
        EXPECT_FALSE(menu->FindItem("RESUME")->visible);
        g_highScores.Load("HighScores.dat", 0);
        EXPECT_EQ(g_highScores.names[1] == std::string("BO"), score == 850);
    }
}

TEST_F(HighScores, TableRowsTurnYellowDownTheScreenAndTheNewRowPulses)
{
    LoadFont();
    LoadDataSet();
    g_font.alpha = 100; // the pulsing text's animated alpha
    g_app.displayMode.Width = 1024;
    Fill(g_highScores, Falling());
    g_highScores.insertedRow = 2;

    DrawHighScoreTable(0.01f);
    std::vector<float> panels;
    std::vector<std::pair<float, D3DCOLOR>> rows; // y and colour of each row's glyphs
    for (const auto& d : qv::test::TakeSpriteDraws())
    {
        if (d.texture == g_font.panelBack)
            panels.push_back(d.y[0]);
        else if (d.texture == g_font.fontTexture && (rows.empty() || rows.back().first != d.y[0]))
            rows.emplace_back(d.y[0], d.color);
    }
    ASSERT_EQ(panels.size(), 10u);
    ASSERT_EQ(rows.size(), 10u);
    for (int i = 0; i < HIGH_SCORE_ROWS; ++i)
    {
        EXPECT_FLOAT_EQ(panels[i], (630.0f + 80.0f * i) * 0.46f);
        EXPECT_FLOAT_EQ(rows[i].first, (642.0f + 80.0f * i) * 0.46f);
        const D3DCOLOR colour = 0xFFFFFF00u | static_cast<D3DCOLOR>(255 - 10 * i);
        EXPECT_EQ(rows[i].second, i == 2 ? (colour & 0x00FFFFFF) | 100u << 24 : colour) << i;
    }
}
} // namespace
