// Reset returns drawing to Direct3D's defaults; devices on game windows, full screen and loss.
#include "fixture.h"

#include "platform/win32/window.h"

#include <SDL.h>

// Checks which state a Reset restores and how a device behaves on a window of the test's own. The
// first test draws the same shapes under changed render states and again after Reset, so
// differences in the pixels come from the states alone. The other tests work without the fixture
// and create and release their own objects. One takes a device from windowed to full screen, then
// pushes SDL window events to lose and regain it; the call order matters there, as each expected
// result depends on the events before it. The last walks the list of display modes.
TEST_F(GlDevice, DrawingAfterResetUsesTheDefaults)
{
    auto draw = [](GlDevice& t)
    {
        // Set inside the lambda because Reset also puts the transforms back to identity, and the
        // second run needs the same projection.
        D3DMATRIX proj = Ortho(0, 10);
        t.dev->SetTransform(D3DTS_PROJECTION, &proj);
        SColorVertex q[4] = {{-1, 1, 5, 0xFFFF0000},
                             {1, 1, 5, 0xFFFF0000},
                             {-1, -1, 5, 0xFFFF0000},
                             {1, -1, 5, 0xFFFF0000}};
        t.dev->SetFVF(kColorFvf);
        t.dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(SColorVertex));
        // A screen-counter-clockwise triangle in the left half.
        SRhwVertex tri[3] = {{4, 4, 0.1f, 1, 0xFF00FF00, 0, 0},
                             {4, 60, 0.1f, 1, 0xFF00FF00, 0, 0},
                             {28, 4, 0.1f, 1, 0xFF00FF00, 0, 0}};
        // At depth 0.1 the triangle passes the depth test over the quad at 0.5. Pre-transformed
        // vertices skip lighting, so after Reset a triangle that wasn't culled would show as
        // green, not black.
        t.dev->SetFVF(kRhwFvf);
        t.dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(SRhwVertex));
    };
    // The game's states: no lighting, no culling, additive blending.
    Begin(0xFF000040);
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // One plus one adds the colours: 0x000040 and 0xFF0000 give 0xFF0040, and the green triangle
    // raises that to 0xFFFF40.
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    draw(*this);
    Finish();
    EXPECT_TRUE(Near(Pixel(48, 32), 0xFF0040)); // vertex colour added to the background
    EXPECT_TRUE(Near(Pixel(8, 8), 0xFFFF40));   // the triangle is not culled

    ASSERT_EQ(dev->Reset(&pp), D3D_OK);
    Begin(0xFF000040);
    draw(*this);
    Finish();
    // Lighting is on again with the zero material and no lights: black, not blended.
    EXPECT_TRUE(Near(Pixel(48, 32), 0x000000));
    // Counter-clockwise triangles are culled by default.
    EXPECT_TRUE(Near(Pixel(8, 8), 0x000000));
}

namespace
{
LRESULT CALLBACK TestProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    return DefWindowProcA(w, m, wp, lp);
}

HWND GameWindow(int w, int h)
{
    // A window class name can be registered once per process, so later calls reuse the first
    // registration.
    static bool registered = false;
    if (!registered)
    {
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = TestProc;
        wc.lpszClassName = "d3d9 test";
        RegisterClassExA(&wc);
        registered = true;
    }
    return CreateWindowExA(0, "d3d9 test", "d3d9 test", 0x10CA0000, 0, 0, w, h, nullptr, nullptr,
                           nullptr, nullptr);
}

D3DPRESENT_PARAMETERS GameParams(bool windowed, UINT w, UINT h, HWND window)
{
    D3DPRESENT_PARAMETERS pp = {};
    pp.Windowed = windowed;
    pp.BackBufferWidth = w;
    pp.BackBufferHeight = h;
    // Full screen uses a 16-bit back buffer, so switching modes also changes the pixel format.
    pp.BackBufferFormat = windowed ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    // With a null device window, Direct3D falls back to the focus window given to CreateDevice.
    pp.hDeviceWindow = windowed ? window : nullptr;
    return pp;
}

