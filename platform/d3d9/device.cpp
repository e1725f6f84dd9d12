// The device: state mirror, state blocks, resource creation, draw validation, device loss.
#include "platform/d3d9/internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qv::d3d9
{
// Implements the device by mirroring Direct3D state in m_state, checking calls against it and
// passing drawing to a backend held in a shared core. State setters write to the mirror or,
// between BeginStateBlock and EndStateBlock, to the block being recorded, and mark what they
// touched in its mask. Draw calls turn a primitive count into a vertex count, check bindings, and
// pass an SDraw to Submit, which completes pending texels before the backend draws. Once m_lost is
// set, drawing is skipped and Present fails until a Reset succeeds.
static UINT VerticesFor(D3DPRIMITIVETYPE type, UINT count)
{
    // Strips and fans share vertices: the first triangle takes three and each further one adds
    // one, so 4 triangles need 6 vertices where a list needs 12. An empty strip gives 0 instead of
    // 2, and the draw methods refuse a count of 0, which an unknown type gives too.
    switch (type)
    {
    case D3DPT_POINTLIST:
        return count;
    case D3DPT_LINELIST:
        return count * 2;
    case D3DPT_LINESTRIP:
        return count ? count + 1 : 0;
    case D3DPT_TRIANGLELIST:
        return count * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return count ? count + 2 : 0;
    default:
        return 0;
    }
}

// Resources and state blocks are given m_core, so the core can outlive the device; its raw device
// pointer is set here and cleared in the destructor. The initialiser list must fill m_pp before
// SetDefaultState runs, since the defaults use the back buffer size.
CDevice9::CDevice9(IDirect3D9* d3d, std::shared_ptr<CBackend> backend, HWND focus, DWORD behaviour,
                   const D3DPRESENT_PARAMETERS& pp)
    : m_d3d(d3d), m_core(std::make_shared<SResourceCore>()), m_pp(pp)
{
    m_d3d->AddRef();
    m_core->backend = std::move(backend);
    m_core->device = this;
    m_creation = {0, D3DDEVTYPE_HAL, focus, behaviour};
    m_software = (behaviour & D3DCREATE_SOFTWARE_VERTEXPROCESSING) ? TRUE : FALSE;
    SetDefaultState(m_state);
    SetLastDevice(this);
}

void CDevice9::SetDefaultState(SState& s)
{
    SetDefaults(s, m_pp.BackBufferWidth, m_pp.BackBufferHeight,
                m_pp.EnableAutoDepthStencil != FALSE);
}

// Abandons a recording that EndStateBlock did not collect. The device still owns the block's
// reference then, and giving it up lets the block and the resources recorded in it go.
void CDevice9::DropRecording()
{
    if (!m_recording)
        return;
    m_recordBlock->Release();
    m_recording = false;
}

// Clearing the core's device pointer matters to state blocks that outlive the device: Capture,
// Apply and GetDevice then return an error instead of following a dead pointer. The reference on
// m_d3d taken by the constructor is given back last.
CDevice9::~CDevice9()
{
    DropRecording();
    ReleaseRefs(m_state);
    m_core->device = nullptr;
    if (LastDevice() == this)
        SetLastDevice(nullptr);
    m_d3d->Release();
}

// Tells whether the device counts as lost right now and, in full screen, also sets m_lost when the
// backend reports a past inactive spell. The backend is asked before the windowed test, so that
// query is made in both modes; a windowed device then gets false.
bool CDevice9::LostCondition()
{
    const bool spell = m_core->backend && m_core->backend->TakeInactiveSpell();
    if (m_pp.Windowed)
        return false;
    // A full-screen device that was without its window for a while is lost, whether a call
    // came in that time or not.
    if (spell)
        m_lost = true;
    return FocusLostHook() || (m_core->backend && m_core->backend->WindowInactive());
}

// Recovery has two steps: while the window is away the answer is DEVICELOST, and once it is back
// the remembered m_lost turns the answer into DEVICENOTRESET until a Reset succeeds.
HRESULT CDevice9::TestCooperativeLevel()
{
    if (LostCondition())
    {
        m_lost = true;
        return D3DERR_DEVICELOST;
    }
    return m_lost ? D3DERR_DEVICENOTRESET : D3D_OK;
}

HRESULT CDevice9::GetDirect3D(IDirect3D9** d3d)
{
    if (!d3d)
        return D3DERR_INVALIDCALL;
    m_d3d->AddRef();
    *d3d = m_d3d;
    return D3D_OK;
}

HRESULT CDevice9::GetDeviceCaps(D3DCAPS9* caps)
{
    if (!caps)
        return D3DERR_INVALIDCALL;
    FillCaps(*caps);
    return D3D_OK;
}

// A windowed device shares the desktop's mode, so the adapter is asked; a full-screen one reports
// its own back buffer, with 60 Hz for an unspecified rate of 0.
HRESULT CDevice9::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode)
{
    if (!mode || swapChain != 0)
        return D3DERR_INVALIDCALL;
    if (m_pp.Windowed)
        return m_d3d->GetAdapterDisplayMode(0, mode);
    *mode = {m_pp.BackBufferWidth, m_pp.BackBufferHeight,
             m_pp.FullScreen_RefreshRateInHz ? m_pp.FullScreen_RefreshRateInHz : 60,
             m_pp.BackBufferFormat};
    return D3D_OK;
}

