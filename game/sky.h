// The sky behind the level: a cube for backgrounds 0 and 1, a sphere for 2..10.
#pragma once

#include "platform/d3d9/d3d9.h"

void DrawSky(IDirect3DDevice9* device);
// The same behind what was drawn before it (the base plane): depth-tested, so that the pixels
// already covered are not filled again; the texture addresses wrap again afterwards, as the base
// plane left them for what follows.
void DrawSkyBehind(IDirect3DDevice9* device);
