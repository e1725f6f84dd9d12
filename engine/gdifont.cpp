/*
 * Draws text as textured quads taken from an atlas that GDI renders once. CreateGlyphTexture finds
 * an atlas size that fits, lets LayoutGlyphs draw into a bitmap and copies its brightness into a
 * texture as alpha. RestoreDevice then makes the vertex buffer and state blocks that DrawText
 * needs, so it must come second. Around a device reset, InvalidateDevice and RestoreDevice drop
 * and remake just these, while the managed atlas stays. Layout, measuring and drawing share the
 * glyph table, the spacing and the scale, and have to agree on them.
 */
#include "engine/gdifont.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Beyond this the atlas search gives up instead of doubling for ever.
constexpr DWORD kLargestAtlas = 16384;


// A glyph's four numbers are left, top, right and bottom as fractions of the atlas. The width in
// atlas pixels includes the spacing on both sides of the character.
float Width(const float* g, DWORD textureWidth)
{
    return (g[2] - g[0]) * textureWidth;
}

// The height has no padding. It is the same for all glyphs of one font, so callers take the row
// height from glyph 0.
float Height(const float* g, DWORD textureHeight)
{
    return (g[3] - g[1]) * textureHeight;
}
} // namespace

CGdiFont::CGdiFont(const char* face, int height, DWORD flags)
    : face{}, height(height), flags(flags), device(nullptr), texture(nullptr),
      vertexBuffer(nullptr), textureWidth(0), textureHeight(0), scale(1.0f), glyphs{}, spacing(0),
      savedState(nullptr), drawState(nullptr)
{
    // The array starts zeroed and the copy leaves out its last byte, so a long face name is cut
    // but still terminated. A null name leaves it empty.
    if (face)
        std::strncpy(this->face, face, sizeof this->face - 1);
}

CGdiFont::~CGdiFont()
{
    // Both calls accept members that are already null, so the object may be destroyed at any stage
    // of its setup.
    InvalidateDevice();
    ReleaseGlyphTexture();
}

int CGdiFont::GlyphIndex(unsigned char c)
{
    // The codes 0x7F to 0xA0 have no glyph, and callers must skip -1 before indexing the table.
    if (c >= 0x7F && c <= 0xA0)
        return -1;
    // The signed reading puts the upper codes first: 0xA1 is -95 and gives 0, 0xFF gives 94, 0x00
    // gives 95 and 0x7E gives 221. The table therefore needs 222 entries.
    return static_cast<signed char>(c) + 95;
}

HRESULT CGdiFont::CreateWindowsFont(HDC dc, HFONT* font)
{
    // The height is in points and the scale shrinks the resolution: 12 points at 96 dpi give 16
    // pixels, or 8 with a scale of 0.5. The negative height asks for character height rather than
    // cell height. The caller owns the font and must delete it.
    const int dpi = static_cast<int>(GetDeviceCaps(dc, LOGPIXELSY) * scale);
    *font = CreateFontA(
        -MulDiv(height, dpi, 72), 0, 0, 0, (flags & GDIFONT_BOLD) ? FW_BOLD : FW_NORMAL,
        (flags & GDIFONT_ITALIC) ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH, face);
    return *font ? S_OK : E_FAIL;
}

