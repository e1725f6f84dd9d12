// The players screens: choosing, creating and deleting players, and the name typed for a new one.
#include "menu/players.h"

#include "engine/animation.h"
#include "engine/appstate.h"
#include "engine/font.h"
#include "engine/input.h"
#include "game/game.h"
#include "menu/highscores.h"
#include "menu/menu.h"
#include "menu/menucallbacks.h"
#include "menu/pause.h"

#include <cstring>

namespace
{
constexpr D3DCOLOR WHITE = 0xFFFFFFFF;
constexpr char TYPED_NONE = 0, TYPED_NO_CHARACTER = 1, TYPED_BACKSPACE = 14;

// The underscore behind the name being typed: its alpha and the way it moves.
float s_blink = 0.0f;
float s_blinkDirection = 1.0f;

CMenuItem* PlayersScreen()
{
    return g_menu->FindItem(g_menu->Text(MENU_MAIN, 8));
}

// The create button also owns the create screen.
CMenuItem* CreateButton()
{
    return g_menu->FindItem(g_menu->Text(MENU_PLAYERS, 1));
}

void ShowPlayersScreen()
{
    g_menu->SetScreen(g_menu->Text(MENU_MAIN, 8));
}

// The player of the selected entry; -1 when no entry is selected.
int SelectedPlayer()
{
    CMenuItem* screen = PlayersScreen();
    const int id = g_menu->GetSelectedPlayerId(screen);
    return id == 0 ? -1 : id - g_menu->GetFirstPlayerId(screen);
}

// That player's entry becomes the only selected item.
void SelectPlayer(int player)
{
    g_menu->ClearSelection();
    const int first = g_menu->GetFirstPlayerId(PlayersScreen());
    if (CMenuItem* entry = first ? g_menu->FindPlayerItemById(first + player) : nullptr)
        entry->selected = true;
}

void UpdateCreateButton()
{
    if (CMenuItem* create = CreateButton())
        create->SetDisabled(g_app.lastPlayer >= MAX_PLAYERS - 1);
}

// The record named on the create screen: the first one not in use.
SPlayer* NewPlayerRecord()
{
    const int p = g_app.currentPlayer;
    if (p < 0 || p >= MAX_PLAYERS || p != g_app.lastPlayer + 1)
        return nullptr;
    return &g_app.players[p];
}

// The paused game (if any) is given up: no game over, no Resume, the main menu.
void EndPausedGame()
{
    g_game.gameOver = false;
    ShowResumeButton(false);
    g_app.gameState = GAME_STATE_MENU;
}

void StartRecord(SPlayer& p)
{
    for (int set = 0; set < LEVEL_SET_COUNT; ++set)
    {
        p.currentLevel[set] = 1;
        p.bestLevel[set] = 1;
        p.completed[set] = 0;
    }
    p.savedLevel = 0;
    p.savedLevelSet = 0;
    p.savedScore = 0;
    p.savedLives = 0;
    p.savedSuperParts = 0;
}

// The deleting player's paused game: its score goes into the table under that player's name
// when it places, and the game ends so that it can neither go on nor be entered again.
void RecordDeletedPlayersGame(const SPlayer& deleted)
{
    g_app.rememberedPlayer = 0;
    g_game.gameOver = false;
    ShowResumeButton(false);
    g_highScores.Load(HIGH_SCORES_FILE, g_game.score);
    if (g_app.gameState != GAME_STATE_PAUSE)
        return;
    if (g_highScores.insertedRow >= 0)
    {
        g_highScores.NameInsertedRow(deleted.name);
        g_highScores.Save(HIGH_SCORES_FILE);
    }
    g_app.gameState = GAME_STATE_MENU;
}

// The records still in use move up in their order and the others are cleared; moved[p] is the
// new index of record p, -1 when it went. A record stays when it was in use and has a best level
// in set 1 or 2.
void CompactRecords(int (&moved)[MAX_PLAYERS])
{
    SPlayer kept[MAX_PLAYERS] = {};
    int count = 0;
    for (int p = 0; p < MAX_PLAYERS; ++p)
    {
        const SPlayer& record = g_app.players[p];
        const bool stays =
            p <= g_app.lastPlayer && (record.bestLevel[0] != 0 || record.bestLevel[1] != 0);
        moved[p] = stays ? count : -1;
        if (stays)
            kept[count++] = record;
    }
    std::memcpy(g_app.players, kept, sizeof kept);
    g_app.lastPlayer = count - 1;
}

void RebuildEntries()
{
    CMenuItem* screen = PlayersScreen();
    while (g_menu->RemovePlayerItem(screen))
    {
    }
    for (int p = 0; p <= g_app.lastPlayer; ++p)
        AddPlayerEntry(*g_menu, screen, p);
}
} // namespace

void AddPlayerEntry(CMenu& menu, CMenuItem* playersScreen, int player)
{
    char name[PLAYER_NAME_SIZE];
    std::memcpy(name, g_app.players[player].name, sizeof name);
    name[sizeof name - 1] = 0;
    menu.AddGrowItem(name, playersScreen, OnPlayerEntry, MENU_ITEM_PLAYER, 0, 0.0f, -200, 1.0f,
                     true, nullptr, true);
}

bool CreateScreenShown()
{
    return g_menu && g_menu->currentScreen && g_menu->currentScreen == CreateButton();
}

