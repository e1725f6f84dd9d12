// "font.png": the bitmap font, one glyph per cell of the game's glyph table, 36 pixels high.
#include "textures/font_cells.h"

#include "common/output.h"
#include "common/text.h"
#include "registry.h"

#include <algorithm>
#include <cmath>

namespace assetgen
{

// The cells of the glyph table: each row at its top y, each cell by x and width.
std::vector<FontCell> FontCells()
{
    using Cell = FontCell;
    std::vector<Cell> cells;
    // Appends one row: the outer pair is the byte code and the inner pair is x and width, so {'1',
    // {18, 8}} at y 4 becomes the cell {'1', 18, 4, 8}. The rows start at 4, 40, 76, 112 and 148,
    // exactly one cell height of 36 apart, so a taller cell would run into the next row.
    auto row = [&](int y, std::initializer_list<std::pair<unsigned char, std::pair<int, int>>> g)
    {
        for (auto& e : g)
            cells.push_back({e.first, e.second.first, y, e.second.second});
    };
    row(4, {{'0', {1, 14}},
            {'1', {18, 8}},
            {'2', {31, 13}},
            {'3', {45, 13}},
            {'4', {60, 14}},
            {'5', {75, 12}},
            {'6', {89, 14}},
            {'7', {105, 14}},
            {'8', {119, 13}},
            {'9', {133, 14}},
            {' ', {148, 14}}});
    // Each pair is x and width, and the position in the array stands for the letter: index 2 is
    // 'C', at x 33 and 13 wide. Inserting or reordering an entry would shift the letters after it.
    const int letters[26][2] = {{0, 17},   {18, 14},  {33, 13},  {47, 15},  {63, 12},  {75, 12},
                                {88, 16},  {105, 15}, {122, 8},  {130, 10}, {143, 15}, {158, 10},
                                {169, 21}, {192, 17}, {211, 16}, {228, 14}, {243, 16}, {261, 14},
                                {276, 13}, {289, 12}, {302, 15}, {318, 16}, {336, 24}, {360, 17},
                                {377, 16}, {394, 17}};
    for (int i = 0; i < 26; ++i)
        cells.push_back({(unsigned char)('A' + i), letters[i][0], 40, letters[i][1]});
    row(76,
        {{'~', {1, 18}},   {'`', {20, 8}},    {'!', {33, 6}},   {'@', {41, 24}},  {'"', {68, 10}},
         {'#', {80, 20}},  {'$', {101, 16}},  {';', {117, 9}},  {'%', {129, 25}}, {'^', {155, 17}},
         {':', {173, 7}},  {'&', {181, 17}},  {'?', {200, 14}}, {'*', {216, 11}}, {'(', {228, 8}},
         {')', {239, 8}},  {'-', {250, 9}},   {'_', {260, 18}}, {'=', {280, 18}}, {'+', {301, 19}},
         {'/', {321, 14}}, {'\\', {336, 14}}, {'[', {353, 7}},  {']', {361, 7}},  {'{', {371, 11}},
         {'}', {383, 12}}, {',', {397, 8}},   {'.', {407, 7}},  {'<', {417, 18}}, {'>', {437, 19}},
         {0xA9, {457, 24}}});
    // Cyrillic capitals in cp1251 (the lower-case letters share these cells).
    const int cyr[27][3] = {{0xC0, 0, 17},   {0xC1, 17, 15},  {0xC2, 34, 15},  {0xC3, 51, 14},
                            {0xC4, 66, 17},  {0xC5, 84, 13},  {0xA8, 99, 14},  {0xC6, 114, 24},
                            {0xC7, 139, 15}, {0xC8, 156, 15}, {0xC9, 174, 15}, {0xCA, 192, 15},
                            {0xCB, 208, 17}, {0xCC, 226, 21}, {0xCD, 249, 16}, {0xCE, 266, 16},
                            {0xCF, 284, 15}, {0xD0, 302, 15}, {0xD1, 317, 16}, {0xD2, 334, 13},
                            {0xD3, 348, 15}, {0xD4, 364, 19}, {0xD5, 383, 16}, {0xD6, 400, 18},
                            {0xD7, 419, 14}, {0xD8, 435, 22}, {0xD9, 460, 26}};
    // Here the code travels with its x and width, because 0xA8 sits between 0xC5 and 0xC6 and a
    // running index could not give the codes. The next table also needs this, as it lists 0xDC,
    // 0xDB, 0xDA from left to right.
    for (auto& c : cyr)
        cells.push_back({(unsigned char)c[0], c[1], 112, c[2]});
    const int cyr2[6][3] = {{0xDC, 2, 15},  {0xDB, 18, 21}, {0xDA, 40, 19},
                            {0xDD, 59, 16}, {0xDE, 77, 23}, {0xDF, 101, 15}};
    for (auto& c : cyr2)
        cells.push_back({(unsigned char)c[0], c[1], 148, c[2]});
    return cells;
}

} // namespace assetgen

ASSETGEN_STEP("textures/font")
{
    using namespace assetgen;
    Image img(512, 256, {0, 0, 0, 0});
    TextFace face("Liberation Sans:bold");
    face.SetPixelSize(25);
    for (const FontCell& c : FontCells())
    {
        // The space has a cell in the table but leaves no ink, so its area stays transparent.
        if (c.code == ' ')
            continue;
        char32_t ch = Cp1251ToUnicode(c.code);
        float left, ink;
        face.InkBox(ch, left, ink);
        // Wide letters are condensed to their cell rather than made smaller.
        float limit = float(c.w) - 1.0f;
        // A glyph wider than its cell less one pixel is narrowed to fit: a 14 pixel cell has a
        // limit of 13, so 16 pixels of ink give k = 0.8125. The scale never drops below 0.45, and
        // narrow or empty glyphs keep 1, which also avoids dividing by zero.
        float k = ink > limit && ink > 0 ? std::max(0.45f, limit / ink) : 1.0f;
        face.SetHorizontalScale(k);
        // Glyph mask in its own picture, then a gradient fill clipped to the cell.
        Image cell(c.w, 36, {1, 1, 1, 0});
        // Centres the ink, not the pen position. With a width of 14, ink 16, left 1 and k 0.8125,
        // the scaled ink is 13 wide, so x = 0.5 - 0.8125 and the ink itself begins at 0.5.
        float x = (c.w - ink * k) * 0.5f - left * k;
        face.Draw(cell, std::u32string(1, ch), x, 27.0f, {1, 1, 1, 1});
        for (int j = 0; j < 36; ++j)
        {
            // The gradient is tied to rows of the cell, not to the glyph's own height: white down
            // to row 7, halfway at row 18, full blue tint from row 29. Letters of different height
            // therefore shade alike along a line of text.
            float t = std::clamp((j - 7.0f) / 22.0f, 0.0f, 1.0f);
            Rgba tint = Mix({1, 1, 1, 1}, {0.80f, 0.87f, 1.0f, 1}, t);
            for (int i = 0; i < c.w; ++i)
            {
                // This k is the glyph's coverage at the pixel and hides the horizontal scale k of
                // the outer loop.
                float k = cell.At(i, j).a;
                if (k > 0)
                    BlendPixel(img, c.x + i, c.y + j, tint, k);
            }
        }
    }
    SaveKeyedPng(ctx, "graphics/textures/font.png", img);
}
