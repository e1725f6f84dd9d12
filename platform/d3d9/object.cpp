// Direct3DCreate9 and the Direct3D object: adapter modes, format checks, device creation.
#include "platform/d3d9/internal.h"
#include "platform/win32/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace qv::d3d9
{
namespace
{
// Builds a Direct3D object whose answers come from a mode list and a set of process-wide switches
// that the test functions at the end write. Adapter() picks the mode list and the enumeration and
// check methods filter it by format, while CreateDevice completes the present parameters, brings
// up a backend and wraps both in a CDevice9. The switches are read at the moment of each call, so
// they have to be set before the call they should affect; a device that already exists keeps the
// backend it was given. They are plain globals without locking.
bool g_useNull = false;
bool g_failCreate = false;
int g_failDevice = 0;
bool g_focusLost = false;
bool g_offscreen = false;
bool g_adapterOverride = false;
SAdapter g_override;
SAdapter g_display;
bool g_displayRead = false;
// Not owned. The test functions check it for null and then dereference it, so it must be set back
// to null or to another device before the device it names is destroyed.
CDevice9* g_lastDevice = nullptr;

// Orders by width, then height, then refresh rate. Format is left out because the list is sorted
// before formats are assigned.
bool ModeLess(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b)
{
    if (a.Width != b.Width)
        return a.Width < b.Width;
    if (a.Height != b.Height)
        return a.Height < b.Height;
    return a.RefreshRate < b.RefreshRate;
}

// Adds each size once per display format, since callers look modes up by format. A size added in
// one format alone would be missing from the other format's count and enumeration.
void AddBothFormats(std::vector<D3DDISPLAYMODE>& out, UINT w, UINT h, UINT rate)
{
    out.push_back({w, h, rate, D3DFMT_R5G6B5});
    out.push_back({w, h, rate, D3DFMT_X8R8G8B8});
}
} // namespace

// Keeps the sizes that fit in both directions, all at 60 Hz. For 1280x1024 that is the seven sizes
// from 640x480 to 1280x1024, so 14 entries; 1366x768 fails on width. A limit below 640x480 in
// either direction gives an empty list. The table must stay in ascending order, because nothing
// sorts the result.
std::vector<D3DDISPLAYMODE> SynthesisedModes(UINT maxW, UINT maxH)
{
    static const UINT sizes[][2] = {
        {640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},  {1280, 960},
        {1280, 1024}, {1366, 768},  {1440, 900},  {1600, 900},  {1600, 1200}, {1680, 1050},
        {1920, 1080}, {1920, 1200}, {2560, 1440}, {2560, 1600}, {3840, 2160}};
    std::vector<D3DDISPLAYMODE> out;
    for (const auto& s : sizes)
        if (s[0] <= maxW && s[1] <= maxH)
            AddBothFormats(out, s[0], s[1], 60);
    return out;
}

// The display's own list, sorted ascending; the usual list when it offers a single size.
static void ReadDisplay()
{
    // Set before anything can fail, so a failed read is not tried again and its fallback list
    // stays for the rest of the process.
    g_displayRead = true;
    g_display.modes.clear();
    // Stands when SDL cannot start or cannot report the desktop mode.
    g_display.desktop = {1280, 1024, 60, D3DFMT_X8R8G8B8};
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        g_display.modes = SynthesisedModes(1280, 1024);
        return;
    }
    SDL_DisplayMode desk;
    // A refresh rate of 0 means SDL does not know it; 60 is reported instead, here and in the loop
    // below.
    if (SDL_GetDesktopDisplayMode(0, &desk) == 0)
        g_display.desktop = {(UINT)desk.w, (UINT)desk.h,
                             desk.refresh_rate > 0 ? (UINT)desk.refresh_rate : 60, D3DFMT_X8R8G8B8};
    std::vector<D3DDISPLAYMODE> sizes;
    // Negative on error, in which case the loop is skipped and the synthesised list is used.
    int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i)
    {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0)
            continue;
        D3DDISPLAYMODE d = {(UINT)m.w, (UINT)m.h, m.refresh_rate > 0 ? (UINT)m.refresh_rate : 60,
                            D3DFMT_UNKNOWN};
        // SDL can list one size and rate under several pixel formats. The format is dropped here,
        // so without this test such a mode would be enumerated more than once.
        bool seen = std::any_of(sizes.begin(), sizes.end(),
                                [&](const D3DDISPLAYMODE& s) {
                                    return s.Width == d.Width && s.Height == d.Height &&
                                           s.RefreshRate == d.RefreshRate;
                                });
        if (!seen)
            sizes.push_back(d);
    }
    std::sort(sizes.begin(), sizes.end(), ModeLess);
    size_t distinct = 0;
    // Counts sizes without regard to rate by comparing neighbours, which works because the sort
    // put equal sizes side by side. A display offering 1920x1080 at 60 and 144 Hz has two entries
    // but one distinct size, so it gets the synthesised list up to the desktop size.
    for (size_t i = 0; i < sizes.size(); ++i)
        if (i == 0 || sizes[i].Width != sizes[i - 1].Width ||
            sizes[i].Height != sizes[i - 1].Height)
            ++distinct;
    if (distinct <= 1)
    {
        g_display.modes = SynthesisedModes(g_display.desktop.Width, g_display.desktop.Height);
        return;
    }
    for (const auto& s : sizes)
        AddBothFormats(g_display.modes, s.Width, s.Height, s.RefreshRate);
}

