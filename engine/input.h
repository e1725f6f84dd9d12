// Keyboard and mouse through DirectInput, read once per loop pass, with the software cursor
// and the press, repeat and typed-character queries.
#pragma once

#include "platform/dinput/dinput.h"

// Each query kind keeps one record for all callers: the key or button it reported last, when,
// and (for the pressed-key query) the head start of its next report.
struct SInputRepeat
{
    int last = 0; // buttons: -1 none; keys: 0 none
    double lastTime = 0.0;
    double offset = 0.0;
    bool started = false;
};

class CInput
{
public:
    CInput();

    HRESULT Init(HWND window);
    HRESULT ReadKeyboard();
    HRESULT ReadMouse();

    // 1 cursor x, 2 cursor y, 4 wheel; anything else 0.
    float GetAxis(int axis) const;
    bool IsButtonDown(int button) const;
    bool IsButtonClicked(int button);
    bool IsButtonRepeat(int button);
    bool IsKeyDown(int key) const;
    bool IsKeyPressed(int key);
    bool IsKeyRepeat(int key);
    // The character of the lowest held key for the name entry: 0 for none or no new one,
    // 1 for a key without a character.
    char ReadTypedChar();
    void SetMouseExclusive(bool exclusive);
    void ReleaseMouse();
    void ReleaseKeyboard();

    IDirectInput8* mouseInput;
    IDirectInput8* keyboardInput;
    IDirectInputDevice8* mouse;
    IDirectInputDevice8* keyboard;
    BYTE keys[256];
    DIMOUSESTATE2 mouseState;
    float cursorX;
    float cursorY;
    float wheel;

    SInputRepeat clickedButton;
    SInputRepeat repeatButton;
    SInputRepeat pressedKey;
    SInputRepeat repeatKey;
    SInputRepeat typedKey;
};

extern CInput g_input;
