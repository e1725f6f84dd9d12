// Every generated level file, read back word by word with a reader of its own: header, the
// seven arrays, cells inside the grid, known codes and bonuses, and a field that can be cleared.
#include "platform/win32/files.h"
#include "platform/win32/profile.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <queue>
#include <string>
#include <vector>

namespace
{

const std::string kGame = QV_GAME_DIR;

struct LevelFile
{
    std::string name;
    std::vector<int32_t> words;
};

// Assembles each word from four bytes, lowest first, so the result does not depend on the host's
// byte order: 05 00 09 00 becomes 0x00090005. One to three bytes left at the end are dropped. A
// file that cannot be opened gives an empty list, which Check reports as shorter than the header.
std::vector<int32_t> ReadWords(const std::string& path)
{
    std::vector<int32_t> words;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return words;
    unsigned char b[4];
    while (std::fread(b, 1, 4, f) == 4)
        words.push_back(int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                uint32_t(b[3]) << 24));
    std::fclose(f);
    return words;
}

// Takes a set number from 0 to 3. An absent key falls back to "levels\" instead of failing.
std::string SetFolder(int set)
{
    const char* keys[4] = {"main_levels_directory", "main_levels_directory_1",
                           "main_levels_directory_2", "main_levels_directory_3"};
    char folder[256] = {};
    std::string ini = kGame + "/data/levels.ini";
    GetPrivateProfileStringA("general", keys[set], "levels\\", folder, sizeof folder, ini.c_str());
    return qv::ResolvePath(kGame + "\\" + folder);
}

// Counts up from level_1 and stops at the first number without a file, so levels after a gap are
// not seen. The result is in level order, which the difficulty test relies on.
std::vector<LevelFile> LevelsOfSet(int set)
{
    std::vector<LevelFile> levels;
    std::string dir = SetFolder(set);
    for (int n = 1;; ++n)
    {
        std::string path = qv::ResolvePath(dir + "/level_" + std::to_string(n) + ".bbl");
        if (!std::filesystem::is_regular_file(path))
            break;
        levels.push_back(
            {"set " + std::to_string(set + 1) + " level " + std::to_string(n), ReadWords(path)});
    }
    return levels;
}

// Cells covered by a block code: columns, rows, layers (the block sizes of the level format).
std::array<int, 3> Extent(int code)
{
    // One inclusive range of codes with its size in columns, rows and layers.
    struct Row
    {
        int lo, hi, c, r, l;
    };
    static const Row rows[] = {
        {71, 71, 1, 1, 2},   {72, 72, 1, 1, 3},   {73, 73, 1, 1, 4},   {74, 74, 2, 1, 1},
        {75, 75, 1, 2, 1},   {76, 76, 2, 2, 1},   {77, 77, 2, 3, 1},   {78, 78, 2, 1, 2},
        {79, 79, 2, 1, 3},   {85, 94, 1, 2, 2},   {95, 98, 2, 1, 3},   {99, 102, 1, 1, 4},
        {103, 105, 1, 1, 3}, {106, 109, 2, 1, 2}, {110, 117, 2, 2, 1}, {120, 121, 1, 2, 1},
        {134, 137, 1, 4, 3}, {142, 142, 1, 4, 3}, {138, 141, 1, 2, 2}, {143, 151, 1, 2, 2},
        {152, 153, 1, 2, 1}, {158, 159, 1, 2, 1}, {164, 164, 1, 2, 1}, {154, 155, 1, 1, 2},
        {160, 161, 1, 1, 2}, {156, 157, 1, 2, 2}, {162, 163, 1, 2, 2}, {165, 165, 3, 3, 1},
        {166, 166, 3, 1, 3}, {167, 167, 2, 4, 1}, {168, 168, 2, 1, 4}, {169, 170, 2, 1, 2},
        {171, 174, 2, 2, 1}, {175, 178, 2, 1, 2}, {179, 182, 2, 1, 1}, {183, 184, 1, 1, 2},
        {185, 188, 1, 4, 2}, {189, 189, 1, 2, 3}, {190, 190, 1, 4, 1}, {192, 192, 1, 4, 1},
        {191, 191, 2, 1, 1}, {193, 193, 1, 1, 4}, {194, 198, 1, 1, 2}, {199, 199, 1, 2, 1},
        {300, 308, 1, 2, 1}, {200, 234, 1, 2, 2}, {237, 299, 1, 2, 2}, {309, 309, 2, 1, 4},
        {310, 310, 1, 4, 4},
    };
    // The ranges do not overlap, so their order in the table has no effect. Code 165 gives 3 by 3
    // by 1; a code in no range, such as 235, takes a single cell.
    for (const Row& r : rows)
        if (code >= r.lo && code <= r.hi)
            return {r.c, r.r, r.l};
    return {1, 1, 1};
}

