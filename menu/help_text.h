// What the help pages share: their texts, named by section and key of the text file and drawn
// in the page's styles at places of the 1024 x 768 layout.
#pragma once

enum EHelpSection
{
    HELP_INFO,
    HELP_BONUSES,
    HELP_FEATURES,
    HELP_BLOCKS,
    HELP_CREDITS,
};

enum EHelpStyle
{
    STYLE_WHITE,       // left-aligned, 0.6
    STYLE_TITLE,       // left-aligned, 0.6, pale yellow
    STYLE_CENTRED,     // centred, 0.6
    STYLE_PULSE_TITLE, // pulsing, centred, 1, pale yellow
    STYLE_PULSE_WHITE, // pulsing, centred, 1
    STYLE_GLOW,        // fading in and out, left-aligned, 0.6
};

struct SHelpLine
{
    EHelpSection section;
    int key; // item_key
    float x, y;
    EHelpStyle style;
};

// item_key of the section; empty when the section has no such key.
const char* HelpText(EHelpSection section, int key);
void DrawHelpText(const char* text, float x, float y, EHelpStyle style);
template <int N> void DrawHelpLines(const SHelpLine (&lines)[N])
{
    for (const SHelpLine& l : lines)
        DrawHelpText(HelpText(l.section, l.key), l.x, l.y, l.style);
}

// The exhibit pages.
void DrawBonusPage(int page, float frameTime); // pages 2 to 4
void DrawFeaturesPage(float frameTime);
void DrawBlocksPage(float frameTime);
