// menu_preview.png beside the game folder: the main menu put together from the generated
// pictures and the menu file at the places the menu drawing uses (1024 x 768, day set), to judge
// whether the pieces look like one game.
#include "common/draw.h"
#include "common/image.h"
#include "registry.h"
#include "textures/font_cells.h"

#include <cmath>
#include <fstream>
#include <map>
#include <string>

using namespace assetgen;
namespace fs = std::filesystem;

namespace
{

// A picture that can't be read becomes a single pixel, so one absent texture doesn't stop the
// whole preview.
Image Load(const fs::path& path)
{
    Image img;
    if (!ReadImage(path, img))
        return Image(1, 1);
    // Only PNG files are keyed; black in a JPEG stays opaque.
    if (path.extension() == ".png")
        for (auto& p : img.px)
            if (p.a > 0.999f && p.r == 0 && p.g == 0 && p.b == 0)
                p.a = 0; // the colour key
    return img;
}

// Sprite draw: part of a picture, scaled, tinted, with alpha blending or additive.
void Sprite(Image& dst, const Image& src, float x, float y, float sx, float sy, Rgba tint,
            bool additive = false, int cx = 0, int cy = 0, int cw = 0, int ch = 0)
{
    // A zero cw selects the full width and height of the source, and any ch passed with it is
    // ignored. Callers cutting out a part must therefore give both sizes.
    if (cw == 0)
        cw = src.width, ch = src.height;
    int w = int(std::lround(cw * sx)), h = int(std::lround(ch * sy));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
        {
            // Positions are truncated to whole pixels, so y = 77.45 draws from row 77. Pixels off
            // the target are skipped, which lets callers place sprites partly outside it.
            int X = int(x) + i, Y = int(y) + j;
            if (!dst.Inside(X, Y))
                continue;
            // Works backwards from the target: the centre of each pixel is divided by the scale to
            // find its source point. At scale 2, i = 3 reads 1.75 texels into the cut-out.
            Rgba p = src.Sample(cx + (i + 0.5f) / sx, cy + (j + 0.5f) / sy);
            p = {p.r * tint.r, p.g * tint.g, p.b * tint.b, p.a * tint.a};
            if (additive)
            {
                // The tinted colour is weighted by its alpha and added, with each channel held at
                // 1. Black adds nothing, and the target's own alpha is left alone.
                Rgba& d = dst.At(X, Y);
                d.r = std::min(1.0f, d.r + p.r * p.a);
                d.g = std::min(1.0f, d.g + p.g * p.a);
                d.b = std::min(1.0f, d.b + p.b * p.a);
            }
            else
                BlendPixel(dst, X, Y, p);
        }
}

// Works on single bytes of cp1251, not on UTF-8. Besides a to z, the range 0xE0..0xFF moves down
// by 32 (0xE4 becomes 0xC4), and 0xB8 is handled apart because its capital lies outside that
// pattern.
unsigned char Capital(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if (c >= 0xE0)
        return c - 32;
    return c == 0xB8 ? 0xA8 : c;
}

// A font picture plus the cell of each character code. Whoever creates it must fill the cells;
// until then Width returns 0 and Draw paints nothing. Lookups go through Capital, so lower-case
// text uses the capital cells.
struct Font
{
    Image picture;
    std::map<unsigned char, FontCell> cells;
    // The width is in unscaled font pixels. Characters without a cell count as zero, just as Draw
    // skips them without moving on, so centred text stays centred.
    float Width(const std::string& text) const
    {
        float w = 0;
        for (unsigned char c : text)
            if (auto it = cells.find(Capital(c)); it != cells.end())
                w += it->second.w;
        return w;
    }
    void Draw(Image& dst, const std::string& text, float x, float y, float scale, Rgba colour,
              bool centred) const
    {
        if (centred)
            x -= Width(text) * scale * 0.5f;
        for (unsigned char c : text)
        {
            auto it = cells.find(Capital(c));
            if (it == cells.end())
                continue;
            const FontCell& g = it->second;
            // Cuts a strip 36 texels high from the cell's corner and adds it to the target, so the
            // colour brightens what lies below instead of covering it.
            Sprite(dst, picture, x, y, scale, scale, colour, true, g.x, g.y, g.w, 36);
            x += g.w * scale;
        }
    }
};

// The value of key in [section] of a menu or text file (no profile rules needed here).
std::string IniValue(const fs::path& file, const std::string& section, const std::string& key)
{
    // A file that can't be opened simply yields no lines, which leads to the fallback value at the
    // end.
    std::ifstream in(file);
    std::string line, current;
    while (std::getline(in, line))
    {
        // For "[main]" the bracket is found at index 5, so the section name is the 4 characters
        // after the first. Names are compared exactly, including case.
        if (!line.empty() && line[0] == '[')
            current = line.substr(1, line.find(']') - 1);
        else if (current == section && line.rfind(key + "=", 0) == 0)
        {
            // The key must start the line and be followed directly by '='. The first match wins,
            // and the rest of the line is kept without trimming.
            std::string v = line.substr(key.size() + 1);
            // One enclosing pair of quotes is removed, which keeps spaces inside them. The length
            // test stops a lone quote from being taken as a pair.
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
                v = v.substr(1, v.size() - 2);
            return v;
        }
    }
    // A visible filler instead of an error: a missing file, section or key shows up as "xxx" in
    // the preview.
    return "xxx";
}

} // namespace