// Blocks that can stay: the steel block and the generator.
bool Optional(int code)
{
    // The answer is used twice in Check: these codes do not count as blocks to destroy, and they
    // form the walls of the flood fill.
    return code == 63 || code == 164;
}

// Checks one file; returns the problems found (empty when the file is sound).
std::vector<std::string> Check(const LevelFile& file)
{
    std::vector<std::string> bad;
    const auto& w = file.words;
    auto fail = [&](const std::string& what) { bad.push_back(file.name + ": " + what); };
    // The header is five words: width, height, depth, block count and a packed scene word.
    if (w.size() < 5)
    {
        fail("shorter than the header");
        return bad;
    }
    const int W = w[0], H = w[1], D = w[2], N = w[3];
    if (W < 1 || W > 20 || H < 1 || H > 20 || D < 1 || D > 20)
        fail("field size outside 1..20");
    // Seven arrays of N words follow the header, so a file with 2 blocks has exactly 5 + 14 = 19.
    // The return keeps the loops below from indexing a file that is too short.
    if (N < 1 || w.size() != size_t(5 + 7 * N))
    {
        fail("word count " + std::to_string(w.size()) + " is not 5 + 7N for N " +
             std::to_string(N));
        return bad;
    }
    // Two 16-bit values share this word, base plane in the low half and background in the high
    // half. A value of 11 << 16 means background 11 and is rejected.
    const int basePlane = w[4] & 0xFFFF, background = (uint32_t(w[4]) >> 16) & 0xFFFF;
    if (basePlane > 15 || background > 10)
        fail("scene indexes outside 0..15 / 0..10");
    // Holds for each cell the index of the block that fills it, or -1 when free, so an overlap
    // message can name the other block.
    std::vector<int> grid(20 * 20 * 20, -1);
    int required = 0;
    for (int i = 0; i < N; ++i)
    {
        // The arrays lie end to end in the order column, row, layer, type, colour, texture,
        // direction. Value i of array k is at 5 + k*N + i; the colour array, k = 4, is not
        // checked.
        const int col = w[5 + i], row = w[5 + N + i], layer = w[5 + 2 * N + i];
        const uint32_t type = uint32_t(w[5 + 3 * N + i]);
        const uint32_t texture = uint32_t(w[5 + 5 * N + i]);
        // Directions are stored with 10 added, so 9, 10 and 11 mean -1, 0 and 1.
        const int direction = w[5 + 6 * N + i] - 10;
        // The low half is the block code and the high half the bonus: (9 << 16) | 5 is code 5 with
        // bonus 9. Neither can be negative, so only upper limits are tested.
        const int code = type & 0xFFFF, bonus = type >> 16;
        const std::string at = "block " + std::to_string(i);
        if (code > 311)
            fail(at + ": code " + std::to_string(code));
        if (bonus > 58)
            fail(at + ": bonus field " + std::to_string(bonus));
        const int texColumn = texture >> 16, texRow = texture & 0xFFFF;
        if (!((texColumn <= 7 || texColumn == 86 || texColumn == 87) &&
              (texRow <= 7 || (texRow >= 100 && texRow <= 107))))
            fail(at + ": texture cell " + std::to_string(texColumn) + "," + std::to_string(texRow));
        if (direction < -1 || direction > 1)
            fail(at + ": direction " + std::to_string(direction));
        const auto e = Extent(code);
        if (direction != 0 && e != std::array<int, 3>{1, 1, 1})
            fail(at + ": a moving block larger than one cell");
        // The stored position is the lowest corner and the extent grows from it: a block three
        // columns wide at column 3 needs width 6. The continue skips both the grid marking and the
        // count of required blocks.
        if (col < 0 || row < 0 || layer < 0 || col + e[0] > W || row + e[1] > H || layer + e[2] > D)
        {
            fail(at + ": cells outside the field");
            continue;
        }
        for (int l = 0; l < e[2]; ++l)
            for (int r = 0; r < e[1]; ++r)
                for (int c = 0; c < e[0]; ++c)
                {
                    // Layer, row and column use a fixed stride of 20, whatever the field's own
                    // size: layer 0, row 2, column 3 is cell 43.
                    int& cell = grid[((layer + l) * 20 + row + r) * 20 + col + c];
                    if (cell >= 0)
                        fail(at + ": overlaps block " + std::to_string(cell));
                    cell = i;
                }
        if (!Optional(code))
            ++required;
    }
    if (required == 0)
        fail("no block to destroy");
    // The field can be cleared when every required block can be reached by a ball coming from
    // below: a flood fill over the front view in which only optional blocks stay forever.
    std::vector<char> wall(size_t(W) * (H + 1), 0), seen(size_t(W) * (H + 1), 0);
    // Marks the walls in the front view. The layer is ignored, so a block that stays closes its
    // column and row at every depth.
    for (int i = 0; i < N; ++i)
    {
        const int code = uint32_t(w[5 + 3 * N + i]) & 0xFFFF;
        if (!Optional(code))
            continue;
        const auto e = Extent(code);
        for (int r = 0; r < e[1]; ++r)
            for (int c = 0; c < e[0]; ++c)
                wall[size_t(w[5 + N + i] + r) * W + w[5 + i] + c] = 1;
    }
    // Breadth-first fill. Cells are marked as seen when they are queued, not when they are taken
    // out, so none is queued twice.
    std::queue<std::pair<int, int>> todo;
    for (int c = 0; c < W; ++c)
        todo.push({c, H}), seen[size_t(H) * W + c] = 1; // the open row above the bat
    while (!todo.empty())
    {
        auto [c, r] = todo.front();
        todo.pop();
        const int dc[4] = {1, -1, 0, 0}, dr[4] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k)
        {
            int nc = c + dc[k], nr = r + dr[k];
            // Row H is allowed although no block lies there: it is the extra open row from which
            // the fill starts.
            if (nc < 0 || nc >= W || nr < 0 || nr > H)
                continue;
            size_t idx = size_t(nr) * W + nc;
            if (seen[idx] || wall[idx])
                continue;
            seen[idx] = 1;
            todo.push({nc, nr});
        }
    }
    // Required blocks do not stop the fill, because they break. Each is judged by whether the cell
    // at its stored column and row was reached.
    for (int i = 0; i < N; ++i)
    {
        const int code = uint32_t(w[5 + 3 * N + i]) & 0xFFFF;
        if (!Optional(code) && !seen[size_t(w[5 + N + i]) * W + w[5 + i]])
            fail("block " + std::to_string(i) + " is walled in by blocks that never break");
    }
    return bad;
}

