// What the bat's drawings share: the matrices they are built from and the model parts drawn
// subset by subset with a material slot (or the model's own material) and a texture.
#pragma once

#include "game/machine.h"

namespace machine_render
{

D3DXMATRIX Scaling(float x, float y, float z);
D3DXMATRIX Translation(float x, float y, float z);
D3DXMATRIX Translation(const D3DXVECTOR3& v);
D3DXMATRIX RollZ(float angle);  // about z
D3DXMATRIX YawY(float angle);   // about y
D3DXMATRIX PitchX(float angle); // about x
D3DXMATRIX Turn(float yaw, float pitch, float roll);
D3DXMATRIX Scene();

// Textures of the parts.
enum EPartTexture
{
    TEXTURE_NONE,
    TEXTURE_PAD,
    TEXTURE_AIRPLANE,
    TEXTURE_CABIN,
    TEXTURE_ATLAS, // "bt_1.jpg"
};

// A material slot of the machine, or OWN_MATERIAL + k for the model file's k-th material.
constexpr int OWN_MATERIAL = 100;

struct SModelPart
{
    DWORD subset;
    int material;
    EPartTexture texture;
};

// The parts of one model under one world.
void DrawParts(int model, const D3DXMATRIX& world, const SModelPart* parts, int count);
template <int N> void DrawParts(int model, const D3DXMATRIX& world, const SModelPart (&parts)[N])
{
    DrawParts(model, world, parts, N);
}

} // namespace machine_render
