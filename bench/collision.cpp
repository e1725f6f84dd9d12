// A million sphere-against-block tests over a field of block positions.
#include "game/collision.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

// Times two collision tests on a million pairs per iteration: 10,000 spheres against 100 blocks,
// and the same spheres against one wall 100 times over. Positions come from fixed formulas, so
// every run meets the same pairs.
std::vector<D3DXVECTOR3> Blocks()
{
    std::vector<D3DXVECTOR3> blocks;
    for (int c = 0; c < 10; c++)
        for (int r = 0; r < 10; r++)
            blocks.emplace_back(12.0f * c - 54.0f, 51.0f - 6.0f * r, 0.0f);
    return blocks;
}

std::vector<SSphere> Spheres()
{
    std::vector<SSphere> spheres;
    // 127 and 113 share no factor, so centres would repeat only after 14,351 spheres; these 10,000
    // all differ.
    for (int i = 0; i < 10000; i++)
        spheres.push_back({(float)(i % 127) - 63.0f, (float)(i % 113) - 56.0f, 0.0f, 2.8f});
    return spheres;
}

void BM_SphereHitsBlockSide(benchmark::State& state)
{
    const auto blocks = Blocks();
    const auto spheres = Spheres();
    for (auto _ : state)
    {
        int hits = 0;
        for (const SSphere& s : spheres)
            for (const D3DXVECTOR3& b : blocks)
                hits += SphereHitsBlockSide(s, b) != SIDE_NONE;
        // Using the sum keeps the compiler from dropping the tests as dead code.
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)(spheres.size() * blocks.size()));
}
BENCHMARK(BM_SphereHitsBlockSide)->Unit(benchmark::kMillisecond);

void BM_SphereTouchesWall(benchmark::State& state)
{
    const auto spheres = Spheres();
    SWall wall{};
    wall.y = 56;
    wall.kind = WALL_ALONG_X;
    wall.halfLength = 62;
    for (auto _ : state)
    {
        int hits = 0;
        // A hundred passes over the one wall match the pair count of the block test.
        for (int n = 0; n < 100; n++)
            for (const SSphere& s : spheres)
                hits += SphereTouchesWall(s, wall);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * 100 * (int64_t)spheres.size());
}
BENCHMARK(BM_SphereTouchesWall)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
