// The 100 block models, loaded once at start-up into the mesh list of the level in play.
#include "game/blockfield.h"
#include "game/blocktypes.h"
#include "platform/win32/win32.h"

bool CBlockField::LoadMeshes()
{
    for (int id = 0; id < BLOCK_MESH_COUNT; id++)
    {
        if (!meshList.Load(BlockMeshFileName(id).c_str()))
        {
            MessageBoxA(nullptr, "Could't load the block meshes", "Quorvex 2", MB_ICONERROR);
            return false;
        }
    }
    return meshList.RestoreDevice();
}

int CBlockField::GetMeshAndRotation(CBlock* block, INT* subsetCount, D3DXMATRIX* matrix, float dt)
{
    if (block->type == 15 && subsetCount)
        *subsetCount = 2;
    const SBlockType* t = FindBlockType(block->type);
    if (!t)
    {
        D3DXMatrixIdentity(matrix);
        return -1;
    }
    if (t->meshId == 14)
    {
        block->spinAngle += dt * block->animationSpeed;
        D3DXMatrixRotationYawPitchRoll(matrix, 0, block->spinAngle, 0);
    }
    else
        D3DXMatrixRotationYawPitchRoll(matrix, t->yaw, t->pitch, t->roll);
    return t->meshId;
}
