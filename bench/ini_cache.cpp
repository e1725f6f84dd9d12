// The menu's loading and the whole start with the INI parses kept and with every ask reading and
// parsing its file anew (as without the parse cache), taken in turns in one run: the medians, the
// file reads and the ratio of the two. Each start runs in a process of its own from the game
// folder.
#include "app/gameapp.h"
#include "bench/support.h"
#include "menu/menu.h"
#include "platform/dinput/dinput.h"
#include "platform/win32/profile.h"
#include "platform/win32/test_api.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

using namespace qv::bench;

// One CMenu::Load from no parse at all, in seconds; the file reads it made into reads.
double MenuLoad(bool keep, int& reads)
{
    qv::test::KeepIniParses(keep);
    const int before = qv::test::IniFileReads();
    CMenu menu;
    g_menu = &menu;
    menu.SetLayout(1024, 768);
    const Clock::time_point t = Clock::now();
    const bool loaded = menu.Load();
    const double seconds = Since(t);
    reads = qv::test::IniFileReads() - before;
    g_menu = nullptr;
    return loaded ? seconds : -1;
}

// CGameApp::LoadAll in a child process after its window is made, in seconds; negative when the
// start failed.
double StartInChild(bool keep)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0)
    {
        close(pipeEnds[0]);
        qv::test::KeepIniParses(keep);
        qv::test::RecordMessageBoxes(true);
        qv::test::UseNullInput(true);
        g_app.windowed = true;
        g_menu = new CMenu;
        double seconds = -1;
        if (SUCCEEDED(g_gameApp.CreateMainWindow(nullptr, false)))
        {
            const Clock::time_point t = Clock::now();
            if (g_gameApp.LoadAll())
                seconds = Since(t);
        }
        const bool sent = write(pipeEnds[1], &seconds, sizeof seconds) == sizeof seconds;
        _exit(sent ? 0 : 1);
    }
    close(pipeEnds[1]);
    double seconds = -1;
    if (child < 0 || read(pipeEnds[0], &seconds, sizeof seconds) != sizeof seconds)
        seconds = -1;
    close(pipeEnds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return seconds;
}

void BM_MenuLoad(benchmark::State& state)
{
    std::filesystem::current_path(QV_GAME_DIR);
    for (auto _ : state)
    {
        std::vector<double> kept, dropped;
        int keptReads = 0, droppedReads = 0;
        for (int i = 0; i < 40; ++i)
        {
            kept.push_back(MenuLoad(true, keptReads));
            dropped.push_back(MenuLoad(false, droppedReads));
        }
        qv::test::KeepIniParses(true);
        if (*std::min_element(kept.begin(), kept.end()) < 0 ||
            *std::min_element(dropped.begin(), dropped.end()) < 0)
        {
            state.SkipWithError("the menu did not load");
            return;
        }
        state.counters["kept_ms"] = Median(kept) * 1000;
        state.counters["dropped_ms"] = Median(dropped) * 1000;
        state.counters["ratio"] = Median(dropped) / Median(kept);
        state.counters["kept_reads"] = keptReads;
        state.counters["dropped_reads"] = droppedReads;
    }
}
BENCHMARK(BM_MenuLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoadAll(benchmark::State& state)
{
    std::filesystem::current_path(QV_GAME_DIR);
    for (auto _ : state)
    {
        std::vector<double> kept, dropped;
        for (int i = 0; i < 5; ++i)
        {
            kept.push_back(StartInChild(true));
            dropped.push_back(StartInChild(false));
        }
        if (*std::min_element(kept.begin(), kept.end()) < 0 ||
            *std::min_element(dropped.begin(), dropped.end()) < 0)
        {
            state.SkipWithError("the game did not start");
            return;
        }
        state.counters["kept_ms"] = Median(kept) * 1000;
        state.counters["dropped_ms"] = Median(dropped) * 1000;
        state.counters["ratio"] = Median(dropped) / Median(kept);
    }
}
BENCHMARK(BM_LoadAll)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
