// Textures whose texels are written the first time they are needed: a lock of any level, or a
// draw with the texture on a stage. Until then the texture holds no texel storage.
#pragma once

#include "platform/d3d9/d3d9.h"

#include <functional>

namespace qv::d3d9
{

// Writes every level through LockRect and UnlockRect, as a loader filling the texture at once.
using TexelWriter = std::function<void(IDirect3DTexture9*)>;

// CreateTexture with the same arguments and results; the texels are left to `write`. On a
// device of another kind the texture is created and written at once.
HRESULT CreateTextureOnDemand(IDirect3DDevice9* device, UINT width, UINT height, UINT levels,
                              DWORD usage, D3DFORMAT format, D3DPOOL pool, TexelWriter write,
                              IDirect3DTexture9** texture);

// True while the texture's texels have not been written yet.
bool TexelsPending(IDirect3DTexture9* texture);

} // namespace qv::d3d9
