// Laser beams: their points and settings, the arrival in the first step, the removal of one beam
// per step with the lost ball going with the last beam fired at it, block beams, failures and the
// drawing.
#include "unit/lasers/lasers_fixture.h"

#include "engine/font.h"
#include "engine/scene.h"
#include "platform/dxut/dxut.h"
#include "platform/win32/win32.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

using Beams = LasersTest;

D3DXVECTOR3 At(const SParticle& p)
{
    return D3DXVECTOR3(p.x, p.y, p.z);
}

std::vector<const SParticle*> Points(const CLaser& l)
{
    std::vector<const SParticle*> v;
    for (SPtrListNode* n = l.points.head; n; n = n->next)
        v.push_back(static_cast<const SParticle*>(n->item));
    return v;
}

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    const D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

// The game folder of a test of its own: "data\laser.ini" holds the text given (none when
// empty); the current folder is that one until the object goes.
class CLaserIni
{
public:
    explicit CLaserIni(const std::string& text)
    {
        char cwd[4096];
        EXPECT_NE(getcwd(cwd, sizeof cwd), nullptr);
        previous = cwd;
        char tmpl[] = "/tmp/qv-laser-XXXXXX";
        root = mkdtemp(tmpl);
        std::filesystem::create_directories(root + "/data");
        if (!text.empty())
            std::ofstream(root + "/data/laser.ini") << text;
        EXPECT_EQ(chdir(root.c_str()), 0);
    }
    ~CLaserIni()
    {
        EXPECT_EQ(chdir(previous.c_str()), 0);
        std::filesystem::remove_all(root);
    }

private:
    std::string previous, root;
};

TEST_F(Beams, WithoutTheFileABeamIsTwentyGradedPointsAtTheMuzzle)
{
    const D3DXVECTOR3 s(60, 10, -20), e(0, -50, 0);
    {
        CLaserIni none("");
        ASSERT_TRUE(g_lasers.Add(g_app.device, s.x, s.y, s.z, e.x, e.y, e.z, nullptr));
    }
    ASSERT_EQ(g_lasers.count, 1);
    const CLaser& l = *Beam(0);
    ASSERT_EQ(l.count, 20);
    D3DVERTEXBUFFER_DESC desc = {};
    ASSERT_NE(l.vertexBuffer, nullptr);
    l.vertexBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.Size, 20u * 20u);
    EXPECT_EQ(desc.FVF, D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);

    const std::vector<const SParticle*> p = Points(l);
    ASSERT_EQ(p.size(), 20u);
    for (const SParticle* q : p)
        EXPECT_EQ(At(*q), s); // at the muzzle's world position
    // Yellow to red and 10 to 5 over the twenty, the end values never reached.
    const struct
    {
        int index;
        D3DCOLOR colour;
        float size;
    } graded[] = {{0, 0xFFFFFF00, 10}, {10, 0xFFFF8000, 7.5f}, {19, 0xFFFF0D00, 5.25f}};
    for (const auto& g : graded)
    {
        SCOPED_TRACE(g.index);
        EXPECT_EQ(p[g.index]->colour, g.colour);
        EXPECT_FLOAT_EQ(p[g.index]->size, g.size);
    }
    EXPECT_FLOAT_EQ(l.speed, 10);
    EXPECT_FLOAT_EQ(l.spacing, 1);
    EXPECT_FLOAT_EQ(l.life, 0.6f);
    EXPECT_EQ(l.start, s);
    EXPECT_EQ(l.end, e - s);
    EXPECT_NEAR(D3DXVec3Length(&l.direction), 1, 1e-6);
    EXPECT_EQ(l.head, D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(sounds.Heard(), std::vector<int>{SOUND_LASER});
}