// Paints from back to front, so the order of the calls decides what covers what. The flag picks
// the menu and text files, the extra edition pictures, the button text scale and the output name.
static void MenuPreview(const Context& ctx, bool english)
{
    const fs::path tex = ctx.out / "graphics/textures";
    const fs::path menu = ctx.out / (english ? "data/menu.ini" : "data/menu_rus.ini");
    const fs::path text = ctx.out / (english ? "data/text.ini" : "data/text_rus.ini");
    Font font{Load(tex / "font.png"), {}};
    for (const FontCell& c : FontCells())
        font.cells[c.code] = c;
    Image img(1024, 768, {0, 0, 0, 1});
    // A fixed value of wave freezes the moving clouds, so repeated runs place them alike. For the
    // first cloud, 75 - 5 * cos(4.2) is about 77.45.
    const float bg = 240 / 255.0f, wave = 140;
    Sprite(img, Load(tex / "day/menu_sky.jpg"), 0, 0, 1, 1, {bg, bg, bg, 1});
    Image cloud = Load(tex / "day/cloud.png");
    // Each entry holds x, y and a scale used for both directions.
    const float clouds[7][3] = {{-260 + 600, 75 - 5 * std::cos(0.03f * wave), 1},
                                {80, 95, 1},
                                {250, 190, 0.75f},
                                {550, 15, 0.95f},
                                {750, 120 - 5 * std::cos(0.03f * wave), 0.85f},
                                {220, 35, 0.75f},
                                {650, 135, 1}};
    for (auto& c : clouds)
        Sprite(img, cloud, c[0], c[1], c[2], c[2], {1, 1, 1, 0xAA / 255.0f});
    // Here wave also sets the opacity, 140 / 255 or about 0.55.
    Sprite(img, Load(tex / "day/cloud_1.png"), 650 + 10 * std::sin(0.025f * wave),
           280 + 10 * std::cos(0.0125f * wave), 1, 1, {1, 1, 1, wave / 255});
    Sprite(img, Load(tex / "day/Quorvex2.png"), 357, 2, 1, 1, {1, 1, 1, 1});
    // Takes only the top left 128 x 128 texels of the picture.
    Sprite(img, Load(tex / "snail.png"), 138, 261, 1, 1, {1, 1, 1, 1}, false, 0, 0, 128, 128);
    Sprite(img, Load(tex / "day/blade.png"), 0, 256, 1, 1, {1, 1, 1, 1});
    if (english)
    {
        Image edition = Load(tex / "Vantor.png");
        Sprite(img, edition, 10, 10, 0.75f, 0.75f, {1, 1, 1, 1});
        Sprite(img, edition, 823, 10, 0.75f, 0.75f, {1, 1, 1, 1});
    }
    // The root screen: header, five stacked buttons (the first one hovered), the player item.
    const float offsetY = 768 * 0.39215687f;
    font.Draw(img, IniValue(menu, "main", "header"), 512, -66.5f + offsetY, 1, {1, 1, 1, 1}, true);
    Image panel = Load(tex / "panel.png"), hover = Load(tex / "panel_1.png");
    Image pointer = Load(tex / "pointer.png");
    for (int row = 1; row <= 5; ++row)
    {
        // offsetY is about 301.18, so the first button is at y = 380.78 and the fifth, 4 * 39.6
        // lower, at 539.18.
        float y = 40 + row * 39.6f + offsetY;
        bool hovered = row == 1;
        if (hovered)
        {
            // The pointers are drawn before the button, so the button covers them wherever they
            // overlap.
            Sprite(img, pointer, 412 + 200, y - 5.2f, 1, 1, {1, 1, 1, 1});
            Sprite(img, pointer, 412 - 50, y - 5.2f, 1, 1, {1, 1, 1, 1});
        }
        Sprite(img, hovered ? hover : panel, 412, y, 1, 1, {1, 1, 1, 1});
        font.Draw(img, IniValue(menu, "main", "item_" + std::to_string(row)), 512, y + 6.48f,
                  english ? 0.9f : 0.86f, {1, 1, 1, 1}, true);
    }
    font.Draw(img, IniValue(text, "players", "item_1") + "Player!", 512, 280, 0.75f, {1, 1, 0, 1},
              true);
    font.Draw(img, IniValue(menu, "main", "item_8"), 512, 2 + offsetY + 3.96f * 0.65f, 0.65f,
              {1, 1, 1, 1}, true);
    font.Draw(img, IniValue(text, "version", "item_5") + " 2.14", 940, 750, 0.5f,
              {1, 1, 0xBB / 255.0f, 1}, true);
    Sprite(img, Load(tex / "cursor.png"), 560, 420, 1, 1, {1, 1, 1, 1});
    // Goes to the parent of the output folder, which keeps the preview out of the data set itself.
    WritePng(ctx.out.parent_path() / (english ? "menu_preview.png" : "menu_preview_rus.png"), img);
}

