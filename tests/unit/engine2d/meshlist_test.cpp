/*
 * The tests place small model files in a scratch game folder, load them through a mesh list or a
 * lone mesh object, and judge the result by fields, return codes and the draws recorded on the
 * device. Load creates nothing in the default pool; RestoreDevice makes the device copy that
 * DrawSubset needs, and InvalidateDevice drops it while the model keeps its id. DestroyAll empties
 * the list and starts the ids at 0 again, so the order is load, restore, draw.
 */
#include "engine/meshlist.h"
#include "fixture.h"

#include <fstream>

namespace
{

class MeshList : public Engine2D
{
protected:
    // Draws subset 0 of every id in 0..3 and returns the ids that reached the device.
    std::vector<int> DrawnIds(CMeshList& list)
    {
        qv::test::RecordMeshDraws(true);
        std::vector<const ID3DXMesh*> meshes;
        for (int id = 0; id < 4; ++id)
        {
            CMeshObject* m = list.Find(id);
            // An id without a model gets a null entry, so meshes stays indexed by id for the
            // comparison below.
            meshes.push_back(m ? m->deviceMesh : nullptr);
        }
        std::vector<int> ids;
        for (int id = 0; id < 4; ++id)
        {
            list.DrawSubset(id, 0);
            // Taking the records after each draw ties them to the id just drawn. A draw counts if
            // it used that id's own device mesh and had faces, so an id drawn twice would appear
            // twice.
            for (const auto& d : qv::test::TakeMeshDraws())
                if (d.mesh == meshes[size_t(id)] && d.faces > 0)
                    ids.push_back(id);
        }
        return ids;
    }
};

} // namespace

TEST_F(MeshList, MissingSecondModelKeepsItsIdAndHidesNothingAfterIt)
{
    Place("two_materials.x", "graphics/models/a.x");
    Place("two_materials.x", "graphics/models/c.x");
    CMeshList list;
    EXPECT_TRUE(list.Load("graphics\\models\\a.x"));
    // The failed load still uses up id 1, which is why c.x gets id 2 and nextId ends at 3. Code
    // that names models by load order keeps working when one is absent.
    EXPECT_FALSE(list.Load("graphics\\models\\b.x"));
    EXPECT_TRUE(list.Load("graphics\\models\\c.x"));
    EXPECT_EQ(list.nextId, 3);
    ASSERT_NE(list.Find(1), nullptr);
    EXPECT_EQ(list.Find(1)->id, 1);
    EXPECT_EQ(list.Find(1)->systemMesh, nullptr);
    EXPECT_EQ(list.Find(1)->materialCount, 0u);
    EXPECT_EQ(list.Find(2)->id, 2);
    EXPECT_EQ(list.Find(3), nullptr);

    // The empty model makes the restore report false, but the third model is restored too.
    EXPECT_FALSE(list.RestoreDevice());
    EXPECT_EQ(DrawnIds(list), (std::vector<int>{0, 2}));

    // An id never given draws nothing and changes no state.
    DWORD fvf = 0x1234;
    // A marker value is set first, so a vertex format set inside DrawSubset would show in the read
    // below.
    dev->SetFVF(fvf);
    qv::test::RecordMeshDraws(true);
    list.DrawSubset(7, 0);
    EXPECT_TRUE(qv::test::TakeMeshDraws().empty());
    dev->GetFVF(&fvf);
    EXPECT_EQ(fvf, 0x1234u);

    list.DestroyAll();
    EXPECT_EQ(list.Find(0), nullptr);
    // The same file that had id 2 above now gets id 0.
    EXPECT_TRUE(list.Load("graphics\\models\\c.x"));
    EXPECT_EQ(list.Find(0)->id, 0);
    list.DestroyAll();
}

TEST_F(MeshList, InvalidateAndRestoreTwiceGiveTheSameModels)
{
    Place("two_materials.x", "a.x");
    CMeshList list;
    ASSERT_TRUE(list.Load("a.x"));
    // Loading one file twice gives two separate entries, ids 0 and 1, not a shared one.
    ASSERT_TRUE(list.Load("a.x"));
    EXPECT_EQ(qv::test::LiveDefaultPoolResources(), 0);
    ASSERT_TRUE(list.RestoreDevice());
    EXPECT_GT(qv::test::LiveDefaultPoolResources(), 0);
    const std::vector<int> before = DrawnIds(list);
    EXPECT_EQ(before, (std::vector<int>{0, 1}));
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_TRUE(list.InvalidateDevice());
        // A second invalidate with nothing left to drop must still succeed.
        EXPECT_TRUE(list.InvalidateDevice());
        EXPECT_EQ(qv::test::LiveDefaultPoolResources(), 0);
        EXPECT_TRUE(DrawnIds(list).empty());
        EXPECT_TRUE(list.RestoreDevice());
        EXPECT_EQ(DrawnIds(list), before);
        CMeshObject* m = list.Find(0);
        // The counts are checked in both rounds, so a restore that changed the geometry on a
        // repeat would fail here.
        EXPECT_EQ(m->deviceMesh->GetNumFaces(), 6u);
        EXPECT_EQ(m->deviceMesh->GetNumVertices(), 14u);
    }
    list.DestroyAll();
    EXPECT_EQ(qv::test::LiveDefaultPoolResources(), 0);
}

TEST_F(MeshList, MaterialsAndTexturesOfAModel)
{
    // Texture names inside a model are found from the game folder, not the model's folder.
    Place("pattern.png", "skin.png");
    std::ifstream in(Fixture("two_materials.x"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Place("two_materials.x", "models/absent_texture.x");
    // The replaced name is 19 characters long. If the fixture stopped naming it, find would return
    // npos and replace would throw.
    text.replace(text.find("missing_texture.png"), 19, "skin.png");
    std::filesystem::create_directories(folder / "models");
    std::ofstream(folder / "models" / "skinned.x") << text;

    CMeshObject absent, skinned;
    ASSERT_EQ(absent.Load(dev, "models\\absent_texture.x"), D3D_OK);
    ASSERT_EQ(skinned.Load(dev, "models/skinned.x"), D3D_OK);
    for (CMeshObject* m : {&absent, &skinned})
    {
        ASSERT_EQ(m->materialCount, 4u);
        EXPECT_FLOAT_EQ(m->materials[0].Diffuse.b, 1.0f);
        EXPECT_FLOAT_EQ(m->materials[1].Power, 20.0f);
        EXPECT_EQ(m->textures[0], nullptr);
    }
    // A missing texture leaves a null entry; the load still returns D3D_OK and raises no message
    // box.
    EXPECT_EQ(absent.textures[1], nullptr);
    ASSERT_NE(skinned.textures[1], nullptr);
    D3DSURFACE_DESC desc;
    skinned.textures[1]->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 8u);
    EXPECT_TRUE(qv::test::TakeMessageBoxes().empty());

    // Drawing needs the device copy; before it nothing is drawn.
    EXPECT_EQ(absent.DrawSubset(dev, 0), E_FAIL);
    EXPECT_EQ(absent.RestoreDevice(dev), D3D_OK);
    EXPECT_EQ(absent.DrawSubset(dev, 0), D3D_OK);
    absent.Destroy();
    EXPECT_EQ(absent.materialCount, 0u);
    EXPECT_EQ(absent.textures, nullptr);
    // Destroy also drops the source of the device copy, so a restore afterwards has nothing to
    // build from.
    EXPECT_EQ(absent.RestoreDevice(dev), E_FAIL);
}
