#include "game/block.h"

#include "game/blocktypes.h"

namespace
{

D3DCOLORVALUE ColorValue(D3DCOLOR c)
{
    return {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
            ((c >> 24) & 0xFF) / 255.0f};
}

// Diffuse and ambient from the colour, white specular, power 100.
D3DMATERIAL9 PlainMaterial(D3DCOLOR c)
{
    D3DMATERIAL9 m{};
    m.Diffuse = m.Ambient = ColorValue(c);
    m.Specular = {1, 1, 1, 0};
    m.Power = 100;
    return m;
}

} // namespace

CBlock::CBlock()
{
    BuildCrateMaterials();
    UpdateColorMaterial(colour);
}

void CBlock::BuildCrateMaterials()
{
    whiteMaterial = PlainMaterial(0xFFFFFFFF);
    blueMaterial = PlainMaterial(0xFF0000FF);
    redMaterial = PlainMaterial(0xFFFF0000);
    greyMaterial = PlainMaterial(0xFF111111);
}

void CBlock::SetColor(D3DCOLOR c)
{
    colour = c;
    UpdateColorMaterial(c);
}

void CBlock::UpdateColorMaterial(D3DCOLOR c)
{
    colorMaterial = {};
    colorMaterial.Diffuse = colorMaterial.Ambient = ColorValue(c);
    colorMaterial.Specular = {0.15f, 0.15f, 0.15f, 0};
    colorMaterial.Power = 100;
}

void CBlock::UpdateStateMaterial()
{
    const float s = state ? 0.0f : 1.0f;
    stateMaterial = {};
    stateMaterial.Diffuse = stateMaterial.Ambient = {s, 1 - s, 0, 1};
    stateMaterial.Specular = {1, 1, 1, 0};
    stateMaterial.Power = 100;
}

void CBlock::SetMeshFromType()
{
    if (type == 15)
        subsetCount = 2;
    else if (type == 63)
        subsetCount = 1;
    else
        subsetCount = hitPoints;
    yaw = pitch = roll = 0;
    const SBlockType* t = FindBlockType(type);
    if (!t)
        return;
    meshId = t->meshId;
    yaw = t->yaw;
    pitch = t->pitch;
    roll = t->roll;
}

int CBlock::CellColumns() const
{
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
    return halfWidth > 6 || halfHeight > 3 || halfDepth > 3;
}