TEST_F(Beams, ColourKeysByKindAndColourSet)
{
    const std::string file = std::string(QV_GAME_DIR) + "/data/laser.ini";
    auto key = [&](const char* section, const char* name)
    { return (D3DCOLOR)GetPrivateProfileIntA(section, name, 0, file.c_str()); };
    CBlock* block = Block(0, 20);
    const struct
    {
        bool atBlock;
        int colourSet;
        const char *section, *startKey, *endKey;
    } cases[] = {
        {false, 0, "config", "start_color", "end_color"},
        {false, 2, "config", "start_color", "end_color"}, // a ball's beam keeps its colours
        {true, 0, "config_1", "start_color", "end_color"},
        {true, 1, "config_1", "start_color_1", "end_color_1"},
        {true, 2, "config_1", "start_color_2", "end_color_2"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.section) + " " + c.startKey);
        g_lasers.Clear();
        g_lasers.colourSet = c.colourSet;
        ASSERT_TRUE(g_lasers.Add(g_app.device, 70, 20, -20, 0, 20, 0, c.atBlock ? block : nullptr));
        const std::vector<const SParticle*> p = Points(*Beam(0));
        const D3DXCOLOR from(key(c.section, c.startKey)), to(key(c.section, c.endKey));
        EXPECT_EQ(p.front()->colour, (D3DCOLOR)from);
        EXPECT_EQ(p[10]->colour, GradeColour(from, to, 0.5f));
        EXPECT_NE(p.front()->colour, p.back()->colour);
    }
    // The data set's colours of the three sets differ.
    EXPECT_NE(key("config_1", "start_color"), key("config_1", "start_color_1"));
    EXPECT_NE(key("config_1", "start_color_1"), key("config_1", "start_color_2"));
}

