// The menu file and the tree of screens built from it.
#include "engine/appstate.h"
#include "engine/font.h"
#include "engine/sound.h"
#include "game/game.h"
#include "game/machine.h"
#include "menu/menu.h"
#include "menu/menucallbacks.h"
#include "menu/players.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const char* const NO_TEXT = "xxx";

constexpr float STACKED = 0.0f;
constexpr float APART = 0.1f; // placed at its own y
constexpr float HEADER_Y = -66.5f;

constexpr EMenuItemType BUTTON = MENU_ITEM_BUTTON, BACK = MENU_ITEM_BACK, LIST = MENU_ITEM_LIST,
                        SLIDER = MENU_ITEM_SLIDER;

// One item of a screen: the key of its text in the screen's section (item_N), its kind and
// action, its place, and for sliders the value it starts at.
struct SItemRow
{
    int key;
    EMenuItemType type;
    MenuCallback callback;
    float x, y;
    bool centred = true;
    float sliderValue = 0.0f;
    bool visible = true;
};

// A screen: its section (the header comes first) and its owner, the item whose text is the
// owner section's key (0: its header), then its items in order.
struct SScreenRows
{
    int section;
    int ownerSection, ownerKey;
    std::vector<SItemRow> items;
};

// The items made from the file's texts, by section and key; the owners are looked up here when
// their label finds nothing.
using SMade = CMenuItem* [MENU_SECTION_COUNT][MENU_SECTION_ITEMS + 1];

// Header (unless the section has none), then items up to the first absent one.
void ReadSection(SMenuTextSection& section, const char* name, bool header,
                 const char* headerDefault, int count, const char* file)
{
    if (header)
        GetPrivateProfileStringA(name, "header", headerDefault, section.header,
                                 sizeof section.header, file);
    for (int i = 0; i < count; ++i)
    {
        char key[16];
        std::snprintf(key, sizeof key, "item_%d", i + 1);
        GetPrivateProfileStringA(name, key, NO_TEXT, section.items[i], sizeof section.items[i],
                                 file);
        if (std::strcmp(section.items[i], NO_TEXT) == 0)
            break;
    }
}

// Every section of the language's menu file, the main one first and the level pages last.
void ReadTexts(SMenuTextSection (&texts)[MENU_SECTION_COUNT])
{
    char folder[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof folder, folder);
    const std::string file =
        std::string(folder) + (g_app.english ? "\\data\\menu.ini" : "\\data\\menu_rus.ini");
    const char* path = file.c_str();

    std::memset(texts, 0, sizeof texts);
    ReadSection(texts[MENU_MAIN], "main", true, "", 12, path);
    if (GetPrivateProfileIntA("main", "editor", 0, path) != 0)
        g_app.editorEnabled = 1;
    for (int s = MENU_LAST_GAME; s < MENU_SECTION_COUNT; ++s)
        if (s < MENU_LEVELS_1 || s > MENU_LEVELS_5)
            ReadSection(texts[s], g_menuSectionNames[s], s != MENU_FULLSCREEN, NO_TEXT, 12, path);
    for (int s = MENU_LEVELS_1; s <= MENU_LEVELS_5; ++s)
        ReadSection(texts[s], g_menuSectionNames[s], true, NO_TEXT, MENU_SECTION_ITEMS, path);
}

CMenuItem* Add(CMenu& menu, int section, int key, CMenuItem* parent, MenuCallback callback,
               EMenuItemType type, float x, float y, bool centred = true, float sliderValue = 0)
{
    menu.AddItem(menu.Text(section, key), parent, callback, type, sliderValue, x, y, 1.0f, centred,
                 nullptr);
    return menu.lastAdded;
}

CMenuItem* AddHeader(CMenu& menu, int section, CMenuItem* parent)
{
    return Add(menu, section, 0, parent, nullptr, MENU_ITEM_HEADER, STACKED, HEADER_Y);
}

