// The splash pictures of the first load, in a frame loop of their own before the message loop.
#include "engine/splash.h"

#include "engine/appstate.h"
#include "engine/font.h"
#include "engine/input.h"
#include "platform/dinput/dinput.h"
#include "platform/dxut/dxut.h"

// hold doubles as the phase: above zero the stage fades in and then waits, at zero it fades out.
// At 500 per second and a dt of 0.1 the brightness goes 50, 100 .. 250, then 300 is cut to 255 and
// hold drops from 2 to 1.9 in the same pass.
void StepSplash(SSplashState& s, float dt, const std::function<bool()>& skipHeld)
{
    const bool last = s.stage == s.stageCount - 1;
    if (!last && !s.skip && skipHeld())
        s.skip = true;

    if (s.hold > 0 && !s.skip)
    {
        s.brightness += SPLASH_FADE_SPEED * dt;
        if (s.brightness >= 255)
        {
            s.brightness = 255;
            // The loading screen ends the sequence at full brightness, without a hold or a
            // fade-out.
            if (last)
            {
                s.done = true;
                return;
            }
            s.hold -= dt;
            if (s.hold < 0)
                s.hold = 0;
        }
        return;
    }

    // Reached with hold used up or on a skip, which fades out from whatever brightness the picture
    // had got to.
    s.brightness -= SPLASH_FADE_SPEED * dt;
    if (s.brightness > 0)
        return;
    s.brightness = 0;
    s.hold = SPLASH_HOLD;
    // With two pictures stageCount is 3: from stage 0 a skip leads to 2, a full hold to 1.
    s.stage = s.skip ? s.stageCount - 1 : s.stage + 1;
    // Left set, it would keep the loading screen out of the fade-in branch and the sequence would
    // not end.
    s.skip = false;
}

D3DCOLOR Grey(int brightness)
{
    // The multiplication copies the value into red, green and blue: 128 gives 0xFF808080. Above
    // 255 it would carry into the next channel.
    return 0xFF000000u + 0x010101u * DWORD(brightness);
}

void DrawLoadingScreenSprites(ID3DXSprite* sprite, IDirect3DTexture9* panel, IDirect3DTexture9* bar,
                              IDirect3DTexture9* background, IDirect3DTexture9* developerLogo,
                              IDirect3DTexture9* publisherLogo, int progress, int brightness)
{
    if (!sprite)
        return;
    const float w = float(g_app.displayMode.Width), h = float(g_app.displayMode.Height);
    // Positions and sizes are laid out for 1024 x 768 and stretched to the display mode, each axis
    // by itself.
    const float sx = w / 1024, sy = h / 768;
    const D3DCOLOR colour = Grey(brightness);
    const D3DXVECTOR2 scale(sx, sy), logoScale(sx / 2, sy / 2);

    const D3DXVECTOR2 origin(0, 0);
    sprite->Draw(background, nullptr, &scale, nullptr, 0, &origin, colour);

    const RECT panelRect = {0, 0, 256, 192};
    // The factor is a share of the space left over: at 1024 x 768, (1024 - 256) * 0.52 gives x
    // 399.36 and (768 - 276) * 0.5 gives y 246.
    const D3DXVECTOR2 panelAt((w - 256 * sx) * 0.52f, (h - 276 * sy) * 0.5f);
    sprite->Draw(panel, &panelRect, &scale, nullptr, 0, &panelAt, colour);

    const RECT empty = {0, 0, 256, 32};
    // Rows 32 to 64 of the bar texture, cut to the progress: 5 gives 128 pixels, 10 the full 256.
    // Drawn after the empty bar at the same place, so it covers it from the left.
    const RECT filled = {0, 32, LONG(float(progress) * 25.6f), 64};
    const D3DXVECTOR2 barAt((w - 256 * sx) * 0.52f, (h - 32 * sy) * 0.6f);
    sprite->Draw(bar, &empty, &scale, nullptr, 0, &barAt, colour);
    sprite->Draw(bar, &filled, &scale, nullptr, 0, &barAt, colour);

    const D3DXVECTOR2 developerAt((w - 184 * sx) * 0.097f, (h - 184 * sy) * 0.9f);
    const D3DXVECTOR2 publisherAt((w - 184 * sx) * 0.9f, (h - 184 * sy) * 0.9f);
    sprite->Draw(developerLogo, nullptr, &logoScale, nullptr, 0, &developerAt, colour);
    sprite->Draw(publisherLogo, nullptr, &logoScale, nullptr, 0, &publisherAt, colour);
}