HRESULT CDevice9::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params)
{
    if (!params)
        return D3DERR_INVALIDCALL;
    *params = m_creation;
    return D3D_OK;
}

// Bindings are released, the backend is reset and the default state is set, in that order. A
// refusal after the release leaves the bindings gone and the device marked lost, so the caller has
// to free its default-pool objects and call again. The caller's structure and m_pp change only
// once the backend has accepted the parameters.
HRESULT CDevice9::Reset(D3DPRESENT_PARAMETERS* params)
{
    if (!params)
        return D3DERR_INVALIDCALL;
    if (LostCondition())
    {
        m_lost = true;
        return D3DERR_DEVICELOST;
    }
    DropRecording();
    // Bindings go first: a default-pool resource held only by the device does not block Reset.
    ReleaseRefs(m_state);
    if (m_core->liveDefault > 0)
    {
        const int* k = m_core->liveByKind;
        std::fprintf(stderr,
                     "d3d9: Reset refused: alive are %d default-pool textures, %d vertex buffers, "
                     "%d index buffers, %d surfaces and %d state blocks\n",
                     k[0], k[1], k[2], k[3], k[4]);
        m_lost = true;
        return D3DERR_INVALIDCALL;
    }
    D3DPRESENT_PARAMETERS pp = *params;
    // A windowed request with either side zero takes both from the previous parameters: 0 x 600 on
    // an 800 x 480 device gives 800 x 480.
    if (pp.Windowed && (pp.BackBufferWidth == 0 || pp.BackBufferHeight == 0))
    {
        pp.BackBufferWidth = m_pp.BackBufferWidth;
        pp.BackBufferHeight = m_pp.BackBufferHeight;
    }
    if (pp.BackBufferFormat == D3DFMT_UNKNOWN)
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    if (m_core->backend && !m_core->backend->Reset(pp))
    {
        m_lost = true;
        return D3DERR_NOTAVAILABLE;
    }
    m_pp = pp;
    *params = pp;
    SetDefaultState(m_state);
    m_inScene = false;
    m_lost = false;
    return D3D_OK;
}

// The rectangles and the window argument are ignored. A lost device keeps failing here even after
// its window is back, since m_lost stays set until Reset; the hook runs only for frames that were
// not refused.
HRESULT CDevice9::Present(const RECT*, const RECT*, HWND, const void*)
{
    if (LostCondition())
        m_lost = true;
    if (m_lost)
        return D3DERR_DEVICELOST;
    if (m_core->backend)
        m_core->backend->Present();
    if (PresentHook())
        PresentHook()();
    return D3D_OK;
}

// Swap chain 0 and buffer 0 are the only ones known. Each call builds a new surface object, so two
// calls give different pointers for the same back buffer.
HRESULT CDevice9::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                                IDirect3DSurface9** surface)
{
    if (!surface || swapChain != 0 || index != 0)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc = {m_pp.BackBufferFormat, D3DRTYPE_SURFACE,     D3DUSAGE_RENDERTARGET,
                            D3DPOOL_DEFAULT,       D3DMULTISAMPLE_NONE,  0,
                            m_pp.BackBufferWidth,  m_pp.BackBufferHeight};
    *surface = new CSurface9(m_core, this, nullptr, 0, desc);
    return D3D_OK;
}

