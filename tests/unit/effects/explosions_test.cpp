#include "game/blockfield.h"
#include "unit/effects/effects_fixture.h"

#include <cmath>

namespace
{

using Explosions = EffectsTest;

CExplosion& Newest()
{
    SPtrListNode* n = g_explosions.list->head;
    while (n && n->next)
        n = n->next;
    return *static_cast<CExplosion*>(n->item);
}

// Every key a section lacks takes its default; emitters read no scale, bursts no spawn interval.
TEST_F(Explosions, DefaultsOfEveryKey)
{
    struct SCase
    {
        int type;
        float life, spawnInterval, scale;
        int particles, maxParticles;
    };
    const SCase cases[] = {
        {EXPLOSION_BURST, 0.1f, 0, 0.4f, 20, 0},
        {EXPLOSION_FALLING, 0.1f, 0, 0.4f, 20, 0},
        {EMITTER_SPRAY, 0.6f, 0.03f, 0, 0, 20},
        {EMITTER_TRAIL, 0.9f, 0.03f, 0, 0, 20}, // a trail lives half as long again
    };
    CDataFolder data(CDataFolder::Files{{"explosions.ini", "[other]\nnumber=3\n"}});
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.type);
        const D3DXVECTOR3 at(1, 2, 3), towards(0, 1, 0);
        ASSERT_TRUE(g_explosions.AddTrail(g_app.device, at, at, towards, 0, 0xFF102030, c.type, 0));
        const CExplosion& e = Newest();
        EXPECT_FLOAT_EQ(e.speed1, 100);
        EXPECT_FLOAT_EQ(e.speed2, 50);
        EXPECT_FLOAT_EQ(e.startSize, 10);
        EXPECT_FLOAT_EQ(e.endSize, 1);
        EXPECT_FLOAT_EQ(e.gravity, 0.5f);
        EXPECT_FLOAT_EQ(e.k1, 2.5f);
        EXPECT_FLOAT_EQ(e.k2, 2.5f);
        EXPECT_FLOAT_EQ(e.life, c.life);
        EXPECT_FLOAT_EQ(e.spawnInterval, c.spawnInterval);
        EXPECT_FLOAT_EQ(e.scale, c.scale);
        EXPECT_EQ(e.count, c.particles);
        EXPECT_EQ(e.maxParticles, c.maxParticles);
    }
    // A key the section holds wins; the others keep their defaults.
    CDataFolder some(CDataFolder::Files{
        {"explosions.ini", "[explosion_2]\nnumber=8\nspeed_1=70\ntime_live=4\n"}});
    ASSERT_TRUE(g_explosions.Add(g_app.device, 0, 0, 0, 0xFFFFFFFF, EXPLOSION_SOFT_BURST, 0));
    EXPECT_EQ(Newest().count, 8);
    EXPECT_FLOAT_EQ(Newest().speed1, 70);
    EXPECT_FLOAT_EQ(Newest().life, 0.4f);
    EXPECT_FLOAT_EQ(Newest().speed2, 50);
}

// Particle 0 of every burst is seeded with 0, whatever the clock: the runtime's generator then
// gives the same direction each time.
TEST_F(Explosions, BurstLayoutAndItsFirstDirection)
{
    CDataFolder data;
    for (int type : {EXPLOSION_BURST, EXPLOSION_SOFT_BURST, EXPLOSION_FALLING})
    {
        SCOPED_TRACE(type);
        qv::test::AdvanceClock(1.234);
        ASSERT_TRUE(g_explosions.Add(g_app.device, 5, 6, 7, 0x80336699, type, 0));
        const CExplosion& e = Newest();
        ASSERT_EQ(e.count, 20);
        const SParticle& first = ParticleOf(e, 0);
        EXPECT_NEAR(first.dx, 0.54214f, 1e-4);
        EXPECT_NEAR(first.dy, 0.00395f, 1e-4);
        EXPECT_NEAR(first.dz, -0.84028f, 1e-4);
        EXPECT_EQ(e.position, D3DXVECTOR3(5, 6, 7));
        for (int i = 0; i < 20; ++i)
        {
            const SParticle& p = ParticleOf(e, i);
            EXPECT_NEAR(std::sqrt(p.dx * p.dx + p.dy * p.dy + p.dz * p.dz), 1, 1e-5) << i;
            // A quarter at the start size, the hot core of the types below 5, the rest larger.
            const bool hot = type < 5 && i >= 5 && i < 13;
            EXPECT_FLOAT_EQ(p.size, i < 5 ? 10 : hot ? 35 : 30) << i;
            EXPECT_EQ(p.colour, hot ? 0xFFDD9900 : 0x00336699) << i;
        }
    }
}

