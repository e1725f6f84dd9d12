// Callbacks of the players screens, level pages, high scores and the editor: declared
// until those screens are built.
#include "engine/pending.h"
#include "menu/menu.h"
#include "menu/menucallbacks.h"

void OnOpenPlayers()
{
    Pending("OnOpenPlayers");
}
void OnCreatePlayer()
{
    Pending("OnCreatePlayer");
}
void OnDeletePlayer()
{
    Pending("OnDeletePlayer");
}
void OnPlayersOk()
{
    Pending("OnPlayersOk");
}
void OnPlayersCancel()
{
    Pending("OnPlayersCancel");
}
void OnPlayerEntry()
{
    Pending("OnPlayerEntry");
}
void OnCreatePlayerOk()
{
    Pending("OnCreatePlayerOk");
}
void OnCreatePlayerCancel()
{
    Pending("OnCreatePlayerCancel");
}
void OnDeletePlayerOk()
{
    Pending("OnDeletePlayerOk");
}
void OnLevelPack1()
{
    Pending("OnLevelPack1");
}
void OnLevelPack2()
{
    Pending("OnLevelPack2");
}
void OnLevelPack3()
{
    Pending("OnLevelPack3");
}
void OnLevelPack4()
{
    Pending("OnLevelPack4");
}
void OnLevelCell()
{
    Pending("OnLevelCell");
}
void OnEndGame()
{
    Pending("OnEndGame");
}
void OnStartEditor()
{
    Pending("OnStartEditor");
}
