// A ball's tail. Declared until the traces are built: the record exists inside every ball, its
// operations do nothing and it holds no points.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9math.h"

class CTrace
{
public:
    void LoadSettings(int style);
    bool Create(IDirect3DDevice9* device, const D3DXVECTOR3& ballPosition);
    void Update(float step, const D3DXVECTOR3& ballPosition);
    bool Render(IDirect3DDevice9* device);
    bool Release();
    void RestoreDeviceObjects();

    int count = 0; // points of the tail
};
