// The menu file and the tree of screens built from it.
#include "engine/appstate.h"
#include "engine/font.h"
#include "engine/sound.h"
#include "menu/menu.h"
#include "menu/menucallbacks.h"
#include "menu/menulinks.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
const char* const NO_TEXT = "xxx";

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

constexpr float STACKED = 0.0f;
constexpr float APART = 0.1f; // placed at its own y
constexpr float HEADER_Y = -66.5f;
} // namespace

bool CMenu::Load()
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

    // Adds an item of a section's text (0: the header) and gives it back.
    auto add = [this](int section, int key, CMenuItem* parent, MenuCallback callback,
                      EMenuItemType type, float x, float y, bool centred = true,
                      float sliderValue = 0.0f)
    {
        AddItem(Text(section, key), parent, callback, type, sliderValue, x, y, 1.0f, centred,
                nullptr);
        return lastAdded;
    };
    // The owner of a screen is found by its label, as the file's texts name the screens.
    auto owner = [this](const char* label, CMenuItem* created)
    {
        CMenuItem* found = FindItem(label);
        return found ? found : created;
    };
    auto header = [&](int section, CMenuItem* parent)
    { return add(section, 0, parent, nullptr, MENU_ITEM_HEADER, STACKED, HEADER_Y); };

    // Root screen.
    CMenuItem* mainHeader = header(MENU_MAIN, nullptr);
    CMenuItem* play = add(MENU_MAIN, 1, nullptr, OnPlay, MENU_ITEM_BUTTON, STACKED, 40);
    CMenuItem* options = add(MENU_MAIN, 2, nullptr, nullptr, MENU_ITEM_BUTTON, STACKED, 40);
    CMenuItem* help = add(MENU_MAIN, 3, nullptr, nullptr, MENU_ITEM_BUTTON, STACKED, 40);
    CMenuItem* scores = add(MENU_MAIN, 4, nullptr, nullptr, MENU_ITEM_BUTTON, STACKED, 40);
    CMenuItem* quit = add(MENU_MAIN, 5, nullptr, nullptr, MENU_ITEM_BUTTON, STACKED, 40);
    CMenuItem* resume = add(MENU_MAIN, 6, nullptr, OnResume, MENU_ITEM_BUTTON, APART, 35);
    if (g_app.editorEnabled)
        add(MENU_MAIN, 7, nullptr, OnStartEditor, MENU_ITEM_BUTTON, 300, 0);
    AddGrowItem(Text(MENU_MAIN, 8), nullptr, OnOpenPlayers, MENU_ITEM_BUTTON, 0, APART, 2, 0.65f,
                true, nullptr, true);
    CMenuItem* playersOwner = FindItem(Text(MENU_MAIN, 8));
    if (g_font.linkPictures[0] && g_font.linkPictures[1])
        AddCellItem("12sdsdw1", nullptr, OnWebLink, MENU_ITEM_PICTURE, 0, 20, 675, 1.0f, false,
                    nullptr, 209, 86, 0, 0);

    // Saved game and the end of a level set.
    CMenuItem* lastGame = owner(Text(MENU_MAIN, 0), mainHeader);
    CMenuItem* lastHeader = header(MENU_LAST_GAME, lastGame);
    add(MENU_LAST_GAME, 1, lastGame, OnContinueGame, MENU_ITEM_BUTTON, -140, 200);
    add(MENU_LAST_GAME, 2, lastGame, OnPlayNew, MENU_ITEM_BUTTON, 140, 200);
    CMenuItem* cont = owner(Text(MENU_LAST_GAME, 0), lastHeader);
    header(MENU_CONTINUE_GAME, cont);
    add(MENU_CONTINUE_GAME, 1, cont, OnNextSet, MENU_ITEM_BUTTON, -140, 200);
    add(MENU_CONTINUE_GAME, 2, cont, OnEndGame, MENU_ITEM_BUTTON, 140, 200);
    add(MENU_CONTINUE_GAME, 3, cont, OnEndGame, MENU_ITEM_BUTTON, APART, 200);

    // Level sets.
    CMenuItem* packs = owner(Text(MENU_MAIN, 1), play);
    header(MENU_LEVELS_PACK, packs);
    const float a = g_app.hasLevelSet2 ? 5.0f : 0.0f;
    const float b = g_app.hasLevelSet3 ? 5.0f : 0.0f;
    const float c = g_app.hasLevelSet4 ? 5.0f : 0.0f;
    add(MENU_LEVELS_PACK, 1, packs, OnLevelPack1, MENU_ITEM_BUTTON, STACKED, 40);
    add(MENU_LEVELS_PACK, 2, packs, OnLevelPack2, MENU_ITEM_BUTTON, STACKED, 40 + a)->visible =
        g_app.hasLevelSet2;
    add(MENU_LEVELS_PACK, 3, packs, OnLevelPack3, MENU_ITEM_BUTTON, STACKED, 40 + a + b)->visible =
        g_app.hasLevelSet3;
    add(MENU_LEVELS_PACK, 4, packs, OnLevelPack4, MENU_ITEM_BUTTON, STACKED, 40 + a + b + c)
        ->visible = g_app.hasLevelSet4;
    add(MENU_LEVELS_PACK, 5, packs, nullptr, MENU_ITEM_BACK, APART, 300);

    // Options.
    CMenuItem* opts = owner(Text(MENU_MAIN, 2), options);
    header(MENU_OPTIONS, opts);
    CMenuItem* graphicsOwner = add(MENU_OPTIONS, 1, opts, nullptr, MENU_ITEM_BUTTON, STACKED, 20);
    CMenuItem* controlsOwner = add(MENU_OPTIONS, 2, opts, nullptr, MENU_ITEM_BUTTON, STACKED, 20);
    CMenuItem* audioOwner = add(MENU_OPTIONS, 3, opts, nullptr, MENU_ITEM_BUTTON, STACKED, 20);
    add(MENU_OPTIONS, 4, opts, nullptr, MENU_ITEM_BACK, APART, 300);

    CMenuItem* graphics = owner(Text(MENU_OPTIONS, 1), graphicsOwner);
    header(MENU_GRAPHICS, graphics);
    CMenuItem* windowMode =
        add(MENU_GRAPHICS, 1, graphics, nullptr, MENU_ITEM_LIST, -220, 80, false);
    CMenuItem* resolution =
        add(MENU_GRAPHICS, 2, graphics, nullptr, MENU_ITEM_LIST, -220, 120, false);
    CMenuItem* depth = add(MENU_GRAPHICS, 3, graphics, nullptr, MENU_ITEM_LIST, -220, 160, false);
    CMenuItem* applyOwner =
        add(MENU_GRAPHICS, 4, graphics, OnGraphicsApply, MENU_ITEM_BUTTON, -130, 300);
    add(MENU_GRAPHICS, 5, graphics, OnGraphicsCancel, MENU_ITEM_BACK, 130, 300);

    CMenuItem* apply = owner(Text(MENU_GRAPHICS, 4), applyOwner);
    header(MENU_APPLY, apply);
    add(MENU_APPLY, 1, apply, OnGraphicsApply, MENU_ITEM_BUTTON, -130, 150);
    add(MENU_APPLY, 2, apply, nullptr, MENU_ITEM_BACK, 130, 150);

    const float keySpeed = g_menuLinks.keySpeed();
    const float mouseSensitivity = g_menuLinks.mouseSensitivity();
    CMenuItem* controls = owner(Text(MENU_OPTIONS, 2), controlsOwner);
    header(MENU_CONTROLS, controls);
    const float sliderX = g_app.english ? -260.0f : -327.0f;
    add(MENU_CONTROLS, 1, controls, nullptr, MENU_ITEM_SLIDER, sliderX, 100, false,
        (keySpeed - 100.0f) * 0.5f);
    add(MENU_CONTROLS, 2, controls, nullptr, MENU_ITEM_SLIDER, sliderX, 140, false,
        (mouseSensitivity - 0.2f) * 125.0f);
    add(MENU_CONTROLS, 3, controls, nullptr, MENU_ITEM_BACK, APART, 300);

    CMenuItem* audio = owner(Text(MENU_OPTIONS, 3), audioOwner);
    header(MENU_AUDIO, audio);
    add(MENU_AUDIO, 1, audio, nullptr, MENU_ITEM_SLIDER, -260, 100, false,
        static_cast<float>(g_sound.musicVolume));
    add(MENU_AUDIO, 2, audio, nullptr, MENU_ITEM_SLIDER, -260, 140, false,
        static_cast<float>(g_sound.soundVolume));
    add(MENU_AUDIO, 3, audio, nullptr, MENU_ITEM_BACK, APART, 300);

    // High scores and quitting.
    CMenuItem* scoresScreen = owner(Text(MENU_MAIN, 4), scores);
    header(MENU_HIGH_SCORES, scoresScreen);
    add(MENU_HIGH_SCORES, 1, scoresScreen, nullptr, MENU_ITEM_BACK, STACKED, 322);
    CMenuItem* exitScreen = owner(Text(MENU_MAIN, 5), quit);
    header(MENU_EXIT, exitScreen);
    add(MENU_EXIT, 1, exitScreen, OnQuit, MENU_ITEM_BUTTON, -130, 100);
    add(MENU_EXIT, 2, exitScreen, nullptr, MENU_ITEM_BACK, 130, 100);

    // Players.
    CMenuItem* players = playersOwner ? playersOwner : mainHeader;
    header(MENU_PLAYERS, players);
    CMenuItem* createOwner =
        add(MENU_PLAYERS, 1, players, OnCreatePlayer, MENU_ITEM_BUTTON, -260, 315);
    CMenuItem* deleteOwner =
        add(MENU_PLAYERS, 2, players, OnDeletePlayer, MENU_ITEM_BUTTON, 260, 315);
    add(MENU_PLAYERS, 3, players, OnPlayersOk, MENU_ITEM_BUTTON, APART, 315);
    add(MENU_PLAYERS, 4, players, OnPlayersCancel, MENU_ITEM_BUTTON, APART, 360);
    const int lastPlayer = g_app.lastPlayer < MAX_PLAYERS ? g_app.lastPlayer : MAX_PLAYERS - 1;
    for (int p = 0; p <= lastPlayer; ++p)
    {
        char name[PLAYER_NAME_SIZE];
        std::memcpy(name, g_app.players[p].name, sizeof name);
        name[sizeof name - 1] = 0;
        AddGrowItem(name, players, OnPlayerEntry, MENU_ITEM_PLAYER, 0, STACKED, -200, 1.0f, true,
                    nullptr, true);
    }

    CMenuItem* create = owner(Text(MENU_PLAYERS, 1), createOwner);
    header(MENU_CREATE, create);
    add(MENU_CREATE, 1, create, OnCreatePlayerOk, MENU_ITEM_BUTTON, -130, 180);
    CMenuItem* infoOwner =
        add(MENU_CREATE, 2, create, OnCreatePlayerCancel, MENU_ITEM_BACK, 130, 180);
    CMenuItem* info = owner(Text(MENU_CREATE, 2), infoOwner);
    header(MENU_CREATE_INFO, info);
    add(MENU_CREATE_INFO, 1, info, nullptr, MENU_ITEM_BACK, STACKED, 140);
    CMenuItem* del = owner(Text(MENU_PLAYERS, 2), deleteOwner);
    header(MENU_DELETE, del);
    add(MENU_DELETE, 1, del, OnDeletePlayerOk, MENU_ITEM_BUTTON, -130, 180);
    add(MENU_DELETE, 2, del, nullptr, MENU_ITEM_BACK, 130, 180);

    // Help pages: each page's next button owns the following page.
    CMenuItem* page = owner(Text(MENU_MAIN, 3), help);
    header(MENU_HELP_CONTROLS, page);
    add(MENU_HELP_CONTROLS, 1, page, nullptr, MENU_ITEM_BACK, -280, 359);
    CMenuItem* next = add(MENU_HELP_CONTROLS, 2, page, nullptr, MENU_ITEM_BUTTON, 280, 359);
    int nextId = 43;
    for (int s = MENU_HELP_BONUSES_1; s <= MENU_HELP_CREDITS; ++s)
    {
        CMenuItem* found = FindItemById(nextId);
        page = found ? found : next;
        header(s, page);
        add(s, 1, page, OnBackToMain, MENU_ITEM_BUTTON, -280, 359);
        add(s, 2, page, nullptr, MENU_ITEM_BACK, 25, 359);
        if (s != MENU_HELP_CREDITS)
            next = add(s, 3, page, nullptr, MENU_ITEM_BUTTON, 280, 359);
        nextId = nextId * 10 + 4;
    }

    // Level pages of every present set: 20 cells, the way back, the next page, start.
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
            CMenuItem* pageOwner = FindItemById(ownerId);
            if (!pageOwner)
                break;
            header(section, pageOwner);
            for (int k = 0; k < 20; ++k)
                AddCellItem(Text(section, k + 1), pageOwner, OnLevelCell, MENU_ITEM_LEVEL_CELL, 0,
                            cellX[k % 5], cellY[k / 5], 0.9f, true, &g_font.levelPages[set][p], 120,
                            90, k / 5, k % 5);
            add(section, 21, pageOwner, OnBackToMain, MENU_ITEM_BUTTON, -300, -75);
            int key = 22;
            if (p > 0)
                add(section, key++, pageOwner, nullptr, MENU_ITEM_BACK, -280, 359);
            if (p < FONT_LEVEL_PAGES - 1)
                add(section, key++, pageOwner, nullptr, MENU_ITEM_BUTTON, 280, 359);
            add(section, key, pageOwner, OnStartLevel, MENU_ITEM_BUTTON, APART, 359);
            ownerId = ownerId * 10 + (p == 0 ? 3 : 4);
        }
    }

    // The graphics screen's option lists; the last added shows until the options set them.
    AddListOption(windowMode, Text(MENU_FULLSCREEN, 1));
    AddListOption(windowMode, Text(MENU_FULLSCREEN, 2));
    const int modes = g_app.modeCount16 < MODE_NAME_COUNT ? g_app.modeCount16 : MODE_NAME_COUNT;
    for (int i = 0; i < modes; ++i)
    {
        g_app.modeNames[i][MODE_NAME_LENGTH - 1] = 0;
        AddListOption(resolution, g_app.modeNames[i]);
    }
    AddListOption(depth, "16");
    if (g_app.has32Bit)
        AddListOption(depth, "32");

    resume->visible = false;
    SetScreen("");
    ClearHover();
    return true;
}