HRESULT CGdiFont::LayoutGlyphs(HDC dc, bool measureOnly)
{
    // Places the glyphs row by row in a box of textureWidth by textureHeight, using the font
    // selected into the DC. With measureOnly it just tests the fit, and D3DERR_MOREDATA tells the
    // caller that the box is too small. Both kinds of pass must follow the same path, or a size
    // that passed the test could fail when drawn.
    SIZE size;
    if (!GetTextExtentPoint32A(dc, "x", 1, &size))
        return E_FAIL;
    // The spacing leaves room for strokes that reach beyond a character's own width. A text height
    // of 16 gives ceil(4.8) = 5. It is recomputed on each pass, so it matches the last font tried.
    spacing = static_cast<DWORD>(std::ceil(0.3f * size.cy));
    const long w = static_cast<long>(textureWidth);
    const long h = static_cast<long>(textureHeight);
    const long gap = static_cast<long>(spacing);
    long x = gap;
    long y = 0;

    auto place = [&](unsigned char c) -> HRESULT
    {
        const char text[2] = {static_cast<char>(c), 0};
        if (!GetTextExtentPoint32A(dc, text, 1, &size))
            return E_FAIL;
        // The right-hand padding must fit too, or the glyph moves to a new row. The extra pixel
        // between rows keeps neighbours from touching.
        if (x + size.cx + gap > w)
        {
            x = gap;
            y += size.cy + 1;
        }
        if (y + size.cy > h)
            return D3DERR_MOREDATA;
        if (!measureOnly)
        {
            if (!ExtTextOutA(dc, x, y, ETO_OPAQUE, nullptr, text, 1, nullptr))
                return E_FAIL;
            float* g = glyphs[GlyphIndex(c)];
            // The stored cell is wider than the character by the gap on each side. With a gap of
            // 5, a character 8 wide at x = 5 gets the cell 0 to 18.
            g[0] = static_cast<float>(x - gap) / w;
            g[1] = static_cast<float>(y) / h;
            g[2] = static_cast<float>(x + size.cx + gap) / w;
            g[3] = static_cast<float>(y + size.cy) / h;
        }
        // Two gaps, one for each neighbour, make the cells meet without overlapping: after the
        // cell 0 to 18 the next character starts at 23 and its cell at 18.
        x += size.cx + 2 * gap;
        return S_OK;
    };
    for (int c = 0xA1; c <= 0xFF; ++c)
        if (HRESULT hr = place(static_cast<unsigned char>(c)); hr != S_OK)
            return hr;
    for (int c = 0x00; c <= 0x7E; ++c)
        if (HRESULT hr = place(static_cast<unsigned char>(c)); hr != S_OK)
            return hr;
    return S_OK;
}

