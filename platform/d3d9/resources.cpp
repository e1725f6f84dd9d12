// Textures, surfaces, vertex and index buffers: storage in memory, locks, descriptions.
#include "platform/d3d9/internal.h"

#include <algorithm>
#include <cstring>

namespace qv::d3d9
{
// Keeps the texels of textures and the bytes of vertex and index buffers in plain memory, and
// lends pointers into it between a lock and its unlock. An unlock raises a version number;
// MaxIndex compares it to see whether its cached answer still holds. Surfaces hold no texels: they
// forward locks to one level of a texture they keep referenced. The objects share a resource core,
// through which they find the device, count themselves for Reset, and, for textures and buffers,
// tell the backend when they are destroyed.
UINT BytesPerPixel(D3DFORMAT f)
{
    switch (f)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
    case D3DFMT_A2R10G10B10:
    case D3DFMT_A2B10G10R10:
        return 4;
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_A8L8:
        return 2;
    case D3DFMT_A8:
    case D3DFMT_L8:
    case D3DFMT_R3G3B2:
    case D3DFMT_A4L4:
        return 1;
    default:
        return 0;
    }
}

// Widens an n-bit channel to 8 bits by bit replication (so the maximum reaches 255).
static uint32_t Widen(uint32_t v, int bits)
{
    switch (bits)
    {
    case 1:
        return v ? 255 : 0;
    case 2:
        // 85 is binary 01010101, so the two bits are repeated four times: 2 gives 170 and 3 gives
        // 255.
        return v * 85;
    case 3:
        return (v << 5) | (v << 2) | (v >> 1);
    case 4:
        return v * 17;
    case 5:
        // The top bits fill the gap left by the shift: 16 gives 128 | 4 = 132, and 31 gives 248 |
        // 7 = 255.
        return (v << 3) | (v >> 2);
    case 6:
        return (v << 2) | (v >> 4);
    case 10:
        // Here the channel is narrowed: the low two bits are dropped, and 1023 still gives 255.
        return v >> 2;
    default:
        return v;
    }
}

static uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Assembles the texel from single bytes, lowest first, so p needs no alignment, then moves the
// channels of the format into 0xAARRGGBB. Formats without alpha come out opaque. For a format
// BytesPerPixel does not know, p is not read and the result is 0.
uint32_t TexelToArgb(D3DFORMAT f, const BYTE* p)
{
    uint32_t v = 0;
    switch (BytesPerPixel(f))
    {
    case 4:
        // The top byte is cast first because shifting it as a signed int could reach the sign bit.
        v = p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
        break;
    case 3:
        v = p[0] | (p[1] << 8) | (p[2] << 16);
        break;
    case 2:
        v = p[0] | (p[1] << 8);
        break;
    case 1:
        v = p[0];
        break;
    }
    switch (f)
    {
    case D3DFMT_A8R8G8B8:
        return v;
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R8G8B8:
        return v | 0xFF000000u;
    case D3DFMT_A8B8G8R8:
        // Alpha and green stay while red and blue trade places: 0x80112233 becomes 0x80332211.
        return (v & 0xFF00FF00u) | ((v & 0xFF) << 16) | ((v >> 16) & 0xFF);
    case D3DFMT_X8B8G8R8:
        return 0xFF000000u | (v & 0x0000FF00u) | ((v & 0xFF) << 16) | ((v >> 16) & 0xFF);
    case D3DFMT_A2R10G10B10:
        return Argb(Widen(v >> 30, 2), Widen((v >> 20) & 1023, 10), Widen((v >> 10) & 1023, 10),
                    Widen(v & 1023, 10));
    case D3DFMT_A2B10G10R10:
        return Argb(Widen(v >> 30, 2), Widen(v & 1023, 10), Widen((v >> 10) & 1023, 10),
                    Widen((v >> 20) & 1023, 10));
    case D3DFMT_R5G6B5:
        // For example 0xF800 has red 31 and nothing else, which gives 0xFFFF0000.
        return Argb(255, Widen(v >> 11, 5), Widen((v >> 5) & 63, 6), Widen(v & 31, 5));
    case D3DFMT_X1R5G5B5:
        return Argb(255, Widen((v >> 10) & 31, 5), Widen((v >> 5) & 31, 5), Widen(v & 31, 5));
    case D3DFMT_A1R5G5B5:
        return Argb(Widen(v >> 15, 1), Widen((v >> 10) & 31, 5), Widen((v >> 5) & 31, 5),
                    Widen(v & 31, 5));
    case D3DFMT_A4R4G4B4:
        return Argb(Widen(v >> 12, 4), Widen((v >> 8) & 15, 4), Widen((v >> 4) & 15, 4),
                    Widen(v & 15, 4));
    case D3DFMT_X4R4G4B4:
        return Argb(255, Widen((v >> 8) & 15, 4), Widen((v >> 4) & 15, 4), Widen(v & 15, 4));
    case D3DFMT_A8R3G3B2:
        return Argb(v >> 8, Widen((v >> 5) & 7, 3), Widen((v >> 2) & 7, 3), Widen(v & 3, 2));
    case D3DFMT_R3G3B2:
        return Argb(255, Widen((v >> 5) & 7, 3), Widen((v >> 2) & 7, 3), Widen(v & 3, 2));
    case D3DFMT_A8L8:
        return Argb(v >> 8, v & 255, v & 255, v & 255);
    case D3DFMT_A4L4:
        return Argb(Widen(v >> 4, 4), Widen(v & 15, 4), Widen(v & 15, 4), Widen(v & 15, 4));
    case D3DFMT_L8:
        return Argb(255, v, v, v);
    case D3DFMT_A8:
        // An alpha-only format has no colour to read, and Direct3D 9 defines it as black.
        return Argb(v, 0, 0, 0);
    default:
        return 0;
    }
}