// The heads-up display over a sky picture: panels and texts at the bottom, the charge gauge.
static void HudPreview(const Context& ctx)
{
    // The backdrop comes first, then the panels, then their texts, because additive text needs its
    // panel already in place. The numbers after the captions are fixed samples.
    const fs::path tex = ctx.out / "graphics/textures";
    const fs::path text = ctx.out / "data/text.ini";
    Font font{Load(tex / "font.png"), {}};
    for (const FontCell& c : FontCells())
        font.cells[c.code] = c;
    Image img(1024, 768, {0, 0, 0, 1});
    Sprite(img, Load(tex / "background/bg_2.jpg"), 0, 0, 1, 1.5f, {1, 1, 1, 1});
    Sprite(img, Load(tex / "plane/plane_3.jpg"), 112, 420, 1.55f, 0.6f, {1, 1, 1, 1});
    // Level 1's page picture stands in for the blocks.
    Sprite(img, Load(ctx.out / "LevelPack_1/levels/levels_1.jpg"), 392, 150, 2, 2, {1, 1, 1, 1},
           false, 0, 0, 120, 90);
    Image panel = Load(tex / "panel.png"), second = Load(tex / "panel_1.png");
    Sprite(img, panel, 5, 725, 1, 1, {1, 1, 1, 1});
    Sprite(img, panel, 210, 725, 1, 1, {1, 1, 1, 1});
    Sprite(img, second, 755, 725, 1.3f, 1, {1, 1, 1, 1});
    font.Draw(img, IniValue(text, "panel", "item_1") + "12", 48, 731.5f, 0.97f, {1, 1, 1, 1},
              false);
    font.Draw(img, IniValue(text, "panel", "item_2") + "3", 260, 731.5f, 0.97f, {1, 1, 1, 1},
              false);
    font.Draw(img, IniValue(text, "panel", "item_3") + "125400", 800, 731.5f, 0.97f, {1, 1, 1, 1},
              false);
    Sprite(img, Load(tex / "battery_icon.png"), 10, 11, 0.65f, 0.65f, {1, 1, 1, 1});
    Image energy = Load(tex / "energy.png");
    // The gauge is three layers at one spot: the full strip at about 27% opacity, then its first
    // 137 of 200 texels at full strength for a charge of 68.5%, then the strip from row 30 of the
    // picture on top.
    Sprite(img, energy, 51, 10, 1, 1, {1, 1, 1, 0x44 / 255.0f}, false, 0, 0, 200, 30);
    Sprite(img, energy, 51, 10, 1, 1, {1, 1, 1, 1}, false, 0, 0, 137, 30);
    Sprite(img, energy, 51, 10, 1, 1, {1, 1, 1, 1}, false, 0, 30, 200, 30);
    font.Draw(img, IniValue(text, "players", "item_7"), 512, 10, 0.8f, {1, 1, 0, 1}, true);
    font.Draw(img, IniValue(text, "players", "item_8"), 512, 37, 0.65f, {1, 1, 1, 0.8f}, true);
    WritePng(ctx.out.parent_path() / "hud_preview.png", img);
}

// Each call reads its pictures again from ctx.out, so the textures, the level page and the ini
// files must have been written before this step runs.
ASSETGEN_FINAL_STEP("menu_preview")
{
    MenuPreview(ctx, true);
    MenuPreview(ctx, false);
    HudPreview(ctx);
}