TEST(LevelFiles, EverySetHasItsLevels)
{
    const size_t minimum[4] = {25, 10, 10, 10};
    for (int set = 0; set < 4; ++set)
        EXPECT_GE(LevelsOfSet(set).size(), minimum[set]) << "set " << set + 1;
}

TEST(LevelFiles, FollowTheFormatAndCanBeCleared)
{
    std::vector<std::string> problems;
    size_t count = 0;
    for (int set = 0; set < 4; ++set)
        for (const LevelFile& f : LevelsOfSet(set))
        {
            auto p = Check(f);
            problems.insert(problems.end(), p.begin(), p.end());
            ++count;
        }
    // 25 + 10 + 10 + 10. Without this, empty folders would produce no problems and the test would
    // pass.
    EXPECT_GE(count, 55u);
    std::string all;
    for (auto& p : problems)
        all += "\n  " + p;
    EXPECT_TRUE(problems.empty()) << all;
}

TEST(LevelFiles, TheCheckCatchesBrokenFiles)
{
    // A sound two-block level, then one fault at a time.
    const LevelFile good{"fixture",
                         {4, 3, 1, 2, 0, /*col*/ 0, 3, /*row*/ 0, 2, /*layer*/ 0, 0,
                          /*type*/ 0, (9 << 16) | 5, /*colour*/ -1, -1, /*texture*/ 0, (87 << 16),
                          /*direction*/ 10, 9}};
    // The fixture must pass first; otherwise the failures below would say nothing about the faults
    // put in.
    EXPECT_TRUE(Check(good).empty());
    struct Case
    {
        const char* what;
        // Index into the 19 words of the fixture, where N is 2: columns are at 5 and 6, rows at 7
        // and 8, layers at 9 and 10, types at 11 and 12, textures at 15 and 16. A value of -1
        // drops the last word instead.
        int word;
        int32_t value;
    };
    const Case cases[] = {
        {"width above 20", 0, 21},
        {"cut short", -1, 0},
        {"column outside the field", 6, 4},
        {"code above 311", 11, 312},
        {"bonus field above 58", 12, (59 << 16) | 5},
        {"background above 10", 4, 11 << 16},
        {"overlap", 6, 0},
        {"big block past the edge", 12, 165},
        {"texture row outside the sheets", 15, 8},
        {"moving multi-cell block", 12, 76},
    };
    for (const Case& c : cases)
    {
        LevelFile f = good;
        if (c.word < 0)
            f.words.pop_back();
        else
        {
            f.words[c.word] = c.value;
            // Column 0 alone would leave block 1 in row 2, clear of block 0. Both must match for
            // the two to share a cell.
            if (c.word == 6 && c.value == 0)
                f.words[8] = 0; // same row as block 0
        }
        EXPECT_FALSE(Check(f).empty()) << c.what;
    }
    // Steel around a required block walls it in.
    LevelFile walled{"walled", {3, 2, 1, 4, 0}};
    // The required block is at column 1, row 0, with steel to its left, right and below. The fill
    // from the open row reaches (0,1) and (2,1) but finds no way into (1,0).
    const int cols[4] = {1, 0, 2, 1}, rows[4] = {0, 0, 0, 1}, codes[4] = {0, 63, 63, 63};
    for (auto* a : {cols, rows})
        for (int i = 0; i < 4; ++i)
            walled.words.push_back(a[i]);
    for (int i = 0; i < 4; ++i)
        walled.words.push_back(0);
    for (int i = 0; i < 4; ++i)
        walled.words.push_back(codes[i]);
    // Colour, texture and direction get harmless values, with 10 meaning no movement, so that
    // being walled in is the only problem left to find.
    for (int k = 0; k < 4; ++k)
        walled.words.push_back(-1);
    for (int k = 0; k < 4; ++k)
        walled.words.push_back(0);
    for (int k = 0; k < 4; ++k)
        walled.words.push_back(10);
    EXPECT_FALSE(Check(walled).empty());
}

TEST(LevelFiles, DifficultyGrowsThroughEachSet)
{
    for (int set = 0; set < 4; ++set)
    {
        auto levels = LevelsOfSet(set);
        ASSERT_GE(levels.size(), 2u);
        // Word 3 is the block count. Only the first and last levels are compared, so the count may
        // dip in between.
        int first = levels.front().words[3], last = levels.back().words[3];
        EXPECT_GT(last, first) << "set " << set + 1 << ": the last level has no more blocks";
    }
}

} // namespace
