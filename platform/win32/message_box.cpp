/*
 * Shows a modal message box with one OK button in an SDL window of its own. ShowMessageBox first
 * paints the box into a GDI bitmap, which also fixes the window's size and the button's place,
 * then opens the window, frees the mouse and runs a local event loop until the box is dismissed.
 * Events for other windows are held back and pushed again once the mouse is restored. The result
 * is false, without any waiting, when video is not up or the picture or window cannot be made.
 */
#include "platform/win32/message_box.h"

#include "platform/gdi/gdi.h"
#include "platform/win32/codepage.h"
#include "platform/win32/shell.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qv
{
namespace
{
constexpr int kMargin = 16;
constexpr int kMaxTextWidth = 560;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 28;
constexpr int kStripe = 6;           // the kind's colour along the left edge
constexpr size_t kMaxWaiting = 4096; // other windows' events kept for afterwards
constexpr COLORREF kFace = RGB(240, 240, 240);
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kButtonFace = RGB(225, 225, 225);
constexpr COLORREF kButtonEdge = RGB(122, 122, 122);

struct SKindColour
{
    UINT icon;
    COLORREF colour;
};
constexpr SKindColour kKindColours[] = {
    {MB_ICONERROR, RGB(200, 40, 40)},
    {MB_ICONQUESTION, RGB(40, 100, 200)},
    {MB_ICONWARNING, RGB(230, 160, 20)},
    {MB_ICONINFORMATION, RGB(40, 100, 200)},
};

COLORREF KindColour(UINT type)
{
    // Bits 4 to 7 of the type select the icon. Without a match the stripe gets the face colour and
    // so does not show.
    for (const SKindColour& k : kKindColours)
        if ((type & 0xF0) == k.icon)
            return k.colour;
    return kFace;
}

int TextWidth(HDC dc, const std::string& text)
{
    SIZE size = {};
    GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size);
    return int(size.cx);
}

// The text's own lines, each wrapped at spaces to the widest a line may be.
std::vector<std::string> Lines(HDC dc, const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // The <= lets an empty text give one empty line, and a text ending in a newline give an empty
    // last line.
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string current;
        size_t word = 0;
        while (word <= line.size())
        {
            size_t space = line.find(' ', word);
            if (space == std::string::npos)
                space = line.size();
            const std::string piece = line.substr(word, space - word);
            const std::string joined = current.empty() ? piece : current + " " + piece;
            // The test needs a non-empty current line, so a single word wider than the limit is
            // not split; it gets a line of its own and the box widens to hold it.
            if (!current.empty() && TextWidth(dc, joined) > kMaxTextWidth)
            {
                lines.push_back(current);
                current = piece;
            }
            else
                current = joined;
            word = space + 1;
        }
        lines.push_back(current);
        start = end + 1;
    }
    return lines;
}

// The box's picture: a GDI bitmap with the text and the button, and where the button is.
class CPicture
{
public:
    CPicture(const std::string& text, UINT type)
    {
        m_dc = CreateCompatibleDC(nullptr);
        m_font =
            CreateFontA(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH, "sans-serif");
        // The font must be selected before Lines runs, because wrapping measures words with it.
        if (m_font)
            SelectObject(m_dc, m_font);
        m_lines = Lines(m_dc, text);
        SIZE cell = {};
        GetTextExtentPoint32A(m_dc, "Wg", 2, &cell);
        m_lineHeight = std::max(1, int(cell.cy));
        int textWidth = 0;
        for (const std::string& line : m_lines)
            textWidth = std::max(textWidth, TextWidth(m_dc, line));
        // A widest line of 100 pixels gives 6 + 32 + 100 = 138, raised to the minimum of 240; one
        // of 560 gives 598.
        width = std::max(kStripe + 2 * kMargin + std::max(textWidth, kButtonWidth), 240);
        // The three margins lie above the text, between text and button, and below the button. Two
        // lines of 18 pixels give 48 + 36 + 28 = 112, with the button from 68 to 96.
        height = 3 * kMargin + int(m_lines.size()) * m_lineHeight + kButtonHeight;
        button = {width - kMargin - kButtonWidth, height - kMargin - kButtonHeight, width - kMargin,
                  height - kMargin};
        BITMAPINFO info = {};
        // The negative height makes the rows run top-down, the order in which Present hands them
        // to SDL.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels = static_cast<uint32_t*>(bits);
        if (m_bitmap)
        {
            SelectObject(m_dc, m_bitmap);
            Paint(type);
        }
    }