HRESULT CDevice9::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    if (index != 0)
        return D3DERR_NOTFOUND;
    return GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, surface);
}

HRESULT CDevice9::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    if (!m_pp.EnableAutoDepthStencil)
        return D3DERR_NOTFOUND;
    D3DSURFACE_DESC desc = {m_pp.AutoDepthStencilFormat, D3DRTYPE_SURFACE,
                            D3DUSAGE_DEPTHSTENCIL,       D3DPOOL_DEFAULT,
                            D3DMULTISAMPLE_NONE,         0,
                            m_pp.BackBufferWidth,        m_pp.BackBufferHeight};
    *surface = new CSurface9(m_core, this, nullptr, 0, desc);
    return D3D_OK;
}

// CreateTexture and CreateTextureOnDemand share these checks, so both refuse the same requests.
// The output is cleared before the size and format checks, which leaves null after such a failure.
// Sides run from 1 to 8192, and Direct3D does not allow dynamic textures in the managed pool.
static HRESULT CheckTexture(UINT width, UINT height, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DTexture9** texture)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (width == 0 || height == 0 || width > 8192 || height > 8192)
        return D3DERR_INVALIDCALL;
    if (BytesPerPixel(format) == 0)
        return D3DERR_NOTAVAILABLE;
    if (pool == D3DPOOL_MANAGED && (usage & D3DUSAGE_DYNAMIC))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT CDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                D3DPOOL pool, IDirect3DTexture9** texture, HANDLE*)
{
    const HRESULT hr = CheckTexture(width, height, usage, format, pool, texture);
    if (SUCCEEDED(hr))
        *texture = new CTexture9(m_core, this, width, height, levels, usage, format, pool);
    return hr;
}

// Creates a texture whose texels a callback writes when they are needed. For a CDevice9 the
// callback waits in m_pending until Submit asks the bound texture for its texels; another device
// implementation gets them written at once. The callback may therefore run long after this
// returns, so whatever it refers to must live that long.
HRESULT CreateTextureOnDemand(IDirect3DDevice9* device, UINT width, UINT height, UINT levels,
                              DWORD usage, D3DFORMAT format, D3DPOOL pool, TexelWriter write,
                              IDirect3DTexture9** texture)
{
    auto* ours = dynamic_cast<CDevice9*>(device);
    if (!ours)
    {
        const HRESULT hr =
            device->CreateTexture(width, height, levels, usage, format, pool, texture, nullptr);
        if (SUCCEEDED(hr) && *texture)
            write(*texture);
        return hr;
    }
    const HRESULT hr = CheckTexture(width, height, usage, format, pool, texture);
    if (FAILED(hr))
        return hr;
    auto* tex =
        new CTexture9(ours->m_core, ours, width, height, levels, usage, format, pool, false);
    tex->m_pending = std::move(write);
    *texture = tex;
    return D3D_OK;
}

bool TexelsPending(IDirect3DTexture9* texture)
{
    auto* t = dynamic_cast<CTexture9*>(texture);
    return t && t->m_pending;
}

// Textures in all sampler slots are completed, used by a stage or not, because the backend reads
// their levels while drawing. Callers have already checked that a backend exists.
void CDevice9::Submit(const SDraw& d)
{
    for (IDirect3DBaseTexture9* t : m_state.textures)
        if (t)
            static_cast<CTexture9*>(t)->WriteTexels();
    m_core->backend->Draw(m_state, d);
}

HRESULT CDevice9::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                     IDirect3DVertexBuffer9** buffer, HANDLE*)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0 || length > (256u << 20))
        return D3DERR_INVALIDCALL;
    *buffer = new CVertexBuffer9(m_core, this, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT CDevice9::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DIndexBuffer9** buffer, HANDLE*)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0 || length > (256u << 20) ||
        (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    *buffer = new CIndexBuffer9(m_core, this, length, usage, format, pool);
    return D3D_OK;
}

HRESULT CDevice9::BeginScene()
{
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = true;
    return D3D_OK;
}

