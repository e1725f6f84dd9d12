/*
 * Loads menu texts and compares the item tree built from them with tables of ids, labels, kinds,
 * positions and callbacks. A screen is no object of its own here: it is the children of the item
 * that opens it, and the root screen is the children of null. The tests set the globals that the
 * load reads, such as the mode list, players, volumes and level set flags, and only then call
 * LoadDataSet or LoadText. Later tests also step the lists and feed in broken files, walking the
 * resulting menu with the keys.
 */
#include "engine/sound.h"
#include "game/game.h"
#include "menu/menucallbacks.h"
#include "menu_fixture.h"

namespace
{
using MenuTree = MenuFixture;

// One row of a screen's table, with its fields in the order the braces below fill them. A null
// callback is a demand, not a gap: the item must have none, as with headers and with buttons that
// just open their own screen.
struct SExpected
{
    // Not unique in the whole menu: 1 is the main header, the player button and the web link, so a
    // lookup needs the label too.
    int id;
    const char* label;
    EMenuItemType type;
    float x, y;
    MenuCallback callback;
};

const EMenuItemType BUTTON = MENU_ITEM_BUTTON, BACK = MENU_ITEM_BACK, LIST = MENU_ITEM_LIST,
                    SLIDER = MENU_ITEM_SLIDER, HEADER = MENU_ITEM_HEADER;

// Every item of a screen in order, each with its kind, id, position and action.
void ExpectScreen(const std::vector<CMenuItem*>& items, const std::vector<SExpected>& expected,
                  const char* screen)
{
    // The sizes must agree before the loop indexes both vectors. A failure returns from this
    // helper only, so the caller still goes on to its next screen.
    ASSERT_EQ(items.size(), expected.size()) << screen;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const SExpected& e = expected[i];
        const CMenuItem* item = items[i];
        SCOPED_TRACE(std::string(screen) + " / " + e.label);
        EXPECT_STREQ(item->label, e.label);
        EXPECT_EQ(item->type, e.type);
        EXPECT_EQ(item->id, e.id);
        EXPECT_FLOAT_EQ(item->x, e.x);
        EXPECT_FLOAT_EQ(item->y, e.y);
        EXPECT_EQ(item->callback, e.callback);
    }
}

