/*
 * Checks the DirectInput layer on top of SDL: key codes, error results and the device state a
 * program reads. Input comes by one of two routes, chosen with UseNullInput(): with true the
 * devices report what InjectKeys() and InjectMouse() set, with false they follow SDL events given
 * to InjectEvent(). SDevices takes both devices through format, cooperative level and Acquire(),
 * and the tests then alternate injecting and reading. Reading changes state, since it uses up
 * mouse movement and short taps, so the order of reads matters. The choice of route outlasts a
 * test, which is why tests that use SDL events switch back at the end.
 */
#include "platform/dinput/dinput.h"
#include "platform/win32/test_api.h"
#include "platform/win32/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Opens a keyboard and a mouse ready for reading. Choose the input route before creating one. The
// checks are EXPECT because googletest's ASSERT macros return from the function, which a
// constructor or a function with a result does not allow.
struct SDevices
{
    IDirectInput8* input = nullptr;
    IDirectInputDevice8* keyboard = nullptr;
    IDirectInputDevice8* mouse = nullptr;

    SDevices()
    {
        EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8,
                                     reinterpret_cast<void**>(&input), nullptr),
                  DI_OK);
        EXPECT_EQ(input->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr), DI_OK);
        EXPECT_EQ(input->CreateDevice(GUID_SysMouse, &mouse, nullptr), DI_OK);
        // The format has to come before Acquire(), which refuses a device without one.
        EXPECT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
        EXPECT_EQ(mouse->SetDataFormat(&c_dfDIMouse2), DI_OK);
        // The keyboard is opened for background use and the mouse below for foreground use. The
        // focus tests rest on this difference: losing the focus takes the mouse away while the
        // keyboard can still be read.
        EXPECT_EQ(keyboard->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND),
                  DI_OK);
        EXPECT_EQ(mouse->SetCooperativeLevel(nullptr, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
        EXPECT_EQ(keyboard->Acquire(), DI_OK);
        EXPECT_EQ(mouse->Acquire(), DI_OK);
    }
    // Releases the devices before the interface that created them, then injects an empty state,
    // since injected input is not tied to one SDevices and could reach the next test.
    ~SDevices()
    {
        SAFE_RELEASE(keyboard);
        SAFE_RELEASE(mouse);
        SAFE_RELEASE(input);
        BYTE none[256] = {};
        qv::test::InjectKeys(none);
        qv::test::InjectMouse(DIMOUSESTATE2{});
    }
    DIMOUSESTATE2 Mouse()
    {
        DIMOUSESTATE2 s;
        // Filled with a pattern so that a field GetDeviceState() leaves unwritten shows up as 0x55
        // bytes instead of passing for zero.
        std::memset(&s, 0x55, sizeof s);
        EXPECT_EQ(mouse->GetDeviceState(sizeof s, &s), DI_OK);
        return s;
    }
    // Reads the whole keyboard and picks one key, so a call counts as a read for the other keys
    // too and can use up their taps. k must be from 0 to 255.
    BYTE Key(int k)
    {
        BYTE keys[256];
        EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
        return keys[k];
    }
};