HRESULT CDevice9::EndScene()
{
    if (!m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = false;
    return D3D_OK;
}

// At least one known flag is needed, and depth or stencil flags need the automatic depth buffer. A
// count without rectangles is an error, while count 0 clears the whole viewport. On a lost device
// the arguments are still checked, then the call succeeds without reaching the backend.
HRESULT CDevice9::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                        DWORD stencil)
{
    if ((count && !rects) || (flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) == 0)
        return D3DERR_INVALIDCALL;
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !m_pp.EnableAutoDepthStencil)
        return D3DERR_INVALIDCALL;
    if (!m_lost && m_core->backend)
        m_core->backend->Clear(m_state, count, rects, flags, color, z, stencil);
    return D3D_OK;
}

// The setters below share this pattern: store through Target(), then mark the entry in the
// recording mask. Apply copies by that mask, so an unmarked value would not reach the device. A
// negative slot means a transform state that is not kept.
HRESULT CDevice9::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    int slot = TransformSlot(state);
    if (!matrix || slot < 0)
        return D3DERR_INVALIDCALL;
    Target().transforms[slot] = *matrix;
    if (SMask* m = RecordMask())
        m->transforms.set(slot);
    return D3D_OK;
}

// The getters read the mirror, so during a recording they return the device's values and not those
// just set into the block.
HRESULT CDevice9::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    int slot = TransformSlot(state);
    if (!matrix || slot < 0)
        return D3DERR_INVALIDCALL;
    *matrix = m_state.transforms[slot];
    return D3D_OK;
}

// The current matrix comes from the mirror even while a block records; SetTransform then stores
// and marks the product. With a scale by 2 given and a translation by (5, 0, 0) current, the point
// (1, 0, 0) is scaled to 2, then moved to 7.
HRESULT CDevice9::MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    int slot = TransformSlot(state);
    if (!matrix || slot < 0)
        return D3DERR_INVALIDCALL;
    // New = M * current (row vectors: the given matrix applies first).
    const D3DMATRIX a = *matrix;
    const D3DMATRIX b = m_state.transforms[slot];
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
    return SetTransform(state, &r);
}

// The rectangle must end inside the back buffer: at a width of 800, X = 700 with Width = 200 ends
// at 900 and is refused.
HRESULT CDevice9::SetViewport(const D3DVIEWPORT9* viewport)
{
    if (!viewport || viewport->Width == 0 || viewport->Height == 0 ||
        viewport->X + viewport->Width > m_pp.BackBufferWidth ||
        viewport->Y + viewport->Height > m_pp.BackBufferHeight)
        return D3DERR_INVALIDCALL;
    Target().viewport = *viewport;
    if (SMask* m = RecordMask())
        m->viewport = true;
    return D3D_OK;
}

HRESULT CDevice9::GetViewport(D3DVIEWPORT9* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = m_state.viewport;
    return D3D_OK;
}

HRESULT CDevice9::SetMaterial(const D3DMATERIAL9* material)
{
    if (!material)
        return D3DERR_INVALIDCALL;
    Target().material = *material;
    if (SMask* m = RecordMask())
        m->material = true;
    return D3D_OK;
}

HRESULT CDevice9::GetMaterial(D3DMATERIAL9* material)
{
    if (!material)
        return D3DERR_INVALIDCALL;
    *material = m_state.material;
    return D3D_OK;
}

HRESULT CDevice9::SetLight(DWORD index, const D3DLIGHT9* light)
{
    if (!light || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL)
        return D3DERR_INVALIDCALL;
    if (light->Type != D3DLIGHT_DIRECTIONAL && light->Range < 0.0f)
        return D3DERR_INVALIDCALL;
    // A state block recording a light starts from the device's copy of it.
    SState& t = Target();
    // Copying the whole slot also carries the enabled flag, which the assignment of the light
    // itself leaves alone.
    if (m_recording && !t.lights.count(index) && m_state.lights.count(index))
        t.lights[index] = m_state.lights[index];
    t.lights[index].light = *light;
    if (SMask* m = RecordMask())
        m->lights.insert(index);
    return D3D_OK;
}

HRESULT CDevice9::GetLight(DWORD index, D3DLIGHT9* light)
{
    auto it = m_state.lights.find(index);
    if (!light || it == m_state.lights.end())
        return D3DERR_INVALIDCALL;
    *light = it->second.light;
    return D3D_OK;
}

