/*
 * Reads a text description of a level set into a LevelSet and packs a single level into a flat
 * array of 32-bit words. ParseLevelSet goes line by line and keeps the current level, layer and
 * grid row as state; ParseBlockWords turns a block description into a prototype, and Place checks
 * a positioned copy against the field and an occupancy grid before adding it to the level. Broken
 * rules end in an exception, mostly with file and line, so no partial set is returned. EncodeLevel
 * repeats none of these checks and relies on values that fit its packed fields.
 */
#include "levels/level_format.h"

#include "game/blocktypes.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace assetgen::levels
{

// One cell is 12 units wide, 6 high and 6 deep, but the table holds half sizes, hence the divisors
// 6, 3 and 3. A halfWidth of 12 gives 2 columns; fractions are cut off.
void CellsOf(int code, int& columns, int& rows, int& layers)
{
    const SBlockType& t = BlockType(code);
    columns = int(t.halfWidth / 6);
    rows = int(t.halfHeight / 3);
    layers = int(t.halfDepth / 3);
}

namespace
{

struct Key
{
    Block proto;
};

// Never returns, so code after a failed check can rely on the condition it tested.
[[noreturn]] void Fail(const std::filesystem::path& file, int line, const std::string& what)
{
    throw std::runtime_error(file.string() + ":" + std::to_string(line) + ": " + what);
}

// "block 0 colour FFE03030 cell 1 2 bonus 8 move left" and the like.
Block ParseBlockWords(std::istringstream& in, const std::filesystem::path& file, int line)
{
    // Words may come in any order. Those left out keep the defaults of Block, and a repeated word
    // overrides the earlier one.
    Block b;
    std::string word;
    bool haveCode = false;
    while (in >> word)
    {
        if (word == "block")
            haveCode = bool(in >> b.code);
        else if (word == "colour")
        {
            std::string hex;
            in >> hex;
            // Exactly eight characters are required, so the alpha pair can't be left out. Eight
            // hex digits also fit in 32 bits.
            if (hex.size() != 8)
                Fail(file, line, "colour needs 8 hex digits (AARRGGBB)");
            b.colour = uint32_t(std::stoul(hex, nullptr, 16));
        }
        else if (word == "cell" || word == "cell2")
        {
            if (!(in >> b.cellColumn >> b.cellRow) || b.cellColumn < 0 || b.cellColumn > 7 ||
                b.cellRow < 0 || b.cellRow > 7)
                Fail(file, line, "cell needs a column and a row 0..7");
            b.secondSheet = word == "cell2";
        }
        else if (word == "water")
            b.cellColumn = 87, b.cellRow = 0, b.secondSheet = false;
        else if (word == "bonus")
        {
            if (!(in >> b.bonus) || b.bonus < 0 || b.bonus > 28)
                Fail(file, line, "bonus needs a kind 0..28");
        }
        else if (word == "move")
        {
            std::string dir;
            in >> dir;
            if (dir == "left")
                b.direction = -1;
            else if (dir == "right")
                b.direction = 1;
            else
                Fail(file, line, "move needs left or right");
        }
        else if (word == "#")
            break;
        else
            Fail(file, line, "unknown word '" + word + "'");
    }
    // Tested after the loop because "block" may stand anywhere in the line. An unreadable code
    // ends the loop and is reported here too.
    if (!haveCode || b.code < 0 || b.code > 311)
        Fail(file, line, "block needs a code 0..311");
    return b;
}

// The block's position is its lowest column, row and layer, and it extends upwards from there by
// the size CellsOf gives.
void Place(Level& level, std::vector<uint8_t>& grid, const Block& b,
           const std::filesystem::path& file, int line)
{
    int cols, rows, layers;
    CellsOf(b.code, cols, rows, layers);
    // Must come before the marking loop: with the field at most 20 cells each way, it keeps each
    // index inside the grid.
    if (b.column < 0 || b.row < 0 || b.layer < 0 || b.column + cols > level.width ||
        b.row + rows > level.height || b.layer + layers > level.depth)
        Fail(file, line,
             "block " + std::to_string(b.code) + " at " + std::to_string(b.column) + " " +
                 std::to_string(b.row) + " " + std::to_string(b.layer) + " does not fit the field");
    for (int l = 0; l < layers; ++l)
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
            {
                // The stride is 20 whatever the level's size. Layer 2, row 3, column 4 is (2 * 20
                // + 3) * 20 + 4 = 864.
                uint8_t& cell = grid[((b.layer + l) * 20 + b.row + r) * 20 + b.column + c];
                if (cell)
                    Fail(file, line,
                         "blocks overlap at " + std::to_string(b.column + c) + " " +
                             std::to_string(b.row + r) + " " + std::to_string(b.layer + l));
                cell = 1;
            }
    if (b.direction != 0 && (cols != 1 || rows != 1 || layers != 1))
        Fail(file, line, "only one-cell blocks can move");
    level.blocks.push_back(b);
}

} // namespace

LevelSet ParseLevelSet(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    LevelSet set;
    // setKeys holds the keys given before the first level, keys those of the current level. A
    // level can redefine a character without affecting the levels after it.
    std::map<char, Block> setKeys, keys;
    Level* level = nullptr;
    std::vector<uint8_t> grid;
    // A layer of -1 means that no layer has begun, so lines are not taken as grid rows yet.
    // gridRow counts the rows read in the current layer.
    int layer = -1, gridRow = 0;
    std::string text;
    int line = 0;
    // Closes the current level and does nothing when none is open. It runs on "end", on the next
    // "level" and at the end of the file, so the "end" line is optional.
    auto finish = [&](int at)
    {
        if (!level)
            return;
        if (layer >= 0 && gridRow != level->height)
            Fail(file, at,
                 "layer " + std::to_string(layer) + " has " + std::to_string(gridRow) +
                     " rows, the field " + std::to_string(level->height));
        if (level->blocks.empty())
            Fail(file, at, "level " + std::to_string(level->number) + " has no blocks");
        level = nullptr;
    };
    while (std::getline(in, text))
    {
        ++line;
        // Removes the carriage return left by Windows line ends, which would otherwise end up in
        // names and titles.
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        std::istringstream words(text);
        std::string first;
        if (!(words >> first) || first[0] == '#')
            continue;
        // Grid rows have no keyword and are known only by state: a layer is open and still lacks
        // rows. The three excluded words keep their meaning even then.
        if (level && layer >= 0 && gridRow < level->height && first != "layer" &&
            first != "place" && first != "end")
        {
            // A row of the current layer's grid.
            if (int(first.size()) != level->width ||
                text.find_first_not_of(' ') != text.find(first))
                Fail(file, line,
                     "grid rows must be " + std::to_string(level->width) +
                         " characters, starting the line");
            for (int c = 0; c < level->width; ++c)
            {
                char ch = first[c];
                if (ch == '.')
                    continue;
                auto it = keys.find(ch);
                if (it == keys.end())
                    Fail(file, line, std::string("no key for '") + ch + "'");
                // A block of several cells is written once, at its lowest corner, with '.' in the
                // other cells it covers. For a block two columns wide "A." is right, while "AA" is
                // reported as an overlap.
                Block b = it->second;
                b.column = c, b.row = gridRow, b.layer = layer;
                Place(*level, grid, b, file, line);
            }
            ++gridRow;
            continue;
        }
        if (first == "set")
        {
            words >> set.index;
            // The title is the rest of the line, so it may contain spaces; only those in front are
            // removed.
            std::getline(words, set.title);
            set.title.erase(0, set.title.find_first_not_of(' '));
        }
        else if (first == "key")
        {
            std::string ch;
            // '.' is reserved for an empty cell. The key is a single byte, so a multi-byte UTF-8
            // character is refused.
            if (!(words >> ch) || ch.size() != 1 || ch == ".")
                Fail(file, line, "key needs one character other than '.'");
            Block b = ParseBlockWords(words, file, line);
            (level ? keys : setKeys)[ch[0]] = b;
        }
        else if (first == "level")
        {
            finish(line);
            set.levels.emplace_back();
            // Taken afresh after each addition, because a growing vector can move its levels and
            // leave older pointers dangling.
            level = &set.levels.back();
            if (!(words >> level->number) || level->number != int(set.levels.size()))
                Fail(file, line, "levels must be numbered 1, 2, 3 ... in order");
            // Each level starts from the shared keys and an empty occupancy grid, so nothing
            // carries over from the level before.
            keys = setKeys;
            grid.assign(20 * 20 * 20, 0);
            layer = -1;
        }
        else if (!level)
            Fail(file, line, "'" + first + "' outside a level");
        else if (first == "name")
        {
            std::getline(words, level->name);
            level->name.erase(0, level->name.find_first_not_of(' '));
        }
        else if (first == "size")
        {
            if (!(words >> level->width >> level->height >> level->depth) || level->width < 1 ||
                level->width > 20 || level->height < 1 || level->height > 20 || level->depth < 1 ||
                level->depth > 20)
                Fail(file, line, "size needs width, height and depth 1..20");
        }
        else if (first == "scene")
        {
            if (!(words >> level->basePlane >> level->background) || level->basePlane < 0 ||
                level->basePlane > 15 || level->background < 0 || level->background > 10)
                Fail(file, line, "scene needs a base plane 0..15 and a background 0..10");
        }
        else if (first == "layer")
        {
            int next;
            // Layers may come in any order, as only the range is checked.
            if (!(words >> next) || next < 0 || next >= level->depth)
                Fail(file, line, "layer needs a number below the depth");
            // Rows are counted per layer, so a short layer must be caught before gridRow is reset.
            if (layer >= 0 && gridRow != level->height)
                Fail(file, line, "the previous layer is not complete");
            if (level->width == 0)
                Fail(file, line, "size must come before the layers");
            layer = next;
            gridRow = 0;
        }
        else if (first == "place")
        {
            // place CODE at COLUMN ROW LAYER, then the block words.
            int code;
            std::string at;
            Block pos;
            if (!(words >> code >> at >> pos.column >> pos.row >> pos.layer) || at != "at")
                Fail(file, line, "place needs: place CODE at COLUMN ROW LAYER ...");
            std::string rest;
            std::getline(words, rest);
            // Rebuilds the text as a block description, so "place 5 at 1 2 0 move left" is parsed
            // as "block 5 move left" under the same rules as a key.
            std::istringstream tail("block " + std::to_string(code) + " " + rest);
            Block b = ParseBlockWords(tail, file, line);
            b.column = pos.column, b.row = pos.row, b.layer = pos.layer;
            // gridRow stays as it is, so a "place" line may even stand between two rows of a
            // layer.
            Place(*level, grid, b, file, line);
        }
        else if (first == "end")
            finish(line);
        else
            Fail(file, line, "unknown line '" + first + "'");
    }
    finish(line);
    // Checked at the end because the "set" line may stand anywhere outside an unfinished grid; no
    // single line is to blame, so none is named.
    if (set.index < 1 || set.index > 4)
        throw std::runtime_error(file.string() + ": needs a line 'set N TITLE' with N 1..4");
    return set;
}

// Five header words are followed by seven arrays of n values each, one array per property. With n
// = 2 the columns are at 5 and 6, the rows at 7 and 8, the directions at 17 and 18, and the total
// is 19 words.
std::vector<int32_t> EncodeLevel(const Level& level)
{
    const int n = int(level.blocks.size());
    std::vector<int32_t> w(5 + 7 * size_t(n));
    w[0] = level.width;
    w[1] = level.height;
    w[2] = level.depth;
    w[3] = n;
    // The background goes in the upper 16 bits and the base plane in the lower: 3 and 5 give
    // 0x30005.
    w[4] = (level.background << 16) | level.basePlane;
    for (int i = 0; i < n; ++i)
    {
        const Block& b = level.blocks[i];
        w[5 + i] = b.column;
        w[5 + n + i] = b.row;
        w[5 + 2 * n + i] = b.layer;
        // The bonus is stored plus 30 in the upper half, so 0 is free to mean none and kind 0
        // becomes 30. Bonus 8 on code 5 gives 38 * 65536 + 5 = 2490373.
        w[5 + 3 * n + i] =
            int32_t(uint32_t(b.bonus < 0 ? 0 : b.bonus + 30) << 16 | uint32_t(b.code));
        w[5 + 4 * n + i] = int32_t(b.colour);
        // The second sheet is marked by adding 100 to the row, which can't clash with rows 0..7.
        // "cell2 1 2" becomes 65536 + 102 = 65638.
        w[5 + 5 * n + i] = (b.cellColumn << 16) | (b.cellRow + (b.secondSheet ? 100 : 0));
        // The offset keeps the value positive: left is 9, still 10 and right 11.
        w[5 + 6 * n + i] = b.direction + 10;
    }
    return w;
}

} // namespace assetgen::levels