// The root screen: its header and buttons, the editor button when enabled, the players button
// and the picture link when its pictures are there.
void AddRootScreen(CMenu& menu, SMade& made)
{
    const SItemRow rows[] = {
        {1, BUTTON, OnPlay, STACKED, 40},   {2, BUTTON, nullptr, STACKED, 40},
        {3, BUTTON, nullptr, STACKED, 40},  {4, BUTTON, nullptr, STACKED, 40},
        {5, BUTTON, nullptr, STACKED, 40},  {6, BUTTON, OnResume, APART, 35},
        {7, BUTTON, OnStartEditor, 300, 0},
    };
    made[MENU_MAIN][0] = AddHeader(menu, MENU_MAIN, nullptr);
    for (const SItemRow& r : rows)
        if (r.key != 7 || g_app.editorEnabled)
            made[MENU_MAIN][r.key] =
                Add(menu, MENU_MAIN, r.key, nullptr, r.callback, r.type, r.x, r.y, r.centred);
    menu.AddGrowItem(menu.Text(MENU_MAIN, 8), nullptr, OnOpenPlayers, BUTTON, 0, APART, 2, 0.65f,
                     true, nullptr, true);
    made[MENU_MAIN][8] = menu.lastAdded;
    if (g_font.linkPictures[0] && g_font.linkPictures[1])
        menu.AddCellItem("12sdsdw1", nullptr, OnWebLink, MENU_ITEM_PICTURE, 0, 20, 675, 1.0f, false,
                         nullptr, 209, 86, 0, 0);
}

// One player entry per player in use, after the players screen's buttons.
void AddPlayerEntries(CMenu& menu, CMenuItem* players)
{
    const int lastPlayer = g_app.lastPlayer < MAX_PLAYERS ? g_app.lastPlayer : MAX_PLAYERS - 1;
    for (int p = 0; p <= lastPlayer; ++p)
        AddPlayerEntry(menu, players, p);
}