HRESULT CGdiFont::CreateGlyphTexture(IDirect3DDevice9* device)
{
    if (!device)
        return E_FAIL;
    // A repeated call replaces the old atlas. The device pointer is stored without a reference of
    // its own, so the device must outlive its use here.
    SAFE_RELEASE(texture);
    this->device = device;
    scale = 1.0f;

    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return E_FAIL;
    SetMapMode(dc, MM_TEXT);
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldFont = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    DWORD* bits = nullptr;
    HRESULT hr = CreateWindowsFont(dc, &font);

    if (SUCCEEDED(hr))
    {
        oldFont = SelectObject(dc, font);
        textureWidth = textureHeight = 128;
        // The square atlas doubles from 128 until the measuring pass fits. Any other error ends
        // the loop as well and stays in hr, which the later steps test before they run.
        while ((hr = LayoutGlyphs(dc, true)) == D3DERR_MOREDATA)
        {
            if (textureWidth >= kLargestAtlas)
            {
                hr = E_FAIL;
                break;
            }
            textureWidth *= 2;
            textureHeight *= 2;
        }
    }

    // Shrink the font to the device's largest texture; the glyphs are drawn scaled back up.
    D3DCAPS9 caps = {};
    if (SUCCEEDED(hr) && SUCCEEDED(hr = device->GetDeviceCaps(&caps)) &&
        caps.MaxTextureWidth < textureWidth)
    {
        // With a limit of 2048 and a wanted size of 4096 the scale starts at 0.5. Rounded glyph
        // sizes and padding may still not fit, so each further try takes off another tenth: 0.45,
        // then 0.405.
        scale = static_cast<float>(caps.MaxTextureWidth) / textureWidth;
        textureWidth = textureHeight = caps.MaxTextureWidth;
        for (bool first = true;; first = false)
        {
            if (!first)
                scale *= 0.9f;
            // Below one pixel of height no font fits: give up rather than loop.
            if (MulDiv(height, static_cast<int>(GetDeviceCaps(dc, LOGPIXELSY) * scale), 72) < 1)
            {
                hr = E_FAIL;
                break;
            }
            HFONT smaller = nullptr;
            if (FAILED(hr = CreateWindowsFont(dc, &smaller)))
                break;
            // GDI can't delete a font that is selected, so the new one goes in before the old one
            // is deleted. If creating it fails, the old font is still held and is freed at the
            // end.
            SelectObject(dc, smaller);
            DeleteObject(font);
            font = smaller;
            if ((hr = LayoutGlyphs(dc, true)) != D3DERR_MOREDATA)
                break;
        }
    }

    if (SUCCEEDED(hr))
        hr = device->CreateTexture(textureWidth, textureHeight, 1, 0, D3DFMT_A4R4G4B4,
                                   D3DPOOL_MANAGED, &texture, nullptr);
    if (SUCCEEDED(hr))
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = static_cast<LONG>(textureWidth);
        // A negative height makes the bitmap run from the top down, like the texture, so the rows
        // can be copied in the same order.
        info.bmiHeader.biHeight = -static_cast<LONG>(textureHeight);
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits),
                                  nullptr, 0);
        hr = bitmap && bits ? S_OK : E_FAIL;
    }
    if (SUCCEEDED(hr))
    {
        oldBitmap = SelectObject(dc, bitmap);
        // White on black makes the antialiased coverage readable from any colour channel.
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkColor(dc, 0x00000000);
        SetTextAlign(dc, TA_TOP | TA_LEFT);
        // This second pass draws the characters and fills the glyph table, at the size settled by
        // the measuring passes.
        hr = LayoutGlyphs(dc, false);
    }
    if (SUCCEEDED(hr))
    {
        D3DLOCKED_RECT locked;
        hr = texture->LockRect(0, &locked, nullptr, 0);
        if (SUCCEEDED(hr))
        {
            for (DWORD y = 0; y < textureHeight; ++y)
            {
                // Texture rows are stepped by Pitch, which may be larger than the row's pixels.
                // The 32-bit bitmap has no padding, so its rows are exactly textureWidth apart.
                auto* row = reinterpret_cast<WORD*>(static_cast<BYTE*>(locked.pBits) +
                                                    static_cast<size_t>(y) * locked.Pitch);
                const DWORD* src = bits + static_cast<size_t>(y) * textureWidth;
                for (DWORD x = 0; x < textureWidth; ++x)
                {
                    // The low byte becomes a 4-bit alpha over white: 0xFF gives 0xFFFF, 0x80 gives
                    // 0x8FFF, and anything below 0x10 gives 0. White texels let the vertex colour
                    // alone decide the colour of the text.
                    const WORD a = static_cast<WORD>((src[x] & 0xFF) >> 4);
                    row[x] = a > 0 ? static_cast<WORD>((a << 12) | 0x0FFF) : 0;
                }
            }
            texture->UnlockRect(0);
        }
    }

    // The DC's original objects go back first, because the bitmap and font can't be deleted while
    // selected. Failed runs come through here too, hence the null tests.
    if (oldBitmap)
        SelectObject(dc, oldBitmap);
    if (oldFont)
        SelectObject(dc, oldFont);
    if (bitmap)
        DeleteObject(bitmap);
    if (font)
        DeleteObject(font);
    DeleteDC(dc);
    return hr;
}

