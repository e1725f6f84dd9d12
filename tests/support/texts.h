// Texts read back from the sprite quads of the bitmap font: each text is the run of glyph cells
// drawn in one sprite batch, with the rectangle it covers on the screen.
#pragma once

#include "engine/font.h"
#include "platform/d3dx9/d3dx9core.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace qv::test
{

using SGlyphCells = std::vector<std::pair<LONG, LONG>>;

struct SDrawnText
{
    SGlyphCells cells;
    float left, top, right, bottom;
    D3DCOLOR colour;
};

// A text as the glyph cells it is drawn with (the font has no cell for some characters, and
// small letters share the capitals' cells).
inline SGlyphCells CellsOf(const std::string& text)
{
    SGlyphCells cells;
    for (char c : text)
        for (const SFontGlyph& g : g_fontGlyphs)
            if (static_cast<char>(g.code) == c)
            {
                cells.emplace_back(g.x, g.y);
                break;
            }
    return cells;
}

inline std::vector<SDrawnText> DrawnTexts(const std::vector<SpriteDrawRecord>& draws)
{
    std::vector<SDrawnText> texts;
    const SpriteDrawRecord* last = nullptr;
    for (const SpriteDrawRecord& d : draws)
    {
        if (d.texture != g_font.fontTexture)
            continue;
        if (!last || last->batch != d.batch || last->y[0] != d.y[0])
            texts.push_back({{}, d.x[0], d.y[0], d.x[1], d.y[2], d.color});
        SDrawnText& t = texts.back();
        t.cells.emplace_back(d.source.left, d.source.top);
        t.left = std::min(t.left, d.x[0]);
        t.right = std::max(t.right, d.x[1]);
        t.bottom = std::max(t.bottom, d.y[2]);
        last = &d;
    }
    return texts;
}

} // namespace qv::test