void TypePlayerName()
{
    if (!CreateScreenShown())
        return;
    SPlayer* player = NewPlayerRecord();
    if (!player)
        return;
    const char c = g_input.ReadTypedChar();
    if (c == TYPED_NONE || c == TYPED_NO_CHARACTER)
        return;
    char* name = player->name;
    const size_t length = strnlen(name, PLAYER_NAME_SIZE - 1);
    if (c == TYPED_BACKSPACE)
    {
        if (length > 0)
            name[length - 1] = 0;
        return;
    }
    if ((c == ' ' && length == 0) || length >= PLAYER_NAME_LENGTH)
        return;
    name[length] = c;
    name[length + 1] = 0;
}

void DrawPlayerNameEntry(float frameTime)
{
    PingPong(s_blinkDirection, 0.0f, 255.0f, 600.0f, s_blink, frameTime);
    if (!CreateScreenShown())
        return;
    const SPlayer* player = NewPlayerRecord();
    const char* name = player ? player->name : "";
    const float sx = g_menu->scaleX, sy = g_menu->scaleY;
    g_font.DrawText(name, 512.0f * sx, 400.0f * sy, true, 0.95f * sx, 0.95f * sy, WHITE);
    const D3DCOLOR underscore = static_cast<D3DCOLOR>(s_blink) << 24 | 0x00FFFFFFu;
    g_font.DrawText("_", (512.0f + 0.475f * FontTextWidth(name)) * sx, 400.0f * sy, false,
                    0.95f * sx, 0.95f * sy, underscore);
}

void OnOpenPlayers()
{
    UpdateCreateButton();
    SelectPlayer(g_app.currentPlayer);
    g_app.rememberedPlayer = g_app.currentPlayer;
    ShowPlayersScreen();
}

void OnCreatePlayer()
{
    if (!g_menu)
        return;
    UpdateCreateButton();
    if (g_app.lastPlayer >= MAX_PLAYERS - 1)
        return;
    g_app.currentPlayer = g_app.lastPlayer + 1;
    // A record not in use may still hold an old name: the new one starts empty.
    g_app.players[g_app.currentPlayer].name[0] = 0;
    g_menu->SetScreen(g_menu->Text(MENU_PLAYERS, 1));
}

// Without a selected entry the current player stays.
void OnDeletePlayer()
{
    const int selected = SelectedPlayer();
    if (selected >= 0)
        g_app.currentPlayer = selected;
    g_menu->SetScreen(g_menu->Text(MENU_PLAYERS, 2));
}

void OnPlayersOk()
{
    const int selected = SelectedPlayer();
    if (selected >= 0)
        g_app.currentPlayer = selected;
    g_menu->SetScreen("");
    if (g_app.currentPlayer != g_app.rememberedPlayer)
        EndPausedGame();
}

void OnPlayersCancel()
{
    g_app.currentPlayer = g_app.rememberedPlayer;
    g_menu->SetScreen("");
}

// A second click on the selected name confirms it.
void OnPlayerEntry()
{
    CMenuItem* screen = PlayersScreen();
    bool again = false;
    for (SPtrListNode* node = g_menu->items->head; node; node = node->next)
    {
        CMenuItem* item = static_cast<CMenuItem*>(node->item);
        if (item->parent != screen || item->type != MENU_ITEM_PLAYER)
            continue;
        if (item->hovered && item->selected)
            again = true;
        item->selected = item->hovered;
    }
    if (again)
        OnPlayersOk();
}

void OnCreatePlayerOk()
{
    SPlayer* player = NewPlayerRecord();
    if (!player)
        return;
    const bool named = player->name[0] != 0;
    if (named)
    {
        ++g_app.lastPlayer;
        StartRecord(*player);
        AddPlayerEntry(*g_menu, PlayersScreen(), g_app.currentPlayer);
        SelectPlayer(g_app.currentPlayer);
    }
    UpdateCreateButton();
    if (!named)
        g_menu->SetScreen(g_menu->Text(MENU_CREATE, 2));
    else if (g_app.currentPlayer == 0)
        g_menu->SetScreen(""); // the first player goes straight to the main menu
    else
        ShowPlayersScreen();
}

// The typed name goes; with players left the current one is again the one chosen before.
void OnCreatePlayerCancel()
{
    if (SPlayer* player = NewPlayerRecord())
        player->name[0] = 0;
    if (g_app.lastPlayer == -1)
    {
        g_menu->SetScreen(g_menu->Text(MENU_CREATE, 2));
        return;
    }
    g_app.currentPlayer = g_app.rememberedPlayer;
    ShowPlayersScreen();
}

void OnDeletePlayerOk()
{
    const int deleted = SelectedPlayer();
    if (g_app.lastPlayer < 0 || deleted < 0 || deleted > g_app.lastPlayer)
        return;
    const int remembered = g_app.rememberedPlayer;
    if (deleted == remembered)
        RecordDeletedPlayersGame(g_app.players[deleted]);
    g_app.currentPlayer = deleted;
    std::memset(&g_app.players[deleted], 0, sizeof(SPlayer));

    int moved[MAX_PLAYERS];
    CompactRecords(moved);
    // The paused game stays with its player wherever the record moved.
    if (deleted != remembered && remembered >= 0 && remembered < MAX_PLAYERS &&
        moved[remembered] >= 0)
        g_app.rememberedPlayer = moved[remembered];
    g_app.currentPlayer = 0;

    RebuildEntries();
    ShowPlayersScreen();
    UpdateCreateButton();
    SelectPlayer(0);
    if (g_app.lastPlayer == -1)
        OnCreatePlayer();
}
