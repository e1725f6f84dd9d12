// OpenGL 2.1 backend: an SDL2 context on the device window. A frame is drawn straight into the
// window when its drawable has the back buffer's size and buffers; otherwise into a framebuffer
// object that Present scales into the window. Direct3D's fixed-function state is applied at draw
// time through generated GLSL 1.20 programs.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/d3d9/gl_shader.h"
#include "platform/d3d9/internal.h"
#include "platform/win32/window.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace qv::d3d9
{
namespace
{
// Turns mirrored Direct3D state and a draw description into OpenGL calls. Draw reduces the state
// to a key, finds or builds the program for it, applies fixed state, textures and uniforms, then
// points the vertex arrays at a buffer or at client memory. The first clear or draw after Present
// picks the frame's target, and Present shows it and may keep a copy for ReadFrame. Recorded
// versions, sampler values and array bits spare repeated GL work, so they must agree with what the
// context holds. Init has to succeed before the drawing methods are used.
constexpr float kPixelCentre = 63.0f / 128.0f; // a hair under half a pixel: no ties on edges

// Direct3D comparison numbers run from 1 (never) to 8 (always) and index the table directly; 0 and
// anything above 8 fall back to always passing.
GLenum CompareFunc(DWORD f)
{
    static const GLenum map[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                 GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return f <= 8 ? map[f] : GL_ALWAYS;
}

// GL_INCR and GL_DECR stop at the ends like INCRSAT and DECRSAT; the plain Direct3D INCR and DECR
// wrap round and need the _WRAP forms.
GLenum StencilOp(DWORD op)
{
    switch (op)
    {
    case D3DSTENCILOP_ZERO:
        return GL_ZERO;
    case D3DSTENCILOP_REPLACE:
        return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT:
        return GL_INCR;
    case D3DSTENCILOP_DECRSAT:
        return GL_DECR;
    case D3DSTENCILOP_INVERT:
        return GL_INVERT;
    case D3DSTENCILOP_INCR:
        return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR:
        return GL_DECR_WRAP;
    default:
        return GL_KEEP;
    }
}

// destAlpha tells whether the back buffer format has alpha. The GL surface can store alpha even
// when that format does not, so the destination-alpha factors are then replaced by the constants
// that an alpha of 1 gives.
GLenum BlendFactor(DWORD b, bool destAlpha)
{
    switch (b)
    {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_ONE:
        return GL_ONE;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return destAlpha ? GL_DST_ALPHA : GL_ONE; // a back buffer without alpha reads 1
    case D3DBLEND_INVDESTALPHA:
        return destAlpha ? GL_ONE_MINUS_DST_ALPHA : GL_ZERO;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR:
        return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
        return GL_ONE;
    }
}

GLenum BlendOp(DWORD op)
{
    switch (op)
    {
    case D3DBLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
        return GL_MIN;
    case D3DBLENDOP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

// MIRRORONCE is approximated by a clamp, and an unknown mode repeats.
GLint Address(DWORD a)
{
    switch (a)
    {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
    case D3DTADDRESS_MIRRORONCE:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_REPEAT;
    }
}

// Unpacks 0xAARRGGBB into red, green, blue and alpha from 0 to 1: 0x80FF0000 gives 1, 0, 0 and 128
// / 255, about 0.502.
void ColorOf(D3DCOLOR c, float out[4])
{
    out[0] = ((c >> 16) & 255) / 255.0f;
    out[1] = ((c >> 8) & 255) / 255.0f;
    out[2] = (c & 255) / 255.0f;
    out[3] = (c >> 24) / 255.0f;
}

// For row vectors the result applies a first, then b. r must be a separate object, since a and b
// are read while it is written.
void Multiply(const D3DMATRIX& a, const D3DMATRIX& b, D3DMATRIX& r)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
}

// Inverse of the upper 3x3 (zero when singular), row-major.
void Inverse3(const D3DMATRIX& m, float out[9])
{
    // The inverse is the transposed cofactor matrix over the determinant; A, B and C are the
    // cofactors of the first row and give the determinant too. A scale by (2, 4, 5) has A = 20 and
    // det = 40, so out[0] = 20 * 0.025 = 0.5.
    float a = m._11, b = m._12, c = m._13, d = m._21, e = m._22, f = m._23, g = m._31, h = m._32,
          i = m._33;
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    if (std::fabs(det) < 1e-20f)
    {
        std::memset(out, 0, 9 * sizeof(float));
        return;
    }
    float k = 1.0f / det;
    out[0] = A * k;
    out[1] = -(b * i - c * h) * k;
    out[2] = (b * f - c * e) * k;
    out[3] = B * k;
    out[4] = (a * i - c * g) * k;
    out[5] = -(a * f - c * d) * k;
    out[6] = C * k;
    out[7] = -(a * h - b * g) * k;
    out[8] = (a * e - b * d) * k;
}

// Uniform locations are looked up once, after linking. A location is -1 when the program does not
// use that uniform; glUniform calls ignore -1, so SetUniforms tests for it just where that saves
// work.
struct SProgram
{
    GLuint program = 0;
    GLint worldView, proj, normalMat, viewport, pixelOffset, texMat, point, pointScale;
    GLint matDiffuse, matAmbient, matSpecular, matEmissive, matPower, globalAmbient;
    GLint lightPos, lightDir, lightDiffuse, lightSpecular, lightAmbient, lightAtt, lightSpot;
    GLint tex[kStages];
    GLint tfactor, stageConst, alphaRef;
};

// The source is generated at run time, so a failure prints it with the log; the log's line numbers
// would mean little without it.
GLuint Compile(GLenum type, const std::string& src)
{
    GLuint sh = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(sh, 1, &p, nullptr);
    glCompileShader(sh);
    GLint ok = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char log[2048];
        glGetShaderInfoLog(sh, sizeof log, nullptr, log);
        std::fprintf(stderr, "d3d9: shader compile failed: %s\n%s\n", log, src.c_str());
    }
    return sh;
}

// Owns the context, the framebuffers and the program cache, and the window too when none was
// handed in. Methods that use GL make the context current first, so another context may be used
// between calls.
class CGlBackend : public CBackend
{
public:
    // The event watch goes first, so events no longer reach an object being destroyed. GL names
    // are deleted while the context exists, the context goes before its window, and the window is
    // destroyed only if Init created it.
    ~CGlBackend() override
    {
        SDL_DelEventWatch(&CGlBackend::Watch, this);
        if (m_ctx)
        {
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

    bool Init(HWND window, const D3DPRESENT_PARAMETERS& pp) override
    {
        if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            std::fprintf(stderr, "d3d9: no video: %s\n", SDL_GetError());
            return false;
        }
        m_window = window ? qv::SdlWindow(window) : nullptr;
        if (!m_window)
        {
            // Depth and stencil sizes belong to the pixel format, so SDL must know them before it
            // creates the window. A window that was handed in already has its format, and the
            // queries further down find out what it offers.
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
        const char* version = (const char*)glGetString(GL_VERSION);
        const char* ext = (const char*)glGetString(GL_EXTENSIONS);
        int major = 0, minor = 0;
        // Version 2.1 gives 21 and passes, 1.5 gives 15 and fails. The extension is tested
        // separately because framebuffer objects are not part of OpenGL 2.1.
        if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2 ||
            major * 10 + minor < 21 || !ext || !std::strstr(ext, "GL_ARB_framebuffer_object"))
        {
            std::fprintf(stderr, "d3d9: OpenGL 2.1 with framebuffer objects is needed (%s)\n",
                         version ? version : "none");
            return false;
        }
        if (std::strstr(ext, "GL_EXT_provoking_vertex") || std::strstr(ext, "GL_ARB_provoking"))
            glProvokingVertex(GL_FIRST_VERTEX_CONVENTION); // flat shading takes the first vertex
        GLint depth = 0, stencil = 0, alpha = 0;
        glGetIntegerv(GL_DEPTH_BITS, &depth);
        glGetIntegerv(GL_STENCIL_BITS, &stencil);
        glGetIntegerv(GL_ALPHA_BITS, &alpha);
        // These record whether the window's own buffers can serve as the Direct3D back buffer; if
        // not, ChooseTarget turns to a framebuffer object.
        m_windowBuffers = depth >= 24 && stencil >= 8;
        m_windowAlpha = alpha >= 8;
        // Watch compares events with this id, so it is stored before the watch is registered.
        m_windowId = SDL_GetWindowID(m_window);
        SDL_AddEventWatch(&CGlBackend::Watch, this);
        return Reset(pp);
    }

    // The new size is stored first, since the later steps use m_w and m_h. The old targets are
    // then thrown away so that ChooseTarget builds new ones in that size; a zero side becomes 1.
    // Programs, textures and buffers stay as they are.
    bool Reset(const D3DPRESENT_PARAMETERS& pp) override
    {
        MakeCurrent();
        m_pp = pp;
        m_w = (int)std::max(1u, pp.BackBufferWidth);
        m_h = (int)std::max(1u, pp.BackBufferHeight);
        m_destAlpha = pp.BackBufferFormat == D3DFMT_A8R8G8B8;
        SDL_GL_SetSwapInterval(pp.PresentationInterval == (UINT)D3DPRESENT_INTERVAL_IMMEDIATE ? 0
                                                                                              : 1);
        ApplyWindowMode();
        DestroyTargets();
        // ReadFrame refuses until the next Present. m_keepCopy is left alone, so copying, once
        // asked for, goes on after a Reset.
        m_presented = m_drawn = m_copyValid = false;
        return ChooseTarget();
    }

    // Clears the viewport, or the parts of the given rectangles inside it, through the scissor
    // test. glClear obeys the write masks, which an earlier draw may have closed, so they are
    // opened first.
    void Clear(const SState& s, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
               float z, DWORD stencil) override
    {
        MakeCurrent();
        StartFrame();
        float c[4];
        ColorOf(color, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        glClearDepth(z);
        glClearStencil((GLint)stencil);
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
        // With count 0 the loop still runs once, for the whole viewport, and rects is not read.
        for (DWORD i = 0; i < std::max<DWORD>(count, 1); ++i)
        {
            D3DRECT r = whole;
            if (count)
                r = {std::max(rects[i].x1, whole.x1), std::max(rects[i].y1, whole.y1),
                     std::min(rects[i].x2, whole.x2), std::min(rects[i].y2, whole.y2)};
            // glScissor rejects a negative width or height and would leave the former box in
            // force, so an empty intersection is skipped.
            if (r.x2 <= r.x1 || r.y2 <= r.y1)
                continue;
            // Direct3D counts rows from the top, OpenGL from the bottom: at a height of 600, rows
            // 100 to 300 begin at 600 - 300 = 300.
            glScissor(r.x1, m_h - r.y2, r.x2 - r.x1, r.y2 - r.y1);
            glClear(bits);
        }
        glDisable(GL_SCISSOR_TEST);
    }

    // The order matters: BuildKey also fills m_lights, which SetUniforms reads, and glUniform
    // calls act on the program in use, so that one must be bound before them.
    void Draw(const SState& s, const SDraw& d) override
    {
        MakeCurrent();
        StartFrame();
        SProgramKey key;
        BuildKey(s, d.type, key);
        const SProgram& p = Program(key);
        if (p.program != m_currentProgram)
        {
            glUseProgram(p.program);
            m_currentProgram = p.program;
        }
        ApplyFixedState(s, key);
        BindTextures(s, key, p);
        SetUniforms(s, key, p);
        if (!BindArrays(s, d))
            return;
        // Direct3D primitive types run from 1 to 6, so slot 0 is a filler.
        static const GLenum modes[] = {GL_POINTS,      GL_POINTS,    GL_LINES,
                                       GL_LINE_STRIP,  GL_TRIANGLES, GL_TRIANGLE_STRIP,
                                       GL_TRIANGLE_FAN};
        GLenum mode = modes[std::min<int>(d.type, 6)];
        if (d.ib || d.indices)
        {
            GLenum type = d.indexFormat == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
            // With an index buffer bound, GL takes this pointer for a byte offset into it. Client
            // indices need binding 0, or their address would be read as an offset.
            const void* ptr = d.indices;
            if (d.ib)
            {
                Upload(d.ib->m_data, GL_ELEMENT_ARRAY_BUFFER, d.ib->m_usage);
                ptr = reinterpret_cast<const void*>((uintptr_t)d.ibOffset);
            }
            else
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            glDrawElements(mode, (GLsizei)d.vertexCount, type, ptr);
        }
        else
            glDrawArrays(mode, 0, (GLsizei)d.vertexCount);
    }

    // A frame drawn in the window is copied before the swap, because the back buffer's contents
    // are undefined afterwards; an off-screen frame is scaled into the window and copied from its
    // own framebuffer. Binding m_target again and clearing m_drawn prepare the next frame, which
    // chooses its target anew.
    void Present() override
    {
        MakeCurrent();
        if (m_target == 0)
        {
            if (m_keepCopy && EnsureCopy())
                Blit(0, m_copyFbo, 0, 0, m_w, m_h);
        }
        else
        {
            int dw = 0, dh = 0;
            SDL_GL_GetDrawableSize(m_window, &dw, &dh);
            int x0 = 0, y0 = 0, x1 = dw, y1 = dh;
            if (!m_pp.Windowed && dw > 0 && dh > 0)
            {
                // Full screen on a display that kept its mode: the frame scaled in, aspect kept.
                double scale = std::min((double)dw / m_w, (double)dh / m_h);
                // A 640 x 480 frame on a 1920 x 1080 display gets scale min(3, 2.25) = 2.25, so it
                // covers 1440 x 1080 from x0 = 240, with a black bar of 240 pixels on either side.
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
        glBindFramebuffer(GL_FRAMEBUFFER, m_target);
        m_presented = true;
        m_drawn = false;
    }

    bool WindowInactive() override { return m_minimized || m_focusLost; }

    // Gives the last presented frame as 0xAARRGGBB values, top row first. The first call switches
    // on the copying in Present, so it may find no copy yet; it then turns to the frame's target
    // and refuses if new drawing has already begun there.
    bool ReadFrame(std::vector<uint32_t>& argb, int& w, int& h) override
    {
        if (!m_presented)
            return false;
        MakeCurrent();
        // The presented frame: its copy, else the target it was drawn in while nothing new is.
        const bool fromCopy = m_copyValid;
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
        // BGRA with the reversed packed type yields 0xAARRGGBB as a 32-bit value on either byte
        // order, so the channels need no swapping.
        glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
        glBindFramebuffer(GL_FRAMEBUFFER, m_target);
        argb.resize(rows.size());
        // When the back buffer format has no alpha, the stored one means nothing and is forced to
        // 255.
        uint32_t alpha = m_destAlpha ? 0 : 0xFF000000u;
        // glReadPixels delivers the bottom row first: with h = 480, output row 0 comes from row
        // 479.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                argb[(size_t)y * w + x] = rows[(size_t)(h - 1 - y) * w + x] | alpha;
        return true;
    }

    // The name is zeroed after deletion because Upload takes a non-zero name for an existing
    // texture. ForgetBuffer follows the same rule.
    void ForgetTexture(CTexture9* t) override
    {
        if (t->m_glName && m_ctx)
        {
            MakeCurrent();
            glDeleteTextures(1, &t->m_glName);
            t->m_glName = 0;
        }
    }

    void ForgetBuffer(CBufferData* b) override
    {
        if (b->glName && m_ctx)
        {
            MakeCurrent();
            glDeleteBuffers(1, &b->glName);
            b->glName = 0;
        }
    }

private:
    // SDL calls this as an event is added to its queue, so focus and minimising are noted before
    // the program takes the event out. SDL ignores a watch's return value. The call can come from
    // another thread, so it sets flags and leaves GL alone.
    static int Watch(void* user, SDL_Event* e)
    {
        auto* self = static_cast<CGlBackend*>(user);
        if (e->type != SDL_WINDOWEVENT || e->window.windowID != self->m_windowId)
            return 0;
        switch (e->window.event)
        {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            self->m_focusLost = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            self->m_focusLost = false;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            self->m_minimized = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            self->m_minimized = false;
            break;
        }
        return 0;
    }

    void MakeCurrent()
    {
        if (SDL_GL_GetCurrentContext() != m_ctx)
            SDL_GL_MakeCurrent(m_window, m_ctx);
    }

    // A window made by Init is merely resized. Full screen takes a display mode only if its size
    // is exact; if 800 x 600 finds nothing closer than 1024 x 768, the window covers the desktop
    // in its current mode and Present scales the frame.
    void ApplyWindowMode()
    {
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
        if (SDL_GetClosestDisplayMode(display, &want, &got) && got.w == m_w && got.h == m_h)
        {
            SDL_SetWindowDisplayMode(m_window, &got);
            SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN);
        }
        else
        {
            // Without a window manager the window keeps its place; put it on the display first.
            SDL_Rect bounds;
            if (SDL_GetDisplayBounds(display, &bounds) == 0)
                SDL_SetWindowPosition(m_window, bounds.x, bounds.y);
            SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
    }

    // A frame's first clear or draw picks where it is drawn.
    void StartFrame()
    {
        // Choosing again for each frame lets a resized window switch between direct and off-screen
        // drawing. Within a frame the target must stay, or its drawing would be split between two.
        if (!m_drawn)
            ChooseTarget();
        m_drawn = true;
    }

    // Draws straight into the window if its drawable has the back buffer's size, enough depth and
    // stencil bits, and alpha when the format asks for it. Otherwise the framebuffer object is
    // used; if EnsureFbo reports failure, the target is the window and false is returned.
    bool ChooseTarget()
    {
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(m_window, &dw, &dh);
        const bool direct = dw == m_w && dh == m_h && m_windowBuffers &&
                            (m_windowAlpha || !m_destAlpha) && !OffscreenHook();
        const bool ok = direct || EnsureFbo();
        const GLuint target = direct || !ok ? 0 : m_fbo;
        // The buffers are cleared only for the first target after DestroyTargets; a later switch
        // just binds the other framebuffer.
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

    // Leaves the new framebuffer bound: EnsureFbo needs that to attach depth, and EnsureCopy to
    // check completeness. Both bind m_target again afterwards.
    static GLuint ColorTarget(int w, int h, GLuint& color)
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

    bool EnsureFbo()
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

    // The copy has colour alone, as ReadFrame reads nothing else.
    bool EnsureCopy()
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

    // Copies the whole m_w x m_h source onto the destination box. A copy at equal size uses
    // nearest filtering and stays exact; a scaled one is smoothed. The framebuffer bindings are
    // left changed, so Present binds m_target again.
    void Blit(GLuint from, GLuint to, int x0, int y0, int x1, int y1)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        if (from == 0)
            glReadBuffer(GL_BACK);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
        glBlitFramebuffer(0, 0, m_w, m_h, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT,
                          (x1 - x0 == m_w && y1 - y0 == m_h) ? GL_NEAREST : GL_LINEAR);
    }

    // Binding the window's framebuffer first means that no deleted one is in use. The delete calls
    // ignore names of 0, so targets that were not made need no test. Clearing m_targetChosen makes
    // the next ChooseTarget clear its buffers.
    void DestroyTargets()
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

    // Tells whether an operation reads the stage's texture. The mask strips modifiers such as
    // complement. Selecting one argument ignores the other, and argument 0 counts just for the two
    // three-argument operations; the texture-alpha blends need the texel whatever their arguments
    // are.
    static bool UsesTexture(uint8_t op, uint8_t a0, uint8_t a1, uint8_t a2, bool alpha)
    {
        auto isTex = [](uint8_t a) { return (a & D3DTA_SELECTMASK) == D3DTA_TEXTURE; };
        if (op == D3DTOP_BLENDTEXTUREALPHA || op == D3DTOP_BLENDTEXTUREALPHAPM)
            return true;
        if (alpha && op == D3DTOP_DISABLE)
            return false;
        bool three = op == D3DTOP_MULTIPLYADD || op == D3DTOP_LERP;
        return (op != D3DTOP_SELECTARG2 && isTex(a1)) || (op != D3DTOP_SELECTARG1 && isTex(a2)) ||
               (three && isTex(a0));
    }

    // Collects the settings that choose a program; matrices, colours and texel contents are left
    // out, so draws that differ in those share one. The key starts as zeros, and settings without
    // effect stay zero: an unlit draw records no light settings. As a side effect m_lights gets
    // pointers into s.lights, which SetUniforms reads in the same draw.
    void BuildKey(const SState& s, D3DPRIMITIVETYPE type, SProgramKey& k)
    {
        std::memset(&k, 0, sizeof k);
        const DWORD* rs = s.rs;
        DWORD fvf = s.fvf;
        k.rhw = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
        k.normal = (fvf & D3DFVF_NORMAL) != 0;
        k.diffuse = (fvf & D3DFVF_DIFFUSE) != 0;
        k.specular = (fvf & D3DFVF_SPECULAR) != 0;
        k.psize = (fvf & D3DFVF_PSIZE) != 0;
        k.texCount = (uint8_t)std::min<DWORD>((fvf & D3DFVF_TEXCOUNT_MASK) >> 8, 8);
        // Two bits for each coordinate set, from bit 16 up, code its size: 0 means two floats, 1
        // three, 2 four and 3 one.
        static const uint8_t sizes[4] = {2, 3, 4, 1};
        for (int i = 0; i < k.texCount; ++i)
            k.texSize[i] = sizes[(fvf >> (16 + 2 * i)) & 3];
        k.lighting = !k.rhw && rs[D3DRS_LIGHTING];
        k.specularEnable = rs[D3DRS_SPECULARENABLE] != 0;
        if (k.lighting)
        {
            k.localViewer = rs[D3DRS_LOCALVIEWER] != 0;
            k.normalize = rs[D3DRS_NORMALIZENORMALS] != 0;
            // Picks the source of a material colour: 0 the material, 1 the vertex diffuse, 2 the
            // vertex specular. A colour that the vertex format lacks falls back to the material.
            auto source = [&](DWORD src) -> uint8_t
            {
                if (!rs[D3DRS_COLORVERTEX])
                    return 0;
                if (src == D3DMCS_COLOR1 && k.diffuse)
                    return 1;
                if (src == D3DMCS_COLOR2 && k.specular)
                    return 2;
                return 0;
            };
            k.diffuseSrc = source(rs[D3DRS_DIFFUSEMATERIALSOURCE]);
            k.ambientSrc = source(rs[D3DRS_AMBIENTMATERIALSOURCE]);
            k.specularSrc = source(rs[D3DRS_SPECULARMATERIALSOURCE]);
            k.emissiveSrc = source(rs[D3DRS_EMISSIVEMATERIALSOURCE]);
            // At most eight enabled lights are taken, to match the arrays of eight in SetUniforms.
            // The pointers hold only while s.lights keeps its entries.
            m_lights.clear();
            for (const auto& l : s.lights)
                if (l.second.enabled && m_lights.size() < 8)
                    m_lights.push_back(&l.second.light);
            k.lightCount = (uint8_t)m_lights.size();
            for (size_t i = 0; i < m_lights.size(); ++i)
                k.lightType[i] = (uint8_t)m_lights[i]->Type;
        }
        k.points = type == D3DPT_POINTLIST;
        k.pointScale = k.points && rs[D3DRS_POINTSCALEENABLE];
        k.pointSprite = k.points && rs[D3DRS_POINTSPRITEENABLE];
        DWORD func = rs[D3DRS_ALPHAFUNC];
        // Function 8, always, becomes 0 like a disabled test, so both share one program.
        k.alphaFunc = rs[D3DRS_ALPHATESTENABLE] && func >= 1 && func < 8 ? (uint8_t)func : 0;
        for (int st = 0; st < kStages; ++st)
        {
            const DWORD* t = s.tss[st];
            DWORD op = t[D3DTSS_COLOROP];
            if (op == D3DTOP_DISABLE || op < 1 || op > D3DTOP_LERP)
                break;
            SStageKey& g = k.stages[st];
            g.colorOp = (uint8_t)op;
            g.colorArg0 = (uint8_t)t[D3DTSS_COLORARG0];
            g.colorArg1 = (uint8_t)t[D3DTSS_COLORARG1];
            g.colorArg2 = (uint8_t)t[D3DTSS_COLORARG2];
            DWORD aop = t[D3DTSS_ALPHAOP];
            // An alpha operation out of range disables only the alpha half; a bad colour operation
            // has already ended the loop.
            g.alphaOp = (uint8_t)(aop >= 1 && aop <= D3DTOP_LERP ? aop : (DWORD)D3DTOP_DISABLE);
            g.alphaArg0 = (uint8_t)t[D3DTSS_ALPHAARG0];
            g.alphaArg1 = (uint8_t)t[D3DTSS_ALPHAARG1];
            g.alphaArg2 = (uint8_t)t[D3DTSS_ALPHAARG2];
            g.resultTemp = t[D3DTSS_RESULTARG] == D3DTA_TEMP;
            bool uses = UsesTexture(g.colorOp, g.colorArg0, g.colorArg1, g.colorArg2, false) ||
                        UsesTexture(g.alphaOp, g.alphaArg0, g.alphaArg1, g.alphaArg2, true);
            g.hasTexture = uses && s.textures[st] != nullptr;
            if (g.hasTexture)
            {
                DWORD tci = t[D3DTSS_TEXCOORDINDEX];
                // The low word names the coordinate set, the high word the generation mode:
                // 0x00020001 is set 1 with mode 2. Modes above 3 are treated as plain coordinates.
                g.texSet = (uint8_t)std::min<DWORD>(tci & 0xFFFF, 7);
                DWORD gen = tci >> 16;
                g.texGen = (uint8_t)(gen <= 3 ? gen : 0);
                DWORD ttff = t[D3DTSS_TEXTURETRANSFORMFLAGS];
                // The low byte is the coordinate count and the projected flag lies above it; the
                // flag has no effect without a count.
                g.ttffCount = (uint8_t)((ttff & 0xFF) <= 4 ? (ttff & 0xFF) : 0);
                g.projected = g.ttffCount && (ttff & D3DTTFF_PROJECTED) != 0;
            }
            k.stageCount = (uint8_t)(st + 1);
        }
    }

    // Finds the program for a key, or builds and caches it. The returned reference stays valid as
    // the cache grows, since unordered_map does not move its elements.
    const SProgram& Program(const SProgramKey& k)
    {
        auto it = m_programs.find(k);
        if (it != m_programs.end())
            return it->second;
        SProgram p;
        GLuint vs = Compile(GL_VERTEX_SHADER, VertexSource(k));
        GLuint fs = Compile(GL_FRAGMENT_SHADER, FragmentSource(k));
        p.program = glCreateProgram();
        glAttachShader(p.program, vs);
        glAttachShader(p.program, fs);
        // Attribute locations take effect at linking, so the name is bound before glLinkProgram.
        // BindArrays uses the same constant.
        glBindAttribLocation(p.program, kPsizeAttribute, "aPSize");
        glLinkProgram(p.program);
        GLint ok = 0;
        glGetProgramiv(p.program, GL_LINK_STATUS, &ok);
        if (!ok)
        {
            char log[2048];
            glGetProgramInfoLog(p.program, sizeof log, nullptr, log);
            std::fprintf(stderr, "d3d9: program link failed: %s\n", log);
        }
        glDeleteShader(vs);
        glDeleteShader(fs);
        auto loc = [&](const char* name) { return glGetUniformLocation(p.program, name); };
        p.worldView = loc("uWorldView");
        p.proj = loc("uProj");
        p.normalMat = loc("uNormalMat");
        p.viewport = loc("uViewport");
        p.pixelOffset = loc("uPixelOffset");
        p.texMat = loc("uTexMat");
        p.point = loc("uPoint");
        p.pointScale = loc("uPointScale");
        p.matDiffuse = loc("uMatDiffuse");
        p.matAmbient = loc("uMatAmbient");
        p.matSpecular = loc("uMatSpecular");
        p.matEmissive = loc("uMatEmissive");
        p.matPower = loc("uMatPower");
        p.globalAmbient = loc("uGlobalAmbient");
        p.lightPos = loc("uLightPos");
        p.lightDir = loc("uLightDir");
        p.lightDiffuse = loc("uLightDiffuse");
        p.lightSpecular = loc("uLightSpecular");
        p.lightAmbient = loc("uLightAmbient");
        p.lightAtt = loc("uLightAtt");
        p.lightSpot = loc("uLightSpot");
        for (int i = 0; i < kStages; ++i)
            p.tex[i] = loc(("uTex" + std::to_string(i)).c_str());
        p.tfactor = loc("uTFactor");
        p.stageConst = loc("uStageConst");
        p.alphaRef = loc("uAlphaRef");
        // Sampler uniforms are kept by the program object and stage i uses texture unit i, so one
        // assignment here is enough. It needs the program in use, which is why m_currentProgram is
        // updated too.
        glUseProgram(p.program);
        for (int i = 0; i < kStages; ++i)
            if (p.tex[i] >= 0)
                glUniform1i(p.tex[i], i);
        m_currentProgram = p.program;
        return m_programs.emplace(k, p).first->second;
    }

    // Sets the state that lies outside the shaders, afresh at each draw, so masks changed by Clear
    // need no tracking. The viewport is flipped like the clear rectangles.
    void ApplyFixedState(const SState& s, const SProgramKey& k)
    {
        const DWORD* rs = s.rs;
        const D3DVIEWPORT9& vp = s.viewport;
        glViewport((GLint)vp.X, m_h - (GLint)(vp.Y + vp.Height), (GLsizei)vp.Width,
                   (GLsizei)vp.Height);
        glDepthRange(vp.MinZ, vp.MaxZ);

        // Turning off the GL depth test also stops depth writes, as ZENABLE off does in Direct3D,
        // so the write mask can be left alone then.
        bool depth = m_pp.EnableAutoDepthStencil && rs[D3DRS_ZENABLE] != D3DZB_FALSE;
        if (depth)
        {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(CompareFunc(rs[D3DRS_ZFUNC]));
            glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
        }
        else
            glDisable(GL_DEPTH_TEST);

        if (m_pp.EnableAutoDepthStencil && rs[D3DRS_STENCILENABLE])
        {
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(CompareFunc(rs[D3DRS_STENCILFUNC]), (GLint)rs[D3DRS_STENCILREF],
                          rs[D3DRS_STENCILMASK]);
            glStencilOp(StencilOp(rs[D3DRS_STENCILFAIL]), StencilOp(rs[D3DRS_STENCILZFAIL]),
                        StencilOp(rs[D3DRS_STENCILPASS]));
            glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
        }
        else
            glDisable(GL_STENCIL_TEST);

        if (rs[D3DRS_ALPHABLENDENABLE])
        {
            glEnable(GL_BLEND);
            // BOTHSRCALPHA and BOTHINVSRCALPHA set both factors and override DESTBLEND. They are
            // resolved before the alpha factors are copied, so alpha follows them unless separate
            // alpha blending is on.
            DWORD src = rs[D3DRS_SRCBLEND], dst = rs[D3DRS_DESTBLEND];
            if (src == D3DBLEND_BOTHSRCALPHA)
                src = D3DBLEND_SRCALPHA, dst = D3DBLEND_INVSRCALPHA;
            else if (src == D3DBLEND_BOTHINVSRCALPHA)
                src = D3DBLEND_INVSRCALPHA, dst = D3DBLEND_SRCALPHA;
            DWORD srcA = src, dstA = dst, opA = rs[D3DRS_BLENDOP];
            if (rs[D3DRS_SEPARATEALPHABLENDENABLE])
                srcA = rs[D3DRS_SRCBLENDALPHA], dstA = rs[D3DRS_DESTBLENDALPHA],
                opA = rs[D3DRS_BLENDOPALPHA];
            glBlendFuncSeparate(BlendFactor(src, m_destAlpha), BlendFactor(dst, m_destAlpha),
                                BlendFactor(srcA, m_destAlpha), BlendFactor(dstA, m_destAlpha));
            glBlendEquationSeparate(BlendOp(rs[D3DRS_BLENDOP]), BlendOp(opA));
            float f[4];
            ColorOf(rs[D3DRS_BLENDFACTOR], f);
            glBlendColor(f[0], f[1], f[2], f[3]);
        }
        else
            glDisable(GL_BLEND);

        DWORD mask = rs[D3DRS_COLORWRITEENABLE];
        // Bits 1, 2, 4 and 8 enable red, green, blue and alpha; a mask of 7 leaves stored alpha
        // unchanged.
        glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);

        // Direct3D names the winding on screen; the image here is upright, so it carries over.
        switch (rs[D3DRS_CULLMODE])
        {
        // CULLMODE names the winding to drop: for CW, counter-clockwise is declared the front and
        // back faces are culled.
        case D3DCULL_CW:
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CCW);
            glCullFace(GL_BACK);
            break;
        case D3DCULL_CCW:
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CW);
            glCullFace(GL_BACK);
            break;
        default:
            glDisable(GL_CULL_FACE);
            break;
        }
        DWORD fill = rs[D3DRS_FILLMODE];
        glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT       ? GL_POINT
                                         : fill == D3DFILL_WIREFRAME ? GL_LINE
                                                                     : GL_FILL);
        glShadeModel(rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
        if (k.points)
        {
            // GL takes the point size from the vertex shader only while this switch is on.
            glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
            if (k.pointSprite)
                glEnable(GL_POINT_SPRITE);
            else
                glDisable(GL_POINT_SPRITE);
        }
    }

    // Brings the GL copy up to date and leaves the texture bound for the parameter calls in
    // BindTextures. A new GL name has neither texels nor parameters, so the version and sampler
    // records are reset with it.
    void Upload(CTexture9* t)
    {
        if (!t->m_glName)
        {
            glGenTextures(1, &t->m_glName);
            t->m_glVersion = 0;
            t->m_glSamplerValid = false;
        }
        glBindTexture(GL_TEXTURE_2D, t->m_glName);
        if (t->m_glVersion == t->m_version)
            return;
        std::vector<uint32_t> texels;
        for (size_t i = 0; i < t->m_levels.size(); ++i)
        {
            const auto& l = t->m_levels[i];
            // GL holds the only copy of this level; uploading from the emptied bits would lose its
            // texels.
            if (l.inGlOnly)
                continue;
            const void* data = l.bits.data();
            if (t->m_format != D3DFMT_A8R8G8B8)
            {
                // Formats other than A8R8G8B8, X8R8G8B8 included, are converted texel by texel to
                // 32-bit ARGB; source rows are found by pitch, and the result is tightly packed.
                UINT bpp = BytesPerPixel(t->m_format);
                texels.resize((size_t)l.width * l.height);
                for (UINT y = 0; y < l.height; ++y)
                    for (UINT x = 0; x < l.width; ++x)
                        texels[(size_t)y * l.width + x] =
                            TexelToArgb(t->m_format, &l.bits[(size_t)y * l.pitch + x * bpp]);
                data = texels.data();
            }
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glTexImage2D(GL_TEXTURE_2D, (GLint)i, GL_RGBA8, (GLsizei)l.width, (GLsizei)l.height, 0,
                         GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, data);
        }
        // A mip chain may stop before 1 x 1; without this limit GL would call such a texture
        // incomplete under a mipmap filter.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, (GLint)t->m_levels.size() - 1);
        t->m_glVersion = t->m_version;
        LetSystemCopyGo(t);
    }

    // After its upload a managed 32-bit texture lets its system copy go, when GL gives back
    // every byte (X formats only with every X byte at 255) and the texture has not been locked
    // again since it last did; a lock reads the level back (RestoreLevel).
    static void LetSystemCopyGo(CTexture9* t)
    {
        if (t->m_pool != D3DPOOL_MANAGED || t->m_usage != 0 || t->m_keepBits)
            return;
        if (t->m_format != D3DFMT_A8R8G8B8 && t->m_format != D3DFMT_X8R8G8B8)
            return;
        // The levels are checked before one is released, so a texture drops the copies of all its
        // levels or of none. In X8R8G8B8 the unused byte is the fourth of each texel, hence the
        // start at 3.
        for (const auto& l : t->m_levels)
        {
            if (l.inGlOnly || l.locked)
                return;
            if (t->m_format == D3DFMT_X8R8G8B8)
                for (size_t i = 3; i < l.bits.size(); i += 4)
                    if (l.bits[i] != 0xFF)
                        return;
        }
        for (auto& l : t->m_levels)
        {
            // Swapping with an empty temporary frees the storage, where clear() could keep the
            // capacity.
            TexelBytes().swap(l.bits);
            l.inGlOnly = true;
        }
    }

    // Reads one level back at four bytes a texel, which fits because LetSystemCopyGo drops only
    // 32-bit formats. The texture bound before is bound again, so a caller's binding is not
    // disturbed. inGlOnly is not changed here.
    void RestoreLevel(CTexture9* t, UINT level) override
    {
        auto& l = t->m_levels[level];
        MakeCurrent();
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glBindTexture(GL_TEXTURE_2D, t->m_glName);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        l.bits.resize((size_t)l.pitch * l.height);
        glGetTexImage(GL_TEXTURE_2D, (GLint)level, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                      l.bits.data());
        glBindTexture(GL_TEXTURE_2D, (GLuint)bound);
    }

    // OpenGL 2.1 keeps sampler parameters in the texture object, so the record of the last ones is
    // kept with the texture and equal values are skipped. Upload must come first: it binds the
    // texture and drops the record when it makes a new name.
    void BindTextures(const SState& s, const SProgramKey& k, const SProgram& p)
    {
        for (int st = 0; st < k.stageCount; ++st)
        {
            if (!k.stages[st].hasTexture)
                continue;
            auto* t = static_cast<CTexture9*>(s.textures[st]);
            glActiveTexture(GL_TEXTURE0 + st);
            Upload(t);
            const DWORD* ss = s.ss[st];
            if (t->m_glSamplerValid && std::memcmp(t->m_glSampler, ss, sizeof t->m_glSampler) == 0)
                continue;
            std::memcpy(t->m_glSampler, ss, sizeof t->m_glSampler);
            t->m_glSamplerValid = true;
            bool magLinear = ss[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
            bool minLinear = ss[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
            // GL folds the filter within a level and the one between levels into a single setting.
            // With no mip filter the plain form stays, which reads the base level alone.
            GLint minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
            if (ss[D3DSAMP_MIPFILTER] == D3DTEXF_POINT)
                minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
            else if (ss[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR)
                minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                            magLinear ? GL_LINEAR : GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, Address(ss[D3DSAMP_ADDRESSU]));
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, Address(ss[D3DSAMP_ADDRESSV]));
            float border[4];
            ColorOf(ss[D3DSAMP_BORDERCOLOR], border);
            glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS,
                            BitsFloat(ss[D3DSAMP_MIPMAPLODBIAS]));
            // MAXMIPLEVEL names the largest level that may be used, which is GL's base level. It
            // is capped at the last one: 5 on a texture with 4 levels gives 3.
            glTexParameteri(
                GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL,
                (GLint)std::min<DWORD>(ss[D3DSAMP_MAXMIPLEVEL], (DWORD)t->m_levels.size() - 1));
        }
        glActiveTexture(GL_TEXTURE0);
        (void)p;
    }

    void SetUniforms(const SState& s, const SProgramKey& k, const SProgram& p)
    {
        const DWORD* rs = s.rs;
        const D3DVIEWPORT9& vp = s.viewport;
        glUniform4f(p.viewport, (float)vp.X, (float)vp.Y, (float)vp.Width, (float)vp.Height);
        glUniform2f(p.pixelOffset, kPixelCentre, kPixelCentre);
        // Slots 0, 1 and 2 hold world, view and projection; the texture matrices follow from slot
        // 3, side by side, so one call uploads them.
        const D3DMATRIX& world = s.transforms[0];
        const D3DMATRIX& view = s.transforms[1];
        if (!k.rhw)
        {
            D3DMATRIX wv;
            Multiply(world, view, wv);
            glUniformMatrix4fv(p.worldView, 1, GL_FALSE, &wv._11);
            glUniformMatrix4fv(p.proj, 1, GL_FALSE, &s.transforms[2]._11);
            if (p.normalMat >= 0)
            {
                float inv[9];
                // Normals need the inverse transpose of the matrix as GL sees it. That matrix is
                // the transpose of wv, so the plain inverse of wv is the answer; GL_TRUE says that
                // its nine floats lie row by row.
                Inverse3(wv, inv);
                glUniformMatrix3fv(p.normalMat, 1, GL_TRUE, inv);
            }
        }
        if (p.texMat >= 0)
            glUniformMatrix4fv(p.texMat, kStages, GL_FALSE, &s.transforms[3]._11);
        if (k.points)
        {
            // The size is capped at 64 whatever the state asks, and the minimum may not pass the
            // maximum: a minimum of 100 comes out as 64 at most.
            float maxSize = std::min(BitsFloat(rs[D3DRS_POINTSIZE_MAX]), 64.0f);
            float minSize = std::max(BitsFloat(rs[D3DRS_POINTSIZE_MIN]), 0.0f);
            glUniform4f(p.point, BitsFloat(rs[D3DRS_POINTSIZE]), std::min(minSize, maxSize),
                        maxSize, (float)vp.Height);
            glUniform3f(p.pointScale, BitsFloat(rs[D3DRS_POINTSCALE_A]),
                        BitsFloat(rs[D3DRS_POINTSCALE_B]), BitsFloat(rs[D3DRS_POINTSCALE_C]));
        }
        if (k.lighting)
        {
            const D3DMATERIAL9& m = s.material;
            glUniform4fv(p.matDiffuse, 1, &m.Diffuse.r);
            glUniform4fv(p.matAmbient, 1, &m.Ambient.r);
            glUniform4fv(p.matSpecular, 1, &m.Specular.r);
            glUniform4fv(p.matEmissive, 1, &m.Emissive.r);
            glUniform1f(p.matPower, m.Power);
            float ga[4];
            ColorOf(rs[D3DRS_AMBIENT], ga);
            glUniform4fv(p.globalAmbient, 1, ga);
            float pos[8][4] = {}, dir[8][4] = {}, dif[8][4] = {}, spe[8][4] = {}, amb[8][4] = {},
                  att[8][4] = {}, spot[8][4] = {};
            for (size_t i = 0; i < m_lights.size(); ++i)
            {
                const D3DLIGHT9& l = *m_lights[i];
                const D3DVECTOR& P = l.Position;
                const D3DVECTOR& D = l.Direction;
                // Lights are given in world space: into eye space with the view matrix.
                for (int j = 0; j < 3; ++j)
                {
                    // Positions take the view's translation row and directions do not, so moving
                    // the eye does not turn a light.
                    pos[i][j] =
                        P.x * view.m[0][j] + P.y * view.m[1][j] + P.z * view.m[2][j] + view.m[3][j];
                    dir[i][j] = D.x * view.m[0][j] + D.y * view.m[1][j] + D.z * view.m[2][j];
                }
                float len = std::sqrt(dir[i][0] * dir[i][0] + dir[i][1] * dir[i][1] +
                                      dir[i][2] * dir[i][2]);
                // A zero direction stays zero; dividing by its length would give NaNs.
                if (len > 0)
                    for (int j = 0; j < 3; ++j)
                        dir[i][j] /= len;
                std::memcpy(dif[i], &l.Diffuse, sizeof dif[i]);
                std::memcpy(spe[i], &l.Specular, sizeof spe[i]);
                std::memcpy(amb[i], &l.Ambient, sizeof amb[i]);
                att[i][0] = l.Attenuation0;
                att[i][1] = l.Attenuation1;
                att[i][2] = l.Attenuation2;
                att[i][3] = l.Range;
                // Theta and Phi are full cone angles, so the cosine is taken of half of each: a
                // Phi of 90 degrees, in radians, gives cos(45 degrees), about 0.707.
                spot[i][0] = std::cos(l.Theta * 0.5f);
                spot[i][1] = std::cos(l.Phi * 0.5f);
                spot[i][2] = l.Falloff;
            }
            glUniform4fv(p.lightPos, 8, &pos[0][0]);
            glUniform4fv(p.lightDir, 8, &dir[0][0]);
            glUniform4fv(p.lightDiffuse, 8, &dif[0][0]);
            glUniform4fv(p.lightSpecular, 8, &spe[0][0]);
            glUniform4fv(p.lightAmbient, 8, &amb[0][0]);
            glUniform4fv(p.lightAtt, 8, &att[0][0]);
            glUniform4fv(p.lightSpot, 8, &spot[0][0]);
        }
        float tf[4];
        ColorOf(rs[D3DRS_TEXTUREFACTOR], tf);
        glUniform4fv(p.tfactor, 1, tf);
        if (p.stageConst >= 0)
        {
            float c[8][4];
            for (int i = 0; i < kStages; ++i)
                ColorOf(s.tss[i][D3DTSS_CONSTANT], c[i]);
            glUniform4fv(p.stageConst, 8, &c[0][0]);
        }
        // The reference is the low byte and stays on the 0 to 255 scale.
        glUniform1f(p.alphaRef, (float)(rs[D3DRS_ALPHAREF] & 0xFF));
    }

    // Sends the whole buffer again when its version has changed. It is left bound either way,
    // because the pointer or draw call that follows refers to the binding.
    void Upload(CBufferData& b, GLenum target, DWORD usage)
    {
        if (!b.glName)
        {
            glGenBuffers(1, &b.glName);
            b.glVersion = 0;
        }
        glBindBuffer(target, b.glName);
        if (b.glVersion != b.version)
        {
            glBufferData(target, (GLsizeiptr)b.bytes.size(), b.bytes.data(),
                         (usage & D3DUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
            b.glVersion = b.version;
        }
    }

    // m_arrays mirrors which client arrays are on: bit 0 position, 1 normal, 2 diffuse, 3
    // specular, and from bit 4 the texture sets. The XOR is reached only when the state has to
    // change, so it always flips the bit the right way.
    void ClientState(int bit, GLenum array, bool on)
    {
        bool was = (m_arrays >> bit) & 1;
        if (was == on)
            return;
        if (on)
            glEnableClientState(array);
        else
            glDisableClientState(array);
        m_arrays ^= 1u << bit;
    }

    // Walks the vertex in the fixed order of the format: position, normal, point size, diffuse,
    // specular, texture coordinates, with off as the running byte offset. For an XYZ position,
    // normal, diffuse and one set of two coordinates the offsets are 0, 12, 24 and 28. An unknown
    // position type returns false before an array is switched, and Draw then draws nothing.
    bool BindArrays(const SState& s, const SDraw& d)
    {
        const char* base;
        if (d.vb)
        {
            Upload(d.vb->m_data, GL_ARRAY_BUFFER, d.vb->m_usage);
            base = reinterpret_cast<const char*>((uintptr_t)d.vbOffset);
        }
        else
        {
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            base = reinterpret_cast<const char*>(d.vertices);
        }
        DWORD fvf = s.fvf;
        GLsizei stride = (GLsizei)d.stride;
        size_t off = 0;
        DWORD pos = fvf & D3DFVF_POSITION_MASK;
        int posSize = 3;
        switch (pos)
        {
        case D3DFVF_XYZ:
            off = 12;
            break;
        case D3DFVF_XYZRHW:
        case D3DFVF_XYZW:
            off = 16;
            posSize = 4;
            break;
        case D3DFVF_XYZB1:
        case D3DFVF_XYZB2:
        case D3DFVF_XYZB3:
        case D3DFVF_XYZB4:
        case D3DFVF_XYZB5:
            off = 12 + 4 * ((pos - D3DFVF_XYZ) / 2);
            break;
        default:
            return false;
        }
        ClientState(0, GL_VERTEX_ARRAY, true);
        glVertexPointer(posSize, GL_FLOAT, stride, base);
        ClientState(1, GL_NORMAL_ARRAY, fvf & D3DFVF_NORMAL);
        if (fvf & D3DFVF_NORMAL)
        {
            glNormalPointer(GL_FLOAT, stride, base + off);
            off += 12;
        }
        bool psize = fvf & D3DFVF_PSIZE;
        // Point size travels in a generic attribute, which glEnableClientState does not cover, so
        // it has its own flag instead of a bit in m_arrays.
        if (psize != m_psizeArray)
        {
            if (psize)
                glEnableVertexAttribArray(kPsizeAttribute);
            else
                glDisableVertexAttribArray(kPsizeAttribute);
            m_psizeArray = psize;
        }
        if (psize)
        {
            glVertexAttribPointer(kPsizeAttribute, 1, GL_FLOAT, GL_FALSE, stride, base + off);
            off += 4;
        }
        // While the array is off GL uses the current colour, so a format without diffuse gets
        // white, Direct3D's default.
        ClientState(2, GL_COLOR_ARRAY, fvf & D3DFVF_DIFFUSE);
        if (fvf & D3DFVF_DIFFUSE)
        {
            // The bytes go in as they lie in memory; on a little-endian machine a D3DCOLOR begins
            // with blue, so blue arrives as the first component.
            glColorPointer(4, GL_UNSIGNED_BYTE, stride, base + off);
            off += 4;
        }
        else
            glColor4f(1, 1, 1, 1);
        ClientState(3, GL_SECONDARY_COLOR_ARRAY, fvf & D3DFVF_SPECULAR);
        if (fvf & D3DFVF_SPECULAR)
        {
            glSecondaryColorPointer(3, GL_UNSIGNED_BYTE, stride, base + off);
            off += 4;
        }
        int count = (int)std::min<DWORD>((fvf & D3DFVF_TEXCOUNT_MASK) >> 8, 8);
        static const int sizes[4] = {2, 3, 4, 1};
        for (int i = 0; i < kStages; ++i)
        {
            bool on = i < count;
            // The calls below act on the selected texture unit, so it is switched when its array
            // changes or is in use.
            if (on != (((m_arrays >> (4 + i)) & 1) != 0) || on)
                glClientActiveTexture(GL_TEXTURE0 + i);
            ClientState(4 + i, GL_TEXTURE_COORD_ARRAY, on);
            if (on)
            {
                int n = sizes[(fvf >> (16 + 2 * i)) & 3];
                glTexCoordPointer(n, GL_FLOAT, stride, base + off);
                off += 4 * n;
            }
        }
        glClientActiveTexture(GL_TEXTURE0);
        return true;
    }

    SDL_Window* m_window = nullptr;
    bool m_ownWindow = false;
    SDL_GLContext m_ctx = nullptr;
    Uint32 m_windowId = 0;
    D3DPRESENT_PARAMETERS m_pp{};
    int m_w = 0, m_h = 0;
    bool m_destAlpha = false;
    bool m_windowBuffers = false, m_windowAlpha = false; // the window's depth/stencil, alpha
    GLuint m_target = 0; // the frame's framebuffer: 0 (the window) or m_fbo
    bool m_targetChosen = false;
    GLuint m_fbo = 0, m_color = 0, m_depth = 0, m_copyFbo = 0, m_copyColor = 0;
    // m_drawn means drawing has begun since the last Present, and m_keepCopy that ReadFrame has
    // asked for copies.
    bool m_presented = false, m_drawn = false, m_keepCopy = false, m_copyValid = false;
    bool m_focusLost = false, m_minimized = false;
    std::unordered_map<SProgramKey, SProgram, SProgramKeyHash> m_programs;
    // Has to follow each glUseProgram call, or Draw could skip a bind that is needed.
    GLuint m_currentProgram = 0;
    // Borrowed pointers into the state of the draw in progress, not to be used after it.
    std::vector<const D3DLIGHT9*> m_lights;
    uint32_t m_arrays = 0;
    bool m_psizeArray = false;
};
} // namespace

std::shared_ptr<CBackend> CreateGlBackend()
{
    return std::make_shared<CGlBackend>();
}
} // namespace qv::d3d9
