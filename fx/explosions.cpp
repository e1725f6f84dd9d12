#include "fx/explosions.h"

#include "engine/pending.h"

// Declared until the particle effects are built.
HRESULT CExplosions::CreateBuffer(IDirect3DDevice9*)
{
    return D3D_OK;
}

bool CExplosions::Add(IDirect3DDevice9*, float, float, float, D3DCOLOR, int, int)
{
    Pending("CExplosions::Add");
    return false;
}

bool CExplosions::AddDirected(IDirect3DDevice9*, float, float, float, float, float, float, D3DCOLOR,
                              int, int)
{
    Pending("CExplosions::AddDirected");
    return false;
}

bool CExplosions::Clear()
{
    Pending("CExplosions::Clear");
    return true; // an empty pool is clear
}

void CExplosions::UpdateBlockEmitter()
{
    Pending("CExplosions::UpdateBlockEmitter");
}

void CExplosions::Update(float) {}
void CExplosions::Render(IDirect3DDevice9*) {}
void CExplosions::Release() {}