TEST_F(Explosions, BurstFadesAndItsCoreCoolsAtTheFirstStep)
{
    CDataFolder data;
    ASSERT_TRUE(g_explosions.Add(g_app.device, 0, 0, 0, 0xFF336699, EXPLOSION_BURST, 0));
    ASSERT_TRUE(g_explosions.Add(g_app.device, 0, 0, 0, 0xFF336699, EXPLOSION_SOFT_BURST, 0));
    qv::test::AdvanceClock(0.025); // a quarter of the life
    g_explosions.Update(0.025f);
    const CExplosion& burst = *qv::test::Explosion(0);
    const DWORD alpha = DWORD((1 - 0.25f) * 255);
    for (int i = 0; i < 20; ++i)
    {
        const SParticle& p = ParticleOf(burst, i);
        const int n = i + 1; // counted from 1 in the step
        EXPECT_NEAR(p.size, n < 10 ? 7.75f * 0.4f : 7.75f, 1e-3) << i;
        // The core turns 0xC86400 for n below 13; particle 12 was made hot and stays so.
        const DWORD rgb = n < 13 ? 0xC86400 : i == 12 ? 0xDD9900 : 0x336699;
        EXPECT_EQ(p.colour, alpha << 24 | rgb) << i;
    }
    EXPECT_EQ(ParticleOf(*qv::test::Explosion(1), 0).colour >> 24, DWORD(0.75f * 127));
}

TEST_F(Explosions, AtMostOneFinishedEffectGoesPerStep)
{
    CDataFolder data;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(g_explosions.Add(g_app.device, float(i), 0, 0, 0xFFFFFFFF, EXPLOSION_BURST, 0));
    ASSERT_TRUE(g_explosions.Add(g_app.device, 0, 0, 0, 0xFFFFFFFF, EMITTER_SPRAY, 0));
    Steps(g_explosions, 4);
    EXPECT_EQ(g_explosions.count, 4); // 0.08 s: within their life of 0.1 s
    qv::test::AdvanceClock(0.1);      // all three past it
    for (int left : {3, 2, 1, 1})
    {
        g_explosions.Update(0.02f);
        EXPECT_EQ(g_explosions.count, left);
        // The first made goes first.
        if (left == 2)
        {
            EXPECT_EQ(qv::test::Explosion(0)->position.x, 2);
        }
    }
    EXPECT_EQ(qv::test::Explosion(0)->type, EMITTER_SPRAY); // a running emitter never expires
}

TEST_F(Explosions, AStartTimeOfMinusOneStopsAnEmitter)
{
    CDataFolder data;
    ASSERT_TRUE(g_explosions.Add(g_app.device, 0, 0, 0, 0xFF00FF00, EMITTER_SPRAY, 1));
    ASSERT_TRUE(g_explosions.Add(g_app.device, 0, 0, 0, 0xFF00FF00, EMITTER_TRAIL, 0));
    Steps(g_explosions, 10);
    CExplosion& spray = *const_cast<CExplosion*>(qv::test::Explosion(0));
    CExplosion& trail = *const_cast<CExplosion*>(qv::test::Explosion(1));
    EXPECT_EQ(spray.count, 5); // one particle per step once 0.03 s have passed since the last
    EXPECT_EQ(spray.startTime, Now());
    const int trailParticles = trail.count;
    EXPECT_GT(trailParticles, 0);
    spray.startTime = trail.startTime = EMITTER_STOPPED;
    Steps(g_explosions, 1);
    ASSERT_EQ(g_explosions.count, 1); // the spray went at once with its particles
    EXPECT_EQ(qv::test::Explosion(0), &trail);
    EXPECT_EQ(trail.count, trailParticles); // stopped: no new particle, the old ones live on
    Steps(g_explosions, 40);
    EXPECT_EQ(g_explosions.count, 0); // gone once its last particle had lived 0.6 s
}

// "number" is kept to 8 bits: 300 allows 44 particles, 256 none, which makes no effect.
TEST_F(Explosions, EmitterParticleCountKeepsEightBits)
{
    {
        CDataFolder data(
            CDataFolder::Files{{"explosions.ini", "[emitter]\nnumber=300\ntime_generate=0\n"}});
        ASSERT_TRUE(g_explosions.Add(g_app.device, 0, 0, 0, 0xFFFFFFFF, EMITTER_SPRAY, 0));
        const CExplosion& e = Newest();
        EXPECT_EQ(e.maxParticles, 44);
        D3DVERTEXBUFFER_DESC desc = {};
        e.vertexBuffer->GetDesc(&desc);
        EXPECT_EQ(desc.Size, 44u * sizeof(SPointVertex));
        Steps(g_explosions, 60);
        EXPECT_NEAR(e.count, 30, 1); // one a step, each living 0.6 s
    }
    CDataFolder data(CDataFolder::Files{{"explosions.ini", "[emitter]\nnumber=256\n"}});
    EXPECT_FALSE(g_explosions.Add(g_app.device, 0, 0, 0, 0xFFFFFFFF, EMITTER_SPRAY, 0));
    EXPECT_EQ(g_explosions.count, 1);
    const auto boxes = qv::test::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Can't create explosion");
    // Said once: the same data fails again, quietly.
    EXPECT_FALSE(g_explosions.Add(g_app.device, 0, 0, 0, 0xFFFFFFFF, EMITTER_SPRAY, 0));
    EXPECT_TRUE(qv::test::TakeMessageBoxes().empty());
    EXPECT_EQ(g_explosions.count, 1);
}

