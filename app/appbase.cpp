/*
 * Opens the main window, creates the Direct3D 9 device in the selected display mode and keeps
 * device, window style and back buffer description in step when that mode changes. Start-up goes
 * through CreateMainWindow, which makes the window, lists the modes and then creates the device; a
 * later change goes through ChangeDisplayMode, which resets the existing device instead. Both
 * paths read displayMode from the adapter and then fill presentParams from it, because creation
 * and reset take size and format from there.
 */
#include "app/appbase.h"

#include "platform/dxut/dxut.h"

#include <cstring>

namespace
{
const char* const kNoDirect3DText =
    "Failed to initialize Direct3D. Please make sure DirectX9 has been\ninstalled on this "
    "system. You can download the latest version of\nDirectX from the official Microsoft web "
    "site.";
const char* const kNoDirect3DPage = "https://www.microsoft.com/download/details.aspx?id=35";
const char* const kMinimumRequirementsText =
    "Unfortunately, it is impossible to run the game on your computer\nbecause your system "
    "doesn't meet the minimum system requirements.";

const DWORD kWindowStyle = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
const DWORD kFullScreenStyle = WS_POPUP | WS_VISIBLE | WS_SYSMENU;
const int kIconResource = 115;
} // namespace

// MessageBoxA blocks until the box is closed, so the download page opens only after the player has
// dismissed the text.
void ReportNoDirect3D(HWND window)
{
    MessageBoxA(window, kNoDirect3DText, "Error", MB_ICONWARNING);
    ShellExecuteA(nullptr, "open", kNoDirect3DPage, nullptr, nullptr, SW_SHOWNORMAL);
}

void ReportMinimumRequirements(HWND window)
{
    MessageBoxA(window, kMinimumRequirementsText, "Error", MB_ICONERROR);
}

// Where channels differ the narrowest counts: R5G6B5 gives 5, R3G3B2 gives 2. ListDisplayModes
// compares the result with minColorBits, so at the default of 5 it skips 4-bit formats and also
// unlisted ones, which give 0.
unsigned ColorBitsOfFormat(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_R8G8B8:
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 8;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        return 5;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
        return 4;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8R3G3B2:
        return 2;
    case D3DFMT_A2B10G10R10:
    case D3DFMT_A2R10G10B10:
        return 10;
    default:
        return 0;
    }
}

// The comparison comes first because both sizes are unsigned and 768 - 1024 would wrap to a huge
// number. A width of 1024 on a desktop of 1920 gives (1920 - 1024) / 2 = 448.
int CentredOrigin(UINT desktopSize, UINT size)
{
    return desktopSize > size ? (int)((desktopSize - size) / 2) : 0;
}

CAppBase::CAppBase()
{
    g_currentApp = this;
}

CAppBase::~CAppBase() = default;

LRESULT CAppBase::MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// The device goes before the Direct3D object that created it, the reverse of the order of
// creation.
void CAppBase::ReleaseDevice()
{
    SAFE_RELEASE(device);
    SAFE_RELEASE(d3d);
}

HRESULT CAppBase::CreateMainWindow(HINSTANCE instance, bool loaded)
{
    // ListDisplayModes reads this flag to tell a stored index 0 from an unset one, so it must be
    // set before the enumeration below.
    settingsLoaded = loaded;

    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = AppWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kIconResource));
    wc.lpszClassName = title;
    RegisterClassExA(&wc);

    // AdjustWindowRect grows the wanted client area by caption and borders, which makes left and
    // top negative. The outer size is therefore the difference of the edges, and that size is
    // centred on the screen.
    RECT rc = {0, 0, (LONG)createWidth, (LONG)createHeight};
    AdjustWindowRect(&rc, kWindowStyle, FALSE);
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    mainWindow = CreateWindowExA(0, title, title, kWindowStyle, x, y, width, height, nullptr,
                                 nullptr, instance, nullptr);
    if (!mainWindow)
        return E_FAIL;

    active = false;
    // Kept so that windowed mode can put this style back after kFullScreenStyle has replaced it.
    windowStyle = (DWORD)GetWindowLongA(mainWindow, GWL_STYLE);
    widthCorrection = heightCorrection = 0;
    SetActiveWindow(mainWindow);
    SetFocus(mainWindow);

    // The enumeration creates d3d and fills the list CreateDevice selects from, so it has to come
    // first.
    if (FAILED(EnumerateDisplayModes()))
        return E_FAIL;
    if (FAILED(CreateDevice(mainWindow)))
        return E_FAIL;

    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    if (SUCCEEDED(device->BeginScene()))
        device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    return 0;
}

D3DFORMAT CAppBase::ChosenBackBufferFormat() const
{
    return use32Bit && has32Bit ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5;
}

// The list leaves modes out, so a list index is not an adapter number: if adapter modes 0 to 3
// were skipped, modeNumbers[0] is 4.
UINT CAppBase::SelectedModeNumber() const
{
    return modeIndex >= 0 && modeIndex < modeCount ? modeNumbers[modeIndex] : 0;
}

POINT CAppBase::WindowOriginOnDesktop() const
{
    return POINT{CentredOrigin(desktopMode.Width, displayMode.Width),
                 CentredOrigin(desktopMode.Height, displayMode.Height)};
}

