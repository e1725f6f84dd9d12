// The players screens on the data set's menu: typing a name, creating, choosing and deleting
// players, and what that does to a paused game.
#include "menu/highscores.h"
#include "menu/menucallbacks.h"
#include "menu/pause.h"
#include "menu/players.h"
#include "menu_fixture.h"

namespace
{
class Players : public MenuFixture
{
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        g_app.currentPlayer = -1;
        g_app.rememberedPlayer = -1;
    }

    // Players "P0".. in use, the first current, then the data set's menu.
    void Start(int count)
    {
        for (int p = 0; p < count; ++p)
        {
            SPlayer& record = g_app.players[p];
            std::snprintf(record.name, sizeof record.name, "P%d", p);
            for (int set = 0; set < 4; ++set)
                record.currentLevel[set] = record.bestLevel[set] = 1 + p;
        }
        g_app.lastPlayer = count - 1;
        g_app.currentPlayer = count ? 0 : -1;
        LoadDataSet();
    }

    CMenuItem* PlayersScreen() const { return menu->FindItem("CHANGE PLAYER"); }
    CMenuItem* CreateButton() const { return menu->FindItem("NEW"); }
    const char* Screen() const { return menu->currentScreen ? menu->currentScreen->label : ""; }

    std::vector<CMenuItem*> Entries() const
    {
        std::vector<CMenuItem*> entries;
        for (CMenuItem* item : Children(PlayersScreen()))
            if (item->type == MENU_ITEM_PLAYER)
                entries.push_back(item);
        return entries;
    }
    std::vector<std::string> EntryNames() const
    {
        std::vector<std::string> names;
        for (const CMenuItem* e : Entries())
            names.push_back(e->label);
        return names;
    }
    std::vector<std::string> RecordNames() const
    {
        std::vector<std::string> names;
        for (int p = 0; p <= g_app.lastPlayer; ++p)
            names.push_back(g_app.players[p].name);
        return names;
    }

    // One item of the current screen clicked (Return on the create screen would confirm the
    // name first).
    void Activate(CMenuItem* item)
    {
        menu->ClearHover();
        item->hovered = true;
        Mouse(0, 0, {0});
        Frame();
        Mouse(0, 0, {});
        Frame();
    }
    void Activate(const char* label) { Activate(Child(menu->currentScreen, label)); }

    // Keys held one at a time, each for one typing frame and let go in the next.
    void Type(std::initializer_list<int> keys)
    {
        for (int key : keys)
        {
            Keys({key});
            TypePlayerName();
            qv::test::AdvanceClock(0.05);
            Keys({});
            TypePlayerName();
            qv::test::AdvanceClock(0.05);
        }
    }
};

