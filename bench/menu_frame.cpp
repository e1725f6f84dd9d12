// Menu frames of the program on the real device: the main menu over its animated backdrop with a
// player's greeting, a level page, the high-score table and the help pages with exhibits, each the
// median of 300 frames beside the median empty frame (clear and present) of the same run.
#include "app/gameapp.h"
#include "bench/support.h"
#include "game/game.h"
#include "menu/highscores.h"
#include "menu/menu.h"
#include "menu/menucallbacks.h"
#include "platform/dinput/dinput.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace
{

using namespace qv::bench;

// The game loaded in a window with one player, in the main menu.
bool StartGame()
{
    qv::test::UseNullInput(true);
    std::strcpy(g_app.players[0].name, "ANNA");
    for (int set = 0; set < 4; ++set)
        g_app.players[0].currentLevel[set] = g_app.players[0].bestLevel[set] = 1;
    g_app.players[0].bestLevel[0] = 35;
    g_app.lastPlayer = g_app.currentPlayer = 0;
    g_menu = new CMenu;
    if (!OpenGameWindow() || !g_gameApp.LoadAll())
        return false;
    g_app.active = true;
    g_app.gameState = GAME_STATE_MENU;
    return true;
}

// The median frame of a screen, in ms, and its ratio to the empty frame.
void Measure(benchmark::State& state, const char* name, const std::function<void()>& show,
             double empty)
{
    show();
    std::vector<double> frames;
    for (int i = 0; i < 300; ++i)
    {
        g_gameApp.frameTime = 1.0f / 60;
        const Clock::time_point t = Clock::now();
        g_gameApp.Frame();
        frames.push_back(Since(t));
    }
    state.counters[std::string(name) + "_ms"] = Median(frames) * 1000;
    state.counters[std::string(name) + "_ratio"] = Median(frames) / empty;
}

void BM_MenuFrames(benchmark::State& state)
{
    for (auto _ : state)
    {
        if (!StartGame())
        {
            state.SkipWithError("no game");
            return;
        }
        const double e = Median(EmptyFrames(300));
        state.counters["empty_ms"] = e * 1000;
        Measure(
            state, "main", [] { g_menu->SetScreen(""); }, e);
        Measure(
            state, "levels", [] { OnLevelPack1(); }, e);
        Measure(
            state, "scores",
            []
            {
                g_menu->SetScreen(g_menu->Text(MENU_MAIN, 4));
                g_highScores.Load(HIGH_SCORES_FILE, 0);
            },
            e);
        for (auto [name, owner] :
             {std::pair{"help_bonuses", 43}, {"help_features", 43444}, {"help_blocks", 434444}})
            Measure(
                state, name,
                [owner = owner] { g_menu->currentScreen = g_menu->FindItemById(owner); }, e);
    }
}
BENCHMARK(BM_MenuFrames)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
