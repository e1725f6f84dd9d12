// Forty laser beams alive at once on the real device: each frame every beam is stepped and all
// are drawn (clear, beams, present), beside the empty frame (clear and present) in the same run.
// The medians of both and their ratio are the counters.
#include "game/lasers.h"
#include "app/gameapp.h"
#include "bench/support.h"
#include "engine/font.h"
#include "engine/scene.h"
#include "game/lasertowers.h"
#include "platform/win32/test_api.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

using namespace qv::bench;

constexpr int BEAMS = 40;

// Every beam one step on and drawn.
void Beams(IDirect3DDevice9* d)
{
    for (SPtrListNode* n = g_lasers.list->head; n; n = n->next)
        static_cast<CLaser*>(n->item)->Update(0.02f);
    d->SetSoftwareVertexProcessing(TRUE);
    g_lasers.Render(d);
    d->SetSoftwareVertexProcessing(FALSE);
}

void BM_FortyBeams(benchmark::State& state)
{
    if (!OpenGameWindow() || !g_font.LoadTextures(false))
    {
        state.SkipWithError("no window");
        return;
    }
    IDirect3DDevice9* d = g_app.device;
    PlayCamera();
    // Beams from both muzzles (turrets at rest) to points spread over the lower field.
    g_laserTowers.ResetForLevel();
    g_lasers.Clear();
    for (int i = 0; i < BEAMS; ++i)
    {
        const int side = i % 2;
        const D3DXVECTOR3 from = g_laserTowers.Muzzle(side);
        g_lasers.Add(d, from.x, from.y, from.z, -50.0f + 2.5f * float(i), -60, 0, nullptr);
    }
    for (auto _ : state)
    {
        std::vector<double> empty, beams;
        for (int i = 0; i < 300; ++i)
        {
            empty.push_back(EmptyFrame());
            beams.push_back(TimedFrame([d] { Beams(d); }));
        }
        state.counters["beams"] = g_lasers.count;
        state.counters["beams_ms"] = Median(beams) * 1000;
        state.counters["empty_ms"] = Median(empty) * 1000;
        state.counters["ratio"] = Median(beams) / Median(empty);
    }
    g_lasers.Clear();
}
BENCHMARK(BM_FortyBeams)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
