// The machine's model set from the game folder, and the scene drawn with it on a null device.
#include "app/gameapp.h"
#include "engine/font.h"
#include "engine/scene.h"
#include "game/balls.h"
#include "game/bonuses.h"
#include "game/field.h"
#include "game/game.h"
#include "game/machine.h"
#include "game/mixers.h"
#include "game/sky.h"
#include "platform/d3dx9/d3dx9.h"
#include "platform/win32/test_api.h"
#include "support/device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace
{

// Runs the tests on a null device with the game folder as working directory, because the model
// paths are relative to it. The machine, bonuses, balls, mixers and field are globals, so what one
// test puts there would reach the next without the resets in SetUp and TearDown.
class Models : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(qv::test::CreateNullDevice(&d3d, &dev), D3D_OK);
        // The former device is kept and put back in TearDown, so g_app does not point at a
        // released device afterwards.
        savedDevice = g_app.device;
        g_app.device = dev;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        startDir = cwd;
        ASSERT_EQ(chdir(QV_GAME_DIR), 0);
        qv::test::RecordMessageBoxes(true);
        // Tests change the level size, the picture indices and the scene angles, so each starts
        // from the default arena without rotation.
        g_field = CField();
        g_sceneYaw = g_scenePitch = g_sceneRoll = 0.0f;
    }

    void TearDown() override
    {
        qv::test::TakeMessageBoxes();
        qv::test::RecordMessageBoxes(false);
        qv::test::RecordMeshDraws(false);
        // Models and lists are emptied before the device is released below, since their meshes and
        // textures were created on it.
        g_machine.Release();
        g_bonuses.meshes.DestroyAll();
        g_bonuses.list->DeleteAll();
        g_balls.list->DeleteAll();
        g_mixers.list->DeleteAll();
        // The start folder was stored as an absolute path, so this works even after a test has
        // moved to a folder of its own and deleted it.
        ASSERT_EQ(chdir(startDir.c_str()), 0);
        g_app.device = savedDevice;
        SAFE_RELEASE(dev);
        SAFE_RELEASE(d3d);
    }

    // Gives null both for an unknown id and for a model without a device copy, so callers that
    // compare draws with the result check it for null first or rely on a checked load.
    static const ID3DXMesh* DeviceMesh(CMeshList& list, int id)
    {
        CMeshObject* m = list.Find(id);
        return m ? m->deviceMesh : nullptr;
    }

    // The subsets drawn of one mesh, in order.
    static std::vector<DWORD> SubsetsOf(const std::vector<qv::test::MeshDrawRecord>& draws,
                                        const ID3DXMesh* mesh)
    {
        std::vector<DWORD> out;
        for (const auto& d : draws)
            if (d.mesh == mesh)
                out.push_back(d.subset);
        return out;
    }

    DWORD State(D3DRENDERSTATETYPE s)
    {
        DWORD v = 0;
        dev->GetRenderState(s, &v);
        return v;
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    IDirect3DDevice9* savedDevice = nullptr;
    std::string startDir;
};

TEST_F(Models, AllThirtyTwoLoadInOrderWithTheirMaterials)
{
    ASSERT_TRUE(g_machine.LoadModels());
    EXPECT_TRUE(qv::test::TakeMessageBoxes().empty());
    EXPECT_EQ(g_machine.models.nextId, MACHINE_MODEL_COUNT);
    // The id count alone proves little, since a failed load also uses up an id. The device mesh
    // shows that the file was read, and that LoadModels makes the device copies without a separate
    // RestoreDevice call.
    for (int id = 0; id < MACHINE_MODEL_COUNT; ++id)
        EXPECT_NE(DeviceMesh(g_machine.models, id), nullptr) << g_machineModelFiles[id];
    // Ids are positions in the file table, so a changed order would draw the wrong model under a
    // right name.
    EXPECT_STREQ(g_machineModelFiles[MODEL_SKYBOX_CUBE], "graphics\\models\\scene\\skybox_cube.x");
    EXPECT_STREQ(g_machineModelFiles[MODEL_PLANE], "graphics\\models\\scene\\plane.x");
    EXPECT_STREQ(g_machineModelFiles[MODEL_RINGS], "graphics\\models\\scene\\rings.x");

    struct
    {
        int slot;
        float r, g, b, a;
    } slots[] = {
        {3, 0, 0x44 / 255.0f, 1, 1},
        {6, 1, 0x22 / 255.0f, 0, 1},
        {11, 0xDD / 255.0f, 0xDD / 255.0f, 0xDD / 255.0f, 1},
        {18, 1, 1, 1, 1},
        {24, 1, 1, 1, 0x88 / 255.0f},
        {30, 0, 1, 1, 0},
        {33, 0xBB / 255.0f, 1, 1, 1},
    };
    // Red and green are read from Diffuse, blue and alpha from Ambient, so one row of four
    // channels covers both colours.
    for (const auto& s : slots)
    {
        const D3DMATERIAL9& m = g_machine.materials[s.slot];
        EXPECT_NEAR(m.Diffuse.r, s.r, 1e-6) << s.slot;
        EXPECT_NEAR(m.Diffuse.g, s.g, 1e-6) << s.slot;
        EXPECT_NEAR(m.Ambient.b, s.b, 1e-6) << s.slot;
        EXPECT_NEAR(m.Ambient.a, s.a, 1e-6) << s.slot;
        EXPECT_FLOAT_EQ(m.Power, 100) << s.slot;
    }
    EXPECT_NEAR(g_machine.sideLineMaterial.Diffuse.a, 0x44 / 255.0f, 1e-6);
    EXPECT_NEAR(g_machine.glowMaterial.Diffuse.r, 1.0f, 1e-6);
    EXPECT_NEAR(g_machine.glowMaterial.Diffuse.a, 0x88 / 255.0f, 1e-6);

    // After a reset every animated value starts again from its colour.
    g_machine.materials[32].Diffuse.g = 0.1f;
    // InitMaterials can run again on loaded models: slot 32 goes from 0.1 back to 1.
    g_machine.InitMaterials();
    EXPECT_FLOAT_EQ(g_machine.materials[32].Diffuse.g, 1.0f);
}