TEST_F(MenuTree, RootAndEveryScreenOfTheDataSet)
{
    // The pointer holds its own address. That makes it non-null without a device, but it may only
    // be stored and compared, since a call through it would be undefined.
    IDirect3DTexture9* picture = reinterpret_cast<IDirect3DTexture9*>(&picture);
    g_font.linkPictures[0] = g_font.linkPictures[1] = picture;
    LoadDataSet();
    EXPECT_EQ(g_app.editorEnabled, 1); // editor=1 in the data set

    const std::vector<CMenuItem*> root = Children(nullptr);
    // The order matters as much as the contents, because the checks below address these items by
    // index. The player button and the picture start again at id 1 after the editor's 8.
    ExpectScreen(root,
                 {{1, "MAIN MENU", HEADER, 0, -66.5f, nullptr},
                  {2, "PLAY", BUTTON, 0, 40, OnPlay},
                  {3, "OPTIONS", BUTTON, 0, 40, nullptr},
                  {4, "HELP", BUTTON, 0, 40, nullptr},
                  {5, "HIGH SCORES", BUTTON, 0, 40, nullptr},
                  {6, "QUIT", BUTTON, 0, 40, nullptr},
                  {7, "RESUME", BUTTON, 0.1f, 35, OnResume},
                  {8, "LEVEL EDITOR", BUTTON, 300, 0, OnStartEditor},
                  {1, "CHANGE PLAYER", BUTTON, 0.1f, 2, OnOpenPlayers},
                  {1, "12sdsdw1", MENU_ITEM_PICTURE, 20, 675, OnWebLink}},
                 "root");
    EXPECT_FALSE(root[6]->visible); // resume hidden until a pause
    EXPECT_TRUE(root[8]->growOnHover);
    EXPECT_FLOAT_EQ(root[8]->scale, 0.65f);
    EXPECT_FALSE(root[9]->centred);
    EXPECT_FLOAT_EQ(root[9]->cellWidth, 209);
    EXPECT_FLOAT_EQ(root[9]->cellHeight, 86);
    EXPECT_EQ(menu->currentScreen, nullptr);
    // Right after a load no item has the focus; it takes a key or the mouse to give it.
    for (SPtrListNode* n = menu->items->head; n; n = n->next)
        EXPECT_FALSE(static_cast<CMenuItem*>(n->item)->hovered);

    struct SScreen
    {
        // Id and label together pick the owner. Id 12, for example, is both CONTINUE under the
        // main header and NEW on the players screen, and only the second owns items.
        int ownerId;
        const char* owner;
        std::vector<SExpected> items;
    };
    // A child's id is its owner's id times ten plus its place, counted from 1: GRAPHICS is 32, its
    // fifth item APPLY is 325, and that button's own header is 3251. Owners need not be buttons.
    // The main header owns the saved game question, and the CLOSE item owns the notice about a
    // missing name.
    const std::vector<SScreen> screens = {
        {1,
         "MAIN MENU",
         {{11, "SAVED GAME", HEADER, 0, -66.5f, nullptr},
          {12, "CONTINUE", BUTTON, -140, 200, OnContinueSavedGame},
          {13, "NEW GAME", BUTTON, 140, 200, OnPlayNew}}},
        {11,
         "SAVED GAME",
         {{111, "LEVEL SET COMPLETE", HEADER, 0, -66.5f, nullptr},
          {112, "NEXT LEVEL SET", BUTTON, -140, 200, OnNextLevelPack},
          {113, "END GAME", BUTTON, 140, 200, OnEndGame},
          {114, "TO THE SCORES", BUTTON, 0.1f, 200, OnEndGame}}},
        {2,
         "PLAY",
         {{21, "LEVEL SETS", HEADER, 0, -66.5f, nullptr},
          {22, "FIRST FLIGHT", BUTTON, 0, 40, OnLevelPack1},
          {23, "STEEL WORKS", BUTTON, 0, 45, OnLevelPack2},
          {24, "DEEP WATER", BUTTON, 0, 50, OnLevelPack3},
          {25, "STORM FRONT", BUTTON, 0, 55, OnLevelPack4},
          {26, "BACK", BACK, 0.1f, 300, nullptr}}},
        {3,
         "OPTIONS",
         {{31, "OPTIONS", HEADER, 0, -66.5f, nullptr},
          {32, "GRAPHICS", BUTTON, 0, 20, nullptr},
          {33, "CONTROLS", BUTTON, 0, 20, nullptr},
          {34, "SOUND", BUTTON, 0, 20, nullptr},
          {35, "BACK", BACK, 0.1f, 300, nullptr}}},
        {32,
         "GRAPHICS",
         {{321, "GRAPHICS", HEADER, 0, -66.5f, nullptr},
          {322, "DISPLAY", LIST, -220, 80, nullptr},
          {323, "RESOLUTION", LIST, -220, 120, nullptr},
          {324, "COLOURS", LIST, -220, 160, nullptr},
          {325, "APPLY", BUTTON, -130, 300, OnGraphicsApply},
          {326, "BACK", BACK, 130, 300, OnGraphicsCancel}}},
        {325,
         "APPLY",
         {{3251, "CHANGE THE DISPLAY?", HEADER, 0, -66.5f, nullptr},
          {3252, "APPLY", BUTTON, -130, 150, OnGraphicsApply},
          {3253, "NO", BACK, 130, 150, nullptr}}},
        {33,
         "CONTROLS",
         {{331, "CONTROLS", HEADER, 0, -66.5f, nullptr},
          {332, "KEYBOARD SPEED", SLIDER, -260, 100, nullptr},
          {333, "MOUSE SPEED", SLIDER, -260, 140, nullptr},
          {334, "BACK", BACK, 0.1f, 300, nullptr}}},
        {34,
         "SOUND",
         {{341, "SOUND", HEADER, 0, -66.5f, nullptr},
          {342, "MUSIC", SLIDER, -260, 100, nullptr},
          {343, "EFFECTS", SLIDER, -260, 140, nullptr},
          {344, "BACK", BACK, 0.1f, 300, nullptr}}},
        {5,
         "HIGH SCORES",
         {{51, "HIGH SCORES", HEADER, 0, -66.5f, nullptr}, {52, "BACK", BACK, 0, 322, nullptr}}},
        {6,
         "QUIT",
         {{61, "QUIT THE GAME?", HEADER, 0, -66.5f, nullptr},
          {62, "YES", BUTTON, -130, 100, OnQuit},
          {63, "NO", BACK, 130, 100, nullptr}}},
        {1,
         "CHANGE PLAYER",
         {{11, "PLAYERS", HEADER, 0, -66.5f, nullptr},
          {12, "NEW", BUTTON, -260, 315, OnCreatePlayer},
          {13, "DELETE", BUTTON, 260, 315, OnDeletePlayer},
          {14, "OK", BUTTON, 0.1f, 315, OnPlayersOk},
          {15, "CANCEL", BUTTON, 0.1f, 360, OnPlayersCancel}}},
        {12,
         "NEW",
         {{121, "NEW PLAYER", HEADER, 0, -66.5f, nullptr},
          {122, "OK", BUTTON, -130, 180, OnCreatePlayerOk},
          {123, "CLOSE", BACK, 130, 180, OnCreatePlayerCancel}}},
        {123,
         "CLOSE",
         {{1231, "NO NAME GIVEN", HEADER, 0, -66.5f, nullptr},
          {1232, "BACK", BACK, 0, 140, nullptr}}},
        {13,
         "DELETE",
         {{131, "DELETE THIS PLAYER?", HEADER, 0, -66.5f, nullptr},
          {132, "YES", BUTTON, -130, 180, OnDeletePlayerOk},
          {133, "NO", BACK, 130, 180, nullptr}}},
        {4,
         "HELP",
         {{41, "HELP: CONTROLS", HEADER, 0, -66.5f, nullptr},
          {42, "BACK", BACK, -280, 359, nullptr},
          {43, "NEXT", BUTTON, 280, 359, nullptr}}},
    };
    for (const SScreen& s : screens)
    {
        CMenuItem* owner = nullptr;
        // The search stops at the first item that matches both parts. Looking up the id alone
        // could return another item with the same number.
        for (SPtrListNode* n = menu->items->head; n && !owner; n = n->next)
        {
            CMenuItem* item = static_cast<CMenuItem*>(n->item);
            if (item->id == s.ownerId && !std::strcmp(item->label, s.owner))
                owner = item;
        }
        // This assertion stands in the test body, so a missing owner ends the whole test instead
        // of passing null on, which would list the root screen.
        ASSERT_NE(owner, nullptr) << s.owner;
        ExpectScreen(Children(owner), s.items, s.owner);
    }
    // The screens that lead into play or out of it keep their centred headers.
    EXPECT_TRUE(Children(menu->FindItem("QUIT"))[0]->centred);
    // Item 1 is the first one after the header: the music slider here, the display list on the
    // graphics screen. Their bars start at different places, 110 and 300.
    EXPECT_FALSE(Children(menu->FindItem("SOUND"))[1]->centred);
    EXPECT_FLOAT_EQ(Children(menu->FindItem("SOUND"))[1]->barX, 110);
    EXPECT_FLOAT_EQ(Children(menu->FindItem("GRAPHICS"))[1]->barX, 300);

    // The help chain: each page's next button owns the following page.
    const char* pages[] = {"HELP: BONUSES",  "HELP: MORE BONUSES", "HELP: LAST BONUSES",
                           "HELP: FEATURES", "HELP: BLOCKS",       "CREDITS"};
    // 43 is the NEXT button of the first help page. Every further page hangs under the fourth item
    // of the one before, so the owners run 43, 434, 4344 and so on to 4344444 for the credits. The
    // largest id checked, 43444443, still fits an int.
    int id = 43;
    for (const char* title : pages)
    {
        CMenuItem* owner = menu->FindItemById(id);
        ASSERT_NE(owner, nullptr) << id;
        const std::vector<CMenuItem*> page = Children(owner);
        // The last page leads nowhere, so its table stays at three items, and the size check would
        // catch a NEXT button there.
        const bool last = !std::strcmp(title, "CREDITS");
        std::vector<SExpected> expected = {{id * 10 + 1, title, HEADER, 0, -66.5f, nullptr},
                                           {id * 10 + 2, "MENU", BUTTON, -280, 359, OnBackToMain},
                                           {id * 10 + 3, "BACK", BACK, 25, 359, nullptr}};
        if (!last)
            expected.push_back({id * 10 + 4, "NEXT", BUTTON, 280, 359, nullptr});
        ExpectScreen(page, expected, title);
        id = id * 10 + 4;
    }
}