    ~CPicture()
    {
        // The context goes first, because the bitmap and the font are still selected into it.
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
        DeleteObject(m_font);
    }

    // A copy would delete the same GDI handles twice.
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;

    int width = 0, height = 0;
    RECT button = {};
    uint32_t* pixels = nullptr; // top-down rows of 0x00RRGGBB; null when there is no picture

private:
    // Fills by drawing an empty string with an opaque rectangle. This leaves the background colour
    // changed, so Paint sets it again before drawing text.
    void Rect(const RECT& r, COLORREF colour)
    {
        SetBkColor(m_dc, colour);
        ExtTextOutA(m_dc, 0, 0, ETO_OPAQUE, &r, "", 0, nullptr);
    }

    void Paint(UINT type)
    {
        Rect({0, 0, width, height}, kFace);
        Rect({0, 0, kStripe, height}, KindColour(type));
        SetTextColor(m_dc, kInk);
        SetBkColor(m_dc, kFace);
        for (size_t i = 0; i < m_lines.size(); ++i)
            ExtTextOutA(m_dc, kStripe + kMargin, kMargin + int(i) * m_lineHeight, 0, nullptr,
                        m_lines[i].c_str(), UINT(m_lines[i].size()), nullptr);
        // Filling the button with the edge colour and then its inside, one pixel smaller on each
        // side, leaves a one-pixel frame.
        Rect(button, kButtonEdge);
        Rect({button.left + 1, button.top + 1, button.right - 1, button.bottom - 1}, kButtonFace);
        SetBkColor(m_dc, kButtonFace);
        const int labelWidth = TextWidth(m_dc, "OK");
        ExtTextOutA(m_dc, (button.left + button.right - labelWidth) / 2,
                    (button.top + button.bottom - m_lineHeight) / 2, 0, nullptr, "OK", 2, nullptr);
    }

    HDC m_dc = nullptr;
    HFONT m_font = nullptr;
    HBITMAP m_bitmap = nullptr;
    std::vector<std::string> m_lines;
    int m_lineHeight = 1;
};

void Present(SDL_Window* window, const CPicture& picture)
{
    SDL_Surface* target = SDL_GetWindowSurface(window);
    // This surface only wraps the picture's pixels, so the picture must outlive it. A row is width
    // * 4 bytes.
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(picture.pixels, picture.width, picture.height, 32,
                                           picture.width * 4, SDL_PIXELFORMAT_RGB888);
    if (target && source)
    {
        SDL_BlitSurface(source, nullptr, target, nullptr);
        SDL_UpdateWindowSurface(window);
    }
    // Frees the wrapper, not the pixels. The target belongs to the window and must not be freed
    // here.
    SDL_FreeSurface(source);
}

Uint32 EventWindow(const SDL_Event& e)
{
    switch (e.type)
    {
    case SDL_WINDOWEVENT:
        return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return e.key.windowID;
    case SDL_TEXTEDITING:
        return e.edit.windowID;
    case SDL_TEXTINPUT:
        return e.text.windowID;
    case SDL_MOUSEMOTION:
        return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return e.button.windowID;
    case SDL_MOUSEWHEEL:
        return e.wheel.windowID;
    default:
        // SDL window ids start at 1, so 0 never equals the box's id and RunBox treats such events
        // as not its own.
        return 0;
    }
}

bool IsDismissKey(SDL_Keycode key)
{
    return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE || key == SDLK_SPACE;
}

