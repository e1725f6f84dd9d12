// The menu file on arbitrary bytes: the first byte picks the language, the level sets present,
// the number of players and the link pictures; the rest is the file. The tree of screens is built
// from it every time and checked; one input in WALK_SHARE also walks every screen with the focus
// keys, hit-tests it under the cursor and draws it.
#include "menu/menu.h"
#include "app/gameapp.h"
#include "engine/font.h"
#include "engine/input.h"
#include "platform/win32/files.h"
#include "platform/win32/profile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr unsigned WALK_SHARE = 32;

std::string& FolderName()
{
    static std::string folder;
    return folder;
}

void RemoveFolder()
{
    const std::string& folder = FolderName();
    for (const char* name : {"/data/menu.ini", "/data/menu_rus.ini"})
        unlink((folder + name).c_str());
    rmdir((folder + "/data").c_str());
    rmdir(folder.c_str());
}

// A folder in memory where there is one, so that writing the file costs little; it goes when
// the run ends.
std::string Folder()
{
    std::string& folder = FolderName();
    if (folder.empty())
    {
        struct stat st;
        std::string tmpl = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode)
                               ? "/dev/shm/qv-fuzz-menu-XXXXXX"
                               : "/tmp/qv-fuzz-menu-XXXXXX";
        const char* made = mkdtemp(tmpl.data());
        if (!made)
            std::abort();
        folder = made;
        mkdir((folder + "/data").c_str(), 0700);
        std::atexit(RemoveFolder);
    }
    return folder;
}

// The folder the run started in, where the fuzzer's own folders may be named relative to it:
// each input runs in the menu's folder and then goes back there.
int StartFolder()
{
    static const int start = open(".", O_RDONLY | O_DIRECTORY);
    return start;
}

void SetUpApp(uint8_t flags)
{
    g_app.english = flags & 1;
    g_app.hasLevelSet2 = flags & 2;
    g_app.hasLevelSet3 = flags & 4;
    g_app.hasLevelSet4 = flags & 8;
    g_app.lastPlayer = ((flags >> 4) & 7) - 1;
    g_app.currentPlayer = g_app.lastPlayer;
    for (int p = 0; p < MAX_PLAYERS; ++p)
    {
        std::memset(g_app.players[p].name, 'A' + p, sizeof g_app.players[p].name);
        g_app.players[p].bestLevel[0] = p * 15;
    }
    // Only whether the link pictures exist matters to the menu.
    static int picture;
    IDirect3DTexture9* loaded = reinterpret_cast<IDirect3DTexture9*>(&picture);
    g_font.linkPictures[0] = g_font.linkPictures[1] = flags & 0x80 ? loaded : nullptr;
    g_app.editorEnabled = 0;
}

// The menu file written through the game's own file call, which drops what the INI functions
// have parsed; dated long ago, as the data set's files are, so that it is read once.
void WriteMenuFile(const std::string& file, const uint8_t* data, size_t size)
{
    FILE* out = qv::OpenFile(file.c_str(), "wb");
    if (!out)
        std::abort();
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    const timespec old[2] = {{978307200, 0}, {978307200, 0}};
    utimensat(AT_FDCWD, file.c_str(), old, 0);
}

// The root and each item that owns items; every label ends within its buffer.
std::set<CMenuItem*> Screens(const CMenu& menu)
{
    std::set<CMenuItem*> screens = {nullptr};
    for (SPtrListNode* node = menu.items->head; node; node = node->next)
    {
        const CMenuItem* item = static_cast<CMenuItem*>(node->item);
        screens.insert(item->parent);
        if (std::memchr(item->label, 0, MENU_LABEL_SIZE) == nullptr)
            std::abort();
    }
    return screens;
}

// Each screen walked both ways, hit-tested at a few cursor places, drawn.
void WalkScreens(CMenu& menu, const std::set<CMenuItem*>& screens)
{
    const float cursor[][2] = {{512, 400}, {600, 420}, {300, 500}, {700, 300}};
    int n = 0;
    for (CMenuItem* screen : screens)
    {
        menu.currentScreen = screen;
        for (int i = 0; i < 3; ++i)
            menu.MoveFocus(screen, i != 1);
        g_input.cursorX = cursor[n % 4][0];
        g_input.cursorY = cursor[n % 4][1];
        ++n;
        menu.HitTest(screen);
        if (CMenuItem* item = menu.GetFocusedItem(screen, false, false))
            menu.NextListOption(item, item->valueText);
        menu.Draw(0.01f);
        menu.Animate(0.01f);
    }
}

// A stable pick of a share of the inputs.
bool Picked(const uint8_t* data, size_t size, unsigned share)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return hash % share == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int start = StartFolder();
    const std::string folder = Folder();
    if (start < 0 || chdir(folder.c_str()) != 0)
        std::abort();
    SetUpApp(data[0]);
    WriteMenuFile(folder + (g_app.english ? "/data/menu.ini" : "/data/menu_rus.ini"), data + 1,
                  size - 1);

    CMenu menu;
    g_menu = &menu;
    menu.SetLayout(1024, 768);
    if (!menu.Load())
        std::abort();
    menu.UpdateSliderKnobs();
    const std::set<CMenuItem*> screens = Screens(menu);
    if (Picked(data, size, WALK_SHARE))
        WalkScreens(menu, screens);
    menu.RemovePlayerItem(menu.FindItem(menu.Text(MENU_MAIN, 8)));
    g_menu = nullptr;
    qv::test::ForgetIniFiles(); // every input frees what it allocates
    if (fchdir(start) != 0)
        std::abort();
    return 0;
}
