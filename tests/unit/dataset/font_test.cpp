// "font.png": every cell of the bitmap font's glyph table holds a drawn glyph, and the space
// between glyphs is the colour key (opaque black).
#include <cstdio>
#include <gtest/gtest.h>
#include <png.h>
#include <string>
#include <vector>

namespace
{

// Pixels are stored row by row from the top, four bytes each in the order red, green, blue, alpha.
// With a width of 10, the pixel at x 1, y 2 starts at byte (2*10 + 1)*4 = 84.
struct Picture
{
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* At(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// Uses libpng's simplified reader, which converts whatever the file holds to 8-bit RGBA. Returns
// false if the file cannot be opened or decoded; the size fields may already be set in the second
// case.
bool ReadPng(const std::string& path, Picture& pic)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // The format has to be set before the buffer is sized, because PNG_IMAGE_SIZE works out the
    // byte count from it.
    image.format = PNG_FORMAT_RGBA;
    pic.width = int(image.width);
    pic.height = int(image.height);
    pic.rgba.resize(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, pic.rgba.data(), 0, nullptr);
    png_image_free(&image);
    return ok;
}

// No height is stored, since every cell is 36 pixels high.
struct Cell
{
    int x, y, w;
};

std::vector<Cell> GlyphCells()
{
    std::vector<Cell> cells;
    // Adds one line of cells at a shared y from pairs of left edge and width. The lines start 36
    // apart, from 4 to 148, so they touch without overlapping and the last ends at 184.
    auto row = [&](int y, std::initializer_list<std::pair<int, int>> xw)
    {
        for (auto [x, w] : xw)
            cells.push_back({x, y, w});
    };
    row(4, {{1, 14},
            {18, 8},
            {31, 13},
            {45, 13},
            {60, 14},
            {75, 12},
            {89, 14},
            {105, 14},
            {119, 13},
            {133, 14}});
    row(40, {{0, 17},   {18, 14},  {33, 13},  {47, 15},  {63, 12},  {75, 12},  {88, 16},
             {105, 15}, {122, 8},  {130, 10}, {143, 15}, {158, 10}, {169, 21}, {192, 17},
             {211, 16}, {228, 14}, {243, 16}, {261, 14}, {276, 13}, {289, 12}, {302, 15},
             {318, 16}, {336, 24}, {360, 17}, {377, 16}, {394, 17}});
    row(76, {{1, 18},   {20, 8},   {33, 6},   {41, 24},  {68, 10},  {80, 20},  {101, 16}, {117, 9},
             {129, 25}, {155, 17}, {173, 7},  {181, 17}, {200, 14}, {216, 11}, {228, 8},  {239, 8},
             {250, 9},  {260, 18}, {280, 18}, {301, 19}, {321, 14}, {336, 14}, {353, 7},  {361, 7},
             {371, 11}, {383, 12}, {397, 8},  {407, 7},  {417, 18}, {437, 19}, {457, 24}});
    row(112, {{0, 17},   {17, 15},  {34, 15},  {51, 14},  {66, 17},  {84, 13},  {99, 14},
              {114, 24}, {139, 15}, {156, 15}, {174, 15}, {192, 15}, {208, 17}, {226, 21},
              {249, 16}, {266, 16}, {284, 15}, {302, 15}, {317, 16}, {334, 13}, {348, 15},
              {364, 19}, {383, 16}, {400, 18}, {419, 14}, {435, 22}, {460, 26}});
    row(148, {{2, 15}, {18, 21}, {40, 19}, {59, 16}, {77, 23}, {101, 15}});
    return cells;
}

TEST(FontPicture, EveryGlyphCellHoldsAGlyph)
{
    Picture pic;
    ASSERT_TRUE(ReadPng(std::string(QV_GAME_DIR) + "/graphics/textures/font.png", pic));
    ASSERT_GE(pic.width, 483);
    ASSERT_GE(pic.height, 184);
    std::vector<char> inCell(size_t(pic.width) * pic.height, 0);
    int glyphs = 0;
    for (const Cell& c : GlyphCells())
    {
        int ink = 0;
        for (int y = c.y; y < c.y + 36; ++y)
            for (int x = c.x; x < c.x + c.w; ++x)
            {
                inCell[size_t(y) * pic.width + x] = 1;
                const unsigned char* p = pic.At(x, y);
                // A pixel is ink when it is mostly opaque and its channels average above 160.
                // Light grey counts; pure red, with a sum of 255, does not.
                if (p[3] > 128 && p[0] + p[1] + p[2] > 3 * 160)
                    ++ink;
            }
        EXPECT_GE(ink, 6) << "cell at " << c.x << "," << c.y;
        ++glyphs;
    }
    // The five lines contribute 10 + 26 + 31 + 27 + 6 cells.
    EXPECT_EQ(glyphs, 100); // 160 table entries less 59 upper/lower-case twins and the space
    // Outside the cells everything is the colour key, so nothing shows between glyphs.
    int stray = 0;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x)
        {
            const unsigned char* p = pic.At(x, y);
            // The alpha test matters: a transparent black pixel is not the key and counts as
            // stray.
            bool key = p[3] == 255 && p[0] == 0 && p[1] == 0 && p[2] == 0;
            if (!inCell[size_t(y) * pic.width + x] && !key)
                ++stray;
        }
    EXPECT_EQ(stray, 0);
}

} // namespace