const SAdapter& Adapter(bool useDisplay)
{
    // Modes set by a test win over both the real display and the headless list, whichever backend
    // is in use.
    if (g_adapterOverride)
        return g_override;
    if (!useDisplay)
    {
        // Built on first use and kept, so the null device reports the same modes on any machine
        // and SDL is not touched.
        static SAdapter headless = {SynthesisedModes(1280, 1024),
                                    {1280, 1024, 60, D3DFMT_X8R8G8B8}};
        return headless;
    }
    if (!g_displayRead)
        ReadDisplay();
    return g_display;
}

void FillCaps(D3DCAPS9& c)
{
    // Clears the structure first, so a capability not named below reads as 0 instead of whatever
    // the caller's memory held.
    c = {};
    c.DeviceType = D3DDEVTYPE_HAL;
    c.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    c.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    c.PrimitiveMiscCaps = D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW |
                          D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP;
    c.ZCmpCaps = c.AlphaCmpCaps = 0xFF;
    c.SrcBlendCaps = c.DestBlendCaps = 0x1FFF;
    c.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA |
                    D3DPTEXTURECAPS_PROJECTED | D3DPTEXTURECAPS_MIPMAP;
    c.TextureFilterCaps = 0x03030300;
    c.TextureAddressCaps = 0x1F;
    c.MaxTextureWidth = c.MaxTextureHeight = 4096;
    c.MaxTextureRepeat = 8192;
    c.MaxTextureAspectRatio = 4096;
    c.MaxAnisotropy = 16;
    c.MaxVertexW = 1e10f;
    c.FVFCaps = 8 | D3DFVFCAPS_PSIZE;
    c.TextureOpCaps = 0x03FFFFFF;
    // Tied to kStages, which also sizes the texture stage array in SState; raising one without the
    // other would advertise stages that have no storage.
    c.MaxTextureBlendStages = kStages;
    c.MaxSimultaneousTextures = kStages;
    c.MaxActiveLights = 8;
    c.MaxPointSize = 64.0f;
    c.MaxPrimitiveCount = 0xFFFFF;
    c.MaxVertexIndex = 0xFFFFFF;
    // SState has room for a single vertex stream.
    c.MaxStreams = 1;
    c.MaxStreamStride = 255;
    c.NumberOfAdaptersInGroup = 1;
    c.NumSimultaneousRTs = 1;
}

