// Direct3D 9 object, device and resources. Two backends: OpenGL 2.1 through SDL2 and a null
// device that keeps resources in memory and draws nothing (chosen with qv::test::UseNullDevice).
#pragma once

#include "platform/d3d9/d3d9caps.h"
#include "platform/d3d9/d3d9types.h"

#include <cstdint>
#include <functional>
#include <vector>

#define D3D_SDK_VERSION 31

// Declared ahead because the interfaces refer to each other: resources hand back their device, and
// the device creates and binds the resources.
struct IDirect3D9;
struct IDirect3DDevice9;
struct IDirect3DSurface9;
struct IDirect3DBaseTexture9;
struct IDirect3DTexture9;
struct IDirect3DVertexBuffer9;
struct IDirect3DIndexBuffer9;
struct IDirect3DStateBlock9;

// Shaders are never created; the type exists so SetPixelShader(NULL) and friends compile.
struct IDirect3DPixelShader9 : IUnknown
{
};
struct IDirect3DVertexShader9 : IUnknown
{
};

// Common base of surfaces, textures and buffers. Lifetime is COM reference counting through
// IUnknown, so an object is given up with Release, not delete.
struct IDirect3DResource9 : IUnknown
{
    // By COM convention the returned pointer carries its own reference, which the caller must
    // release; the same holds for the other getters that return an interface through a double
    // pointer.
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual DWORD SetPriority(DWORD priority) = 0;
    virtual DWORD GetPriority() = 0;
    virtual void PreLoad() = 0;
    virtual D3DRESOURCETYPE GetType() = 0;
};

struct IDirect3DSurface9 : IDirect3DResource9
{
    virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
    // A null rect locks the whole surface. Rows lie Pitch bytes apart, which can be more than
    // width times pixel size, so row 3 starts at pBits + 3 * Pitch. The pointer is valid only
    // until UnlockRect.
    virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect() = 0;
};

// The type SetTexture takes and GetTexture gives back; GetType tells which kind of texture is
// behind it before a cast.
struct IDirect3DBaseTexture9 : IDirect3DResource9
{
    // Returns the previous value. Level 0 is the largest, so a higher number leaves out the most
    // detailed levels.
    virtual DWORD SetLOD(DWORD lod) = 0;
    virtual DWORD GetLOD() = 0;
    virtual DWORD GetLevelCount() = 0;
    virtual void GenerateMipSubLevels() = 0;
};

struct IDirect3DTexture9 : IDirect3DBaseTexture9
{
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    // The surface stands for the level itself, not a copy: writing through it changes the texture.
    virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) = 0;
    virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect(UINT level) = 0;
    virtual HRESULT AddDirtyRect(const RECT* rect) = 0;
};

struct IDirect3DVertexBuffer9 : IDirect3DResource9
{
    // Offset and size are in bytes, and 0 for both locks the whole buffer. Unlock must come before
    // drawing from it.
    virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) = 0;
};

struct IDirect3DIndexBuffer9 : IDirect3DResource9
{
    virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) = 0;
};

// A saved set of device states. Capture refreshes the values of the states the block already
// contains from the device; Apply writes them back to it.
struct IDirect3DStateBlock9 : IUnknown
{
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT Capture() = 0;
    virtual HRESULT Apply() = 0;
};