TEST_F(MenuTree, LevelPagesOfEverySetWithTheirCellsAndPictures)
{
    LoadDataSet();
    // One row for each set, one column for each page, holding the item that owns the page. The
    // first page has no back button, so its NEXT is numbered 3 (22 gives 223); later pages have
    // one, which moves NEXT to 4 (223 gives 2234). The cells do not count, as their id is 0.
    const int owners[4][5] = {{22, 223, 2234, 22344, 223444},
                              {23, 233, 2334, 23344, 233444},
                              {24, 243, 2434, 24344, 243444},
                              {25, 253, 2534, 25344, 253444}};
    for (int set = 0; set < 4; ++set)
        for (int p = 0; p < 5; ++p)
        {
            SCOPED_TRACE("set " + std::to_string(set) + " page " + std::to_string(p));
            CMenuItem* owner = menu->FindItemById(owners[set][p]);
            ASSERT_NE(owner, nullptr);
            const std::vector<CMenuItem*> page = Children(owner);
            // A middle page has a header, 20 cells and the menu, back, next and start buttons, 25
            // in all. The first page lacks the back button and the last one the next button, so
            // both have 24.
            ASSERT_EQ(page.size(), p == 0 || p == 4 ? 24u : 25u);
            EXPECT_EQ(page[0]->type, MENU_ITEM_HEADER);
            for (int k = 0; k < 20; ++k)
            {
                // Index 0 is the header, so cell k is at 1 + k.
                const CMenuItem* cell = page[1 + k];
                EXPECT_EQ(cell->type, MENU_ITEM_LEVEL_CELL);
                EXPECT_EQ(cell->id, 0);
                // The level numbers run on through the pages of a set: page 2 starts at 2 * 20 + 0
                // + 1 = 41.
                EXPECT_EQ(std::atoi(cell->label), p * 20 + k + 1);
                EXPECT_EQ(cell->callback, OnLevelCell);
                // The cell keeps the address of the picture's slot, not the picture, and the 20
                // cells of a page share it.
                EXPECT_EQ(cell->data, &g_font.levelPages[set][p]);
                EXPECT_FLOAT_EQ(cell->scale, 0.9f);
                EXPECT_FLOAT_EQ(cell->cellWidth, 120);
                EXPECT_FLOAT_EQ(cell->cellHeight, 90);
            }
            // Cell 6 is in screen row 1, column 1: picture column 1, row 1; cell 19 in the
            // last row and column: picture column 3, row 4.
            EXPECT_FLOAT_EQ(page[1 + 6]->x, 326);
            // The screen has five columns 123 apart and four rows 92 apart. From cell 6 to cell 19
            // that is three columns, 326 + 369 = 695, and two rows, 382 + 184 = 566.
            EXPECT_FLOAT_EQ(page[1 + 6]->y, 382);
            EXPECT_FLOAT_EQ(page[1 + 19]->x, 695);
            EXPECT_FLOAT_EQ(page[1 + 19]->y, 566);
            EXPECT_EQ(page[1 + 19]->cellColumn, 3);
            EXPECT_EQ(page[1 + 19]->cellRow, 4);
            // The picture is laid out the other way round from the screen: its column is the
            // screen row and its row the screen column. Cell 3, in screen row 0 and column 3,
            // shows where mixing them up would go wrong; cell 6 would not, having 1 for both.
            EXPECT_EQ(page[1 + 3]->cellColumn, 0);
            EXPECT_EQ(page[1 + 3]->cellRow, 3);

            const CMenuItem* menuButton = page[21];
            EXPECT_EQ(menuButton->callback, OnBackToMain);
            EXPECT_FLOAT_EQ(menuButton->x, -300);
            EXPECT_FLOAT_EQ(menuButton->y, -75);
            // Taken from the end because its index depends on the page: 23 on the first and last
            // page, 24 on those between.
            const CMenuItem* start = page.back();
            EXPECT_EQ(start->callback, StartLevel);
            EXPECT_STREQ(start->label, "START");
            EXPECT_FLOAT_EQ(start->x, 0.1f);
            if (p > 0)
            {
                EXPECT_EQ(page[22]->type, MENU_ITEM_BACK);
            }
            if (p < 4)
            {
                // The owner of the next page has to be an item of this one, otherwise the chain of
                // pages could not be walked forward.
                EXPECT_EQ(menu->FindItemById(owners[set][p + 1])->parent, owner);
            }
        }
}

