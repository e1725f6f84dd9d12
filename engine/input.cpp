/*
 * Keeps one snapshot of keyboard and mouse, and answers the queries from it. Init creates the
 * devices, after which ReadKeyboard and ReadMouse must run in each pass before the queries, since
 * IsKeyDown and IsButtonDown look only at the stored state. The click, press, repeat and
 * typed-character queries build on those two and change their own SInputRepeat record when they
 * report. Such a query therefore consumes the event: a second caller asking for the same key in
 * the same pass gets false. A lost device yields an empty snapshot and is acquired again for a
 * later pass.
 */
#include "engine/input.h"

#include "engine/appstate.h"
#include "platform/dxut/dxut.h"
#include "platform/win32/win32.h"

#include <cstring>

namespace
{
// Button 0 is a real button, so "none" has to be negative; DirectInput key codes start at 1, which
// leaves 0 free for keys.
constexpr int kNoButton = -1;
constexpr int kNoKey = 0;
// A failed read re-acquires while the device reports lost input, but not for ever.
constexpr int kMaxReacquire = 8;

double Now()
{
    return DXUTTimer(TIMER_GETABSOLUTETIME);
}

// Starts a repeat record's clock at its first call.
void Start(SInputRepeat& r, double now)
{
    if (!r.started)
    {
        r.started = true;
        r.lastTime = now;
    }
}

struct STypedChars
{
    char english[256];
    char russian[256];
};

// Builds the key-to-character tables. Entries start as 1, so a key that is not set below still
// gives a nonzero result, distinct from the 0 that ReadTypedChar returns for "nothing new".
STypedChars MakeTypedChars()
{
    STypedChars t;
    std::memset(t.english, 1, sizeof t.english);
    std::memset(t.russian, 1, sizeof t.russian);
    auto both = [&](int key, char c) { t.english[key] = t.russian[key] = c; };
    // Fills n neighbouring key codes from first on. This works because DirectInput numbers the
    // keys of one keyboard row consecutively, so both strings must follow the physical key order
    // and hold at least n entries.
    auto row = [&](int first, const char* english, const unsigned char* russian, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            t.english[first + i] = english[i];
            t.russian[first + i] = static_cast<char>(russian[i]);
        }
    };
    for (int i = 0; i < 9; ++i)
        both(DIK_1 + i, static_cast<char>('1' + i));
    both(DIK_0, '0');
    both(DIK_MINUS, '-');
    both(DIK_EQUALS, '+');
    both(DIK_BACK, 14);
    static const unsigned char qRow[] = {0xC9, 0xD6, 0xD3, 0xCA, 0xC5, 0xCD,
                                         0xC3, 0xD8, 0xD9, 0xC7, 0xD5, 0xDA};
    row(DIK_Q, "QWERTYUIOP[]", qRow, 12);
    static const unsigned char aRow[] = {0xD4, 0xDB, 0xC2, 0xC0, 0xCF, 0xD0,
                                         0xCE, 0xCB, 0xC4, 0xC6, 0xDD, 0xA8};
    row(DIK_A, "ASDFGHJKL:\"~", aRow, 12);
    both(DIK_BACKSLASH, '\\');
    static const unsigned char zRow[] = {0xDF, 0xD7, 0xD1, 0xCC, 0xC8, 0xD2, 0xDC, 0xC1, 0xDE};
    row(DIK_Z, "ZXCVBNM<>", zRow, 9);
    both(DIK_SLASH, '?');
    both(DIK_SPACE, ' ');
    return t;
}

// Stops at the first result other than DIERR_INPUTLOST, be it success or another error. No state
// is read here, so the current pass keeps its cleared snapshot.
void Reacquire(IDirectInputDevice8* device)
{
    for (int i = 0; i < kMaxReacquire && device->Acquire() == DIERR_INPUTLOST; ++i)
    {
    }
}
} // namespace

CInput::CInput()
    : mouseInput(nullptr), keyboardInput(nullptr), mouse(nullptr),
      keyboard(nullptr), keys{}, mouseState{}, cursorX(0.0f), cursorY(0.0f), wheel(0.0f)
{
    // The record's default of 0 would mean that button 0 was already reported, and a press of it
    // held at the first query would be swallowed.
    clickedButton.last = kNoButton;
    repeatButton.last = kNoButton;
}