// Lights are kept by index, so this can meet an index that was never set. Disabling such an index
// also creates the default light, switched off.
HRESULT CDevice9::LightEnable(DWORD index, BOOL enable)
{
    SState& t = Target();
    if (m_recording && !t.lights.count(index) && m_state.lights.count(index))
        t.lights[index] = m_state.lights[index];
    auto it = t.lights.find(index);
    if (it == t.lights.end())
    {
        // Enabling a light never set creates the default light: white, directional, +z.
        SLightSlot slot;
        slot.light.Type = D3DLIGHT_DIRECTIONAL;
        slot.light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        slot.light.Direction = {0.0f, 0.0f, 1.0f};
        it = t.lights.emplace(index, slot).first;
    }
    it->second.enabled = enable != FALSE;
    if (SMask* m = RecordMask())
        m->lights.insert(index);
    return D3D_OK;
}

HRESULT CDevice9::GetLightEnable(DWORD index, BOOL* enable)
{
    auto it = m_state.lights.find(index);
    if (!enable || it == m_state.lights.end())
        return D3DERR_INVALIDCALL;
    *enable = it->second.enabled ? TRUE : FALSE;
    return D3D_OK;
}

// State numbers index the rs array directly; the unsigned comparison catches negative numbers as
// well as those past the end.
HRESULT CDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if ((unsigned)state >= (unsigned)kRs)
        return D3DERR_INVALIDCALL;
    Target().rs[state] = value;
    if (SMask* m = RecordMask())
        m->rs.set(state);
    return D3D_OK;
}

HRESULT CDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (!value || (unsigned)state >= (unsigned)kRs)
        return D3DERR_INVALIDCALL;
    *value = m_state.rs[state];
    return D3D_OK;
}

HRESULT CDevice9::CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block)
{
    if (!block || m_recording)
        return D3DERR_INVALIDCALL;
    auto* b = new CStateBlock9(this);
    switch (type)
    {
    case D3DSBT_ALL:
        b->m_mask.SetAll(m_state);
        break;
    case D3DSBT_PIXELSTATE:
        b->m_mask.SetPixel();
        break;
    case D3DSBT_VERTEXSTATE:
        b->m_mask.SetVertex(m_state);
        break;
    default:
        b->Release();
        *block = nullptr;
        return D3DERR_INVALIDCALL;
    }
    b->Capture();
    *block = b;
    return D3D_OK;
}

// Points m_recordState and m_recordMask into a new block, so the setters leave the mirror alone
// until the finished block is applied. Recordings do not nest.
HRESULT CDevice9::BeginStateBlock()
{
    if (m_recording)
        return D3DERR_INVALIDCALL;
    m_recordBlock = new CStateBlock9(this);
    // The block starts as a copy of the device so partly recorded lights stay whole.
    SetDefaultState(m_recordBlock->m_state);
    m_recordState = &m_recordBlock->m_state;
    m_recordMask = &m_recordBlock->m_mask;
    m_recording = true;
    return D3D_OK;
}

// The block's first reference passes to the caller, so the device forgets the block without
// releasing it; a Release as in DropRecording would take away the reference the caller now owns.
HRESULT CDevice9::EndStateBlock(IDirect3DStateBlock9** block)
{
    if (!block || !m_recording)
        return D3DERR_INVALIDCALL;
    *block = m_recordBlock;
    m_recording = false;
    m_recordBlock = nullptr;
    m_recordState = nullptr;
    m_recordMask = nullptr;
    return D3D_OK;
}

HRESULT CDevice9::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture)
{
    if (!texture || stage >= (DWORD)kSamplers)
        return D3DERR_INVALIDCALL;
    *texture = m_state.textures[stage];
    if (*texture)
        (*texture)->AddRef();
    return D3D_OK;
}

HRESULT CDevice9::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    if (stage >= (DWORD)kSamplers)
        return D3DERR_INVALIDCALL;
    AssignRef(Target().textures[stage], texture);
    if (SMask* m = RecordMask())
        m->textures.set(stage);
    return D3D_OK;
}

HRESULT CDevice9::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (!value || stage >= (DWORD)kStages || (unsigned)type >= (unsigned)kTss)
        return D3DERR_INVALIDCALL;
    *value = m_state.tss[stage][type];
    return D3D_OK;
}

