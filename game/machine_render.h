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

// Depth writes off, colours added; the stage multiplies texture and diffuse in colour and alpha.
void BeginGlow(IDirect3DDevice9* d);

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

// The parts of the shot models.
inline constexpr SModelPart SHOT_AIRPLANE_PARTS[] = {{0, 19, TEXTURE_AIRPLANE},
                                                     {1, 19, TEXTURE_AIRPLANE},
                                                     {2, 19, TEXTURE_CABIN},
                                                     {3, 20, TEXTURE_NONE},
                                                     {4, 22, TEXTURE_NONE}};
inline constexpr SModelPart SHOT_BOMB_PARTS[] = {{1, 20, TEXTURE_NONE}, {0, 23, TEXTURE_NONE}};
inline constexpr SModelPart SHOT_SUPPLY_AIRPLANE_PARTS[] = {
    {1, 19, TEXTURE_AIRPLANE}, {2, 19, TEXTURE_AIRPLANE}, {6, 19, TEXTURE_AIRPLANE},
    {7, 19, TEXTURE_AIRPLANE}, {9, 19, TEXTURE_AIRPLANE}, {10, 19, TEXTURE_AIRPLANE},
    {8, 19, TEXTURE_CABIN},    {0, 19, TEXTURE_NONE},     {4, 19, TEXTURE_NONE},
    {3, 22, TEXTURE_NONE}};
inline constexpr SModelPart SHOT_PROPELLER[] = {{5, 20, TEXTURE_NONE}};

// The parts of one model under one world.
void DrawParts(int model, const D3DXMATRIX& world, const SModelPart* parts, int count);
template <int N> void DrawParts(int model, const D3DXMATRIX& world, const SModelPart (&parts)[N])
{
    DrawParts(model, world, parts, N);
}

// The mill on the atlas: its hub turning under its own world, the sails under theirs.
void DrawMillParts(const D3DXMATRIX& hub, const D3DXMATRIX& sails);

} // namespace machine_render
