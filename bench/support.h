// What the benchmarks share: timing, the game window on the real device from the game folder,
// timed frames beside the empty frame, and the busiest level of the game folder.
#pragma once

#include "app/gameapp.h"
#include "engine/scene.h"
#include "game/camera.h"
#include "game/levelfile.h"
#include "platform/win32/test_api.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace qv::bench
{

using Clock = std::chrono::steady_clock;

inline double Since(Clock::time_point t)
{
    return std::chrono::duration<double>(Clock::now() - t).count();
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Processor time of the whole process (the renderer's threads too), in seconds.
inline double ProcessSeconds()
{
    timespec t = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The program's window and device, in the game folder, message boxes recorded.
inline bool OpenGameWindow()
{
    std::filesystem::current_path(QV_GAME_DIR);
    qv::test::RecordMessageBoxes(true);
    g_app.windowed = true;
    return SUCCEEDED(g_gameApp.CreateMainWindow(nullptr, false));
}

// One frame of clear, scene and present around the drawing; its time.
template <class Draw> double TimedFrame(Draw draw)
{
    const Clock::time_point t = Clock::now();
    IDirect3DDevice9* d = g_app.device;
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    d->BeginScene();
    draw();
    d->EndScene();
    d->Present(nullptr, nullptr, nullptr, nullptr);
    return Since(t);
}

// The frame that draws nothing: clear and present.
inline double EmptyFrame()
{
    return TimedFrame([] {});
}

// The times of `count` empty frames in a row.
inline std::vector<double> EmptyFrames(int count)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i)
        times.push_back(EmptyFrame());
    return times;
}

// A timed frame in the play view: the scene light and the camera set up before the drawing.
template <class Draw> double TimedPlayFrame(Draw draw)
{
    return TimedFrame(
        [&]
        {
            SetupSceneLight();
            SetupCamera();
            draw();
        });
}

// The play camera at rest, set on the device for drawing outside the frame.
inline void PlayCamera()
{
    D3DXMATRIX view, projection;
    BuildCamera(-220, true, false, 0, g_app.displayMode.Width, g_app.displayMode.Height, &view,
                &projection);
    g_app.device->SetTransform(D3DTS_VIEW, &view);
    g_app.device->SetTransform(D3DTS_PROJECTION, &projection);
}

// The level file of the game folder with the most blocks among those that `fits` takes (given
// all the file's words): its folder (ending in a backslash), index and blocks; false when none.
template <class Fits> bool BusiestLevel(std::string& folder, int& index, int& blocks, Fits fits)
{
    blocks = -1;
    for (int set = 1; set <= 4; ++set)
    {
        const std::string dir =
            std::string(QV_GAME_DIR) + "/LevelPack_" + std::to_string(set) + "/levels";
        if (!std::filesystem::is_directory(dir))
            continue;
        for (const auto& e : std::filesystem::directory_iterator(dir))
        {
            int n = 0;
            if (std::sscanf(e.path().filename().c_str(), "level_%d.bbl", &n) != 1)
                continue;
            FILE* f = std::fopen(e.path().c_str(), "rb");
            std::vector<DWORD> words(5);
            bool read =
                f && std::fread(words.data(), 4, 5, f) == 5 && words[3] <= DWORD(LEVEL_MAX_BLOCKS);
            if (read)
            {
                words.resize(5 + 7 * size_t(words[3]));
                read = std::fread(words.data() + 5, 4, words.size() - 5, f) == words.size() - 5;
            }
            if (f)
                std::fclose(f);
            if (read && int(words[3]) > blocks && fits(words))
            {
                blocks = int(words[3]);
                folder = dir + "\\";
                index = n - 1;
            }
        }
    }
    return blocks >= 0;
}

inline bool BusiestLevel(std::string& folder, int& index, int& blocks)
{
    return BusiestLevel(folder, index, blocks, [](const std::vector<DWORD>&) { return true; });
}

} // namespace qv::bench
