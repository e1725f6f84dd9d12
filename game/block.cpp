/*
 * Derives a block's materials, mesh and cell span from its colour, state, type code and half
 * sizes. Materials and mesh data are stored, so after a direct write to the colour, state or type
 * the matching update method must run, or the old look stays.
 */
#include "game/block.h"

#include "engine/material.h"

CBlock::CBlock()
{
    BuildCrateMaterials();
    UpdateColorMaterial(colour);
}

void CBlock::BuildCrateMaterials()
{
    MaterialFromColor(&whiteMaterial, 0xFFFFFFFF);
    MaterialFromColor(&blueMaterial, 0xFF0000FF);
    MaterialFromColor(&redMaterial, 0xFFFF0000);
    MaterialFromColor(&greyMaterial, 0xFF111111);
}

void CBlock::SetColor(D3DCOLOR c)
{
    colour = c;
    UpdateColorMaterial(c);
}

void CBlock::UpdateColorMaterial(D3DCOLOR c)
{
    MaterialFromColorSpec(&colorMaterial, c, 0.15f);
}

void CBlock::UpdateStateMaterial()
{
    const float s = state ? 0.0f : 1.0f;
    stateMaterial = {};
    stateMaterial.Diffuse = stateMaterial.Ambient = {s, 1 - s, 0, 1};
    stateMaterial.Specular = {1, 1, 1, 0};
    stateMaterial.Power = 100;
}

bool CBlock::SwitchOnOff()
{
    state = state ? 0 : 1;
    UpdateStateMaterial();
    return state != 0;
}

void CBlock::SetMeshFromType()
{
    // Set the type and hit points first. An unknown type takes its subsets from the hit points,
    // gets zero rotation and keeps its mesh id.
    const SBlockType* t = FindBlockType(type);
    // Two halves of a bobbing block, the one look of the indestructible one, else as many
    // subsets as hit points.
    subsetCount = t && t->Bobs() ? 2 : t && t->IsIndestructible() ? 1 : hitPoints;
    yaw = pitch = roll = 0;
    if (!t)
        return;
    meshId = t->meshId;
    yaw = t->yaw;
    pitch = t->pitch;
    roll = t->roll;
}

int CBlock::CellColumns() const
{
    // Fractions are dropped: a half width of 18 gives 3 columns, and 4 gives 0, raised to 1.
    const int n = int(halfWidth / 6);
    return n > 0 ? n : 1;
}

int CBlock::CellRows() const
{
    const int n = int(halfHeight / 3);
    return n > 0 ? n : 1;
}

int CBlock::CellLayers() const
{
    const int n = int(halfDepth / 3);
    return n > 0 ? n : 1;
}

bool CBlock::IsLarge() const
{
    // A block of exactly one cell, 6 by 3 by 3, is not large.
    return halfWidth > 6 || halfHeight > 3 || halfDepth > 3;
}