struct IDirect3DDevice9 : IUnknown
{
    // Separates the two stages of a lost device: D3DERR_DEVICELOST means keep waiting,
    // D3DERR_DEVICENOTRESET means Reset can now be tried.
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual UINT GetAvailableTextureMem() = 0;
    virtual HRESULT GetDirect3D(IDirect3D9** d3d) = 0;
    virtual HRESULT GetDeviceCaps(D3DCAPS9* caps) = 0;
    virtual HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) = 0;
    virtual HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params) = 0;
    // Default-pool resources must be released first. Device states return to their defaults, so
    // the caller has to recreate those resources and set its states again afterwards.
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* params) = 0;
    virtual HRESULT Present(const RECT* source, const RECT* dest, HWND destWindow,
                            const void* dirtyRegion) = 0;
    virtual HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                                  IDirect3DSurface9** surface) = 0;
    virtual HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) = 0;
    virtual HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) = 0;

    // Zero levels asks for the full mip chain down to 1 x 1: a 256 x 64 texture gets 9 levels,
    // counted along the longer side.
    virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage,
                                  D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture,
                                  HANDLE* sharedHandle) = 0;
    // The length is in bytes, not vertices: 100 vertices of 24 bytes need 2400.
    virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle) = 0;
    virtual HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle) = 0;

    // Draw calls belong between BeginScene and EndScene, and the scene must be ended before
    // Present.
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // A count of 0 with null rects clears the whole viewport, so a reduced viewport also limits
    // the clear.
    virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                          DWORD stencil) = 0;

    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) = 0;
    // The given matrix goes on the left of the current one. Direct3D multiplies row vectors from
    // the left, so the new matrix acts on a vertex first.
    virtual HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    virtual HRESULT SetViewport(const D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL9* material) = 0;
    virtual HRESULT GetMaterial(D3DMATERIAL9* material) = 0;
    virtual HRESULT SetLight(DWORD index, const D3DLIGHT9* light) = 0;
    virtual HRESULT GetLight(DWORD index, D3DLIGHT9* light) = 0;
    virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
    virtual HRESULT GetLightEnable(DWORD index, BOOL* enable) = 0;
    // Each value travels as a DWORD whatever its meaning; float states go through qv::FloatBits,
    // since a plain cast would pass 1 instead of the bits of 1.0f.
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;

    // The new block already holds the current device values, so it can be applied later without a
    // Capture.
    virtual HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block) = 0;
    // From here to EndStateBlock, state-setting calls are recorded into the block instead of
    // changing the device.
    virtual HRESULT BeginStateBlock() = 0;
    virtual HRESULT EndStateBlock(IDirect3DStateBlock9** block) = 0;

    virtual HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) = 0;
    // Null unbinds the stage. A bound texture is kept referenced by the device, so unbind it
    // before expecting a Release to free it.
    virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) = 0;
    virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                         DWORD* value) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                         DWORD value) = 0;
    virtual HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) = 0;
    // Filtering and addressing are set here per sampler; SetTextureStageState covers how stages
    // combine colours.
    virtual HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) = 0;

    virtual HRESULT SetSoftwareVertexProcessing(BOOL software) = 0;
    virtual BOOL GetSoftwareVertexProcessing() = 0;

    // Counts primitives, not vertices: 10 triangles read 30 vertices as a list but 12 as a strip.
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) = 0;
    // baseVertexIndex is added to each index read: with base 100, index 3 fetches vertex 103.
    // minVertexIndex and numVertices give the range of vertices used, counted from that base,
    // while startIndex is a position in the index buffer.
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex,
                                         UINT minVertexIndex, UINT numVertices, UINT startIndex,
                                         UINT primitiveCount) = 0;
    // Draws from caller memory, and leaves stream 0 unset afterwards; call SetStreamSource again
    // before the next buffered draw.
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount,
                                    const void* vertexData, UINT vertexStride) = 0;
    // Leaves both stream 0 and the index buffer unset afterwards.
    virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex,
                                           UINT numVertices, UINT primitiveCount,
                                           const void* indexData, D3DFORMAT indexFormat,
                                           const void* vertexData, UINT vertexStride) = 0;

    // The vertex layout described here must agree with the stride given to SetStreamSource or the
    // UP draws, or attributes are read from wrong offsets.
    virtual HRESULT SetFVF(DWORD fvf) = 0;
    virtual HRESULT GetFVF(DWORD* fvf) = 0;
    virtual HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                                    UINT stride) = 0;
    virtual HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset,
                                    UINT* stride) = 0;
    virtual HRESULT SetIndices(IDirect3DIndexBuffer9* indices) = 0;
    virtual HRESULT GetIndices(IDirect3DIndexBuffer9** indices) = 0;
    virtual HRESULT SetVertexShader(IDirect3DVertexShader9* shader) = 0;
    virtual HRESULT GetVertexShader(IDirect3DVertexShader9** shader) = 0;
    virtual HRESULT SetPixelShader(IDirect3DPixelShader9* shader) = 0;
    virtual HRESULT GetPixelShader(IDirect3DPixelShader9** shader) = 0;
};

