// A message box shown on a real display while other threads run must never freeze the program:
// a damaged block model in a copy of the game folder, loaded while the model and texture
// read-aheads and the sound run, gives its box; the test presses Enter in it and the load goes
// on. Each run is a child process of this test on a display of the test's own.
#include "app/gameapp.h"
#include "game/blockfield.h"
#include "game/blocktypes.h"
#include "platform/audio/bass.h"
#include "platform/d3dx9/texture_prefetch.h"
#include "support/device.h"
#include "unit/display/own_display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
namespace fs = std::filesystem;

const char* kChildFolder = "QV_BOX_CHILD_FOLDER";
const char* kMessage = "Could't load the block meshes";

std::vector<std::string> TextureFiles()
{
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator("graphics"))
    {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".png" || ext == ".jpg"))
            files.push_back(e.path().string());
    }
    return files;
}

// The child's part: never returns.
[[noreturn]] void LoadTheBlockModels(const char* folder)
{
    fs::current_path(folder);
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    if (qv::test::CreateNullDevice(&d3d, &device) != D3D_OK)
        std::_Exit(2);
    g_app.device = device;
    // The sound's thread mixes music all the while.
    const HMUSIC music = BASS_Init(1, 44100, 0, nullptr, nullptr)
                             ? BASS_MusicLoad(FALSE, "music/theme.xm", 0, 0, BASS_SAMPLE_LOOP, 0)
                             : 0;
    if (!music || !BASS_ChannelPlay(music, TRUE))
        std::_Exit(3);
    qv::PrefetchTextureFiles(TextureFiles());
    CBlockField field;
    const bool loaded = field.LoadMeshes(); // its model read-ahead runs on beyond the damaged one
    std::fprintf(stderr, "went on\n");
    // Without the end of a program: the system libraries' leaks at exit are not this test's.
    std::_Exit(loaded ? 4 : 0);
}

TEST(MessageBoxOnDisplay, ADamagedModelGivesItsBoxAndTheLoadGoesOnEveryTime)
{
    if (const char* folder = std::getenv(kChildFolder))
        LoadTheBlockModels(folder);
    const fs::path game = QV_GAME_DIR;
    if (!fs::is_directory(game / "graphics" / "models" / "blocks"))
        GTEST_SKIP() << "no game folder at " << game;
    if (!display::OnPath("xdotool"))
        GTEST_SKIP() << "xdotool is needed to press the box's key";
    display::COwnDisplay screen;
    if (screen.name.empty())
        GTEST_SKIP() << "no Xvfb";

    const fs::path copy = fs::temp_directory_path() / ("qv-box-" + std::to_string(getpid()));
    fs::remove_all(copy);
    fs::copy(game, copy, fs::copy_options::recursive);
    std::string first = BlockMeshFileName(0);
    first = first.substr(first.rfind('\\') + 1);
    const fs::path damaged = copy / "graphics" / "models" / "blocks" / first;
    ASSERT_TRUE(fs::exists(damaged)) << damaged;
    fs::resize_file(damaged, fs::file_size(damaged) / 2);

    const std::string self = fs::read_symlink("/proc/self/exe");
    const std::string err = (copy / "stderr.txt").string();
    const auto env = screen.Env({std::string(kChildFolder) + "=" + copy.string()});
    const auto pressEnter = [&]
    {
        display::Run(
            {"xdotool", "search", "--name", "^Quorvex 2$", "key", "--window", "%@", "Return"},
            screen.Env());
    };
    const int runs = 25;
    for (int run = 0; run < runs; ++run)
    {
        SCOPED_TRACE("run " + std::to_string(run));
        display::SChild child =
            display::Start({self, "--gtest_filter=MessageBoxOnDisplay."
                                  "ADamagedModelGivesItsBoxAndTheLoadGoesOnEveryTime"},
                           env, err);
        ASSERT_GT(child.pid, 0);
        display::Wait(child, std::chrono::seconds(60), pressEnter);
        std::stringstream output;
        output << std::ifstream(err).rdbuf();
        ASSERT_FALSE(child.timedOut) << "froze; its output:\n" << output.str();
        ASSERT_TRUE(WIFEXITED(child.status)) << "signal " << WTERMSIG(child.status);
        ASSERT_EQ(WEXITSTATUS(child.status), 0) << output.str();
        EXPECT_NE(output.str().find(kMessage), std::string::npos) << output.str();
        EXPECT_NE(output.str().find("went on"), std::string::npos);
    }
    fs::remove_all(copy);
}
} // namespace