// Counts default-pool resources, which Direct3D 9 wants released before a Reset. Constructors pass
// +1 and destructors -1 with the same kind and pool, so the counts balance. Kind 0 is textures, 1
// vertex buffers and 2 index buffers.
static void TrackDefault(const std::shared_ptr<SResourceCore>& core, int kind, D3DPOOL pool,
                         int delta)
{
    if (pool == D3DPOOL_DEFAULT)
        core->Track(kind, delta);
}

// ---- textures

CTexture9::CTexture9(std::shared_ptr<SResourceCore> core, CDevice9* device, UINT w, UINT h,
                     UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, bool storage)
    : m_core(std::move(core)), m_device(device), m_format(format), m_pool(pool), m_usage(usage)
{
    UINT bpp = BytesPerPixel(format);
    UINT maxLevels = 1;
    // One level per halving of the longer side, plus the first: 256x64 halves eight times, so it
    // has nine levels. A request for 0 levels, or for more than this, gets the full chain.
    for (UINT s = std::max(w, h); s > 1; s >>= 1)
        ++maxLevels;
    if (levels == 0 || levels > maxLevels)
        levels = maxLevels;
    for (UINT i = 0; i < levels; ++i)
    {
        SLevel l;
        // The shorter side stops at 1 while the longer goes on shrinking: level 7 of 256x64 is
        // 2x1.
        l.width = std::max(1u, w >> i);
        l.height = std::max(1u, h >> i);
        l.pitch = l.width * bpp;
        // Size and pitch are set even without storage, because WriteTexels later sizes the memory
        // from them.
        if (storage)
            l.bits.resize((size_t)l.pitch * l.height); // zero
        m_levels.push_back(std::move(l));
    }
    TrackDefault(m_core, 0, m_pool, +1);
}

// The backend is told while this address still belongs to the texture, before a new object can be
// created at it. The backend pointer may be null, hence the test.
CTexture9::~CTexture9()
{
    TrackDefault(m_core, 0, m_pool, -1);
    if (m_core->backend)
        m_core->backend->ForgetTexture(this);
}

// Takes the device from the shared core and not from m_device, so the call fails once the core has
// no device. On success the caller owns the added reference.
HRESULT CTexture9::GetDevice(IDirect3DDevice9** device)
{
    if (!device || !m_core->device)
        return D3DERR_INVALIDCALL;
    m_core->device->AddRef();
    *device = m_core->device;
    return D3D_OK;
}

DWORD CTexture9::SetPriority(DWORD p)
{
    DWORD old = m_priority;
    m_priority = p;
    return old;
}

// Changes the value for managed textures and ignores the call for other pools, returning the
// previous value in both cases. A value past the chain is clamped to the last level: with nine
// levels, 20 becomes 8.
DWORD CTexture9::SetLOD(DWORD lod)
{
    DWORD old = m_lod;
    if (m_pool == D3DPOOL_MANAGED)
        m_lod = std::min<DWORD>(lod, (DWORD)m_levels.size() - 1);
    return old;
}

