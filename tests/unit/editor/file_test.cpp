// The level file the editor writes and reads: a level built with the keys saved to its bytes,
// read back equal and played by the game's reader; the name of a new file; the reader's own
// rules and the files it rejects or repairs.
#include "editor_fixture.h"

#include "game/field.h"

#include <algorithm>

namespace
{

DWORD Halves(DWORD high, DWORD low)
{
    return high << 16 | low;
}

class EditorFile : public EditorTest
{
};

// A small level made with the keys: a hidden block with a local Magnet, a type-5 block with a
// texture row of 1, and a red-less, blue-less block of the second sheet in layer 1, moving left;
// one level-wide Magnet; a field 12 wide; background 3 and base plane 5.
void BuildSmallLevel()
{
    Press({DIK_U}, 2);
    Press({DIK_TAB}, 3);
    Press({DIK_T}, 5);
    // A: (0, 0, 0), hidden, its own Magnet.
    Press({DIK_Z}, 2);
    Press({DIK_RETURN});
    Press({DIK_DELETE}, 2);
    Press({DIK_BACK});
    // B: (2, 1, 0), type 5, texture row 1.
    Press({DIK_NUMPAD5});
    Press({DIK_RIGHT}, 2);
    Press({DIK_DOWN});
    Press({DIK_W}, 5);
    Press({DIK_NUMPAD8});
    Press({DIK_RETURN});
    // C: (4, 2, 1), type 0, texture (1, 0) of the second sheet, colour 0xFFFBFFFB, moving left.
    Press({DIK_Q}, 5);
    Press({DIK_NUMPAD2});
    Press({DIK_NUMPAD6});
    Press({DIK_NUMPAD0});
    Press({DIK_X});
    Press({DIK_V});
    Press({DIK_RIGHT}, 2);
    Press({DIK_DOWN});
    Press({DIK_HOME});
    Press({DIK_RETURN});
    Press({DIK_N});
    // One more Magnet to deal over the level.
    Press({DIK_F12});
}

TEST_F(EditorFile, ALevelBuiltWithTheKeysSavesToItsBytesReadsBackAndPlays)
{
    g_editor.NewLevel(false);
    EXPECT_STREQ(g_editor.CurrentName(), "xxx");
    BuildSmallLevel();
    ASSERT_EQ(g_editor.blockCount, 3);
    const std::vector<SBlockView> edited = Views(g_editorField);
    Press({DIK_F8});
    EXPECT_STREQ(g_editor.CurrentName(), "level_1.bbl");
    EXPECT_EQ(g_editor.fileCount, 1);
    EXPECT_TRUE(qv::test::TakeMessageBoxes().empty());

    // Words of 20 + 28 N bytes: the header, then column, row, layer, type word, colour, texture
    // word and direction + 10 of the blocks C, B (opaque, by texture cell 1 and 10) and A.
    const DWORD N = 3;
    const DWORD header[5] = {12, 10, 10, N, Halves(3, 5)};
    const DWORD arrays[7][3] = {
        {4, 2, 0},
        {2, 1, 0},
        {1, 0, 0},
        // B took the level-wide Magnet (2 + 1); A keeps its own (31 + 1).
        {Halves(0, 0), Halves(3, 5), Halves(32, 0)},
        // A is hidden: alpha 0 in the file.
        {0xFFFBFFFB, 0xFFFFFFFF, 0x00FFFFFF},
        {Halves(1, 100), Halves(0, 1), 0},
        {9, 10, 10},
    };
    const std::vector<unsigned char> bytes = ReadBytes(Path("level_1.bbl"));
    ASSERT_EQ(bytes.size(), 20 + 28 * N);
    auto wordAt = [&](size_t offset)
    {
        return DWORD(bytes[offset]) | DWORD(bytes[offset + 1]) << 8 |
               DWORD(bytes[offset + 2]) << 16 | DWORD(bytes[offset + 3]) << 24;
    };
    for (int w = 0; w < 5; w++)
        EXPECT_EQ(wordAt(4 * w), header[w]) << "header word " << w;
    for (DWORD k = 0; k < 7; k++)
        for (DWORD i = 0; i < N; i++)
            EXPECT_EQ(wordAt(20 + 4 * (k * N + i)), arrays[k][i])
                << "array " << k << " block " << i;

    // The editor keeps A's alpha; the counts now hold the dealt Magnet, and a second save gives
    // the same file.
    EXPECT_EQ(Views(g_editorField).front().colour, 0x40FFFFFFu);
    EXPECT_EQ(g_editor.bonusCounts[2], 2);
    EXPECT_EQ(g_editor.bonusSum, 2);
    Press({DIK_F8});
    EXPECT_EQ(ReadBytes(Path("level_1.bbl")), bytes);

    // Read back: the same blocks (in the file's order), field and scene.
    g_editor.fileIndex = 0;
    ASSERT_TRUE(g_editor.LoadLevel(Folder().c_str()));
    std::vector<SBlockView> read = Views(g_editorField), expected = edited;
    expected[1].bonus = 2;     // dealt
    expected[0].hitPoints = 2; // a hidden block read in has two
    std::sort(read.begin(), read.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(read, expected);
    EXPECT_EQ(g_editor.fieldWidth, 12);
    EXPECT_EQ(g_editor.fieldHeight, 10);
    EXPECT_EQ(g_field.backgroundIndex, 3);
    EXPECT_EQ(g_field.basePlaneIndex, 5);
    EXPECT_EQ(g_editor.bonusCounts[2], 2);
    ExpectGridMatchesBlocks();

    // The game plays it with the same blocks: A hidden with 2 hit points and the Magnet, C
    // sliding left.
    ASSERT_TRUE(LoadLevelFile(Folder().c_str(), 0));
    const std::vector<SBlockView> played = Views(g_blockField), inEditor = Views(g_editorField);
    ASSERT_EQ(played.size(), 3u);
    for (size_t i = 0; i < played.size(); i++)
    {
        const SBlockView& e = inEditor[i];
        EXPECT_EQ(std::tie(played[i].column, played[i].row, played[i].layer, played[i].type),
                  std::tie(e.column, e.row, e.layer, e.type));
        EXPECT_EQ(played[i].textureColumn, e.textureColumn);
        EXPECT_EQ(played[i].secondAtlas, e.secondAtlas);
    }
    EXPECT_EQ(played[0].directionX, -1);
    EXPECT_EQ(played[1].bonus, 2);
    EXPECT_EQ(played[2].bonus, 2);
    EXPECT_EQ(played[2].colour, 0x00FFFFFFu);
    EXPECT_EQ(played[2].hitPoints, 2);
    EXPECT_EQ(g_editor.fieldWidth, 12);
}

TEST_F(EditorFile, ANewLevelTakesTheFirstFreeNumber)
{
    struct
    {
        std::vector<std::string> present;
        const char* saved;
    } cases[] = {
        {{}, "level_1.bbl"},
        {{"level_1.bbl", "level_2.bbl"}, "level_3.bbl"},
        {{"level_2.bbl"}, "level_1.bbl"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.saved);
        std::filesystem::remove_all(dir + "/set1");
        std::filesystem::create_directory(dir + "/set1");
        for (const std::string& name : c.present)
            WriteWords(Path(name), {10, 10, 10, 0, 0});
        g_editor.NewLevel(true);
        Put(1, 1, 0);
        ASSERT_TRUE(g_editor.SaveLevel(Folder().c_str()));
        EXPECT_STREQ(g_editor.CurrentName(), c.saved);
        EXPECT_EQ(ReadBytes(Path(c.saved)).size(), 48u);
        EXPECT_EQ(g_editor.fileCount, int(c.present.size()) + 1);
        for (const std::string& name : c.present)
            EXPECT_EQ(ReadBytes(Path(name)).size(), 20u) << name;
    }
}

TEST_F(EditorFile, AFileThatCannotBeWrittenSaysSoAndChangesNothing)
{
    g_editor.NewLevel(true);
    Put(0, 0, 0, 0, 0xFFFFFFFF, 3);
    g_editor.bonusCounts[3] = 1;
    g_editor.bonusSum = 1;
    const std::string missing = dir + "/gone\\";
    EXPECT_FALSE(g_editor.SaveLevel(missing.c_str()));
    const auto boxes = qv::test::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Could't load the level");
    EXPECT_EQ(boxes[0].caption, "Quorvex 2");
    EXPECT_EQ(Views(g_editorField).front().bonus, 3);
    EXPECT_EQ(g_editor.bonusSum, 1);
}

// Words of a level of the given blocks, each one word per array.
std::vector<DWORD> Level(DWORD w, DWORD h, DWORD d, std::vector<std::vector<DWORD>> blocks,
                         int arrays = 7, DWORD scene = 0)
{
    std::vector<DWORD> words = {w, h, d, DWORD(blocks.size()), scene};
    for (int a = 0; a < arrays; a++)
        for (const auto& b : blocks)
            words.push_back(b[a]);
    return words;
}

// column, row, layer, type word, colour, texture word, direction + 10
std::vector<DWORD> Block(DWORD c, DWORD r, DWORD k, DWORD type = 0, DWORD colour = 0xFFFFFFFF,
                         DWORD texture = 0, DWORD direction = 10)
{
    return {c, r, k, type, colour, texture, direction};
}

TEST_F(EditorFile, TheReaderKeepsTheEditorsOwnValues)
{
    WriteWords(Path("level_1.bbl"),
               Level(12, 15, 4,
                     {Block(1, 1, 0, Halves(32, 0)),                 // a local Magnet stays 31
                      Block(2, 1, 0, Halves(6, 0)),                  // a level-wide Gun, 5
                      Block(3, 1, 0, 0, 0x00112233),                 // hidden
                      Block(4, 1, 0, 0, 0xFFFFFFFF, Halves(3, 103)), // second sheet
                      Block(5, 1, 0, 0, 0xFFFFFFFF, Halves(87, 0)),  // water
                      Block(6, 1, 0, 63, 0xFF123456, Halves(2, 2)),  // indestructible
                      Block(7, 1, 0, 0, 0xFFFFFFFF, 0, 9),           // slides left
                      Block(8, 1, 0, 80, 0xFFFFFFFF, 0, 25),         // a pusher, direction 15
                      Block(9, 1, 0, 6)}));                          // two hit points
    ASSERT_TRUE(g_editor.LoadLevel(Folder().c_str()));
    EXPECT_EQ(g_editor.fieldWidth, 12);
    EXPECT_EQ(g_editor.fieldHeight, 15);
    EXPECT_EQ(g_editor.fieldDepth, 4);
    EXPECT_EQ(g_editor.blockCount, 9);
    EXPECT_STREQ(g_editor.CurrentName(), "level_1.bbl");
    const std::vector<SBlockView> b = Views(g_editorField);
    ASSERT_EQ(b.size(), 9u);
    EXPECT_EQ(b[0].bonus, 31);
    EXPECT_EQ(b[1].bonus, 5);
    EXPECT_EQ(g_editor.bonusCounts[2], 1);
    EXPECT_EQ(g_editor.bonusCounts[5], 1);
    EXPECT_EQ(g_editor.bonusSum, 2);
    EXPECT_EQ(b[2].colour, 0x40112233u);
    EXPECT_EQ(b[2].hitPoints, 2);
    EXPECT_EQ(std::tie(b[3].textureColumn, b[3].textureRow, b[3].secondAtlas),
              std::make_tuple(3, 3, 1));
    EXPECT_EQ(b[4].water, 1);
    EXPECT_EQ(std::tie(b[5].textureColumn, b[5].colour), std::make_tuple(86, 0xFFFFFFFFu));
    EXPECT_EQ(b[6].directionX, -1);
    EXPECT_EQ(b[7].directionX, 15); // neither cut nor normalised
    EXPECT_EQ(b[8].hitPoints, 2);
    int moving = 0;
    for (SPtrListNode* n = g_editorField.blocks->head; n; n = n->next)
        moving += static_cast<CBlock*>(n->item)->moving;
    EXPECT_EQ(moving, 2);
    // Placed for a field of 12 x 15: half width 74, top 71.
    const CBlock* first = static_cast<CBlock*>(g_editorField.blocks->head->item);
    EXPECT_EQ(first->position, D3DXVECTOR3(12 - 74 + 2 + 6, 71 - 2 - 3 - 6, 0));
    ExpectGridMatchesBlocks();

    // Without the seventh array nothing moves.
    WriteWords(Path("level_1.bbl"), Level(10, 10, 10, {Block(0, 0, 0, 0, 0xFFFFFFFF, 0, 9)}, 6));
    ASSERT_TRUE(g_editor.LoadLevel(Folder().c_str()));
    EXPECT_EQ(Views(g_editorField).front().directionX, 0);

    // The largest direction a word holds is saved as that word again, not past it.
    WriteWords(Path("level_1.bbl"),
               Level(10, 10, 10, {Block(0, 0, 0, 0, 0xFFFFFFFF, 0, 0x7FFFFFFF)}));
    ASSERT_TRUE(g_editor.LoadLevel(Folder().c_str()));
    ASSERT_TRUE(g_editor.SaveLevel(Folder().c_str()));
    const std::vector<unsigned char> saved = ReadBytes(Path("level_1.bbl"));
    ASSERT_EQ(saved.size(), 20u + 28);
    EXPECT_EQ(std::vector<unsigned char>(saved.end() - 4, saved.end()),
              (std::vector<unsigned char>{0xFF, 0xFF, 0xFF, 0x7F}));
}

TEST_F(EditorFile, MalformedFilesAreRejectedOrRepairedInsideTheGrid)
{
    struct
    {
        const char* what;
        std::vector<DWORD> words;
        bool loads;
        int width, height, depth;
        std::vector<std::tuple<int, int, int>> cells; // anchors after the load
    } cases[] = {
        {"an empty file", {}, false, 0, 0, 0, {}},
        {"a short header", {10, 10, 10, 0}, false, 0, 0, 0, {}},
        {"a block count past the end", {10, 10, 10, 5, 0, 1, 2, 3, 4, 5, 6}, false, 0, 0, 0, {}},
        {"a negative block count", {10, 10, 10, 0xFFFFFFFF, 0, 1, 2, 3}, false, 0, 0, 0, {}},
        {"a block count past the format's 8000",
         []
         {
             std::vector<DWORD> w = {10, 10, 10, 8001, 0};
             w.resize(w.size() + 6 * 8001);
             return w;
         }(),
         false,
         0,
         0,
         0,
         {}},
        {"a field size of 0", Level(0, 0, 0, {Block(1, 1, 1)}), true, 1, 1, 1, {{1, 1, 1}}},
        {"a field size of 25", Level(25, 25, 25, {Block(1, 1, 1)}), true, 20, 20, 20, {{1, 1, 1}}},
        {"cells outside the grid",
         Level(20, 20, 20, {Block(25, 3, 3), Block(3, 0xFFFFFFFF, 3), Block(3, 3, 20)}),
         true,
         20,
         20,
         20,
         {{0, 3, 3}, {3, 0, 3}, {3, 3, 0}}},
        {"large blocks running out of the grid", // 3 columns, 4 rows, 4 layers
         Level(20, 20, 20, {Block(18, 5, 5, 165), Block(5, 17, 5, 134), Block(5, 5, 17, 168)}),
         true,
         20,
         20,
         20,
         {{0, 5, 5}, {5, 0, 5}, {5, 5, 0}}},
        {"anchors at the end of the word's range",
         Level(20, 20, 20, {Block(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 165)}),
         true,
         20,
         20,
         20,
         {{0, 0, 0}}},
        {"a seventh array cut short",
         []
         {
             auto w = Level(10, 10, 10, {Block(1, 1, 0, 0, 0xFFFFFFFF, 0, 9), Block(2, 1, 0)});
             w.pop_back();
             return w;
         }(),
         true,
         10,
         10,
         10,
         {{1, 1, 0}, {2, 1, 0}}},
        {"a type without a model and a bonus past the local ones",
         Level(10, 10, 10, {Block(1, 1, 0, Halves(200, 400))}),
         true,
         10,
         10,
         10,
         {{1, 1, 0}}},
        {"scene pictures that do not exist",
         Level(10, 10, 10, {}, 7, Halves(40, 99)),
         true,
         10,
         10,
         10,
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_editor = CEditor();
        WriteWords(Path("level_1.bbl"), c.words);
        EXPECT_EQ(g_editor.LoadLevel(Folder().c_str()), c.loads);
        EXPECT_STREQ(g_editor.CurrentName(), "level_1.bbl");
        ExpectGridMatchesBlocks();
        const std::vector<SBlockView> b = Views(g_editorField);
        ASSERT_EQ(b.size(), c.cells.size());
        EXPECT_EQ(g_editor.blockCount, int(b.size()));
        for (size_t i = 0; i < b.size(); i++)
            EXPECT_EQ(std::make_tuple(b[i].column, b[i].row, b[i].layer), c.cells[i]) << i;
        if (!c.loads)
            continue;
        EXPECT_EQ(std::tie(g_editor.fieldWidth, g_editor.fieldHeight, g_editor.fieldDepth),
                  std::tie(c.width, c.height, c.depth));
        for (const SBlockView& v : b)
        {
            EXPECT_TRUE(v.type >= 0 && v.type < BLOCK_TYPE_COUNT);
            EXPECT_TRUE(v.bonus >= -1 && v.bonus < 58);
            EXPECT_EQ(v.directionX, 0);
        }
        EXPECT_TRUE(g_field.basePlaneIndex >= 0 && g_field.basePlaneIndex < FIELD_BASE_PLANES);
        EXPECT_TRUE(g_field.backgroundIndex >= 0 && g_field.backgroundIndex < FIELD_BACKGROUNDS);
        // What the editor saves of it, the game reads.
        EXPECT_TRUE(g_editor.SaveLevel(Folder().c_str()));
        EXPECT_TRUE(LoadLevelFile(Folder().c_str(), 0));
        g_blockField.Clear();
    }
}

TEST_F(EditorFile, TheListingGivesTheFileAtItsPlaceAndNoneBeyond)
{
    EXPECT_EQ(CountLevelFiles(Folder().c_str()), 0);
    EXPECT_EQ(CountLevelFiles((dir + "/missing\\").c_str()), 0);
    EXPECT_FALSE(g_editor.LoadLevel(Folder().c_str()));
    EXPECT_STREQ(g_editor.CurrentName(), "xxx");

    // Listed by name: level_10 comes before level_2.
    for (DWORD n : {1, 2, 10})
        WriteWords(Path("level_" + std::to_string(n) + ".bbl"), Level(10 + n % 10, 10, 10, {}));
    EXPECT_EQ(CountLevelFiles(Folder().c_str()), 3);
    const int widths[] = {11, 10, 12};
    for (int index = 0; index < 3; index++)
    {
        g_editor.fileIndex = index;
        ASSERT_TRUE(g_editor.LoadLevel(Folder().c_str()));
        EXPECT_EQ(g_editor.fieldWidth, widths[index]) << index;
    }
    g_editor.fileIndex = 3;
    Put(1, 1, 1);
    EXPECT_FALSE(g_editor.LoadLevel(Folder().c_str()));
    EXPECT_STREQ(g_editor.CurrentName(), "xxx");
    EXPECT_EQ(g_editor.blockCount, 0);
    EXPECT_EQ(g_editorField.blocks->head, nullptr);
}

} // namespace