TEST(DirectInput, ScancodesMapToKeyCodesIncludingExtendedKeys)
{
    // Many of the extended keys have the code of a main or keypad key plus 0x80: Return is 0x1C
    // and keypad Enter 0x9C, keypad 7 is 0x47 and Home 0xC7. A result of 0 means that the key has
    // no code.
    struct Case
    {
        SDL_Scancode scancode;
        int key;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01},
        {SDL_SCANCODE_1, 0x02},
        {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_MINUS, 0x0C},
        {SDL_SCANCODE_EQUALS, 0x0D},
        {SDL_SCANCODE_Q, 0x10},
        {SDL_SCANCODE_P, 0x19},
        {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_LCTRL, 0x1D},
        {SDL_SCANCODE_A, 0x1E},
        {SDL_SCANCODE_GRAVE, 0x29},
        {SDL_SCANCODE_LSHIFT, 0x2A},
        {SDL_SCANCODE_Z, 0x2C},
        {SDL_SCANCODE_SLASH, 0x35},
        {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_F1, 0x3B},
        {SDL_SCANCODE_F5, 0x3F},
        {SDL_SCANCODE_F7, 0x41},
        {SDL_SCANCODE_F12, 0x58},
        {SDL_SCANCODE_KP_7, 0x47},
        {SDL_SCANCODE_KP_0, 0x52},
        {SDL_SCANCODE_KP_PERIOD, 0x53},
        {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_KP_DIVIDE, 0xB5},
        {SDL_SCANCODE_RALT, 0xB8},
        {SDL_SCANCODE_PAUSE, 0xC5},
        {SDL_SCANCODE_HOME, 0xC7},
        {SDL_SCANCODE_UP, 0xC8},
        {SDL_SCANCODE_PAGEUP, 0xC9},
        {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_RIGHT, 0xCD},
        {SDL_SCANCODE_END, 0xCF},
        {SDL_SCANCODE_DOWN, 0xD0},
        {SDL_SCANCODE_PAGEDOWN, 0xD1},
        {SDL_SCANCODE_INSERT, 0xD2},
        {SDL_SCANCODE_DELETE, 0xD3},
        {SDL_SCANCODE_LGUI, 0xDB},
        {SDL_SCANCODE_APPLICATION, 0xDD},
        {SDL_SCANCODE_UNKNOWN, 0},
        {SDL_SCANCODE_F24, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::dinput::KeyFromScancode(c.scancode), c.key)
            << SDL_GetScancodeName(c.scancode);
    // Just outside both ends of SDL's range; such values must give 0 rather than an access outside
    // a table.
    EXPECT_EQ(qv::dinput::KeyFromScancode(-1), 0);
    EXPECT_EQ(qv::dinput::KeyFromScancode(SDL_NUM_SCANCODES), 0);

    // Every letter and digit has a code, and no two keys of the main block share one.
    bool seen[256] = {};
    // SDL numbers A to Z, then 1 to 9, then 0 without a gap, so this one range covers 36 keys; 0
    // comes last, not before 1.
    for (int s = SDL_SCANCODE_A; s <= SDL_SCANCODE_0; ++s)
    {
        BYTE k = qv::dinput::KeyFromScancode(s);
        ASSERT_NE(k, 0) << s;
        EXPECT_FALSE(seen[k]) << s;
        seen[k] = true;
    }
}

// Walks one keyboard through its states, from no format to acquired and back. The expected results
// depend on the calls before them, so the steps cannot be reordered freely.
TEST(DirectInput, CallsCheckTheirArguments)
{
    void* out = nullptr;
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8, &out, nullptr),
              DIERR_OLDDIRECTINPUTVERSION);
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0900, IID_IDirectInput8, &out, nullptr),
              DIERR_BETADIRECTINPUTVERSION);
    // A GUID that is known but names a device, not an interface; the check on CreateDevice() below
    // makes the opposite mistake.
    EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, GUID_SysMouse, &out, nullptr),
              DIERR_NOINTERFACE);
    EXPECT_EQ(out, nullptr);

    qv::test::UseNullInput(true);
    IDirectInput8* input = nullptr;
    ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8,
                                 reinterpret_cast<void**>(&input), nullptr),
              DI_OK);
    IDirectInputDevice8* device = nullptr;
    EXPECT_EQ(input->CreateDevice(IID_IDirectInput8, &device, nullptr), DIERR_DEVICENOTREG);
    ASSERT_EQ(input->CreateDevice(GUID_SysKeyboard, &device, nullptr), DI_OK);
    BYTE keys[256];
    EXPECT_EQ(device->Acquire(), DIERR_INVALIDPARAM) << "no data format yet";
    // The mouse format does not fit a keyboard, and the refusal leaves the device without a format
    // until the next line sets one.
    EXPECT_EQ(device->SetDataFormat(&c_dfDIMouse2), DIERR_INVALIDPARAM);
    ASSERT_EQ(device->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    EXPECT_EQ(device->GetDeviceState(sizeof keys, keys), DIERR_NOTACQUIRED);
    EXPECT_EQ(device->SetCooperativeLevel(nullptr,
                                          DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
              DIERR_INVALIDPARAM);
    // Neither foreground nor background is given; one of each pair of flags is required.
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE), DIERR_INVALIDPARAM);
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, DISCL_EXCLUSIVE | DISCL_BACKGROUND),
              DIERR_UNSUPPORTED);
    // Succeeds although no cooperative level has been accepted so far: the three attempts above
    // were refused.
    EXPECT_EQ(device->Acquire(), DI_OK);
    EXPECT_EQ(device->Acquire(), DI_NOEFFECT);
    // The flags are the valid pair SDevices uses, so the refusal comes from the device being
    // acquired.
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND),
              DIERR_ACQUIRED);
    // The size must match the data format, here 256 bytes, even though the buffer itself is large
    // enough.
    EXPECT_EQ(device->GetDeviceState(100, keys), DIERR_INVALIDPARAM);
    EXPECT_EQ(device->GetDeviceState(sizeof keys, keys), DI_OK);
    EXPECT_EQ(device->Unacquire(), DI_OK);
    EXPECT_EQ(device->Unacquire(), DI_NOEFFECT);
    EXPECT_EQ(device->GetDeviceState(sizeof keys, keys), DIERR_NOTACQUIRED);
    device->Release();
    input->Release();
}

