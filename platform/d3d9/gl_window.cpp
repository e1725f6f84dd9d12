// The GL backend's window, its frame targets and present.
#include "platform/d3d9/gl_backend.h"
#include "platform/win32/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qv::d3d9
{
// Owns the GL context and, when the caller gives none, the window, and decides where a frame is
// drawn and how it reaches the screen. A frame goes straight into the window's back buffer, where
// m_target is 0, or into a framebuffer object that is copied or scaled out on present. Init sets
// up the context and ends in Reset, which drops targets of the old size. The first drawing after a
// present picks the target again through StartFrame, and Present ends the frame. ReadFrame turns
// on a kept copy of presented frames, while the event watch records lost focus and minimising in
// flags.
CGlBackend::~CGlBackend()
{
    // Removed first, since SDL would otherwise call Watch with a pointer to a destroyed object.
    SDL_DelEventWatch(&CGlBackend::Watch, this);
    if (m_ctx)
    {
        // Programs and targets belong to this context, so it must be current, and still exist,
        // while they are deleted.
        MakeCurrent();
        for (auto& p : m_programs)
            glDeleteProgram(p.second.program);
        DestroyTargets();
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_ctx);
    }
    if (m_ownWindow && m_window)
        SDL_DestroyWindow(m_window);
}

// Returns false at the first step that fails. What was created by then stays in the members, and
// the destructor releases it.
bool CGlBackend::Init(HWND window, const D3DPRESENT_PARAMETERS& pp)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "d3d9: no video: %s\n", SDL_GetError());
        return false;
    }
    m_window = window ? qv::SdlWindow(window) : nullptr;
    if (!m_window)
    {
        // SDL picks the pixel format when it creates the window, so the depth and stencil sizes
        // have to be set before that.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        m_window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                    (int)std::max(1u, pp.BackBufferWidth),
                                    (int)std::max(1u, pp.BackBufferHeight),
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        m_ownWindow = m_window != nullptr;
    }
    if (!m_window)
    {
        std::fprintf(stderr, "d3d9: no window: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    m_ctx = SDL_GL_CreateContext(m_window);
    if (!m_ctx)
    {
        std::fprintf(stderr, "d3d9: no OpenGL context: %s\n", SDL_GetError());
        return false;
    }
    MakeCurrent();
    // As on Windows, a full-screen device's window goes to the task bar when it loses the focus
    // (the frame then pauses play).
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "1");
    const char* version = (const char*)glGetString(GL_VERSION);
    const char* ext = (const char*)glGetString(GL_EXTENSIONS);
    int major = 0, minor = 0;
    // The version becomes one number: 2.1 gives 21 and passes, 1.5 gives 15 and fails. Both
    // strings are tested for null before they are searched.
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2 || major * 10 + minor < 21 ||
        !ext || !std::strstr(ext, "GL_ARB_framebuffer_object"))
    {
        std::fprintf(stderr, "d3d9: OpenGL 2.1 with framebuffer objects is needed (%s)\n",
                     version ? version : "none");
        return false;
    }
    if (std::strstr(ext, "GL_EXT_provoking_vertex") || std::strstr(ext, "GL_ARB_provoking"))
        glProvokingVertex(GL_FIRST_VERTEX_CONVENTION); // flat shading takes the first vertex
    // These queries describe the framebuffer bound at the time, so they must run before Reset can
    // bind an offscreen one. ChooseTarget uses the results to tell whether the window can stand in
    // for the back buffer.
    GLint depth = 0, stencil = 0, alpha = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    m_windowBuffers = depth >= 24 && stencil >= 8;
    m_windowAlpha = alpha >= 8;
    m_windowId = SDL_GetWindowID(m_window);
    // Watch compares events with m_windowId, so the id is set first.
    SDL_AddEventWatch(&CGlBackend::Watch, this);
    return Reset(pp);
}

