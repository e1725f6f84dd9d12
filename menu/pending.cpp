// Callbacks of the players screens, level pages, options, high scores and the editor: they do
// nothing until those screens are built.
#include "engine/appstate.h"
#include "menu/menu.h"
#include "menu/menucallbacks.h"

void OnOpenPlayers() {}
void OnCreatePlayer() {}
void OnDeletePlayer() {}
void OnPlayersOk() {}
void OnPlayersCancel() {}
void OnPlayerEntry() {}
void OnCreatePlayerOk() {}
void OnCreatePlayerCancel() {}
void OnDeletePlayerOk() {}
void OnLevelPack1() {}
void OnLevelPack2() {}
void OnLevelPack3() {}
void OnLevelPack4() {}
void OnLevelCell() {}
void OnGraphicsApply() {}
void OnGraphicsCancel() {}
void OnEndGame() {}
void OnStartEditor() {}

// Only the layout so far: the shown graphics values come with the options screens.
void UpdateDisplayLayout()
{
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
