// Level sets: the binary level files of every set and the five level-page pictures per set,
// from the descriptions in assets/levels/set_N.txt.
#include "common/draw.h"
#include "common/noise.h"
#include "common/output.h"
#include "game/blocktypes.h"
#include "levels/level_format.h"
#include "registry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

using namespace assetgen;
using namespace assetgen::levels;

namespace
{

// Converts the level set descriptions into binary level files and five JPEG pages of small level
// pictures per set. WriteSet drives the work: it parses the description, passes each encoded level
// to WriteWords, then fills every page slot with a Thumbnail, which takes its sky from SkyTones
// and its block tints from BlockColour. File names come from a level's own number, while page
// slots go by position in the list. The four steps differ only in the set index and write to
// separate folders.
void WriteWords(const std::filesystem::path& path, const std::vector<int32_t>& words)
{
    std::filesystem::create_directories(path.parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + path.string());
    for (int32_t w : words)
    {
        // Going through unsigned fixes the byte order as low byte first on any host, negative
        // values included: -2 is written as FE FF FF FF.
        uint32_t u = uint32_t(w);
        unsigned char b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
        std::fwrite(b, 1, 4, f);
    }
    std::fclose(f);
}

// Sky tones of the level's background index, for the page pictures.
void SkyTones(int background, Rgba& top, Rgba& bottom)
{
    static const Rgba tones[11][2] = {
        {{0.15f, 0.35f, 0.75f, 1}, {0.65f, 0.82f, 0.97f, 1}},
        {{0.15f, 0.1f, 0.3f, 1}, {0.95f, 0.5f, 0.3f, 1}},
        {{0.03f, 0.02f, 0.1f, 1}, {0.3f, 0.1f, 0.4f, 1}},
        {{0.2f, 0.25f, 0.55f, 1}, {1, 0.6f, 0.3f, 1}},
        {{0.02f, 0.05f, 0.12f, 1}, {0.05f, 0.3f, 0.3f, 1}},
        {{0.2f, 0.2f, 0.22f, 1}, {0.45f, 0.5f, 0.45f, 1}},
        {{0.35f, 0.45f, 0.75f, 1}, {1, 0.85f, 0.5f, 1}},
        {{0.0f, 0.06f, 0.06f, 1}, {0.05f, 0.35f, 0.25f, 1}},
        {{0.25f, 0.1f, 0.06f, 1}, {0.85f, 0.5f, 0.3f, 1}},
        {{0.3f, 0.55f, 0.8f, 1}, {0.85f, 0.95f, 1, 1}},
        {{0.0f, 0.0f, 0.05f, 1}, {0.1f, 0.1f, 0.25f, 1}},
    };
    // The table has eleven rows, so an index outside it takes the nearest one: -3 uses row 0 and
    // 40 uses row 10.
    int i = std::clamp(background, 0, 10);
    top = tones[i][0];
    bottom = tones[i][1];
}

Rgba BlockColour(const Block& b)
{
    // Tested first, so the grey of indestructible blocks wins over both the water cell and the
    // author's colour.
    if (BlockType(b.code).IsIndestructible())
        return {0.85f, 0.87f, 0.9f, 1};
    if (b.cellColumn == 87)
        return {0.2f, 0.55f, 0.95f, 1};
    Rgba c = ToRgba(b.colour);
    c.a = 1;
    return c;
}

// A small front view of a level: sky, the blocks layer by layer, the bat.
Image Thumbnail(const Level* level, int number)
{
    Image img(120, 90);
    // A null level marks a page slot beyond the end of the set; it gets a dark placeholder with
    // three dots, and the number plays no part.
    if (!level)
    {
        Fill(img,
             [](int x, int y)
             {
                 float n = Fbm(x * 0.08f, y * 0.08f, 5, 3);
                 float g = 0.08f + 0.06f * n;
                 return Rgba{g, g * 1.1f, g * 1.5f, 1};
             });
        StrokeRoundRect(img, 4, 4, 116, 86, 6, 1.5f, {0.3f, 0.4f, 0.6f, 0.8f});
        for (int i = 0; i < 3; ++i)
            FillCircle(img, 48.0f + i * 12, 45, 3, {0.35f, 0.45f, 0.65f, 1});
        return img;
    }
    Rgba top, bottom;
    SkyTones(level->background, top, bottom);
    Fill(img,
         [&](int x, int y)
         {
             Rgba c = Mix(top, bottom, y / 89.0f);
             float n = Fbm(x * 0.05f, y * 0.1f, uint32_t(number), 3);
             return Mix(c, {1, 1, 1, 1}, std::max(0.0f, n - 0.6f) * 0.5f);
         });
    // The arena: cells of 12 by 6, fitted into the picture above the bat.
    float cw = std::min(108.0f / level->width, 2 * 62.0f / level->height);
    // Cells are twice as wide as high, hence the doubled 62 in the height limit. A field of 9 by
    // 20 gives min(12, 6.2) = 6.2 wide and 3.1 high, so its 20 rows fill exactly 62 pixels.
    float ch = cw / 2;
    float fw = cw * level->width;
    float x0 = (120 - fw) / 2, y0 = 6;
    FillRect(img, x0 - 2, y0 - 2, x0 + fw + 2, 84, {0, 0, 0, 0.25f});
    std::vector<const Block*> order;
    for (const Block& b : level->blocks)
        order.push_back(&b);
    // Sorts pointers because the level is const. Higher layers are painted later and cover lower
    // ones; the stable sort keeps list order within a layer.
    std::stable_sort(order.begin(), order.end(),
                     [](const Block* a, const Block* b) { return a->layer < b->layer; });
    for (const Block* b : order)
    {
        int columns, rows, layers;
        CellsOf(b->code, columns, rows, layers);
        float lift = b->layer * std::min(1.5f, ch * 0.3f);
        float bx = x0 + b->column * cw + lift, by = y0 + b->row * ch - lift;
        float bw = cw * columns, bh = ch * rows;
        Rgba c = BlockColour(*b);
        // A zero top byte in the colour means outline only. BlockColour forces alpha to 1, so the
        // raw value has to be tested here.
        if ((b->colour >> 24) == 0 && !BlockType(b->code).IsIndestructible())
        {
            StrokeRoundRect(img, bx + 0.8f, by + 0.8f, bx + bw - 0.8f, by + bh - 0.8f, 1, 0.8f,
                            {1, 1, 1, 0.45f});
            continue;
        }
        // Layer 0 is drawn at 0.75 brightness, layer 1 at about 0.83, and layer 3 and above at
        // full.
        float shade = 0.75f + 0.25f * std::min(1.0f, b->layer / 3.0f);
        FillRoundRect(img, bx + 0.4f, by + 0.4f, bx + bw - 0.4f, by + bh - 0.4f, 1.2f,
                      Scale(c, shade));
        FillRect(img, bx + 1, by + 0.6f, bx + bw - 1, by + std::max(1.2f, bh * 0.3f),
                 {1, 1, 1, 0.35f});
    }
    // The bat.
    FillRoundRect(img, 50, 80, 70, 84, 2, {0.9f, 0.92f, 1, 1});
    FillRect(img, 54, 81, 66, 82, {0.3f, 0.6f, 1, 1});
    StrokeRoundRect(img, 0.5f, 0.5f, 119.5f, 89.5f, 3, 1, {0.05f, 0.05f, 0.1f, 1});
    return img;
}

// Without a description file the set stays empty: no level files are written, but all five pages
// still come out, filled with placeholders.
void WriteSet(const Context& ctx, int index)
{
    std::filesystem::path desc = ctx.source / "levels" / ("set_" + std::to_string(index) + ".txt");
    LevelSet set;
    if (std::filesystem::exists(desc))
        set = ParseLevelSet(desc);
    // An empty set is exempt because its index may still be the default 0.
    if (!set.levels.empty() && set.index != index)
        throw std::runtime_error(desc.string() + ": set number " + std::to_string(set.index) +
                                 " in the file of set " + std::to_string(index));
    const std::string folder = "LevelPack_" + std::to_string(index) + "/levels/";
    for (const Level& level : set.levels)
        WriteWords(ctx.out / (folder + "level_" + std::to_string(level.number) + ".bbl"),
                   EncodeLevel(level));
    // Five pages of 20 pictures: four columns of five, levels running down each column.
    for (int page = 0; page < 5; ++page)
    {
        Image img(480, 450);
        for (int k = 0; k < 20; ++k)
        {
            int number = page * 20 + k + 1;
            // Slots cover positions 1 to 100; a level further down the list still gets its file
            // but no picture.
            const Level* level =
                number <= int(set.levels.size()) ? &set.levels[number - 1] : nullptr;
            Image t = Thumbnail(level, number);
            // Slots run down the columns: k = 7 gives column 1, row 2, so its picture starts at
            // pixel (120, 180).
            int col = k / 5, row = k % 5;
            for (int y = 0; y < 90; ++y)
                for (int x = 0; x < 120; ++x)
                    img.At(col * 120 + x, row * 90 + y) = t.At(x, y);
        }
        SaveJpeg(ctx, folder + "levels_" + std::to_string(page + 1) + ".jpg", img, 92);
    }
}

} // namespace

ASSETGEN_STEP("levels/set_1")
{
    WriteSet(ctx, 1);
}

ASSETGEN_STEP("levels/set_2")
{
    WriteSet(ctx, 2);
}

ASSETGEN_STEP("levels/set_3")
{
    WriteSet(ctx, 3);
}

ASSETGEN_STEP("levels/set_4")
{
    WriteSet(ctx, 4);
}
