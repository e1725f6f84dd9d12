// Level sets and their pages on the data set's menu: the page a set opens at, the selection by
// number, locked cells and the second click that starts a level.
#include "menu/menucallbacks.h"
#include "menu_fixture.h"

#include <cstdlib>

namespace
{
class LevelPages : public MenuFixture
{
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        LoadDataSet();
        std::strcpy(g_app.players[0].name, "ANNA");
        g_app.lastPlayer = 0;
        // No level file anywhere: a started level finds none and opens the continue screen.
        std::memset(g_app.levelSetFolders, 0, sizeof g_app.levelSetFolders);
    }

    // The cells of the current screen with that number.
    CMenuItem* Cell(int level) const
    {
        for (CMenuItem* item : Children(menu->currentScreen))
            if (item->type == MENU_ITEM_LEVEL_CELL && std::atoi(item->label) == level)
                return item;
        return nullptr;
    }

    std::vector<int> SelectedEverywhere() const
    {
        std::vector<int> numbers;
        for (SPtrListNode* node = menu->items->head; node; node = node->next)
        {
            const CMenuItem* item = static_cast<CMenuItem*>(node->item);
            if (item->type == MENU_ITEM_LEVEL_CELL && item->selected)
                numbers.push_back(std::atoi(item->label));
        }
        return numbers;
    }

    // A click with the cursor on the cell's picture.
    void ClickOn(const CMenuItem* cell)
    {
        g_input.cursorX = (cell->x + 60) * menu->scaleX;
        g_input.cursorY = (cell->y + 45) * menu->scaleY;
        Mouse(1, 0, {});
        Frame();
        Mouse(0, 0, {0});
        Frame();
        Mouse(0, 0, {});
        Frame();
    }
};

TEST_F(LevelPages, ASetOpensAtThePageOfTheBestLevel)
{
    struct SCase
    {
        int best, current;
        int ownerId; // page owner: 22 for set 1's first page, then 223, 2234, ...
        int level;
    };
    // A best level of 100 opens every level: the set's current level is taken, never 0.
    const SCase cases[] = {
        {1, 1, 22, 1},       {20, 3, 22, 20},    {21, 3, 223, 21},
        {35, 3, 223, 35},    {80, 3, 22344, 80}, {99, 3, 223444, 99},
        {100, 47, 2234, 47}, {100, 0, 22, 1},    {0, 0, 22, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.best);
        g_app.players[0].bestLevel[0] = c.best;
        g_app.players[0].currentLevel[0] = c.current;
        menu->SetScreen("");
        menu->FindItem("PLAY")->hovered = true;
        OnLevelPack1();
        EXPECT_EQ(g_app.levelSet, 0);
        ASSERT_NE(menu->currentScreen, nullptr);
        EXPECT_EQ(menu->currentScreen, menu->FindItemById(c.ownerId));
        EXPECT_EQ(g_game.level, c.level);
        ASSERT_NE(Cell(c.level), nullptr);
        EXPECT_TRUE(Cell(c.level)->selected);
        EXPECT_FALSE(menu->FindItem("PLAY")->hovered); // every hover is cleared
    }
}

TEST_F(LevelPages, TheSelectionIsByNumberOnEveryPageOfEverySet)
{
    g_app.players[0].bestLevel[0] = 35;
    g_app.players[0].bestLevel[1] = 7;
    OnLevelPack1();
    // The cells labelled 35 on set 1 to 4's second pages.
    EXPECT_EQ(SelectedEverywhere(), (std::vector<int>{35, 35, 35, 35}));
    for (int level = 36; level <= 40; ++level)
        EXPECT_TRUE(menu->IsLockedCell(Cell(level))) << level;
    EXPECT_FALSE(menu->IsLockedCell(Cell(35)));

    OnLevelPack2();
    EXPECT_EQ(g_app.levelSet, 1);
    EXPECT_EQ(menu->currentScreen, menu->FindItemById(23));
    EXPECT_EQ(SelectedEverywhere(), (std::vector<int>{7, 7, 7, 7}));
}

TEST_F(LevelPages, ALockedCellCannotBeStartedAndAnOpenOneStartsOnTheSecondClick)
{
    g_app.players[0].bestLevel[0] = 5;
    g_game.lives = 0;
    g_game.score = 77;
    OnLevelPack1();
    EXPECT_EQ(g_game.level, 5);

    // A locked cell: no focus, no selection, no level stored, nothing started.
    ClickOn(Cell(9));
    EXPECT_FALSE(Cell(9)->selected);
    EXPECT_EQ(g_game.level, 5);
    EXPECT_EQ(g_app.gameState, GAME_STATE_MENU);
    EXPECT_EQ(g_game.lives, 0);
    // Nor by the keys: the focus moved onto it by hand takes no activation.
    menu->ClearHover();
    Cell(9)->hovered = true;
    Cell(9)->selected = true;
    Tap(DIK_RETURN);
    EXPECT_EQ(g_game.level, 5);
    EXPECT_EQ(g_game.lives, 0);
    Cell(9)->selected = false;

    // An open cell: the first click selects it (and only it), the second starts it.
    ClickOn(Cell(3));
    EXPECT_EQ(g_game.level, 3);
    EXPECT_EQ(SelectedEverywhere(), std::vector<int>{3});
    EXPECT_EQ(g_game.lives, 0);
    ClickOn(Cell(3));
    EXPECT_EQ(g_game.level, 3);
    EXPECT_EQ(g_game.lives, START_LIVES); // a new game began at level 3
    EXPECT_EQ(g_game.score, 0);
}
} // namespace
