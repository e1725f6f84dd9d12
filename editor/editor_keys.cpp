// The editor's keys, asked in a fixed order once per frame (several can act in one frame), and
// the new level that entering the editor and the last file give.
#include "editor/editor.h"
#include "editor/editorblocks.h"
#include "engine/appstate.h"
#include "engine/input.h"
#include "game/blocktypes.h"
#include "game/field.h"
#include "game/levelfile.h"

#include <algorithm>
#include <cstdio>

namespace
{

// Once per frame HandleKeys walks the table of key and function pairs and runs the function of
// each key reported pressed. The editor object is itself the cursor block, so the functions change
// its type, colour, texture and cell, or act on the placed block found at its position. Cell and
// world position have to move together, because blocks are looked up by position. The bonus counts
// and their sum also change as a pair, and saving later deals them out over the blocks. The file
// keys step an index through the folder, and the index one past the last file stands for a new,
// empty level.
constexpr int TEXTURE_CELLS = 8; // per row and column of a block sheet
constexpr int LAST_TYPE = BLOCK_TYPE_COUNT - 1;
constexpr BYTE OPAQUE_ALPHA = 0xFF, TRANSPARENT_ALPHA = 0x78, SHOWN_HIDDEN_ALPHA = 0x40;
constexpr int RED = 16, GREEN = 8, BLUE = 0; // shifts of the colour channels
constexpr int CHANNEL_STEP = 4;

D3DCOLOR WithAlpha(D3DCOLOR c, BYTE alpha)
{
    return (c & 0x00FFFFFF) | D3DCOLOR(alpha) << 24;
}

BYTE Alpha(D3DCOLOR c)
{
    return BYTE(c >> 24);
}

// Both colours get the same value, which ends the state where colour has alpha 0 and savedColour
// 0x40. An alpha of 0x40 in colour is still written to the file as hidden.
void SetCursorColour(CEditor& e, D3DCOLOR c)
{
    e.colour = e.savedColour = c;
    e.UpdateCursorMaterial(c);
}

// The cursor's cells kept inside the field after its type changed, position following.
void FitCursor(CEditor& e)
{
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires; a
    // cursor larger than the field goes to cell 0. With a field 10 wide, a cursor of 2 columns at
    // column 9 goes to column 8.
    const int column = std::clamp(int(e.column), 0, std::max(0, e.fieldWidth - e.CellColumns()));
    const int row = std::clamp(int(e.row), 0, std::max(0, e.fieldHeight - e.CellRows()));
    const int layer = std::clamp(int(e.layer), 0, std::max(0, e.fieldDepth - e.CellLayers()));
    // The position moves by the difference to the old cell, so this must come before the cells are
    // overwritten. One column is 12 units in x; a row or a layer is 6 units towards negative y or
    // z.
    e.position.x += 12.0f * (float(column) - e.column);
    e.position.y -= 6.0f * (float(row) - e.row);
    e.position.z -= 6.0f * (float(layer) - e.layer);
    e.column = float(column);
    e.row = float(row);
    e.layer = float(layer);
}

// A new cursor type: opaque, its size and parts, inside the field.
void TakeCursorType(CEditor& e)
{
    // The size must be set before FitCursor, which reads the cell extents of the new type.
    SetCursorColour(e, WithAlpha(e.colour, OPAQUE_ALPHA));
    SetSizeByType(e);
    e.subsetCount = CursorTwoParts(e.type) ? 2 : 1;
    FitCursor(e);
}

CBlock* BlockAtCursor(const CEditor& e)
{
    // Null when no block is there, so callers test the result.
    return g_editorField.FindBlockAt(e.position);
}

// Positive means towards higher columns or rows; alongX chooses columns over rows. Callers first
// check the bounds, so that no block is pushed out of the field.
void Shift(bool positive, bool alongX)
{
    g_editorField.ShiftAll(positive, alongX);
    MarkEditorGrid();
}

void ShiftLeft(CEditor&)
{
    D3DXVECTOR3 min, max;
    g_editorField.GetGridBounds(min, max);
    if (min.x > 0)
        Shift(false, true);
}

void ShiftRight(CEditor& e)
{
    D3DXVECTOR3 min, max;
    g_editorField.GetGridBounds(min, max);
    // The bounds are cell indices: in a field 10 wide the blocks may move right while the highest
    // column is below 9.
    if (max.x < float(e.fieldWidth - 1))
        Shift(true, true);
}

void ShiftUp(CEditor&)
{
    D3DXVECTOR3 min, max;
    g_editorField.GetGridBounds(min, max);
    if (min.y > 0)
        Shift(false, false);
}

void ShiftDown(CEditor& e)
{
    D3DXVECTOR3 min, max;
    g_editorField.GetGridBounds(min, max);
    if (max.y < float(e.fieldHeight - 1))
        Shift(true, false);
}

void Save(CEditor& e)
{
    // The result can be dropped because SaveLevel shows its own message on failure.
    e.SaveLevel(EditorFolder());
}

void TakeTexture(CEditor& e)
{
    if (const CBlock* b = BlockAtCursor(e))
    {
        e.textureColumn = b->textureColumn;
        e.textureRow = b->textureRow;
        e.secondAtlas = b->secondAtlas;
    }
}

// The saved colour is taken because a hidden block keeps a visible alpha of 0x40 there.
void TakeColour(CEditor& e)
{
    if (const CBlock* b = BlockAtCursor(e))
        SetCursorColour(e, b->savedColour);
}

void PreviousFile(CEditor& e)
{
    if (e.fileIndex <= 0)
        return;
    e.fileIndex--;
    e.LoadLevel(EditorFolder());
}

void NextFile(CEditor& e)
{
    // With three files, the step from index 2 to 3 finds no file to load, and the test below then
    // starts an empty level. Pressing the key again there clears the field once more, along with
    // any unsaved blocks.
    if (e.fileIndex < e.fileCount)
    {
        e.fileIndex++;
        e.LoadLevel(EditorFolder());
    }
    if (e.fileIndex >= e.fileCount)
        e.NewLevel(true);
}

bool LevelSetPresent(int set)
{
    // The first set is always present, which guarantees that the search loop in NextLevelSet ends.
    const bool present[LEVEL_SET_COUNT] = {true, g_app.hasLevelSet2, g_app.hasLevelSet3,
                                           g_app.hasLevelSet4};
    return set >= 0 && set < LEVEL_SET_COUNT && present[set];
}

// The next level set that is there, for the whole game.
void NextLevelSet(CEditor& e)
{
    // With no other set present the search comes back to set 0, and its first file is loaded
    // again.
    int set = g_app.levelSet;
    do
        set = set + 1 < LEVEL_SET_COUNT ? set + 1 : 0;
    while (!LevelSetPresent(set));
    g_app.levelSet = set;
    e.fileCount = CountLevelFiles(EditorFolder());
    e.fileIndex = 0;
    e.LoadLevel(EditorFolder());
}

// The cursor becomes the block at it: colour, type and texture, shown in its saved colour.
void TakeBlock(CEditor& e)
{
    const CBlock* b = BlockAtCursor(e);
    if (!b)
        return;
    e.colour = b->colour;
    e.type = b->type;
    e.textureWord = b->textureWord;
    e.textureColumn = b->textureColumn;
    e.textureRow = b->textureRow;
    e.secondAtlas = b->secondAtlas;
    e.water = b->water;
    e.UpdateCursorMaterial(e.colour);
    SetSizeByType(e);
    e.subsetCount = CursorTwoParts(e.type) ? 2 : 1;
    FitCursor(e);
    e.colour = e.savedColour = b->savedColour;
}

void PlaceOrRemove(CEditor& e)
{
    e.PlaceOrRemoveBlock();
}

// Only the wanted count changes here; the blocks keep their bonuses until DistributeBonuses deals
// them again on saving.
void FewerBonuses(CEditor& e)
{
    if (e.bonusCounts[e.selectedKind] <= 0)
        return;
    e.bonusCounts[e.selectedKind]--;
    e.bonusSum--;
}

void MoreBonuses(CEditor& e)
{
    // A block holds one bonus, so the sum may not be raised past the number of blocks.
    if (e.bonusSum >= e.blockCount)
        return;
    e.bonusCounts[e.selectedKind]++;
    e.bonusSum++;
}

// The selection stops at either end instead of wrapping, so it stays a valid index into
// bonusCounts.
void PreviousKind(CEditor& e)
{
    e.selectedKind = std::max(0, e.selectedKind - 1);
}

void NextKind(CEditor& e)
{
    e.selectedKind = std::min(EDITOR_BONUS_KINDS - 1, e.selectedKind + 1);
}

// The block at the cursor takes the selected kind as its own bonus, in place of the one it had.
void PlaceLocalBonus(CEditor& e)
{
    CBlock* b = BlockAtCursor(e);
    if (!b)
        return;
    // The old bonus leaves the counts whether it was dealt or local. Replacing kind 2 by kind 5
    // lowers one count, raises the other and leaves the sum as it was.
    const int had = EditorBonusKind(b->bonus);
    if (had >= 0)
    {
        e.bonusCounts[had]--;
        e.bonusSum--;
    }
    // The offset marks the bonus as local, so DistributeBonuses leaves it on this block and deals
    // one fewer of its kind.
    b->bonus = e.selectedKind + EDITOR_LOCAL_BONUS;
    e.bonusCounts[e.selectedKind]++;
    e.bonusSum++;
}

void RemoveAll(CEditor& e)
{
    e.RemoveAllBonuses();
}

void RemoveLocal(CEditor& e)
{
    e.RemoveLocalBonuses();
}

void RemoveSelectedLocal(CEditor& e)
{
    e.RemoveSelectedLocalBonuses();
}

void FillHidden(CEditor& e)
{
    e.FillBelowBlocks(0);
}

void FillTransparent(CEditor& e)
{
    e.FillBelowBlocks(TRANSPARENT_ALPHA);
}

void DestroyTransparent(CEditor& e)
{
    e.DestroyTransparentBlocks();
}

// A block of one cell at the cursor slides the given way in play.
void SetSliding(CEditor& e, float x)
{
    CBlock* b = BlockAtCursor(e);
    if (!b || b->IsLarge())
        return;
    // The file keeps the direction plus 10, so left is written as 9 and right as 11; reading
    // derives the moving flag from a difference of at least 1.
    b->moving = 1;
    b->direction = D3DXVECTOR3(x, 0, 0);
}

void SlideLeft(CEditor& e)
{
    SetSliding(e, -1);
}

void SlideRight(CEditor& e)
{
    SetSliding(e, 1);
}

void CursorRight(CEditor& e)
{
    // The cursor's far edge is tested, not its first cell: 2 columns wide in a field of 10, it
    // stops at column 8.
    if (int(e.column) + e.CellColumns() >= e.fieldWidth)
        return;
    e.column++;
    e.position.x += 12;
}

void CursorLeft(CEditor& e)
{
    if (e.column <= 0)
        return;
    e.column--;
    e.position.x -= 12;
}

void CursorDown(CEditor& e)
{
    if (int(e.row) + e.CellRows() >= e.fieldHeight)
        return;
    // Rows count downwards while y points up, hence the opposite signs.
    e.row++;
    e.position.y -= 6;
}

void CursorUp(CEditor& e)
{
    if (e.row <= 0)
        return;
    e.row--;
    e.position.y += 6;
}

void CursorBack(CEditor& e)
{
    if (e.layer <= 0)
        return;
    e.layer--;
    e.position.z += 6;
}

void CursorForward(CEditor& e)
{
    if (int(e.layer) + e.CellLayers() >= e.fieldDepth)
        return;
    e.layer++;
    e.position.z -= 6;
}

// Opaque, then transparent, then hidden (shown with alpha 0x40); a block of several hit points
// stays as it is.
void AlphaDown(CEditor& e)
{
    if (EditorHitPoints(e.type) > 1)
        return;
    if (Alpha(e.colour) == OPAQUE_ALPHA)
        e.colour = e.savedColour = WithAlpha(e.colour, TRANSPARENT_ALPHA);
    else
    {
        // The two colours part here: alpha 0 marks the block hidden, while the saved colour keeps
        // 0x40 so that the cursor can still be seen.
        e.colour = WithAlpha(e.colour, 0);
        e.savedColour = WithAlpha(e.savedColour, SHOWN_HIDDEN_ALPHA);
    }
    e.UpdateCursorMaterial(e.savedColour);
}

void AlphaUp(CEditor& e)
{
    // The saved alpha is read because a hidden cursor's own is 0. Repeated presses go from 0x40 to
    // 0x78 to 0xFF.
    const BYTE alpha = Alpha(e.savedColour) > SHOWN_HIDDEN_ALPHA ? OPAQUE_ALPHA : TRANSPARENT_ALPHA;
    SetCursorColour(e, WithAlpha(e.savedColour, alpha));
}

// One colour channel by the step, modulo 256; the alpha is the saved colour's.
void Channel(CEditor& e, int shift, int step)
{
    // A negative step wraps as an unsigned number, and the mask brings it back to one byte: 0x02
    // less 4 gives 0xFE. The mask also drops the channels above the chosen one.
    const DWORD value = ((e.colour >> shift) + DWORD(step)) & 0xFF;
    const D3DCOLOR rgb = (e.colour & 0x00FFFFFF & ~(0xFFu << shift)) | value << shift;
    SetCursorColour(e, (e.savedColour & 0xFF000000) | rgb);
}

void LessRed(CEditor& e)
{
    Channel(e, RED, -CHANNEL_STEP);
}
void MoreRed(CEditor& e)
{
    Channel(e, RED, CHANNEL_STEP);
}
void LessGreen(CEditor& e)
{
    Channel(e, GREEN, -CHANNEL_STEP);
}
void MoreGreen(CEditor& e)
{
    Channel(e, GREEN, CHANNEL_STEP);
}
void LessBlue(CEditor& e)
{
    Channel(e, BLUE, -CHANNEL_STEP);
}
void MoreBlue(CEditor& e)
{
    Channel(e, BLUE, CHANNEL_STEP);
}

void NextType(CEditor& e)
{
    e.type = e.type >= LAST_TYPE ? 0 : e.type + 1;
    TakeCursorType(e);
}

void PreviousType(CEditor& e)
{
    e.type = e.type <= 0 ? LAST_TYPE : e.type - 1;
    TakeCursorType(e);
}

void NextBackground(CEditor&)
{
    g_field.backgroundIndex =
        g_field.backgroundIndex + 1 < FIELD_BACKGROUNDS ? g_field.backgroundIndex + 1 : 0;
}

void NextBasePlane(CEditor&)
{
    g_field.basePlaneIndex =
        g_field.basePlaneIndex + 1 < FIELD_BASE_PLANES ? g_field.basePlaneIndex + 1 : 0;
}

void ToggleWater(CEditor& e)
{
    e.water = !e.water;
}

void ToggleSheet(CEditor& e)
{
    // On saving, the second sheet is written as 100 added to the texture row, so row 3 becomes
    // 103.
    e.secondAtlas = !e.secondAtlas;
}

void White(CEditor& e)
{
    e.savedColour = 0xFFFFFFFF;
    e.SetColor(0xFFFFFFFF);
}

// A texture cell coordinate one step on, around the sheet's eight cells.
void Around(INT& cell, int step)
{
    // The sheet size is added first because the remainder of a negative number would be negative:
    // from 0 a step back gives 7.
    cell = (cell + step + TEXTURE_CELLS) % TEXTURE_CELLS;
}

void TextureLeft(CEditor& e)
{
    Around(e.textureColumn, -1);
}
void TextureRight(CEditor& e)
{
    Around(e.textureColumn, 1);
}
void TextureUp(CEditor& e)
{
    Around(e.textureRow, -1);
}
void TextureDown(CEditor& e)
{
    Around(e.textureRow, 1);
}

// One field size a step down to 10 or up to 20 (a smaller file's size only grows); the field
// placed again when it changed.
void Resize(CEditor& e, INT& size, int step)
{
    // Only the limit in the direction of the step is tested, so a loaded size above the maximum
    // can still shrink.
    if (step < 0 ? size <= EDITOR_FIELD_MIN : size >= EDITOR_FIELD_MAX)
        return;
    // size refers to the editor's own field, so ApplyFieldSize already sees the new value.
    size += step;
    e.ApplyFieldSize();
}

void Narrower(CEditor& e)
{
    Resize(e, e.fieldWidth, -1);
}
void Wider(CEditor& e)
{
    Resize(e, e.fieldWidth, 1);
}
void Lower(CEditor& e)
{
    Resize(e, e.fieldHeight, -1);
}
void Higher(CEditor& e)
{
    Resize(e, e.fieldHeight, 1);
}
void Shallower(CEditor& e)
{
    Resize(e, e.fieldDepth, -1);
}
void Deeper(CEditor& e)
{
    Resize(e, e.fieldDepth, 1);
}

struct SKeyCommand
{
    int key;
    void (*run)(CEditor&);
};

// In the order they are asked.
const SKeyCommand COMMANDS[] = {
    {DIK_1, ShiftLeft},
    {DIK_2, ShiftRight},
    {DIK_3, ShiftUp},
    {DIK_4, ShiftDown},
    {DIK_F8, Save},
    {DIK_LCONTROL, TakeTexture},
    {DIK_RCONTROL, TakeColour},
    {DIK_F5, PreviousFile},
    {DIK_F6, NextFile},
    {DIK_F7, NextLevelSet},
    {DIK_SPACE, TakeBlock},
    {DIK_RETURN, PlaceOrRemove},
    {DIK_F11, FewerBonuses},
    {DIK_F12, MoreBonuses},
    {DIK_INSERT, PreviousKind},
    {DIK_DELETE, NextKind},
    {DIK_BACK, PlaceLocalBonus},
    {DIK_F4, RemoveAll},
    {DIK_F3, RemoveLocal},
    {DIK_F2, RemoveSelectedLocal},
    {DIK_F9, FillHidden},
    {DIK_F10, FillTransparent},
    {DIK_0, DestroyTransparent},
    {DIK_N, SlideLeft},
    {DIK_M, SlideRight},
    {DIK_RIGHT, CursorRight},
    {DIK_LEFT, CursorLeft},
    {DIK_DOWN, CursorDown},
    {DIK_UP, CursorUp},
    {DIK_END, CursorBack},
    {DIK_HOME, CursorForward},
    {DIK_Z, AlphaDown},
    {DIK_A, AlphaUp},
    {DIK_X, LessRed},
    {DIK_S, MoreRed},
    {DIK_C, LessGreen},
    {DIK_D, MoreGreen},
    {DIK_V, LessBlue},
    {DIK_F, MoreBlue},
    {DIK_W, NextType},
    {DIK_Q, PreviousType},
    {DIK_TAB, NextBackground},
    {DIK_T, NextBasePlane},
    {DIK_Y, ToggleWater},
    {DIK_NUMPAD0, ToggleSheet},
    {DIK_NUMPAD5, White},
    {DIK_NUMPAD4, TextureLeft},
    {DIK_NUMPAD6, TextureRight},
    {DIK_NUMPAD2, TextureUp},
    {DIK_NUMPAD8, TextureDown},
    {DIK_J, Narrower},
    {DIK_U, Wider},
    {DIK_K, Lower},
    {DIK_I, Higher},
    {DIK_L, Shallower},
    {DIK_O, Deeper},
};

} // namespace

