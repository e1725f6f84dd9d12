// The parts of the editor's frame: the edited level with the cursor, and the overlay.
#pragma once

#include "editor/editor.h"

void DrawEditorBlocks(CEditor& editor, float dt);
void DrawEditorOverlay(const CEditor& editor);
