// The sky behind the level: a cube for backgrounds 0 and 1, a sphere for 2..10.
#pragma once

#include "platform/d3d9/d3d9.h"

void DrawSky(IDirect3DDevice9* device);
