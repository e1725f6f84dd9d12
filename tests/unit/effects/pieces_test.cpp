// Splinter bursts and ball traces.
#include "fx/trace.h"
#include "unit/effects/effects_fixture.h"

#include <algorithm>
#include <cmath>

namespace
{

using Splinters = EffectsTest;
using Traces = EffectsTest;

SSplinterBurst& Burst()
{
    return *static_cast<SSplinterBurst*>(g_splinters.list->head->item);
}

float FlatDistance(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Every kind hops, shrinks and fades for one second (the cartridges for half of one).
TEST_F(Splinters, KindsPiecesAndLife)
{
    for (int kind = 0; kind < SPLINTER_KIND_COUNT; ++kind)
    {
        SCOPED_TRACE(kind);
        g_splinters.Clear();
        ASSERT_TRUE(g_splinters.Add(nullptr, 1, 2, 3, 0x80FF8800, 4, 5, 1, kind));
        const SSplinterBurst& b = Burst();
        const bool cases = kind == SPLINTERS_CARTRIDGES;
        EXPECT_EQ(b.pieceCount, cases ? 4 : 6);
        EXPECT_EQ(b.position, D3DXVECTOR3(1, 2, 3));
        for (int i = 0; i < b.pieceCount; ++i)
        {
            const SSplinter& s = b.pieces[i];
            EXPECT_NEAR(D3DXVec3Length(&s.direction), 1, 1e-5) << i;
            EXPECT_EQ(s.direction.z, 0) << i;
            EXPECT_EQ(s.spinAxis, D3DXVECTOR3(-s.direction.y, s.direction.x, 0)) << i;
        }
        const int steps = cases ? 25 : 50;
        float peak = 0;
        for (int i = 0; i < steps - 1; ++i)
        {
            g_splinters.Update(0.02f);
            peak = std::max(peak, Burst().pieces[0].height);
        }
        ASSERT_EQ(g_splinters.Count(), 1);
        // Piece 0 of every kind rises about a quarter of its amplitude (30 or 40), less what the
        // steps of 0.02 s round off.
        if (!cases)
        {
            const float quarter = Burst().pieces[0].amplitude / 4;
            EXPECT_NEAR(peak, quarter, 0.05f * quarter);
        }
        EXPECT_NEAR(Burst().material.Diffuse.a, 1 - 0.5f * 0.02f * float(steps - 1), 1e-4);
        for (int i = 0; i < 3; ++i)
            g_splinters.Update(0.02f);
        EXPECT_EQ(g_splinters.Count(), 0);
    }
}

// The pieces fly a fixed distance per step, whatever the step's length.
TEST_F(Splinters, SpeedIsPerStep)
{
    for (float dt : {0.02f, 0.01f})
    {
        g_splinters.Clear();
        ASSERT_TRUE(g_splinters.Add(nullptr, 0, 0, 0, 0xFFFFFFFF, 0, 0, 0, SPLINTERS_LARGE));
        for (int i = 0; i < 10; ++i)
            g_splinters.Update(dt);
        const SSplinterBurst& b = Burst();
        EXPECT_NEAR(FlatDistance(b.pieces[0].position, b.position), 1.2f, 1e-4) << dt;
        EXPECT_NEAR(FlatDistance(b.pieces[4].position, b.position), 2.3f, 1e-4) << dt;
    }
}

// With the defaults a tail is ten points from yellow to red, 12 to 18 in size, never reaching
// the end values.
TEST_F(Traces, PointsGradedFromTheBall)
{
    CDataFolder data;
    CTrace trace;
    ASSERT_TRUE(trace.Create(g_app.device, D3DXVECTOR3(1, 2, 3)));
    ASSERT_EQ(trace.count, 10);
    const std::pair<int, std::pair<D3DCOLOR, float>> cases[] = {
        {0, {0xFFFFFF00, 12}}, {5, {0xFFFF8000, 15}}, {9, {0xFFFF1A00, 17.4f}}};
    for (const auto& [i, look] : cases)
    {
        const SParticle& p = ParticleOf(trace, i);
        EXPECT_EQ(p.colour, look.first) << i;
        EXPECT_FLOAT_EQ(p.size, look.second) << i;
        EXPECT_EQ(p.x, 0) << i;
    }
    trace.Release();
    EXPECT_EQ(trace.count, 0);
}

// Behind a moving ball every point stands one spacing behind the one before it, on its path; a
// ball at rest gathers its tail at half a unit per unit of step.
TEST_F(Traces, PointsFollowOneSpacingApart)
{
    CDataFolder data(CDataFolder::Files{{"balls.ini", "[trace_2]\nnumber=6\ndistance=2\n"}});
    CTrace trace;
    trace.LoadSettings(TRACE_FIRE);
    const D3DXVECTOR3 origin(10, 20, -3);
    ASSERT_TRUE(trace.Create(g_app.device, origin));
    trace.Update(0.2f, origin); // not moved yet: nothing moves, nothing breaks
    EXPECT_EQ(ParticleOf(trace, 0).x, 0);
    EXPECT_FALSE(std::isnan(ParticleOf(trace, 5).y));

    D3DXVECTOR3 ball = origin;
    for (int step = 0; step < 4; ++step)
    {
        ball.x += 5;
        trace.Update(0.2f, ball);
    }
    for (int k = 0; k < 6; ++k)
    {
        const SParticle& p = ParticleOf(trace, k);
        EXPECT_FLOAT_EQ(p.x, ball.x - origin.x - 2.0f * float(k + 1)) << k;
        EXPECT_FLOAT_EQ(p.y, 0) << k;
    }

    // The ball stops 0.6 ahead of the first point: the whole tail creeps toward it.
    const float first = ParticleOf(trace, 0).x;
    trace.Update(0.2f, ball + D3DXVECTOR3(-1.4f, 0, 0));
    EXPECT_FLOAT_EQ(ParticleOf(trace, 0).x, first + 0.1f);
    EXPECT_FLOAT_EQ(ParticleOf(trace, 0).dx, 0.5f);
    trace.Release();
}

} // namespace
