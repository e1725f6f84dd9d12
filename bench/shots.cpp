// The busiest level of the game folder with a generator, its mixers at the generators' budget
// and the machine gun firing all the time from a bat sweeping the field: the play step of the
// blocks, the bat with its shots and the mixers, and its drawing on the real device, each beside
// the same level without mixers and shots, and the drawing beside an empty frame.
#include "app/gameapp.h"
#include "bench/support.h"
#include "engine/font.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "fx/explosions.h"
#include "game/blockfield.h"
#include "game/camera.h"
#include "game/field.h"
#include "game/game.h"
#include "game/levelfile.h"
#include "game/machine.h"
#include "game/mixers.h"
#include "platform/win32/test_api.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr DWORD GENERATOR_TYPE = 164;
constexpr int STEPS = 250; // five seconds of play
constexpr float DT = 0.02f;

// The level file with the most blocks among those holding a generator: its folder (ending in a
// backslash) and index.
bool BusiestGeneratorLevel(std::string& folder, int& index)
{
    int blocks = 0;
    return qv::bench::BusiestLevel(folder, index, blocks,
                                   [](const std::vector<DWORD>& words)
                                   {
                                       const DWORD count = words[3];
                                       const DWORD* types = words.data() + 5 + 3 * size_t(count);
                                       return std::find(types, types + count, GENERATOR_TYPE) !=
                                              types + count;
                                   });
}

// Mixers up to the generators' budget, spread across the lower field, as if launched.
void TopUpMixers()
{
    const int budget = g_blockField.generatorsLeft * g_blockField.mixersPerGenerator;
    for (int i = g_mixers.count; i < budget; i++)
    {
        const float across = -0.8f + 1.6f * float(i) / float(std::max(1, budget - 1));
        g_mixers.Add(i % MIXER_KIND_COUNT, D3DXVECTOR3(i % 2 ? 1.0f : -1.0f, 1, 0),
                     D3DXVECTOR3(across * g_field.halfWidth, -0.3f * g_field.top, 0), false);
        g_blockField.mixersOut++;
    }
}

// The level fresh, its generators' mixers out and flying, with the gun or without anything.
bool StartScene(bool busy)
{
    std::string folder;
    int index = 0;
    g_blockField.Clear();
    g_mixers.Clear();
    g_machine.ClearShots();
    g_explosions.Clear();
    if (!BusiestGeneratorLevel(folder, index) || !LoadLevelFile(folder.c_str(), index))
        return false;
    g_game.level = BYTE(index + 1);
    g_machine.ResetForLevel();
    g_machine.y = 5.5f - g_field.top + 8;
    g_machine.shieldTime = 1000; // mixers die on the line instead of piling up at the bottom
    if (!busy)
        return true;
    TopUpMixers();
    g_machine.weapon = WEAPON_MACHINE_GUN;
    g_machine.ammunition = 1 << 30;
    return true;
}

// One play step of what the scene holds: blocks, the bat sweeping with the fire key held (its
// shots), the mixers kept at the budget, the game's effects.
void Step(int step)
{
    qv::test::AdvanceClock(DT);
    g_input.keys[KEY_FIRE] = g_machine.weapon != WEAPON_NONE ? 0x80 : 0;
    g_blockField.Update(DT);
    g_machine.Update(DT);
    g_machine.x = 0.8f * (g_field.halfWidth - g_machine.halfWidth) * std::sin(step * DT);
    g_mixers.Update(g_app.device, DT, true);
    g_explosions.Update(DT);
    if (g_machine.weapon != WEAPON_NONE)
        TopUpMixers();
}

bool OpenDevice();

using qv::bench::Clock;
using qv::bench::Median;
using qv::bench::Since;

