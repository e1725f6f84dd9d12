// The message box on the display: a window of this process drawn with the GDI text of
// platform/gdi. Nothing forks, so a box is safe while other threads run.
#pragma once

#include "platform/win32/types.h"

struct SDL_Window;

namespace qv
{
// Shows a box with the text (cp1251), the caption as its title and one OK button, and waits
// until it is dismissed: the button, Enter, Escape or Space, closing it, or the program being
// asked to quit. Events of other windows wait meanwhile and come afterwards. False when no box
// could be made.
bool ShowMessageBox(SDL_Window* owner, const char* text, const char* caption, UINT type);
} // namespace qv
