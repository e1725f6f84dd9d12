// Laser towers: turning to a lost ball and shooting it with one pair of beams, the droop, the
// Dot Con. countdown and the block shots while it lasts, the places of the towers by field size
// and their drawing.
#include "unit/lasers/lasers_fixture.h"

#include "engine/font.h"
#include "game/levelfile.h"
#include "platform/d3dx9/d3dx9.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using Towers = LasersTest;

TEST_F(Towers, TheyTurnToALostBallFireOnePairAndTheBallGoesWithTheSecondBeam)
{
    SBall* keep = BallInPlay(-20, 0);
    SBall* lost = LostBall(-10, -62);
    const D3DXVECTOR3 at(lost->x, lost->y, lost->z);
    ASSERT_EQ(g_laserTowers.lostBall, 1);

    // Turning: no beam until a turret is on the ball; the error shrinks every step.
    float error[TOWER_COUNT] = {AimError(TOWER_RIGHT, at), AimError(TOWER_LEFT, at)};
    int steps = 0;
    for (; g_lasers.count == 0 && steps < 200; ++steps)
    {
        EXPECT_EQ(sounds.Count(SOUND_LASER), 0);
        Step();
        for (int side : {TOWER_RIGHT, TOWER_LEFT})
        {
            EXPECT_NEAR(D3DXVec3Length(&g_laserTowers.aims[side]), 1, 1e-5);
            const float e = AimError(side, at);
            EXPECT_TRUE(e < error[side] || e <= 1e-4f) << side << " " << steps;
            error[side] = e;
        }
    }
    EXPECT_GT(steps, 3);
    EXPECT_LT(steps, 100);
    const bool rightOn = AimError(TOWER_RIGHT, at) <= 1e-4f;
    EXPECT_TRUE(rightOn || AimError(TOWER_LEFT, at) <= 1e-4f);

    // Both beams went in that step; the first is gone, the second still aims at the ball from
    // the other muzzle.
    EXPECT_EQ(sounds.Count(SOUND_LASER), 2);
    EXPECT_EQ(g_explosions.count, 2);
    ASSERT_EQ(g_lasers.count, 1);
    const int second = rightOn ? TOWER_LEFT : TOWER_RIGHT;
    const CLaser& beam = *Beam(0);
    const D3DXVECTOR3 muzzle = g_laserTowers.Muzzle(second);
    EXPECT_NEAR(beam.start.x, muzzle.x, 1e-4);
    EXPECT_NEAR(beam.start.y, muzzle.y, 1e-4);
    EXPECT_NEAR(beam.start.z, muzzle.z, 1e-4);
    EXPECT_NEAR(beam.start.x + beam.end.x, at.x, 1e-4);
    EXPECT_NEAR(beam.start.y + beam.end.y, at.y, 1e-4);
    EXPECT_EQ(g_balls.count, 2);

    // Next step: the second beam goes with the ball; no second pair at it.
    Step();
    EXPECT_EQ(g_balls.count, 1);
    EXPECT_TRUE(InBallList(keep));
    EXPECT_FALSE(InBallList(lost));
    EXPECT_EQ(sounds.Count(SOUND_BALL_BREAKS), 1);
    EXPECT_EQ(qv::test::Splinters(), 1);
    EXPECT_EQ(g_explosions.count, 3);
    for (int i = 0; i < 50; ++i)
        Step();
    EXPECT_EQ(sounds.Count(SOUND_LASER), 2);
    EXPECT_EQ(g_lasers.count, 0);
    EXPECT_EQ(g_laserTowers.lostBall, 0);
    // With nothing to shoot they droop.
    for (int side : {TOWER_RIGHT, TOWER_LEFT})
        EXPECT_NEAR(g_laserTowers.aims[side].y, -1, 1e-3) << side;
}