HRESULT CAppBase::CreateDevice(HWND window)
{
    if (!d3d)
    {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (!d3d)
        {
            ReportNoDirect3D(mainWindow);
            return E_FAIL;
        }
    }

    backBufferFormat = ChosenBackBufferFormat();
    // The enumeration used displayMode as its working variable and left the last mode it looked at
    // there, so the selected mode is read again before presentParams is derived from it.
    d3d->EnumAdapterModes(D3DADAPTER_DEFAULT, backBufferFormat, SelectedModeNumber(), &displayMode);
    FillPresentParameters();

    // An adapter that refuses mixed vertex processing gets a second try with vertices processed on
    // the CPU; the requirements box appears only when both fail.
    if (FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                 D3DCREATE_MIXED_VERTEXPROCESSING, &presentParams, &device)) &&
        FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                 D3DCREATE_SOFTWARE_VERTEXPROCESSING, &presentParams, &device)))
    {
        device = nullptr;
        ReportMinimumRequirements(mainWindow);
        return E_FAIL;
    }

    if (windowed)
    {
        // For a windowed device this is the desktop's mode. WindowOriginOnDesktop needs it, so it
        // is recorded before the window is placed.
        device->GetDisplayMode(0, &desktopMode);
        const POINT origin = WindowOriginOnDesktop();
        SetWindowLongA(mainWindow, GWL_STYLE, (LONG)windowStyle);
        SetWindowPos(mainWindow, HWND_NOTOPMOST, origin.x, origin.y,
                     (int)(displayMode.Width - widthCorrection),
                     (int)(displayMode.Height - heightCorrection), SWP_SHOWWINDOW);
    }
    else
    {
        SetWindowLongA(mainWindow, GWL_STYLE, (LONG)kFullScreenStyle);
    }

    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);

    IDirect3DSurface9* backBuffer = nullptr;
    if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) && backBuffer)
    {
        backBuffer->GetDesc(&backBufferDesc);
        // GetBackBuffer added a reference; keeping it would make a later Reset fail.
        backBuffer->Release();
    }
    return 0;
}

HRESULT CAppBase::FillPresentParameters()
{
    std::memset(&presentParams, 0, sizeof(presentParams));
    presentParams.Windowed = windowed ? TRUE : FALSE;
    presentParams.BackBufferCount = 1;
    // Discard leaves the back buffer undefined after Present, so a frame cannot build on the
    // previous one and starts with a clear.
    presentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
    presentParams.MultiSampleType = D3DMULTISAMPLE_NONE;
    presentParams.EnableAutoDepthStencil = TRUE;
    presentParams.AutoDepthStencilFormat = D3DFMT_D16;
    presentParams.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    presentParams.FullScreen_RefreshRateInHz = 0;
    presentParams.Flags = 0;
    if (windowed)
    {
        presentParams.BackBufferWidth = displayMode.Width - widthCorrection;
        presentParams.BackBufferHeight = displayMode.Height - heightCorrection;
        presentParams.BackBufferFormat = displayMode.Format;
        presentParams.hDeviceWindow = mainWindow;
    }
    else
    {
        presentParams.BackBufferWidth = displayMode.Width;
        presentParams.BackBufferHeight = displayMode.Height;
        presentParams.BackBufferFormat = displayMode.Format;
        presentParams.hDeviceWindow = nullptr;
    }
    SetCursor(nullptr);
    return 0;
}

// Each call counts as one frame. Once more than a second has passed, the count is divided by the
// real elapsed time: 90 frames in 1.5 s give 60 fps and a frameTime of 1/60 s. Until then this
// method leaves both values alone.
float CAppBase::UpdateFps()
{
    const double now = DXUTTimer(TIMER_GETABSOLUTETIME);
    // The first call only starts the measurement.
    if (fpsLastTime < 0.0)
    {
        fpsLastTime = now;
        fpsFrames = 0;
        return fps;
    }
    ++fpsFrames;
    if (now - fpsLastTime > 1.0)
    {
        fps = (float)(fpsFrames / (now - fpsLastTime));
        fpsFrames = 0;
        fpsLastTime = now;
        frameTime = 1.0f / fps;
    }
    return fps;
}

HRESULT CAppBase::ChangeDisplayMode()
{
    backBufferFormat = ChosenBackBufferFormat();
    d3d->EnumAdapterModes(D3DADAPTER_DEFAULT, backBufferFormat, SelectedModeNumber(), &displayMode);
    FillPresentParameters();
    // Reset fails while default-pool resources are still held, so RebuildDevice lets go of meshes,
    // textures and the editor font before it calls this method.
    ResetDevice();
    if (windowed)
    {
        const POINT origin = WindowOriginOnDesktop();
        SetWindowLongA(mainWindow, GWL_STYLE, (LONG)windowStyle);
        SetWindowPos(mainWindow, HWND_NOTOPMOST, origin.x, origin.y,
                     (int)(displayMode.Width - widthCorrection),
                     (int)(displayMode.Height - heightCorrection), SWP_SHOWWINDOW);
    }
    else
    {
        SetWindowLongA(mainWindow, GWL_STYLE, (LONG)kFullScreenStyle);
    }
    return 0;
}

// Applies presentParams as they stand, so new display choices need FillPresentParameters first. A
// failed reset returns early with deviceLost and backBufferDesc unchanged, and ResetInPlace uses
// the returned code to decide on a full rebuild.
HRESULT CAppBase::ResetDevice()
{
    const HRESULT hr = device->Reset(&presentParams);
    if (FAILED(hr))
        return hr;
    // A device that could be reset is no longer lost. Reset returned the render states to their
    // defaults: set the two of device creation again.
    deviceLost = false;
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    IDirect3DSurface9* backBuffer = nullptr;
    if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) && backBuffer)
    {
        backBuffer->GetDesc(&backBufferDesc);
        backBuffer->Release();
    }
    return 0;
}