TEST_F(Models, AMissingModelStopsTheLoadWithOneBox)
{
    // A copy of the game's models without the base plane.
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const fs::path folder = fs::temp_directory_path() / ("qv-models-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "graphics");
    fs::copy(fs::path(QV_GAME_DIR) / "graphics" / "models", folder / "graphics" / "models",
             fs::copy_options::recursive);
    fs::remove(folder / "graphics" / "models" / "scene" / "plane.x");
    // The relative model paths now resolve to the reduced copy instead of the real game folder.
    ASSERT_EQ(chdir(folder.c_str()), 0);

    EXPECT_FALSE(g_machine.LoadModels());
    const auto boxes = qv::test::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Could't load the machine models");
    EXPECT_EQ(boxes[0].caption, "Quorvex 2");
    // The mask picks out the icon bits, so the button and other flags of the box do not matter.
    EXPECT_EQ(boxes[0].type & 0xF0u, (UINT)MB_ICONERROR);
    // The failing model takes its id before the load stops, hence the + 1.
    EXPECT_EQ(g_machine.models.nextId, MODEL_PLANE + 1); // nothing after the failing one
    fs::remove_all(folder);
}

TEST_F(Models, SkyCubeSubsetsSphereAndStates)
{
    ASSERT_TRUE(g_machine.LoadModels());
    const ID3DXMesh* cube = DeviceMesh(g_machine.models, MODEL_SKYBOX_CUBE);
    const ID3DXMesh* sphere = DeviceMesh(g_machine.models, MODEL_SKYBOX_SPHERE);
    qv::test::RecordMeshDraws(true);
    // Indices 0 and 1 draw the cube, 2 and 10 the sphere, and values outside the range, 11 and -3,
    // fall back to the cube. The cube's subsets are compared in drawing order, not just as a set.
    struct
    {
        int background;
        std::vector<DWORD> cube, sphere;
    } cases[] = {
        {0, {0, 2, 3, 5, 4, 1}, {}},  {1, {0, 2, 3, 5, 4, 1}, {}}, {2, {}, {0}}, {10, {}, {0}},
        {11, {0, 2, 3, 5, 4, 1}, {}}, // beyond the pictures: the first sky
        {-3, {0, 2, 3, 5, 4, 1}, {}},
    };
    for (const auto& c : cases)
    {
        g_field.backgroundIndex = c.background;
        qv::test::TakeMeshDraws();
        DrawSky(dev);
        const auto draws = qv::test::TakeMeshDraws();
        EXPECT_EQ(SubsetsOf(draws, cube), c.cube) << c.background;
        EXPECT_EQ(SubsetsOf(draws, sphere), c.sphere) << c.background;
    }
    EXPECT_EQ(State(D3DRS_ZFUNC), (DWORD)D3DCMP_LESSEQUAL);
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), (DWORD)FALSE);
    // The pointer starts as a non-null marker, so the check passes only if GetTexture really
    // writes null: the sky must not leave its picture bound for what is drawn next.
    IDirect3DBaseTexture9* texture = reinterpret_cast<IDirect3DBaseTexture9*>(1);
    dev->GetTexture(0, &texture);
    EXPECT_EQ(texture, nullptr);
    DWORD address = 0;
    dev->GetSamplerState(0, D3DSAMP_ADDRESSU, &address);
    EXPECT_EQ(address, (DWORD)D3DTADDRESS_MIRROR);

    // Behind the base plane it is depth-tested, and the base plane's wrapping comes back.
    qv::test::TakeMeshDraws();
    // The depth test is set to a different value first, so the check below shows that
    // DrawSkyBehind leaves LESSEQUAL behind. The index is still -3 from the last case, which is
    // why the cube is expected.
    dev->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER);
    DrawSkyBehind(dev);
    EXPECT_EQ(SubsetsOf(qv::test::TakeMeshDraws(), cube), (std::vector<DWORD>{0, 2, 3, 5, 4, 1}));
    EXPECT_EQ(State(D3DRS_ZFUNC), (DWORD)D3DCMP_LESSEQUAL);
    for (D3DSAMPLERSTATETYPE s : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW})
    {
        dev->GetSamplerState(0, s, &address);
        EXPECT_EQ(address, (DWORD)D3DTADDRESS_WRAP);
    }

    // The sphere's world is scale 40 then the scene rotation.
    g_field.backgroundIndex = 5;
    // Without an angle the rotation would be the identity and a missing factor would go unnoticed.
    g_sceneYaw = 0.5f;
    DrawSky(dev);
    D3DXMATRIX world, expected, scale, rotation;
    dev->GetTransform(D3DTS_WORLD, &world);
    D3DXMatrixScaling(&scale, 40, 40, 40);
    D3DXMatrixMultiply(&expected, &scale, SceneRotation(&rotation));
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(world.m[i / 4][i % 4], expected.m[i / 4][i % 4], 1e-5) << i;
}

