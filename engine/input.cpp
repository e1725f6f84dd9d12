#include "engine/input.h"

// Declared until the input devices exist: nothing to read yet.
void CInput::ReadKeyboard() {}

void CInput::ReadMouse() {}
