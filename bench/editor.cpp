// The level editor on the real device: the median editor frame of the first level of the first
// set beside the median empty frame (clear and present) and the median play frame of the same
// level; saving and reading back a level of the editor's 1,500 blocks beside the game's reader
// of the same file. Run each benchmark in its own process (--benchmark_filter).
#include "editor/editor.h"
#include "app/gameapp.h"
#include "bench/support.h"
#include "engine/input.h"
#include "game/blockfield.h"
#include "game/game.h"
#include "game/levelfile.h"
#include "menu/menu.h"
#include "menu/menucallbacks.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using namespace qv::bench;

bool OpenGame()
{
    g_menu = new CMenu;
    return OpenGameWindow() && g_gameApp.LoadAll();
}

// Median of frames of the current state, after the first ones.
double MedianFrame(int count)
{
    std::vector<double> frames;
    for (int i = 0; i < count; ++i)
    {
        g_gameApp.frameTime = 1.0f / 60;
        const Clock::time_point t = Clock::now();
        g_gameApp.Frame();
        if (i >= count / 4)
            frames.push_back(Since(t));
    }
    return Median(frames);
}

void BM_EditorFrame(benchmark::State& state)
{
    for (auto _ : state)
    {
        if (!OpenGame())
        {
            state.SkipWithError("no game");
            return;
        }
        const std::vector<double> empty = EmptyFrames(300);
        g_app.active = true;
        g_gameApp.introStarted = true;
        OnStartEditor();
        const double editor = MedianFrame(400);
        state.counters["blocks"] = g_editor.blockCount;

        g_app.gameState = GAME_STATE_MENU;
        g_game.level = 0;
        StartLevel();
        g_app.gameState = GAME_STATE_PLAY;
        const double play = MedianFrame(600);
        state.counters["editor_ms"] = editor * 1000;
        state.counters["empty_ms"] = Median(empty) * 1000;
        state.counters["play_ms"] = play * 1000;
        state.counters["editor_per_empty"] = editor / Median(empty);
        state.counters["editor_per_play"] = editor / play;
    }
}
BENCHMARK(BM_EditorFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// A full editor level: 1,500 blocks over 15 layers of a 10 x 10 field.
void FillEditorLevel()
{
    g_editor.NewLevel(true);
    for (int k = 0; k < 15; ++k)
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
            {
                CBlock* b = g_editorField.AddBlock(0, 0, 0);
                b->column = float(c);
                b->row = float(r);
                b->layer = float(k);
                b->textureColumn = (c + k) % 8;
                b->textureRow = r % 8;
                b->SetColor(k % 3 ? 0xFFFFFFFF : 0x78FFFFFF);
                b->savedColour = b->colour;
                g_editorField.MarkBlock(*b);
                g_editor.blockCount++;
            }
    g_editor.fieldDepth = 15;
    g_editor.bonusCounts[1] = 40;
    g_editor.bonusSum = 40;
}

void BM_SaveAndReadAFullLevel(benchmark::State& state)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qv-bench-editor";
    std::filesystem::create_directories(dir);
    const std::string folder = dir.string() + "\\";
    std::snprintf(g_game.highScoresTexts[0], sizeof g_game.highScoresTexts[0], "xxx");
    std::vector<double> save, reads, game;
    for (auto _ : state)
    {
        FillEditorLevel();
        std::snprintf(g_editor.findData.cFileName, sizeof g_editor.findData.cFileName,
                      "level_1.bbl");
        Clock::time_point t = Clock::now();
        const bool saved = g_editor.SaveLevel(folder.c_str());
        save.push_back(Since(t));
        g_editor.fileIndex = 0;
        t = Clock::now();
        const bool read = g_editor.LoadLevel(folder.c_str()) && g_editor.blockCount == 1500;
        reads.push_back(Since(t));
        g_blockField.Clear();
        t = Clock::now();
        const bool played = LoadLevelFile(folder.c_str(), 0) && g_blockField.blockCount == 1500;
        game.push_back(Since(t));
        if (!saved || !read || !played)
        {
            state.SkipWithError("the level was not saved and read whole");
            break;
        }
    }
    state.counters["save_ms"] = Median(save) * 1000;
    state.counters["read_ms"] = Median(reads) * 1000;
    state.counters["game_read_ms"] = Median(game) * 1000;
    state.counters["read_per_game_read"] = Median(reads) / Median(game);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveAndReadAFullLevel)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
