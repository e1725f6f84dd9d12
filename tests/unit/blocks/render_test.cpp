// The blocks drawn on the null device with the data set's models: the subsets, materials and
// worlds of the types with moving parts, what is not drawn, the crate's parachute, and the end of
// the level once only optional blocks are left.
#include "engine/scene.h"
#include "game/blocktypes.h"
#include "platform/d3dx9/d3dx9.h"
#include "platform/win32/test_api.h"
#include "support/device.h"
#include "unit/blocks/owners.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// The device and the models are made once for the suite and held in statics, because they are slow
// to load; each test starts with a fresh level and with the recording of mesh draws switched on.
class BlockDrawing : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(qv::test::CreateNullDevice(&s_d3d, &s_device), D3D_OK);
        // Kept so that the teardown can give the application back the device it had before this
        // suite.
        s_savedDevice = g_app.device;
        g_app.device = s_device;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        s_startDir = cwd;
        // Model file names are relative paths, so the working directory must be the game's before
        // the models are loaded. The old directory is restored in the teardown.
        ASSERT_EQ(chdir(QV_GAME_DIR), 0);
        ASSERT_TRUE(g_blockField.LoadMeshes());
        ASSERT_TRUE(g_machine.LoadModels());
    }
    static void TearDownTestSuite()
    {
        // The order is the reverse of the setup: meshes go first, while their device still exists,
        // then the device, then the Direct3D object.
        g_blockField.meshList.DestroyAll();
        g_machine.Release();
        ASSERT_EQ(chdir(s_startDir.c_str()), 0);
        g_app.device = s_savedDevice;
        SAFE_RELEASE(s_device);
        SAFE_RELEASE(s_d3d);
    }
    void SetUp() override
    {
        ResetOwners();
        // Set after ResetOwners, which fills g_game with zeros and would wipe the delay.
        g_game.delayAfterLevel = 3;
        g_app.gameState = GAME_STATE_PLAY;
        g_sceneYaw = g_scenePitch = g_sceneRoll = 0;
        qv::test::RecordMeshDraws(true);
    }
    void TearDown() override
    {
        qv::test::RecordMeshDraws(false);
        g_blockField.Clear();
    }

    // Adds a block by cell and fills in the rest from the type table. Columns are 12 apart and
    // rows 6, so cell (4, 4) lies at x = 48 - 55 = -7 and y = 58 - 24 = 34.
    static CBlock* Place(int column, int row, int type)
    {
        CBlock* b = g_blockField.AddBlock(12.0f * column - 55, 58.0f - 6 * row, 0);
        b->column = float(column);
        b->row = float(row);
        b->type = type;
        const SBlockType& t = BlockType(type);
        b->halfWidth = t.halfWidth;
        b->halfHeight = t.halfHeight;
        b->halfDepth = t.halfDepth;
        b->hitPoints = t.hitPoints;
        b->SetMeshFromType();
        // Must follow SetMeshFromType, which sets its own subset count; the table's full count
        // replaces it, so that type 164, for one, is drawn with two subsets.
        b->subsetCount = t.subsets;
        if (t.IsRam())
            b->UpdateStateMaterial();
        return b;
    }

    // The draws of one frame's blocks.
    static std::vector<qv::test::MeshDrawRecord> Frame(float dt = 0.02f)
    {
        // Throws away draws recorded earlier, so the result holds this frame's only.
        qv::test::TakeMeshDraws();
        g_blockField.Render(dt);
        return qv::test::TakeMeshDraws();
    }
    static const ID3DXMesh* BlockMesh(const CBlock& b)
    {
        const CMeshObject* m = g_blockField.meshList.Find(b.meshId);
        return m ? m->deviceMesh : nullptr;
    }
    static const ID3DXMesh* MachineMesh(int model)
    {
        const CMeshObject* m = g_machine.models.Find(model);
        return m ? m->deviceMesh : nullptr;
    }
    static bool SameMaterial(const D3DMATERIAL9& a, const D3DMATERIAL9& b)
    {
        // The material is made of floats with no padding between them, so comparing bytes is
        // exact; even 0 and -0 would count as different.
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    // Two for a completed level.
    static int Messages() { return qv::test::MessagesOfGroup(MESSAGE_LEVEL_COMPLETE); }

    static inline IDirect3D9* s_d3d = nullptr;
    static inline IDirect3DDevice9* s_device = nullptr;
    static inline IDirect3DDevice9* s_savedDevice = nullptr;
    static inline std::string s_startDir;
};