// Adds up the bytes of the fields a vertex format code names. Position, normal and one plain
// texture coordinate set give 12 + 12 + 8 = 32; a transformed position with diffuse colour and one
// set gives 16 + 4 + 8 = 28.
UINT FvfStride(DWORD fvf)
{
    UINT size = 0;
    switch (fvf & D3DFVF_POSITION_MASK)
    {
    case D3DFVF_XYZ:
        size = 12;
        break;
    case D3DFVF_XYZRHW:
    case D3DFVF_XYZW:
        size = 16;
        break;
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5:
        size = 12 + 4 * (((fvf & D3DFVF_POSITION_MASK) - D3DFVF_XYZ) / 2);
        break;
    }
    if (fvf & D3DFVF_NORMAL)
        size += 12;
    if (fvf & D3DFVF_PSIZE)
        size += 4;
    if (fvf & D3DFVF_DIFFUSE)
        size += 4;
    if (fvf & D3DFVF_SPECULAR)
        size += 4;
    UINT count = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The count field is four bits wide and could say 15. Stopping at 8 keeps the shift below
    // within the 32-bit code: the last set reads bits 30 and 31.
    for (UINT i = 0; i < count && i < 8; ++i)
    {
        // Each set has a two-bit size code starting at bit 16. Code 0 means two floats and code 3
        // means one, hence the order of this table.
        static const UINT kFloats[4] = {2, 3, 4, 1};
        size += 4 * kFloats[(fvf >> (16 + 2 * i)) & 3];
    }
    return size;
}

bool UsingNullDevice()
{
    return g_useNull;
}
void SetLastDevice(CDevice9* device)
{
    g_lastDevice = device;
}
CDevice9* LastDevice()
{
    return g_lastDevice;
}
bool FocusLostHook()
{
    return g_focusLost;
}
bool OffscreenHook()
{
    return g_offscreen;
}
// Uses up one requested failure per call: after FailCreateDevice(2) two calls return true and the
// third returns false. Zero or a negative count means no failure.
bool TakeCreateDeviceFailure()
{
    if (g_failDevice <= 0)
        return false;
    --g_failDevice;
    return true;
}

