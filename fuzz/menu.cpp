// The menu file on arbitrary bytes: the first byte picks the language, the further level sets
// present (for one input in FURTHER_SETS_SHARE), the number of players and the link pictures;
// the rest is the file. The tree of screens is built from it every time and checked; one input
// in WALK_SHARE also walks every screen with the focus keys, hit-tests it under the cursor and
// draws it.
#include "menu/menu.h"
#include "app/gameapp.h"
#include "engine/font.h"
#include "engine/input.h"
#include "fuzz/folder.h"
#include "platform/win32/profile.h"

#include <cstdint>
#include <cstring>
#include <set>

namespace
{
constexpr unsigned WALK_SHARE = 32;
// The further level sets build the same pages from the same texts as the first under other
// owners; they are present for a share of the inputs only, as they take most of the tree.
constexpr unsigned FURTHER_SETS_SHARE = 4;

void SetUpApp(uint8_t flags, bool furtherSets)
{
    g_app.english = flags & 1;
    g_app.hasLevelSet2 = furtherSets && (flags & 2);
    g_app.hasLevelSet3 = furtherSets && (flags & 4);
    g_app.hasLevelSet4 = furtherSets && (flags & 8);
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

// Every label ends within its buffer.
void CheckLabels(const CMenu& menu)
{
    for (SPtrListNode* node = menu.items->head; node; node = node->next)
        if (std::memchr(static_cast<CMenuItem*>(node->item)->label, 0, MENU_LABEL_SIZE) == nullptr)
            std::abort();
}

// The root and each item that owns items.
std::set<CMenuItem*> Screens(const CMenu& menu)
{
    std::set<CMenuItem*> screens = {nullptr};
    for (SPtrListNode* node = menu.items->head; node; node = node->next)
        screens.insert(static_cast<CMenuItem*>(node->item)->parent);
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

// A stable hash of the input, which picks the shares.
uint32_t Hash(const uint8_t* data, size_t size)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return hash;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const fuzz::SInFolder inFolder;
    const uint32_t hash = Hash(data, size);
    SetUpApp(data[0], (hash >> 16) % FURTHER_SETS_SHARE == 0);
    // Dated long ago, as the data set's files are, so that it is read once.
    const char* name = g_app.english ? "data/menu.ini" : "data/menu_rus.ini";
    if (!fuzz::Folder().Write(name, data + 1, size - 1))
        std::abort();
    fuzz::Folder().DateLongAgo(name);

    CMenu menu;
    g_menu = &menu;
    menu.SetLayout(1024, 768);
    if (!menu.Load())
        std::abort();
    menu.UpdateSliderKnobs();
    CheckLabels(menu);
    if (hash % WALK_SHARE == 0)
        WalkScreens(menu, Screens(menu));
    menu.RemovePlayerItem(menu.FindItem(menu.Text(MENU_MAIN, 8)));
    g_menu = nullptr;
    qv::test::ForgetIniFiles(); // every input frees what it allocates
    return 0;
}
