// Level descriptions (assets/levels/*.txt) and the binary level files made from them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen::levels
{

struct Block
{
    int column = 0, row = 0, layer = 0;
    int code = 0;
    int bonus = -1; // bonus kind 0..28 placed by the author, -1 none
    uint32_t colour = 0xFFFFFFFF;
    int cellColumn = 0, cellRow = 0; // texture cell; column 87 = water
    bool secondSheet = false;
    int direction = 0; // -1 left, 1 right, 0 still
};

struct Level
{
    int number = 0;
    std::string name;
    int width = 0, height = 0, depth = 1;
    int basePlane = 0, background = 0;
    std::vector<Block> blocks;
};

struct LevelSet
{
    int index = 0; // 1..4
    std::string title;
    std::vector<Level> levels;
};

// Cells a block of the code covers across, down and in depth, from the game's type table.
void CellsOf(int code, int& columns, int& rows, int& layers);

// Parses one set description; throws std::runtime_error naming the file and line on errors
// (unknown words, grid lines of the wrong size, blocks outside the field or overlapping).
LevelSet ParseLevelSet(const std::filesystem::path& file);

// The 32-bit words of a level file: header, then the seven arrays.
std::vector<int32_t> EncodeLevel(const Level& level);

} // namespace assetgen::levels
