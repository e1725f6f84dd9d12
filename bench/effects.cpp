// Fifty explosions and twenty splinter bursts alive at once with eight traced balls, on the real
// device: each frame every effect is stepped and all are drawn (clear, splinters, traces,
// explosions with the balls' glows, present), beside the empty frame (clear and present) in the
// same run. The clock stands still, so that the bursts stay at one age and keep their particles;
// a splinter burst that ends is replaced. The medians of both and their ratio are the counters.
#include "app/gameapp.h"
#include "bench/support.h"
#include "engine/font.h"
#include "engine/scene.h"
#include "fx/explosions.h"
#include "fx/splinters.h"
#include "game/balls.h"
#include "game/machine.h"
#include "platform/win32/test_api.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

using namespace qv::bench;

constexpr int EXPLOSIONS = 50;
constexpr int SPLINTER_BURSTS = 20;
constexpr int BALLS = 8;

void AddSplinters(IDirect3DDevice9* d, int i)
{
    g_splinters.Add(d, -50.0f + 5.0f * float(i % 20), -10.0f + 2.0f * float(i % 7), -3, 0xFFFF8800,
                    i % 8, i % 8, i % 2, i % SPLINTER_KIND_COUNT);
}

// Every effect one step on; the balls turn on their circles, dragging their tails.
void Step(IDirect3DDevice9* d, int frame)
{
    g_explosions.Update(0.02f);
    g_splinters.Update(0.02f);
    for (int i = g_splinters.Count(); i < SPLINTER_BURSTS; ++i)
        AddSplinters(d, frame + i);
    int k = 0;
    for (SPtrListNode* n = g_balls.list->head; n; n = n->next, ++k)
    {
        SBall& b = *static_cast<SBall*>(n->item);
        const float a = 0.05f * float(frame) + float(k);
        b.x = -40.0f + 11.0f * float(k) + 8 * std::cos(a);
        b.y = -30.0f + 8 * std::sin(a);
        b.trace.Update(0.2f, D3DXVECTOR3(b.x, b.y, b.z));
    }
}

void Draw(IDirect3DDevice9* d)
{
    g_splinters.Render(d);
    d->SetSoftwareVertexProcessing(TRUE);
    g_balls.RenderTraces();
    g_explosions.Render(d);
    d->SetSoftwareVertexProcessing(FALSE);
}

void BM_EffectsAlive(benchmark::State& state)
{
    if (!OpenGameWindow() || !g_font.LoadTextures(false) || !g_machine.LoadModels())
    {
        state.SkipWithError("no window");
        return;
    }
    IDirect3DDevice9* d = g_app.device;
    PlayCamera();
    g_explosions.CreateBuffer(d);
    // Every effect type in turn over the upper field, the emitters filled for a tenth of a
    // second before the clock stops.
    qv::test::FreezeClock(true);
    for (int i = 0; i < EXPLOSIONS; ++i)
    {
        const float x = -54.0f + 12.0f * float(i % 10), y = 50.0f - 12.0f * float(i / 10);
        const int type = i % EXPLOSION_TYPE_COUNT;
        const bool emitter = EffectType(type).emitter;
        g_explosions.AddDirected(d, emitter ? x / 2 : x, emitter ? y / 2 : y, -4, 0, 1, 0,
                                 0xFF40A0FF, type, i % 3);
    }
    g_balls.InitDeviceObjects();
    g_balls.RemoveAll();
    for (int k = 0; k < BALLS; ++k)
        g_balls.AddBall(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(-40.0f + 11.0f * float(k), -30, 0),
                        false);
    for (int i = 0; i < 5; ++i)
    {
        qv::test::AdvanceClock(0.02);
        Step(d, i);
    }
    for (auto _ : state)
    {
        std::vector<double> empty, effects;
        for (int i = 0; i < 300; ++i)
        {
            empty.push_back(EmptyFrame());
            effects.push_back(TimedFrame(
                [&]
                {
                    Step(d, i);
                    Draw(d);
                }));
        }
        int particles = 0;
        for (SPtrListNode* n = g_explosions.list->head; n; n = n->next)
            particles += static_cast<CExplosion*>(n->item)->count;
        state.counters["explosions"] = g_explosions.count;
        state.counters["particles"] = particles;
        state.counters["splinter_bursts"] = g_splinters.Count();
        state.counters["effects_ms"] = Median(effects) * 1000;
        state.counters["empty_ms"] = Median(empty) * 1000;
        state.counters["ratio"] = Median(effects) / Median(empty);
    }
    g_balls.RemoveAll();
    g_explosions.Clear();
    g_splinters.Clear();
    qv::test::FreezeClock(false);
}
BENCHMARK(BM_EffectsAlive)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
