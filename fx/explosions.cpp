#include "fx/explosions.h"

// Declared until the particle effects are built.
HRESULT CExplosions::CreateBuffer(IDirect3DDevice9*)
{
    return D3D_OK;
}
void CExplosions::Update(float) {}
void CExplosions::Render(IDirect3DDevice9*) {}
void CExplosions::Release() {}