TEST(DirectInput, NullInputReportsWhatTestsInject)
{
    qv::test::UseNullInput(true);
    SDevices d;
    BYTE keys[256] = {};
    keys[DIK_LEFT] = 0x80;
    keys[DIK_A] = 0x81; // only bit 7 counts
    // Both pressed keys must read back as exactly 0x80: the extra low bit of 0x81 is dropped.
    qv::test::InjectKeys(keys);
    EXPECT_EQ(d.Key(DIK_LEFT), 0x80);
    EXPECT_EQ(d.Key(DIK_A), 0x80);
    EXPECT_EQ(d.Key(DIK_RIGHT), 0);

    DIMOUSESTATE2 m = {};
    m.lX = 7;
    m.lY = -3;
    m.lZ = 240;
    m.rgbButtons[1] = 0x80;
    qv::test::InjectMouse(m);
    DIMOUSESTATE2 first = d.Mouse();
    EXPECT_EQ(first.lX, 7);
    EXPECT_EQ(first.lY, -3);
    EXPECT_EQ(first.lZ, 240);
    EXPECT_EQ(first.rgbButtons[0], 0);
    EXPECT_EQ(first.rgbButtons[1], 0x80);
    // No new input was injected in between, so this read shows what the first one used up: the
    // movement, but not the buttons.
    DIMOUSESTATE2 second = d.Mouse();
    EXPECT_EQ(second.lX, 0) << "movement is reported once";
    EXPECT_EQ(second.lZ, 0);
    EXPECT_EQ(second.rgbButtons[1], 0x80) << "buttons stay held";

    // Losing the focus: the foreground mouse reports lost input once, the keyboard goes on.
    qv::test::LoseInput();
    DIMOUSESTATE2 s;
    // Read directly because Mouse() expects success. The loss is reported by one read; later reads
    // find the device not acquired until Acquire() is called again.
    EXPECT_EQ(d.mouse->GetDeviceState(sizeof s, &s), DIERR_INPUTLOST);
    EXPECT_EQ(d.mouse->GetDeviceState(sizeof s, &s), DIERR_NOTACQUIRED);
    EXPECT_EQ(d.Key(DIK_LEFT), 0x80);
    EXPECT_EQ(d.mouse->Acquire(), DI_OK);
    EXPECT_EQ(d.mouse->GetDeviceState(sizeof s, &s), DI_OK);
}

// Builds a key event with the fields not set here at zero. Inside SDevices the same name is the
// member that reads a key.
SDL_Event Key(SDL_Scancode code, bool down)
{
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    return e;
}

TEST(DirectInput, SdlEventsBecomeDeviceState)
{
    qv::test::UseNullWindows(true);
    qv::test::UseNullInput(false);
    SDevices d;
    qv::test::InjectEvent(Key(SDL_SCANCODE_LEFT, true));
    // A second key is held throughout so that the release of the first can be seen to leave it
    // alone.
    qv::test::InjectEvent(Key(SDL_SCANCODE_PAUSE, true));
    EXPECT_EQ(d.Key(DIK_LEFT), 0x80);
    EXPECT_EQ(d.Key(DIK_PAUSE), 0x80);
    qv::test::InjectEvent(Key(SDL_SCANCODE_LEFT, false));
    EXPECT_EQ(d.Key(DIK_LEFT), 0);
    EXPECT_EQ(d.Key(DIK_PAUSE), 0x80);

    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = 5;
    e.motion.yrel = -2;
    qv::test::InjectEvent(e);
    // The same movement again before any read: the steps add up to 2 * 5 = 10 and 2 * -2 = -4.
    qv::test::InjectEvent(e);
    // SDL_Event is a union, so it is cleared before it changes kind; otherwise the movement values
    // would be read as wheel fields.
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -2;
    qv::test::InjectEvent(e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    qv::test::InjectEvent(e);
    // Only the button changes, so right and middle are now both held. SDL numbers middle 2 and
    // right 3, while the state has right at index 1 and middle at index 2.
    e.button.button = SDL_BUTTON_MIDDLE;
    qv::test::InjectEvent(e);
    DIMOUSESTATE2 m = d.Mouse();
    EXPECT_EQ(m.lX, 10);
    EXPECT_EQ(m.lY, -4);
    EXPECT_EQ(m.lZ, -240) << "120 per notch";
    EXPECT_EQ(m.rgbButtons[0], 0);
    EXPECT_EQ(m.rgbButtons[1], 0x80);
    EXPECT_EQ(m.rgbButtons[2], 0x80);
    // The event still names the middle button, so that one is released and the right one stays
    // down.
    e.type = SDL_MOUSEBUTTONUP;
    qv::test::InjectEvent(e);
    m = d.Mouse();
    EXPECT_EQ(m.lX, 0);
    EXPECT_EQ(m.rgbButtons[1], 0x80);
    EXPECT_EQ(m.rgbButtons[2], 0);

    // Focus loss releases everything and takes the foreground mouse away until it returns.
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    qv::test::InjectEvent(e);
    DIMOUSESTATE2 s;
    EXPECT_EQ(d.mouse->GetDeviceState(sizeof s, &s), DIERR_INPUTLOST);
    // No release event was sent for this key; the focus loss alone cleared it. The right mouse
    // button, checked after the focus returns, is the same case.
    EXPECT_EQ(d.Key(DIK_PAUSE), 0);
    // Without the focus a foreground device cannot be acquired, so a program has to keep trying
    // until the focus is back.
    EXPECT_EQ(d.mouse->Acquire(), DIERR_OTHERAPPHASPRIO);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    qv::test::InjectEvent(e);
    qv::PumpEvents();
    EXPECT_EQ(d.mouse->Acquire(), DI_OK);
    EXPECT_EQ(d.Mouse().rgbButtons[1], 0);
    qv::test::UseNullInput(true);
}
} // namespace

