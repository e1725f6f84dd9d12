// Thirty bonuses falling at once on the real device, one of every kind and one more: each frame
// they are stepped and drawn (clear, bonuses, present), beside the empty frame (clear and
// present) in the same run. The medians of both and their ratio are the counters; the step alone
// is timed too.
#include "game/bonuses.h"
#include "app/gameapp.h"
#include "bench/support.h"
#include "engine/font.h"
#include "engine/scene.h"
#include "game/field.h"
#include "platform/win32/test_api.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

using namespace qv::bench;

constexpr int BONUSES = 30;

// The bonuses spread over the upper field, falling; those that went below it start again.
void Refill(IDirect3DDevice9* d)
{
    int n = 0;
    for (SPtrListNode* node = g_bonuses.list->head; node; node = node->next)
        ++n;
    for (int i = n; i < BONUSES; ++i)
        g_bonuses.Add(d, -55.0f + 11.0f * float(i % 11), 50.0f - 8.0f * float(i / 11), 0,
                      i % BONUS_KIND_COUNT, false);
}

// The bonuses one step on (its time) and drawn.
void Bonuses(IDirect3DDevice9* d, double& stepTime)
{
    const Clock::time_point t = Clock::now();
    g_bonuses.Update(d, 0.02f, false);
    stepTime = Since(t);
    g_bonuses.Render(d);
}

void BM_ThirtyBonuses(benchmark::State& state)
{
    if (!OpenGameWindow() || !g_font.LoadTextures(false) || !g_bonuses.LoadMeshes())
    {
        state.SkipWithError("no window");
        return;
    }
    IDirect3DDevice9* d = g_app.device;
    InitSceneLight();
    PlayCamera();
    SetupSceneLight();
    g_field.SetLevelSize(10, 10);
    g_bonuses.Clear();
    for (auto _ : state)
    {
        std::vector<double> empty, bonuses, steps;
        for (int i = 0; i < 300; ++i)
        {
            Refill(d);
            empty.push_back(EmptyFrame());
            double step = 0;
            bonuses.push_back(TimedFrame([&] { Bonuses(d, step); }));
            steps.push_back(step);
        }
        state.counters["bonuses"] = BONUSES;
        state.counters["bonuses_ms"] = Median(bonuses) * 1000;
        state.counters["step_us"] = Median(steps) * 1e6;
        state.counters["empty_ms"] = Median(empty) * 1000;
        state.counters["ratio"] = Median(bonuses) / Median(empty);
    }
    g_bonuses.Clear();
}
BENCHMARK(BM_ThirtyBonuses)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