void CEditor::HandleKeys()
{
    // A command sees what earlier ones did in the same frame; TakeBlock, for example, runs before
    // PlaceOrRemove.
    for (const SKeyCommand& command : COMMANDS)
        if (g_input.IsKeyPressed(command.key))
            command.run(*this);
    // Set after the keys, since they may have changed the type; the cursor drawn later in the
    // frame uses it for its number of parts.
    hitPoints = EditorHitPoints(type);
}

// With keepEmpty false, the file at fileIndex is loaded over these defaults, so the caller sets
// the index first. If there is no such file, the level stays empty.
void CEditor::NewLevel(bool keepEmpty)
{
    fieldWidth = fieldHeight = fieldDepth = EDITOR_FIELD_MIN;
    textureColumn = textureRow = 0;
    textureWord = 0;
    type = 0;
    colour = 0xFFFFFFFF;
    UpdateCursorMaterial(colour);
    halfWidth = halfHeight = halfDepth = 0;
    subsetCount = 0;
    blockCount = 0;
    ApplyFieldSize();

    g_editorField.Clear();
    fileCount = CountLevelFiles(EditorFolder());
    if (!keepEmpty)
        LoadLevel(EditorFolder());
    else
        std::snprintf(findData.cFileName, sizeof findData.cFileName, "%s", EditorNoFileMarker());

    selectedKind = 0;
    // CountBonuses adds to the counts and resets only the sum. LoadLevel may have counted already,
    // so without this clearing each bonus would count twice.
    std::fill(std::begin(bonusCounts), std::end(bonusCounts), 0);
    bonusSum = 0;
    CountBonuses();
}
