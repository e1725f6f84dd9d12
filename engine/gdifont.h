// A texture-atlas font: GDI paints the glyphs of code page 1251 (0x00..0x7E and 0xA1..0xFF)
// into one texture at set-up; text is drawn as one screen-space quad per glyph.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/gdi/gdi.h"

// Creation flags
static constexpr DWORD GDIFONT_BOLD = 1;
static constexpr DWORD GDIFONT_ITALIC = 2;
static constexpr DWORD GDIFONT_ZENABLE = 4;

// Drawing flags
static constexpr DWORD GDIFONT_CENTERED_X = 1;
static constexpr DWORD GDIFONT_CENTERED_Y = 2;
static constexpr DWORD GDIFONT_FILTERED = 8;

static constexpr int GDIFONT_GLYPHS = 224;
static constexpr UINT GDIFONT_VB_SIZE = 9600;
static constexpr DWORD GDIFONT_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct SGdiFontVertex
{
    float x, y, z, rhw;
    DWORD color;
    float u, v;
};

class CGdiFont
{
public:
    CGdiFont(const char* face, int height, DWORD flags);
    ~CGdiFont();

    HRESULT CreateGlyphTexture(IDirect3DDevice9* device);
    HRESULT RestoreDevice();
    HRESULT InvalidateDevice();
    HRESULT ReleaseGlyphTexture();
    HRESULT MeasureText(const char* text, SIZE* size);
    HRESULT DrawText(float x, float y, DWORD color, const char* text, DWORD flags);

    HRESULT CreateWindowsFont(HDC dc, HFONT* font);
    // D3DERR_MOREDATA when the glyphs do not fit the texture size.
    HRESULT LayoutGlyphs(HDC dc, bool measureOnly);
    // The glyph table entry of a byte; -1 for 0x7F..0xA0, which have none.
    static int GlyphIndex(unsigned char c);

    char face[80];
    int height;
    DWORD flags;
    IDirect3DDevice9* device;
    IDirect3DTexture9* texture;
    IDirect3DVertexBuffer9* vertexBuffer;
    DWORD textureWidth;
    DWORD textureHeight;
    float scale;
    float glyphs[GDIFONT_GLYPHS][4]; // left u, top v, right u, bottom v
    DWORD spacing;
    IDirect3DStateBlock9* savedState;
    IDirect3DStateBlock9* drawState;
};

// The level editor's font, made by the loading sequence.
extern CGdiFont* g_editorFont;
