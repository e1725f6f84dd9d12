// Level sets and their level pages: the page of the player's level opens with it selected; a
// second click on a level starts it.
#include "engine/appstate.h"
#include "engine/font.h"
#include "game/game.h"
#include "menu/menu.h"
#include "menu/menucallbacks.h"

#include <cstdlib>

namespace
{
constexpr int LEVELS_PER_PAGE = 20;
// Ids of the set buttons on the level-set screen; each set's later pages are owned by its
// page's next button, id x 10 + 3 for page 2 and x 10 + 4 after that.
constexpr int FIRST_SET_BUTTON_ID = 22;

void OnLevelPack(int set)
{
    g_menu->SetScreen(g_menu->Text(MENU_LEVELS_PACK, set + 1));
    g_app.levelSet = set;
    ShowLevelPage();
}

// The level the set opens at: the best one reached, or once every level is open the current
// one; always a level of the set.
int OpeningLevel()
{
    const SPlayer* player = CurrentPlayerRecord();
    const int set = g_app.levelSet;
    if (!player || set < 0 || set >= LEVEL_SET_COUNT)
        return 1;
    int level = player->bestLevel[set];
    if (level > LEVELS_PER_SET - 1)
        level = player->currentLevel[set];
    return level < 1 || level > LEVELS_PER_SET ? 1 : level;
}

// The owner of the page that holds the level.
CMenuItem* PageOf(int level)
{
    const int set = g_app.levelSet >= 0 && g_app.levelSet < LEVEL_SET_COUNT ? g_app.levelSet : 0;
    CMenuItem* page = g_menu->FindItem(g_menu->Text(MENU_LEVELS_PACK, set + 1));
    int id = FIRST_SET_BUTTON_ID + set;
    for (int p = 1; p * LEVELS_PER_PAGE < level && p < FONT_LEVEL_PAGES; ++p)
    {
        id = id * 10 + (p == 1 ? 3 : 4);
        if (CMenuItem* next = g_menu->FindItemById(id))
            page = next;
    }
    return page;
}
} // namespace

void OnLevelPack1()
{
    OnLevelPack(0);
}

void OnLevelPack2()
{
    OnLevelPack(1);
}

void OnLevelPack3()
{
    OnLevelPack(2);
}

void OnLevelPack4()
{
    OnLevelPack(3);
}

void ShowLevelPage()
{
    const int level = OpeningLevel();
    g_game.level = static_cast<BYTE>(level);
    for (SPtrListNode* node = g_menu->items->head; node; node = node->next)
    {
        CMenuItem* item = static_cast<CMenuItem*>(node->item);
        if (item->type == MENU_ITEM_LEVEL_CELL)
            item->selected = std::atoi(item->label) == level;
    }
    g_menu->currentScreen = PageOf(level);
    g_menu->ClearHover();
}

// Only the hovered cell stays selected; when it already was (and it is on the page shown), the
// level starts.
void OnLevelCell()
{
    bool again = false;
    for (SPtrListNode* node = g_menu->items->head; node; node = node->next)
    {
        CMenuItem* item = static_cast<CMenuItem*>(node->item);
        if (item->type != MENU_ITEM_LEVEL_CELL)
            continue;
        if (item->hovered && item->selected && item->parent == g_menu->currentScreen)
            again = true;
        item->selected = item->hovered;
    }
    if (again)
        StartLevel();
}