// True when the event ends the box.
bool Dismisses(const SDL_Event& e, const CPicture& picture)
{
    switch (e.type)
    {
    case SDL_KEYDOWN:
        return IsDismissKey(e.key.keysym.sym);
    case SDL_MOUSEBUTTONUP:
        // Only the release is tested, so a press that began elsewhere also counts. The right and
        // bottom edges are outside the button.
        return e.button.button == SDL_BUTTON_LEFT && e.button.x >= picture.button.left &&
               e.button.x < picture.button.right && e.button.y >= picture.button.top &&
               e.button.y < picture.button.bottom;
    case SDL_WINDOWEVENT:
        return e.window.event == SDL_WINDOWEVENT_CLOSE;
    default:
        return false;
    }
}

// The mouse as the game left it: captured for its own window, the cursor perhaps hidden.
struct SMouseState
{
    // The initialisers read SDL's state when the object is made, so it must be constructed before
    // Free changes that state.
    SDL_bool relative = SDL_GetRelativeMouseMode();
    SDL_Window* grabbed = SDL_GetGrabbedWindow();
    int cursor = SDL_ShowCursor(SDL_QUERY);
    SDL_Window* focus = SDL_GetKeyboardFocus();

    // The box needs a free, visible pointer.
    void Free()
    {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        if (grabbed)
            SDL_SetWindowGrab(grabbed, SDL_FALSE);
        SDL_ShowCursor(SDL_ENABLE);
    }

    void Restore()
    {
        SDL_ShowCursor(cursor);
        if (grabbed)
            SDL_SetWindowGrab(grabbed, SDL_TRUE);
        SDL_SetRelativeMouseMode(relative);
        if (focus)
        {
            SDL_RaiseWindow(focus);
            SDL_SetWindowInputFocus(focus);
        }
    }
};

// Runs the box until it is dismissed; the events of other windows are kept in `waiting`.
void RunBox(SDL_Window* box, const CPicture& picture, std::vector<SDL_Event>& waiting)
{
    const Uint32 id = SDL_GetWindowID(box);
    Present(box, picture);
    for (;;)
    {
        SDL_Event e;
        // A timeout without an event just waits again.
        if (!SDL_WaitEventTimeout(&e, 100))
            continue;
        if (e.type == SDL_QUIT)
        {
            // Kept even when the list is full, unlike the other events.
            waiting.push_back(e); // the program still hears that it is to end
            return;
        }
        if (EventWindow(e) != id)
        {
            // Dropping motion and capping the list keep a box that stays open for long from piling
            // up events without limit.
            if (e.type != SDL_MOUSEMOTION && waiting.size() < kMaxWaiting)
                waiting.push_back(e);
            continue;
        }
        if (Dismisses(e, picture))
            return;
        // The window does not redraw itself, so uncovered parts are painted again from the
        // picture.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED)
            Present(box, picture);
    }
}
} // namespace

bool ShowMessageBox(SDL_Window* owner, const char* text, const char* caption, UINT type)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    const CPicture picture(text ? text : "", type);
    if (!picture.pixels)
        return false;
    // The picture is copied into the window's own surface, never through a GL renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL returns a negative index on failure; the box then goes to display 0.
    const int display = owner ? std::max(0, SDL_GetWindowDisplayIndex(owner)) : 0;
    // SDL takes the title as UTF-8, while the text stays in cp1251 for the GDI calls.
    SDL_Window* box = SDL_CreateWindow(Cp1251ToUtf8(caption ? caption : "").c_str(),
                                       SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                                       SDL_WINDOWPOS_CENTERED_DISPLAY(display), picture.width,
                                       picture.height, SDL_WINDOW_ALWAYS_ON_TOP);
    if (!box)
        return false;
    SMouseState mouse;
    mouse.Free();
    if (owner)
        SDL_SetWindowModalFor(box, owner);
    SDL_RaiseWindow(box);
    SDL_SetWindowInputFocus(box);
    std::vector<SDL_Event> waiting;
    RunBox(box, picture, waiting);
    // The box is gone before Restore raises the earlier window and gives it the focus.
    SDL_DestroyWindow(box);
    mouse.Restore();
    // Pushed in order of arrival; SDL copies each event into its queue, so the local list may go
    // away afterwards.
    for (SDL_Event& e : waiting)
        SDL_PushEvent(&e);
    return true;
}
} // namespace qv