TEST_F(BlockDrawing, SubsetsAndTheirMaterials)
{
    struct SCase
    {
        int type;
        // Entry i names the material of subset i; values from 0 up index g_machine.materials. Type
        // 59 draws subset 0 in its own colour, then subsets 1 and 2 with materials 17 and 14.
        std::vector<int> slots; // -1 the colour material, -2 the state material
    };
    const SCase cases[] = {
        {0, {-1}},       {6, {-1, 17}},  {59, {-1, 17, 14}}, {80, {-1, 11}}, {83, {-1, -2}},
        {100, {-1, 10}}, {15, {-1, -1}}, {164, {-1, 17}},    {63, {-1}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.type);
        g_blockField.Clear();
        const CBlock* b = Place(4, 4, c.type);
        const auto draws = Frame();
        // An ASSERT, because the loop uses the same index for the draws and the slots.
        ASSERT_EQ(draws.size(), c.slots.size());
        for (size_t i = 0; i < draws.size(); i++)
        {
            EXPECT_EQ(draws[i].mesh, BlockMesh(*b));
            EXPECT_EQ(draws[i].subset, DWORD(i));
            const D3DMATERIAL9& expected = c.slots[i] == -1   ? b->colorMaterial
                                           : c.slots[i] == -2 ? b->stateMaterial
                                                              : g_machine.materials[c.slots[i]];
            EXPECT_TRUE(SameMaterial(draws[i].material, expected)) << i;
        }
    }
}

TEST_F(BlockDrawing, AWornBlockDrawsFewerSubsets)
{
    CBlock* b = Place(4, 4, 6);
    EXPECT_EQ(Frame().size(), 2u);
    // Only the subset count is changed, which shows that drawing follows it and not the hit
    // points.
    b->subsetCount = 1; // after one hit
    EXPECT_EQ(Frame().size(), 1u);
}

TEST_F(BlockDrawing, WorldsOfTheMovingParts)
{
    // The anchor cell's centre carries the model's centre: a block two columns wide is drawn 6
    // further right, one two rows high 3 further down.
    const CBlock* wide = Place(1, 1, 74);
    const CBlock* tall = Place(4, 1, 75);
    CBlock* pusher = Place(6, 1, 80);
    pusher->pistonOffset = 1.25f;
    CBlock* bob = Place(8, 1, 15);
    bob->bobOffset = 0.25f;
    bob->animationSpeed = 0; // held still for the test
    // With no time passing, the offsets set above reach the matrices unchanged.
    const auto draws = Frame(0);
    // The draws come in the order the blocks were added: 0 is the wide one, 1 the tall one, 2 and
    // 3 the pusher, 4 and 5 the bobbing one. The world's _41, _42 and _43 are its shift in x, y
    // and z.
    ASSERT_EQ(draws.size(), 1u + 1 + 2 + 2);
    EXPECT_FLOAT_EQ(draws[0].world._41, wide->position.x + 6);
    EXPECT_FLOAT_EQ(draws[1].world._42, tall->position.y - 3);
    // Only the pusher's second subset is moved by the piston, hence the difference between its two
    // draws.
    EXPECT_FLOAT_EQ(draws[3].world._41 - draws[2].world._41, 1.25f);
    EXPECT_FLOAT_EQ(draws[4].world._43, 0.25f);
    // The two halves bob in opposite directions.
    EXPECT_FLOAT_EQ(draws[5].world._43, -0.25f);
}

TEST_F(BlockDrawing, BlastBlocksPulseInPlay)
{
    CBlock* blast = Place(4, 4, 61);
    float lowest = 1;
    // Ten seconds in steps of 0.1 give the pulse time to reach its lower limit. The exact
    // comparison with 0.75 below holds only if the scale is clamped there, since steps alone could
    // miss it.
    for (int i = 0; i < 100; i++)
    {
        const auto draws = Frame(0.1f);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_FLOAT_EQ(draws[0].world._11, blast->pulseScale);
        lowest = std::min(lowest, blast->pulseScale);
    }
    EXPECT_EQ(lowest, 0.75f);
}

TEST_F(BlockDrawing, HiddenAndGoneBlocksAreNotDrawn)
{
    CBlock* hidden = Place(1, 1, 0);
    // Alpha 0 is what hides the block; its hit points are untouched.
    hidden->SetColor(0x00FFFFFF);
    CBlock* popped = Place(3, 1, 74);
    popped->hitPoints = 0;
    popped->visible = 0;
    Place(6, 1, 0);
    EXPECT_EQ(Frame().size(), 1u);
}