HRESULT CDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    // Stages above the last are accepted and ignored, as the runtime does.
    if (stage >= (DWORD)kStages)
        return D3D_OK;
    if ((unsigned)type >= (unsigned)kTss)
        return D3DERR_INVALIDCALL;
    Target().tss[stage][type] = value;
    if (SMask* m = RecordMask())
        m->tss[stage].set(type);
    return D3D_OK;
}

HRESULT CDevice9::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    if (!value || sampler >= (DWORD)kSamplers || (unsigned)type >= (unsigned)kSs)
        return D3DERR_INVALIDCALL;
    *value = m_state.ss[sampler][type];
    return D3D_OK;
}

HRESULT CDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (sampler >= (DWORD)kSamplers)
        return D3D_OK;
    if ((unsigned)type >= (unsigned)kSs)
        return D3DERR_INVALIDCALL;
    Target().ss[sampler][type] = value;
    if (SMask* m = RecordMask())
        m->ss[sampler].set(type);
    return D3D_OK;
}

HRESULT CDevice9::SetSoftwareVertexProcessing(BOOL software)
{
    if (!(m_creation.BehaviorFlags & D3DCREATE_MIXED_VERTEXPROCESSING))
        return D3DERR_INVALIDCALL;
    m_software = software ? TRUE : FALSE;
    return D3D_OK;
}

// Size of one vertex of a flexible vertex format.
UINT FvfStride(DWORD fvf);

// Bounds are checked before the test for a lost device, so a bad call fails in either case. The
// last vertex needs only FvfStride bytes, not a whole stride: two listed triangles from vertex 10,
// with a 32-byte stride and a 24-byte format, start at 320 and end at 320 + 5 * 32 + 24 = 504.
HRESULT CDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    UINT n = VerticesFor(type, primitiveCount);
    auto* vb = static_cast<CVertexBuffer9*>(m_state.stream);
    if (n == 0 || !vb || m_state.fvf == 0 || m_state.streamStride == 0)
        return D3DERR_INVALIDCALL;
    // Widening to size_t comes before the multiplication; with a 64-bit size_t a large start
    // vertex then cannot wrap round and pass the check.
    size_t first = (size_t)m_state.streamOffset + (size_t)startVertex * m_state.streamStride;
    size_t end = first + (size_t)(n - 1) * m_state.streamStride + FvfStride(m_state.fvf);
    if (end > vb->m_data.bytes.size() || vb->m_data.locked)
        return D3DERR_INVALIDCALL;
    if (m_lost || !m_core->backend)
        return D3D_OK;
    SDraw d{};
    d.type = type;
    d.primitiveCount = primitiveCount;
    d.vertexCount = n;
    d.vb = vb;
    d.vbOffset = (UINT)first;
    d.stride = m_state.streamStride;
    Submit(d);
    return D3D_OK;
}

template <class T> static bool IndicesFit(const void* data, UINT count, size_t limit)
{
    const T* p = static_cast<const T*>(data);
    for (UINT i = 0; i < count; ++i)
        if ((size_t)p[i] >= limit)
            return false;
    return true;
}

