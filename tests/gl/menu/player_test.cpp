// The program driven from outside as a player drives it: xdotool sends keys to its window under
// the X server of the gl suites. A settings file with one player and a saved game at level 1 is
// prepared; the saved game is continued from the main menu, paused, resumed and the program is
// quit from the menu.
#include "app/gameapp.h"
#include "game/settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

void Wait(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// A key held for a few frames (under the half second of the key repeat), then a pause so the
// next press is a press of its own; long enough for slow frames of a busy machine.
void Key(const std::string& window, const char* key)
{
    Shell("xdotool keydown --window " + window + " " + key);
    Wait(0.3);
    Shell("xdotool keyup --window " + window + " " + key);
    Wait(0.4);
}

// The window's picture as raw RGB bytes.
std::vector<unsigned char> Picture(const std::string& window, int& width, int& height)
{
    const std::string file = "/tmp/qv-e2e-shot-" + std::to_string(getpid()) + ".rgb";
    Shell("import -window " + window + " -depth 8 rgb:" + file);
    const std::string size =
        Shell("xdotool getwindowgeometry " + window +
              " | sed -n 's/.*Geometry: \\([0-9]*\\)x\\([0-9]*\\).*/\\1 \\2/p'");
    std::sscanf(size.c_str(), "%d %d", &width, &height);
    // Kept beside the build for a look.
    static int shot = 0;
    Shell("import -window " + window + " " + QV_BUILD_DIR + "/player_shot_" +
          std::to_string(++shot) + ".png");
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    fs::remove(file);
    return bytes;
}

// Mean brightness of a rectangle given in fractions of the window.
double Brightness(const std::vector<unsigned char>& rgb, int w, int h, double x0, double y0,
                  double x1, double y1)
{
    if (rgb.size() < static_cast<size_t>(w) * h * 3 || w <= 0 || h <= 0)
        return -1;
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y)
        for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x, ++n)
            for (int c = 0; c < 3; ++c)
                sum += rgb[(static_cast<size_t>(y) * w + x) * 3 + c];
    return n ? sum / (3.0 * n) : -1;
}

// Mean difference of two pictures of the same size, per colour byte.
double Difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    if (a.size() != b.size() || a.empty())
        return -1;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(int(a[i]) - int(b[i]));
    return sum / static_cast<double>(a.size());
}

TEST(Player, ContinuesPausesResumesAndQuitsFromTheMenu)
{
    if (Shell("command -v xdotool").empty() || Shell("command -v import").empty() ||
        !getenv("DISPLAY"))
        GTEST_SKIP() << "needs xdotool, import and an X display";

    char tmpl[] = "/tmp/qv-e2e-XXXXXX";
    const std::string home = mkdtemp(tmpl);
    const fs::path appData = fs::path(home) / "Tandrel" / "Quorvex2 Vantor";
    fs::create_directories(appData);

    // One player with a saved game at level 1 of the first set, in a window.
    std::snprintf(g_app.appDataPath, sizeof g_app.appDataPath, "%s\\", appData.c_str());
    std::memset(g_app.players, 0, sizeof g_app.players);
    std::strcpy(g_app.players[0].name, "ANNA");
    for (int s = 0; s < 4; ++s)
        g_app.players[0].currentLevel[s] = g_app.players[0].bestLevel[s] = 1;
    g_app.players[0].savedLevel = 1;
    g_app.players[0].savedLives = 3;
    g_app.currentPlayer = 0;
    g_app.lastPlayer = 0;
    g_app.windowed = true;
    g_app.modeIndex = 0;
    ASSERT_TRUE(SaveSettings("config.cf4"));
    const auto written = fs::last_write_time(appData / "config.cf4");
    g_app.appDataPath[0] = 0;

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (chdir(QV_GAME_DIR) != 0)
            _exit(100);
        execl(QV_BUILD_DIR "/quorvex2", "quorvex2", static_cast<char*>(nullptr));
        _exit(101);
    }

    std::string window;
    for (int i = 0; i < 120 && window.empty(); ++i)
    {
        Wait(0.5);
        window = Shell("xdotool search --name 'Quorvex 2' 2>/dev/null | tail -1");
    }
    ASSERT_FALSE(window.empty()) << "no window";
    Wait(10); // loading and the intro
    Shell("xdotool windowfocus " + window + " mousemove --window " + window + " 1 1");
    Wait(0.5);

    int w = 0, h = 0;
    const std::vector<unsigned char> menuShot = Picture(window, w, h);
    // Resume's panel (x 0.1, y 35 of the 1024 x 768 design) is hidden in the main menu.
    auto resumeBox = [&](const std::vector<unsigned char>& rgb)
    { return Brightness(rgb, w, h, 0.42, 0.45, 0.58, 0.48); };
    const double resumeHidden = resumeBox(menuShot);

    // PLAY with a saved game opens the saved-game screen; CONTINUE starts level 1.
    Key(window, "Down");
    Key(window, "Return");
    Key(window, "Down");
    Key(window, "Return");
    Wait(4);
    const std::vector<unsigned char> playShot = Picture(window, w, h);

    // The pause key opens the main menu with Resume shown; Resume (five items below the
    // focused PLAY) goes back to play.
    Key(window, "Escape");
    Wait(0.5);
    const std::vector<unsigned char> pauseShot = Picture(window, w, h);
    for (int i = 0; i < 5; ++i)
        Key(window, "Down");
    Key(window, "Return");
    Wait(1.5);
    const std::vector<unsigned char> resumedShot = Picture(window, w, h);

    // Pause again and quit: QUIT is just above the focused Resume, YES is the first item.
    Key(window, "Escape");
    Key(window, "Up");
    Key(window, "Return");
    Key(window, "Down");
    Key(window, "Return");

    int status = -1;
    for (int i = 0; i < 100; ++i)
    {
        if (waitpid(pid, &status, WNOHANG) == pid)
            break;
        Wait(0.1);
        if (i == 99)
        {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "the program did not quit";
        }
    }
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(fs::exists(appData / "config.cf4"));
    EXPECT_NE(fs::last_write_time(appData / "config.cf4"), written);

    ASSERT_GT(w, 0);
    const double resumeShown = resumeBox(pauseShot);
    EXPECT_GT(resumeShown, resumeHidden + 20) << "Resume not shown in the pause menu";
    // Play looks unlike the menus, and after Resume the picture is play's again.
    const double menuToPlay = Difference(menuShot, playShot);
    const double pauseToPlay = Difference(pauseShot, playShot);
    const double resumedToPlay = Difference(resumedShot, playShot);
    EXPECT_GT(menuToPlay, 20);
    EXPECT_GT(pauseToPlay, 20);
    EXPECT_GE(resumedToPlay, 0);
    EXPECT_LT(resumedToPlay, pauseToPlay / 4);
    fs::remove_all(home);
}
} // namespace
