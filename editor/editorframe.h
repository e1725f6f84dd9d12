// The parts of the editor's frame: the edited level with the cursor, and the overlay.
#pragma once

#include "editor/editor.h"

#include <vector>

void DrawEditorBlocks(CEditor& editor, float dt);

constexpr int EDITOR_TEXT_SIZE = 320;
// One line of the overlay, at screen pixels.
struct SEditorText
{
    float x, y;
    D3DCOLOR colour;
    char text[EDITOR_TEXT_SIZE];
};
// The overlay's lines for a screen of the width, with the frames per second.
std::vector<SEditorText> EditorOverlayLines(const CEditor& editor, float screenWidth, float fps);
void DrawEditorOverlay(const CEditor& editor);
