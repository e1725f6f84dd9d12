/*
 * Builds small level files in memory, writes them to a temporary folder and checks what the game's
 * loader makes of them. An SLevel is flattened to 32-bit words, Load stores these as level_1.bbl
 * and calls LoadLevelFile, and the tests then read the result from the global field, block list,
 * grid, editor, machine and game objects. Because those globals are shared, ResetOwners has to run
 * before each case that expects a fresh state, including cases inside one test's loop. The
 * rejection test also passes the words straight to CheckLevelWords and LoadLevelWords, without a
 * file.
 */
#include "editor/editor.h"
#include "game/levelfile.h"
#include "unit/blocks/owners.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// One block as the file stores it. The defaults give a block of type 0 without bonus, opaque white
// and standing still, so a test names just the words it is about.
struct SFileBlock
{
    DWORD column, row, layer;
    DWORD typeWord = 0;
    DWORD colour = 0xFFFFFFFF;
    DWORD textureWord = 0;
    // The file stores the direction with 10 added, so 10 means no movement.
    DWORD direction = 10;
};

// A level as the editor writes it: header, then one array per attribute.
struct SLevel
{
    DWORD width = 10, height = 10, depth = 10, scene = 0;
    std::vector<SFileBlock> blocks;
    // False leaves out the direction array; the loader takes files with six arrays as well as
    // seven.
    bool seventh = true;

    std::vector<DWORD> Words() const
    {
        // The block count comes from the vector, so a file with a wrong count has to be made by
        // changing the words afterwards. With two blocks the columns are words 5 and 6, the rows 7
        // and 8, the layers 9 and 10, the types 11 and 12.
        std::vector<DWORD> w = {width, height, depth, DWORD(blocks.size()), scene};
        for (int a = 0; a < (seventh ? 7 : 6); a++)
            for (const SFileBlock& b : blocks)
                w.push_back(a == 0   ? b.column
                            : a == 1 ? b.row
                            : a == 2 ? b.layer
                            : a == 3 ? b.typeWord
                            : a == 4 ? b.colour
                            : a == 5 ? b.textureWord
                                     : b.direction);
        return w;
    }
};

// Packs two 16-bit values into one file word: Halves(7, 13) is 0x0007000D. The low value must fit
// 16 bits, or it would spill into the high one.
DWORD Halves(DWORD high, DWORD low)
{
    return high << 16 | low;
}

class LevelFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetOwners();
        // Zero is no valid size, so a size seen later in a test comes from that test.
        g_editor.fieldWidth = g_editor.fieldHeight = g_editor.fieldDepth = 0;
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // literal.
        char name[] = "/tmp/qv-levels-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override
    {
        // The blocks and the field are global and would otherwise remain for the next test in the
        // same program.
        g_blockField.Clear();
        g_field = CField();
        fs::remove_all(dir);
    }

    // The folder as the game names it, with a closing backslash.
    std::string Folder() const { return dir + "\\"; }

    void WriteBytes(const std::string& name, const std::vector<unsigned char>& bytes) const
    {
        FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // An empty vector still leaves a file of length zero, which the "empty" case of the
        // rejection test needs.
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    void Write(const std::string& name, const std::vector<DWORD>& words) const
    {
        std::vector<unsigned char> bytes;
        // Low byte first, written out by shifts so that the file does not depend on the byte order
        // of the host.
        for (DWORD w : words)
            for (int i = 0; i < 4; i++)
                bytes.push_back((w >> (8 * i)) & 0xFF);
        WriteBytes(name, bytes);
    }

    // Writes the level as level_1.bbl and loads it.
    bool Load(const SLevel& level)
    {
        Write("level_1.bbl", level.Words());
        return LoadLevelFile(Folder().c_str(), 0);
    }

    // Walks the list with its own built-in cursor, so calling this inside another walk of the same
    // list would disturb that walk. The blocks come in the order of the file, which lets tests
    // address them by index.
    static std::vector<CBlock*> Blocks()
    {
        std::vector<CBlock*> all;
        for (bool ok = g_blockField.blocks->First(); ok; ok = g_blockField.blocks->Next())
            all.push_back(static_cast<CBlock*>(g_blockField.blocks->Current()));
        return all;
    }

    // Loads a level file of the one block; its block, or null when the load fails.
    CBlock* Only(const SFileBlock& b, SLevel level = SLevel())
    {
        // The level is a copy, so the caller's stays as it was; its size and scene are kept and
        // its blocks replaced.
        level.blocks = {b};
        if (!Load(level))
            return nullptr;
        return Blocks().empty() ? nullptr : Blocks().back();
    }

    std::string dir;
};