TEST_F(MenuTree, OnlyTheFirstSetBuildsItsPagesAndShowsItsButton)
{
    // The flags must be cleared before the load, which decides from them what to build.
    g_app.hasLevelSet2 = g_app.hasLevelSet3 = g_app.hasLevelSet4 = false;
    LoadDataSet();
    const std::vector<CMenuItem*> packs = Children(menu->FindItem("PLAY"));
    // The buttons of absent sets are still made and only hidden, so the screen keeps its six items
    // and the back button its index.
    ASSERT_EQ(packs.size(), 6u);
    EXPECT_TRUE(packs[1]->visible);
    for (int i = 2; i <= 4; ++i)
    {
        EXPECT_FALSE(packs[i]->visible);
        // With all sets present these three stand at 45, 50 and 55.
        EXPECT_FLOAT_EQ(packs[i]->y, 40); // no gaps for absent sets
        EXPECT_TRUE(Children(packs[i]).empty());
    }
    EXPECT_TRUE(packs[5]->visible);
    EXPECT_EQ(Children(packs[1]).size(), 24u);
    // The chain of the first set must still reach its fifth page when the others are left out.
    EXPECT_EQ(menu->FindItemById(223444)->parent, menu->FindItemById(22344));
}

TEST_F(MenuTree, PlayerEntriesFollowTheButtonsAtTheirRows)
{
    // This is the index of the last player, not a count, so three records are in use.
    g_app.lastPlayer = 2;
    std::strcpy(g_app.players[0].name, "ANNA");
    std::strcpy(g_app.players[1].name, "BORIS");
    // With the whole array filled, a copy that looks for a terminator would run on into the rest
    // of the record. The label has to end at 127 characters.
    std::memset(g_app.players[2].name, 'Z', sizeof g_app.players[2].name); // no terminator
    LoadDataSet();
    CMenuItem* players = menu->FindItem("CHANGE PLAYER");
    const std::vector<CMenuItem*> list = Children(players);
    // Five fixed items come first, the header and four buttons, and then the three entries.
    ASSERT_EQ(list.size(), 8u);
    for (int p = 0; p < 3; ++p)
    {
        const CMenuItem* entry = list[5 + p];
        EXPECT_EQ(entry->type, MENU_ITEM_PLAYER);
        // The numbering goes on after CANCEL, which is 15.
        EXPECT_EQ(entry->id, 16 + p);
        EXPECT_EQ(entry->callback, OnPlayerEntry);
        EXPECT_TRUE(entry->growOnHover);
        // The height follows from the row, 39.6 apart: the second entry is in row 6, so it lies at
        // -200 + 237.6 = 37.6 below the layout's offset.
        EXPECT_FLOAT_EQ(menu->TextScreenY(entry, 5 + p), -200 + 39.6f * (5 + p) + menu->offsetY);
    }
    EXPECT_STREQ(list[5]->label, "ANNA");
    EXPECT_EQ(std::strlen(list[7]->label), 127u);
    // The first entry's id is the base for turning an entry into a player index: 17 - 16 = 1 is
    // BORIS.
    EXPECT_EQ(menu->GetFirstPlayerId(players), 16);
    EXPECT_EQ(menu->FindPlayerItemById(17), list[6]);
}

