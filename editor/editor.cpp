// The editor's object: its cursor, the field's size and place, and the facts of the block types
// as the editor sees them.
#include "editor/editor.h"

#include "editor/editorblocks.h"
#include "engine/appstate.h"
#include "game/blocktypes.h"
#include "game/field.h"
#include "game/game.h"

#include <cstring>

namespace
{

// A run of block type numbers with both ends included, so a single type has first equal to last.
struct STypeRange
{
    int first, last;
};

// Types of two parts in the editor: a base and a part of its own.
constexpr STypeRange TWO_PART_TYPES[] = {{88, 91},   {97, 98},   {100, 100},
                                         {136, 137}, {151, 151}, {158, 164}};

constexpr float CELL_WIDTH = 12, CELL_HEIGHT = 6, CELL_DEPTH = 6;

} // namespace

bool EditorTwoParts(int type)
{
    for (const STypeRange& r : TWO_PART_TYPES)
        if (type >= r.first && type <= r.last)
            return true;
    return false;
}

// Wider than EditorTwoParts: pushers and rams count here too, while a placed block takes its
// subsetCount from EditorTwoParts alone.
bool CursorTwoParts(int type)
{
    const SBlockType& t = BlockType(type);
    return EditorTwoParts(type) || t.IsPusher() || t.IsRam();
}

// Only plain blocks carry their type's hit points in the editor; every other behaviour gets 1.
int EditorHitPoints(int type)
{
    const SBlockType& t = BlockType(type);
    return t.behaviour == BLOCK_PLAIN ? t.hitPoints : 1;
}

void SetSizeByType(CBlock& b)
{
    const SBlockType& t = BlockType(b.type);
    b.halfWidth = t.halfWidth;
    b.halfHeight = t.halfHeight;
    b.halfDepth = t.halfDepth;
}

void ShineAsInPlay(CBlock& b)
{
    // Only the specular colour turns white; its alpha is kept.
    if (BlockType(b.type).IsBlast())
        b.colorMaterial.Specular = {1, 1, 1, b.colorMaterial.Specular.a};
}

// Gives the centre of a one-cell block. Rows run down from the top and layers towards negative z:
// column 2, row 1, layer 1 lies at x = margin + 30 from the left edge, y = margin + 9 below the
// top, z = -6.
void PlaceAtCell(CBlock& b)
{
    b.position.x = CELL_WIDTH * b.column - g_field.halfWidth + g_field.margin + 6;
    b.position.y = g_field.top - g_field.margin - 3 - CELL_HEIGHT * b.row;
    b.position.z = -CELL_DEPTH * b.layer;
}

// Boxes that only touch do not meet: columns 0-1 against a box starting at column 2 fail the test
// 2 < 0 + 2.
bool CoversBox(const CBlock& b, int column, int row, int layer, int columns, int rows, int layers)
{
    // Two boxes of cells meet when they overlap along every axis.
    auto overlap = [](int a0, int an, int b0, int bn) { return a0 < b0 + bn && b0 < a0 + an; };
    return overlap(int(b.column), b.CellColumns(), column, columns) &&
           overlap(int(b.row), b.CellRows(), row, rows) &&
           overlap(int(b.layer), b.CellLayers(), layer, layers);
}

// Rebuilds the occupancy from the blocks themselves; clearing first drops the marks of blocks that
// have moved or gone.
void MarkEditorGrid()
{
    std::memset(g_editorField.grid, 0, sizeof g_editorField.grid);
    ForEachEditorBlock([](CBlock& b) { g_editorField.MarkBlock(b); });
}

const char* EditorNoFileMarker()
{
    return g_game.highScoresTexts[0];
}

const char* EditorFolder()
{
    if (g_app.levelSet < 0 || g_app.levelSet >= LEVEL_SET_COUNT)
        return "";
    return g_app.levelSetFolders[g_app.levelSet];
}

CEditor::CEditor()
{
    // Zero sizes and subset count mean "not chosen yet"; ApplyFieldSize replaces them with a
    // one-cell, one-part cursor.
    halfWidth = halfHeight = halfDepth = 0;
    subsetCount = 0;
    colour = savedColour = 0x00FFFFFF;
}

bool CEditor::Init()
{
    UpdateCursorMaterial(colour);
    return true;
}

bool CEditor::Release()
{
    g_editorField.Clear();
    return true;
}

void CEditor::UpdateCursorMaterial(D3DCOLOR c)
{
    // Zeroing everything first leaves specular, emissive and power at 0. The colour is ARGB, so
    // the top byte becomes alpha: 0x00FFFFFF gives white with alpha 0.
    colorMaterial = {};
    const D3DCOLORVALUE v = {float((c >> 16) & 0xFF) / 255, float((c >> 8) & 0xFF) / 255,
                             float(c & 0xFF) / 255, float(c >> 24) / 255};
    colorMaterial.Diffuse = colorMaterial.Ambient = v;
}

void CEditor::ApplyFieldSize()
{
    column = row = layer = 0;
    if (halfWidth == 0)
        halfWidth = 6;
    if (halfHeight == 0)
        halfHeight = 3;
    if (halfDepth == 0)
        halfDepth = 3;
    if (subsetCount == 0)
        subsetCount = 1;

    // The bounds must change before any PlaceAtCell, which reads them from g_field. Blocks keep
    // their cells and only their positions are recomputed.
    g_field.SetLevelSize(fieldWidth, fieldHeight);
    PlaceAtCell(*this);
    // PlaceOrRemoveBlock copies savedColour to new blocks, so it is reset along with the visible
    // colour.
    savedColour = 0xFFFFFFFF;
    SetColor(0xFFFFFFFF);
    ForEachEditorBlock([](CBlock& b) { PlaceAtCell(b); });
}

bool CEditor::HasCurrentFile() const
{
    // Having no file is recorded only as the marker text in cFileName, so the comparison is by
    // content.
    return std::strcmp(findData.cFileName, EditorNoFileMarker()) != 0;
}
