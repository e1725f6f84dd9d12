// D3DX core: result codes, buffers and the sprite interface.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9math.h"

#include <cfloat>
#include <vector>

#define _FACDD 0x876
#define MAKE_DDHRESULT(code) MAKE_HRESULT(1, _FACDD, code)
#ifndef D3DERR_INVALIDCALL
#define D3DERR_INVALIDCALL MAKE_DDHRESULT(2156)
#endif
#ifndef D3DERR_NOTFOUND
#define D3DERR_NOTFOUND MAKE_DDHRESULT(2150)
#endif
#define D3DXERR_CANNOTMODIFYINDEXBUFFER MAKE_DDHRESULT(2900)
#define D3DXERR_INVALIDMESH MAKE_DDHRESULT(2901)
#define D3DXERR_CANNOTATTRSORT MAKE_DDHRESULT(2902)
#define D3DXERR_SKINNINGNOTSUPPORTED MAKE_DDHRESULT(2903)
#define D3DXERR_TOOMANYINFLUENCES MAKE_DDHRESULT(2904)
#define D3DXERR_INVALIDDATA MAKE_DDHRESULT(2905)
#define D3DXERR_LOADEDMESHASNODATA MAKE_DDHRESULT(2906)
#define D3DXERR_DUPLICATENAMEDFRAGMENT MAKE_DDHRESULT(2907)

#define D3DX_DEFAULT ((UINT)-1)
#define D3DX_DEFAULT_NONPOW2 ((UINT)-2)
#define D3DX_DEFAULT_FLOAT FLT_MAX
#define D3DX_FROM_FILE ((UINT)-3)
#define D3DFMT_FROM_FILE ((D3DFORMAT)-3)

// A block of memory handed out by the loaders (materials, adjacency).
struct ID3DXBuffer : IUnknown
{
    virtual LPVOID GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};
typedef ID3DXBuffer* LPD3DXBUFFER;

HRESULT WINAPI D3DXCreateBuffer(DWORD numBytes, LPD3DXBUFFER* buffer);

// Sprite flags for Begin.
#define D3DXSPRITE_DONOTSAVESTATE (1 << 0)
#define D3DXSPRITE_DONOTMODIFY_RENDERSTATE (1 << 1)
#define D3DXSPRITE_OBJECTSPACE (1 << 2)
#define D3DXSPRITE_BILLBOARD (1 << 3)
#define D3DXSPRITE_ALPHABLEND (1 << 4)
#define D3DXSPRITE_SORT_TEXTURE (1 << 5)
#define D3DXSPRITE_SORT_DEPTH_FRONTTOBACK (1 << 6)
#define D3DXSPRITE_SORT_DEPTH_BACKTOFRONT (1 << 7)

// Screen-space textured quads, queued between Begin and End and drawn in the order given, one
// device draw per run of quads with the same texture. Unless D3DXSPRITE_DONOTMODIFY_RENDERSTATE
// is given, a batch draws the texture modulated by the colour, fully transparent texels left out
// (alpha test), without depth test, lighting or culling; with D3DXSPRITE_ALPHABLEND it blends by
// source alpha and inverse source alpha, without it the device's own blending stays in force.
// The device state is put back at End unless D3DXSPRITE_DONOTSAVESTATE is given.
struct ID3DXSprite : IUnknown
{
    virtual HRESULT GetDevice(LPDIRECT3DDEVICE9* device) = 0;
    virtual HRESULT GetTransform(D3DXMATRIX* transform) = 0;
    virtual HRESULT SetTransform(const D3DXMATRIX* transform) = 0;
    virtual HRESULT Begin(DWORD flags) = 0;
    // The rectangle `sourceRect` of the texture (whole texture when null) with its point `center`
    // (the origin when null) at `position` (the origin when null), through the sprite transform.
    virtual HRESULT Draw(LPDIRECT3DTEXTURE9 texture, const RECT* sourceRect,
                         const D3DXVECTOR3* center, const D3DXVECTOR3* position,
                         D3DCOLOR color) = 0;
    // The same with its own transform: scaled by `scaling`, turned by `rotation` radians about
    // `rotationCenter` (scaled pixels from the drawn rectangle's top-left corner), and its
    // top-left corner put at `translation`; then the sprite transform.
    virtual HRESULT Draw(LPDIRECT3DTEXTURE9 texture, const RECT* sourceRect,
                         const D3DXVECTOR2* scaling, const D3DXVECTOR2* rotationCenter,
                         FLOAT rotation, const D3DXVECTOR2* translation, D3DCOLOR color) = 0;
    virtual HRESULT Flush() = 0;
    virtual HRESULT End() = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};
typedef ID3DXSprite* LPD3DXSPRITE;

HRESULT WINAPI D3DXCreateSprite(LPDIRECT3DDEVICE9 device, LPD3DXSPRITE* sprite);

namespace qv::test
{
// One queued sprite quad as drawn: texture, source rectangle, screen corners (top-left,
// top-right, bottom-right, bottom-left, before the pixel-centre offset) and colour.
struct SpriteDrawRecord
{
    IDirect3DTexture9* texture;
    RECT source;
    float x[4];
    float y[4];
    D3DCOLOR color;
    int batch; // device draws issued by this sprite before this quad's draw
};
void RecordSpriteDraws(bool record);
std::vector<SpriteDrawRecord> TakeSpriteDraws();
} // namespace qv::test