HRESULT CTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (!desc || level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    *desc = {m_format,
             D3DRTYPE_SURFACE,
             m_usage,
             m_pool,
             D3DMULTISAMPLE_NONE,
             0,
             m_levels[level].width,
             m_levels[level].height};
    return D3D_OK;
}

// Creates a new surface object per call, so two calls for the same level return different pointers
// to the same texels. GetLevelDesc does the range check on the level.
HRESULT CTexture9::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    D3DSURFACE_DESC desc;
    if (!surface || FAILED(GetLevelDesc(level, &desc)))
        return D3DERR_INVALIDCALL;
    *surface = new CSurface9(m_core, m_device, this, level, desc);
    return D3D_OK;
}

// Allocates the levels and runs the pending writer, at most once. Returns at once when nothing is
// pending, so callers need not check first.
void CTexture9::WriteTexels()
{
    if (!m_pending)
        return;
    TexelWriter write = std::move(m_pending);
    // Must be cleared before the writer runs: the writer fills the levels through LockRect, which
    // calls back into this method and would otherwise enter it again. A moved-from std::function
    // is not guaranteed to be empty, so the move alone is not enough.
    m_pending = nullptr;
    for (SLevel& l : m_levels)
        l.bits.resize((size_t)l.pitch * l.height); // zero
    write(this);
}

HRESULT CTexture9::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (!locked || level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    // Comes before the level is examined, because until then a pending texture has no memory to
    // point into.
    WriteTexels();
    SLevel& l = m_levels[level];
    // A level can be locked once at a time, while different levels may be locked together.
    if (l.locked)
        return D3DERR_INVALIDCALL;
    // The level is brought back before a pointer into its memory is handed out. This happens ahead
    // of the rectangle check, so a rejected rectangle still leaves the level restored.
    if (l.inGlOnly)
    {
        m_core->backend->RestoreLevel(this, level);
        l.inGlOnly = false;
        m_keepBits = true;
    }
    size_t offset = 0;
    if (rect)
    {
        // Right and bottom are exclusive, so they may equal the level's size; an empty or reversed
        // rectangle is refused.
        if (rect->left < 0 || rect->top < 0 || rect->right > (LONG)l.width ||
            rect->bottom > (LONG)l.height || rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        // The pitch stays that of the whole level. With 4-byte texels and a width of 64 the pitch
        // is 256, so left 3 and top 2 start at 512 + 12 = 524.
        offset = (size_t)rect->top * l.pitch + (size_t)rect->left * BytesPerPixel(m_format);
    }
    // Set after the last check, so a failed call does not leave the level locked.
    l.locked = true;
    locked->Pitch = (INT)l.pitch;
    locked->pBits = l.bits.data() + offset;
    return D3D_OK;
}

HRESULT CTexture9::UnlockRect(UINT level)
{
    if (level >= m_levels.size() || !m_levels[level].locked)
        return D3DERR_INVALIDCALL;
    m_levels[level].locked = false;
    // The lock's flags are not kept, so an unlock counts as a change whatever they were.
    ++m_version;
    return D3D_OK;
}

// The rectangle is ignored and the texture as a whole counts as changed.
HRESULT CTexture9::AddDirtyRect(const RECT*)
{
    ++m_version;
    return D3D_OK;
}

// ---- surfaces

CSurface9::CSurface9(std::shared_ptr<SResourceCore> core, CDevice9* device, CTexture9* texture,
                     UINT level, const D3DSURFACE_DESC& desc)
    : m_core(std::move(core)), m_device(device), m_texture(texture), m_level(level), m_desc(desc)
{
    // The reference keeps the texture alive for as long as the surface forwards locks to it. A
    // null texture marks the back buffer.
    if (m_texture)
        m_texture->AddRef();
    else
        m_core->Track(3, +1); // the back buffer counts against Reset like a default resource
}

CSurface9::~CSurface9()
{
    if (m_texture)
        m_texture->Release();
    else
        m_core->Track(3, -1);
}

HRESULT CSurface9::GetDevice(IDirect3DDevice9** device)
{
    if (!device || !m_core->device)
        return D3DERR_INVALIDCALL;
    m_core->device->AddRef();
    *device = m_core->device;
    return D3D_OK;
}

HRESULT CSurface9::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = m_desc;
    return D3D_OK;
}

HRESULT CSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (!m_texture)
        return D3DERR_INVALIDCALL; // the back buffer is not lockable
    return m_texture->LockRect(m_level, locked, rect, flags);
}