TEST_F(MenuTree, SlidersStartAtTheirValuesAndListsShowTheLastOption)
{
    // Values, modes and colour depth are set before the load because the sliders and lists are
    // filled while the menu is built.
    g_sound.musicVolume = 80;
    g_sound.soundVolume = 40;
    g_machine.keySpeed = 150.0f;
    g_machine.mouseSensitivity = 0.6f;
    // Only the first two names belong to the 16-bit list, so the last of them, 800x600, is the one
    // shown.
    g_app.modeCount16 = 2;
    std::strcpy(g_app.modeNames[0], "640x480");
    std::strcpy(g_app.modeNames[1], "800x600");
    g_app.has32Bit = true;
    LoadDataSet();
    EXPECT_FLOAT_EQ(menu->FindItem("MUSIC")->sliderValue, 80);
    EXPECT_FLOAT_EQ(menu->FindItem("EFFECTS")->sliderValue, 40);
    EXPECT_FLOAT_EQ(menu->FindItem("KEYBOARD SPEED")->sliderValue, 25);
    EXPECT_NEAR(menu->FindItem("MOUSE SPEED")->sliderValue, 50, 1e-4);
    // Knob: value 80 of a bar 310 x 0.6 long from x 110 (screen 622).
    EXPECT_NEAR(menu->FindItem("MUSIC")->knobX, 622 + 0.8f * 186, 1e-3);

    CMenuItem* display = menu->FindItem("DISPLAY");
    CMenuItem* resolution = menu->FindItem("RESOLUTION");
    CMenuItem* depth = menu->FindItem("COLOURS");
    EXPECT_STREQ(display->valueText, "WINDOW");
    EXPECT_STREQ(resolution->valueText, "800x600");
    EXPECT_STREQ(depth->valueText, "32");
    // The current text is passed in to find the place in the list, and it is the very buffer the
    // call then overwrites. Past the last option the list starts again at the first, so two steps
    // bring WINDOW back.
    menu->NextListOption(display, display->valueText);
    EXPECT_STREQ(display->valueText, "FULL SCREEN");
    menu->NextListOption(display, display->valueText);
    EXPECT_STREQ(display->valueText, "WINDOW");
    menu->NextListOption(resolution, "1024x768"); // not among the options: no change
    EXPECT_STREQ(resolution->valueText, "800x600");
}