void ShowLoadingScreenFrame(ID3DXSprite* sprite, IDirect3DTexture9* panel, IDirect3DTexture9* bar,
                            IDirect3DTexture9* background, IDirect3DTexture9* developerLogo,
                            IDirect3DTexture9* publisherLogo, int progress, int brightness)
{
    IDirect3DDevice9* device = g_app.device;
    if (!device)
        return;
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    if (SUCCEEDED(device->BeginScene()))
    {
        if (sprite)
        {
            sprite->Begin(D3DXSPRITE_ALPHABLEND);
            DrawLoadingScreenSprites(sprite, panel, bar, background, developerLogo, publisherLogo,
                                     progress, brightness);
            // End flushes the batched sprites, so it has to come before EndScene.
            sprite->End();
        }
        device->EndScene();
    }
    device->Present(nullptr, nullptr, nullptr, nullptr);
}

void CFont::ShowSplashScreens(float scaleX, float scaleY, const D3DXIMAGE_INFO& splash1,
                              const D3DXIMAGE_INFO& splash2)
{
    struct SPicture
    {
        IDirect3DTexture9* texture;
        const D3DXIMAGE_INFO* info;
    };
    SPicture pictures[2];
    int count = 0;
    // The picture at index 1 is shown first. A null one is left out, and with neither the function
    // returns without the loading screen's fade.
    if (splashPictures[1])
        pictures[count++] = {splashPictures[1], &splash2};
    if (splashPictures[0])
        pictures[count++] = {splashPictures[0], &splash1};
    if (count == 0)
        return;

    IDirect3DDevice9* device = g_app.device;
    auto skipHeld = []
    {
        // Polled here on each call, so a pass that asks sees the current keys and buttons.
        g_input.ReadKeyboard();
        g_input.ReadMouse();
        return g_input.IsKeyDown(DIK_ESCAPE) || g_input.IsKeyDown(DIK_RETURN) ||
               g_input.IsKeyDown(DIK_SPACE) || g_input.IsButtonDown(0) || g_input.IsButtonDown(1);
    };

    SSplashState s;
    s.stageCount = count + 1;
    double previous = DXUTTimer(TIMER_GETABSOLUTETIME);
    while (!s.done)
    {
        const double now = DXUTTimer(TIMER_GETABSOLUTETIME);
        const float dt = float(now - previous);
        previous = now;
        // Stepped before drawing, so time goes on even when BeginScene fails, and the pass that
        // sets done still draws its frame at full brightness.
        StepSplash(s, dt, skipHeld);

        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0);
        if (FAILED(device->BeginScene()))
            continue;
        const int brightness = int(s.brightness);
        if (sprite)
        {
            sprite->Begin(D3DXSPRITE_ALPHABLEND);
            if (s.stage < count)
            {
                const SPicture& p = pictures[s.stage];
                // Stretches the picture to 1024 x 768 before scaleX and scaleY apply: a width of
                // 512 gives 2. A zero size falls back to 1 instead of dividing by zero.
                const float fx = p.info->Width != 0 ? 1024.0f / float(p.info->Width) : 1.0f;
                const float fy = p.info->Height != 0 ? 768.0f / float(p.info->Height) : 1.0f;
                const D3DXVECTOR2 scaling(scaleX * fx, scaleY * fy), origin(0, 0);
                sprite->Draw(p.texture, nullptr, &scaling, nullptr, 0, &origin, Grey(brightness));
            }
            else
            {
                // loadingBackground fills the panel slot and loadingSky the background slot.
                DrawLoadingScreenSprites(sprite, loadingBackground, loadingProgressBar, loadingSky,
                                         developerLogo, publisherLogo, 0, brightness);
            }
            sprite->End();
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
}
