/*
 * Draws text and pictures at screen positions through the one sprite interface of CFont. For text,
 * each character is looked up in the glyph table, the widths are summed for centring, and the
 * cells are drawn one after another between BeginTextStates and EndTextStates. Pictures use the
 * sprite's ordinary alpha blending instead of the additive blending of text. The wave, pulse,
 * offset, alpha and cursor values are shared state: Animate moves them on by the time step and the
 * draw functions only read them. Each public draw function opens and closes its own batch, so none
 * may be called between another's Begin and End.
 */
#include <algorithm>
#include <cmath>

#include "engine/appstate.h"
#include "engine/font.h"

// Cells of "font.png": character, x, y, width, height.
const SFontGlyph g_fontGlyphs[FONT_GLYPH_COUNT] = {
    {'0', 1, 4, 14, 36},     {'1', 18, 4, 8, 36},     {'2', 31, 4, 13, 36},
    {'3', 45, 4, 13, 36},    {'4', 60, 4, 14, 36},    {'5', 75, 4, 12, 36},
    {'6', 89, 4, 14, 36},    {'7', 105, 4, 14, 36},   {'8', 119, 4, 13, 36},
    {'9', 133, 4, 14, 36},   {' ', 148, 4, 14, 36},   {'a', 0, 40, 17, 36},
    {'b', 18, 40, 14, 36},   {'c', 33, 40, 13, 36},   {'d', 47, 40, 15, 36},
    {'e', 63, 40, 12, 36},   {'f', 75, 40, 12, 36},   {'g', 88, 40, 16, 36},
    {'h', 105, 40, 15, 36},  {'i', 122, 40, 8, 36},   {'j', 130, 40, 10, 36},
    {'k', 143, 40, 15, 36},  {'l', 158, 40, 10, 36},  {'m', 169, 40, 21, 36},
    {'n', 192, 40, 17, 36},  {'o', 211, 40, 16, 36},  {'p', 228, 40, 14, 36},
    {'q', 243, 40, 16, 36},  {'r', 261, 40, 14, 36},  {'s', 276, 40, 13, 36},
    {'t', 289, 40, 12, 36},  {'u', 302, 40, 15, 36},  {'v', 318, 40, 16, 36},
    {'w', 336, 40, 24, 36},  {'x', 360, 40, 17, 36},  {'y', 377, 40, 16, 36},
    {'z', 394, 40, 17, 36},  {'A', 0, 40, 17, 36},    {'B', 18, 40, 14, 36},
    {'C', 33, 40, 13, 36},   {'D', 47, 40, 15, 36},   {'E', 63, 40, 12, 36},
    {'F', 75, 40, 12, 36},   {'G', 88, 40, 16, 36},   {'H', 105, 40, 15, 36},
    {'I', 122, 40, 8, 36},   {'J', 130, 40, 10, 36},  {'K', 143, 40, 15, 36},
    {'L', 158, 40, 10, 36},  {'M', 169, 40, 21, 36},  {'N', 192, 40, 17, 36},
    {'O', 211, 40, 16, 36},  {'P', 228, 40, 14, 36},  {'Q', 243, 40, 16, 36},
    {'R', 261, 40, 14, 36},  {'S', 276, 40, 13, 36},  {'T', 289, 40, 12, 36},
    {'U', 302, 40, 15, 36},  {'V', 318, 40, 16, 36},  {'W', 336, 40, 24, 36},
    {'X', 360, 40, 17, 36},  {'Y', 377, 40, 16, 36},  {'Z', 394, 40, 17, 36},
    {'~', 1, 76, 18, 36},    {'`', 20, 76, 8, 36},    {'!', 33, 76, 6, 36},
    {'@', 41, 76, 24, 36},   {'"', 68, 76, 10, 36},   {'#', 80, 76, 20, 36},
    {'$', 101, 76, 16, 36},  {';', 117, 76, 9, 36},   {'%', 129, 76, 25, 36},
    {'^', 155, 76, 17, 36},  {':', 173, 76, 7, 36},   {'&', 181, 76, 17, 36},
    {'?', 200, 76, 14, 36},  {'*', 216, 76, 11, 36},  {'(', 228, 76, 8, 36},
    {')', 239, 76, 8, 36},   {'-', 250, 76, 9, 36},   {'_', 260, 76, 18, 36},
    {'=', 280, 76, 18, 36},  {'+', 301, 76, 19, 36},  {'/', 321, 76, 14, 36},
    {'\\', 336, 76, 14, 36}, {'[', 353, 76, 7, 36},   {']', 361, 76, 7, 36},
    {'{', 371, 76, 11, 36},  {'}', 383, 76, 12, 36},  {',', 397, 76, 8, 36},
    {'.', 407, 76, 7, 36},   {'<', 417, 76, 18, 36},  {'>', 437, 76, 19, 36},
    {-87, 457, 76, 24, 36},  {-32, 0, 112, 17, 36},   {-31, 17, 112, 15, 36},
    {-30, 34, 112, 15, 36},  {-29, 51, 112, 14, 36},  {-28, 66, 112, 17, 36},
    {-27, 84, 112, 13, 36},  {-72, 99, 112, 14, 36},  {-26, 114, 112, 24, 36},
    {-25, 139, 112, 15, 36}, {-24, 156, 112, 15, 36}, {-23, 174, 112, 15, 36},
    {-22, 192, 112, 15, 36}, {-21, 208, 112, 17, 36}, {-20, 226, 112, 21, 36},
    {-19, 249, 112, 16, 36}, {-18, 266, 112, 16, 36}, {-17, 284, 112, 15, 36},
    {-16, 302, 112, 15, 36}, {-15, 317, 112, 16, 36}, {-14, 334, 112, 13, 36},
    {-13, 348, 112, 15, 36}, {-12, 364, 112, 19, 36}, {-11, 383, 112, 16, 36},
    {-10, 400, 112, 18, 36}, {-9, 419, 112, 14, 36},  {-8, 435, 112, 22, 36},
    {-7, 460, 112, 26, 36},  {-4, 2, 148, 15, 36},    {-5, 18, 148, 21, 36},
    {-6, 40, 148, 19, 36},   {-3, 59, 148, 16, 36},   {-2, 77, 148, 23, 36},
    {-1, 101, 148, 15, 36},  {-64, 0, 112, 17, 36},   {-63, 17, 112, 15, 36},
    {-62, 34, 112, 15, 36},  {-61, 51, 112, 14, 36},  {-60, 66, 112, 17, 36},
    {-59, 84, 112, 13, 36},  {-88, 99, 112, 14, 36},  {-58, 114, 112, 24, 36},
    {-57, 139, 112, 15, 36}, {-56, 156, 112, 15, 36}, {-55, 174, 112, 15, 36},
    {-54, 192, 112, 15, 36}, {-53, 208, 112, 17, 36}, {-52, 226, 112, 21, 36},
    {-51, 249, 112, 16, 36}, {-50, 266, 112, 16, 36}, {-49, 284, 112, 15, 36},
    {-48, 302, 112, 15, 36}, {-47, 317, 112, 16, 36}, {-46, 334, 112, 13, 36},
    {-45, 348, 112, 15, 36}, {-44, 364, 112, 19, 36}, {-43, 383, 112, 16, 36},
    {-42, 400, 112, 18, 36}, {-41, 419, 112, 14, 36}, {-40, 435, 112, 22, 36},
    {-39, 460, 112, 26, 36}, {-36, 2, 148, 15, 36},   {-37, 18, 148, 21, 36},
    {-38, 40, 148, 19, 36},  {-35, 59, 148, 16, 36},  {-34, 77, 148, 23, 36},
    {-33, 101, 148, 15, 36}, {0, 0, 0, 0, 0},         {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},         {0, 0, 0, 0, 0},         {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},         {0, 0, 0, 0, 0},         {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
};

namespace
{

// Linear search in which the first match wins. Upper and lower case letters have entries of their
// own that point at the same cells, so both look alike on screen.
const SFontGlyph* FindGlyph(char c)
{
    // The table stores codes above 127 as negative numbers; the cast gives the same result whether
    // plain char is signed or not. Byte 0xE0 becomes -32.
    const int code = static_cast<signed char>(c);
    // The zero entries that fill up the table match only code 0, and the callers stop at the
    // terminator before looking it up.
    for (const SFontGlyph& g : g_fontGlyphs)
        if (g.code == code)
            return &g;
    // A character without a cell is skipped by the callers: it draws nothing and adds no width.
    return nullptr;
}

// Right and bottom are exclusive, as in any RECT: '0' at (1, 4) with width 14 gives 1, 4, 15, 40.
RECT GlyphRect(const SFontGlyph& g)
{
    return RECT{g.x, g.y, g.x + g.width, g.y + FONT_GLYPH_HEIGHT};
}

// Device states around a text batch: texture colour and alpha, linear filtering, additive
// blending by the text's alpha; the sprite modulates by the colour inside the batch.
void BeginTextStates()
{
    IDirect3DDevice9* dev = g_app.device;
    // SELECTARG1 passes the first argument through alone, so the diffuse second arguments set here
    // and for alpha have no effect while it is chosen.
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // The source is multiplied by its alpha and added to what is on the screen, so black adds
    // nothing and text can only brighten. A channel of 200 at half alpha over 100 gives about 200.
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
}

// Switches stage 0 and blending off rather than restoring what was there before; filters and blend
// factors stay as the text set them. Whatever draws next must set the states it relies on.
void EndTextStates()
{
    g_app.device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
    g_app.device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

} // namespace

// Sums the widths in texels before any scaling, so callers multiply by their own scale. "10" is 8
// + 14 = 22; a null or empty text is 0.
float FontTextWidth(const char* text)
{
    float width = 0;
    for (const char* p = text; p && *p; ++p)
        if (const SFontGlyph* g = FindGlyph(*p))
            width += float(g->width);
    return width;
}

// The rectangle is for text at scale 1, and its edges lose their fractions. "10" centred at x =
// 100, y = 50 gives left 89, right 111, top 50 and bottom 86.
void FontTextRect(const char* text, float x, float y, bool centred, RECT* rect)
{
    const float w = FontTextWidth(text);
    if (centred)
    {
        rect->left = LONG(x - w / 2);
        rect->right = LONG(x + w / 2);
    }
    else
    {
        rect->left = LONG(x);
        rect->right = LONG(float(rect->left) + w);
    }
    rect->top = LONG(y);
    rect->bottom = LONG(y + float(FONT_GLYPH_HEIGHT));
}

// Must run between the sprite's Begin and End, which the callers provide. advanceScale is the
// spacing alone; letters sit edge to edge when it equals scaleX.
HRESULT CFont::DrawGlyphs(const char* text, float penX, float y, float scaleX, float scaleY,
                          float advanceScale, D3DCOLOR color)
{
    const D3DXVECTOR2 scaling(scaleX, scaleY);
    HRESULT result = D3D_OK;
    for (const char* p = text; p && *p; ++p)
    {
        const SFontGlyph* g = FindGlyph(*p);
        if (!g)
            continue;
        const RECT r = GlyphRect(*g);
        const D3DXVECTOR2 at(penX, y);
        const HRESULT hr = sprite->Draw(fontTexture, &r, &scaling, nullptr, 0, &at, color);
        // A failed glyph does not stop the rest of the text; the last failure is what gets
        // returned.
        if (FAILED(hr))
            result = hr;
        penX += float(g->width) * advanceScale;
    }
    return result;
}

// Returns true in every case, also when nothing could be drawn, so the result does not tell
// whether text appeared.
bool CFont::DrawText(const char* text, float x, float y, bool centred, float scaleX, float scaleY,
                     D3DCOLOR color)
{
    if (!sprite || !text)
        return true;
    // Centring takes off half the scaled width: "10" at scale 2 around x = 100 starts at 100 - 22
    // * 2 * 0.5 = 78.
    const float penX = centred ? x - FontTextWidth(text) * scaleX * 0.5f : x;
    BeginTextStates();
    // No D3DXSPRITE_ALPHABLEND here: that flag would select the sprite's own blend factors in
    // place of the additive ones just set.
    sprite->Begin(0);
    DrawGlyphs(text, penX, y, scaleX, scaleY, scaleX, color);
    sprite->End();
    EndTextStates();
    return true;
}

// Draws letters that swell and shrink in turn. The pen moves before each letter instead of after
// it, so this has its own loop rather than using DrawGlyphs.
bool CFont::DrawWaveText(const char* text, float x, float y, bool centred, float scaleX,
                         float scaleY, D3DCOLOR color)
{
    if (!sprite || !text)
        return true;
    float penX = centred ? x - FontTextWidth(text) * scaleX * 0.68f : x;
    const float m = waveMax;
    // The first letter has none before it, so the width of '0', the table's first entry (14),
    // stands in for it.
    float previous = float(g_fontGlyphs[0].width);
    BeginTextStates();
    sprite->Begin(0);
    for (int i = 0; text[i]; ++i)
    {
        const SFontGlyph* g = FindGlyph(text[i]);
        if (!g)
            continue;
        // Neighbouring letters take different scales. The index also counts characters without a
        // glyph, so a skipped one still changes whose turn it is.
        const float c = (i % 2 == 0) ? waveScaleA : waveScaleB;
        const float w = float(g->width);
        // Advances by the previous width, plus extra room the further the letter is below full
        // size. With waveMax 1.5, c 1, previous 14, w 8 and scaleX 1 the step is 14 + 0.5 * (3.5 +
        // 8) = 19.75; at c = 1.5 it is just 14.
        penX += scaleX * (previous + (m - c) * (0.25f * previous + w));
        const RECT r = GlyphRect(*g);
        const D3DXVECTOR2 scaling(scaleX * c, scaleY * c);
        // Lowers a smaller letter so that it stays near the middle of the line: a 36 high cell
        // loses 18 on each side per unit of scale, and 20 is close to that.
        const D3DXVECTOR2 at(penX, y + scaleY * (m - c) * 20);
        sprite->Draw(fontTexture, &r, &scaling, nullptr, 0, &at, color);
        previous = w;
    }
    sprite->End();
    EndTextStates();
    return true;
}

// The two flags are independent: animatedAlpha replaces the colour's alpha with the shared one,
// and pulsing applies the shared scale and offsets.
bool CFont::DrawPulseText(bool animatedAlpha, bool pulsing, const char* text, float x, float y,
                          bool centred, float scaleX, float scaleY, D3DCOLOR color)
{
    if (!sprite || !text)
        return true;
    if (animatedAlpha)
    {
        // The alpha value starts above 255; it is held at 255 until the first Animate clamps it.
        const int a = std::min(255, std::max(0, int(alpha)));
        // Keeps red, green and blue and swaps the top byte: 0x80FFFFFF with alpha 200 becomes
        // 0xC8FFFFFF.
        color = (color & 0x00FFFFFFu) | (D3DCOLOR(a) << 24);
    }
    // Zero for text that is not centred, which removes the centring term below and leaves x as the
    // left edge.
    const float s = centred ? FontTextWidth(text) * scaleX : 0;
    BeginTextStates();
    sprite->Begin(0);
    if (pulsing)
    {
        // The centring shift grows with the pulse, so centred text spreads to both sides: a scaled
        // width of 100 starts 55 left of x at pulse 1 and 60.5 left at 1.1, before the offset.
        const float p = pulse;
        DrawGlyphs(text, x - s * p * 0.55f + p * xOffset, y + yOffset, scaleX * p, scaleY * p,
                   scaleX * p, color);
    }
    else
        DrawGlyphs(text, x - s * 0.55f, y, scaleX, scaleY, scaleX, color);
    sprite->End();
    EndTextStates();
    return true;
}

// Draws the whole texture with its top-left corner at (x, y). End is called even after a failed
// Draw, so the batch is closed; the Draw error is reported ahead of End's.
HRESULT CFont::DrawSprite(IDirect3DTexture9* texture, float x, float y, float scaleX, float scaleY,
                          D3DCOLOR color)
{
    if (!sprite)
        return E_FAIL;
    const D3DXVECTOR2 scaling(scaleX, scaleY), at(x, y);
    sprite->Begin(D3DXSPRITE_ALPHABLEND);
    const HRESULT hr = sprite->Draw(texture, nullptr, &scaling, nullptr, 0, &at, color);
    const HRESULT end = sprite->End();
    return FAILED(hr) ? hr : end;
}

// Columns and rows count from 0, and the cell size is cut to whole texels. Cells of 64 by 32 at
// column 2, row 1 give the rectangle 128, 32, 192, 64. A cell width of 0 means the whole texture.
HRESULT CFont::DrawSpriteCell(IDirect3DTexture9* texture, float x, float y, float scaleX,
                              float scaleY, D3DCOLOR color, float cellWidth, float cellHeight,
                              int column, int row)
{
    if (!sprite)
        return E_FAIL;
    const LONG cw = LONG(cellWidth), ch = LONG(cellHeight);
    const RECT r = {column * cw, row * ch, (column + 1) * cw, (row + 1) * ch};
    const D3DXVECTOR2 scaling(scaleX, scaleY), at(x, y);
    sprite->Begin(D3DXSPRITE_ALPHABLEND);
    const HRESULT hr =
        sprite->Draw(texture, cellWidth == 0 ? nullptr : &r, &scaling, nullptr, 0, &at, color);
    const HRESULT end = sprite->End();
    return FAILED(hr) ? hr : end;
}

HRESULT CFont::DrawSpriteCellRotated(IDirect3DTexture9* texture, float x, float y, float scaleX,
                                     float scaleY, D3DCOLOR color, float cellWidth,
                                     float cellHeight, int column, int row, float angle)
{
    if (!sprite)
        return E_FAIL;
    const LONG cw = LONG(cellWidth), ch = LONG(cellHeight);
    const RECT r = {column * cw, row * ch, (column + 1) * cw, (row + 1) * ch};
    const D3DXVECTOR2 scaling(scaleX, scaleY), at(x, y);
    // The sprite scales before it rotates, so the centre is given in scaled pixels: a 64 by 32
    // cell at scale 2 turns about (64, 32). The angle is in radians.
    const D3DXVECTOR2 centre(cellWidth * scaleX / 2, cellHeight * scaleY / 2);
    sprite->Begin(D3DXSPRITE_ALPHABLEND);
    const HRESULT hr = sprite->Draw(texture, &r, &scaling, &centre, angle, &at, color);
    const HRESULT end = sprite->End();
    return FAILED(hr) ? hr : end;
}

HRESULT CFont::DrawPanel(bool second, float x, float y, float scaleX, float scaleY, D3DCOLOR color)
{
    return DrawSprite(second ? secondPanel : panel, x, y, scaleX, scaleY, color);
}

void CFont::DrawScrollBar(float x, float y, float knobX, float ignored, D3DCOLOR color,
                          float scaleX, float scaleY)
{
    if (!sprite)
        return;
    // knobX is a screen position, not an offset along the bar. The knob sits 8 scaled pixels
    // higher than the bar and is drawn second, so it lies on top.
    const D3DXVECTOR2 scaling(scaleX, scaleY), bar(x, y), knob(knobX, y - 8 * scaleY);
    sprite->Begin(D3DXSPRITE_ALPHABLEND);
    sprite->Draw(scrollBar, nullptr, &scaling, nullptr, 0, &bar, color);
    sprite->Draw(scrollKnob, nullptr, &scaling, nullptr, 0, &knob, color);
    sprite->End();
}

HRESULT CFont::DrawCursor(float x, float y, float scaleX, float scaleY, D3DCOLOR color)
{
    const float k = cursorPulse;
    // Moves the corner back as the picture grows, so that at scale 1 the point 25 pixels in from
    // the corner stays still: at pulse 1.1 the corner shifts by -2.5 and 25 * 1.1 - 2.5 is 25
    // again.
    return DrawSprite(cursor, x + (1 - k) * 25, y + (1 - k) * 25, k * scaleX, k * scaleY, color);
}

// Meant to run once per frame with that frame's time. PingPong clamps at both limits, so a long
// frame cannot push a value out of its range.
void CFont::Animate(float dt)
{
    // The negative speed turns the sense of the direction round: at direction 1 the scale shrinks.
    PingPong(waveDirA, waveMin, waveMax, -waveSpeed, waveScaleA, dt);
    PingPong(waveDirB, waveMin, waveMax, -waveSpeed, waveScaleB, dt);
    PingPong(pulseDir, 1, pulseMax, pulseSpeed, pulse, dt);
    PingPong(xOffsetDir, 0, xOffsetMax, xOffsetSpeed, xOffset, dt);
    PingPong(yOffsetDir, 0, yOffsetMax, yOffsetSpeed, yOffset, dt);
    PingPong(alphaDir, alphaMin, 255, alphaSpeed, alpha, dt);
    // While active the cursor swings between 1 and 1.1 at twice the text's pulse speed; when
    // switched off it shrinks back at that rate instead of jumping.
    if (cursorPulseActive)
        PingPong(cursorPulseDir, 1, 1.1f, pulseSpeed * 2, cursorPulse, dt);
    else if (cursorPulse > 1)
        cursorPulse -= dt * pulseSpeed * 2;
    else
    {
        // The last shrinking step may land slightly below 1, and the next call puts it right here.
        // Resetting the direction makes the next pulse start by growing.
        cursorPulse = 1;
        cursorPulseDir = 1;
    }
}