// The turrets still on a slow ball after the pair went do not fire at it again, and a ball that
// left play meanwhile gets a pair of its own.
TEST_F(Towers, EveryLostBallGetsOnePairOfItsOwn)
{
    SBall* second = BallInPlay(20, -55);
    SBall* first = LostBall(-10, -62);
    AimBoth(D3DXVECTOR3(first->x, first->y, first->z));
    Step();
    EXPECT_EQ(sounds.Count(SOUND_LASER), 2);
    second->LeavePlay();
    AimBoth(D3DXVECTOR3(first->x, first->y, first->z)); // still on the first
    Step();
    EXPECT_FALSE(InBallList(first));
    EXPECT_TRUE(InBallList(second));
    EXPECT_EQ(sounds.Count(SOUND_LASER), 2); // not at the first again
    for (int i = 0; i < 200 && InBallList(second); ++i)
        Step();
    EXPECT_FALSE(InBallList(second));
    EXPECT_EQ(sounds.Count(SOUND_LASER), 4);
    EXPECT_EQ(sounds.Count(SOUND_BALL_BREAKS), 2);
    EXPECT_EQ(g_balls.count, 0);
}

TEST_F(Towers, NoLostBallFlagNoShotAndAnEmptyBallListClearsIt)
{
    SBall* lost = LostBall(-10, -62);
    AimBoth(D3DXVECTOR3(lost->x, lost->y, lost->z));
    g_laserTowers.lostBall = 0;
    for (int i = 0; i < 20; ++i)
        Step();
    EXPECT_EQ(g_lasers.count, 0);
    EXPECT_EQ(sounds.Count(SOUND_LASER), 0);
    g_balls.RemoveAll();
    g_laserTowers.lostBall = 1;
    Step();
    EXPECT_EQ(g_laserTowers.lostBall, 0);
}

TEST_F(Towers, DotConTimeRunsDownAndTheTurretsDroopOnlyWithoutIt)
{
    const D3DXVECTOR3 side(1, 0, 0);
    g_laserTowers.aims[TOWER_RIGHT] = g_laserTowers.aims[TOWER_LEFT] = side;
    g_laserTowers.timeLeft = 0.1f;
    g_laserTowers.active = 1;
    g_laserTowers.lostBall = 0;
    const float spin = g_laserTowers.spinPhase;
    Step(); // the field is empty: no block to shoot, the time ends
    EXPECT_FLOAT_EQ(g_laserTowers.spinPhase, spin + 6 * 0.02f);
    EXPECT_EQ(g_laserTowers.timeLeft, 0);
    EXPECT_EQ(g_laserTowers.active, 0);

    Block(0, 30);
    g_laserTowers.aims[TOWER_RIGHT] = g_laserTowers.aims[TOWER_LEFT] = side;
    g_laserTowers.timeLeft = 1;
    Step();
    EXPECT_NEAR(g_laserTowers.timeLeft, 0.98f, 1e-6);
    EXPECT_EQ(g_laserTowers.aims[TOWER_RIGHT], side); // time left: no droop
    g_laserTowers.timeLeft = 0.01f;
    Step();
    EXPECT_EQ(g_laserTowers.timeLeft, 0);
    EXPECT_LT(g_laserTowers.aims[TOWER_RIGHT].y, 0); // now they droop
    EXPECT_EQ(g_lasers.count, 0);
}

TEST_F(Towers, WhileDotConLastsTheyShootTheNearestBlocksOneBeamPerArrival)
{
    // The right tower's nearest blocks, two at the same place: the first in the list wins.
    const D3DXVECTOR3 origin = CLaserTowers::AimOrigin(TOWER_RIGHT);
    const D3DXVECTOR3 nearest(origin.x - 30, origin.y, 0);
    Block(nearest.x, nearest.y, 0);
    CBlock* twin = Block(nearest.x, nearest.y, 0);
    Block(-origin.x + 40, origin.y - 60, 0);
    CBlock* dead = Block(origin.x - 20, origin.y, 0);
    dead->hitPoints = 0; // never chosen
    g_laserTowers.timeLeft = 10;
    g_laserTowers.active = 1;
    g_laserTowers.lostBall = 0;
    AimBoth(nearest);
    const int score = g_game.score;

    Step();
    // One tower fired (the right one, first); its beam took its block at once.
    EXPECT_EQ(sounds.Count(SOUND_LASER), 1);
    EXPECT_EQ(g_blockField.FindBlockAt(nearest), twin);
    EXPECT_EQ(g_blockField.blockCount, 3);
    EXPECT_GT(g_game.score, score);
    EXPECT_EQ(g_laserTowers.targets[TOWER_RIGHT], nullptr);
    EXPECT_EQ(g_laserTowers.active, 1); // re-armed by the arrival

    // A beam whenever the previous one arrived, until only the dead block is left.
    for (int i = 0; i < 300 && g_blockField.blockCount > 1; ++i)
        Step();
    EXPECT_EQ(g_blockField.blockCount, 1);
    EXPECT_EQ(g_blockField.blocks->head->item, dead);
    EXPECT_EQ(sounds.Count(SOUND_LASER), 3);

    // Nothing live is left: the time runs on, nothing is shot.
    for (int i = 0; i < 20; ++i)
        Step();
    EXPECT_EQ(sounds.Count(SOUND_LASER), 3);
    EXPECT_GT(g_laserTowers.timeLeft, 0);
}

