// The world's play step and play drawing on the game started on the null backends: the order of
// the owners' updates and draws.
#include "engine/input.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/field.h"
#include "game/game.h"
#include "game/machine.h"
#include "game/world.h"
#include "platform/d3dx9/d3dx9.h"
#include "support/null_game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

class World : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { qv::test::NullGame::Start(); }
    static void TearDownTestSuite() { qv::test::NullGame::Stop(); }

    void SetUp() override
    {
        g_app.gameState = GAME_STATE_PLAY;
        g_game.introCamera = INTRO_NONE;
        g_game.gameOver = false;
        g_field.SetLevelSize(10, 10);
        g_balls.RemoveAll();
        std::memset(g_input.keys, 0, sizeof g_input.keys);
    }
    void TearDown() override
    {
        std::memset(g_input.keys, 0, sizeof g_input.keys);
        g_balls.RemoveAll();
        g_blockField.Clear();
        g_machine.shieldTime = 0;
    }

    // The owner whose model a subset draw used ("" for none named here).
    static std::string Owner(const ID3DXMesh* mesh)
    {
        struct
        {
            int model;
            const char* owner;
        } const models[] = {
            {MODEL_SKYBOX_CUBE, "sky"},      {MODEL_SKYBOX_SPHERE, "sky"},
            {MODEL_PLANE, "base plane"},     {MODEL_BALL_1, "balls"},
            {MODEL_BALL_2, "balls"},         {MODEL_BALL_3, "balls"},
            {MODEL_ROCKET, "bat"},           {MODEL_PAD, "bat"},
            {MODEL_TOWER, "towers"},         {MODEL_LINE, "side lines"},
            {MODEL_SPLINTER_1, "splinters"},
        };
        for (const auto& m : models)
        {
            const CMeshObject* object = g_machine.models.Find(m.model);
            if (object && object->deviceMesh == mesh)
                return m.owner;
        }
        for (int id = 0; id < BLOCK_MESH_COUNT; id++)
        {
            const CMeshObject* object = g_blockField.meshList.Find(id);
            if (object && object->deviceMesh == mesh)
                return "blocks";
        }
        return "";
    }
};

// Owners drawn, each once in the order of its first draw.
std::vector<std::string> DrawOrder(const std::vector<qv::test::MeshDrawRecord>& draws,
                                   std::string (*owner)(const ID3DXMesh*))
{
    std::vector<std::string> order;
    for (const auto& d : draws)
    {
        const std::string o = owner(d.mesh);
        if (!o.empty() && (order.empty() || order.back() != o))
            order.push_back(o);
    }
    return order;
}

TEST_F(World, PlayDrawingInItsOrderWithSoftwareProcessingSwitchedBackOff)
{
    g_balls.AddBall(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 0), false);
    CBlock* block = g_blockField.AddBlock(0, 20, 0);
    block->type = 1;
    block->SetMeshFromType();
    block->hitPoints = 1;
    g_machine.shieldTime = 5; // the side lines show
    qv::test::RecordMeshDraws(true);
    qv::test::TakeMeshDraws();
    IDirect3DDevice9* device = g_app.device;
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    DrawWorld(device, 0.02f);
    device->EndScene();
    const auto draws = qv::test::TakeMeshDraws();
    qv::test::RecordMeshDraws(false);
    // The sky comes after the base plane and fills what the plane leaves; the bat draws its
    // side lines first, the frame draws them once more after the shadows.
    const std::vector<std::string> order = {"base plane", "sky",        "towers", "balls",
                                            "blocks",     "side lines", "bat",    "side lines"};
    EXPECT_EQ(DrawOrder(draws, Owner), order);
    EXPECT_FALSE(device->GetSoftwareVertexProcessing());
}

// The bat moves before the balls: a held ball follows the bat's move of the same step.
TEST_F(World, TheBatMovesBeforeTheBallsInAStep)
{
    g_machine.x = 0;
    g_balls.AddBall(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, g_machine.y + g_machine.halfHeight + 1, 0),
                    true);
    SBall* ball = static_cast<SBall*>(g_balls.list->head->item);
    ASSERT_TRUE(ball->held);
    const float batX = g_machine.x, ballX = ball->x;
    g_input.keys[KEY_RIGHT] = 0x80;
    UpdateWorld(0.02f);
    ASSERT_GT(g_machine.x, batX);
    EXPECT_FLOAT_EQ(ball->x - ballX, g_machine.x - batX);
}

} // namespace