class CDirect3D9 : public IDirect3D9
{
public:
    UINT GetAdapterCount() override { return 1; }

    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override
    {
        if (adapter != 0)
            return 0;
        const auto& modes = Adapter(!g_useNull).modes;
        return (UINT)std::count_if(modes.begin(), modes.end(),
                                   [&](const D3DDISPLAYMODE& m) { return m.Format == format; });
    }

    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode,
                             D3DDISPLAYMODE* out) override
    {
        if (adapter != 0 || !out)
            return D3DERR_INVALIDCALL;
        UINT k = 0;
        // The index counts modes of the requested format alone: k moves on only when the format
        // matches, because && skips the increment otherwise. In a list of 640x480 and 800x600,
        // each in both formats, mode 1 of X8R8G8B8 is the 800x600 entry. An index past the last
        // match falls through to the error with the output untouched.
        for (const auto& m : Adapter(!g_useNull).modes)
            if (m.Format == format && k++ == mode)
            {
                *out = m;
                return D3D_OK;
            }
        return D3DERR_INVALIDCALL;
    }

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override
    {
        if (adapter != 0 || !mode)
            return D3DERR_INVALIDCALL;
        *mode = Adapter(!g_useNull).desktop;
        return D3D_OK;
    }

    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                            D3DFORMAT backBufferFormat, BOOL windowed) override
    {
        if (adapter != 0 || type != D3DDEVTYPE_HAL)
            return D3DERR_NOTAVAILABLE;
        // An unknown back buffer format stands for the display format, so this must come before
        // the comparisons below.
        if (backBufferFormat == D3DFMT_UNKNOWN)
            backBufferFormat = displayFormat;
        // A display format counts as supported when the current list has at least one mode in it.
        if (GetAdapterModeCount(0, displayFormat) == 0)
            return D3DERR_NOTAVAILABLE;
        // True when both formats are R5G6B5 or neither is. Full screen needs this match; a window
        // may pair an X8R8G8B8 back buffer with an R5G6B5 display.
        bool sameKind = (displayFormat == D3DFMT_R5G6B5) == (backBufferFormat == D3DFMT_R5G6B5);
        if (!windowed && !sameKind)
            return D3DERR_NOTAVAILABLE;
        if (backBufferFormat != D3DFMT_R5G6B5 && backBufferFormat != D3DFMT_X8R8G8B8 &&
            backBufferFormat != D3DFMT_A8R8G8B8)
            return D3DERR_NOTAVAILABLE;
        return D3D_OK;
    }

    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override
    {
        if (adapter != 0 || type != D3DDEVTYPE_HAL)
            return D3DERR_INVALIDCALL;
        // Depth usage is tested first, so a request carrying both usage flags is judged as a depth
        // format. CheckDepthStencilMatch repeats these three formats; change the two together.
        if (usage & D3DUSAGE_DEPTHSTENCIL)
            return checkFormat == D3DFMT_D16 || checkFormat == D3DFMT_D24S8 ||
                           checkFormat == D3DFMT_D24X8
                       ? D3D_OK
                       : D3DERR_NOTAVAILABLE;
        if (usage & D3DUSAGE_RENDERTARGET)
            return checkFormat == D3DFMT_A8R8G8B8 || checkFormat == D3DFMT_X8R8G8B8 ||
                           checkFormat == D3DFMT_R5G6B5
                       ? D3D_OK
                       : D3DERR_NOTAVAILABLE;
        // BytesPerPixel returns 0 for a format that textures cannot have, so supporting a new
        // texel format there also enables it here.
        if (resourceType == D3DRTYPE_TEXTURE || resourceType == D3DRTYPE_SURFACE)
            return BytesPerPixel(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
        return D3DERR_NOTAVAILABLE;
    }

    HRESULT CheckDepthStencilMatch(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT depth) override
    {
        return depth == D3DFMT_D16 || depth == D3DFMT_D24S8 || depth == D3DFMT_D24X8
                   ? D3D_OK
                   : D3DERR_NOTAVAILABLE;
    }

    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override
    {
        if (adapter != 0 || !caps)
            return D3DERR_INVALIDCALL;
        FillCaps(*caps);
        return D3D_OK;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override
    {
        // The output is cleared right after this check, so every later failure leaves the caller
        // with a null device.
        if (!device)
            return D3DERR_INVALIDCALL;
        *device = nullptr;
        if (adapter != 0 || type != D3DDEVTYPE_HAL || !params)
            return D3DERR_INVALIDCALL;
        const DWORD vp = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                         D3DCREATE_MIXED_VERTEXPROCESSING;
        // Exactly one vertex processing flag must be set. With none or several, the masked value
        // equals none of the three constants and the call is refused; other behaviour flags are
        // ignored here.
        DWORD chosen = behaviorFlags & vp;
        if (chosen != D3DCREATE_SOFTWARE_VERTEXPROCESSING &&
            chosen != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
            chosen != D3DCREATE_MIXED_VERTEXPROCESSING)
            return D3DERR_INVALIDCALL;
        // Comes after the argument checks, so an invalid call does not use up a failure a test has
        // asked for.
        if (TakeCreateDeviceFailure())
            return D3DERR_NOTAVAILABLE;
        // Defaults are filled into a copy. The caller's structure is written back once the backend
        // has started, so a failed call leaves it as it was.
        D3DPRESENT_PARAMETERS pp = *params;
        if (pp.BackBufferCount == 0)
            pp.BackBufferCount = 1;
        if (pp.BackBufferFormat == D3DFMT_UNKNOWN)
        {
            if (!pp.Windowed)
                return D3DERR_INVALIDCALL;
            pp.BackBufferFormat = Adapter(!g_useNull).desktop.Format;
        }
        // Must precede the size step below, which measures this window.
        if (!pp.hDeviceWindow)
            pp.hDeviceWindow = focusWindow;
        // One zero is enough to replace both dimensions: 800x0 takes the full client size, not a
        // width of 800. A missing window or an empty client area fails the call.
        if (pp.Windowed && (pp.BackBufferWidth == 0 || pp.BackBufferHeight == 0))
        {
            // A windowed back buffer of size 0 takes the window's client area.
            RECT client = {};
            if (!pp.hDeviceWindow || !GetClientRect(pp.hDeviceWindow, &client) ||
                client.right <= client.left || client.bottom <= client.top)
                return D3DERR_INVALIDCALL;
            pp.BackBufferWidth = (UINT)(client.right - client.left);
            pp.BackBufferHeight = (UINT)(client.bottom - client.top);
        }
        if (!pp.Windowed && (pp.BackBufferWidth == 0 || pp.BackBufferHeight == 0))
            return D3DERR_INVALIDCALL;
        // CreateGlBackend returns null when GL is not available. If Init fails, the shared pointer
        // frees the backend on return and no device has been made yet.
        std::shared_ptr<CBackend> backend = g_useNull ? CreateNullBackend() : CreateGlBackend();
        if (!backend || !backend->Init(pp.hDeviceWindow, pp))
            return D3DERR_NOTAVAILABLE;
        *params = pp;
        *device = new CDevice9(this, std::move(backend), focusWindow, behaviorFlags, pp);
        return D3D_OK;
    }
};
} // namespace qv::d3d9

