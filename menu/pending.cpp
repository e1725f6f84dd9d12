// Callbacks of the players screens, level pages, options, high scores and the editor: declared
// until those screens are built.
#include "engine/pending.h"
#include "engine/appstate.h"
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
void OnGraphicsApply()
{
    Pending("OnGraphicsApply");
}
void OnGraphicsCancel()
{
    Pending("OnGraphicsCancel");
}
void OnEndGame()
{
    Pending("OnEndGame");
}
void OnStartEditor()
{
    Pending("OnStartEditor");
}

// The menu's layout and the interface scales so far; the graphics screen's shown values and
// the backdrop scales come with the options screens.
void UpdateDisplayLayout()
{
    Pending("UpdateDisplayLayout values");
    if (!g_menu)
        return;
    const float width = static_cast<float>(g_app.displayMode.Width);
    const float height = static_cast<float>(g_app.displayMode.Height);
    const float heightCorrection = g_app.windowed ? static_cast<float>(g_app.heightCorrection) : 0;
    g_menu->SetLayout(width, height - heightCorrection);
    g_app.uiScaleX = g_menu->scaleX;
    g_app.uiScaleY = g_menu->scaleY;
    g_menu->UpdateSliderKnobs();
}
