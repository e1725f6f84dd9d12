// A pool of particle effects. Declared until the effects are built: the pool exists, its
// operations do nothing yet.
#pragma once

#include "platform/d3d9/d3d9.h"

class CExplosions
{
public:
    HRESULT CreateBuffer(IDirect3DDevice9* device);
    void Update(float dt);
    void Render(IDirect3DDevice9* device);
    void Release();
};

extern CExplosions g_explosions;
