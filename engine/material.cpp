/*
 * Fills caller-owned structures in place and returns the same pointer, so a call can stand inside
 * an expression.
 */
#include "engine/material.h"

D3DMATERIAL9* MaterialFromColorSpec(D3DMATERIAL9* material, D3DCOLOR colour, float specular)
{
    const float k = 1.0f / 255.0f;
    // Unpacks ARGB bytes to 0..1: 0xFF804000 gives red 128/255 = 0.50, green 64/255 = 0.25, blue 0
    // and alpha 1.
    const D3DCOLORVALUE c = {(float)((colour >> 16) & 0xFF) * k, (float)((colour >> 8) & 0xFF) * k,
                             (float)(colour & 0xFF) * k, (float)((colour >> 24) & 0xFF) * k};
    material->Diffuse = c;
    material->Ambient = c;
    material->Specular = {specular, specular, specular, 0.0f};
    material->Emissive = {0.0f, 0.0f, 0.0f, 0.0f};
    material->Power = 100.0f;
    return material;
}

D3DMATERIAL9* MaterialFromColor(D3DMATERIAL9* material, D3DCOLOR colour)
{
    return MaterialFromColorSpec(material, colour, 1.0f);
}

D3DXVECTOR3* SetVector3(D3DXVECTOR3* v, float x, float y, float z)
{
    v->x = x;
    v->y = y;
    v->z = z;
    return v;
}
