// The help pages: which one is shown, their texts and counter, and the two pages of texts only
// (controls and credits).
#include "menu/help.h"

#include "engine/appstate.h"
#include "engine/font.h"
#include "game/game.h"
#include "menu/help_text.h"
#include "menu/menu.h"

#include <cstdio>

namespace
{
constexpr D3DCOLOR WHITE = 0xFFFFFFFF;
constexpr D3DCOLOR TITLE = 0xFFFFFFBB;

// The owners of the pages after the controls page, which the controls label owns.
constexpr int HELP_PAGE_IDS[HELP_PAGES - 1] = {43, 434, 4344, 43444, 434444, 4344444};

// How one text style is drawn. animatedAlpha and pulsing are used only when pulse is set; plain
// text ignores them.
struct SHelpStyleRow
{
    bool pulse; // the 2D kit's pulsing text
    bool animatedAlpha, pulsing;
    bool centred;
    float scale;
    D3DCOLOR colour;
};
// Indexed by EHelpStyle, so the rows must keep the order of that enum. STYLE_GLOW, for example, is
// 5 and takes the last row: animated alpha, left-aligned, scale 0.6.
constexpr SHelpStyleRow STYLES[] = {
    {false, false, false, false, 0.6f, WHITE}, {false, false, false, false, 0.6f, TITLE},
    {false, false, false, true, 0.6f, WHITE},  {true, false, true, true, 1.0f, TITLE},
    {true, false, true, true, 1.0f, WHITE},    {true, true, false, false, 0.6f, WHITE},
};

// The texts of one section and how many keys it has; the count is the upper limit HelpText checks
// a key against.
struct SHelpSectionRow
{
    const char (*texts)[GAME_TEXT_SIZE];
    int count;
};

// Keys 4 to 7 and 8 to 11 form two columns, paired by height: key 4 at x 270 and key 8 at x 490
// both stand at y 430.
constexpr SHelpLine CONTROLS[] = {
    {HELP_INFO, 1, 512, 300, STYLE_PULSE_TITLE}, {HELP_INFO, 2, 512, 360, STYLE_CENTRED},
    {HELP_INFO, 3, 512, 380, STYLE_CENTRED},     {HELP_INFO, 4, 270, 430, STYLE_TITLE},
    {HELP_INFO, 5, 270, 450, STYLE_TITLE},       {HELP_INFO, 6, 270, 470, STYLE_TITLE},
    {HELP_INFO, 7, 270, 490, STYLE_TITLE},       {HELP_INFO, 8, 490, 430, STYLE_WHITE},
    {HELP_INFO, 9, 490, 450, STYLE_WHITE},       {HELP_INFO, 10, 490, 470, STYLE_WHITE},
    {HELP_INFO, 11, 490, 490, STYLE_WHITE},      {HELP_INFO, 12, 512, 530, STYLE_PULSE_TITLE},
    {HELP_INFO, 13, 512, 590, STYLE_CENTRED},    {HELP_INFO, 14, 512, 610, STYLE_CENTRED},
};

// The keys do not follow the order on the screen: key 4 stands at y 600, below key 12 at y 550.
constexpr SHelpLine CREDITS[] = {
    {HELP_CREDITS, 1, 380, 300, STYLE_PULSE_WHITE},
    {HELP_CREDITS, 2, 380, 330, STYLE_PULSE_TITLE},
    {HELP_CREDITS, 3, 257, 379, STYLE_TITLE},
    {HELP_CREDITS, 7, 305, 400, STYLE_GLOW},
    {HELP_CREDITS, 5, 280, 425, STYLE_TITLE},
    {HELP_CREDITS, 8, 330, 445, STYLE_GLOW},
    {HELP_CREDITS, 6, 350, 465, STYLE_GLOW},
    {HELP_CREDITS, 10, 380, 485, STYLE_PULSE_WHITE},
    {HELP_CREDITS, 11, 380, 520, STYLE_PULSE_TITLE},
    {HELP_CREDITS, 12, 380, 550, STYLE_PULSE_TITLE},
    {HELP_CREDITS, 4, 400, 600, STYLE_TITLE},
    {HELP_CREDITS, 9, 445, 620, STYLE_GLOW},
    {HELP_CREDITS, 13, 160, 600, STYLE_TITLE},
    {HELP_CREDITS, 14, 280, 620, STYLE_GLOW},
};

constexpr float LOGO_X = 580, DEVELOPER_LOGO_Y = 295, PUBLISHER_LOGO_Y = 475, LOGO_SCALE = 0.45f;
constexpr float COUNTER_X = 860, COUNTER_X_LONGER = 830, COUNTER_Y = 295;

bool Showing(const CMenuItem* owner)
{
    // The owner is compared by address. A lookup that found no item gives null and counts as not
    // showing.
    return owner && g_menu->currentScreen == owner;
}

void DrawCredits()
{
    // Places and sizes are given for the 1024 x 768 layout and multiplied by the menu's scale:
    // with a scaleX of 1.25, x 580 becomes 725.
    const float sx = g_menu->scaleX, sy = g_menu->scaleY;
    g_font.DrawSprite(g_font.developerLogo, LOGO_X * sx, DEVELOPER_LOGO_Y * sy, LOGO_SCALE * sx,
                      LOGO_SCALE * sy, WHITE);
    g_font.DrawSprite(g_font.publisherLogo, LOGO_X * sx, PUBLISHER_LOGO_Y * sy, LOGO_SCALE * sx,
                      LOGO_SCALE * sy, WHITE);
    DrawHelpLines(CREDITS);
}

// "Page 3/7": the prefix of the text file, further left for the longer Russian word.
void DrawCounter(int page)
{
    char line[GAME_TEXT_SIZE + 8];
    // snprintf cuts a line that is too long, so the buffer is never overrun.
    std::snprintf(line, sizeof line, "%s%d/%d", g_game.versionTexts[8], page, HELP_PAGES);
    DrawHelpText(line, g_app.english ? COUNTER_X : COUNTER_X_LONGER, COUNTER_Y, STYLE_TITLE);
}
} // namespace

