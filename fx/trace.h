// A ball's tail, a point-sprite effect of its own. Declared until the traces are built: the
// record exists inside every ball and holds no points yet.
#pragma once

#include "fx/emitter.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9math.h"

class CTrace final : public CEmitter
{
public:
    void LoadSettings(int style);
    bool Create(IDirect3DDevice9* device, const D3DXVECTOR3& ballPosition);
    void Update(float step, const D3DXVECTOR3& ballPosition);
    bool Render(IDirect3DDevice9* device);
    // Buffer and points released, count 0.
    bool Release();
};