struct IDirect3D9 : IUnknown
{
    virtual UINT GetAdapterCount() = 0;
    virtual UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) = 0;
    // Modes are numbered from 0 to GetAdapterModeCount - 1 for the same format; numbers from one
    // format mean nothing for another.
    virtual HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode,
                                     D3DDISPLAYMODE* out) = 0;
    virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) = 0;
    virtual HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                    D3DFORMAT backBufferFormat, BOOL windowed) = 0;
    virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                      DWORD usage, D3DRESOURCETYPE resourceType,
                                      D3DFORMAT checkFormat) = 0;
    virtual HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                           D3DFORMAT renderTargetFormat,
                                           D3DFORMAT depthStencilFormat) = 0;
    virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) = 0;
    // The params are not const: the device can write back values it settled on, such as a back
    // buffer size passed as 0 for a window.
    virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow,
                                 DWORD behaviorFlags, D3DPRESENT_PARAMETERS* params,
                                 IDirect3DDevice9** device) = 0;
};

// Check the result for null before use; the caller owns the returned reference.
IDirect3D9* WINAPI Direct3DCreate9(UINT sdkVersion);

typedef IDirect3D9* LPDIRECT3D9;
typedef IDirect3DDevice9* LPDIRECT3DDEVICE9;
typedef IDirect3DSurface9* LPDIRECT3DSURFACE9;
typedef IDirect3DBaseTexture9* LPDIRECT3DBASETEXTURE9;
typedef IDirect3DTexture9* LPDIRECT3DTEXTURE9;
typedef IDirect3DVertexBuffer9* LPDIRECT3DVERTEXBUFFER9;
typedef IDirect3DIndexBuffer9* LPDIRECT3DINDEXBUFFER9;
typedef IDirect3DStateBlock9* LPDIRECT3DSTATEBLOCK9;

namespace qv
{
// A float render state (POINTSIZE, POINTSCALE_A...) passed as its bits.
inline DWORD FloatBits(float f)
{
    DWORD d;
    // Copies the bits instead of converting the number, and avoids aliasing a float through a
    // DWORD pointer: 1.0f becomes 0x3F800000.
    __builtin_memcpy(&d, &f, sizeof d);
    return d;
}
// Inverse of FloatBits, for float states read back through GetRenderState.
inline float BitsFloat(DWORD d)
{
    float f;
    __builtin_memcpy(&f, &d, sizeof f);
    return f;
}
} // namespace qv

namespace qv::test
{
// Devices created after this call use the null backend (true) or OpenGL (false, the default).
void UseNullDevice(bool useNull);

// Display adapter seen by IDirect3D9: the listed modes (each under its Format; CheckDeviceType
// passes for the formats that appear) and the desktop mode. An empty list restores the real one.
void SetAdapterModes(const std::vector<D3DDISPLAYMODE>& modes, const D3DDISPLAYMODE& desktop);
// Direct3DCreate9 returns null while set (the missing runtime).
void FailDirect3DCreate(bool fail);
// The next `count` CreateDevice calls fail with D3DERR_NOTAVAILABLE.
void FailCreateDevice(int count);
// Stands for a full-screen window losing focus (true) and getting it back (false).
void SetFocusLost(bool lost);
// Frames drawn into the off-screen target and copied at Present even where the window could
// take them directly (both paths under test).
void DrawOffscreen(bool offscreen);
// Default-pool resources alive (they must all be gone before Reset).
int LiveDefaultPoolResources();
// GL names alive on the last device (textures, buffers, programs and its frame targets); 0 on
// the null backend.
int LiveGlObjects();

// Called after every Present that reached the backend (none when empty).
void SetPresentHook(std::function<void()> hook);
// The last presented frame, top row first, as 0xAARRGGBB.
bool ReadLastFrame(std::vector<uint32_t>& argb, int& w, int& h);
// The vector carries no dimensions, so w and h must match it: 640 x 480 means 307200 entries.
bool SavePng(const char* pngPath, const std::vector<uint32_t>& argb, int w, int h);
bool SaveLastFrame(const char* pngPath);
} // namespace qv::test