TEST_F(Models, BasePlaneSubsetsAndWorld)
{
    ASSERT_TRUE(g_machine.LoadModels());
    // Ten by ten gives a half width of 62 and a top of 56, the numerators of the scale expected
    // below.
    g_field.SetLevelSize(10, 10);
    g_scenePitch = 0.3f;
    qv::test::RecordMeshDraws(true);
    // A large index such as 99 must still draw the plane's three subsets.
    for (int plane : {0, 15, 99})
    {
        g_field.basePlaneIndex = plane;
        g_field.RenderBase();
        EXPECT_EQ(SubsetsOf(qv::test::TakeMeshDraws(), DeviceMesh(g_machine.models, MODEL_PLANE)),
                  (std::vector<DWORD>{0, 1, 2}))
            << plane;
    }
    D3DXMATRIX world, expected, scale, move, rotation;
    dev->GetTransform(D3DTS_WORLD, &world);
    D3DXMatrixScaling(&scale, 62.0f / 63, 56.0f / 63, 1);
    D3DXMatrixTranslation(&move, 0, 0, 7.2f);
    // With row vectors the left factor acts first: scale, then the shift to z 7.2, then the scene
    // rotation. The shift has to come before the rotation, or the plane would not turn together
    // with the scene.
    D3DXMatrixMultiply(&expected, &scale, &move);
    D3DXMatrixMultiply(&expected, &expected, SceneRotation(&rotation));
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(world.m[i / 4][i % 4], expected.m[i / 4][i % 4], 1e-5) << i;
    // Drawing the base leaves the first stage showing the plain texture colour with specular off,
    // so code drawn after it has to set what it needs.
    DWORD op = 0;
    dev->GetTextureStageState(0, D3DTSS_COLOROP, &op);
    EXPECT_EQ(op, (DWORD)D3DTOP_SELECTARG1);
    EXPECT_EQ(State(D3DRS_SPECULARENABLE), (DWORD)FALSE);
}