// Seconds per step of the scene over its five seconds of play, the median of some runs.
double StepSeconds(bool busy, int& shotsSeen, int& mixersSeen)
{
    std::vector<double> runs;
    for (int run = 0; run < 5; run++)
    {
        if (!StartScene(busy))
            return -1;
        const Clock::time_point t = Clock::now();
        for (int s = 0; s < STEPS; s++)
        {
            Step(s);
            for (SPtrListNode* n = g_machine.shots->head; n; n = n->next)
                shotsSeen++;
            mixersSeen += g_mixers.count;
        }
        runs.push_back(Since(t) / STEPS);
    }
    return Median(runs);
}

// The effects of the hits are made on the real device, as in play.
void BM_ShotsAndMixersStep(benchmark::State& state)
{
    qv::test::FreezeClock(true);
    for (auto _ : state)
    {
        if (!OpenDevice())
        {
            state.SkipWithError("no device");
            break;
        }
        int shots = 0, mixers = 0, none = 0, launched = 0;
        const double busy = StepSeconds(true, shots, mixers);
        const int blocksLeft = g_blockField.blockCount;
        const double plain = StepSeconds(false, none, launched);
        if (busy < 0 || plain < 0)
        {
            state.SkipWithError("no level with a generator");
            break;
        }
        state.counters["step_us"] = busy * 1e6;
        state.counters["level_only_step_us"] = plain * 1e6;
        state.counters["ratio"] = busy / plain;
        state.counters["shots_per_step"] = double(shots) / (5 * STEPS);
        state.counters["mixers_per_step"] = double(mixers) / (5 * STEPS);
        state.counters["blocks_left"] = blocksLeft;
    }
    qv::test::FreezeClock(false);
}
BENCHMARK(BM_ShotsAndMixersStep)->Iterations(1)->Unit(benchmark::kMillisecond);

// The window and device of the program with the textures, the light and the models, once.
bool OpenDevice()
{
    static bool opened = false;
    if (opened)
        return true;
    opened = true;
    if (!qv::bench::OpenGameWindow())
        return false;
    g_font.LoadTextures(false);
    InitSceneLight();
    return g_machine.LoadModels() && g_blockField.LoadMeshes() && g_mixers.Load();
}

void DrawScene()
{
    g_mixers.Draw(g_app.device);
    g_blockField.Render(DT);
    g_machine.Render(DT);
}

// Frames of the scene half-way through its five seconds, beside the same blocks alone and an
// empty frame.
void BM_ShotsAndMixersRender(benchmark::State& state)
{
    qv::test::FreezeClock(true);
    for (auto _ : state)
    {
        if (!OpenDevice())
        {
            state.SkipWithError("no device");
            break;
        }
        g_app.gameState = GAME_STATE_PLAY;
        g_game.introCamera = INTRO_NONE;
        g_game.levelCompleteCountdown = 0;
        g_sceneYaw = g_sceneRoll = 0;
        g_scenePitch = 0.7853982f;
        const int frames = 100;
        std::vector<double> empty, plain, busy;
        for (int i = 0; i < frames; i++)
            empty.push_back(qv::bench::TimedPlayFrame([] {}));
        if (!StartScene(true))
        {
            state.SkipWithError("no level with a generator");
            break;
        }
        g_cameraDistance = -g_game.levelCameraDistance;
        for (int s = 0; s < STEPS / 2; s++)
            Step(s);
        for (int i = 0; i < frames; i++)
            busy.push_back(qv::bench::TimedPlayFrame(DrawScene));
        // The same blocks without the mixers and the shots.
        g_mixers.Clear();
        g_machine.ClearShots();
        for (int i = 0; i < frames; i++)
            plain.push_back(qv::bench::TimedPlayFrame(DrawScene));
        state.counters["scene_ms"] = Median(busy) * 1000;
        state.counters["level_only_ms"] = Median(plain) * 1000;
        state.counters["empty_ms"] = Median(empty) * 1000;
        state.counters["ratio"] = Median(busy) / Median(empty);
        state.counters["ratio_to_level"] = Median(busy) / Median(plain);
        g_blockField.Clear();
        g_mixers.Clear();
        g_machine.ClearShots();
    }
    qv::test::FreezeClock(false);
}
BENCHMARK(BM_ShotsAndMixersRender)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // No sound device here: the sounds stay silent.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
