// Every level of the game folder's level sets loads, and every block in them has a model file.
#include "game/blocktypes.h"
#include "game/levelfile.h"
#include "platform/win32/files.h"
#include "unit/blocks/owners.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace
{

namespace fs = std::filesystem;

const std::string GAME = QV_GAME_DIR;

// Loads every level of every set; the mesh ids in use; the number of sets found.
int LoadEveryLevel(std::set<int>& meshes)
{
    // Only the sets found are counted, so a gap in the numbering does no harm and a result of 0
    // lets both tests skip instead of fail.
    int sets = 0;
    for (int set = 1; set <= 4; set++)
    {
        const std::string folder = GAME + "/LevelPack_" + std::to_string(set) + "\\levels\\";
        if (!fs::is_directory(qv::ResolvePath(folder)))
            continue;
        sets++;
        int levels = 0;
        // IsLastLevel is true once the index has passed the last file, not on it: with three files
        // the indices 0, 1 and 2 are loaded and 3 ends the loop.
        for (int index = 0; !IsLastLevel(folder.c_str(), index); index++, levels++)
        {
            // Without the reset, a level that fails to load could pass the block count check on
            // the blocks of the level before it.
            ResetOwners();
            EXPECT_TRUE(LoadLevelFile(folder.c_str(), index)) << folder << " level " << index + 1;
            EXPECT_GT(g_blockField.blockCount, 0) << folder << " level " << index + 1;
            for (bool ok = g_blockField.blocks->First(); ok; ok = g_blockField.blocks->Next())
                meshes.insert(static_cast<CBlock*>(g_blockField.blocks->Current())->meshId);
        }
        EXPECT_GT(levels, 0) << folder;
    }
    g_blockField.Clear();
    g_field = CField();
    return sets;
}

TEST(LevelSets, EveryLevelLoads)
{
    std::set<int> meshes;
    if (LoadEveryLevel(meshes) == 0)
        GTEST_SKIP() << "no level sets in " << GAME;
    EXPECT_FALSE(meshes.empty());
}

TEST(LevelSets, EveryBlockHasAModel)
{
    std::set<int> meshes;
    if (LoadEveryLevel(meshes) == 0 ||
        !fs::is_directory(qv::ResolvePath(GAME + "/graphics\\models\\blocks")))
        GTEST_SKIP() << "no level sets or block models in " << GAME;
    // The set holds each mesh id once, so a model used by many blocks is looked up a single time.
    for (int mesh : meshes)
    {
        ASSERT_GE(mesh, 0);
        const std::string file = qv::ResolvePath(GAME + "/" + BlockMeshFileName(mesh));
        EXPECT_TRUE(fs::is_regular_file(file)) << BlockMeshFileName(mesh);
    }
}

} // namespace
