// The options screens: the graphics screen's choices, shown from the application's settings and
// applied by a rebuild of the device, and the display layout of the menu and the interface.
// The sliders of the controls and audio screens take effect while dragged (the hit test).
#include "engine/appstate.h"
#include "engine/input.h"
#include "game/game.h"
#include "menu/menu.h"
#include "menu/menucallbacks.h"

#include <cstdio>
#include <cstring>

namespace
{
// The graphics screen's items, by their key in its section.
constexpr int WINDOW_MODE_LIST = 1, RESOLUTION_LIST = 2, COLOUR_DEPTH_LIST = 3, APPLY_BUTTON = 4;
// The options screen's button that owns the graphics screen, and the main screen's resume.
constexpr int GRAPHICS_BUTTON = 1;
constexpr int RESUME_BUTTON = 6;

CMenuItem* GraphicsScreen()
{
    return g_menu->FindItem(g_menu->Text(MENU_OPTIONS, GRAPHICS_BUTTON));
}

// An item of the graphics screen with the text of that key (null when the screen has none).
CMenuItem* GraphicsItem(int key)
{
    const CMenuItem* screen = GraphicsScreen();
    if (!screen)
        return nullptr;
    const char* label = g_menu->Text(MENU_GRAPHICS, key);
    for (SPtrListNode* node = g_menu->items->head; node; node = node->next)
    {
        CMenuItem* item = static_cast<CMenuItem*>(node->item);
        if (item->parent == screen && item->type != MENU_ITEM_HEADER &&
            std::strcmp(item->label, label) == 0)
            return item;
    }
    return nullptr;
}

void ShowValue(int key, const char* text)
{
    if (CMenuItem* list = GraphicsItem(key))
        std::snprintf(list->valueText, sizeof list->valueText, "%s", text);
}

const char* ShownValue(int key)
{
    const CMenuItem* list = GraphicsItem(key);
    return list ? list->valueText : "";
}

// The graphics screen's three lists show the application's choices.
void ShowDisplayChoices()
{
    ShowValue(WINDOW_MODE_LIST, g_menu->Text(MENU_FULLSCREEN, g_app.windowed ? 2 : 1));
    if (g_app.modeIndex >= 0 && g_app.modeIndex < g_app.modeCount)
        ShowValue(RESOLUTION_LIST, g_app.modeNames[g_app.modeIndex]);
    if (g_app.has32Bit)
        ShowValue(COLOUR_DEPTH_LIST, g_app.use32Bit ? "32" : "16");
}

// The entry named as the resolution list shows, among the 32-bit entries when 32-bit colour is
// chosen and available, else among the 16-bit ones; the selection stays when none matches.
void SelectShownMode()
{
    const bool in32 = g_app.use32Bit && g_app.has32Bit;
    const int first = in32 ? g_app.modeCount16 : 0;
    const int end = in32 ? g_app.modeCount : g_app.modeCount16;
    const char* name = ShownValue(RESOLUTION_LIST);
    for (int i = first; i < end && i < MODE_NAME_COUNT; ++i)
        if (std::strncmp(g_app.modeNames[i], name, MODE_NAME_LENGTH) == 0)
        {
            g_app.modeIndex = i;
            return;
        }
}

bool ChoicesApplied()
{
    return g_app.modeIndex == g_app.appliedModeIndex && g_app.windowed == g_app.appliedWindowed &&
           g_app.has32Bit == g_app.appliedHas32Bit;
}

void HideResume()
{
    if (CMenuItem* resume = g_menu->FindItem(g_menu->Text(MENU_MAIN, RESUME_BUTTON)))
        resume->visible = false;
}
} // namespace

void UpdateDisplayLayout()
{
    const float width = static_cast<float>(g_app.displayMode.Width);
    const float height = static_cast<float>(g_app.displayMode.Height);
    const float widthCorrection = g_app.windowed ? static_cast<float>(g_app.widthCorrection) : 0;
    const float heightCorrection = g_app.windowed ? static_cast<float>(g_app.heightCorrection) : 0;
    const float usableWidth = width - widthCorrection, usableHeight = height - heightCorrection;
    g_app.backdropScaleX = usableWidth / 1024.0f;
    g_app.backdropScaleY = usableHeight / 768.0f;
    g_app.layoutScale800X = usableWidth * 0.00125f;
    g_app.layoutScale600Y = usableHeight * 0.0016666667f;
    g_app.uiScaleX = width / 1024.0f;
    g_app.uiScaleY = usableHeight / 768.0f;
    if (!g_menu)
        return;
    ShowDisplayChoices();
    g_menu->SetLayout(width, usableHeight);
    g_menu->UpdateSliderKnobs();
}

void OnGraphicsApply()
{
    HideResume();
    g_app.windowed =
        std::strcmp(ShownValue(WINDOW_MODE_LIST), g_menu->Text(MENU_FULLSCREEN, 1)) != 0;
    g_app.use32Bit = std::strcmp(ShownValue(COLOUR_DEPTH_LIST), "16") != 0;
    SelectShownMode();
    if (ChoicesApplied())
        return;
    CMenuItem* graphics = GraphicsScreen();
    if (g_app.gameState == GAME_STATE_PAUSE && graphics && g_menu->currentScreen == graphics)
    {
        // Applying ends the paused game: the apply screen asks first.
        g_menu->currentScreen = GraphicsItem(APPLY_BUTTON);
        g_input.SetMouseExclusive(false);
        return;
    }
    g_menu->currentScreen = graphics;
    g_input.SetMouseExclusive(false);
    g_app.gameState = GAME_STATE_MENU;
    g_game.newGame = true;
    // The application rebuilds the device in the chosen mode, then the layout follows it.
    g_app.rebuildRequest = true;
}

void OnGraphicsCancel()
{
    g_app.windowed = g_app.appliedWindowed;
    g_app.modeIndex = g_app.appliedModeIndex;
    g_app.has32Bit = g_app.appliedHas32Bit;
    ShowDisplayChoices();
    const CMenuItem* graphics = GraphicsScreen();
    g_menu->currentScreen = graphics ? graphics->parent : nullptr;
}
