// Internals shared by the device, its resources and the two backends.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/ondemand.h"

#include <bitset>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <vector>

namespace qv::d3d9
{
constexpr int kStages = 8;
constexpr int kSamplers = 16;
constexpr int kTss = 33;
constexpr int kSs = 14;
constexpr int kRs = 256;
// Transform slots: world, view, projection, texture 0..7.
constexpr int kTransforms = 11;
int TransformSlot(D3DTRANSFORMSTATETYPE t); // -1 when not kept

struct SLightSlot
{
    D3DLIGHT9 light{};
    bool enabled = false;
};

// The device state mirror. Resource pointers are owned references (AddRef'd by the holder).
struct SState
{
    DWORD rs[kRs];
    DWORD tss[kStages][kTss];
    DWORD ss[kSamplers][kSs];
    D3DMATRIX transforms[kTransforms];
    D3DMATERIAL9 material;
    std::map<DWORD, SLightSlot> lights;
    D3DVIEWPORT9 viewport;
    IDirect3DBaseTexture9* textures[kSamplers] = {};
    DWORD fvf = 0;
    IDirect3DVertexBuffer9* stream = nullptr;
    UINT streamOffset = 0, streamStride = 0;
    IDirect3DIndexBuffer9* indices = nullptr;
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
};

// Which parts of a state a state block holds.
struct SMask
{
    std::bitset<kRs> rs;
    std::bitset<kTss> tss[kStages];
    std::bitset<kSs> ss[kSamplers];
    std::bitset<kTransforms> transforms;
    std::bitset<kSamplers> textures;
    std::set<DWORD> lights;
    bool material = false, viewport = false, fvf = false, stream = false, indices = false;
    bool vertexShader = false, pixelShader = false;
    void SetAll(const SState& s);
    void SetPixel();
    void SetVertex(const SState& s);
};

// Direct3D's defaults; the viewport covers the back buffer, ZENABLE follows the depth buffer.
void SetDefaults(SState& s, UINT width, UINT height, bool depth);
// Drops the references a state holds and clears them.
void ReleaseRefs(SState& s);
// Copies the masked parts of `from` into `to`, keeping references counted.
void CopyMasked(SState& to, const SState& from, const SMask& mask);

template <class T> void AssignRef(T*& slot, T* value)
{
    if (value)
        value->AddRef();
    if (slot)
        slot->Release();
    slot = value;
}

struct SFormatInfo
{
    UINT bytes; // per pixel, 0 = not supported as a texture
};
UINT BytesPerPixel(D3DFORMAT f);
// One texel of a supported format as 0xAARRGGBB (X formats read alpha 1).
uint32_t TexelToArgb(D3DFORMAT f, const BYTE* p);

class CBackend;
class CDevice9;

// Resources keep the backend alive so GL names can be freed after the device is gone.
struct SResourceCore
{
    std::shared_ptr<CBackend> backend;
    CDevice9* device = nullptr; // cleared when the device goes
    int liveDefault = 0;        // default-pool resources and state blocks alive
    // The same by kind, for the message when Reset refuses: textures, vertex buffers, index
    // buffers, surfaces, state blocks.
    int liveByKind[5] = {};
    void Track(int kind, int delta)
    {
        liveDefault += delta;
        liveByKind[kind] += delta;
    }
};

// Texel storage from calloc: fresh pages come zeroed from the system, so a new level is not
// cleared a second time before it is filled. Growing by resize leaves new bytes as allocated:
// only grow a vector that has no spare capacity (a new or swapped-out one).
template <class T> struct SZeroedAlloc
{
    using value_type = T;
    SZeroedAlloc() = default;
    template <class U> SZeroedAlloc(const SZeroedAlloc<U>&) {}
    T* allocate(size_t n)
    {
        if (void* p = std::calloc(n, sizeof(T)))
            return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, size_t) { std::free(p); }
    template <class U> void construct(U*) {} // already zero
    template <class U, class... A> void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
    template <class U> bool operator==(const SZeroedAlloc<U>&) const { return true; }
};
using TexelBytes = std::vector<BYTE, SZeroedAlloc<BYTE>>;

class CTexture9 : public IDirect3DTexture9
{
public:
    // Without `storage` the levels get their bytes when the texels are written (WriteTexels).
    CTexture9(std::shared_ptr<SResourceCore> core, CDevice9* device, UINT w, UINT h, UINT levels,
              DWORD usage, D3DFORMAT format, D3DPOOL pool, bool storage = true);
    ~CTexture9() override;

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    DWORD SetPriority(DWORD p) override;
    DWORD GetPriority() override { return m_priority; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD SetLOD(DWORD lod) override;
    DWORD GetLOD() override { return m_lod; }
    DWORD GetLevelCount() override { return (DWORD)m_levels.size(); }
    void GenerateMipSubLevels() override {}
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;
    HRESULT AddDirtyRect(const RECT*) override;
    // Runs the pending writer, if any, into fresh zeroed levels.
    void WriteTexels();

    struct SLevel
    {
        UINT width, height, pitch;
        TexelBytes bits;
        bool locked = false;
        bool inGlOnly = false; // bits let go: GL holds them exactly
    };
    std::shared_ptr<SResourceCore> m_core;
    CDevice9* m_device; // not owned; may dangle once the device is gone (GetDevice then fails)
    D3DFORMAT m_format;
    D3DPOOL m_pool;
    DWORD m_usage;
    DWORD m_priority = 0, m_lod = 0;
    std::vector<SLevel> m_levels;
    uint64_t m_version = 1;  // grows with every unlock
    bool m_keepBits = false; // locked again after a level went to GL: keep system copies
    TexelWriter m_pending;   // texels not written yet (CreateTextureOnDemand)
    // Backend data.
    unsigned m_glName = 0;
    uint64_t m_glVersion = 0;
    DWORD m_glSampler[kSs] = {};
    bool m_glSamplerValid = false;
};

class CSurface9 : public IDirect3DSurface9
{
public:
    // A level of a texture (holds a reference on it) or the back buffer (texture null).
    CSurface9(std::shared_ptr<SResourceCore> core, CDevice9* device, CTexture9* texture, UINT level,
              const D3DSURFACE_DESC& desc);
    ~CSurface9() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    std::shared_ptr<SResourceCore> m_core;
    CDevice9* m_device;
    CTexture9* m_texture;
    UINT m_level;
    D3DSURFACE_DESC m_desc;
};

// Vertex and index buffers share their storage code.
class CBufferData
{
public:
    std::vector<BYTE> bytes;
    bool locked = false;
    uint64_t version = 1;
    unsigned glName = 0;
    uint64_t glVersion = 0;
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
};

class CVertexBuffer9 : public IDirect3DVertexBuffer9
{
public:
    CVertexBuffer9(std::shared_ptr<SResourceCore> core, CDevice9* device, UINT length, DWORD usage,
                   DWORD fvf, D3DPOOL pool);
    ~CVertexBuffer9() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override
    {
        return m_data.Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return m_data.Unlock(); }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

