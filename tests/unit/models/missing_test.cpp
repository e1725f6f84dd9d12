// The game with its machine models or block meshes missing or damaged: it says so, goes on to
// its menu, and a level then starts, plays, draws and ends without a crash. Every case runs in a
// child process of its own, as a start of the program would.
#include "app/gameapp.h"
#include "engine/input.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/game.h"
#include "game/machine.h"
#include "menu/menu.h"
#include "platform/audio/bass.h"
#include "platform/d3d9/d3d9.h"
#include "platform/dinput/dinput.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

struct SCase
{
    const char* name;
    const char* folder; // below graphics/models
    bool damage;        // every file cut short and garbled, else removed
    const char* message;
};

const SCase CASES[] = {
    {"machine models missing", "machine", false, "Could't load the machine models"},
    {"scene models damaged", "scene", true, "Could't load the machine models"},
    {"block meshes missing", "blocks", false, "Could't load the block meshes"},
    {"block meshes damaged", "blocks", true, "Could't load the block meshes"},
};

// A copy of the game folder with the case's models gone or broken.
fs::path BrokenGameFolder(const SCase& c)
{
    const fs::path folder =
        fs::temp_directory_path() / ("qv-missing-" + std::to_string(getpid()) + "-" + c.folder);
    fs::remove_all(folder);
    fs::copy(QV_GAME_DIR, folder, fs::copy_options::recursive);
    for (const auto& entry : fs::directory_iterator(folder / "graphics" / "models" / c.folder))
    {
        if (!c.damage)
        {
            fs::remove(entry.path());
            continue;
        }
        fs::resize_file(entry.path(), fs::file_size(entry.path()) / 3);
        if (FILE* f = std::fopen(entry.path().c_str(), "ab"))
        {
            std::fputs("}}} 1;2;;; {{ Mesh garbled", f);
            std::fclose(f);
        }
    }
    return folder;
}

// In the child: fails with a message on standard error and a non-zero exit.
void Check(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "not as expected: %s\n", what);
    std::_Exit(1);
}

// The program's start in the folder on the null backends, a new game of level 1 and 30 seconds
// of play with the ball released, then the window closed as the program closes it.
void StartAndPlay(const SCase& c, const fs::path& folder)
{
    qv::test::UseNullWindows(true);
    qv::test::UseNullDevice(true);
    qv::test::UseNullInput(true);
    qv::test::UseNullAudio(true);
    qv::test::RecordMessageBoxes(true);
    qv::test::RecordShellOpens(true);
    qv::test::FreezeClock(true);
    Check(chdir(folder.c_str()) == 0, "the game folder");
    g_menu = new CMenu;
    g_app.windowed = true;
    Check(g_gameApp.CreateMainWindow(nullptr, false) == S_OK, "the window");
    Check(g_gameApp.LoadAll(), "the loading goes on past the models");
    bool said = false;
    for (const auto& box : qv::test::TakeMessageBoxes())
        said |= box.text == c.message;
    Check(said, c.message);

    std::memset(g_app.players, 0, sizeof(g_app.players));
    std::strcpy(g_app.players[0].name, "Broken");
    g_app.currentPlayer = 0;
    g_app.levelSet = 0;
    std::strcpy(g_app.levelSetFolders[0], "LevelPack_1\\levels\\");
    g_app.gameState = GAME_STATE_MENU;
    g_app.active = true;
    g_game.level = 1;
    StartLevel();
    Check(g_app.gameState == GAME_STATE_PLAY, "the level starts");
    Check(g_blockField.blockCount > 0, "the level has its blocks");
    bool served = false, released = false;
    for (int frame = 0; frame < 1500; frame++)
    {
        std::memset(g_input.keys, 0, sizeof(g_input.keys));
        g_input.mouseState = {};
        if (frame % 50 == 0)
            g_input.mouseState.rgbButtons[0] = 0x80; // release whatever waits on the bat
        if (frame >= 300 && frame < 340)
            g_input.keys[KEY_LEFT] = 0x80;
        qv::test::AdvanceClock(0.02);
        g_gameApp.frameTime = 0.02f;
        g_gameApp.Frame();
        served |= g_balls.count > 0;
        for (SPtrListNode* n = g_balls.list->head; n; n = n->next)
            released |= !static_cast<SBall*>(n->item)->held;
    }
    Check(served && released, "a ball is served and released");
    Check(g_app.gameState == GAME_STATE_PLAY, "still in play");

    DestroyWindow(g_app.mainWindow); // runs the cleanup
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
    }
    g_gameApp.ReleaseDevice();
    std::_Exit(0);
}

void PrintTo(const SCase& c, std::ostream* out)
{
    *out << c.name;
}

class MissingModels : public ::testing::TestWithParam<SCase>
{
};

TEST_P(MissingModels, TheGameGoesOnAndALevelPlays)
{
    const SCase& c = GetParam();
    const fs::path folder = BrokenGameFolder(c);
    EXPECT_EXIT(StartAndPlay(c, folder), ::testing::ExitedWithCode(0), "") << c.name;
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingModels, ::testing::ValuesIn(CASES),
                         [](const auto& info)
                         {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

} // namespace
