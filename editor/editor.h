// The level editor's state. Its block part is the cursor block.
#pragma once

#include "game/block.h"

class CEditor : public CBlock
{
public:
    // The level field size of the whole game: the level in play or being edited, in cells.
    // Zero until the first level is loaded or the editor starts a new one.
    INT fieldHeight = 0; // rows
    INT fieldWidth = 0;  // columns
    INT fieldDepth = 0;  // layers
};

extern CEditor g_editor;