// Counts the whole vertices that follow the base vertex and compares the largest index of the
// drawn range with that number. Locked buffers are refused, and so is a negative base index, which
// would turn into a huge offset when widened.
HRESULT CDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex,
                                       UINT minVertexIndex, UINT numVertices, UINT startIndex,
                                       UINT primitiveCount)
{
    UINT n = VerticesFor(type, primitiveCount);
    auto* vb = static_cast<CVertexBuffer9*>(m_state.stream);
    auto* ib = static_cast<CIndexBuffer9*>(m_state.indices);
    if (n == 0 || !vb || !ib || m_state.fvf == 0 || m_state.streamStride == 0 ||
        baseVertexIndex < 0 || vb->m_data.locked || ib->m_data.locked)
        return D3DERR_INVALIDCALL;
    UINT indexSize = ib->m_format == D3DFMT_INDEX32 ? 4 : 2;
    if (((size_t)startIndex + n) * indexSize > ib->m_data.bytes.size())
        return D3DERR_INVALIDCALL;
    size_t first = (size_t)m_state.streamOffset + (size_t)baseVertexIndex * m_state.streamStride;
    if (first >= vb->m_data.bytes.size())
        return D3DERR_INVALIDCALL;
    // Every index must name a whole vertex inside the buffer.
    if (FvfStride(m_state.fvf) > vb->m_data.bytes.size() - first)
        return D3DERR_INVALIDCALL;
    // Adding a stride and taking off the vertex size counts a last vertex without its padding.
    // With 100 bytes left, a stride of 32 and 24-byte vertices this is 108 / 32 = 3, as the vertex
    // at 96 would end at 120. The check above keeps the subtraction from going below zero.
    size_t available =
        (vb->m_data.bytes.size() - first + m_state.streamStride - FvfStride(m_state.fvf)) /
        m_state.streamStride;
    if ((size_t)ib->MaxIndex(startIndex, n) >= available)
        return D3DERR_INVALIDCALL;
    if (m_lost || !m_core->backend)
        return D3D_OK;
    SDraw d{};
    d.type = type;
    d.primitiveCount = primitiveCount;
    d.vertexCount = n;
    d.vb = vb;
    d.vbOffset = (UINT)first;
    d.stride = m_state.streamStride;
    d.ib = ib;
    d.ibOffset = startIndex * indexSize;
    d.indexFormat = ib->m_format;
    d.minIndex = minVertexIndex;
    d.numVertices = std::min<UINT>(numVertices, (UINT)available);
    Submit(d);
    return D3D_OK;
}

// The vertices are read from the caller's memory during the call. The stream binding is cleared
// even on a lost device, so buffer draws fail afterwards until SetStreamSource is called again.
HRESULT CDevice9::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount,
                                  const void* vertexData, UINT vertexStride)
{
    UINT n = VerticesFor(type, primitiveCount);
    if (n == 0 || !vertexData || vertexStride == 0 || m_state.fvf == 0)
        return D3DERR_INVALIDCALL;
    // The stream source is unset by a user-pointer draw.
    AssignRef(m_state.stream, (IDirect3DVertexBuffer9*)nullptr);
    m_state.streamOffset = m_state.streamStride = 0;
    if (m_lost || !m_core->backend)
        return D3D_OK;
    SDraw d{};
    d.type = type;
    d.primitiveCount = primitiveCount;
    d.vertexCount = n;
    d.vertices = static_cast<const BYTE*>(vertexData);
    d.stride = vertexStride;
    Submit(d);
    return D3D_OK;
}

// Indices count from the start of vertexData, and the highest one allowed is minVertexIndex +
// numVertices - 1: for 4 and 8 that is 11. The scan comes before the bindings are cleared, so a
// refused call leaves them in place.
HRESULT CDevice9::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex,
                                         UINT numVertices, UINT primitiveCount,
                                         const void* indexData, D3DFORMAT indexFormat,
                                         const void* vertexData, UINT vertexStride)
{
    UINT n = VerticesFor(type, primitiveCount);
    if (n == 0 || !vertexData || !indexData || vertexStride == 0 || m_state.fvf == 0 ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    size_t limit = (size_t)minVertexIndex + numVertices;
    bool fit = indexFormat == D3DFMT_INDEX32 ? IndicesFit<uint32_t>(indexData, n, limit)
                                             : IndicesFit<uint16_t>(indexData, n, limit);
    if (!fit)
        return D3DERR_INVALIDCALL;
    AssignRef(m_state.stream, (IDirect3DVertexBuffer9*)nullptr);
    m_state.streamOffset = m_state.streamStride = 0;
    AssignRef(m_state.indices, (IDirect3DIndexBuffer9*)nullptr);
    if (m_lost || !m_core->backend)
        return D3D_OK;
    SDraw d{};
    d.type = type;
    d.primitiveCount = primitiveCount;
    d.vertexCount = n;
    d.vertices = static_cast<const BYTE*>(vertexData);
    d.stride = vertexStride;
    d.indices = indexData;
    d.indexFormat = indexFormat;
    d.minIndex = minVertexIndex;
    d.numVertices = numVertices;
    Submit(d);
    return D3D_OK;
}

HRESULT CDevice9::SetFVF(DWORD fvf)
{
    Target().fvf = fvf;
    if (SMask* m = RecordMask())
        m->fvf = true;
    return D3D_OK;
}

HRESULT CDevice9::GetFVF(DWORD* fvf)
{
    if (!fvf)
        return D3DERR_INVALIDCALL;
    *fvf = m_state.fvf;
    return D3D_OK;
}

// Only stream 0 is kept. Clearing streams 1 to 15 succeeds, as nothing is bound there, while
// binding a buffer to them or naming a higher stream is an error. Offset and stride are stored as
// given and checked at draw time.
HRESULT CDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                                  UINT stride)
{
    if (stream != 0)
        return stream < 16 && !buffer ? D3D_OK : D3DERR_INVALIDCALL;
    SState& t = Target();
    AssignRef(t.stream, buffer);
    t.streamOffset = offset;
    t.streamStride = stride;
    if (SMask* m = RecordMask())
        m->stream = true;
    return D3D_OK;
}

