// The editor on its own owners: the arena, the current game's texts, the edited level, a level
// set of its own in a fresh folder, the frozen clock and keys held for one command at a time.
// The removals are kept quiet (the break sound's cooldown runs): the sound is the game's, which
// one suite of the program starts.
#pragma once

#include "editor/editor.h"
#include "editor/editorblocks.h"
#include "engine/appstate.h"
#include "engine/input.h"
#include "game/blockfield.h"
#include "game/bonuses.h"
#include "game/field.h"
#include "game/game.h"
#include "game/levelfile.h"
#include "platform/dinput/dinput.h"
#include "platform/win32/test_api.h"
#include "support/bonuses.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

// What a block of the edited level or of the game is, as the file keeps it.
struct SBlockView
{
    int column, row, layer, type;
    D3DCOLOR colour;
    int bonus, textureColumn, textureRow, secondAtlas, water;
    float directionX;
    int hitPoints;

    auto Tie() const
    {
        return std::tie(column, row, layer, type, colour, bonus, textureColumn, textureRow,
                        secondAtlas, water, directionX, hitPoints);
    }
    bool operator==(const SBlockView& o) const { return Tie() == o.Tie(); }
    bool operator<(const SBlockView& o) const { return Tie() < o.Tie(); }
};

inline std::ostream& operator<<(std::ostream& out, const SBlockView& b)
{
    return out << "(" << b.column << "," << b.row << "," << b.layer << ") type " << b.type
               << " colour " << std::hex << b.colour << std::dec << " bonus " << b.bonus
               << " texture " << b.textureColumn << "," << b.textureRow << "/" << b.secondAtlas
               << " water " << b.water << " direction " << b.directionX << " hp " << b.hitPoints;
}

inline SBlockView View(const CBlock& b)
{
    return {int(b.column),   int(b.row),   int(b.layer),  b.type,  b.colour,      b.bonus,
            b.textureColumn, b.textureRow, b.secondAtlas, b.water, b.direction.x, b.hitPoints};
}

inline std::vector<SBlockView> Views(CBlockField& field)
{
    std::vector<SBlockView> all;
    for (SPtrListNode* n = field.blocks->head; n; n = n->next)
        all.push_back(View(*static_cast<CBlock*>(n->item)));
    return all;
}

// The keys pressed together, as a fresh press each time, for one run of the commands each.
inline void Press(std::initializer_list<int> keys, int times = 1)
{
    for (int i = 0; i < times; i++)
    {
        std::memset(g_input.keys, 0, sizeof g_input.keys);
        for (int key : keys)
            g_input.keys[key] = 0x80;
        g_input.pressedKey = SInputRepeat{};
        g_editor.HandleKeys();
    }
    std::memset(g_input.keys, 0, sizeof g_input.keys);
}

// A block of the edited level at a cell, with the size of its type, marked in the grid.
inline CBlock* Put(int column, int row, int layer, int type = 0, D3DCOLOR colour = 0xFFFFFFFF,
                   int bonus = -1)
{
    CBlock* b = g_editorField.AddBlock(0, 0, 0);
    b->column = float(column);
    b->row = float(row);
    b->layer = float(layer);
    b->type = type;
    b->bonus = bonus;
    b->savedColour = colour;
    b->SetColor(colour);
    SetSizeByType(*b);
    PlaceAtCell(*b);
    g_editorField.MarkBlock(*b);
    g_editor.blockCount++;
    return b;
}

inline void WriteWords(const std::string& path, const std::vector<DWORD>& words)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    for (DWORD w : words)
        for (int i = 0; i < 4; i++)
            std::fputc(int((w >> (8 * i)) & 0xFF), f);
    std::fclose(f);
}

inline std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::vector<unsigned char> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb"))
    {
        for (int c; (c = std::fgetc(f)) != EOF;)
            bytes.push_back((unsigned char)c);
        std::fclose(f);
    }
    return bytes;
}

// Every block's cells inside the grid, and the grid holding exactly their marks.
inline void ExpectGridMatchesBlocks()
{
    int cells = 0;
    for (SPtrListNode* n = g_editorField.blocks->head; n; n = n->next)
    {
        const CBlock& b = *static_cast<CBlock*>(n->item);
        EXPECT_GE(b.column, 0);
        EXPECT_GE(b.row, 0);
        EXPECT_GE(b.layer, 0);
        EXPECT_LE(int(b.column) + b.CellColumns(), GRID_SIZE);
        EXPECT_LE(int(b.row) + b.CellRows(), GRID_SIZE);
        EXPECT_LE(int(b.layer) + b.CellLayers(), GRID_SIZE);
        cells += b.CellColumns() * b.CellRows() * b.CellLayers();
    }
    int marks = 0;
    for (BYTE v : g_editorField.grid)
        marks += v;
    EXPECT_EQ(marks, GRID_MARK * cells);
}

class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_field = CField();
        std::memset(&g_game, 0, sizeof g_game);
        g_game.blocksBeforeRandomBonus = 5;
        g_blockField.Clear();
        g_blockField.generatorsLeft = 0;
        g_bonuses.Clear();
        qv::test::FreezeClock(true);
        qv::test::RecordMessageBoxes(true);
        std::snprintf(g_game.highScoresTexts[0], sizeof g_game.highScoresTexts[0], "xxx");
        g_editor = CEditor();
        g_editorField.Clear();
        g_editorField.breakSoundCooldown = 1000;
        char name[] = "/tmp/qv-editor-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        std::filesystem::create_directory(dir + "/set1");
        SetFolder(0, "set1");
        g_app.levelSet = 0;
        g_app.hasLevelSet2 = g_app.hasLevelSet3 = g_app.hasLevelSet4 = false;
        g_app.gameState = GAME_STATE_EDITOR;
        std::memset(g_input.keys, 0, sizeof g_input.keys);
        g_input.pressedKey = SInputRepeat{};
        // An empty 10 x 10 x 10 level without a file, the cursor at cell (0, 0, 0).
        g_editor.NewLevel(true);
    }

    void TearDown() override
    {
        g_editorField.Clear();
        g_blockField.Clear();
        g_field = CField();
        qv::test::TakeMessageBoxes();
        qv::test::RecordMessageBoxes(false);
        qv::test::FreezeClock(false);
        std::filesystem::remove_all(dir);
    }

    // Level set n's folder below the test's folder, as the game names it.
    void SetFolder(int set, const std::string& sub)
    {
        std::filesystem::create_directories(dir + "/" + sub);
        std::snprintf(g_app.levelSetFolders[set], LEVEL_SET_FOLDER_SIZE, "%s/%s\\", dir.c_str(),
                      sub.c_str());
    }
    std::string Folder() const { return g_app.levelSetFolders[g_app.levelSet]; }
    std::string Path(const std::string& name) const { return dir + "/set1/" + name; }

    std::string dir;
};
