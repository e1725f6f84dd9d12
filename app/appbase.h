// The application framework: main window, Direct3D object and device, display modes, the
// message loop and the frame clock. CGameApp derives from it.
#pragma once

#include "engine/appstate.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/win32.h"

#include <functional>

// Bits per colour channel of a back-buffer or display format; 0 for any other format.
unsigned ColorBitsOfFormat(D3DFORMAT format);

// Left or top edge that centres size on a desktop; 0 when the desktop is not larger.
int CentredOrigin(UINT desktopSize, UINT size);

// The failure boxes of device set-up: Direct3D missing (with its download page), and the
// minimum-requirements error.
void ReportNoDirect3D(HWND window);
void ReportMinimumRequirements(HWND window);

// What the mode enumeration asks of the adapter (the default adapter, HAL device).
struct SAdapterModes
{
    std::function<bool(D3DFORMAT)> supportsFullScreen;            // CheckDeviceType
    std::function<UINT(D3DFORMAT)> modeCount;                     // GetAdapterModeCount
    std::function<bool(D3DFORMAT, UINT, D3DDISPLAYMODE*)> modeAt; // EnumAdapterModes
};

struct ID3DXSprite;

class CAppBase : public CAppState
{
public:
    CAppBase();
    virtual ~CAppBase();

    virtual void Cleanup() {}
    virtual LRESULT MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual int Run();
    virtual HRESULT Frame() { return 0; }
    virtual void ReadInput() {}
    virtual HRESULT Idle() { return 0; }
    virtual void ReleaseDevice();

    HRESULT CreateMainWindow(HINSTANCE instance, bool settingsLoaded);
    HRESULT EnumerateDisplayModes();
    // Steps of the enumeration after the Direct3D object exists; the adapter is given so that
    // the list can be built from any mode table.
    HRESULT ListDisplayModes(const SAdapterModes& adapter);
    HRESULT CreateDevice(HWND window);
    HRESULT FillPresentParameters();
    float UpdateFps();
    HRESULT ChangeDisplayMode();
    HRESULT ResetDevice();
    // The loading screen at progress 0..10 (0..256 pixels of the bar) and brightness 0..255:
    // drawn into an open frame and sprite batch, or as one whole frame of its own.
    void DrawLoadingScreen(ID3DXSprite* sprite, IDirect3DTexture9* panel, IDirect3DTexture9* bar,
                           IDirect3DTexture9* background, IDirect3DTexture9* developerLogo,
                           IDirect3DTexture9* publisherLogo, int progress, int brightness);
    void ShowLoadingScreen(ID3DXSprite* sprite, IDirect3DTexture9* panel, IDirect3DTexture9* bar,
                           IDirect3DTexture9* background, IDirect3DTexture9* developerLogo,
                           IDirect3DTexture9* publisherLogo, int progress, int brightness);

    // X8R8G8B8 when 32-bit colour is chosen and available, else R5G6B5.
    D3DFORMAT ChosenBackBufferFormat() const;
    // The adapter's number of the selected list entry; 0 when the list is empty.
    UINT SelectedModeNumber() const;
    // Window position of a windowed mode on the recorded desktop (each 0 when it does not fit).
    POINT WindowOriginOnDesktop() const;

    bool settingsLoaded = false;
    const char* title = "";
    DWORD windowStyle = 0;
    UINT createWidth = 1024, createHeight = 768;
    D3DFORMAT backBufferFormat = D3DFMT_R5G6B5;
    // Seconds of the timer's absolute clock; double so that a long-running clock keeps
    // millisecond steps.
    double prevTime = 0.0, curTime = 0.0;
    float frameTime = 0.0f;
    HANDLE mutex = nullptr;
    D3DPRESENT_PARAMETERS presentParams = {};
    UINT minColorBits = 5, minWidth = 640, minHeight = 480;
    float introTimer = 0.0f;
    bool introStarted = false;
    float introBrightness = 255.0f; // of the fading loading screen, 255 at start

    // UpdateFps state; its result is the state's fps.
    int fpsFrames = 0;
    double fpsLastTime = -1.0;

protected:
    // The game state the loop smooths frame times for (0: none).
    virtual int SmoothingState() const { return 0; }
};

// The application object the window procedure forwards to; set by the constructor.
extern CAppBase* g_currentApp;

LRESULT CALLBACK AppWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
