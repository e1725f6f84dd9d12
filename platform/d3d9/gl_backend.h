// OpenGL 2.1 backend: an SDL2 context on the device window. A frame is drawn straight into the
// window when its drawable has the back buffer's size and buffers; otherwise into a framebuffer
// object that Present scales into the window. Direct3D's fixed-function state is applied at draw
// time through generated GLSL 1.20 programs.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include "platform/d3d9/gl_shader.h"
#include "platform/d3d9/internal.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <unordered_map>
#include <vector>

namespace qv::d3d9
{
// Direct3D's state values as GL's, and the few matrix sums the programs need.
namespace gl
{
GLenum CompareFunc(DWORD f);
GLenum StencilOp(DWORD op);
GLenum BlendFactor(DWORD b, bool destAlpha); // destAlpha: the back buffer keeps alpha
GLenum BlendOp(DWORD op);
GLint Address(DWORD a);
void ColorOf(D3DCOLOR c, float out[4]);
void Multiply(const D3DMATRIX& a, const D3DMATRIX& b, D3DMATRIX& r);
// Inverse of the upper 3x3 (zero when singular), row-major.
void Inverse3(const D3DMATRIX& m, float out[9]);
} // namespace gl

struct SProgram
{
    GLuint program = 0;
    GLint worldView, proj, normalMat, viewport, pixelOffset, texMat, point, pointScale;
    GLint matDiffuse, matAmbient, matSpecular, matEmissive, matPower, globalAmbient;
    GLint lightPos, lightDir, lightDiffuse, lightSpecular, lightAmbient, lightAtt, lightSpot;
    GLint tex[kStages];
    GLint tfactor, stageConst, alphaRef;
};

class CGlBackend : public CBackend
{
public:
    ~CGlBackend() override;
    bool Init(HWND window, const D3DPRESENT_PARAMETERS& pp) override;
    bool Reset(const D3DPRESENT_PARAMETERS& pp) override;
    void Clear(const SState& s, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
               float z, DWORD stencil) override;
    void Draw(const SState& s, const SDraw& d) override;
    void Present() override;
    bool WindowInactive() override { return m_minimized || m_focusLost; }
    bool TakeInactiveSpell() override;
    int LiveObjects() override;
    bool ReadFrame(std::vector<uint32_t>& argb, int& w, int& h) override;
    void ForgetTexture(CTexture9* t) override;
    void ForgetBuffer(CBufferData* b) override;

private:
    static int Watch(void* user, SDL_Event* e);
    void MakeCurrent();
    void ApplyWindowMode();
    // Without a window manager a window that goes full screen keeps its place and size: a
    // window not yet full screen is put over the display first.
    void CoverDisplay(int x, int y, int w, int h);
    // A frame's first clear or draw picks where it is drawn.
    void StartFrame();
    bool ChooseTarget();
    static GLuint ColorTarget(int w, int h, GLuint& color);
    bool EnsureFbo();
    bool EnsureCopy();
    void Blit(GLuint from, GLuint to, int x0, int y0, int x1, int y1);
    void DestroyTargets();
    static bool UsesTexture(uint8_t op, uint8_t a0, uint8_t a1, uint8_t a2, bool alpha);
    void BuildKey(const SState& s, D3DPRIMITIVETYPE type, SProgramKey& k);
    const SProgram& Program(const SProgramKey& k);
    void ApplyFixedState(const SState& s, const SProgramKey& k);
    void Upload(CTexture9* t);
    // After its upload a managed 32-bit texture lets its system copy go, when GL gives back
    // every byte (X formats only with every X byte at 255) and the texture has not been locked
    // again since it last did; a lock reads the level back (RestoreLevel).
    static void LetSystemCopyGo(CTexture9* t);
    void RestoreLevel(CTexture9* t, UINT level) override;
    void BindTextures(const SState& s, const SProgramKey& k, const SProgram& p);
    void SetUniforms(const SState& s, const SProgramKey& k, const SProgram& p);
    void Upload(CBufferData& b, GLenum target, DWORD usage);
    void ClientState(int bit, GLenum array, bool on);
    bool BindArrays(const SState& s, const SDraw& d);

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
    bool m_presented = false, m_drawn = false, m_keepCopy = false, m_copyValid = false;
    bool m_focusLost = false, m_minimized = false;
    bool m_inactiveSpell = false; // minimised or without focus since the last check or reset
    int m_textures = 0, m_buffers = 0;
    std::unordered_map<SProgramKey, SProgram, SProgramKeyHash> m_programs;
    GLuint m_currentProgram = 0;
    std::vector<const D3DLIGHT9*> m_lights;
    uint32_t m_arrays = 0;
    bool m_psizeArray = false;
};
} // namespace qv::d3d9