    std::shared_ptr<SResourceCore> m_core;
    CDevice9* m_device;
    DWORD m_usage, m_fvf;
    D3DPOOL m_pool;
    CBufferData m_data;
};

class CIndexBuffer9 : public IDirect3DIndexBuffer9
{
public:
    CIndexBuffer9(std::shared_ptr<SResourceCore> core, CDevice9* device, UINT length, DWORD usage,
                  D3DFORMAT format, D3DPOOL pool);
    ~CIndexBuffer9() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override
    {
        return m_data.Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return m_data.Unlock(); }
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

    std::shared_ptr<SResourceCore> m_core;
    CDevice9* m_device;
    DWORD m_usage;
    D3DFORMAT m_format;
    D3DPOOL m_pool;
    CBufferData m_data;
    // Largest index of the last range checked, for the buffer version it was checked at.
    uint64_t m_checkedVersion = 0;
    UINT m_checkedStart = 0, m_checkedCount = 0, m_checkedMax = 0;
    UINT MaxIndex(UINT start, UINT count);
};

// A draw as the backend sees it: vertices and (optionally) indices already resolved.
struct SDraw
{
    D3DPRIMITIVETYPE type;
    UINT primitiveCount;
    UINT vertexCount;     // vertices or indices drawn
    const BYTE* vertices; // user memory (UP draws) or null
    CVertexBuffer9* vb;   // buffer draws
    UINT vbOffset;        // bytes to the first vertex used (start/base vertex included)
    UINT stride;
    const void* indices;        // user memory (UP draws) or null
    CIndexBuffer9* ib;          // indexed buffer draws
    UINT ibOffset;              // bytes to the first index
    D3DFORMAT indexFormat;      // INDEX16 / INDEX32 when indexed
    UINT minIndex, numVertices; // index range (indexed draws)
};

class CBackend
{
public:
    virtual ~CBackend() = default;
    // Creates the output for the present parameters; false when that is impossible.
    virtual bool Init(HWND window, const D3DPRESENT_PARAMETERS& pp) = 0;
    virtual bool Reset(const D3DPRESENT_PARAMETERS& pp) = 0;
    virtual void Clear(const SState& s, DWORD count, const D3DRECT* rects, DWORD flags,
                       D3DCOLOR color, float z, DWORD stencil) = 0;
    virtual void Draw(const SState& s, const SDraw& d) = 0;
    virtual void Present() = 0;
    // True while the window is minimised or without focus.
    virtual bool WindowInactive() = 0;
    // True once after the window was minimised or without focus since the last call or reset,
    // so that a spell no device call saw still loses a full-screen device.
    virtual bool TakeInactiveSpell() { return false; }
    // GL names alive: textures, buffers, programs, framebuffers and renderbuffers.
    virtual int LiveObjects() { return 0; }
    virtual bool ReadFrame(std::vector<uint32_t>& argb, int& w, int& h) = 0;
    virtual void ForgetTexture(CTexture9*) {}
    // Reads a level whose system copy the backend let go back into it.
    virtual void RestoreLevel(CTexture9*, UINT) {}
    virtual void ForgetBuffer(CBufferData*) {}
};

std::shared_ptr<CBackend> CreateNullBackend();
std::shared_ptr<CBackend> CreateGlBackend(); // null when GL is not available

// The adapter as seen through the test hooks or the display.
struct SAdapter
{
    std::vector<D3DDISPLAYMODE> modes; // every format, ascending
    D3DDISPLAYMODE desktop;
};
const SAdapter& Adapter(bool useDisplay);
std::vector<D3DDISPLAYMODE> SynthesisedModes(UINT maxW, UINT maxH);
void FillCaps(D3DCAPS9& caps);

bool UsingNullDevice();
void SetLastDevice(CDevice9* device);
CDevice9* LastDevice();
// The tests' hook after each Present.
std::function<void()>& PresentHook();
bool FocusLostHook();
bool OffscreenHook();
bool TakeCreateDeviceFailure();

class CStateBlock9;

class CDevice9 : public IDirect3DDevice9
{
public:
    CDevice9(IDirect3D9* d3d, std::shared_ptr<CBackend> backend, HWND focus, DWORD behaviour,
             const D3DPRESENT_PARAMETERS& pp);
    ~CDevice9() override;