// Takes on a new back buffer size and mode. The sizes are stored first because the window mode and
// the targets are both made from them; a zero size becomes 1.
bool CGlBackend::Reset(const D3DPRESENT_PARAMETERS& pp)
{
    MakeCurrent();
    m_pp = pp;
    m_w = (int)std::max(1u, pp.BackBufferWidth);
    m_h = (int)std::max(1u, pp.BackBufferHeight);
    m_destAlpha = pp.BackBufferFormat == D3DFMT_A8R8G8B8;
    // Immediate presentation turns vertical sync off; other intervals wait for one refresh.
    SDL_GL_SetSwapInterval(pp.PresentationInterval == (UINT)D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    ApplyWindowMode();
    DestroyTargets();
    m_presented = m_drawn = m_copyValid = false;
    // Cleared after the mode change, so that focus events arriving during it do not count as a
    // spell of inactivity.
    m_inactiveSpell = false;
    return ChooseTarget();
}

// Reading the flag also clears it: a second call returns false unless focus was lost or the window
// minimised in between.
bool CGlBackend::TakeInactiveSpell()
{
    const bool spell = m_inactiveSpell;
    m_inactiveSpell = false;
    return spell;
}

// Targets count by their non-zero names: the offscreen frame adds three (framebuffer, colour,
// depth) and the copy two.
int CGlBackend::LiveObjects()
{
    int targets = 0;
    for (GLuint name : {m_fbo, m_color, m_depth, m_copyFbo, m_copyColor})
        targets += name != 0;
    return m_textures + m_buffers + (int)m_programs.size() + targets;
}

void CGlBackend::Clear(const SState& s, DWORD count, const D3DRECT* rects, DWORD flags,
                       D3DCOLOR color, float z, DWORD stencil)
{
    MakeCurrent();
    // Must come before the clear values are set, as it may bind another framebuffer and clear that
    // to black with values of its own.
    StartFrame();
    float c[4];
    gl::ColorOf(color, c);
    glClearColor(c[0], c[1], c[2], c[3]);
    glClearDepth(z);
    glClearStencil((GLint)stencil);
    // glClear obeys the write masks, so they are opened here. They stay open, and drawing code has
    // to set its own again.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFF);
    GLbitfield bits = 0;
    if (flags & D3DCLEAR_TARGET)
        bits |= GL_COLOR_BUFFER_BIT;
    if (flags & D3DCLEAR_ZBUFFER)
        bits |= GL_DEPTH_BUFFER_BIT;
    if (flags & D3DCLEAR_STENCIL)
        bits |= GL_STENCIL_BUFFER_BIT;
    const D3DVIEWPORT9& vp = s.viewport;
    D3DRECT whole = {(LONG)vp.X, (LONG)vp.Y, (LONG)(vp.X + vp.Width), (LONG)(vp.Y + vp.Height)};
    glEnable(GL_SCISSOR_TEST);
    // With no rectangles the loop runs once for the whole viewport. Given ones are clipped to the
    // viewport, and empty results are skipped because glScissor rejects negative sizes.
    for (DWORD i = 0; i < std::max<DWORD>(count, 1); ++i)
    {
        D3DRECT r = whole;
        if (count)
            r = {std::max(rects[i].x1, whole.x1), std::max(rects[i].y1, whole.y1),
                 std::min(rects[i].x2, whole.x2), std::min(rects[i].y2, whole.y2)};
        if (r.x2 <= r.x1 || r.y2 <= r.y1)
            continue;
        // GL counts rows from the bottom: in a frame 480 high, rows 10 to 110 become y = 370 with
        // height 100.
        glScissor(r.x1, m_h - r.y2, r.x2 - r.x1, r.y2 - r.y1);
        glClear(bits);
    }
    glDisable(GL_SCISSOR_TEST);
}

void CGlBackend::Present()
{
    MakeCurrent();
    if (m_target == 0)
    {
        // Copied before the swap, since the back buffer's contents are undefined after it.
        if (m_keepCopy && EnsureCopy())
            Blit(0, m_copyFbo, 0, 0, m_w, m_h);
    }
    else
    {
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(m_window, &dw, &dh);
        int x0 = 0, y0 = 0, x1 = dw, y1 = dh;
        // A frame of 800 by 600 on a 1920 by 1080 display is scaled by 1.8 to 1440 by 1080 and
        // starts at x = 240. The clear blackens the bars beside it. A windowed frame fills the
        // whole drawable area instead.
        if (!m_pp.Windowed && dw > 0 && dh > 0)
        {
            // Full screen on a display that kept its mode: the frame scaled in, aspect kept.
            double scale = std::min((double)dw / m_w, (double)dh / m_h);
            int sw = (int)(m_w * scale), sh = (int)(m_h * scale);
            x0 = (dw - sw) / 2;
            y0 = (dh - sh) / 2;
            x1 = x0 + sw;
            y1 = y0 + sh;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        if (dw > 0 && dh > 0)
            Blit(m_fbo, 0, x0, y0, x1, y1);
        if (m_keepCopy && EnsureCopy())
            Blit(m_fbo, m_copyFbo, 0, 0, m_w, m_h);
    }
    m_copyValid = m_keepCopy;
    SDL_GL_SwapWindow(m_window);
    // Blit leaves other framebuffers bound, so the target is bound again for the next frame.
    // Clearing m_drawn lets StartFrame choose anew, for instance after the window was resized.
    glBindFramebuffer(GL_FRAMEBUFFER, m_target);
    m_presented = true;
    m_drawn = false;
}

bool CGlBackend::ReadFrame(std::vector<uint32_t>& argb, int& w, int& h)
{
    if (!m_presented)
        return false;
    MakeCurrent();
    // The presented frame: its copy, else the target it was drawn in while nothing new is.
    const bool fromCopy = m_copyValid;
    // Set before the test below, so even a call that fails makes a later one work once another
    // frame is presented. Without a copy, the target still holds the presented frame only until
    // new drawing starts.
    m_keepCopy = true; // from now on every presented frame is kept
    if (!fromCopy && m_drawn)
        return false;
    w = m_w;
    h = m_h;
    std::vector<uint32_t> rows((size_t)w * h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fromCopy ? m_copyFbo : m_target);
    if (!fromCopy && m_target == 0)
        glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // This format and type pack a pixel into one integer as 0xAARRGGBB, the layout the caller
    // expects.
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, m_target);
    argb.resize(rows.size());
    uint32_t alpha = m_destAlpha ? 0 : 0xFF000000u;
    // GL delivers the bottom row first, so rows are turned over: with h = 480, output row 0 comes
    // from row 479. Without destination alpha the top byte is forced to 255.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            argb[(size_t)y * w + x] = rows[(size_t)(h - 1 - y) * w + x] | alpha;
    return true;
}

int CGlBackend::Watch(void* user, SDL_Event* e)
{
    auto* self = static_cast<CGlBackend*>(user);
    if (e->type != SDL_WINDOWEVENT || e->window.windowID != self->m_windowId)
        return 0;
    switch (e->window.event)
    {
    // The spell flag is not cleared when focus returns, so a short loss between two calls of
    // TakeInactiveSpell is still reported.
    case SDL_WINDOWEVENT_FOCUS_LOST:
        self->m_focusLost = true;
        self->m_inactiveSpell = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        self->m_focusLost = false;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        self->m_minimized = true;
        self->m_inactiveSpell = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        self->m_minimized = false;
        break;
    }
    return 0;
}

void CGlBackend::MakeCurrent()
{
    if (SDL_GL_GetCurrentContext() != m_ctx)
        SDL_GL_MakeCurrent(m_window, m_ctx);
}

void CGlBackend::ApplyWindowMode()
{
    // The backend's own window is just resized; full-screen modes apply to a window given by the
    // caller.
    if (m_ownWindow)
    {
        SDL_SetWindowSize(m_window, m_w, m_h);
        return;
    }
    if (m_pp.Windowed)
    {
        SDL_SetWindowFullscreen(m_window, 0);
        return;
    }
    SDL_DisplayMode want = {0, m_w, m_h, (int)m_pp.FullScreen_RefreshRateInHz, nullptr};
    SDL_DisplayMode got;
    int display = std::max(0, SDL_GetWindowDisplayIndex(m_window));
    SDL_Rect bounds = {0, 0, 0, 0};
    SDL_GetDisplayBounds(display, &bounds);
    // SDL may offer a larger mode than asked for, so the size must match exactly. Otherwise the
    // desktop mode is kept, and Present scales the frame.
    if (SDL_GetClosestDisplayMode(display, &want, &got) && got.w == m_w && got.h == m_h)
    {
        CoverDisplay(bounds.x, bounds.y, m_w, m_h);
        SDL_SetWindowDisplayMode(m_window, &got);
        SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN);
    }
    else
    {
        CoverDisplay(bounds.x, bounds.y, bounds.w, bounds.h);
        SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
}

void CGlBackend::CoverDisplay(int x, int y, int w, int h)
{
    // A window already in full screen is left alone. Empty sizes are refused too, which covers
    // bounds that SDL could not supply and that stayed zero.
    if ((SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) || w <= 0 || h <= 0)
        return;
    SDL_SetWindowPosition(m_window, x, y);
    SDL_SetWindowSize(m_window, w, h);
}

// Chooses a target at the first drawing of a frame only; changing it later would leave what was
// already drawn in the other one.
void CGlBackend::StartFrame()
{
    if (!m_drawn)
        ChooseTarget();
    m_drawn = true;
}

bool CGlBackend::ChooseTarget()
{
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(m_window, &dw, &dh);
    // Drawing directly needs a window of exactly the back buffer's size, deep enough buffers, and
    // alpha if the format has it. A 640 by 480 frame in an 800 by 600 window therefore goes
    // offscreen.
    const bool direct = dw == m_w && dh == m_h && m_windowBuffers &&
                        (m_windowAlpha || !m_destAlpha) && !OffscreenHook();
    const bool ok = direct || EnsureFbo();
    const GLuint target = direct || !ok ? 0 : m_fbo;
    if (target != m_target || !m_targetChosen)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        if (!m_targetChosen)
        {
            // A new back buffer starts black.
            glClearColor(0, 0, 0, 0);
            glClearDepth(1.0);
            glClearStencil(0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        }
        m_target = target;
        m_targetChosen = true;
    }
    return ok;
}

// Leaves the new framebuffer bound, so that callers can attach more to it and check its status;
// they then bind m_target again.
GLuint CGlBackend::ColorTarget(int w, int h, GLuint& color)
{
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    return fbo;
}

// Created on first need and kept until DestroyTargets. Depth and stencil share one renderbuffer,
// attached at both points.
bool CGlBackend::EnsureFbo()
{
    if (m_fbo)
        return true;
    m_fbo = ColorTarget(m_w, m_h, m_color);
    glGenRenderbuffers(1, &m_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, m_w, m_h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, m_target);
    if (!ok)
        std::fprintf(stderr, "d3d9: framebuffer object incomplete\n");
    return ok;
}

bool CGlBackend::EnsureCopy()
{
    if (m_copyFbo)
        return true;
    m_copyFbo = ColorTarget(m_w, m_h, m_copyColor);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, m_target);
    if (!ok)
        std::fprintf(stderr, "d3d9: framebuffer object incomplete\n");
    return ok;
}

// Reads a full m_w by m_h frame. Equal sizes copy pixels exactly; others are filtered.
void CGlBackend::Blit(GLuint from, GLuint to, int x0, int y0, int x1, int y1)
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    if (from == 0)
        glReadBuffer(GL_BACK);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, m_w, m_h, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT,
                      (x1 - x0 == m_w && y1 - y0 == m_h) ? GL_NEAREST : GL_LINEAR);
}

// Needs the context current. Zero names are ignored by the delete calls, so targets that were not
// created do no harm. Clearing m_targetChosen makes the next ChooseTarget bind and blacken its
// target.
void CGlBackend::DestroyTargets()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLuint fbo[2] = {m_fbo, m_copyFbo};
    GLuint rb[3] = {m_color, m_depth, m_copyColor};
    glDeleteFramebuffers(2, fbo);
    glDeleteRenderbuffers(3, rb);
    m_fbo = m_copyFbo = m_color = m_depth = m_copyColor = 0;
    m_target = 0;
    m_targetChosen = false;
}
// The backend has no context yet; Init must succeed before it can draw.
std::shared_ptr<CBackend> CreateGlBackend()
{
    return std::make_shared<CGlBackend>();
}
} // namespace qv::d3d9
