// Keyboard and mouse devices. SDL events (handed over by the window layer's event pump) keep
// the held keys and buttons and sum the mouse movement until the next read. A key or button that
// went down since a device's last read reads as down once, even when it is up again by then.
#include "platform/dinput/dinput.h"

#include "platform/win32/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <set>

// SetDataFormat compares addresses, so a copy of either format is refused. The mouse's 11 objects
// are three axes and eight buttons.
const DIDATAFORMAT c_dfDIKeyboard = {24, 16, 2, 256, 256, nullptr};
const DIDATAFORMAT c_dfDIMouse2 = {24, 16, 2, sizeof(DIMOUSESTATE2), 11, nullptr};
const GUID GUID_SysKeyboard = {
    0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0, 0}};
const GUID GUID_SysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0, 0}};
const GUID IID_IDirectInput8A = {
    0xBF798030, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0}};

namespace
{
class CDevice;

// State shared by all devices: what is held now. What happened since the last read is kept in each
// device instead, so one device's read does not use up another's presses.
struct SInput
{
    // While set, OnEvent drops every event and GetDeviceState does not pump.
    bool nullInput = false;
    bool focused = true;
    // Negative until the first CreateDevice registers OnEvent.
    int listener = -1;
    BYTE keys[256] = {};
    BYTE buttons[8] = {};
    // Kept apart from the real keys, so that losing the focus, which clears those, leaves injected
    // keys held.
    BYTE injectedKeys[256] = {};
    DIMOUSESTATE2 injectedMouse = {};
    // Not owning: a device enters itself on construction and leaves in its destructor.
    std::set<CDevice*> devices;
};

SInput& Input()
{
    static SInput input;
    return input;
}

// Index into rgbButtons. SDL numbers the middle button before the right one, DirectInput after it,
// hence the explicit mapping. -1 means the event is ignored.
int Button(Uint8 sdlButton)
{
    switch (sdlButton)
    {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    default:
        return -1;
    }
}

void OnEvent(const SDL_Event& e);

// A device needs a data format before Acquire, and must be acquired before GetDeviceState gives
// data. Format and cooperative level can only change while it is not acquired. Losing the focus
// unacquires a foreground device and sets m_lost, which the next read reports.
class CDevice : public IDirectInputDevice8A
{
public:
    explicit CDevice(bool mouse) : m_mouse(mouse) { Input().devices.insert(this); }
    ~CDevice() override
    {
        // Leaves relative mouse mode if this device had turned it on.
        Unacquire();
        Input().devices.erase(this);
    }

