// Forty laser beams alive at once on the real device: each frame every beam is stepped and all
// are drawn (clear, beams, present), beside the empty frame (clear and present) in the same run.
// The medians of both and their ratio are the counters.
#include "game/lasers.h"
#include "app/gameapp.h"
#include "engine/font.h"
#include "engine/scene.h"
#include "game/lasertowers.h"
#include "platform/win32/test_api.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
constexpr int BEAMS = 40;

double Since(Clock::time_point t)
{
    return std::chrono::duration<double>(Clock::now() - t).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void Frame(IDirect3DDevice9* d, bool beams)
{
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    d->BeginScene();
    if (beams)
    {
        for (SPtrListNode* n = g_lasers.list->head; n; n = n->next)
            static_cast<CLaser*>(n->item)->Update(0.02f);
        d->SetSoftwareVertexProcessing(TRUE);
        g_lasers.Render(d);
        d->SetSoftwareVertexProcessing(FALSE);
    }
    d->EndScene();
    d->Present(nullptr, nullptr, nullptr, nullptr);
}

void BM_FortyBeams(benchmark::State& state)
{
    std::filesystem::current_path(QV_GAME_DIR);
    qv::test::RecordMessageBoxes(true);
    g_app.windowed = true;
    if (FAILED(g_gameApp.CreateMainWindow(nullptr, false)) || !g_font.LoadTextures(false))
    {
        state.SkipWithError("no window");
        return;
    }
    IDirect3DDevice9* d = g_app.device;
    D3DXMATRIX view, projection;
    BuildCamera(-220, true, false, 0, g_app.displayMode.Width, g_app.displayMode.Height, &view,
                &projection);
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &projection);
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
            Clock::time_point t = Clock::now();
            Frame(d, false);
            empty.push_back(Since(t));
            t = Clock::now();
            Frame(d, true);
            beams.push_back(Since(t));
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
