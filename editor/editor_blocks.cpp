// The editor's block commands: placing and removing at the cursor, the columns filled below the
// blocks, and the removal of every transparent block.
#include "editor/editor.h"
#include "editor/editorblocks.h"

namespace
{

constexpr D3DCOLOR OPAQUE_FROM = 0x88FFFFFF; // colours below are transparent or hidden
constexpr int WATER_COLUMN = 87;
constexpr int HIDDEN_FILL_ALPHA = 0x40;

// Every block of the edited level that was given 0 hit points goes, once each.
void RemoveDestroyed(int count)
{
    for (int i = 0; i < count; i++)
    {
        const int before = g_editorField.blockCount;
        g_editorField.RemoveDestroyedBlock();
        g_editor.blockCount -= before - g_editorField.blockCount;
    }
}

// The cursor's texture on a block: its cell and sheet, or the water.
void TakeCursorTexture(CBlock& b)
{
    b.textureWord = g_editor.textureWord;
    b.water = g_editor.water;
    b.secondAtlas = g_editor.secondAtlas;
    b.textureColumn = g_editor.water ? WATER_COLUMN : g_editor.textureColumn;
    b.textureRow = g_editor.water ? 0 : g_editor.textureRow;
}

// The lowest layer below the block's cell (column, row) that is free down to it: the layer
// above the first occupied cell, or 0.
int LowestFreeLayer(int column, int row, int layer)
{
    for (int l = layer - 1; l >= 0; l--)
        if (g_editorField.IsOccupied(column, row, l))
            return l + 1;
    return 0;
}

// A one-cell block of type 0 in the cell, in the cursor's colour with the alpha and its texture.
void AddFillBlock(const CBlock& above, int c, int r, int i, int alpha)
{
    CBlock* b = g_editorField.AddBlock(above.position.x + 12.0f * c, above.position.y - 6.0f * r,
                                       above.position.z + 6.0f * (i + 1));
    b->column = above.column + float(c);
    b->row = above.row + float(r);
    b->layer = above.layer - float(i + 1);
    b->type = 0;
    b->savedColour = D3DCOLOR(alpha) << 24 | (g_editor.colour & 0x00FFFFFF);
    b->SetColor(b->savedColour);
    TakeCursorTexture(*b);
    b->hitPoints = 1;
    g_editorField.MarkBlock(*b);
    g_editor.blockCount++;
}

} // namespace

void CEditor::PlaceOrRemoveBlock()
{
    const int c0 = int(column), r0 = int(row), k0 = int(layer);
    int inBox = 0;
    ForEachEditorBlock(
        [&](CBlock& b)
        {
            if (!CoversBox(b, c0, r0, k0, CellColumns(), CellRows(), CellLayers()))
                return;
            b.hitPoints = 0;
            b.removalTimer = 0;
            inBox++;
        });
    if (inBox > 0)
    {
        RemoveDestroyed(inBox);
        return;
    }
    // The block is placed whole inside the field, and so inside the grid.
    if (blockCount >= EDITOR_MAX_BLOCKS || c0 + CellColumns() > fieldWidth ||
        r0 + CellRows() > fieldHeight || k0 + CellLayers() > fieldDepth)
        return;

    CBlock* b = g_editorField.AddBlock(position.x, position.y, position.z);
    b->column = column;
    b->row = row;
    b->layer = layer;
    b->type = type;
    TakeCursorTexture(*b);
    b->savedColour = savedColour;
    b->SetColor(savedColour);
    ShineAsInPlay(*b);
    SetSizeByType(*b);
    b->subsetCount = EditorTwoParts(type) ? 2 : 1;
    g_editorField.MarkBlock(*b);
    b->hitPoints = b->colour < 0x01000000 ? 2 : EditorHitPoints(type);
    blockCount++;
}

void CEditor::FillBelowBlocks(int alpha)
{
    const int a = alpha == 0 ? HIDDEN_FILL_ALPHA : alpha;
    // The blocks the fill makes are walked too: the cells below them are taken or at layer 0.
    ForEachEditorBlock(
        [&](CBlock& p)
        {
            for (int r = 0; r < p.CellRows(); r++)
                for (int c = 0; c < p.CellColumns(); c++)
                {
                    const int column = int(p.column) + c, row = int(p.row) + r;
                    const int free = LowestFreeLayer(column, row, int(p.layer));
                    for (int i = 0; int(p.layer) - i - 1 >= free; i++)
                    {
                        if (blockCount >= EDITOR_MAX_BLOCKS)
                            return;
                        AddFillBlock(p, c, r, i, a);
                    }
                }
        });
}

void CEditor::DestroyTransparentBlocks()
{
    int count = 0;
    ForEachEditorBlock(
        [&](CBlock& b)
        {
            if (b.colour >= OPAQUE_FROM)
                return;
            b.hitPoints = 0;
            b.removalTimer = 0;
            count++;
        });
    RemoveDestroyed(count);
}