TEST_F(LevelFile, ChoosesTheNumberedFileOfTheFolder)
{
    EXPECT_FALSE(LoadLevelFile(Folder().c_str(), 0));
    // Each file gets its own number as field width, so the width after loading tells which file
    // was read.
    for (DWORD i = 1; i <= 3; i++)
    {
        SLevel level;
        level.width = i;
        Write("level_" + std::to_string(i) + ".bbl", level.Words());
    }
    for (int index = 0; index < 3; index++)
    {
        EXPECT_TRUE(LoadLevelFile(Folder().c_str(), index));
        EXPECT_EQ(g_editor.fieldWidth, index + 1);
    }
    // Index 3 asks for level_4.bbl, since the index counts from 0 and the file names from 1.
    EXPECT_FALSE(LoadLevelFile(Folder().c_str(), 3));
    EXPECT_FALSE(LoadLevelFile(Folder().c_str(), -1));
    EXPECT_FALSE(LoadLevelFile((dir + "/missing\\").c_str(), 0));

    // Every "*.bbl" counts, but only the numbered file is read.
    Write("extra.bbl", SLevel().Words());
    // There are now four .bbl files, so index 3 is within the count, but level_4.bbl does not
    // exist and the load still fails.
    EXPECT_FALSE(LoadLevelFile(Folder().c_str(), 3));
}

// The answer is true when the index is at or past the number of level files, so it means that no
// level is left to load. In an empty folder index 1 is already past the end.
TEST_F(LevelFile, IsLastLevel)
{
    EXPECT_TRUE(IsLastLevel(Folder().c_str(), 1));
    Write("level_1.bbl", SLevel().Words());
    EXPECT_FALSE(IsLastLevel(Folder().c_str(), 0));
    EXPECT_TRUE(IsLastLevel(Folder().c_str(), 1));
    Write("level_2.bbl", SLevel().Words());
    Write("level_3.bbl", SLevel().Words());
    EXPECT_FALSE(IsLastLevel(Folder().c_str(), 2));
    EXPECT_TRUE(IsLastLevel(Folder().c_str(), 3));
    EXPECT_TRUE(IsLastLevel(Folder().c_str(), 4));
}

TEST_F(LevelFile, FieldSizeArenaBatAndCamera)
{
    SLevel level;
    level.width = 12;
    level.height = 15;
    level.depth = 4;
    // The scene word holds the background in its high half and the base plane in its low half.
    level.scene = Halves(7, 13);
    ASSERT_TRUE(Load(level));
    EXPECT_EQ(g_editor.fieldWidth, 12);
    EXPECT_EQ(g_editor.fieldHeight, 15);
    EXPECT_EQ(g_editor.fieldDepth, 4);
    // A column is 12 wide and the field has a margin of 2 at each side: 12 * 12 / 2 + 2 = 74.
    EXPECT_EQ(g_field.halfWidth, 74);
    EXPECT_EQ(g_field.top, 71);
    EXPECT_NEAR(g_field.basePlaneScaleX, 74.0f / 63, 1e-6);
    EXPECT_FLOAT_EQ(g_field.walls[FIELD_WALL_BOTTOM].y, 5.5f - 71);
    EXPECT_EQ(g_field.basePlaneIndex, 13);
    EXPECT_EQ(g_field.backgroundIndex, 7);
    // The bat stands 12.5 above its height over the bottom of the field.
    EXPECT_EQ(g_machine.x, 0);
    EXPECT_FLOAT_EQ(g_machine.y, g_machine.halfHeight - 71 + 12.5f);
    EXPECT_EQ(g_machine.z, 0);
    EXPECT_EQ(g_sound.musicOrder, 20); // the music's order toggled once
    // The larger of width and height sets the distance: here 15, for 8 + 120 + 91 = 219. With the
    // height reduced to 10 below, the width of 12 takes over and gives 8 + 96 + 91 = 195.
    EXPECT_EQ(g_game.levelCameraDistance, 8 + 8 * 15 + 91);

    level.height = 10;
    ASSERT_TRUE(Load(level));
    EXPECT_EQ(g_game.levelCameraDistance, 195);
    // The second load toggles the order back, so it depends on the number of loads and not on the
    // level.
    EXPECT_EQ(g_sound.musicOrder, 0);
    // A display 800 wide changes just the first term, from 8 to 6.25.
    g_app.displayMode.Width = 800;
    ASSERT_TRUE(Load(level));
    EXPECT_FLOAT_EQ(g_game.levelCameraDistance, 6.25f + 96 + 91);
}

