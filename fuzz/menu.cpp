// The menu file on arbitrary bytes: the first byte picks the language, the level sets present,
// the number of players and the link pictures; the rest is the file. Every screen built from it
// is then walked with the focus keys and hit-tested under the cursor.
#include "menu/menu.h"
#include "app/gameapp.h"
#include "engine/font.h"
#include "engine/input.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string Folder()
{
    static std::string folder;
    if (folder.empty())
    {
        char tmpl[] = "/tmp/qv-fuzz-menu-XXXXXX";
        folder = mkdtemp(tmpl);
        mkdir((folder + "/data").c_str(), 0700);
        if (chdir(folder.c_str()) != 0)
            std::abort();
    }
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t flags = data[0];
    const std::string folder = Folder();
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

    const std::string file = folder + (g_app.english ? "/data/menu.ini" : "/data/menu_rus.ini");
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        std::abort();
    std::fwrite(data + 1, 1, size - 1, out);
    std::fclose(out);

    CMenu menu;
    g_menu = &menu;
    menu.SetLayout(1024, 768);
    if (!menu.Load())
        std::abort();
    menu.UpdateSliderKnobs();

    // Every screen (the root and each item that owns items): walk it both ways, hit-test a few
    // cursor places, draw it.
    std::set<CMenuItem*> screens = {nullptr};
    for (SPtrListNode* node = menu.items->head; node; node = node->next)
    {
        const CMenuItem* item = static_cast<CMenuItem*>(node->item);
        screens.insert(item->parent);
        if (std::strlen(item->label) >= MENU_LABEL_SIZE)
            std::abort();
    }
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
    menu.RemovePlayerItem(menu.FindItem(menu.Text(MENU_MAIN, 8)));
    g_menu = nullptr;
    return 0;
}
