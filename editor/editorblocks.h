// What the editor needs of its blocks: the facts of their types as the editor sees them, their
// place from their cell, and the walk over the edited level.
#pragma once

#include "game/block.h"
#include "game/blockfield.h"

// Drawn in two parts by the editor; the cursor also shows the pushers and rams in two.
bool EditorTwoParts(int type);
bool CursorTwoParts(int type);
// Only the plain blocks of several hit points keep them in the editor; they cannot be hidden.
int EditorHitPoints(int type);
// Half sizes of the type.
void SetSizeByType(CBlock& block);
// After its colour: a blast block's colour material shines white, as in play.
void ShineAsInPlay(CBlock& block);
// Position of the block's anchor cell in the arena.
void PlaceAtCell(CBlock& block);
// Whether one of the block's cells lies in the box of cells from (column, row, layer) on.
bool CoversBox(const CBlock& block, int column, int row, int layer, int columns, int rows,
               int layers);
// The occupancy grid of the edited level made again from its blocks.
void MarkEditorGrid();

// Every block of the edited level in list order, without the list's cursor (a call inside may
// walk the list again); blocks appended meanwhile are walked too.
template <class F> void ForEachEditorBlock(F f)
{
    for (SPtrListNode* node = g_editorField.blocks ? g_editorField.blocks->head : nullptr; node;
         node = node->next)
        f(*static_cast<CBlock*>(node->item));
}

// The kind of a level-wide (0..28) or local (29..57) bonus; -1 for none.
int EditorBonusKind(int bonus);
