// The editor's overlay: the keys with the values they change, the current file and the bonus
// counts, written with the editor's font at screen pixels.
#include "editor/editor.h"
#include "editor/editorframe.h"
#include "engine/appstate.h"
#include "engine/gdifont.h"
#include "game/field.h"

#include <cstdio>
#include <vector>

namespace
{

constexpr DWORD FILTERED = GDIFONT_FILTERED;
// Colours are packed as 0xAARRGGBB; the top byte 0xFF makes the text fully opaque.
constexpr D3DCOLOR YELLOW = 0xFFFFFF00, GREEN = 0xFF00FF00, WHITE = 0xFFFFFFFF, RED = 0xFFFF0000,
                   CYAN = 0xFF00FFFF;

// A line at (x, y): its text as it is, or a format of one whole number.
struct SOverlayLine
{
    // x counts from the left edge in LEFT_LINES but is a distance back from the right edge in
    // RIGHT_LINES; y is taken as it stands in both.
    float x, y;
    D3DCOLOR colour;
    // With a value function this is a printf format and must hold exactly one %i; without one it
    // is printed through "%s", so a percent sign would stay literal.
    const char* text;
    int (*value)(const CEditor&);
};

// Picks one channel of a packed colour: shift 24 gives alpha, 16 red, 8 green and 0 blue. For
// 0xFF007FFF and shift 8 the result is 0x7F, shown as 127.
int Byte(D3DCOLOR c, int shift)
{
    return int((c >> shift) & 0xFF);
}

// The lambdas capture nothing, so they convert to the plain function pointer in SOverlayLine.
// Lines that need a string, a fraction or several numbers do not fit that signature and are made
// in AddValues.
const SOverlayLine LEFT_LINES[] = {
    {15, 10, YELLOW, "Quorvex 2: EDITOR", nullptr},
    {200, 10, 0xFFFF7F00, "Cubes: %i", [](const CEditor& e) { return int(e.blockCount); }},
    {15, 40, YELLOW, "[4- 6+] texture coordinate x: %i",
     [](const CEditor& e) { return int(e.textureColumn); }},
    {15, 65, YELLOW, "[2- 8+] texture coordinate y: %i",
     [](const CEditor& e) { return int(e.textureRow); }},
    {15, 95, GREEN, "[q- w+] Type of block: %i", [](const CEditor& e) { return int(e.type); }},
    {15, 120, GREEN, "[t] Texture: %i", [](const CEditor&) { return g_field.basePlaneIndex; }},
    {15, 150, CYAN, "[z- a+] Alpha: %i", [](const CEditor& e) { return Byte(e.colour, 24); }},
    {15, 175, RED, "[x- s+] Red: %i", [](const CEditor& e) { return Byte(e.colour, 16); }},
    {15, 200, GREEN, "[c- d+] Green: %i", [](const CEditor& e) { return Byte(e.colour, 8); }},
    {15, 225, 0xFF007FFF, "[v- f+] Blue: %i", [](const CEditor& e) { return Byte(e.colour, 0); }},
    {15, 255, YELLOW, "[j- u+] Field: x: %i", [](const CEditor& e) { return int(e.fieldWidth); }},
    {15, 280, YELLOW, "[k- i+] Field: y: %i", [](const CEditor& e) { return int(e.fieldHeight); }},
    {15, 305, YELLOW, "[l- o+] Field: z: %i", [](const CEditor& e) { return int(e.fieldDepth); }},
    {15, 375, YELLOW, "[F5- F6+] Change level", nullptr},
    {15, 400, YELLOW, "[F8] Save level", nullptr},
    {15, 425, WHITE, "Current level: %i", [](const CEditor& e) { return int(e.fileIndex) + 1; }},
    {15, 500, WHITE, "[l_ctrl / r_ctrl]: Set current texture/color", nullptr},
    {15, 525, YELLOW, "[ space ]: change current type and color", nullptr},
    {15, 550, GREEN, "[ F9 ]: create invisible blocks", nullptr},
    {15, 575, GREEN, "[ F10 ]: create transparent blocks", nullptr},
    {15, 600, GREEN, "[ 0 ]: destroy all transparent blocks", nullptr},
    {15, 625, WHITE, "[ N ]: block will be moving to the left (<-)", nullptr},
    {15, 650, WHITE, "[ M ]: block will be moving to the right (->)", nullptr},
    {15, 675, YELLOW, "[ 1,2,3,4 ]: all blocks will be replace to: 1-left, 2-right, 3-up, 4-down",
     nullptr},
    {15, 700, CYAN, "[ Y ]: Select water on/off: %i",
     [](const CEditor& e) { return int(e.water); }},
    {15, 725, WHITE, "[ NUMPAD5 ]: Set color to white", nullptr},
    {15, 747, WHITE, "[ NUMPAD0 ]: Change texture file: %i",
     [](const CEditor& e) { return int(e.secondAtlas); }},
};

// Measured from the right edge of the screen.
const SOverlayLine RIGHT_LINES[] = {
    {290, 659, YELLOW, "[ F2 ]: Remove selected local bonuses", nullptr},
    {290, 681, YELLOW, "[ F3 ]: Remove all local bonuses", nullptr},
    {290, 703, YELLOW, "[ F4 ]: Remove all bonuses", nullptr},
    {290, 725, YELLOW, "[F11- F12+]: Add/remove bonus", nullptr},
    {290, 747, YELLOW, "[Insert- Delete+]: Change bonus", nullptr},
};

// Indexed by bonus kind, in the same order as CEditor's bonusCounts. A new kind needs its label at
// the matching index, with one %i: a missing entry would be a null format in AddBonuses.
const char* const KIND_LABELS[EDITOR_BONUS_KINDS] = {
    "Missile - %i",   "Triple - %i",   "Magnet - %i",   "F.Ball - %i",  "M.Gun - %i",
    "Gun - %i",       "S.Ball - %i",   "L.Ball - %i",   "Incr. - %i",   "Decr. - %i",
    "Sp. Up - %i",    "Sp. Down - %i", "Bomber - %i",   "Life - %i",    "Wave - %i",
    "Dot Con. - %i",  "Random - %i",   "Mills - %i",    "S +1000 - %i", "Next - %i",
    "N.Ball - %i",    "Cr.Ball - %i",  "Shield - %i",   "S +2000 - %i", "S +3000 - %i",
    "Doub.Ball - %i", "Hexagon - %i",  "Ion Can. - %i", "Battery - %i",
};

// Row height of the list of kinds: kind k stands at 17 * (k + 1), so kind 0 is at 17 and kind 28
// at 493, just above the sum at 514.25.
constexpr float KIND_LINE = 17;
// Both x values are distances from the right edge, which puts the mark 15 pixels left of the
// labels.
constexpr float KIND_X = 110, MARK_X = 125, SUM_Y = 514.25f;

// Copies the text into the line, cut to EDITOR_TEXT_SIZE - 1 characters and always terminated. The
// "%s" matters: the text is already formatted and may hold a folder or level name with a percent
// sign in it.
void Add(std::vector<SEditorText>& lines, float x, float y, D3DCOLOR colour, const char* text)
{
    SEditorText line{x, y, colour, {}};
    std::snprintf(line.text, sizeof line.text, "%s", text);
    lines.push_back(line);
}

// The caller passes the final x because only it knows which edge the table is measured from; the
// line's own x is not read here.
void AddLine(std::vector<SEditorText>& lines, const CEditor& e, const SOverlayLine& line, float x)
{
    char text[EDITOR_TEXT_SIZE];
    if (line.value)
        std::snprintf(text, sizeof text, line.text, line.value(e));
    else
        std::snprintf(text, sizeof text, "%s", line.text);
    Add(lines, x, line.y, line.colour, text);
}

// Adds the left table, then the lines whose values are not one whole number.
void AddValues(std::vector<SEditorText>& lines, const CEditor& e, float fps)
{
    for (const SOverlayLine& line : LEFT_LINES)
        AddLine(lines, e, line, line.x);
    char text[EDITOR_TEXT_SIZE];
    std::snprintf(text, sizeof text, "fps: %.02f", double(fps));
    Add(lines, 310, 10, 0xFF7FFF00, text);
    std::snprintf(text, sizeof text, "Cube position: ( %i, %i, %i )", int(e.column), int(e.row),
                  int(e.layer));
    Add(lines, 15, 340, GREEN, text);
    // The escaped backslash prints once, so a folder named "abc" would read "..\abc".
    std::snprintf(text, sizeof text, "Current directory: ..\\%s", EditorFolder());
    Add(lines, 15, 450, WHITE, text);
    std::snprintf(text, sizeof text, "Current name: %s", e.CurrentName());
    Add(lines, 15, 475, WHITE, text);
}

// w is the usable screen width: at 1024 a table x of 290 becomes 734.
void AddBonuses(std::vector<SEditorText>& lines, const CEditor& e, float w)
{
    for (const SOverlayLine& line : RIGHT_LINES)
        AddLine(lines, e, line, w - line.x);
    // Uses the same row formula as the list below, so the mark stays level with the selected kind;
    // kind 3 gives y = 68 for both.
    Add(lines, w - MARK_X, KIND_LINE * float(e.selectedKind + 1), RED, ">");
    char text[EDITOR_TEXT_SIZE];
    std::snprintf(text, sizeof text, "SUM: %i", int(e.bonusSum));
    Add(lines, w - KIND_X, SUM_Y, RED, text);
    for (int k = 0; k < EDITOR_BONUS_KINDS; k++)
    {
        std::snprintf(text, sizeof text, KIND_LABELS[k], int(e.bonusCounts[k]));
        Add(lines, w - KIND_X, KIND_LINE * float(k + 1), YELLOW, text);
    }
}

} // namespace

// Only builds the lines and draws nothing, so it needs neither the device nor the font. The order
// of the result is the drawing order.
std::vector<SEditorText> EditorOverlayLines(const CEditor& e, float screenWidth, float fps)
{
    std::vector<SEditorText> lines;
    AddValues(lines, e, fps);
    AddBonuses(lines, e, screenWidth);
    return lines;
}

void DrawEditorOverlay(const CEditor& e)
{
    // Without the editor's font there is nothing to draw with, and the overlay is skipped.
    if (!g_editorFont)
        return;
    // Both operands are unsigned, so each is made a float before the subtraction; a correction
    // larger than the width would otherwise wrap to a huge number.
    const float w = float(g_app.displayMode.Width) - float(g_app.widthCorrection);
    for (const SEditorText& line : EditorOverlayLines(e, w, g_app.fps))
        g_editorFont->DrawText(line.x, line.y, line.colour, line.text, FILTERED);
}