// The screens below the root, each under the item whose label its owner's text is.
std::vector<SScreenRows> ScreenRows()
{
    // Later level sets stand 5 apart from the buttons before them when present.
    const float a = g_app.hasLevelSet2 ? 5.0f : 0.0f;
    const float b = g_app.hasLevelSet3 ? 5.0f : 0.0f;
    const float c = g_app.hasLevelSet4 ? 5.0f : 0.0f;
    const float sliderX = g_app.english ? -260.0f : -327.0f;
    const float keySlider = (g_machine.keySpeed - 100.0f) * 0.5f;
    const float mouseSlider = (g_machine.mouseSensitivity - 0.2f) * 125.0f;
    const float music = static_cast<float>(g_sound.musicVolume);
    const float effects = static_cast<float>(g_sound.soundVolume);
    return {
        {MENU_LAST_GAME,
         MENU_MAIN,
         0,
         {{1, BUTTON, OnContinueSavedGame, -140, 200}, {2, BUTTON, OnPlayNew, 140, 200}}},
        {MENU_CONTINUE_GAME,
         MENU_LAST_GAME,
         0,
         {{1, BUTTON, OnNextLevelPack, -140, 200},
          {2, BUTTON, OnEndGame, 140, 200},
          {3, BUTTON, OnEndGame, APART, 200}}},
        {MENU_LEVELS_PACK,
         MENU_MAIN,
         1,
         {{1, BUTTON, OnLevelPack1, STACKED, 40},
          {2, BUTTON, OnLevelPack2, STACKED, 40 + a, true, 0, g_app.hasLevelSet2},
          {3, BUTTON, OnLevelPack3, STACKED, 40 + a + b, true, 0, g_app.hasLevelSet3},
          {4, BUTTON, OnLevelPack4, STACKED, 40 + a + b + c, true, 0, g_app.hasLevelSet4},
          {5, BACK, nullptr, APART, 300}}},
        {MENU_OPTIONS,
         MENU_MAIN,
         2,
         {{1, BUTTON, nullptr, STACKED, 20},
          {2, BUTTON, nullptr, STACKED, 20},
          {3, BUTTON, nullptr, STACKED, 20},
          {4, BACK, nullptr, APART, 300}}},
        {MENU_GRAPHICS,
         MENU_OPTIONS,
         1,
         {{1, LIST, nullptr, -220, 80, false},
          {2, LIST, nullptr, -220, 120, false},
          {3, LIST, nullptr, -220, 160, false},
          {4, BUTTON, OnGraphicsApply, -130, 300},
          {5, BACK, OnGraphicsCancel, 130, 300}}},
        {MENU_APPLY,
         MENU_GRAPHICS,
         4,
         {{1, BUTTON, OnGraphicsApply, -130, 150}, {2, BACK, nullptr, 130, 150}}},
        {MENU_CONTROLS,
         MENU_OPTIONS,
         2,
         {{1, SLIDER, nullptr, sliderX, 100, false, keySlider},
          {2, SLIDER, nullptr, sliderX, 140, false, mouseSlider},
          {3, BACK, nullptr, APART, 300}}},
        {MENU_AUDIO,
         MENU_OPTIONS,
         3,
         {{1, SLIDER, nullptr, -260, 100, false, music},
          {2, SLIDER, nullptr, -260, 140, false, effects},
          {3, BACK, nullptr, APART, 300}}},
        {MENU_HIGH_SCORES, MENU_MAIN, 4, {{1, BACK, nullptr, STACKED, 322}}},
        {MENU_EXIT, MENU_MAIN, 5, {{1, BUTTON, OnQuit, -130, 100}, {2, BACK, nullptr, 130, 100}}},
        {MENU_PLAYERS,
         MENU_MAIN,
         8,
         {{1, BUTTON, OnCreatePlayer, -260, 315},
          {2, BUTTON, OnDeletePlayer, 260, 315},
          {3, BUTTON, OnPlayersOk, APART, 315},
          {4, BUTTON, OnPlayersCancel, APART, 360}}},
        {MENU_CREATE,
         MENU_PLAYERS,
         1,
         {{1, BUTTON, OnCreatePlayerOk, -130, 180}, {2, BACK, OnCreatePlayerCancel, 130, 180}}},
        {MENU_CREATE_INFO, MENU_CREATE, 2, {{1, BACK, nullptr, STACKED, 140}}},
        {MENU_DELETE,
         MENU_PLAYERS,
         2,
         {{1, BUTTON, OnDeletePlayerOk, -130, 180}, {2, BACK, nullptr, 130, 180}}},
        {MENU_HELP_CONTROLS,
         MENU_MAIN,
         3,
         {{1, BACK, nullptr, -280, 359}, {2, BUTTON, nullptr, 280, 359}}},
    };
}

void AddScreens(CMenu& menu, SMade& made)
{
    for (const SScreenRows& screen : ScreenRows())
    {
        CMenuItem* owner = menu.FindItem(menu.Text(screen.ownerSection, screen.ownerKey));
        if (!owner)
            owner = made[screen.ownerSection][screen.ownerKey];
        made[screen.section][0] = AddHeader(menu, screen.section, owner);
        for (const SItemRow& r : screen.items)
        {
            CMenuItem* item = Add(menu, screen.section, r.key, owner, r.callback, r.type, r.x, r.y,
                                  r.centred, r.sliderValue);
            item->visible = r.visible;
            made[screen.section][r.key] = item;
        }
        if (screen.section == MENU_PLAYERS)
            AddPlayerEntries(menu, owner);
    }
}