// A hit lamp of code 66 livens up its own glow only: a burst at the same point keeps its values.
TEST_F(Explosions, LampReactionTakesOnlyTheLampsGlow)
{
    CDataFolder data;
    g_blockField.Clear();
    CBlock* lamp = g_blockField.AddBlock(10, 20, -6);
    lamp->type = 66;
    const D3DXVECTOR3 half(5, 10, -5.5f);
    ASSERT_TRUE(g_explosions.Add(g_app.device, half.x, half.y, half.z, 0, EXPLOSION_BURST, 0));
    ASSERT_TRUE(
        g_explosions.Add(g_app.device, half.x + 1, half.y - 1, half.z, 0, EMITTER_SPRAY, 2));
    CExplosion& burst = *const_cast<CExplosion*>(qv::test::Explosion(0));
    CExplosion& glow = *const_cast<CExplosion*>(qv::test::Explosion(1));
    glow.k2 = 7;
    struct SCase
    {
        int type, hitPoints;
        float speed, size, k1;
    };
    const SCase cases[] = {
        {66, 3, 100, 10, 2.5f}, {58, 1, 100, 10, 2.5f}, {66, 2, 40, 10, 2.5f}, {66, 1, 80, 25, 7}};
    for (const SCase& c : cases)
    {
        lamp->type = c.type;
        lamp->hitPoints = c.hitPoints;
        g_explosions.UpdateBlockEmitter();
        EXPECT_FLOAT_EQ(glow.speed1, c.speed) << c.type << " " << c.hitPoints;
        EXPECT_FLOAT_EQ(glow.startSize, c.size) << c.type << " " << c.hitPoints;
        EXPECT_FLOAT_EQ(glow.k1, c.k1) << c.type << " " << c.hitPoints;
    }
    EXPECT_FLOAT_EQ(burst.speed1, 100);
    EXPECT_FLOAT_EQ(burst.startSize, 10);
    g_blockField.Clear();
}

// The pool sets only what its drawing needs: the alpha arguments the traces set before it stay,
// and the states it changed are put back even without a glow buffer.
TEST_F(Explosions, DrawingKeepsTheInheritedArgumentsAndPutsItsStatesBack)
{
    CDataFolder data;
    IDirect3DDevice9* d = g_app.device;
    ASSERT_TRUE(g_explosions.Add(d, 0, 0, 0, 0xFFFFFFFF, EXPLOSION_BURST, 0));
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE); // as the traces leave it
    for (bool glow : {true, false})
    {
        SCOPED_TRACE(glow);
        if (glow)
            ASSERT_TRUE(g_explosions.CreateBuffer(d));
        else
        {
            // As when the bat's models failed to load before its pool's buffer was made.
            g_explosions.glowBuffer->Release();
            g_explosions.glowBuffer = nullptr;
        }
        EXPECT_TRUE(g_explosions.Render(d));
        DWORD v = 0;
        d->GetTextureStageState(0, D3DTSS_ALPHAARG1, &v);
        EXPECT_EQ(v, DWORD(D3DTA_DIFFUSE));
        d->GetTextureStageState(0, D3DTSS_ALPHAOP, &v);
        EXPECT_EQ(v, DWORD(D3DTOP_MODULATE));
        const std::pair<D3DRENDERSTATETYPE, DWORD> after[] = {
            {D3DRS_ZENABLE, D3DZB_TRUE},        {D3DRS_ZWRITEENABLE, TRUE},
            {D3DRS_ALPHABLENDENABLE, FALSE},    {D3DRS_LIGHTING, TRUE},
            {D3DRS_POINTSPRITEENABLE, FALSE},   {D3DRS_POINTSCALEENABLE, FALSE},
            {D3DRS_SHADEMODE, D3DSHADE_GOURAUD}};
        for (const auto& [state, value] : after)
        {
            d->GetRenderState(state, &v);
            EXPECT_EQ(v, value) << state;
        }
    }
}

} // namespace