// Puts the event on SDL's queue and returns; the change takes effect when the queue is next
// handled. The window must have an SDL window behind it, as its id addresses the event.
void SendWindowEvent(HWND window, Uint8 event)
{
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(qv::SdlWindow(window));
    e.window.event = event;
    SDL_PushEvent(&e);
}
} // namespace

TEST(GlGameWindow, WindowedAndFullScreenOnTheGameWindow)
{
    qv::test::UseNullDevice(false);
    HWND window = GameWindow(160, 120);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(qv::SdlWindow(window), nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp = GameParams(true, 160, 120, window);
    IDirect3DDevice9* dev = nullptr;
    ASSERT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_MIXED_VERTEXPROCESSING, &pp, &dev),
        D3D_OK);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0);
    ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(qv::test::ReadLastFrame(px, w, h));
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 120);
    EXPECT_TRUE(Near(px[60 * 160 + 80], 0x00FF00));

    // Full screen in a mode the display lacks: the frame is scaled into the desktop.
    D3DPRESENT_PARAMETERS full = GameParams(false, 640, 480, window);
    // The frame read back below has the requested 640 pixels of width, not the size of the desktop
    // it is scaled into.
    ASSERT_EQ(dev->Reset(&full), D3D_OK);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);
    ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_TRUE(qv::test::ReadLastFrame(px, w, h));
    EXPECT_EQ(w, 640);
    EXPECT_TRUE(Near(px[240 * 640 + 320], 0xFF0000));
    IDirect3DSurface9* back = nullptr;
    // GetBackBuffer adds a reference. It has to be released before the next Reset, which fails in
    // Direct3D 9 while a back buffer is still held.
    dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    D3DSURFACE_DESC desc;
    back->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 640u);
    EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
    back->Release();

    // Losing the focus in full screen loses the device until Reset.
    SendWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
    // A lost device can't be reset yet. Once focus is back the answer changes to
    // D3DERR_DEVICENOTRESET, meaning that Reset may now be tried.
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    SendWindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    SendWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED);
    // A minimised window makes Reset itself fail, and the device stays lost until the window is
    // restored and Reset succeeds.
    EXPECT_EQ(dev->Reset(&full), D3DERR_DEVICELOST);
    SendWindowEvent(window, SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(dev->Reset(&full), D3D_OK);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);

    // Leaves full screen before the teardown, which then runs in reverse order of creation:
    // device, interface, window.
    ASSERT_EQ(dev->Reset(&pp), D3D_OK);
    dev->Release();
    d3d->Release();
    DestroyWindow(window);
}

TEST(GlGameWindow, DisplayModesAscendInBothFormats)
{
    qv::test::UseNullDevice(false);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DDISPLAYMODE desktop;
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &desktop), D3D_OK);
    EXPECT_EQ(desktop.Width, 1280u); // the Xvfb screen
    EXPECT_EQ(desktop.Height, 1024u);
    for (D3DFORMAT f : {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8})
    {
        UINT n = d3d->GetAdapterModeCount(0, f);
        ASSERT_GE(n, 7u); // a single-mode display gets the usual list
        // Starting prev at zero lets the first mode pass the order check.
        D3DDISPLAYMODE prev = {}, m = {};
        bool has1024 = false;
        for (UINT i = 0; i < n; ++i)
        {
            ASSERT_EQ(d3d->EnumAdapterModes(0, f, i, &m), D3D_OK);
            EXPECT_EQ(m.Format, f);
            // Sorted by width, then height. Equal sizes may follow one another, as modes can
            // differ in refresh rate alone.
            EXPECT_TRUE(m.Width > prev.Width || (m.Width == prev.Width && m.Height >= prev.Height));
            EXPECT_LE(m.Width, desktop.Width);
            EXPECT_LE(m.Height, desktop.Height);
            has1024 = has1024 || (m.Width == 1024 && m.Height == 768);
            prev = m;
        }
        EXPECT_TRUE(has1024);
        // The final FALSE asks about full screen, with the same format for display and back
        // buffer.
        EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, f, f, FALSE), D3D_OK);
    }
    d3d->Release();
}
