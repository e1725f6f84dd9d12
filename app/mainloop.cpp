// The message loop: one frame per pass without a message while the application is active.
#include "app/appbase.h"
#include "app/frametime.h"

#include "platform/dxut/dxut.h"

int CAppBase::Run()
{
    CFrameTimeSmoother smoother;
    MSG msg = {};
    msg.message = WM_NULL;

    while (msg.message != WM_QUIT)
    {
        const bool gotMessage = active ? PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE
                                       : GetMessageA(&msg, nullptr, 0, 0) > 0;
        if (gotMessage)
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }

        if (deviceLost)
        {
            // Recovered devices report D3D_OK again; only a device still lost makes us wait.
            if (device && device->TestCooperativeLevel() == D3D_OK)
                deviceLost = false;
            else
                Sleep(100);
        }
        if (!active)
            continue;

        curTime = DXUTTimer(TIMER_GETABSOLUTETIME);
        frameTime = smoother.Apply((float)(curTime - prevTime), SmoothingState());

        if (quitRequest)
            PostMessageA(mainWindow, WM_CLOSE, 0, 0);

        ReadInput();
        Idle();
        if (active)
            Frame();

        prevTime = curTime;
    }
    return (int)msg.wParam;
}