IDirect3D9* WINAPI Direct3DCreate9(UINT sdkVersion)
{
    // The failure switch is looked at here alone, so a Direct3D object created earlier can still
    // make devices.
    if (qv::d3d9::g_failCreate || sdkVersion < 31)
        return nullptr;
    return new qv::d3d9::CDirect3D9();
}

namespace qv::test
{
void UseNullDevice(bool useNull)
{
    d3d9::g_useNull = useNull;
}

// An empty list turns the override off and brings back the display's or the headless modes. The
// desktop mode is stored even then, but is not read while the override is off.
void SetAdapterModes(const std::vector<D3DDISPLAYMODE>& modes, const D3DDISPLAYMODE& desktop)
{
    d3d9::g_adapterOverride = !modes.empty();
    d3d9::g_override.modes = modes;
    d3d9::g_override.desktop = desktop;
}

void FailDirect3DCreate(bool fail)
{
    d3d9::g_failCreate = fail;
}

void FailCreateDevice(int count)
{
    d3d9::g_failDevice = count;
}

// Passing false resets the hook but leaves m_lost as it is, so a device marked lost here stays
// marked when the focus returns.
void SetFocusLost(bool lost)
{
    d3d9::g_focusLost = lost;
    // Losing the focus loses a full-screen device even when no call comes before it returns.
    if (d3d9::CDevice9* d = d3d9::LastDevice(); lost && d && !d->m_pp.Windowed)
        d->m_lost = true;
}

void DrawOffscreen(bool offscreen)
{
    d3d9::g_offscreen = offscreen;
}

// Counts state blocks as well as default-pool resources, for the last device registered; 0 when
// there is none.
int LiveDefaultPoolResources()
{
    d3d9::CDevice9* d = d3d9::LastDevice();
    return d ? d->m_core->liveDefault : 0;
}

// The null backend does not override LiveObjects, so it reports 0 here, the same as having no
// device.
int LiveGlObjects()
{
    d3d9::CDevice9* d = d3d9::LastDevice();
    return d && d->m_core->backend ? d->m_core->backend->LiveObjects() : 0;
}
} // namespace qv::test
