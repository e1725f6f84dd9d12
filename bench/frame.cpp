// Start-up and play frames of the program on the real device: from process start to the first
// main-menu frame beside starting and presenting one empty frame; the median play frame of a
// scripted level beside the median empty frame (clear and present); the peak resident size.
// Run each benchmark in its own process (--benchmark_filter) so that each pays the process's
// own start.
#include "app/gameapp.h"
#include "bench/support.h"
#include "engine/font.h"
#include "engine/input.h"
#include "engine/sound.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/game.h"
#include "game/machine.h"
#include "menu/menu.h"
#include "platform/dxut/dxut.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <vector>

namespace
{

using namespace qv::bench;

const Clock::time_point g_processStart = Clock::now();

double PeakResidentMB()
{
    rusage u = {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// Frames with the real clock's frame time until the main menu shows.
void RunToMenu()
{
    double previous = DXUTTimer(TIMER_GETABSOLUTETIME);
    while (g_app.gameState != GAME_STATE_MENU)
    {
        const double now = DXUTTimer(TIMER_GETABSOLUTETIME);
        g_gameApp.frameTime = float(now - previous);
        previous = now;
        g_gameApp.Frame();
    }
}

void BM_EmptyFrameStart(benchmark::State& state)
{
    for (auto _ : state)
    {
        if (!OpenGameWindow())
        {
            state.SkipWithError("no window");
            return;
        }
        EmptyFrame();
        state.counters["floor_s"] = Since(g_processStart);
    }
}
BENCHMARK(BM_EmptyFrameStart)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StartUpToMenu(benchmark::State& state)
{
    for (auto _ : state)
    {
        if (!OpenGameWindow())
        {
            state.SkipWithError("no window");
            return;
        }
        const double window = Since(g_processStart);
        const Clock::time_point load = Clock::now();
        g_gameApp.LoadAll();
        state.counters["load_s"] = Since(load);
        const Clock::time_point frames = Clock::now();
        RunToMenu();
        state.counters["window_s"] = window;
        state.counters["intro_s"] = Since(frames);
        state.counters["startup_s"] = Since(g_processStart);
        state.counters["boxes"] = double(qv::test::TakeMessageBoxes().size());
    }
}
BENCHMARK(BM_StartUpToMenu)->Iterations(1)->Unit(benchmark::kMillisecond);

// Each loader of the loading sequence timed on its own (ms), then the whole sequence.
void BM_LoadAllSteps(benchmark::State& state)
{
    for (auto _ : state)
    {
        if (!OpenGameWindow())
        {
            state.SkipWithError("no window");
            return;
        }
        // Each loader on its own, in the sequence's order; then the whole sequence.
        auto timed = [&](const char* name, auto load)
        {
            const Clock::time_point t = Clock::now();
            load();
            state.counters[name] = Since(t) * 1000;
        };
        timed("textures_ms", [] { g_font.LoadTextures(false); });
        timed("machine_ms", [] { g_machine.LoadModels(); });
        timed("menu_ms",
              []
              {
                  if (g_menu)
                      g_menu->Load();
              });
        timed("blocks_ms", [] { g_blockField.LoadMeshes(); });
        timed("sound_ms", [] { g_sound.Init(g_app.mainWindow); });
        g_sound.Shutdown();
        g_blockField.Release();
        g_machine.Release();
        g_font.ReleaseTextures();
        const Clock::time_point t = Clock::now();
        g_gameApp.LoadAll();
        state.counters["loadall_ms"] = Since(t) * 1000;
    }
}
BENCHMARK(BM_LoadAllSteps)->Iterations(1)->Unit(benchmark::kMillisecond);

// Level 1 of the first set: the fly-in, then a ball in play under the Shield while the bat
// runs back and forth.
void BM_PlayFrame(benchmark::State& state)
{
    for (auto _ : state)
    {
        if (!OpenGameWindow())
        {
            state.SkipWithError("no window");
            return;
        }
        g_gameApp.LoadAll();
        const double emptyFrom = ProcessSeconds();
        const std::vector<double> empty = EmptyFrames(300);
        const double emptyCpu = (ProcessSeconds() - emptyFrom) / 300;

        g_app.gameState = GAME_STATE_MENU;
        g_gameApp.introStarted = true;
        g_game.level = 0;
        StartLevel();
        g_app.gameState = GAME_STATE_PLAY;
        std::vector<double> play;
        double playFrom = 0;
        for (int i = 0; i < 600; ++i)
        {
            if (i == 300)
                playFrom = ProcessSeconds();
            g_machine.shieldTime = 100.0f;
            g_input.keys[KEY_RIGHT] = (i / 60) % 2 ? 0 : 0x80;
            g_input.keys[KEY_LEFT] = (i / 60) % 2 ? 0x80 : 0;
            g_gameApp.frameTime = 1.0f / 60;
            const Clock::time_point t = Clock::now();
            g_gameApp.Frame();
            if (i >= 300) // after the fly-in
                play.push_back(Since(t));
        }
        const double playCpu = (ProcessSeconds() - playFrom) / 300;
        // Processor time per frame of all threads: what a loaded machine changes least.
        state.counters["play_cpu_ms"] = playCpu * 1000;
        state.counters["empty_cpu_ms"] = emptyCpu * 1000;
        state.counters["cpu_ratio"] = playCpu / emptyCpu;
        state.counters["play_ms"] = Median(play) * 1000;
        state.counters["empty_ms"] = Median(empty) * 1000;
        state.counters["ratio"] = Median(play) / Median(empty);
        state.counters["fps"] = 1.0 / Median(play);
        state.counters["balls"] = g_balls.count;
        state.counters["peak_MB"] = PeakResidentMB();
    }
}
BENCHMARK(BM_PlayFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
