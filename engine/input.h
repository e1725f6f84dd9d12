// Keyboard and mouse input, polled once per loop pass.
#pragma once

class CInput
{
public:
    void ReadKeyboard();
    void ReadMouse();

    // Cursor position in client coordinates.
    float cursorX = 0.0f;
    float cursorY = 0.0f;
};

extern CInput g_input;