// Releases the old devices first, so it can be called again for a new window. On a failure the
// objects made so far stay in the members until the next Init or the Release methods free them.
HRESULT CInput::Init(HWND window)
{
    ReleaseMouse();
    ReleaseKeyboard();

    HINSTANCE instance = GetModuleHandleA(nullptr);
    HRESULT hr = DirectInput8Create(instance, DIRECTINPUT_VERSION, IID_IDirectInput8,
                                    reinterpret_cast<void**>(&mouseInput), nullptr);
    if (FAILED(hr))
        return hr;
    hr = DirectInput8Create(instance, DIRECTINPUT_VERSION, IID_IDirectInput8,
                            reinterpret_cast<void**>(&keyboardInput), nullptr);
    if (FAILED(hr))
        return hr;
    if (FAILED(hr = mouseInput->CreateDevice(GUID_SysMouse, &mouse, nullptr)))
        return hr;
    if (FAILED(hr = keyboardInput->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr)))
        return hr;
    if (FAILED(hr = mouse->SetDataFormat(&c_dfDIMouse2)))
        return hr;
    if (FAILED(hr = keyboard->SetDataFormat(&c_dfDIKeyboard)))
        return hr;
    if (FAILED(hr = keyboard->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND)))
        return hr;
    // The result is not checked: if the device cannot be acquired yet, the reads fail and try
    // again through Reacquire.
    keyboard->Acquire();
    if (FAILED(hr = mouse->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND)))
        return hr;
    mouse->Acquire();

    cursorX = static_cast<float>(g_app.displayMode.Width / 2);
    cursorY = static_cast<float>(g_app.displayMode.Height / 2);
    wheel = 0.0f;
    return S_OK;
}

HRESULT CInput::ReadKeyboard()
{
    if (!keyboard)
        return 0;
    std::memset(keys, 0, sizeof keys);
    // A failed read may leave stale data, so the keys are cleared again and count as released for
    // this pass.
    if (FAILED(keyboard->GetDeviceState(sizeof keys, keys)))
    {
        std::memset(keys, 0, sizeof keys);
        Reacquire(keyboard);
    }
    return 0;
}

HRESULT CInput::ReadMouse()
{
    if (!mouse)
        return 0;
    std::memset(&mouseState, 0, sizeof mouseState);
    if (FAILED(mouse->GetDeviceState(sizeof mouseState, &mouseState)))
    {
        std::memset(&mouseState, 0, sizeof mouseState);
        Reacquire(mouse);
    }
    // In a window outside play the window procedure moves the cursor from the system cursor.
    if (!g_app.windowed || g_app.gameState == GAME_STATE_PLAY)
    {
        // The device reports relative movement, so it is summed up: lX = 10 moves the cursor 15
        // units. After a failed read the deltas are 0 and the cursor stays put.
        cursorX += mouseState.lX * 1.5f;
        cursorY += mouseState.lY * 1.5f;
        wheel += mouseState.lZ * 1.5f;
    }
    // The limits apply in every mode, also to a cursor that was set from outside. The far edges
    // are inclusive, so cursorX can equal width; the wheel sum has no limits.
    const float width = static_cast<float>(g_app.displayMode.Width);
    const float height = static_cast<float>(g_app.displayMode.Height);
    if (cursorX < 0.0f)
        cursorX = 0.0f;
    if (cursorX > width)
        cursorX = width;
    if (cursorY < 0.0f)
        cursorY = 0.0f;
    if (cursorY > height)
        cursorY = height;
    return 0;
}

float CInput::GetAxis(int axis) const
{
    switch (axis)
    {
    case 1:
        return cursorX;
    case 2:
        return cursorY;
    case 4:
        return wheel;
    default:
        return 0.0f;
    }
}

bool CInput::IsButtonDown(int button) const
{
    // The high bit marks a held button. The range check also lets callers pass kNoButton, which
    // gives false.
    return button >= 0 && button < 8 && (mouseState.rgbButtons[button] & 0x80);
}