HRESULT CSurface9::UnlockRect()
{
    if (!m_texture)
        return D3DERR_INVALIDCALL;
    return m_texture->UnlockRect(m_level);
}

// ---- buffers

HRESULT CBufferData::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    if (!data || locked)
        return D3DERR_INVALIDCALL;
    // Offset 0 with size 0 means the whole buffer, as in Direct3D 9. With another offset, size 0
    // passes the range check and returns a pointer at that offset.
    if (offset == 0 && size == 0)
        size = (UINT)bytes.size();
    // The range may end exactly at the end of the buffer: of 100 bytes, offset 60 with size 40
    // passes and size 41 fails.
    if ((size_t)offset + size > bytes.size())
        return D3DERR_INVALIDCALL;
    locked = true;
    *data = bytes.data() + offset;
    return D3D_OK;
}

HRESULT CBufferData::Unlock()
{
    if (!locked)
        return D3DERR_INVALIDCALL;
    locked = false;
    // Makes an answer cached by MaxIndex stale.
    ++version;
    return D3D_OK;
}

CVertexBuffer9::CVertexBuffer9(std::shared_ptr<SResourceCore> core, CDevice9* device, UINT length,
                               DWORD usage, DWORD fvf, D3DPOOL pool)
    : m_core(std::move(core)), m_device(device), m_usage(usage), m_fvf(fvf), m_pool(pool)
{
    m_data.bytes.assign(length, 0);
    TrackDefault(m_core, 1, m_pool, +1);
}

// The backend knows the buffer by the address of m_data, which vertex and index buffers have in
// common, and not by this object.
CVertexBuffer9::~CVertexBuffer9()
{
    TrackDefault(m_core, 1, m_pool, -1);
    if (m_core->backend)
        m_core->backend->ForgetBuffer(&m_data);
}

HRESULT CVertexBuffer9::GetDevice(IDirect3DDevice9** device)
{
    if (!device || !m_core->device)
        return D3DERR_INVALIDCALL;
    m_core->device->AddRef();
    *device = m_core->device;
    return D3D_OK;
}

HRESULT CVertexBuffer9::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = {D3DFMT_VERTEXDATA,
             D3DRTYPE_VERTEXBUFFER,
             m_usage,
             m_pool,
             (UINT)m_data.bytes.size(),
             m_fvf};
    return D3D_OK;
}

CIndexBuffer9::CIndexBuffer9(std::shared_ptr<SResourceCore> core, CDevice9* device, UINT length,
                             DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : m_core(std::move(core)), m_device(device), m_usage(usage), m_format(format), m_pool(pool)
{
    m_data.bytes.assign(length, 0);
    TrackDefault(m_core, 2, m_pool, +1);
}

CIndexBuffer9::~CIndexBuffer9()
{
    TrackDefault(m_core, 2, m_pool, -1);
    if (m_core->backend)
        m_core->backend->ForgetBuffer(&m_data);
}

HRESULT CIndexBuffer9::GetDevice(IDirect3DDevice9** device)
{
    if (!device || !m_core->device)
        return D3DERR_INVALIDCALL;
    m_core->device->AddRef();
    *device = m_core->device;
    return D3D_OK;
}

// Finds the highest index in a range and remembers the last answer, so repeated calls for the same
// range skip the scan until an unlock changes the version. Start and count are in indices, not
// bytes, and the caller must keep the range inside the buffer. An empty range gives 0. For indices
// 0 1 2 2 1 3, start 3 and count 3 give 3.
UINT CIndexBuffer9::MaxIndex(UINT start, UINT count)
{
    if (m_checkedVersion == m_data.version && m_checkedStart == start && m_checkedCount == count)
        return m_checkedMax;
    UINT top = 0;
    const BYTE* p = m_data.bytes.data();
    for (UINT i = start; i < start + count; ++i)
        top = std::max<UINT>(top, m_format == D3DFMT_INDEX32
                                      ? reinterpret_cast<const uint32_t*>(p)[i]
                                      : reinterpret_cast<const uint16_t*>(p)[i]);
    m_checkedVersion = m_data.version;
    m_checkedStart = start;
    m_checkedCount = count;
    m_checkedMax = top;
    return top;
}

HRESULT CIndexBuffer9::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = {m_format, D3DRTYPE_INDEXBUFFER, m_usage, m_pool, (UINT)m_data.bytes.size()};
    return D3D_OK;
}
} // namespace qv::d3d9