    HRESULT SetDataFormat(LPCDIDATAFORMAT format) override
    {
        if (m_acquired)
            return DIERR_ACQUIRED;
        if (format != (m_mouse ? &c_dfDIMouse2 : &c_dfDIKeyboard))
            return DIERR_INVALIDPARAM;
        m_format = format;
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override
    {
        if (m_acquired)
            return DIERR_ACQUIRED;
        const bool exclusive = flags & DISCL_EXCLUSIVE;
        const bool foreground = flags & DISCL_FOREGROUND;
        // Exactly one flag of each pair is required: with both or neither set, the two sides are
        // equal and the call fails.
        if (exclusive == bool(flags & DISCL_NONEXCLUSIVE) ||
            foreground == bool(flags & DISCL_BACKGROUND))
            return DIERR_INVALIDPARAM;
        if (exclusive && !foreground)
            return DIERR_UNSUPPORTED;
        m_window = window;
        m_flags = flags;
        return DI_OK;
    }

    HRESULT Acquire() override
    {
        if (!m_format)
            return DIERR_INVALIDPARAM;
        if (m_acquired)
            return DI_NOEFFECT;
        // A foreground device cannot be acquired until the focus is back, so callers have to try
        // again later.
        if (Foreground() && !Input().focused)
            return DIERR_OTHERAPPHASPRIO;
        m_acquired = true;
        m_lost = false;
        // Movement left from an earlier acquisition must not show up in the first read.
        m_dx = m_dy = m_dz = 0;
        // Relative mode hides the cursor and keeps motion coming at the screen edges. It needs
        // SDL's video subsystem, so it is skipped when that is not running.
        if (m_mouse && (m_flags & DISCL_EXCLUSIVE) && !Input().nullInput &&
            SDL_WasInit(SDL_INIT_VIDEO))
            SDL_SetRelativeMouseMode(SDL_TRUE);
        return DI_OK;
    }

    HRESULT Unacquire() override
    {
        if (!m_acquired)
            return DI_NOEFFECT;
        m_acquired = false;
        if (m_mouse && (m_flags & DISCL_EXCLUSIVE) && !Input().nullInput &&
            SDL_WasInit(SDL_INIT_VIDEO))
            SDL_SetRelativeMouseMode(SDL_FALSE);
        return DI_OK;
    }

    HRESULT GetDeviceState(DWORD size, LPVOID data) override
    {
        if (!data || !m_format || size != m_format->dwDataSize)
            return DIERR_INVALIDPARAM;
        // The loss is reported once; later reads give DIERR_NOTACQUIRED until Acquire succeeds.
        if (m_lost)
        {
            m_lost = false;
            return DIERR_INPUTLOST;
        }
        if (!m_acquired)
            return DIERR_NOTACQUIRED;
        SInput& in = Input();
        if (!in.nullInput)
            qv::PumpEvents();
        // Pumping can deliver a focus loss, which calls Lose on this very device, so the state is
        // checked again.
        if (m_lost || !m_acquired)
        {
            m_lost = false;
            return DIERR_INPUTLOST;
        }
        if (!m_mouse)
        {
            auto* keys = static_cast<BYTE*>(data);
            // A key tapped between two reads has in.keys 0 but m_pressed 0x80: this read gives
            // 0x80, and the next gives 0 because m_pressed is cleared below.
            for (int k = 0; k < 256; ++k)
                keys[k] = (in.keys[k] | in.injectedKeys[k] | m_pressed[k]) & 0x80;
            std::fill(std::begin(m_pressed), std::end(m_pressed), 0);
            return DI_OK;
        }
        DIMOUSESTATE2 state = {};
        state.lX = m_dx + in.injectedMouse.lX;
        state.lY = m_dy + in.injectedMouse.lY;
        state.lZ = m_dz + in.injectedMouse.lZ;
        for (int b = 0; b < 8; ++b)
            state.rgbButtons[b] =
                (in.buttons[b] | in.injectedMouse.rgbButtons[b] | m_pressed[b]) & 0x80;
        std::fill(std::begin(m_pressed), std::end(m_pressed), 0);
        m_dx = m_dy = m_dz = 0;
        // Injected axes are used up by this read, while injected buttons stay held until the next
        // injection.
        in.injectedMouse.lX = in.injectedMouse.lY = in.injectedMouse.lZ = 0;
        // The size check at the top guarantees that data has room for the whole structure.
        std::memcpy(data, &state, sizeof state);
        return DI_OK;
    }

    bool Foreground() const { return m_flags & DISCL_FOREGROUND; }
    DWORD Flags() const { return m_flags; }

    // A key (keyboard) or button (mouse) went down: it reads as down at the next read.
    void Press(bool mouse, int index)
    {
        // Presses are not remembered while the device is unacquired.
        if (m_mouse == mouse && m_acquired)
            m_pressed[index] = 0x80;
    }

    // Pending presses are dropped for every device, but only an acquired foreground device loses
    // its acquisition; a background one goes on reading.
    void Lose()
    {
        std::fill(std::begin(m_pressed), std::end(m_pressed), 0);
        if (m_acquired && Foreground())
        {
            Unacquire();
            m_lost = true;
        }
    }

    void Move(LONG dx, LONG dy, LONG dz)
    {
        if (m_mouse && m_acquired)
        {
            m_dx += dx;
            m_dy += dy;
            m_dz += dz;
        }
    }

private:
    bool m_mouse;
    LPCDIDATAFORMAT m_format = nullptr;
    HWND m_window = nullptr;
    // In force until SetCooperativeLevel succeeds, so Acquire works without that call.
    DWORD m_flags = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
    bool m_acquired = false;
    bool m_lost = false;
    LONG m_dx = 0, m_dy = 0, m_dz = 0;
    BYTE m_pressed[256] = {}; // down since the last read: keys, or buttons 0..7
};

// Goes to every device; each one keeps only presses of its own kind.
void Press(bool mouse, int index)
{
    for (CDevice* d : Input().devices)
        d->Press(mouse, index);
}

void OnEvent(const SDL_Event& e)
{
    SInput& in = Input();
    if (in.nullInput)
        return;
    switch (e.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Code 0 stands for a key without a DirectInput code, so keys[0] is never set from here.
        if (BYTE k = qv::dinput::KeyFromScancode(e.key.keysym.scancode))
        {
            in.keys[k] = e.type == SDL_KEYDOWN ? 0x80 : 0;
            if (e.type == SDL_KEYDOWN)
                Press(false, k);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // The held state follows both edges, but only the down edge is passed on as a press.
        if (int b = Button(e.button.button); b >= 0)
        {
            in.buttons[b] = e.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                Press(true, b);
        }
        break;
    case SDL_MOUSEMOTION:
        for (CDevice* d : in.devices)
            d->Move(e.motion.xrel, e.motion.yrel, 0);
        break;
    case SDL_MOUSEWHEEL:
    {
        // 120 per notch, positive away from the user.
        LONG z = e.wheel.y * 120;
        // With flipped scrolling SDL reports the opposite sign. One notch of y = 1 gives 120, or
        // -120 when flipped.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            z = -z;
        for (CDevice* d : in.devices)
            d->Move(0, 0, z);
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        {
            in.focused = false;
            // A key released while another window has the focus may send no event here; without
            // this it would stay down.
            std::fill(std::begin(in.keys), std::end(in.keys), 0);
            std::fill(std::begin(in.buttons), std::end(in.buttons), 0);
            for (CDevice* d : in.devices)
                d->Lose();
        }
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            in.focused = true;
        break;
    default:
        break;
    }
}

class CDirectInput : public IDirectInput8A
{
public:
    HRESULT CreateDevice(REFGUID guid, LPDIRECTINPUTDEVICE8A* device, LPUNKNOWN outer) override
    {
        if (!device)
            return DIERR_INVALIDPARAM;
        *device = nullptr;
        if (outer)
            return DIERR_NOINTERFACE;
        if (!(guid == GUID_SysKeyboard) && !(guid == GUID_SysMouse))
            return DIERR_DEVICENOTREG;
        SInput& in = Input();
        // One listener serves all devices, since OnEvent goes through the whole set. A second
        // registration would count each mouse movement twice.
        if (in.listener < 0)
            in.listener = qv::AddEventListener(OnEvent);
        *device = new CDevice(guid == GUID_SysMouse);
        return DI_OK;
    }
};
} // namespace

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID iid, LPVOID* out,
                           LPUNKNOWN outer)
{
    if (!out)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    // Only the exact version passes: lower and higher ones get different errors.
    if (version < DIRECTINPUT_VERSION)
        return DIERR_OLDDIRECTINPUTVERSION;
    if (version > DIRECTINPUT_VERSION)
        return DIERR_BETADIRECTINPUTVERSION;
    if (!(iid == IID_IDirectInput8A) || outer)
        return DIERR_NOINTERFACE;
    *out = static_cast<IDirectInput8A*>(new CDirectInput);
    return DI_OK;
}

namespace qv::test
{
void UseNullInput(bool on)
{
    Input().nullInput = on;
}

void InjectKeys(const BYTE keys[256])
{
    BYTE* held = Input().injectedKeys;
    // Only a change from up to down counts as a press, so this must compare with the previous
    // injection before it is overwritten.
    for (int k = 0; k < 256; ++k)
        if ((keys[k] & 0x80) && !(held[k] & 0x80))
            Press(false, k);
    std::memcpy(held, keys, 256);
}

void InjectMouse(const DIMOUSESTATE2& state)
{
    const BYTE* held = Input().injectedMouse.rgbButtons;
    for (int b = 0; b < 8; ++b)
        if ((state.rgbButtons[b] & 0x80) && !(held[b] & 0x80))
            Press(true, b);
    // A second injection before a read replaces the axis movements rather than adding to them.
    Input().injectedMouse = state;
}

void LoseInput()
{
    for (CDevice* d : Input().devices)
        d->Lose();
}

DWORD CooperativeLevel(IDirectInputDevice8* device)
{
    // The cast holds only for devices made by CreateDevice above.
    return device ? static_cast<CDevice*>(device)->Flags() : 0;
}
} // namespace qv::test