TEST_F(MenuTree, EditorOffKeepsTheOtherIds)
{
    // With the editor off its item is not built at all, but the others are not renumbered: R stays
    // 7 and C stays 1.
    LoadText("[main]\nheader=M\nitem_1=P\nitem_2=O\nitem_3=H\nitem_4=S\nitem_5=Q\nitem_6=R\n"
             "item_7=E\nitem_8=C\neditor=0\n");
    EXPECT_EQ(g_app.editorEnabled, 0);
    EXPECT_EQ(menu->FindItem("E"), nullptr);
    EXPECT_EQ(menu->FindItem("R")->id, 7);
    EXPECT_EQ(menu->FindItem("C")->id, 1);
    // This text has neither a header nor an item_8. The editor's label is still read, since items
    // 1 to 7 follow without a gap.
    LoadText(
        "[main]\nitem_1=P\nitem_2=O\nitem_3=H\nitem_4=S\nitem_5=Q\nitem_6=R\nitem_7=E\neditor=1\n");
    ASSERT_NE(menu->FindItem("E"), nullptr);
    EXPECT_FLOAT_EQ(menu->FindItem("E")->x, 300);
}

TEST_F(MenuTree, ASectionStopsAtItsFirstAbsentItem)
{
    // Both sections have a gap: exit lacks item_3 and main lacks item_3 too, while later keys are
    // present and must be ignored.
    LoadText("[exit]\nheader=Q?\nitem_1=YES\nitem_2=NO\nitem_4=LATER\n"
             "[main]\nitem_1=P\nitem_2=O\nitem_4=S\nitem_5=QUIT\n");
    EXPECT_STREQ(menu->Text(MENU_EXIT, 1), "YES");
    EXPECT_STREQ(menu->Text(MENU_EXIT, 2), "NO");
    // The first absent key leaves "xxx" in its slot and ends the reading. The slots after it stay
    // empty, so LATER never arrives.
    EXPECT_STREQ(menu->Text(MENU_EXIT, 3), "xxx");
    EXPECT_STREQ(menu->Text(MENU_EXIT, 4), "");
    // main: no header gives an empty one; item_3 missing stops the rest.
    EXPECT_STREQ(menu->Text(MENU_MAIN, 0), "");
    EXPECT_STREQ(menu->Text(MENU_MAIN, 3), "xxx");
    EXPECT_STREQ(menu->Text(MENU_MAIN, 4), "");
    // A section missing altogether has the mark in its first slot, unlike main, where only the
    // header is missing.
    EXPECT_STREQ(menu->Text(MENU_OPTIONS, 0), "xxx");
    EXPECT_STREQ(menu->Text(MENU_FULLSCREEN, 0), ""); // no header read
}