TEST_F(LevelFile, BlockPositions)
{
    SLevel level;
    // Cells are 12 by 6 by 6 and the columns are centred on x = 0. Column 0 of ten is at -60 + 6 =
    // -54 and column 9 at 54; nine rows down is 51 - 54 = -3, and one layer is 6 nearer the
    // viewer.
    level.blocks = {{0, 0, 0}, {9, 9, 1}};
    ASSERT_TRUE(Load(level));
    std::vector<CBlock*> b = Blocks();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(g_blockField.blockCount, 2);
    EXPECT_EQ(b[0]->position, D3DXVECTOR3(-54, 51, 0));
    EXPECT_EQ(b[1]->position, D3DXVECTOR3(54, -3, -6));
    EXPECT_EQ(b[1]->column, 9);
    EXPECT_EQ(b[1]->layer, 1);
    EXPECT_EQ(g_blockField.grid[CBlockField::CellIndex(9, 9, 1)], 10);
}

TEST_F(LevelFile, TypeWords)
{
    struct SCase
    {
        DWORD high, low;
        int code, bonus;
    };
    // The high half is the bonus field: 0 is no bonus (-1), 1 to 29 give the field less 1, and 30
    // to 58 give the same bonuses again, less 30. So 18 becomes 17 and 35 becomes 5. The low half
    // is the type, up to 311.
    const SCase cases[] = {
        {18, 5, 5, 17}, {35, 5, 5, 5}, {0, 5, 5, -1},      {1, 0, 0, 0},
        {29, 0, 0, 28}, {30, 0, 0, 0}, {58, 311, 311, 28},
    };
    for (const SCase& c : cases)
    {
        ResetOwners();
        CBlock* b = Only({0, 0, 0, Halves(c.high, c.low)});
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->type, c.code);
        EXPECT_EQ(b->bonus, c.bonus) << c.high;
    }
}

TEST_F(LevelFile, TextureWords)
{
    // The high half is the column. A low half of 100 or more selects the second atlas and has 100
    // taken off, so 101 is row 1 there, while 99 below is still row 99 of the first. Column 87
    // marks water.
    CBlock* b = Only({0, 0, 0, 0, 0xFFFFFFFF, Halves(3, 101)});
    EXPECT_EQ(b->textureColumn, 3);
    EXPECT_EQ(b->textureRow, 1);
    EXPECT_EQ(b->secondAtlas, 1);
    EXPECT_EQ(b->water, 0);
    EXPECT_EQ(b->textureWord, INT(Halves(3, 101)));

    ResetOwners();
    b = Only({0, 0, 0, 0, 0xFFFFFFFF, Halves(87, 99)});
    EXPECT_EQ(b->textureColumn, 87);
    EXPECT_EQ(b->textureRow, 99);
    EXPECT_EQ(b->secondAtlas, 0);
    EXPECT_EQ(b->water, 1);

    // Type 63 is white with column 86 whatever the file says.
    ResetOwners();
    b = Only({0, 0, 0, 63, 0x00112233, Halves(87, 2)});
    EXPECT_EQ(b->colour, 0xFFFFFFFFu);
    EXPECT_EQ(b->textureColumn, 86);
    EXPECT_EQ(b->water, 0);
    EXPECT_EQ(b->meshId, 22);
    EXPECT_EQ(b->hitPoints, 50);
    EXPECT_EQ(b->subsetCount, 1);
}