// Reports a button once per press, however long it is held. The release is noticed only inside a
// call, which then clears the record.
bool CInput::IsButtonClicked(int button)
{
    SInputRepeat& r = clickedButton;
    if (r.last != kNoButton && !IsButtonDown(r.last))
        r.last = kNoButton;
    if (button == r.last || !IsButtonDown(button))
        return false;
    r.last = button;
    return true;
}

// Reports at once, then about every 0.2 seconds while the button is held. Letting go clears the
// record, so a quick second press need not wait.
bool CInput::IsButtonRepeat(int button)
{
    SInputRepeat& r = repeatButton;
    const double now = Now();
    Start(r, now);
    if (r.last != kNoButton && (!IsButtonDown(r.last) || now > r.lastTime + 0.2))
        r.last = kNoButton;
    if (button == r.last || !IsButtonDown(button))
        return false;
    r.last = button;
    r.lastTime = now;
    return true;
}

bool CInput::IsKeyDown(int key) const
{
    return key >= 0 && key < 256 && (keys[key] & 0x80);
}

// Reports at once, again after 0.5 seconds, then about every 0.05 seconds while the key is held,
// as in text editing.
bool CInput::IsKeyPressed(int key)
{
    SInputRepeat& r = pressedKey;
    const double now = Now();
    Start(r, now);
    if (r.last != kNoKey && !IsKeyDown(r.last))
        r.offset = 0.0;
    if (!IsKeyDown(r.last) || now > r.lastTime + 0.5)
        r.last = kNoKey;
    if (key == r.last || !IsKeyDown(key))
        return false;
    r.last = key;
    // The first report has offset 0 and waits the full 0.5 seconds. Later ones are dated back by
    // 0.45, which leaves 0.5 - 0.45 = 0.05 seconds; releasing the key resets the offset to 0.
    r.lastTime = now - r.offset;
    r.offset = 0.45;
    return true;
}

// Like IsButtonRepeat but for keys: a steady 0.2 second interval without a longer first wait.
bool CInput::IsKeyRepeat(int key)
{
    SInputRepeat& r = repeatKey;
    const double now = Now();
    Start(r, now);
    if (!IsKeyDown(r.last) || now > r.lastTime + 0.2)
        r.last = kNoKey;
    if (key == r.last || !IsKeyDown(key))
        return false;
    r.last = key;
    r.lastTime = now;
    return true;
}

char CInput::ReadTypedChar()
{
    static const STypedChars table = MakeTypedChars();
    SInputRepeat& r = typedKey;
    const double now = Now();
    Start(r, now);
    if (!IsKeyDown(r.last) || now > r.lastTime + 0.5)
        r.last = kNoKey;
    // Only the lowest held key code counts, so while it is held a higher key gives no character.
    int key = 0;
    while (key < 256 && !IsKeyDown(key))
        ++key;
    if (key == 256 || key == r.last)
        return 0;
    r.last = key;
    // Dated back by 0.3, so the same key repeats after 0.5 - 0.3 = 0.2 seconds.
    r.lastTime = now - 0.3;
    return g_app.english ? table.english[key] : table.russian[key];
}

void CInput::SetMouseExclusive(bool exclusive)
{
    if (!mouse)
        return;
    SetCursor(nullptr);
    if (exclusive)
    {
        // DirectInput refuses a new cooperative level while the device is acquired, hence the
        // order Unacquire, set, Acquire.
        mouse->Unacquire();
        mouse->SetCooperativeLevel(g_app.mainWindow, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
        mouse->Acquire();
    }
    else if (g_app.windowed)
    {
        mouse->Unacquire();
        mouse->SetCooperativeLevel(g_app.mainWindow, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
        mouse->Acquire();
        ShowCursor(TRUE);
    }
}

void CInput::ReleaseMouse()
{
    if (mouse)
    {
        mouse->Unacquire();
        mouse->Release();
        // The null pointer turns ReadMouse and SetMouseExclusive into no-ops and makes a second
        // release harmless.
        mouse = nullptr;
    }
    SAFE_RELEASE(mouseInput);
}

void CInput::ReleaseKeyboard()
{
    if (keyboard)
    {
        keyboard->Unacquire();
        keyboard->Release();
        keyboard = nullptr;
    }
    SAFE_RELEASE(keyboardInput);
}