const char* HelpText(EHelpSection section, int key)
{
    // The rows must stand in the order of EHelpSection, which is the index. The result of HelpText
    // points into g_game's own texts and is no copy, so it must not be kept beyond them.
    const SHelpSectionRow sections[] = {
        {g_game.infoTexts, 14},   {g_game.bonusesTexts, 30}, {g_game.featuresTexts, 11},
        {g_game.blocksTexts, 15}, {g_game.creditsTexts, 14},
    };
    const SHelpSectionRow& s = sections[section];
    // Keys count from 1: key 14 of HELP_INFO reads element 13, while keys 0 and 15 give an empty
    // text.
    return key >= 1 && key <= s.count ? s.texts[key - 1] : "";
}

void DrawHelpText(const char* text, float x, float y, EHelpStyle style)
{
    const SHelpStyleRow& s = STYLES[style];
    const float sx = g_menu->scaleX, sy = g_menu->scaleY;
    if (s.pulse)
        g_font.DrawPulseText(s.animatedAlpha, s.pulsing, text, x * sx, y * sy, s.centred,
                             s.scale * sx, s.scale * sy, s.colour);
    else
        g_font.DrawText(text, x * sx, y * sy, s.centred, s.scale * sx, s.scale * sy, s.colour);
}

int ShownHelpPage()
{
    if (!g_menu || !g_menu->currentScreen)
        return 0;
    // Page 1 is found by its label, the text of the main menu's entry, and the other pages by
    // fixed ids.
    if (Showing(g_menu->FindItem(g_menu->Text(MENU_MAIN, 3))))
        return 1;
    for (int i = 0; i < HELP_PAGES - 1; ++i)
        if (Showing(g_menu->FindItemById(HELP_PAGE_IDS[i])))
            return i + 2;
    return 0;
}

void DrawHelpPage(int page, float frameTime)
{
    switch (page)
    {
    case 1:
        DrawHelpLines(CONTROLS);
        break;
    case 2:
    case 3:
    case 4:
        DrawBonusPage(page, frameTime);
        break;
    case HELP_FEATURES_PAGE:
        DrawFeaturesPage(frameTime);
        break;
    case 6:
        DrawBlocksPage(frameTime);
        break;
    case HELP_PAGES:
        DrawCredits();
        break;
    default:
        // Returns instead of breaking, so that page 0, which ShownHelpPage gives when no help page
        // is up, draws no counter either.
        return;
    }
    DrawCounter(page);
}
