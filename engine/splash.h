// The start-up splash sequence (each picture fades in, holds and fades out, then the loading
// screen fades in at progress 0 and the sequence ends) and the loading screen's frames.
#pragma once

#include "platform/d3dx9/d3dx9.h"

#include <functional>

struct SSplashState
{
    int stage = 0;      // 0 .. stageCount - 1; the last is the loading screen
    int stageCount = 1; // pictures + 1
    float brightness = 0;
    float hold = 2;
    bool skip = false; // held key or button seen: on to the loading screen
    bool done = false;
};

static constexpr float SPLASH_FADE_SPEED = 500; // brightness per second
static constexpr float SPLASH_HOLD = 2;         // seconds at full brightness

// One pass of dt seconds; skipHeld is asked on picture stages while no skip is requested.
void StepSplash(SSplashState& s, float dt, const std::function<bool()>& skipHeld);

// The loading screen's sprites at progress 0..10 (0..256 pixels of the bar) and brightness
// 0..255, into an open sprite batch, laid out for the display mode.
void DrawLoadingScreenSprites(ID3DXSprite* sprite, IDirect3DTexture9* panel, IDirect3DTexture9* bar,
                              IDirect3DTexture9* background, IDirect3DTexture9* developerLogo,
                              IDirect3DTexture9* publisherLogo, int progress, int brightness);
// One whole frame of the loading screen.
void ShowLoadingScreenFrame(ID3DXSprite* sprite, IDirect3DTexture9* panel, IDirect3DTexture9* bar,
                            IDirect3DTexture9* background, IDirect3DTexture9* developerLogo,
                            IDirect3DTexture9* publisherLogo, int progress, int brightness);
// Opaque grey of that brightness, 0..255: the fades' colour.
D3DCOLOR Grey(int brightness);
