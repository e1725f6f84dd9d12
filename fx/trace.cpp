#include "fx/trace.h"

// Declared until the traces are built.
void CTrace::LoadSettings(int) {}
bool CTrace::Create(IDirect3DDevice9*, const D3DXVECTOR3&)
{
    return true;
}
void CTrace::Update(float, const D3DXVECTOR3&) {}
bool CTrace::Render(IDirect3DDevice9*)
{
    return true;
}
bool CTrace::Release()
{
    ReleaseAll();
    return true;
}
