// Materials made from one ARGB colour, and the vector helper of the level reader.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9math.h"

// Diffuse and ambient = the colour, specular white, no emission, power 100.
D3DMATERIAL9* MaterialFromColor(D3DMATERIAL9* material, D3DCOLOR colour);
// The same with specular (s, s, s, 0).
D3DMATERIAL9* MaterialFromColorSpec(D3DMATERIAL9* material, D3DCOLOR colour, float specular);
D3DXVECTOR3* SetVector3(D3DXVECTOR3* v, float x, float y, float z);