namespace
{
// A key or button pressed and released between two reads: a scripted tap of 10 ms on a slow
// frame of 50 ms. Each step happens at its time in ms; the devices are read every 50 ms.
enum class EVia
{
    SdlEvents,
    TestApi,
};

struct STapCase
{
    const char* name;
    bool mouse;
    EVia via;
    // Must be multiples of 10 from 10 to 200: the loop compares for equality, so a step at 65
    // would not happen.
    int down, up;            // times of the press and the release
    std::vector<bool> reads; // what the reads at 50, 100, 150 and 200 ms see
};

// Presses or releases Space or the left button by the route of the case. An SDL event reports one
// change, while the test API hands over a full state in which everything else is up.
void Hold(const STapCase& c, bool down)
{
    if (c.via == EVia::SdlEvents)
    {
        SDL_Event e = {};
        if (c.mouse)
        {
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
        }
        else
            e = Key(SDL_SCANCODE_SPACE, down);
        qv::test::InjectEvent(e);
        return;
    }
    if (c.mouse)
    {
        DIMOUSESTATE2 m = {};
        m.rgbButtons[0] = down ? 0x80 : 0;
        qv::test::InjectMouse(m);
        return;
    }
    BYTE keys[256] = {};
    keys[DIK_SPACE] = down ? 0x80 : 0;
    qv::test::InjectKeys(keys);
}

TEST(DirectInput, KeyOrButtonDownSinceTheLastReadIsSeenByThatRead)
{
    // A tap from 60 to 70 falls between the reads at 50 and 100: it must show at 100 although the
    // key is up again, and be gone at 150. Held from 60 to 170 it shows at 100 and 150. Pressed at
    // 40 and released at 60, it was seen at 50 and must not show again at 100.
    const STapCase cases[] = {
        {"key tap, SDL events", false, EVia::SdlEvents, 60, 70, {false, true, false, false}},
        {"key tap, test API", false, EVia::TestApi, 60, 70, {false, true, false, false}},
        {"click, SDL events", true, EVia::SdlEvents, 60, 70, {false, true, false, false}},
        {"click, test API", true, EVia::TestApi, 60, 70, {false, true, false, false}},
        {"key held over reads", false, EVia::SdlEvents, 60, 170, {false, true, true, false}},
        {"button held over reads", true, EVia::TestApi, 60, 170, {false, true, true, false}},
        {"key released after a read", false, EVia::SdlEvents, 40, 60, {true, false, false, false}},
    };
    for (const STapCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        qv::test::UseNullWindows(true);
        // Set anew for each case, before the devices are created, because the cases mix both
        // routes.
        qv::test::UseNullInput(c.via == EVia::TestApi);
        SDevices d;
        d.Mouse(); // empties what earlier cases left
        d.Key(DIK_SPACE);
        std::vector<bool> seen;
        int pressCount = 0;
        // Input due at a given time is applied before the read at that time.
        for (int t = 10; t <= 200; t += 10)
        {
            if (t == c.down)
                Hold(c, true);
            if (t == c.up)
                Hold(c, false);
            if (t % 50 != 0)
                continue;
            const bool down = c.mouse ? d.Mouse().rgbButtons[0] == 0x80 : d.Key(DIK_SPACE) == 0x80;
            // Counts changes from up to down: a read counts if it is the first or the one before
            // saw the key up. So held reads such as true, true make one press.
            pressCount += down && (seen.empty() || !seen.back());
            seen.push_back(down);
        }
        EXPECT_EQ(seen, c.reads);
        EXPECT_EQ(pressCount, 1) << "one press is seen once";
    }
    qv::test::UseNullInput(true);
}
} // namespace
