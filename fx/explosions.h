// A pool of particle effects. Declared until the effects are built: the pool exists, its
// operations do nothing yet.
#pragma once

#include "platform/d3d9/d3d9.h"

class CExplosions
{
public:
    HRESULT CreateBuffer(IDirect3DDevice9* device);
    // A burst or an emitter of that type at (x, y, z); the directed one carries a direction.
    bool Add(IDirect3DDevice9* device, float x, float y, float z, D3DCOLOR colour, int type,
             int texture);
    bool AddDirected(IDirect3DDevice9* device, float x, float y, float z, float dx, float dy,
                     float dz, D3DCOLOR colour, int type, int texture);
    void Update(float dt);
    void Render(IDirect3DDevice9* device);
    // Every effect freed.
    bool Clear();
    // The glow of a lamp block that was hit grows livelier.
    void UpdateBlockEmitter();
    void Release();
};

extern CExplosions g_explosions;