HRESULT CGdiFont::RestoreDevice()
{
    // The device is known only after CreateGlyphTexture, and the state blocks below record its
    // texture. Call InvalidateDevice before calling this again, since the pointers are
    // overwritten.
    if (!device)
        return E_FAIL;
    HRESULT hr = device->CreateVertexBuffer(GDIFONT_VB_SIZE, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                            0, D3DPOOL_DEFAULT, &vertexBuffer, nullptr);
    if (FAILED(hr))
        return hr;

    // Blending needs a render target that accepts it; when the check cannot run, assume so.
    bool blending = true;
    IDirect3D9* d3d = nullptr;
    if (SUCCEEDED(device->GetDirect3D(&d3d)))
    {
        D3DDEVICE_CREATION_PARAMETERS params;
        D3DDISPLAYMODE mode;
        IDirect3DSurface9* target = nullptr;
        D3DSURFACE_DESC desc;
        if (SUCCEEDED(device->GetCreationParameters(&params)) &&
            SUCCEEDED(device->GetDisplayMode(0, &mode)) &&
            SUCCEEDED(device->GetRenderTarget(0, &target)))
        {
            if (SUCCEEDED(target->GetDesc(&desc)))
                blending = SUCCEEDED(d3d->CheckDeviceFormat(
                    params.AdapterOrdinal, params.DeviceType, mode.Format,
                    D3DUSAGE_RENDERTARGET | D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING,
                    D3DRTYPE_SURFACE, desc.Format));
            target->Release();
        }
        d3d->Release();
    }

    // The same states are recorded twice. The first block just defines which states Capture will
    // later refresh and put back; the second keeps these values for drawing. A state added here is
    // therefore both set and restored.
    for (int which = 0; which < 2; ++which)
    {
        device->BeginStateBlock();
        device->SetTexture(0, texture);
        device->SetRenderState(D3DRS_ZENABLE, (flags & GDIFONT_ZENABLE) ? TRUE : FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, blending ? TRUE : FALSE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        // Together with the comparison below, this drops pixels whose alpha is under 8 of 255, so
        // the empty parts of a cell write nothing.
        device->SetRenderState(D3DRS_ALPHAREF, 0x08);
        device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
        device->SetRenderState(D3DRS_CLIPPING, TRUE);
        device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
        device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
        device->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE);
        device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        device->SetRenderState(D3DRS_COLORWRITEENABLE,
                               D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN |
                                   D3DCOLORWRITEENABLE_BLUE | D3DCOLORWRITEENABLE_ALPHA);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        // Point sampling keeps unscaled text sharp. DrawText can override it, and since both
        // filters are in the blocks, the override is undone afterwards.
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        hr = device->EndStateBlock(which == 0 ? &savedState : &drawState);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CGdiFont::InvalidateDevice()
{
    // The buffer lives in the default pool, and Direct3D 9 refuses a reset while such resources or
    // state blocks exist. The atlas and the device pointer are kept, so RestoreDevice can follow
    // directly.
    SAFE_RELEASE(vertexBuffer);
    SAFE_RELEASE(savedState);
    SAFE_RELEASE(drawState);
    return 0;
}

HRESULT CGdiFont::ReleaseGlyphTexture()
{
    SAFE_RELEASE(texture);
    // With the device cleared, RestoreDevice and DrawText return E_FAIL until CreateGlyphTexture
    // runs again.
    device = nullptr;
    return 0;
}

HRESULT CGdiFont::MeasureText(const char* text, SIZE* size)
{
    if (!text || !size)
        return E_FAIL;
    // In drawn pixels, as DrawText places the glyphs (scaled back up when the atlas shrank).
    const float rowHeight = Height(glyphs[0], textureHeight) / scale;
    // The width is that of the widest line, and the height starts at one row, so an empty text
    // measures zero by one row and "a\nb" is two rows high.
    float width = 0.0f;
    float line = 0.0f;
    float h = rowHeight;
    for (const char* p = text; *p; ++p)
    {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '\n')
        {
            line = 0.0f;
            h += rowHeight;
        }
        const int i = GlyphIndex(c);
        if (i < 0)
            continue;
        // The advance takes off the padding on both sides: at scale 1 a cell of 18 with a spacing
        // of 5 moves the pen by 8. DrawText uses the same formula, and the two must change
        // together.
        line += Width(glyphs[i], textureWidth) / scale - 2.0f * spacing;
        width = std::max(width, line);
    }
    size->cx = static_cast<LONG>(width);
    size->cy = static_cast<LONG>(h);
    return S_OK;
}

HRESULT CGdiFont::DrawText(float x, float y, DWORD color, const char* text, DWORD flags)
{
    if (!device)
        return E_FAIL;
    // Checked before any device state is touched, so this failure leaves nothing to restore.
    if (!text || !vertexBuffer || !savedState || !drawState)
        return E_FAIL;

    // Capture must come before Apply, or the caller's states would be lost. The vertex format,
    // pixel shader and stream source set below are not part of the blocks and stay as set after
    // the call.
    savedState->Capture();
    drawState->Apply();
    device->SetFVF(GDIFONT_FVF);
    device->SetPixelShader(nullptr);
    device->SetStreamSource(0, vertexBuffer, 0, sizeof(SGdiFontVertex));
    if (flags & GDIFONT_FILTERED)
    {
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    }

    const float rowHeight = Height(glyphs[0], textureHeight) / scale;
    if (flags & (GDIFONT_CENTERED_X | GDIFONT_CENTERED_Y))
    {
        D3DVIEWPORT9 viewport = {};
        device->GetViewport(&viewport);
        if (flags & GDIFONT_CENTERED_X)
        {
            float w = 0.0f;
            // Horizontal centring measures the first line only, and later lines start at the same
            // x. A width of 200 in a viewport of 800 gives x = 300.
            for (const char* p = text; *p && *p != '\n'; ++p)
            {
                const int i = GlyphIndex(static_cast<unsigned char>(*p));
                if (i >= 0)
                    w += Width(glyphs[i], textureWidth) / scale - 2.0f * spacing;
            }
            x = (viewport.Width - w) / 2.0f;
        }
        // Vertical centring counts a single row, however many lines the text has.
        if (flags & GDIFONT_CENTERED_Y)
            y = (viewport.Height - rowHeight) / 2.0f;
    }

    // The pen starts one spacing to the left because a cell begins with padding: at scale 1 with a
    // spacing of 5, x = 100 puts the cell at 95 and the character at 100.
    const float lineStart = x - spacing;
    float penX = lineStart;
    float penY = y;
    SGdiFontVertex* v = nullptr;
    // Discarding hands out fresh memory, so the device can go on reading vertices from an earlier
    // draw.
    HRESULT hr = vertexBuffer->Lock(0, 0, reinterpret_cast<void**>(&v), D3DLOCK_DISCARD);
    if (FAILED(hr))
    {
        savedState->Apply();
        return hr;
    }
    UINT triangles = 0;
    for (const char* p = text; *p; ++p)
    {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '\n')
        {
            penX = lineStart;
            penY += rowHeight;
        }
        const int i = GlyphIndex(c);
        if (i < 0)
            continue;
        const float* g = glyphs[i];
        const float w = Width(g, textureWidth) / scale;
        const float h = Height(g, textureHeight) / scale;
        // A space moves the pen but needs no quad.
        if (c != ' ')
        {
            // Direct3D 9 has its pixel centres at whole coordinates, so the half pixel shift lines
            // texels up with pixels.
            const float left = penX - 0.5f, top = penY - 0.5f;
            const float right = left + w, bottom = top + h;
            // Both triangles run clockwise on the screen, as the counter-clockwise culling set in
            // the state block requires.
            const SGdiFontVertex quad[6] = {
                {left, bottom, 0.9f, 1.0f, color, g[0], g[3]},
                {left, top, 0.9f, 1.0f, color, g[0], g[1]},
                {right, bottom, 0.9f, 1.0f, color, g[2], g[3]},
                {right, top, 0.9f, 1.0f, color, g[2], g[1]},
                {right, bottom, 0.9f, 1.0f, color, g[2], g[3]},
                {left, top, 0.9f, 1.0f, color, g[0], g[1]},
            };
            std::memcpy(v + triangles * 3, quad, sizeof quad);
            triangles += 2;
        }
        penX += w - 2.0f * spacing;
        // Each quad takes 6 vertices, so 49 of them make 294 and the fiftieth triggers a draw at
        // 300. The vertex buffer must therefore hold at least 300 vertices, and a change of one
        // number needs the other checked.
        if (triangles * 3 > 294)
        {
            vertexBuffer->Unlock();
            device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
            if (FAILED(hr =
                           vertexBuffer->Lock(0, 0, reinterpret_cast<void**>(&v), D3DLOCK_DISCARD)))
            {
                // The buffer is not locked at this point, so putting back the caller's states is
                // all that remains before leaving.
                savedState->Apply();
                return hr;
            }
            triangles = 0;
        }
    }
    vertexBuffer->Unlock();
    // Nothing may be pending, as with an empty text or exactly 50 quads, and a draw of zero
    // triangles is not a valid call.
    if (triangles > 0)
        hr = device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
    savedState->Apply();
    return hr;
}
