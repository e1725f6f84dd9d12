// The program driven from outside as a new player drives it: xdotool sends keys to its window
// under the X server of the gl suites. The program runs in a copy of the game folder whose first
// level set holds no level yet, and the application-data folder starts empty: the create screen
// opens and a name is typed; the level editor, entered from the main menu, makes the set's first
// level of a few blocks and saves it; from the editor's pause menu that level is chosen on the
// pages, played, paused and resumed, and the ball missed on purpose until the game is over; the
// name goes into the high-score table, the table is shown, and the program is quit from the
// menu. The files it wrote then hold the level and the name.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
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

// A key held for `hold` seconds, then a pause so the next press is a press of its own. Menu
// keys are held a few frames (under the half second of the key repeat); letters of a name are
// tapped (under the 0.2 s after which a held letter types again).
void Key(const std::string& window, const char* key, double hold = 0.3)
{
    Shell("xdotool keydown --window " + window + " " + key);
    Wait(hold);
    Shell("xdotool keyup --window " + window + " " + key);
    Wait(0.4);
}

void Type(const std::string& window, const char* letters)
{
    for (const char* c = letters; *c; ++c)
        Key(window, std::string(1, *c).c_str(), 0.1);
}

// The window's picture as raw RGB bytes; each picture is also kept beside the build for a look.
std::vector<unsigned char> Picture(const std::string& window, int& width, int& height,
                                   const char* name)
{
    const std::string file = "/tmp/qv-e2e-shot-" + std::to_string(getpid()) + ".rgb";
    Shell("import -window " + window + " -depth 8 rgb:" + file);
    const std::string size =
        Shell("xdotool getwindowgeometry " + window +
              " | sed -n 's/.*Geometry: \\([0-9]*\\)x\\([0-9]*\\).*/\\1 \\2/p'");
    std::sscanf(size.c_str(), "%d %d", &width, &height);
    Shell("import -window " + window + " " + QV_BUILD_DIR + "/player_" + name + ".png");
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    fs::remove(file);
    return bytes;
}

// Mean difference of two pictures of the same size, per colour byte, in a rectangle given in
// fractions of the window (the whole window by default).
double Difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int w,
                  int h, double x0 = 0, double y0 = 0, double x1 = 1, double y1 = 1)
{
    if (a.size() != b.size() || a.size() < static_cast<size_t>(w) * h * 3 || w <= 0 || h <= 0)
        return -1;
    double sum = 0;
    long n = 0;
    for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y)
        for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x)
            for (int c = 0; c < 3; ++c, ++n)
            {
                const size_t i = (static_cast<size_t>(y) * w + x) * 3 + c;
                sum += std::abs(int(a[i]) - int(b[i]));
            }
    return n ? sum / static_cast<double>(n) : -1;
}

// Pixels of a rectangle given in fractions of the window where some colour byte differs by more
// than 40.
int Changed(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int w, int h,
            double x0, double y0, double x1, double y1)
{
    if (a.size() != b.size() || a.size() < static_cast<size_t>(w) * h * 3)
        return -1;
    int n = 0;
    for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y)
        for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x)
        {
            const size_t i = (static_cast<size_t>(y) * w + x) * 3;
            bool differs = false;
            for (int c = 0; c < 3; ++c)
                differs = differs || std::abs(int(a[i + c]) - int(b[i + c])) > 40;
            n += differs;
        }
    return n;
}

// Mean brightness of a rectangle given in fractions of the window.
double Brightness(const std::vector<unsigned char>& rgb, int w, int h, double x0, double y0,
                  double x1, double y1)
{
    if (rgb.size() < static_cast<size_t>(w) * h * 3 || w <= 0 || h <= 0)
        return -1;
    double sum = 0;
    long n = 0;
    for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y)
        for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x, ++n)
            for (int c = 0; c < 3; ++c)
                sum += rgb[(static_cast<size_t>(y) * w + x) * 3 + c];
    return n ? sum / (3.0 * n) : -1;
}

std::vector<unsigned char> ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
}

// Whether the high-score file's stream of 32-bit integers holds a row under the name: its letters,
// -1 between the name and the score, -2 at the end of a row.
bool HasRowOf(const std::vector<unsigned char>& scores, const std::string& wanted)
{
    std::string name;
    for (size_t at = 0; at + 4 <= scores.size(); at += 4)
    {
        int32_t v;
        std::memcpy(&v, &scores[at], 4);
        if (v == -1)
            name.clear();
        else if (v == -2)
        {
            if (name == wanted)
                return true;
        }
        else
            name += static_cast<char>(v & 0xFF);
    }
    return false;
}

