// The loading screen: sky, panel, progress bar and the two logos, laid out for 1024x768.
#include "app/gameapp.h"
#include "app/loading.h"
#include "engine/font.h"
#include "engine/splash.h"
#include "platform/d3dx9/d3dx9.h"

// Draws the loading picture through three entries. The two CAppBase methods hand their arguments
// on unchanged to DrawLoadingScreenSprites and ShowLoadingScreenFrame, while DrawIntroScreen takes
// its textures from g_font and lays them out itself. It stretches the 1024x768 layout to the
// current display mode and tints every sprite with one grey, so the whole picture fades together.
void CAppBase::DrawLoadingScreen(ID3DXSprite* sprite, IDirect3DTexture9* panel,
                                 IDirect3DTexture9* bar, IDirect3DTexture9* background,
                                 IDirect3DTexture9* developerLogo, IDirect3DTexture9* publisherLogo,
                                 int progress, int brightness)
{
    DrawLoadingScreenSprites(sprite, panel, bar, background, developerLogo, publisherLogo, progress,
                             brightness);
}

void CAppBase::ShowLoadingScreen(ID3DXSprite* sprite, IDirect3DTexture9* panel,
                                 IDirect3DTexture9* bar, IDirect3DTexture9* background,
                                 IDirect3DTexture9* developerLogo, IDirect3DTexture9* publisherLogo,
                                 int progress, int brightness)
{
    ShowLoadingScreenFrame(sprite, panel, bar, background, developerLogo, publisherLogo, progress,
                           brightness);
}

void DrawIntroScreen(int brightness)
{
    const float w = float(g_app.displayMode.Width), h = float(g_app.displayMode.Height);
    const float sx = w / 1024, sy = h / 768;
    const D3DCOLOR colour = Grey(brightness);
    CFont& f = g_font;
    // The sky goes first because the later sprites lie over it.
    f.DrawSprite(f.loadingSky, 0, 0, sx, sy, colour);
    // Factors such as 0.52 share out the space the sprite leaves free, so the layout scales
    // evenly: x is 768 * 0.52 = 399.36 at width 1024 and 499.2 at 1280.
    f.DrawSprite(f.loadingBackground, (w - 256 * sx) * 0.52f, (h - 276 * sy) * 0.5f, sx, sy,
                 colour);
    f.DrawSpriteCellRotated(f.loadingProgressBar, (w - 256 * sx) * 0.52f, (h - 32 * sy) * 0.6f, sx,
                            sy, colour, 256, 32, 0, 1, 0);
    f.DrawSprite(f.developerLogo, (w - 184 * sx) * 0.097f, (h - 184 * sy) * 0.9f, 0.5f * sx,
                 0.5f * sy, colour);
    f.DrawSprite(f.publisherLogo, (w - 184 * sx) * 0.9f, (h - 184 * sy) * 0.9f, 0.5f * sx,
                 0.5f * sy, colour);
}
