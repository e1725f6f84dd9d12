// The loading screen: sky, panel, progress bar and the two logos, laid out for 1024x768.
#include "app/gameapp.h"
#include "app/loading.h"
#include "engine/font.h"
#include "platform/d3dx9/d3dx9.h"

namespace
{

D3DCOLOR Grey(int brightness)
{
    return 0xFF000000u + 0x010101u * DWORD(brightness);
}

} // namespace

void CAppBase::DrawLoadingScreen(ID3DXSprite* sprite, IDirect3DTexture9* panel,
                                 IDirect3DTexture9* bar, IDirect3DTexture9* background,
                                 IDirect3DTexture9* developerLogo, IDirect3DTexture9* publisherLogo,
                                 int progress, int brightness)
{
    if (!sprite)
        return;
    const float w = float(displayMode.Width), h = float(displayMode.Height);
    const float sx = w / 1024, sy = h / 768;
    const D3DCOLOR colour = Grey(brightness);
    const D3DXVECTOR2 scale(sx, sy), logoScale(sx / 2, sy / 2);

    const D3DXVECTOR2 origin(0, 0);
    sprite->Draw(background, nullptr, &scale, nullptr, 0, &origin, colour);

    const RECT panelRect = {0, 0, 256, 192};
    const D3DXVECTOR2 panelAt((w - 256 * sx) * 0.52f, (h - 276 * sy) * 0.5f);
    sprite->Draw(panel, &panelRect, &scale, nullptr, 0, &panelAt, colour);

    const RECT empty = {0, 0, 256, 32};
    const RECT filled = {0, 32, LONG(float(progress) * 25.6f), 64};
    const D3DXVECTOR2 barAt((w - 256 * sx) * 0.52f, (h - 32 * sy) * 0.6f);
    sprite->Draw(bar, &empty, &scale, nullptr, 0, &barAt, colour);
    sprite->Draw(bar, &filled, &scale, nullptr, 0, &barAt, colour);

    const D3DXVECTOR2 developerAt((w - 184 * sx) * 0.097f, (h - 184 * sy) * 0.9f);
    const D3DXVECTOR2 publisherAt((w - 184 * sx) * 0.9f, (h - 184 * sy) * 0.9f);
    sprite->Draw(developerLogo, nullptr, &logoScale, nullptr, 0, &developerAt, colour);
    sprite->Draw(publisherLogo, nullptr, &logoScale, nullptr, 0, &publisherAt, colour);
}

void CAppBase::ShowLoadingScreen(ID3DXSprite* sprite, IDirect3DTexture9* panel,
                                 IDirect3DTexture9* bar, IDirect3DTexture9* background,
                                 IDirect3DTexture9* developerLogo, IDirect3DTexture9* publisherLogo,
                                 int progress, int brightness)
{
    if (!device)
        return;
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    if (SUCCEEDED(device->BeginScene()))
    {
        if (sprite)
        {
            sprite->Begin(D3DXSPRITE_ALPHABLEND);
            DrawLoadingScreen(sprite, panel, bar, background, developerLogo, publisherLogo,
                              progress, brightness);
            sprite->End();
        }
        device->EndScene();
    }
    device->Present(nullptr, nullptr, nullptr, nullptr);
}

void DrawIntroScreen(int brightness)
{
    const float w = float(g_app.displayMode.Width), h = float(g_app.displayMode.Height);
    const float sx = w / 1024, sy = h / 768;
    const D3DCOLOR colour = Grey(brightness);
    CFont& f = g_font;
    f.DrawSprite(f.loadingSky, 0, 0, sx, sy, colour);
    f.DrawSprite(f.loadingBackground, (w - 256 * sx) * 0.52f, (h - 276 * sy) * 0.5f, sx, sy,
                 colour);
    f.DrawSpriteCellRotated(f.loadingProgressBar, (w - 256 * sx) * 0.52f, (h - 32 * sy) * 0.6f, sx,
                            sy, colour, 256, 32, 0, 1, 0);
    f.DrawSprite(f.developerLogo, (w - 184 * sx) * 0.097f, (h - 184 * sy) * 0.9f, 0.5f * sx,
                 0.5f * sy, colour);
    f.DrawSprite(f.publisherLogo, (w - 184 * sx) * 0.9f, (h - 184 * sy) * 0.9f, 0.5f * sx,
                 0.5f * sy, colour);
}