TEST(Player, ANewPlayerPlaysAGameIntoTheHighScores)
{
    if (Shell("command -v xdotool").empty() || Shell("command -v import").empty() ||
        !getenv("DISPLAY"))
        GTEST_SKIP() << "needs xdotool, import and an X display";

    char tmpl[] = "/tmp/qv-e2e-XXXXXX";
    const std::string home = mkdtemp(tmpl);
    // The folder and the game's copy in it go however the test ends.
    struct SRemovedAtEnd
    {
        std::string path;
        ~SRemovedAtEnd()
        {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } removed{home};
    const fs::path appData = fs::path(home) / "Tandrel" / "Quorvex2 Vantor";
    // The game folder, its first level set without a level: the editor makes level_1.bbl.
    const fs::path game = fs::path(home) / "game";
    fs::copy(QV_GAME_DIR, game, fs::copy_options::recursive);
    const fs::path firstSet = game / "LevelPack_1" / "levels";
    for (const auto& entry : fs::directory_iterator(firstSet))
        if (entry.path().extension() == ".bbl")
            fs::remove(entry.path());

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (chdir(game.c_str()) != 0)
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
    // The pointer rests beside the menu, where it gives no item the focus.
    Shell("xdotool windowfocus " + window);
    Wait(0.3);
    for (int i = 0; i < 2; ++i)
    {
        Shell("xdotool mousemove --window " + window + " 1000 160");
        Wait(0.3);
    }
    int w = 0, h = 0;
    // The field behind the create screen: a dark panel in the middle of the sky.
    auto middle = [&](const std::vector<unsigned char>& rgb)
    { return Brightness(rgb, w, h, 0.2, 0.45, 0.8, 0.6); };

    // No player yet: the create screen. An arrow key there hands the focus to the keys (the
    // cursor, at the middle of the window, rests on no item of this screen); a name typed and
    // confirmed leads to the main menu, where no item has the focus yet.
    const std::vector<unsigned char> createShot = Picture(window, w, h, "create");
    Key(window, "Up");
    Type(window, "zed");
    Key(window, "Return");
    Wait(0.5);
    const std::vector<unsigned char> menuShot = Picture(window, w, h, "menu");

    // LEVEL EDITOR, after PLAY, OPTIONS, HELP, HIGH SCORES and QUIT (the hidden RESUME takes no
    // focus): an empty field with the cursor at its first cell. Eight blocks: six along the top
    // row from the left corner, out of the ball's way and of the bat's at the right wall, so that
    // the level is not completed and, with more than five left, no Next bonus falls to end it;
    // and two in the middle at (4, 5) and (5, 5), where the ball scores; F8 saves them as the
    // set's first level.
    for (int i = 0; i < 6; ++i)
        Key(window, "Down");
    Key(window, "Return");
    Wait(1);
    const std::vector<unsigned char> editorShot = Picture(window, w, h, "editor");
    Key(window, "Return");
    for (int i = 0; i < 5; ++i)
    {
        Key(window, "Right");
        Key(window, "Return");
    }
    Key(window, "Left");
    for (int i = 0; i < 5; ++i)
        Key(window, "Down");
    Key(window, "Return");
    Key(window, "Right");
    Key(window, "Return");
    Key(window, "F8");
    Wait(0.5);
    const std::vector<unsigned char> editedShot = Picture(window, w, h, "edited");
    const std::vector<unsigned char> saved = ReadFile(firstSet / "level_1.bbl");

    // The pause key opens the pause menu with the editor's item still focused: six items up is
    // PLAY, which from a pause goes to the level sets. The first set and level 1 (selected on its
    // page): the second Return on the selected level starts it.
    Key(window, "Escape");
    Wait(0.5);
    for (int i = 0; i < 6; ++i)
        Key(window, "Up");
    Key(window, "Return");
    Key(window, "Down");
    Key(window, "Return");
    const std::vector<unsigned char> pageShot = Picture(window, w, h, "page");
    Key(window, "Down");
    Key(window, "Return");
    Wait(4); // the fly-in
    const std::vector<unsigned char> playShot = Picture(window, w, h, "play");

    // Paused and resumed with the pause key.
    Key(window, "Escape");
    Wait(0.5);
    const std::vector<unsigned char> pauseShot = Picture(window, w, h, "pause");
    Key(window, "Escape");
    Wait(1);
    const std::vector<unsigned char> resumedShot = Picture(window, w, h, "resumed");

    // Every ball served and missed: a ball released from the bat leaves straight up. The first
    // leaves the middle, scores and comes down there while the bat runs to the right wall; the
    // next ones, served where the bat stands, are carried to the right wall, where no block is,
    // and left there while the bat runs to the left one. The towers shoot each lost ball and the
    // next is served. A letter typed now and then ends the game-over pause (in play it does
    // nothing); the score then goes into the table under the name and into the high-score file,
    // which is watched, so that a slow machine, where a long frame counts for less play time,
    // only takes longer.
    const fs::path scoresFile = appData / "HighScores.dat";
    bool over = false;
    for (int round = 0; round < 12 && !over; ++round)
    {
        if (round > 0)
            Key(window, "Right", 2.0);
        Key(window, "space");
        Key(window, round == 0 ? "Right" : "Left", 2.0);
        for (int i = 0; i < 10 && !over; ++i)
        {
            Key(window, "a", 0.1);
            Wait(0.5);
            over = HasRowOf(ReadFile(scoresFile), "ZED");
        }
    }
    if (!over)
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        FAIL() << "no game over into the high-score table";
    }
    Wait(1);
    const std::vector<unsigned char> scoresShot = Picture(window, w, h, "scores");

    // BACK on the table, then QUIT (the fifth item: opening the level page took every focus) and
    // YES.
    Key(window, "Down");
    Key(window, "Return");
    for (int i = 0; i < 5; ++i)
        Key(window, "Down");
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
            ADD_FAILURE() << "the program did not quit";
        }
    }
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    ASSERT_GT(w, 0);
    // The create screen has the field behind it, the main menu the open sky.
    EXPECT_GT(middle(menuShot), middle(createShot) + 40);
    // The editor looks unlike the menu, and the blocks placed in the middle show.
    EXPECT_GT(Difference(menuShot, editorShot, w, h), 10);
    EXPECT_GT(Changed(editorShot, editedShot, w, h, 0.25, 0.25, 0.75, 0.75), 1000);
    // The saved level: a 10 x 10 x 10 field of eight white blocks in the cells placed.
    constexpr int BLOCKS = 8;
    ASSERT_EQ(saved.size(), 20u + 28 * BLOCKS);
    auto word = [&](size_t i)
    {
        int32_t v;
        std::memcpy(&v, &saved[4 * i], 4);
        return v;
    };
    auto array = [&](int k)
    {
        std::vector<int32_t> a;
        for (int i = 0; i < BLOCKS; ++i)
            a.push_back(word(5 + k * BLOCKS + i));
        return a;
    };
    EXPECT_EQ(word(0), 10);
    EXPECT_EQ(word(1), 10);
    EXPECT_EQ(word(2), 10);
    EXPECT_EQ(word(3), BLOCKS);
    EXPECT_EQ(array(0), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 4, 5})); // columns
    EXPECT_EQ(array(1), (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 5, 5})); // rows
    EXPECT_EQ(array(2), (std::vector<int32_t>(8, 0)));                   // layers
    for (int32_t colour : array(4))
        EXPECT_EQ(uint32_t(colour), 0xFFFFFFFFu);
    // A level page is the field again; play and the pause menu look unlike each other.
    EXPECT_GT(Difference(menuShot, pageShot, w, h), 10);
    EXPECT_GT(Difference(menuShot, playShot, w, h), 20);
    EXPECT_GT(Difference(pauseShot, playShot, w, h), 20);
    EXPECT_LT(Difference(resumedShot, playShot, w, h), Difference(pauseShot, playShot, w, h) / 4);

    // The table's rows stand where the main menu shows the sky and its buttons.
    EXPECT_GT(Difference(menuShot, scoresShot, w, h, 0.26, 0.38, 0.74, 0.84), 20);

    // The files hold the new player: a row of the high-score file, and the settings' first record
    // (current, its game over: nothing saved to continue).
    const std::vector<unsigned char> scores = ReadFile(scoresFile);
    EXPECT_EQ(scores.size() % 4, 0u);
    EXPECT_TRUE(HasRowOf(scores, "ZED")) << "no row of ZED in HighScores.dat";
    const std::vector<unsigned char> settings = ReadFile(appData / "config.cf4");
    ASSERT_EQ(settings.size(), 624u);
    EXPECT_EQ(static_cast<signed char>(settings[7]), 0); // the current player
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&settings[8 + 68])), "ZED");
    int32_t savedLevel;
    std::memcpy(&savedLevel, &settings[8], 4);
    EXPECT_EQ(savedLevel, 0);
}
} // namespace
