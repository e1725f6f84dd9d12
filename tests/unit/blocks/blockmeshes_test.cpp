// The 100 block models load from the game folder; a missing one stops the load with its message.
#include "app/gameapp.h"
#include "game/blockfield.h"
#include "game/blocktypes.h"
#include "game/levelfile.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/test_api.h"
#include "support/device.h"
#include "unit/blocks/owners.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

// A minimal model in the text form of the .x format: three vertices and one face.
const char* const TRIANGLE = "xof 0303txt 0032\n"
                             "Mesh {\n 3;\n 0.0;0.0;0.0;,\n 1.0;0.0;0.0;,\n 0.0;1.0;0.0;;\n"
                             " 1;\n 3;0,1,2;;\n}\n";

// Gives each test a null device and a temporary game folder with a tiny model under every block
// mesh name. LoadMeshes takes no arguments, so it gets the device through g_app and the files
// through the current directory; both are put back afterwards.
class BlockMeshes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(qv::test::CreateNullDevice(&d3d, &device), D3D_OK);
        savedDevice = g_app.device;
        g_app.device = device;
        startDir = fs::current_path();
        // The process id keeps test processes running side by side out of each other's folder.
        folder = fs::temp_directory_path() / ("qv-blockmeshes-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "graphics" / "models" / "blocks");
        fs::current_path(folder);
        for (int id = 0; id < BLOCK_MESH_COUNT; id++)
        {
            std::string name = BlockMeshFileName(id);
            // The names use backslashes, which std::filesystem does not split on here, so the bare
            // file name is cut out by hand.
            name = name.substr(name.rfind('\\') + 1);
            std::ofstream(folder / "graphics" / "models" / "blocks" / name) << TRIANGLE;
        }
        qv::test::RecordMessageBoxes(true);
    }

    void TearDown() override
    {
        // Empties the record, so no message is left over for a later test.
        qv::test::TakeMessageBoxes();
        qv::test::RecordMessageBoxes(false);
        // Leave the folder before deleting it, or the process would be left without a valid
        // current directory.
        fs::current_path(startDir);
        fs::remove_all(folder);
        // The global goes back to its old device before this one is released, so it never points
        // at a released device.
        g_app.device = savedDevice;
        SAFE_RELEASE(device);
        SAFE_RELEASE(d3d);
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DDevice9* savedDevice = nullptr;
    fs::path startDir, folder;
};

TEST_F(BlockMeshes, AllHundredLoadInOrder)
{
    CBlockField field;
    ASSERT_TRUE(field.LoadMeshes());
    // Ids are handed out one after another from 0, so the next one equals the number of models
    // loaded.
    EXPECT_EQ(field.meshList.nextId, BLOCK_MESH_COUNT);
    for (int id = 0; id < BLOCK_MESH_COUNT; id++)
    {
        CMeshObject* mesh = field.meshList.Find(id);
        ASSERT_NE(mesh, nullptr) << id;
        EXPECT_NE(mesh->deviceMesh, nullptr) << id;
    }
    EXPECT_TRUE(qv::test::TakeMessageBoxes().empty());
    field.Release();
}

TEST_F(BlockMeshes, AMissingModelStopsTheLoad)
{
    fs::remove(folder / "graphics" / "models" / "blocks" / "panel_29.x"); // id 61
    CBlockField field;
    EXPECT_FALSE(field.LoadMeshes());
    // The load stops at the first failure. The missing model had already taken id 61, so the next
    // would be 62, and nothing after it was tried.
    EXPECT_EQ(field.meshList.nextId, 62);
    const auto boxes = qv::test::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Could't load the block meshes");
    EXPECT_EQ(boxes[0].caption, "Quorvex 2");
    EXPECT_EQ(boxes[0].type, UINT(MB_ICONERROR));
    // Release also has to cope with a list that was only partly loaded.
    field.Release();
}

} // namespace

namespace
{

// Runs on the real models and is skipped where the game folder has none.
TEST_F(BlockMeshes, TheGameFoldersModelsLoad)
{
    const fs::path game = QV_GAME_DIR;
    if (!fs::is_directory(game / "graphics" / "models" / "blocks"))
        GTEST_SKIP() << "no block models in " << game;
    fs::current_path(game);
    CBlockField field;
    EXPECT_TRUE(field.LoadMeshes());
    EXPECT_EQ(field.meshList.nextId, BLOCK_MESH_COUNT);
    EXPECT_TRUE(qv::test::TakeMessageBoxes().empty());
    // Every type's model has at least the subsets the game draws of it: those of a block of that
    // type read from a level file.
    ResetOwners();
    for (DWORD type = 0; type < DWORD(BLOCK_TYPE_COUNT); type++)
    {
        // A level with a single block; only the ninth word, its type, changes from round to round.
        const DWORD words[] = {10, 10, 10, 1, 0, 0, 0, 0, type, 0xFFFFFFFF, 0};
        // Without this the first block in the list would still be that of an earlier type.
        g_blockField.Clear();
        ASSERT_TRUE(LoadLevelWords(words, std::size(words))) << type;
        g_blockField.blocks->First();
        const CBlock* b = static_cast<CBlock*>(g_blockField.blocks->Current());
        // The block belongs to the global field, but its mesh id is looked up in the local one,
        // which loaded the models.
        CMeshObject* mesh = field.meshList.Find(b->meshId);
        ASSERT_NE(mesh, nullptr);
        EXPECT_GE(mesh->materialCount, DWORD(b->subsetCount)) << "type " << type;
    }
    // This fixture's teardown does not touch the global field, so the test empties it itself.
    g_blockField.Clear();
    g_field = CField();
    field.Release();
}

} // namespace