TEST_F(LevelFile, Directions)
{
    // The directions 9 and 11 given here are never written, as the seventh array is off; both
    // blocks must therefore stand still.
    SLevel six;
    six.seventh = false;
    six.blocks = {{0, 0, 0, 0, 0xFFFFFFFF, 0, 9}, {1, 0, 0, 0, 0xFFFFFFFF, 0, 11}};
    ASSERT_TRUE(Load(six));
    for (CBlock* b : Blocks())
    {
        EXPECT_EQ(b->direction.x, 0);
        EXPECT_EQ(b->moving, 0);
    }

    struct SCase
    {
        DWORD value;
        float x;
        BYTE moving;
    };
    // The direction is the word less 10, and just -1 and 1 set the block moving. A difference of
    // 100 is kept, but 101 becomes 0. There is no such limit below: 0x80000000 is read as a
    // negative number, and the subtraction must not wrap, so the expected value is worked out in
    // double.
    const SCase cases[] = {
        {9, -1, 1},    {11, 1, 1},  {10, 0, 0},  {15, 5, 0},
        {110, 100, 0}, {111, 0, 0}, {0, -10, 0}, {0x80000000u, float(-2147483648.0 - 10), 0},
    };
    for (const SCase& c : cases)
    {
        ResetOwners();
        CBlock* b = Only({0, 0, 0, 0, 0xFFFFFFFF, 0, c.value});
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->direction.x, c.x) << c.value;
        EXPECT_EQ(b->moving, c.moving) << c.value;
    }

    // Pushers get their own direction.
    ResetOwners();
    // The word 11 alone would mean +1; type 80 overrides it with -1.
    EXPECT_EQ(Only({0, 0, 0, 80, 0xFFFFFFFF, 0, 11})->direction, D3DXVECTOR3(-1, 0, 0));
    ResetOwners();
    EXPECT_EQ(Only({0, 0, 0, 81})->direction, D3DXVECTOR3(1, 0, 0));
}

TEST_F(LevelFile, HitPointsAndSubsets)
{
    struct SCase
    {
        DWORD code, colour;
        int hitPoints, subsets;
    };
    // For types such as 66 the alpha of the colour matters: 3 hit points when opaque, 2 with alpha
    // 0. Type 6 has 2 either way, and the 50 of types 80 to 84 and 164 does not depend on it. The
    // last case has alpha 1, not 255, and type 0 keeps its 1 hit point. 303 and 304 are the two
    // sides of a limit in the subset count.
    const SCase cases[] = {
        {0, 0xFFFFFFFF, 1, 1},    {1, 0x00FFFFFF, 2, 1},   {6, 0xFFFFFFFF, 2, 2},
        {6, 0x00FFFFFF, 2, 2},    {29, 0xFFFFFFFF, 2, 2},  {59, 0xFFFFFFFF, 3, 3},
        {60, 0x00FFFFFF, 2, 3},   {66, 0xFFFFFFFF, 3, 3},  {66, 0x00FFFFFF, 2, 3},
        {80, 0x00FFFFFF, 50, 2},  {83, 0xFFFFFFFF, 50, 2}, {84, 0x00000000, 50, 2},
        {164, 0x00FFFFFF, 50, 2}, {15, 0xFFFFFFFF, 1, 2},  {91, 0xFFFFFFFF, 1, 2},
        {298, 0xFFFFFFFF, 1, 2},  {303, 0xFFFFFFFF, 1, 2}, {304, 0xFFFFFFFF, 1, 1},
        {0, 0x01000000, 1, 1},
    };
    for (const SCase& c : cases)
    {
        ResetOwners();
        CBlock* b = Only({0, 0, 0, c.code, c.colour});
        ASSERT_NE(b, nullptr) << c.code;
        EXPECT_EQ(b->hitPoints, c.hitPoints) << c.code << " " << std::hex << c.colour;
        EXPECT_EQ(b->subsetCount, c.subsets) << c.code;
    }
}

