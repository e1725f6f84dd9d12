// The frame and the release of everything at window destruction.
#include "app/gameapp.h"

// Until the game states exist the frame only shows a black picture (and resets a device that
// came back from a loss).
HRESULT CGameApp::Frame()
{
    if (device->TestCooperativeLevel() == D3DERR_DEVICENOTRESET)
        ResetDevice();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    if (SUCCEEDED(device->BeginScene()))
        device->EndScene();
    if (device->Present(nullptr, nullptr, nullptr, nullptr) == D3DERR_DEVICELOST)
        deviceLost = true;
    return 0;
}

// Declared until the game objects exist: nothing to release yet.
void CGameApp::Cleanup() {}