HRESULT CDevice9::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset,
                                  UINT* stride)
{
    if (!buffer || !offset || !stride || stream != 0)
        return D3DERR_INVALIDCALL;
    *buffer = m_state.stream;
    if (*buffer)
        (*buffer)->AddRef();
    *offset = m_state.streamOffset;
    *stride = m_state.streamStride;
    return D3D_OK;
}

HRESULT CDevice9::SetIndices(IDirect3DIndexBuffer9* indices)
{
    AssignRef(Target().indices, indices);
    if (SMask* m = RecordMask())
        m->indices = true;
    return D3D_OK;
}

HRESULT CDevice9::GetIndices(IDirect3DIndexBuffer9** indices)
{
    if (!indices)
        return D3DERR_INVALIDCALL;
    *indices = m_state.indices;
    if (*indices)
        (*indices)->AddRef();
    return D3D_OK;
}

// Null is the one accepted value; it is still marked during a recording, so the block covers this
// slot.
HRESULT CDevice9::SetVertexShader(IDirect3DVertexShader9* shader)
{
    if (shader)
        return D3DERR_INVALIDCALL; // only the fixed-function pipeline exists
    AssignRef(Target().vertexShader, shader);
    if (SMask* m = RecordMask())
        m->vertexShader = true;
    return D3D_OK;
}

HRESULT CDevice9::GetVertexShader(IDirect3DVertexShader9** shader)
{
    if (!shader)
        return D3DERR_INVALIDCALL;
    *shader = nullptr;
    return D3D_OK;
}

HRESULT CDevice9::SetPixelShader(IDirect3DPixelShader9* shader)
{
    if (shader)
        return D3DERR_INVALIDCALL;
    AssignRef(Target().pixelShader, shader);
    if (SMask* m = RecordMask())
        m->pixelShader = true;
    return D3D_OK;
}

HRESULT CDevice9::GetPixelShader(IDirect3DPixelShader9** shader)
{
    if (!shader)
        return D3DERR_INVALIDCALL;
    *shader = nullptr;
    return D3D_OK;
}

// ---- state blocks

CStateBlock9::CStateBlock9(CDevice9* device) : m_core(device->m_core), m_device(device)
{
    // Kind 4 is the state block count that Reset prints; the destructor takes this step back.
    m_core->Track(4, +1);
}

CStateBlock9::~CStateBlock9()
{
    ReleaseRefs(m_state);
    m_core->Track(4, -1);
}

// The core's pointer is used because it becomes null when the device is destroyed, which a block
// may outlive.
HRESULT CStateBlock9::GetDevice(IDirect3DDevice9** device)
{
    if (!device || !m_core->device)
        return D3DERR_INVALIDCALL;
    m_core->device->AddRef();
    *device = m_core->device;
    return D3D_OK;
}

// Refreshes the block from the mirror. The mask is not changed, so the same set of values is taken
// again each time.
HRESULT CStateBlock9::Capture()
{
    CDevice9* d = m_core->device;
    if (!d || d->m_recording)
        return D3DERR_INVALIDCALL;
    CopyMasked(m_state, d->m_state, m_mask);
    return D3D_OK;
}

// Copies the other way, straight into the mirror and past the setters, so their argument checks
// are not repeated.
HRESULT CStateBlock9::Apply()
{
    CDevice9* d = m_core->device;
    if (!d || d->m_recording)
        return D3DERR_INVALIDCALL;
    CopyMasked(d->m_state, m_state, m_mask);
    return D3D_OK;
}
} // namespace qv::d3d9