    HRESULT TestCooperativeLevel() override;
    UINT GetAvailableTextureMem() override { return 512u << 20; }
    HRESULT GetDirect3D(IDirect3D9** d3d) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture9** texture, HANDLE*) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** buffer, HANDLE*) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, HANDLE*) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                  DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block) override;
    HRESULT BeginStateBlock() override;
    HRESULT EndStateBlock(IDirect3DStateBlock9** block) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT SetSoftwareVertexProcessing(BOOL software) override;
    BOOL GetSoftwareVertexProcessing() override { return m_software; }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                                 UINT numVertices, UINT startIndex, UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                            UINT vertexStride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                   UINT primitiveCount, const void* indexData,
                                   D3DFORMAT indexFormat, const void* vertexData,
                                   UINT vertexStride) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                            UINT stride) override;
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset,
                            UINT* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* indices) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** indices) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override;

    // The state that Set* calls write: the device's, or the block being recorded.
    SState& Target() { return m_recording ? *m_recordState : m_state; }
    SMask* RecordMask() { return m_recording ? m_recordMask : nullptr; }
    bool LostCondition();
    // The state of a new or reset device for its present parameters.
    void SetDefaultState(SState& s);
    // Drops the state block being recorded, if any.
    void DropRecording();
    // Hands a validated draw to the backend, with the texels of its textures written first.
    void Submit(const SDraw& d);

    IDirect3D9* m_d3d;
    std::shared_ptr<SResourceCore> m_core;
    D3DDEVICE_CREATION_PARAMETERS m_creation;
    D3DPRESENT_PARAMETERS m_pp;
    SState m_state;
    bool m_inScene = false;
    bool m_lost = false;
    BOOL m_software = FALSE;
    bool m_recording = false;
    SState* m_recordState = nullptr;
    SMask* m_recordMask = nullptr;
    CStateBlock9* m_recordBlock = nullptr;
};

class CStateBlock9 : public IDirect3DStateBlock9
{
public:
    CStateBlock9(CDevice9* device);
    ~CStateBlock9() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT Capture() override;
    HRESULT Apply() override;

    std::shared_ptr<SResourceCore> m_core;
    CDevice9* m_device;
    SState m_state;
    SMask m_mask;
};

} // namespace qv::d3d9