// The help pages after the controls page: each page's next button (id 43, then 434, 4344 and
// so on) owns the following page.
void AddHelpPages(CMenu& menu, CMenuItem* next)
{
    int nextId = 43;
    for (int s = MENU_HELP_BONUSES_1; s <= MENU_HELP_CREDITS; ++s)
    {
        CMenuItem* found = menu.FindItemById(nextId);
        CMenuItem* page = found ? found : next;
        AddHeader(menu, s, page);
        Add(menu, s, 1, page, OnBackToMain, BUTTON, -280, 359);
        Add(menu, s, 2, page, nullptr, BACK, 25, 359);
        if (s != MENU_HELP_CREDITS)
            next = Add(menu, s, 3, page, nullptr, BUTTON, 280, 359);
        nextId = nextId * 10 + 4;
    }
}

// The level pages of every present set: 20 cells, the way back, the next page and start. The
// set buttons (ids 22 to 25) own the first pages, each next button (id x 10 + 3, then + 4) the
// following one.
void AddLevelPages(CMenu& menu)
{
    const bool present[LEVEL_SET_COUNT] = {true, g_app.hasLevelSet2, g_app.hasLevelSet3,
                                           g_app.hasLevelSet4};
    static const float cellX[5] = {203, 326, 449, 572, 695};
    static const float cellY[4] = {290, 382, 474, 566};
    for (int set = 0; set < LEVEL_SET_COUNT; ++set)
    {
        if (!present[set])
            continue;
        int ownerId = 22 + set;
        for (int p = 0; p < FONT_LEVEL_PAGES; ++p)
        {
            const int section = MENU_LEVELS_1 + p;
            CMenuItem* owner = menu.FindItemById(ownerId);
            if (!owner)
                break;
            AddHeader(menu, section, owner);
            for (int k = 0; k < 20; ++k)
                menu.AddCellItem(menu.Text(section, k + 1), owner, OnLevelCell,
                                 MENU_ITEM_LEVEL_CELL, 0, cellX[k % 5], cellY[k / 5], 0.9f, true,
                                 &g_font.levelPages[set][p], 120, 90, k / 5, k % 5);
            Add(menu, section, 21, owner, OnBackToMain, BUTTON, -300, -75);
            int key = 22;
            if (p > 0)
                Add(menu, section, key++, owner, nullptr, BACK, -280, 359);
            if (p < FONT_LEVEL_PAGES - 1)
                Add(menu, section, key++, owner, nullptr, BUTTON, 280, 359);
            Add(menu, section, key, owner, StartLevel, BUTTON, APART, 359);
            ownerId = ownerId * 10 + (p == 0 ? 3 : 4);
        }
    }
}

// The graphics screen's option lists; the last added shows until the options set them.
void FillOptionLists(CMenu& menu, const SMade& made)
{
    menu.AddListOption(made[MENU_GRAPHICS][1], menu.Text(MENU_FULLSCREEN, 1));
    menu.AddListOption(made[MENU_GRAPHICS][1], menu.Text(MENU_FULLSCREEN, 2));
    const int modes = g_app.modeCount16 < MODE_NAME_COUNT ? g_app.modeCount16 : MODE_NAME_COUNT;
    for (int i = 0; i < modes; ++i)
    {
        g_app.modeNames[i][MODE_NAME_LENGTH - 1] = 0;
        menu.AddListOption(made[MENU_GRAPHICS][2], g_app.modeNames[i]);
    }
    menu.AddListOption(made[MENU_GRAPHICS][3], "16");
    if (g_app.has32Bit)
        menu.AddListOption(made[MENU_GRAPHICS][3], "32");
}
} // namespace

bool CMenu::Load()
{
    ReadTexts(texts);
    SMade made = {};
    AddRootScreen(*this, made);
    AddScreens(*this, made);
    AddHelpPages(*this, made[MENU_HELP_CONTROLS][2]);
    AddLevelPages(*this);
    FillOptionLists(*this, made);
    made[MENU_MAIN][6]->visible = false; // the resume button, until a pause
    SetScreen("");
    ClearHover();
    return true;
}