TEST_F(Players, TypingANameKeepsItsRules)
{
    Start(0);
    OnCreatePlayer();
    ASSERT_STREQ(Screen(), "NEW");
    ASSERT_EQ(g_app.currentPlayer, 0);
    const char* name = g_app.players[0].name;
    struct SCase
    {
        const char* what;
        std::vector<int> keys;
        const char* name;
    };
    const SCase cases[] = {
        {"Backspace on an empty name", {DIK_BACK}, ""},
        {"a leading space", {DIK_SPACE, DIK_A, DIK_N}, "AN"},
        {"a space after a letter", {DIK_SPACE, DIK_N}, "AN N"},
        {"Backspace", {DIK_BACK, DIK_BACK}, "AN"},
        {"keys without a character", {DIK_RETURN, DIK_LSHIFT, DIK_F1}, "AN"},
        {"the 13th character",
         {DIK_1, DIK_2, DIK_3, DIK_4, DIK_5, DIK_6, DIK_7, DIK_8, DIK_9, DIK_0, DIK_Q},
         "AN1234567890"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (int key : c.keys)
            Type({key});
        EXPECT_STREQ(name, c.name);
    }
    // Off the create screen nothing is typed.
    menu->SetScreen("");
    Type({DIK_BACK});
    EXPECT_STREQ(name, "AN1234567890");

    // Russian: the Q key types the cp1251 letter 0xC9.
    g_app.english = false;
    menu->SetScreen("NEW");
    Type({DIK_BACK, DIK_Q});
    EXPECT_STREQ(name, "AN123456789\xC9");
}

TEST_F(Players, TheFirstPlayerGoesStraightToTheMainMenu)
{
    Start(0);
    OnCreatePlayer();
    // An empty name is refused with the notice, whose back button returns to the create screen.
    Tap(DIK_RETURN);
    EXPECT_STREQ(Screen(), "CLOSE");
    EXPECT_EQ(g_app.lastPlayer, -1);
    Activate("BACK");
    EXPECT_STREQ(Screen(), "NEW");

    Type({DIK_A, DIK_N, DIK_N});
    Tap(DIK_RETURN);
    EXPECT_STREQ(Screen(), "");
    EXPECT_EQ(g_app.lastPlayer, 0);
    EXPECT_EQ(g_app.currentPlayer, 0);
    const SPlayer& p = g_app.players[0];
    EXPECT_STREQ(p.name, "ANN");
    for (int set = 0; set < 4; ++set)
    {
        EXPECT_EQ(p.currentLevel[set], 1);
        EXPECT_EQ(p.bestLevel[set], 1);
    }
    EXPECT_EQ(EntryNames(), std::vector<std::string>{"ANN"});
    EXPECT_TRUE(Entries()[0]->selected);
}

TEST_F(Players, SevenPlayersAtMostAndTheCreateButtonFollows)
{
    Start(5);
    Activate(menu->FindItem("CHANGE PLAYER"));
    EXPECT_STREQ(Screen(), "CHANGE PLAYER");
    EXPECT_FALSE(CreateButton()->disabled);
    Activate("NEW");
    EXPECT_EQ(g_app.currentPlayer, 5);
    Type({DIK_S, DIK_I, DIK_X});
    Tap(DIK_RETURN); // a later player goes back to the players screen
    EXPECT_STREQ(Screen(), "CHANGE PLAYER");
    EXPECT_FALSE(CreateButton()->disabled);
    Activate("NEW");
    Type({DIK_S});
    Tap(DIK_RETURN);
    EXPECT_EQ(g_app.lastPlayer, 6);
    EXPECT_TRUE(CreateButton()->disabled);
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"P0", "P1", "P2", "P3", "P4", "SIX", "S"}));
    EXPECT_TRUE(Entries()[6]->selected);
    // The create action refuses an eighth even when called.
    OnCreatePlayer();
    EXPECT_STREQ(Screen(), "CHANGE PLAYER");
    EXPECT_EQ(g_app.currentPlayer, 6);

    Activate(Entries()[3]);
    Activate("DELETE");
    Activate("YES");
    EXPECT_EQ(g_app.lastPlayer, 5);
    EXPECT_FALSE(CreateButton()->disabled);
}

TEST_F(Players, DeletingCompactsTheRecordsAndRebuildsTheEntries)
{
    Start(4);
    g_app.currentPlayer = 1;
    OnOpenPlayers();
    EXPECT_TRUE(Entries()[1]->selected);
    Activate(Entries()[2]);
    EXPECT_TRUE(Entries()[2]->selected);
    EXPECT_FALSE(Entries()[1]->selected);
    Activate("DELETE");
    EXPECT_STREQ(Screen(), "DELETE");
    EXPECT_EQ(g_app.currentPlayer, 2);
    Activate("YES");

    EXPECT_STREQ(Screen(), "CHANGE PLAYER");
    EXPECT_EQ(RecordNames(), (std::vector<std::string>{"P0", "P1", "P3"}));
    EXPECT_EQ(g_app.players[2].bestLevel[0], 4); // the record moved whole
    for (int p = 3; p < MAX_PLAYERS; ++p)
        EXPECT_EQ(g_app.players[p].name[0], 0) << p;
    EXPECT_EQ(g_app.currentPlayer, 0);
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"P0", "P1", "P3"}));
    std::vector<bool> selected;
    for (const CMenuItem* e : Entries())
        selected.push_back(e->selected);
    EXPECT_EQ(selected, (std::vector<bool>{true, false, false}));
    // Entries are still told apart from the first one's id.
    Activate(Entries()[2]);
    Activate("OK");
    EXPECT_EQ(g_app.currentPlayer, 2);
}