TEST_F(LevelFile, SpecialTypes)
{
    SLevel level;
    level.blocks = {
        {0, 0, 0, 164}, {1, 0, 0, 164}, {2, 0, 0, 58, 0xFF336699}, {3, 0, 0, 66, 0xFF010203},
        {4, 0, 0, 83},  {5, 0, 0, 61}};
    // Leftovers of an earlier level: the load has to replace them, not add to them. The two blocks
    // of type 164 make generatorsLeft 2, not 9.
    g_blockField.generatorsLeft = 7;
    g_blockField.mixersOut = 2;
    g_blockField.destroyedCount = 9;
    g_blockField.breakSoundCooldown = 0.1f;
    ASSERT_TRUE(Load(level));
    EXPECT_EQ(g_blockField.generatorsLeft, 2);
    EXPECT_EQ(g_blockField.mixersOut, 0);
    EXPECT_EQ(g_blockField.destroyedCount, 0);
    EXPECT_EQ(g_blockField.breakSoundCooldown, 0);

    std::vector<CBlock*> b = Blocks();
    EXPECT_FLOAT_EQ(b[0]->generatorTimer, 3.5f);
    EXPECT_EQ(b[0]->generatorClear, 1);
    // A glow for each lamp at the half point of its block, in its colour, texture 1 or 2.
    ASSERT_EQ(g_explosions.count, 2);
    // The lamps are blocks 2 and 3, of types 58 and 66, so glow i belongs to block 2 + i. For
    // block 2 at (-30, 51, 0) the glow is at (-15, 25.5, -2.5).
    for (int i = 0; i < 2; ++i)
    {
        const CExplosion& glow = *qv::test::Explosion(i);
        const D3DXVECTOR3& p = b[2 + i]->position;
        EXPECT_EQ(glow.type, EMITTER_SPRAY);
        EXPECT_EQ(glow.texture, 1 + i);
        EXPECT_EQ(glow.colour, b[2 + i]->colour);
        EXPECT_EQ(glow.position, D3DXVECTOR3(p.x / 2, p.y / 2, p.z / 2 - 2.5f));
    }
    EXPECT_EQ(b[4]->stateMaterial.Diffuse.r, 1); // ram switched off: red
    EXPECT_EQ(b[5]->colorMaterial.Specular.r, 1);
    EXPECT_FLOAT_EQ(b[4]->colorMaterial.Specular.r, 0.15f);
}

TEST_F(LevelFile, LargeBlocksCoverTheirCells)
{
    // Type 76 is two columns wide, two rows high and one layer deep, so from column 2, row 4 it
    // marks four cells. Each covered cell gets 10.
    CBlock* b = Only({2, 4, 0, 76});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->halfWidth, 12);
    EXPECT_EQ(b->halfHeight, 6);
    EXPECT_EQ(b->halfDepth, 3);
    int marked = 0;
    for (int c = 0; c < 20; c++)
        for (int r = 0; r < 20; r++)
            for (int k = 0; k < 20; k++)
            {
                const BYTE v = g_blockField.grid[CBlockField::CellIndex(c, r, k)];
                const bool inside = c >= 2 && c <= 3 && r >= 4 && r <= 5 && k == 0;
                EXPECT_EQ(v, inside ? 10 : 0) << c << "," << r << "," << k;
                marked += v != 0;
            }
    EXPECT_EQ(marked, 4);

    // A deep block at the last layers it fits, and two blocks sharing a cell.
    ResetOwners();
    // Type 73 is four layers deep, so from layer 16 it ends at 19, the last one. The limit is the
    // grid of 20 and not the level's own size, which is 10 each way here.
    ASSERT_NE(Only({19, 19, 16, 73}), nullptr);
    EXPECT_EQ(g_blockField.grid[CBlockField::CellIndex(19, 19, 19)], 10);
    SLevel twice;
    // The marks add up, 10 + 10 = 20, so a shared cell can still tell that it has two owners.
    twice.blocks = {{1, 1, 1}, {1, 1, 1}};
    ResetOwners();
    ASSERT_TRUE(Load(twice));
    EXPECT_EQ(g_blockField.grid[CBlockField::CellIndex(1, 1, 1)], 20);
}

