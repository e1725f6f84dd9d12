// The device the unit suites draw on: the null backend, windowed, X8R8G8B8.
#pragma once

#include "platform/d3d9/d3d9.h"

namespace qvtest
{

// Selects the null backend before the Direct3D object is made, then creates a windowed device
// sized by the arguments, since no window handle is given. The caller releases both objects; on
// E_FAIL from the first step *device is left unwritten.
inline HRESULT CreateNullDevice(IDirect3D9** d3d, IDirect3DDevice9** device, UINT width = 1024,
                                UINT height = 768)
{
    qv::test::UseNullDevice(true);
    *d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!*d3d)
        return E_FAIL;
    D3DPRESENT_PARAMETERS pp = {};
    pp.Windowed = TRUE;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    return (*d3d)->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &pp,
                                device);
}

} // namespace qvtest