TEST_F(Players, DeletingTheOnlyPlayerAsksForANewOneAndCancelLeavesNoName)
{
    Start(1);
    OnOpenPlayers();
    Activate("DELETE");
    Activate("YES");
    EXPECT_EQ(g_app.lastPlayer, -1);
    EXPECT_STREQ(Screen(), "NEW");
    EXPECT_EQ(g_app.currentPlayer, 0);
    EXPECT_TRUE(Entries().empty());
    Type({DIK_H, DIK_A});
    Activate("CLOSE");
    EXPECT_STREQ(Screen(), "CLOSE"); // no player yet: the notice
    Activate("BACK");
    EXPECT_STREQ(g_app.players[0].name, "");

    // With players, cancelling goes back to the players screen and the player chosen before.
    Type({DIK_H, DIK_A});
    Tap(DIK_RETURN);
    ASSERT_EQ(g_app.lastPlayer, 0);
    OnOpenPlayers();
    Activate("NEW");
    EXPECT_EQ(g_app.currentPlayer, 1);
    Type({DIK_X, DIK_Y});
    Activate("CLOSE");
    EXPECT_STREQ(Screen(), "CHANGE PLAYER");
    EXPECT_EQ(g_app.currentPlayer, 0);
    EXPECT_STREQ(g_app.players[1].name, "");
    Activate("NEW");
    EXPECT_STREQ(g_app.players[1].name, "");
}

TEST_F(Players, ASecondClickOnANameConfirmsIt)
{
    Start(3);
    OnOpenPlayers();
    Activate(Entries()[1]);
    EXPECT_STREQ(Screen(), "CHANGE PLAYER");
    EXPECT_EQ(g_app.currentPlayer, 0);
    Activate(Entries()[1]);
    EXPECT_STREQ(Screen(), "");
    EXPECT_EQ(g_app.currentPlayer, 1);

    OnOpenPlayers();
    Activate(Entries()[2]);
    Activate("CANCEL");
    EXPECT_EQ(g_app.currentPlayer, 1);
}

// With no entry selected the current player stays: no index is made from the missing entry.
TEST_F(Players, WithoutASelectedEntryThePlayerStays)
{
    Start(3);
    g_app.currentPlayer = 2;
    OnOpenPlayers();
    menu->ClearSelection();
    Activate("DELETE");
    EXPECT_EQ(g_app.currentPlayer, 2);
    Activate("YES");
    EXPECT_EQ(g_app.lastPlayer, 2); // nothing deleted
    EXPECT_EQ(RecordNames(), (std::vector<std::string>{"P0", "P1", "P2"}));
    Activate("NO");
    menu->ClearSelection();
    Activate("OK");
    EXPECT_EQ(g_app.currentPlayer, 2);
}

// Deleting the player whose game is paused: the game's score enters the table under that
// player's name, and the game ends, so it can be neither resumed nor entered again.
TEST_F(Players, DeletingThePausedPlayerEndsAndRecordsItsGame)
{
    Start(3);
    g_app.currentPlayer = 1;
    g_app.gameState = GAME_STATE_PAUSE;
    menu->FindItem("RESUME")->visible = true;
    g_game.score = 4200;
    OnOpenPlayers();
    Activate("DELETE");
    Activate("YES");
    EXPECT_EQ(g_app.gameState, GAME_STATE_MENU);
    EXPECT_FALSE(menu->FindItem("RESUME")->visible);
    EXPECT_EQ(g_app.rememberedPlayer, 0);
    g_highScores.Load(HIGH_SCORES_FILE, 0);
    EXPECT_STREQ(g_highScores.names[0], "P1");
    EXPECT_STREQ(g_highScores.scores[0], "4200");

    // Outside a pause the table is not written.
    std::filesystem::remove(appDataDir + "/HighScores.dat");
    OnOpenPlayers();
    Activate("DELETE");
    Activate("YES");
    EXPECT_FALSE(std::filesystem::exists(appDataDir + "/HighScores.dat"));
}

// Deleting another player moves the paused player's record: the paused game stays its own.
TEST_F(Players, ThePausedGameFollowsItsPlayerWhenAnEarlierOneGoes)
{
    Start(4);
    g_app.currentPlayer = 3;
    g_app.gameState = GAME_STATE_PAUSE;
    OnOpenPlayers();
    Activate(Entries()[0]);
    Activate("DELETE");
    Activate("YES");
    EXPECT_EQ(g_app.gameState, GAME_STATE_PAUSE);
    EXPECT_EQ(g_app.rememberedPlayer, 2);
    Activate("CANCEL");
    EXPECT_EQ(g_app.currentPlayer, 2);
    EXPECT_STREQ(g_app.players[g_app.currentPlayer].name, "P3");
}
} // namespace
