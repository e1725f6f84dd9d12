// Devices the suites draw on: windowed, X8R8G8B8, on a window of their own.
#pragma once

#include "platform/d3d9/d3d9.h"

namespace qv::test
{

// Windowed parameters; with `depth`, a 16-bit depth buffer and presenting at once (the GL
// suites' device).
inline D3DPRESENT_PARAMETERS WindowedParams(UINT width, UINT height, bool depth)
{
    D3DPRESENT_PARAMETERS pp = {};
    pp.Windowed = TRUE;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    if (depth)
    {
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D16;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    }
    return pp;
}

inline HRESULT CreateDevice(bool null, IDirect3D9** d3d, IDirect3DDevice9** device,
                            D3DPRESENT_PARAMETERS pp)
{
    qv::test::UseNullDevice(null);
    *d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!*d3d)
        return E_FAIL;
    return (*d3d)->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &pp,
                                device);
}

// The unit suites' device: the null backend.
inline HRESULT CreateNullDevice(IDirect3D9** d3d, IDirect3DDevice9** device, UINT width = 1024,
                                UINT height = 768)
{
    return CreateDevice(true, d3d, device, WindowedParams(width, height, false));
}

// The GL suites' device.
inline HRESULT CreateGlDevice(IDirect3D9** d3d, IDirect3DDevice9** device, UINT width, UINT height)
{
    return CreateDevice(false, d3d, device, WindowedParams(width, height, true));
}

} // namespace qv::test