TEST_F(LevelFile, BrokenFilesAreRejectedAndChangeNothing)
{
    SLevel good;
    good.blocks = {{0, 0, 0}, {5, 5, 5, 74}};
    const std::vector<DWORD> ok = good.Words();

    struct SCase
    {
        const char* what;
        std::vector<DWORD> words;
    };
    // Each case spoils one word of the good file, or cuts it short, so a rejection has a single
    // cause.
    auto with = [&](size_t i, DWORD v)
    {
        std::vector<DWORD> w = ok;
        w[i] = v;
        return w;
    };
    auto cut = [&](size_t n) { return std::vector<DWORD>(ok.begin(), ok.begin() + n); };
    // Offsets of the first block's words: five words of header, then two words for each array. One
    // more is the second block, of type 74.
    const size_t column = 5, row = 7, layer = 9, type = 11;
    // Two blocks need 17 words with six arrays or 19 with seven; 18 is neither and must fail. 8001
    // is one above the 20 * 20 * 20 cells, and 2^30 words are 2^32 bytes, which would wrap to 0 in
    // 32 bits. Column 19 is itself valid, but the second block is wider than one column and would
    // reach column 20.
    std::vector<SCase> cases = {
        {"empty", {}},
        {"short header", cut(4)},
        {"header only, two blocks", cut(5)},
        {"five arrays", cut(5 + 10)},
        {"six arrays less a word", cut(5 + 12 - 1)},
        {"seventh array cut short", cut(5 + 13)},
        {"width 0", with(0, 0)},
        {"width 21", with(0, 21)},
        {"height 0", with(1, 0)},
        {"height 21", with(1, 21)},
        {"depth 0", with(2, 0)},
        {"depth 21", with(2, 21)},
        {"width -1", with(0, 0xFFFFFFFF)},
        {"count -1", with(3, 0xFFFFFFFF)},
        {"count 3", with(3, 3)},
        {"count above the grid", with(3, 8001)},
        {"count 2^30", with(3, 1u << 30)},
        {"base plane 16", with(4, 16)},
        {"background 11", with(4, Halves(11, 0))},
        {"column 20", with(column, 20)},
        {"column -1", with(column, 0xFFFFFFFF)},
        {"row 20", with(row, 20)},
        {"layer 20", with(layer, 20)},
        {"layer -5", with(layer + 1, 0xFFFFFFFB)},
        {"covered column 20", with(column + 1, 19)},
        {"code 312", with(type, 312)},
        {"code 65535", with(type, 0xFFFF)},
        {"bonus field 59", with(type, Halves(59, 0))},
        {"bonus field 65535", with(type + 1, Halves(0xFFFF, 74))},
    };
    // A deep or tall block whose covered cells leave the grid.
    SLevel deep;
    deep.blocks = {{0, 0, 17, 73}};
    cases.push_back({"covered layer 20", deep.Words()});
    deep.blocks = {{0, 18, 0, 165}};
    cases.push_back({"covered row 20", deep.Words()});

    // Something of an earlier level stays as it was.
    g_editor.fieldWidth = 11;
    g_editor.fieldHeight = 12;
    g_editor.fieldDepth = 13;
    for (const SCase& c : cases)
    {
        // One reset serves all three calls, so the checks below cover both what the words and what
        // the file left behind.
        ResetOwners();
        EXPECT_FALSE(CheckLevelWords(c.words.data(), c.words.size())) << c.what;
        EXPECT_FALSE(LoadLevelWords(c.words.data(), c.words.size())) << c.what;
        Write("level_1.bbl", c.words);
        EXPECT_FALSE(LoadLevelFile(Folder().c_str(), 0)) << c.what;
        EXPECT_EQ(g_blockField.blockCount, 0) << c.what;
        EXPECT_FALSE(g_blockField.blocks->First()) << c.what;
        bool gridEmpty = true;
        for (BYTE v : g_blockField.grid)
            gridEmpty = gridEmpty && v == 0;
        EXPECT_TRUE(gridEmpty) << c.what;
        EXPECT_TRUE(Owners().Untouched()) << c.what;
        EXPECT_EQ(g_editor.fieldWidth, 11) << c.what;
        EXPECT_EQ(g_editor.fieldHeight, 12) << c.what;
        EXPECT_EQ(g_editor.fieldDepth, 13) << c.what;
    }

    // The good file, an empty level, a file with words past the seventh array and a length
    // that is no multiple of four all load.
    EXPECT_TRUE(CheckLevelWords(ok.data(), ok.size()));
    SLevel empty;
    std::vector<DWORD> w = empty.Words();
    EXPECT_TRUE(CheckLevelWords(w.data(), w.size()));
    // One word past the seventh array is tolerated, unlike the 18-word file above, where that
    // array is begun but not complete.
    w = ok;
    w.push_back(1234);
    EXPECT_TRUE(CheckLevelWords(w.data(), w.size()));
    std::vector<unsigned char> bytes;
    for (DWORD v : ok)
        for (int i = 0; i < 4; i++)
            bytes.push_back((v >> (8 * i)) & 0xFF);
    // The file is now 77 bytes long; the odd byte after the 19 whole words is ignored.
    bytes.push_back(0xAB);
    WriteBytes("level_1.bbl", bytes);
    ResetOwners();
    EXPECT_TRUE(LoadLevelFile(Folder().c_str(), 0));
    EXPECT_EQ(g_blockField.blockCount, 2);
}

} // namespace
