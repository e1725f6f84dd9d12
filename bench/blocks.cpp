// The blocks on the largest level there can be (every cell of the 20 x 20 x 20 grid holds a
// block) and on the busiest level of the game folder: loading, falling, removal, the balls'
// step among them, the blocks' play step and their drawing on the real device beside an empty
// frame.
#include "app/gameapp.h"
#include "bench/support.h"
#include "engine/font.h"
#include "engine/scene.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/camera.h"
#include "game/field.h"
#include "game/game.h"
#include "game/levelfile.h"
#include "game/machine.h"
#include "platform/win32/test_api.h"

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

// Blocks that never break, so that every step meets the same field.
void Unbreakable()
{
    for (SPtrListNode* n = g_blockField.blocks->head; n; n = n->next)
        static_cast<CBlock*>(n->item)->hitPoints = 1 << 30;
}

// The balls' step among the blocks of the full level: the balls start below the blocks and fly
// up into them under the Shield; the bat stands far below.
void BM_BallStepFullLevel(benchmark::State& state)
{
    const std::vector<DWORD> w = FullLevel();
    g_blockField.Clear();
    LoadLevelWords(w.data(), w.size());
    Unbreakable();
    g_machine.shieldTime = 1000;
    g_machine.y = -1000;
    g_balls.RemoveAll();
    g_balls.currentSpeed = 100;
    std::srand(7);
    const int balls = int(state.range(0));
    for (int i = 0; i < balls; i++)
    {
        const float dx = float(std::rand() % 200 - 100), dy = float(std::rand() % 100 + 20);
        g_balls.AddBall(D3DXVECTOR3(dx, dy, 0),
                        D3DXVECTOR3(-110.0f + 220.0f * float(i) / float(balls), -60, 0), false);
    }
    g_balls.SetMode(0);
    for (auto _ : state)
    {
        g_balls.Update(0.02f);
        benchmark::ClobberMemory();
    }
    // Where the balls are after the steps: the same with every way of finding their blocks.
    double where = 0;
    int inPlay = 0;
    for (SPtrListNode* n = g_balls.list->head; n; n = n->next)
    {
        const SBall* b = static_cast<SBall*>(n->item);
        where += double(b->x) + double(b->y);
        inPlay += b->inPlay;
    }
    state.counters["where"] = where;
    state.counters["in_play"] = inPlay;
    state.counters["blocks"] = g_blockField.blockCount;
    g_balls.RemoveAll();
    g_blockField.Clear();
}
BENCHMARK(BM_BallStepFullLevel)->Arg(8)->Arg(32)->Iterations(500)->Unit(benchmark::kMicrosecond);

// The full level, or with `busiest` the busiest level of the game folder; false when missing.
bool LoadBenchLevel(bool busiest)
{
    g_blockField.Clear();
    if (!busiest)
    {
        const std::vector<DWORD> w = FullLevel();
        return LoadLevelWords(w.data(), w.size());
    }
    std::string folder;
    int index = 0, blocks = 0;
    return qv::bench::BusiestLevel(folder, index, blocks) && LoadLevelFile(folder.c_str(), index);
}

// The blocks' play step: behaviours, moving blocks, removals and blasts.
void BM_BlockUpdate(benchmark::State& state)
{
    g_game.level = 12;
    if (!LoadBenchLevel(state.range(0) != 0))
    {
        state.SkipWithError("no level");
        return;
    }
    Unbreakable();
    for (auto _ : state)
        g_blockField.Update(0.02f);
    state.counters["blocks"] = g_blockField.blockCount;
    g_blockField.Clear();
}
BENCHMARK(BM_BlockUpdate)->ArgName("busiest")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The window and device of the program with the textures, the light and the models.
bool OpenDevice()
{
    if (!qv::bench::OpenGameWindow())
        return false;
    g_font.LoadTextures(false);
    InitSceneLight();
    return g_machine.LoadModels() && g_blockField.LoadMeshes();
}

// The blocks' drawing on the real device seen by the play camera, beside an empty frame.
void BM_BlockRender(benchmark::State& state)
{
    using namespace qv::bench;
    for (auto _ : state)
    {
        if (!OpenDevice())
        {
            state.SkipWithError("no device");
            return;
        }
        g_app.gameState = GAME_STATE_PLAY;
        if (!LoadBenchLevel(state.range(0) != 0))
        {
            state.SkipWithError("no level");
            return;
        }
        g_game.introCamera = INTRO_NONE;
        g_game.levelCompleteCountdown = 0;
        g_sceneYaw = g_sceneRoll = 0;
        g_scenePitch = 0.7853982f;
        g_cameraDistance = -g_game.levelCameraDistance;
        std::vector<double> empty, blocks;
        const int frames = 100;
        double from = ProcessSeconds();
        for (int i = 0; i < frames; i++)
            empty.push_back(TimedPlayFrame([] {}));
        const double emptyCpu = (ProcessSeconds() - from) / frames;
        from = ProcessSeconds();
        for (int i = 0; i < frames; i++)
            blocks.push_back(TimedPlayFrame([] { g_blockField.Render(0.02f); }));
        const double blocksCpu = (ProcessSeconds() - from) / frames;
        // Processor time per frame of all threads: what a loaded machine changes least.
        state.counters["blocks_cpu_ms"] = blocksCpu * 1000;
        state.counters["empty_cpu_ms"] = emptyCpu * 1000;
        state.counters["cpu_ratio"] = blocksCpu / emptyCpu;
        state.counters["blocks_ms"] = Median(blocks) * 1000;
        state.counters["empty_ms"] = Median(empty) * 1000;
        state.counters["ratio"] = Median(blocks) / Median(empty);
        state.counters["blocks"] = g_blockField.blockCount;
        g_blockField.Clear();
    }
}
BENCHMARK(BM_BlockRender)
    ->ArgName("busiest")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // No sound device here: the sounds stay silent.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
