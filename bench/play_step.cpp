// One play step of the balls: 8 balls in a 20 x 20 field of 2,000 blocks (5 layers), the
// Shield keeping them in play. The blocks never break, so every step meets the same field.
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/field.h"
#include "game/machine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

void Setup()
{
    // The Shield holds the balls; the bat stands far below, out of their way. No device, no
    // sound device: nothing is drawn or heard.
    g_machine.shieldTime = 1000;
    g_machine.y = -1000;
    g_field.SetLevelSize(20, 20);
    g_blockField.Clear();
    for (int k = 0; k < 5; k++)
        for (int r = 0; r < 20; r++)
            for (int c = 0; c < 20; c++)
            {
                CBlock* b = g_blockField.AddBlock(12.0f * c - g_field.halfWidth + 8,
                                                  g_field.top - 5 - 6.0f * r, -6.0f * k);
                b->column = (float)c;
                b->row = (float)r;
                b->layer = (float)k;
                b->hitPoints = 1 << 30;
                g_blockField.MarkBlock(*b);
            }
    g_balls.RemoveAll();
    g_balls.currentSpeed = 100;
    std::srand(7);
    for (int i = 0; i < 8; i++)
    {
        const float dx = (float)(std::rand() % 200 - 100), dy = (float)(std::rand() % 100 + 20);
        g_balls.AddBall(D3DXVECTOR3(dx, dy, 0), D3DXVECTOR3(-60.0f + 15 * i, -60, 0), false);
    }
    g_balls.SetMode(0);
}

void BM_PlayStep8Balls2000Blocks(benchmark::State& state)
{
    Setup();
    for (auto _ : state)
    {
        g_balls.Update(0.02f);
        benchmark::ClobberMemory();
    }
    int inPlay = 0;
    for (SPtrListNode* n = g_balls.list->head; n; n = n->next)
        inPlay += static_cast<SBall*>(n->item)->inPlay;
    state.counters["balls_in_play"] = inPlay;
    state.counters["blocks"] = g_blockField.blockCount;
    g_balls.RemoveAll();
    g_blockField.Clear();
}
BENCHMARK(BM_PlayStep8Balls2000Blocks);

} // namespace

BENCHMARK_MAIN();