// Missing files, long or junk texts and absent keys still give a whole menu that the keys can
// walk and activate without touching anything outside its tables.
TEST_F(MenuTree, BadFilesStillGiveAWorkingMenu)
{
    // Longer than a label can hold, so the text has to be cut on its way into the item.
    const std::string longText(600, 'L');
    // In turn: no file, an empty file, broken syntax with control bytes, and a well-formed file
    // with overlong texts, a word where a number belongs, level numbers out of range and an empty
    // value.
    const std::vector<std::pair<std::string, const char*>> files = {
        {"", nullptr},
        {"", "menu.ini"},
        {"\x01\x02\xff garbage\n[main\nitem_1\n=\n[[[\n", "menu.ini"},
        {"[main]\nheader=" + longText + "\nitem_1=" + longText +
             "\neditor=banana\n"
             "[levels_1]\nitem_1=-5\nitem_2=9999999999999\n[graphics]\nitem_1=",
         "menu.ini"},
    };
    for (const auto& [text, name] : files)
    {
        SCOPED_TRACE(text.substr(0, 40));
        LoadText(text, name);
        // Windows does not remove a directory that is the current one, so the test steps out of it
        // first. The name is cleared because the directory is gone, and from here the menu has to
        // work without its file.
        std::filesystem::current_path(startDir);
        std::filesystem::remove_all(tempDir);
        tempDir.clear();
        // Every screen is built; labels that repeat put later screens under earlier items.
        EXPECT_GT(menu->itemCount, 80);
        EXPECT_EQ(menu->currentScreen, nullptr);
        for (SPtrListNode* n = menu->items->head; n; n = n->next)
            EXPECT_LT(std::strlen(static_cast<CMenuItem*>(n->item)->label), 255u);
        // Walk every screen that has items with the keys and activate what has the focus.
        for (SPtrListNode* n = menu->items->head; n; n = n->next)
        {
            // The screen is set anew for each item, since the Return of the pass before may have
            // led to another one. Items without children are visited too, which tries the keys on
            // an empty screen.
            menu->currentScreen = static_cast<CMenuItem*>(n->item);
            Tap(DIK_DOWN);
            Tap(DIK_UP);
            // Down and up come first so that an item, where there is one, has the focus when
            // Return arrives.
            Tap(DIK_RETURN);
            menu->Draw(0.01f);
        }
    }
    // The Russian file is looked for when the language is not English.
    g_app.english = false;
    LoadText("[main]\nitem_1=ИГРАТЬ\n", "menu_rus.ini");
    // Index 0 is the header, which is made even though this text gives none.
    EXPECT_STREQ(Children(nullptr)[1]->label, "ИГРАТЬ");
    int russianSliders = 0;
    for (SPtrListNode* n = menu->items->head; n; n = n->next)
    {
        const CMenuItem* item = static_cast<CMenuItem*>(n->item);
        // The comparison counts as 0 or 1, so the sum is the number of sliders at the shifted
        // place. In English the same sliders stand at -260.
        russianSliders += item->type == MENU_ITEM_SLIDER && item->x == -327.0f;
    }
    EXPECT_EQ(russianSliders, 2); // the controls screen's sliders sit further left
}
} // namespace
