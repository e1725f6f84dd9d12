// The display goes away under the running game (its X server ends): the game ends without a
// crash, with a message on standard error. The game runs as it ships, in the game folder, on a
// display of the test's own that the test then ends: while loading, in the intro and later.
#include "unit/display/own_display.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
namespace fs = std::filesystem;

TEST(DisplayLoss, TheGameEndsWithoutACrashWhenItsDisplayGoesAway)
{
    const std::string game = std::string(QV_BUILD_DIR) + "/quorvex2";
    if (!fs::exists(game) || !fs::is_directory(QV_GAME_DIR))
        GTEST_SKIP() << "no game at " << game;
    if (!display::OnPath("xdotool"))
        GTEST_SKIP() << "xdotool is needed to see the game's window";
    const fs::path data = fs::temp_directory_path() / ("qv-display-" + std::to_string(getpid()));
    const std::string err = (data / "stderr.txt").string();
    for (int afterWindowMs : {0, 1500, 4000})
    {
        SCOPED_TRACE("display ended " + std::to_string(afterWindowMs) + " ms after the window");
        fs::remove_all(data);
        fs::create_directories(data);
        display::COwnDisplay screen;
        if (screen.name.empty())
            GTEST_SKIP() << "no Xvfb";
        display::SChild child = display::Start(
            {game}, screen.Env({"XDG_DATA_HOME=" + data.string()}), err, QV_GAME_DIR);
        ASSERT_GT(child.pid, 0);
        const auto seen = [&] {
            return display::Run({"xdotool", "search", "--name", "^Quorvex 2$"}, screen.Env()) == 0;
        };
        for (int i = 0; i < 600 && !seen() && !display::Ended(child); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::this_thread::sleep_for(std::chrono::milliseconds(afterWindowMs));
        ASSERT_FALSE(display::Ended(child)) << "the game ended before its display did";
        screen.End();
        display::Wait(child, std::chrono::seconds(60), [] {});
        std::stringstream output;
        output << std::ifstream(err).rdbuf();
        ASSERT_FALSE(child.timedOut) << "still running without a display";
        ASSERT_TRUE(WIFEXITED(child.status)) << "signal " << WTERMSIG(child.status) << "\n"
                                             << output.str();
        // The game's own message, or the X library's when the connection broke where a library
        // in the game had put its own handler back.
        if (WEXITSTATUS(child.status) != 0)
        {
            const std::string text = output.str();
            EXPECT_TRUE(text.find("display") != std::string::npos ||
                        text.find("X connection") != std::string::npos)
                << text;
        }
    }
    fs::remove_all(data);
}
} // namespace