TEST_F(BlockDrawing, AFallingCrateHangsFromItsParachute)
{
    CBlock* crate = g_blockField.AddCrate(0, 0);
    auto draws = Frame();
    std::vector<DWORD> parachute;
    for (const auto& d : draws)
        if (d.mesh == MachineMesh(MODEL_PARACHUTE))
            parachute.push_back(d.subset);
    EXPECT_EQ(parachute, (std::vector<DWORD>{0, 1, 2, 3, 4}));
    EXPECT_EQ(draws.front().mesh, BlockMesh(*crate));
    // The crate itself is a single draw, so draws[2] is the parachute's subset 1.
    EXPECT_TRUE(SameMaterial(draws[2].material, crate->redMaterial));
    // At alpha 0 the parachute is left out altogether and only the crate's draw remains.
    crate->parachuteAlpha = 0;
    EXPECT_EQ(Frame().size(), 1u);
}

TEST_F(BlockDrawing, TheLevelIsCompleteOnceOnlyOptionalBlocksAreLeft)
{
    struct SCase
    {
        const char* name;
        std::vector<int> types;
        bool hidden;
        bool complete;
    };
    const SCase cases[] = {
        {"empty", {}, false, true},
        {"optional only", {63, 164, CRATE_TYPE}, false, true},
        {"a required block", {63, 0}, false, false},
        {"a hidden required block", {63, 0}, true, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case needs the reset: a completed one leaves the countdown at 3, and a running
        // countdown keeps the level from completing again.
        ResetOwners();
        g_game.delayAfterLevel = 3;
        int column = 0;
        for (int type : c.types)
        {
            CBlock* b = Place(column++, 2, type);
            if (c.hidden)
                b->SetColor(0x00FFFFFF);
        }
        // The message count keeps growing over the tests, so only the difference is compared.
        const int before = Messages();
        Frame();
        EXPECT_EQ(Messages() - before, c.complete ? 2 : 0);
        EXPECT_EQ(g_game.levelCompleteCountdown, c.complete ? 3 : 0);
    }
}

TEST_F(BlockDrawing, CompletionComesOnceOnTheFirstFrameAfterTheLastBlock)
{
    Place(0, 0, 63);
    CBlock* last = Place(1, 0, 0);
    Frame();
    EXPECT_EQ(g_game.levelCompleteCountdown, 0);
    // A block without hit points stays in the list until RemoveDestroyedBlock takes it out, and it
    // is the next frame that finds the level complete.
    last->hitPoints = 0;
    g_blockField.RemoveDestroyedBlock();
    const int before = Messages();
    Frame();
    EXPECT_EQ(Messages() - before, 2);
    // Not again while the countdown runs, nor after the game is over.
    g_game.levelCompleteCountdown = 2.5f;
    Frame();
    // The countdown is put back to 0 so that gameOver alone has to hold back a second completion.
    g_game.levelCompleteCountdown = 0;
    g_game.gameOver = true;
    Frame();
    EXPECT_EQ(Messages() - before, 2);
    EXPECT_EQ(g_game.levelCompleteCountdown, 0);
}

TEST_F(BlockDrawing, TheFrameLeavesTheDeviceAsItFoundIt)
{
    Place(0, 0, 0);
    Place(1, 0, 0)->textureColumn = 87; // water
    // Starts the scroll at 0, so after one frame of 0.02 s _31 must be 0.25 * 0.02 = 0.005.
    D3DXMatrixIdentity(&g_blockField.textureScroll);
    Frame();
    // Starts as 1, so that a query which writes nothing is not taken for FALSE.
    DWORD v = 1;
    s_device->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
    EXPECT_EQ(v, DWORD(FALSE));
    s_device->GetRenderState(D3DRS_SPECULARENABLE, &v);
    EXPECT_EQ(v, DWORD(FALSE));
    s_device->GetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, &v);
    EXPECT_EQ(v, DWORD(D3DTTFF_DISABLE));
    // A made-up non-null value that is never read through: the null expected below can then only
    // come from GetTexture.
    IDirect3DBaseTexture9* texture = reinterpret_cast<IDirect3DBaseTexture9*>(1);
    s_device->GetTexture(0, &texture);
    EXPECT_EQ(texture, nullptr);
    // The water scrolls a quarter of the speed per second.
    EXPECT_FLOAT_EQ(g_blockField.textureScroll._31, 0.25f * 0.02f);
}

} // namespace
