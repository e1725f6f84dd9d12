// The splash pictures of the first load, in a frame loop of their own before the message loop.
#include "app/splash.h"

#include "app/gameapp.h"
#include "engine/font.h"
#include "engine/input.h"
#include "platform/dinput/dinput.h"
#include "platform/dxut/dxut.h"

// Plays the splash pictures and then the loading screen as a timed sequence. ShowSplashScreens
// measures the time between passes, lets StepSplash move stage and brightness on, and draws
// whatever the state then says. StepSplash touches no device and learns of keys only through
// skipHeld, so timing and drawing stay separate.
void StepSplash(SSplashState& s, float dt, const std::function<bool()>& skipHeld)
{
    const bool last = s.stage == s.stageCount - 1;
    if (!last && !s.skip && skipHeld())
        s.skip = true;

    // A positive hold means fading in or holding; once it reaches 0, or a skip is seen, the passes
    // fall through to the fade-out.
    if (s.hold > 0 && !s.skip)
    {
        s.brightness += SPLASH_FADE_SPEED * dt;
        if (s.brightness >= 255)
        {
            s.brightness = 255;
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

    // The fade-out starts from the present brightness: a skip at 100 is dark after 0.2 seconds, a
    // full picture after 0.51.
    s.brightness -= SPLASH_FADE_SPEED * dt;
    if (s.brightness > 0)
        return;
    s.brightness = 0;
    s.hold = SPLASH_HOLD;
    // With two pictures stageCount is 3, so a skip on stage 0 goes to 2 instead of 1.
    s.stage = s.skip ? s.stageCount - 1 : s.stage + 1;
    s.skip = false;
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
    // The second picture is shown first; each entry keeps its own info because a missing texture
    // shifts the positions.
    if (splashPictures[1])
        pictures[count++] = {splashPictures[1], &splash2};
    if (splashPictures[0])
        pictures[count++] = {splashPictures[0], &splash1};
    if (count == 0)
        return;

    IDirect3DDevice9* device = g_app.device;
    auto skipHeld = []
    {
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
        StepSplash(s, dt, skipHeld);

        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0);
        // The state has already moved on, so the sequence still ends in time when scenes cannot
        // begin.
        if (FAILED(device->BeginScene()))
            continue;
        const int brightness = int(s.brightness);
        if (sprite)
        {
            sprite->Begin(D3DXSPRITE_ALPHABLEND);
            if (s.stage < count)
            {
                const SPicture& p = pictures[s.stage];
                // Stretches any picture size to 1024x768, so a width of 512 gives 2; a zero size
                // keeps 1 to avoid the division.
                const float fx = p.info->Width != 0 ? 1024.0f / float(p.info->Width) : 1.0f;
                const float fy = p.info->Height != 0 ? 768.0f / float(p.info->Height) : 1.0f;
                const D3DXVECTOR2 scaling(scaleX * fx, scaleY * fy), origin(0, 0);
                // Brightness stays within 0 to 255, so no byte carries into the next: 128 gives
                // 0xFF808080.
                sprite->Draw(p.texture, nullptr, &scaling, nullptr, 0, &origin,
                             0xFF000000u + 0x010101u * DWORD(brightness));
            }
            else
            {
                g_gameApp.DrawLoadingScreen(sprite, loadingBackground, loadingProgressBar,
                                            loadingSky, developerLogo, publisherLogo, 0,
                                            brightness);
            }
            sprite->End();
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
}
