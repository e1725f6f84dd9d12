// One play step (every update in the frame's order) on the busiest level of the game folder,
// with the bat moving, one ball in play and the level flow running.
#include "app/gameapp.h"
#include "bench/support.h"
#include "engine/input.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/game.h"
#include "game/levelfile.h"
#include "game/machine.h"
#include "game/world.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

// One ball released from the bat.
void ServeAndRelease()
{
    g_balls.RemoveAll();
    g_balls.currentSpeed = g_balls.startSpeed;
    g_balls.AddBall(D3DXVECTOR3(-0.05f, 1, 0),
                    D3DXVECTOR3(g_machine.x, g_machine.y + g_machine.halfHeight + 1, 0), true);
    g_balls.ApplyToAll(0);
}

void BM_FullPlayStep(benchmark::State& state)
{
    // No device here: the balls' flashes are not made, and the one report of that is recorded
    // instead of waiting for a click.
    qv::test::RecordMessageBoxes(true);
    std::string folder;
    int index = 0, blocks = 0;
    if (!qv::bench::BusiestLevel(folder, index, blocks) || !LoadLevelFile(folder.c_str(), index))
    {
        state.SkipWithError("no level in the game folder");
        return;
    }
    g_game.introCamera = INTRO_NONE;
    g_machine.shieldTime = 1e9f; // the Shield keeps the ball in play
    ServeAndRelease();
    float t = 0;
    for (auto _ : state)
    {
        // Back and forth along the bat's range.
        g_input.keys[KEY_RIGHT] = (int(t) % 2) ? 0 : 0x80;
        g_input.keys[KEY_LEFT] = (int(t) % 2) ? 0x80 : 0;
        UpdateWorld(0.02f);
        t += 0.02f;
        // The field stays busy: the level comes back once a fifth of it is gone.
        if (g_blockField.blockCount < blocks * 4 / 5)
        {
            state.PauseTiming();
            g_blockField.Clear();
            LoadLevelFile(folder.c_str(), index);
            ServeAndRelease();
            state.ResumeTiming();
        }
    }
    state.counters["blocks"] = blocks;
    state.counters["left"] = g_blockField.blockCount;
    g_balls.RemoveAll();
    g_blockField.Clear();
}
BENCHMARK(BM_FullPlayStep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