TEST_F(Towers, NoBlockShotsAfterTheTimeOrWhileTurningToALostBall)
{
    const D3DXVECTOR3 origin = CLaserTowers::AimOrigin(TOWER_RIGHT);
    CBlock* b = Block(origin.x - 30, origin.y, 0);
    AimBoth(b->position);
    // The time is over: the active flag goes with it.
    g_laserTowers.timeLeft = 0.01f;
    g_laserTowers.active = 1;
    for (int i = 0; i < 30; ++i)
        Step();
    EXPECT_EQ(g_blockField.blockCount, 1);
    EXPECT_EQ(sounds.Count(SOUND_LASER), 0);

    // A lost ball comes first: the turrets leave the block for it.
    AimBoth(b->position);
    LostBall(-10, -62);
    g_laserTowers.timeLeft = 10;
    g_laserTowers.active = 1;
    Step();
    EXPECT_EQ(sounds.Count(SOUND_LASER), 0);
    EXPECT_EQ(g_blockField.blockCount, 1);
    EXPECT_EQ(g_laserTowers.active, 1);
}

// Level files of the given sizes read by the game's reader: the towers stand beside the field
// and higher the taller it is.
TEST_F(Towers, PlacedByTheFieldSize)
{
    char tmpl[] = "/tmp/qv-towers-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const struct
    {
        uint32_t width, height;
        float beyondHalfWidth, y;
    } cases[] = {{1, 1, 9.54f, 10.96f},
                 {10, 10, 13.5f, 25},
                 {12, 15, 14.38f, 32.8f},
                 {20, 20, 17.9f, 40.6f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        const std::vector<uint32_t> header = {c.width, c.height, 2, 0, 0};
        std::ofstream(dir + "/level_1.bbl", std::ios::binary)
            .write(reinterpret_cast<const char*>(header.data()),
                   std::streamsize(header.size() * 4));
        ASSERT_TRUE(LoadLevelFile((dir + "\\").c_str(), 0));
        ASSERT_EQ(g_editor.fieldWidth, int(c.width));
        const float right = g_field.halfWidth + c.beyondHalfWidth;
        EXPECT_NEAR(CLaserTowers::TowerX(TOWER_RIGHT), right, 1e-4);
        EXPECT_NEAR(CLaserTowers::TowerX(TOWER_LEFT), -right, 1e-4);
        EXPECT_NEAR(CLaserTowers::TowerY(), c.y, 1e-4);
        // At rest the muzzles hang 16 below the turrets, 1 nearer the viewer.
        g_laserTowers.ResetForLevel();
        const D3DXVECTOR3 m = g_laserTowers.Muzzle(TOWER_LEFT);
        EXPECT_NEAR(m.x, -right, 1e-4);
        EXPECT_NEAR(m.y, c.y - 16, 1e-4);
        EXPECT_NEAR(m.z, -22.5f, 1e-5);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(Towers, DrawnFromTheMachineModelsWithTheirStates)
{
    g_laserTowers.aims[TOWER_RIGHT] = Towards(TOWER_RIGHT, D3DXVECTOR3(0, -60, 0));
    g_laserTowers.aims[TOWER_LEFT] = Towards(TOWER_LEFT, D3DXVECTOR3(0, -60, 0));
    struct SDraw
    {
        int model;
        DWORD subset;
    };
    auto models = [](const std::vector<qv::test::MeshDrawRecord>& draws)
    {
        std::vector<std::pair<int, DWORD>> out;
        for (const auto& d : draws)
            for (int id : {MODEL_DOT, MODEL_TOWER, MODEL_TOWER_BASE})
            {
                const CMeshObject* o = g_machine.models.Find(id);
                if (o && o->deviceMesh == d.mesh)
                    out.push_back({id, d.subset});
            }
        return out;
    };
    qv::test::RecordMeshDraws(true);
    qv::test::TakeMeshDraws();
    g_laserTowers.Render();
    const auto draws = qv::test::TakeMeshDraws();
    qv::test::RecordMeshDraws(false);
    const std::vector<std::pair<int, DWORD>> turret = {
        {MODEL_DOT, 0}, {MODEL_DOT, 2}, {MODEL_DOT, 1}, {MODEL_DOT, 3}};
    const std::vector<std::pair<int, DWORD>> stand = {
        {MODEL_TOWER_BASE, 0}, {MODEL_TOWER, 0}, {MODEL_TOWER, 1}};
    std::vector<std::pair<int, DWORD>> expected = turret;
    expected.insert(expected.end(), turret.begin(), turret.end());
    expected.insert(expected.end(), stand.begin(), stand.end());
    expected.insert(expected.end(), stand.begin(), stand.end());
    ASSERT_EQ(models(draws), expected);

    // Turrets at the aim origins, the left stand's pole first, bodies 5 nearer the viewer.
    auto place = [&](size_t i)
    { return D3DXVECTOR3(draws[i].world._41, draws[i].world._42, draws[i].world._43); };
    const D3DXVECTOR3 right = CLaserTowers::AimOrigin(TOWER_RIGHT);
    const D3DXVECTOR3 left = CLaserTowers::AimOrigin(TOWER_LEFT);
    EXPECT_EQ(place(0), right);
    EXPECT_EQ(place(4), left);
    EXPECT_EQ(place(8), D3DXVECTOR3(left.x, left.y + 4, 7));
    EXPECT_EQ(place(9), D3DXVECTOR3(left.x, left.y, -5));
    EXPECT_EQ(place(11), D3DXVECTOR3(right.x, right.y + 4, -9.5f));
    // The right turret's barrel points where it aims: the model's -y axis turned by the world.
    const D3DXVECTOR3 barrel(-draws[0].world._21, -draws[0].world._22, -draws[0].world._23);
    EXPECT_GT(D3DXVec3Dot(&barrel, &g_laserTowers.aims[TOWER_RIGHT]), 0.95f);
    const D3DXVECTOR3 leftBarrel(-draws[4].world._21, -draws[4].world._22, -draws[4].world._23);
    EXPECT_GT(D3DXVec3Dot(&leftBarrel, &g_laserTowers.aims[TOWER_LEFT]), 0.95f);
    // Lamps in slot 6, the rest in slot 15.
    EXPECT_EQ(std::memcmp(&draws[0].material, &g_machine.materials[15], sizeof(D3DMATERIAL9)), 0);
    EXPECT_EQ(std::memcmp(&draws[2].material, &g_machine.materials[6], sizeof(D3DMATERIAL9)), 0);

    IDirect3DDevice9* d = g_app.device;
    DWORD v = 0;
    d->GetRenderState(D3DRS_SPECULARENABLE, &v);
    EXPECT_EQ(v, (DWORD)FALSE);
    d->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
    EXPECT_EQ(v, (DWORD)FALSE);
    d->GetTextureStageState(0, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, (DWORD)D3DTOP_SELECTARG1);
    d->GetTextureStageState(0, D3DTSS_COLORARG1, &v);
    EXPECT_EQ(v, (DWORD)D3DTA_TEXTURE);
    d->GetSamplerState(0, D3DSAMP_ADDRESSU, &v);
    EXPECT_EQ(v, (DWORD)D3DTADDRESS_WRAP);
    IDirect3DBaseTexture9* texture = nullptr;
    d->GetTexture(0, &texture);
    EXPECT_EQ(texture, nullptr);
}

} // namespace
