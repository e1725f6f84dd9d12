// The 100 block models, loaded once at start-up into the mesh list of the level in play.
#include "game/blockfield.h"
#include "game/blocktypes.h"
#include "platform/win32/win32.h"

#include <string>
#include <vector>

bool CBlockField::LoadMeshes()
{
    std::vector<std::string> files;
    for (int id = 0; id < BLOCK_MESH_COUNT; id++)
        files.push_back(BlockMeshFileName(id));
    const auto prefetch = CMeshList::Prefetch(files);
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