TEST_F(Models, ShadowsUnderWhatMovesInsideTheField)
{
    ASSERT_TRUE(g_machine.LoadModels());
    // The shadow blob is model 20 of the bonus models.
    for (int i = 0; i < BONUS_MODEL_SHADOW; ++i)
        g_bonuses.meshes.Load("graphics\\models\\bonuses\\none.x");
    // The loads of an absent file above fail but use up the ids before it, so this model lands
    // exactly on BONUS_MODEL_SHADOW.
    ASSERT_TRUE(g_bonuses.meshes.Load("graphics\\models\\scene\\shadow.x"));
    // The result is not checked, because the empty models make the restore report false even
    // though the blob gets its device copy.
    g_bonuses.meshes.RestoreDevice();
    qv::test::TakeMessageBoxes();
    const ID3DXMesh* blob = DeviceMesh(g_bonuses.meshes, BONUS_MODEL_SHADOW);
    ASSERT_NE(blob, nullptr);

    // Items and nodes are allocated with new and not deleted here; the lists are emptied through
    // DeleteAll.
    auto add = [](CPtrList* list, void* item) { list->Append(new SPtrListNode{item, nullptr}); };
    auto* bonus = new CBonus{};
    bonus->appearScale = 0.5f;
    bonus->shadowValue = 0.6f;
    add(g_bonuses.list, bonus);
    // The arena is the default one with bounds of 63. The rocket at x 70 and the bullet at y -64
    // lie past them, while the mill at (-63, 63) counts because the bounds are inclusive. The
    // airplanes, the line and the beam stand in the middle and still cast nothing, so their kind
    // rules them out.
    struct
    {
        int kind;
        float x, y;
    } shots[] = {
        {SHOT_ROCKET, 0, 0},     {SHOT_SHELL, 10, 10},  {SHOT_ROCKET, 70, 0}, // outside x
        {SHOT_BULLET, 0, -64},   {SHOT_AIRPLANE, 0, 0}, {SHOT_LINE, 0, 0},
        {SHOT_AIRPLANE_1, 0, 0}, {SHOT_BEAM, 0, 0},     {SHOT_MILL, -63, 63}, // on the bounds
    };
    for (const auto& s : shots)
    {
        auto* shot = new SShot{};
        shot->kind = s.kind;
        shot->x = s.x;
        shot->y = s.y;
        add(g_machine.shots, shot);
    }
    auto* inPlay = new SBall{};
    inPlay->inPlay = 1;
    add(g_balls.list, inPlay);
    add(g_balls.list, new SBall{}); // a lost ball casts none
    add(g_mixers.list, new SMixer{});

    qv::test::RecordMeshDraws(true);
    g_font.DrawShadows(dev);
    // One bonus, three shots (rocket, shell, mill), one ball, one mixer.
    EXPECT_EQ(SubsetsOf(qv::test::TakeMeshDraws(), blob).size(), 6u);
    // The material is compared byte for byte with the white one, since DrawShadows must not leave
    // its own shadow material set.
    D3DMATERIAL9 material;
    dev->GetMaterial(&material);
    EXPECT_EQ(std::memcmp(&material, &g_machine.materials[MATERIAL_WHITE], sizeof material), 0);
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), (DWORD)FALSE);
    // The last blob (the mixer) sits at z 3 with scale 0.75.
    D3DXMATRIX world;
    // The device holds just the last world matrix, so this way of checking depends on the drawing
    // order: shots come before balls, and mixers last.
    dev->GetTransform(D3DTS_WORLD, &world);
    EXPECT_FLOAT_EQ(world._11, 0.75f);
    EXPECT_FLOAT_EQ(world._43, 3.0f);

    // A rocket's blob is long and trails 8 below it; big balls cast bigger ones.
    g_bonuses.list->DeleteAll();
    g_mixers.list->DeleteAll();
    g_machine.shots->DeleteAll();
    auto* rocket = new SShot{};
    rocket->kind = SHOT_ROCKET;
    rocket->x = 5;
    rocket->y = 20;
    add(g_machine.shots, rocket);
    g_font.DrawShadows(dev);
    dev->GetTransform(D3DTS_WORLD, &world); // the ball, drawn after the shots
    // The normal ball in play has a blob scale of 0.6.
    EXPECT_FLOAT_EQ(world._11, 0.6f);
    g_balls.modeFlags = BALL_MODE_BIG | 1;
    // Without balls the rocket's blob is the last one drawn, so its matrix can be read.
    g_balls.list->DeleteAll();
    g_font.DrawShadows(dev);
    dev->GetTransform(D3DTS_WORLD, &world);
    EXPECT_FLOAT_EQ(world._11, 0.25f);
    // The blob is 0.25 wide and 2 long, and its y is 20 - 8 = 12, while x stays at the rocket's 5.
    EXPECT_FLOAT_EQ(world._22, 2.0f);
    EXPECT_FLOAT_EQ(world._41, 5.0f);
    EXPECT_FLOAT_EQ(world._42, 12.0f);
    auto* big = new SBall{};
    big->inPlay = 1;
    add(g_balls.list, big);
    g_font.DrawShadows(dev);
    dev->GetTransform(D3DTS_WORLD, &world);
    // With the big flag still set the ball's blob grows from 0.6 to 0.85.
    EXPECT_FLOAT_EQ(world._11, 0.85f);
    // The flags are global and TearDown does not reset them, so later tests would otherwise see
    // big balls.
    g_balls.modeFlags = 1;
}

} // namespace
