// The largest level there can be: every cell of the 20 x 20 x 20 grid holds a block.
#include "game/blockfield.h"
#include "game/levelfile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

std::vector<DWORD> FullLevel()
{
    const DWORD n = LEVEL_MAX_BLOCKS;
    std::vector<DWORD> w = {20, 20, 20, n, 0};
    w.resize(5 + 7 * size_t(n));
    for (DWORD i = 0; i < n; i++)
    {
        w[5 + i] = i / 400;
        w[5 + n + i] = i / 20 % 20;
        w[5 + 2 * n + i] = i % 20;
        w[5 + 3 * n + i] = i % 60;
        w[5 + 4 * n + i] = 0xFF000000 | i * 2654435761u >> 8;
        w[5 + 5 * n + i] = (i % 8) << 16 | (i / 8 % 8);
        w[5 + 6 * n + i] = 10;
    }
    return w;
}

void BM_LoadFullLevelWords(benchmark::State& state)
{
    const std::vector<DWORD> w = FullLevel();
    for (auto _ : state)
    {
        g_blockField.Clear();
        benchmark::DoNotOptimize(LoadLevelWords(w.data(), w.size()));
    }
    g_blockField.Clear();
}
BENCHMARK(BM_LoadFullLevelWords)->Unit(benchmark::kMillisecond);

void BM_LoadFullLevelFile(benchmark::State& state)
{
    const std::vector<DWORD> w = FullLevel();
    char name[] = "/tmp/qv-bench-XXXXXX";
    if (!mkdtemp(name))
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string dir = name;
    FILE* f = std::fopen((dir + "/level_1.bbl").c_str(), "wb");
    std::fwrite(w.data(), 4, w.size(), f);
    std::fclose(f);
    const std::string folder = dir + "\\";
    for (auto _ : state)
    {
        g_blockField.Clear();
        if (!LoadLevelFile(folder.c_str(), 0))
            state.SkipWithError("level not loaded");
    }
    g_blockField.Clear();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadFullLevelFile)->Unit(benchmark::kMillisecond);

void BM_UpdateFallingFullLevel(benchmark::State& state)
{
    const std::vector<DWORD> w = FullLevel();
    g_blockField.Clear();
    LoadLevelWords(w.data(), w.size());
    for (auto _ : state)
        g_blockField.UpdateFalling(0.01f);
    g_blockField.Clear();
}
BENCHMARK(BM_UpdateFallingFullLevel)->Unit(benchmark::kMicrosecond);

// The field is loaded once; each iteration removes its last block, the end of the scan, while
// the field stays at least 95% full.
void BM_RemoveOneBlockFullLevel(benchmark::State& state)
{
    const std::vector<DWORD> w = FullLevel();
    g_blockField.Clear();
    LoadLevelWords(w.data(), w.size());
    for (auto _ : state)
    {
        state.PauseTiming();
        g_blockField.blocks->Last();
        static_cast<CBlock*>(g_blockField.blocks->Current())->hitPoints = 0;
        state.ResumeTiming();
        g_blockField.RemoveDestroyedBlock();
    }
    state.counters["blocks_left"] = g_blockField.blockCount;
    g_blockField.Clear();
}
BENCHMARK(BM_RemoveOneBlockFullLevel)
    ->Iterations(LEVEL_MAX_BLOCKS / 20)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // No sound device here: the sounds stay silent.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