// The first beam of the run that cannot be made says so; the ones after it fail quietly.
TEST_F(Beams, ABadPointCountMakesNoBeamAndSaysSoOnce)
{
    for (const char* number : {"0", "5000", "-3"})
    {
        SCOPED_TRACE(number);
        {
            CLaserIni ini(std::string("[config]\nnumber=") + number + "\n");
            EXPECT_FALSE(g_lasers.Add(g_app.device, 70, 20, -20, 0, 20, 0, nullptr));
        }
        EXPECT_EQ(g_lasers.count, 0);
        EXPECT_EQ(g_lasers.list->head, nullptr);
        const auto boxes = qv::test::TakeMessageBoxes();
        if (number[0] != '0')
        {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Can't create explosion");
        EXPECT_EQ(boxes[0].caption, "Quorvex 2");
    }
    // No device: no buffer, no beam.
    g_failedEffectReported = false;
    EXPECT_FALSE(g_lasers.Add(nullptr, 70, 20, -20, 0, 20, 0, nullptr));
    EXPECT_EQ(qv::test::TakeMessageBoxes().size(), 1u);
    EXPECT_EQ(g_lasers.count, 0);
}

TEST_F(Beams, ABeamArrivesInItsFirstStepAndAgainUntilItIsRemoved)
{
    const D3DXVECTOR3 s(60, 10, -20), e(0, -50, 0);
    ASSERT_TRUE(g_lasers.Add(g_app.device, s.x, s.y, s.z, e.x, e.y, e.z, nullptr));
    ASSERT_TRUE(g_lasers.Add(g_app.device, -s.x, s.y, s.z, e.x, e.y, e.z, nullptr));
    g_laserTowers.lostBall = 0;
    const float now = float(DXUTTimer(TIMER_GETABSOLUTETIME));
    g_lasers.Update(0.02f);
    // Both arrived: the head moved one step, every other point lies on the end offset.
    ASSERT_EQ(g_explosions.count, 2);
    for (int i = 0; i < 2; ++i)
    {
        const CExplosion& hit = *qv::test::Explosion(i);
        EXPECT_EQ(hit.type, EXPLOSION_SPINNING_BURST);
        EXPECT_EQ(hit.texture, 2);
        EXPECT_EQ(hit.position, e); // where the beam ends
    }
    EXPECT_EQ(g_laserTowers.lostBall, 1);
    ASSERT_EQ(g_lasers.count, 1); // one beam goes per step, the first
    const CLaser& l = *Beam(0);
    EXPECT_EQ(l.start, D3DXVECTOR3(-s.x, s.y, s.z));
    EXPECT_NEAR(Distance(l.head, 0.02f * 10 * l.direction), 0, 1e-5);
    const std::vector<const SParticle*> p = Points(l);
    EXPECT_EQ(At(*p[0]), l.head);
    for (size_t i = 1; i < p.size(); ++i)
        EXPECT_EQ(At(*p[i]), l.end) << i;
    EXPECT_FLOAT_EQ(l.startTime, now - l.life - 1); // expired from its arrival on

    g_laserTowers.lostBall = 0;
    g_lasers.Update(0.02f);
    EXPECT_EQ(g_explosions.count, 3); // the second beam arrived again
    EXPECT_EQ(g_laserTowers.lostBall, 1);
    EXPECT_EQ(g_lasers.count, 0);
    EXPECT_EQ(g_lasers.list->head, nullptr);
}

TEST_F(Beams, TheLostBallGoesWithTheLastBeamFiredAtIt)
{
    SBall* keep = BallInPlay(-20, 0);
    SBall* lost = LostBall(10, -62);
    SBall* alsoKept = BallInPlay(30, 10);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(g_lasers.Add(g_app.device, 70.0f - 140 * i, 10, -20, lost->x, lost->y, lost->z,
                                 nullptr, lost));
    g_lasers.Update(0.02f);
    EXPECT_EQ(g_balls.count, 3); // the first beam went, the ball stays
    EXPECT_TRUE(InBallList(lost));
    EXPECT_EQ(sounds.Count(SOUND_BALL_BREAKS), 0);
    g_lasers.Update(0.02f);
    EXPECT_EQ(g_balls.count, 2);
    EXPECT_FALSE(InBallList(lost));
    EXPECT_TRUE(InBallList(keep) && InBallList(alsoKept));
    EXPECT_EQ(sounds.Count(SOUND_BALL_BREAKS), 1);
    EXPECT_EQ(qv::test::Splinters(), 1);
}

// A block beam between the pair's two does not make the ball go with the first of them, and
// the ball that goes is the one shot at even when another left play before it in the list.
TEST_F(Beams, OnlyThePairsLastBeamTakesItsBall)
{
    SBall* earlier = BallInPlay(-30, 0);
    SBall* shot = LostBall(10, -62);
    CBlock* block = Block(0, 30);
    g_laserTowers.timeLeft = 5;
    ASSERT_TRUE(g_lasers.Add(g_app.device, 70, 10, -20, shot->x, shot->y, 0, nullptr, shot));
    ASSERT_TRUE(g_lasers.Add(g_app.device, -70, 10, -20, shot->x, shot->y, 0, nullptr, shot));
    ASSERT_TRUE(g_lasers.Add(g_app.device, 70, 10, -20, 0, 30, 0, block));
    earlier->LeavePlay(); // out of play too, first in the list, not shot at
    g_lasers.Update(0.02f);
    EXPECT_EQ(g_blockField.blockCount, 0); // the block beam hit at once
    EXPECT_EQ(g_balls.count, 2);
    g_lasers.Update(0.02f);
    EXPECT_EQ(g_balls.count, 1);
    EXPECT_FALSE(InBallList(shot));
    EXPECT_TRUE(InBallList(earlier));
    g_lasers.Update(0.02f); // the block beam goes and takes no ball
    EXPECT_EQ(g_lasers.count, 0);
    EXPECT_TRUE(InBallList(earlier));
}

TEST_F(Beams, ABlockBeamDestroysItsBlockOnceAndRearmsTheTowers)
{
    CBlock* hit = Block(0, 30);
    hit->bonus = 3;
    CBlock* other = Block(12, 30);
    const int score = g_game.score;
    g_laserTowers.timeLeft = 5;
    g_laserTowers.active = 0;
    ASSERT_TRUE(g_lasers.Add(g_app.device, 70, 10, -20, 0, 30, 0, hit));
    ASSERT_TRUE(g_lasers.Add(g_app.device, 70, 10, -20, 0, 30, 0, hit)); // lingers a step
    g_lasers.Update(0.02f);
    EXPECT_EQ(g_blockField.blockCount, 1);
    EXPECT_EQ(g_blockField.FindBlockAt(D3DXVECTOR3(12, 30, 0)), other);
    EXPECT_GT(g_game.score, score);
    EXPECT_EQ(g_explosions.count, 1);
    EXPECT_EQ(qv::test::BonusCount(), 1);
    EXPECT_EQ(g_laserTowers.active, 1); // time is left: the next shot may go
    ASSERT_EQ(g_lasers.count, 1);
    EXPECT_EQ(Beam(0)->target, nullptr); // the second found its block gone

    // Arriving again it destroys nothing, not even a block made where the first one was.
    Block(0, 30);
    g_laserTowers.active = 0;
    g_laserTowers.timeLeft = 0;
    g_lasers.Update(0.02f);
    EXPECT_EQ(g_blockField.blockCount, 2);
    EXPECT_EQ(g_laserTowers.active, 0); // no time left: not armed
    EXPECT_EQ(g_explosions.count, 1);
}

// A block destroyed while a beam flies at it is forgotten by the beam and the towers: a block
// made afterwards (the allocator often hands out the same address) is not shot for it.
TEST_F(Beams, ABlockGoneBeforeItsBeamArrivesIsForgotten)
{
    CBlock* first = Block(0, 30);
    g_laserTowers.targets[TOWER_RIGHT] = first;
    ASSERT_TRUE(g_lasers.Add(g_app.device, 70, 10, -20, 0, 30, 0, first));
    first->hitPoints = 0;
    g_blockField.RemoveDestroyedBlock();
    EXPECT_EQ(Beam(0)->target, nullptr);
    EXPECT_EQ(g_laserTowers.targets[TOWER_RIGHT], nullptr);
    Block(0, 30);
    g_lasers.Update(0.02f);
    EXPECT_EQ(g_blockField.blockCount, 1);
}

TEST_F(Beams, DrawnAsPointsFromTheMuzzleWithTheBeamStates)
{
    const D3DXVECTOR3 s(60, 10, -20), e(0, -50, 0);
    ASSERT_TRUE(g_lasers.Add(g_app.device, s.x, s.y, s.z, e.x, e.y, e.z, nullptr));
    ASSERT_TRUE(g_lasers.Add(g_app.device, -s.x, s.y, s.z, e.x, e.y, e.z, nullptr));
    g_lasers.Update(0.02f);
    const CLaser& l = *Beam(0);
    IDirect3DDevice9* d = g_app.device;
    g_sceneYaw = 0.2f;
    ASSERT_TRUE(g_lasers.Render(d));
    g_sceneYaw = 0;

    // The buffer holds the points in list order: position, size, colour.
    void* data = nullptr;
    ASSERT_EQ(l.vertexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    const SPointVertex* v = static_cast<const SPointVertex*>(data);
    const std::vector<const SParticle*> p = Points(l);
    for (size_t i = 0; i < p.size(); ++i)
    {
        EXPECT_EQ(D3DXVECTOR3(v[i].x, v[i].y, v[i].z), At(*p[i])) << i;
        EXPECT_EQ(v[i].size, p[i]->size);
        EXPECT_EQ(v[i].colour, p[i]->colour);
    }
    l.vertexBuffer->Unlock();

    // The last beam's world: the muzzle, then the scene's turn.
    D3DXMATRIX world, translation, scene;
    d->GetTransform(D3DTS_WORLD, &world);
    D3DXMatrixTranslation(&translation, -s.x, s.y, s.z);
    g_sceneYaw = 0.2f;
    SceneRotation(&scene);
    g_sceneYaw = 0;
    const D3DXMATRIX expected = translation * scene;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(world.m[i / 4][i % 4], expected.m[i / 4][i % 4], 1e-5) << i;
    IDirect3DVertexBuffer9* stream = nullptr;
    UINT offset = 0, stride = 0;
    d->GetStreamSource(0, &stream, &offset, &stride);
    EXPECT_EQ(stream, l.vertexBuffer);
    EXPECT_EQ(stride, 20u);
    if (stream)
        stream->Release();

    // States left as the beams found them, or as they leave them.
    auto rs = [&](D3DRENDERSTATETYPE s)
    {
        DWORD value = 0;
        d->GetRenderState(s, &value);
        return value;
    };
    const struct
    {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } after[] = {
        {D3DRS_ZWRITEENABLE, TRUE},
        {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_ONE},
        {D3DRS_LIGHTING, TRUE},
        {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
        {D3DRS_POINTSPRITEENABLE, FALSE},
        {D3DRS_POINTSCALEENABLE, FALSE},
        {D3DRS_POINTSCALE_C, qv::FloatBits(3.5f)},
        {D3DRS_POINTSIZE, qv::FloatBits(0.04f)},
        {D3DRS_ZENABLE, D3DZB_TRUE},
    };
    for (const auto& a : after)
        EXPECT_EQ(rs(a.state), a.value) << a.state;
    IDirect3DBaseTexture9* texture = nullptr;
    d->GetTexture(0, &texture);
    EXPECT_EQ(texture, nullptr);
}

} // namespace
