// The GL backend's draws: programs for the fixed-function state, textures and buffers uploaded.
#include "platform/d3d9/gl_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace qv::d3d9
{
namespace
{
// Turns one Direct3D draw into GL calls. Draw reduces the state to a key, finds or builds the GLSL
// program for it, sets render state, textures and uniforms, and last points the vertex arrays at
// the data. Textures and buffers are sent again only when their version differs from the one GL
// last got. m_currentProgram, m_arrays and m_psizeArray mirror GL's own state to skip repeated
// calls, so they must change together with it. BuildKey also fills m_lights, which SetUniforms
// reads later in the same draw.
constexpr float kPixelCentre = 63.0f / 128.0f; // a hair under half a pixel: no ties on edges

// Returns the shader name even when compilation fails; the log and the source go to stderr, and
// the caller carries on to the link.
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
} // namespace

// The order matters: the key selects the program, and the program must be current before
// SetUniforms, because glUniform calls act on the current program.
void CGlBackend::Draw(const SState& s, const SDraw& d)
{
    MakeCurrent();
    StartFrame();
    SProgramKey key;
    BuildKey(s, d.type, key);
    const SProgram& p = Program(key);
    // Program makes a newly built program current itself and records it, so this switch happens
    // only for one found in the cache.
    if (p.program != m_currentProgram)
    {
        glUseProgram(p.program);
        m_currentProgram = p.program;
    }
    ApplyFixedState(s, key);
    BindTextures(s, key, p);
    SetUniforms(s, key, p);
    // A vertex format whose position type is not handled draws nothing.
    if (!BindArrays(s, d))
        return;
    // Indexed by the Direct3D primitive type, which runs from 1 (point list) to 6 (triangle fan);
    // entry 0 only fills the gap.
    static const GLenum modes[] = {GL_POINTS,    GL_POINTS,         GL_LINES,       GL_LINE_STRIP,
                                   GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};
    GLenum mode = modes[std::min<int>(d.type, 6)];
    if (d.ib || d.indices)
    {
        GLenum type = d.indexFormat == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        const void* ptr = d.indices;
        if (d.ib)
        {
            Upload(d.ib->m_data, GL_ELEMENT_ARRAY_BUFFER, d.ib->m_usage);
            // With a buffer bound, GL takes the pointer argument as a byte offset into that
            // buffer.
            ptr = reinterpret_cast<const void*>((uintptr_t)d.ibOffset);
        }
        else
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        // For indexed draws vertexCount is the number of indices to read. Without the unbinding
        // above, a client pointer would be taken as an offset into the buffer bound last.
        glDrawElements(mode, (GLsizei)d.vertexCount, type, ptr);
    }
    else
        glDrawArrays(mode, 0, (GLsizei)d.vertexCount);
}

// Deletes the GL texture, if there is one, and zeroes the name, so a second call does nothing and
// a later Upload starts afresh. Without a context there is nothing to delete from, and name and
// count stay as they are.
void CGlBackend::ForgetTexture(CTexture9* t)
{
    if (t->m_glName && m_ctx)
    {
        MakeCurrent();
        glDeleteTextures(1, &t->m_glName);
        t->m_glName = 0;
        --m_textures;
    }
}

void CGlBackend::ForgetBuffer(CBufferData* b)
{
    if (b->glName && m_ctx)
    {
        MakeCurrent();
        glDeleteBuffers(1, &b->glName);
        b->glName = 0;
        --m_buffers;
    }
}

// Tells whether a stage operation reads the texture, so that stages which ignore theirs neither
// bind nor sample it. The mask drops the complement and alpha-replicate bits: 0x22 still counts as
// D3DTA_TEXTURE.
bool CGlBackend::UsesTexture(uint8_t op, uint8_t a0, uint8_t a1, uint8_t a2, bool alpha)
{
    auto isTex = [](uint8_t a) { return (a & D3DTA_SELECTMASK) == D3DTA_TEXTURE; };
    // These two take their blend weight from the texture's alpha, whatever the arguments are.
    if (op == D3DTOP_BLENDTEXTUREALPHA || op == D3DTOP_BLENDTEXTUREALPHAPM)
        return true;
    // Only the alpha operation can arrive here disabled: BuildKey stops at a disabled colour
    // operation before asking.
    if (alpha && op == D3DTOP_DISABLE)
        return false;
    // Argument 0 counts only for the two operations with three operands; the select operations
    // each ignore one of the other two.
    bool three = op == D3DTOP_MULTIPLYADD || op == D3DTOP_LERP;
    return (op != D3DTOP_SELECTARG2 && isTex(a1)) || (op != D3DTOP_SELECTARG1 && isTex(a2)) ||
           (three && isTex(a0));
}

// Gathers only what changes the generated source. Values such as colours, matrices and light
// positions are left to SetUniforms, so changing them needs no new program.
void CGlBackend::BuildKey(const SState& s, D3DPRIMITIVETYPE type, SProgramKey& k)
{
    // Fields that the state does not use must be equal in equal keys, so they all start at zero.
    std::memset(&k, 0, sizeof k);
    const DWORD* rs = s.rs;
    DWORD fvf = s.fvf;
    k.rhw = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
    k.normal = (fvf & D3DFVF_NORMAL) != 0;
    k.diffuse = (fvf & D3DFVF_DIFFUSE) != 0;
    k.specular = (fvf & D3DFVF_SPECULAR) != 0;
    k.psize = (fvf & D3DFVF_PSIZE) != 0;
    k.texCount = (uint8_t)std::min<DWORD>((fvf & D3DFVF_TEXCOUNT_MASK) >> 8, 8);
    // The vertex format gives each coordinate set two bits, and their codes are not in order of
    // size: 0 means two floats, 1 three, 2 four and 3 one.
    static const uint8_t sizes[4] = {2, 3, 4, 1};
    for (int i = 0; i < k.texCount; ++i)
        k.texSize[i] = sizes[(fvf >> (16 + 2 * i)) & 3];
    // Vertices that arrive already transformed are not lit.
    k.lighting = !k.rhw && rs[D3DRS_LIGHTING];
    k.specularEnable = rs[D3DRS_SPECULARENABLE] != 0;
    if (k.lighting)
    {
        k.localViewer = rs[D3DRS_LOCALVIEWER] != 0;
        k.normalize = rs[D3DRS_NORMALIZENORMALS] != 0;
        // Yields 1 for the vertex's diffuse colour, 2 for its specular colour and 0 for neither. A
        // source that names a colour the vertex lacks falls back to 0.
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
        // The pointers lead into s.lights, so they hold only while that state is unchanged.
        // SetUniforms walks the list in this same order, which keeps each light's values in step
        // with its type in the key. Enabled lights after the eighth are dropped.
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
    // Comparison 8 always passes, so it is keyed as 0, the same as having the test off, and both
    // share one program.
    k.alphaFunc = rs[D3DRS_ALPHATESTENABLE] && func >= 1 && func < 8 ? (uint8_t)func : 0;
    for (int st = 0; st < kStages; ++st)
    {
        const DWORD* t = s.tss[st];
        DWORD op = t[D3DTSS_COLOROP];
        // The first stage with a disabled or unknown colour operation ends the cascade; later
        // stages are ignored even if they are set up.
        if (op == D3DTOP_DISABLE || op < 1 || op > D3DTOP_LERP)
            break;
        SStageKey& g = k.stages[st];
        g.colorOp = (uint8_t)op;
        g.colorArg0 = (uint8_t)t[D3DTSS_COLORARG0];
        g.colorArg1 = (uint8_t)t[D3DTSS_COLORARG1];
        g.colorArg2 = (uint8_t)t[D3DTSS_COLORARG2];
        DWORD aop = t[D3DTSS_ALPHAOP];
        // An unknown alpha operation counts as disabled but, unlike a colour operation, does not
        // end the cascade.
        g.alphaOp = (uint8_t)(aop >= 1 && aop <= D3DTOP_LERP ? aop : (DWORD)D3DTOP_DISABLE);
        g.alphaArg0 = (uint8_t)t[D3DTSS_ALPHAARG0];
        g.alphaArg1 = (uint8_t)t[D3DTSS_ALPHAARG1];
        g.alphaArg2 = (uint8_t)t[D3DTSS_ALPHAARG2];
        g.resultTemp = t[D3DTSS_RESULTARG] == D3DTA_TEMP;
        bool uses = UsesTexture(g.colorOp, g.colorArg0, g.colorArg1, g.colorArg2, false) ||
                    UsesTexture(g.alphaOp, g.alphaArg0, g.alphaArg1, g.alphaArg2, true);
        // Requires both an operation that reads the texture and a texture that is set.
        // BindTextures relies on this and does not test the pointer for null.
        g.hasTexture = uses && s.textures[st] != nullptr;
        if (g.hasTexture)
        {
            // The low word picks the coordinate set and the high word the generation mode:
            // 0x00020001 gives set 1 and mode 2, the camera-space position.
            DWORD tci = t[D3DTSS_TEXCOORDINDEX];
            g.texSet = (uint8_t)std::min<DWORD>(tci & 0xFFFF, 7);
            DWORD gen = tci >> 16;
            g.texGen = (uint8_t)(gen <= 3 ? gen : 0);
            DWORD ttff = t[D3DTSS_TEXTURETRANSFORMFLAGS];
            // The low byte is the number of transformed coordinates and the projected flag lies
            // above it: 0x103 gives a count of 3, projected. With a count of 0 the flag is
            // ignored.
            g.ttffCount = (uint8_t)((ttff & 0xFF) <= 4 ? (ttff & 0xFF) : 0);
            g.projected = g.ttffCount && (ttff & D3DTTFF_PROJECTED) != 0;
        }
        k.stageCount = (uint8_t)(st + 1);
    }
}

// Returns the cached program for the key or builds one. The reference stays good while more
// programs are added, since an unordered_map does not move its elements when it grows. A program
// that fails to link is cached as well, so its message is printed once for each key.
const SProgram& CGlBackend::Program(const SProgramKey& k)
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
    // An attribute location takes effect only at the next link, so this has to come before
    // glLinkProgram. BindArrays feeds the point size through the same index.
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
    // Attached shaders are only marked here; GL keeps them until the program itself goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    // A uniform that the linked program does not use gives -1. GL ignores writes to -1, so most
    // setters need no test.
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
    // Sampler units belong to the program and stay fixed, stage i reading unit i, so they are set
    // once here. glUniform1i needs the program to be current, which is why m_currentProgram is
    // updated as well.
    glUseProgram(p.program);
    for (int i = 0; i < kStages; ++i)
        if (p.tex[i] >= 0)
            glUniform1i(p.tex[i], i);
    m_currentProgram = p.program;
    return m_programs.emplace(k, p).first->second;
}

void CGlBackend::ApplyFixedState(const SState& s, const SProgramKey& k)
{
    const DWORD* rs = s.rs;
    const D3DVIEWPORT9& vp = s.viewport;
    // Direct3D measures Y down from the top and GL up from the bottom. With m_h at 480, a viewport
    // at Y 0 with height 100 starts at 380 in GL.
    glViewport((GLint)vp.X, m_h - (GLint)(vp.Y + vp.Height), (GLsizei)vp.Width, (GLsizei)vp.Height);
    glDepthRange(vp.MinZ, vp.MaxZ);

    // Without a depth buffer in the present parameters the depth states have no effect.
    bool depth = m_pp.EnableAutoDepthStencil && rs[D3DRS_ZENABLE] != D3DZB_FALSE;
    if (depth)
    {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(gl::CompareFunc(rs[D3DRS_ZFUNC]));
        glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    }
    else
        glDisable(GL_DEPTH_TEST);

    if (m_pp.EnableAutoDepthStencil && rs[D3DRS_STENCILENABLE])
    {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(gl::CompareFunc(rs[D3DRS_STENCILFUNC]), (GLint)rs[D3DRS_STENCILREF],
                      rs[D3DRS_STENCILMASK]);
        glStencilOp(gl::StencilOp(rs[D3DRS_STENCILFAIL]), gl::StencilOp(rs[D3DRS_STENCILZFAIL]),
                    gl::StencilOp(rs[D3DRS_STENCILPASS]));
        glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
    }
    else
        glDisable(GL_STENCIL_TEST);

    if (rs[D3DRS_ALPHABLENDENABLE])
    {
        glEnable(GL_BLEND);
        DWORD src = rs[D3DRS_SRCBLEND], dst = rs[D3DRS_DESTBLEND];
        // The two BOTH values set the source and destination factors together and override
        // D3DRS_DESTBLEND. They are resolved before the alpha factors are copied from the colour
        // ones.
        if (src == D3DBLEND_BOTHSRCALPHA)
            src = D3DBLEND_SRCALPHA, dst = D3DBLEND_INVSRCALPHA;
        else if (src == D3DBLEND_BOTHINVSRCALPHA)
            src = D3DBLEND_INVSRCALPHA, dst = D3DBLEND_SRCALPHA;
        DWORD srcA = src, dstA = dst, opA = rs[D3DRS_BLENDOP];
        // Unless separate alpha blending is on, alpha uses the colour factors and operation.
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE])
            srcA = rs[D3DRS_SRCBLENDALPHA], dstA = rs[D3DRS_DESTBLENDALPHA],
            opA = rs[D3DRS_BLENDOPALPHA];
        glBlendFuncSeparate(gl::BlendFactor(src, m_destAlpha), gl::BlendFactor(dst, m_destAlpha),
                            gl::BlendFactor(srcA, m_destAlpha), gl::BlendFactor(dstA, m_destAlpha));
        glBlendEquationSeparate(gl::BlendOp(rs[D3DRS_BLENDOP]), gl::BlendOp(opA));
        float f[4];
        gl::ColorOf(rs[D3DRS_BLENDFACTOR], f);
        glBlendColor(f[0], f[1], f[2], f[3]);
    }
    else
        glDisable(GL_BLEND);

    DWORD mask = rs[D3DRS_COLORWRITEENABLE];
    // Bits 1, 2, 4 and 8 are red, green, blue and alpha: a mask of 7 writes colour and leaves the
    // stored alpha alone.
    glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);

    // Direct3D names the winding on screen; the image here is upright, so it carries over.
    switch (rs[D3DRS_CULLMODE])
    {
    // The mode names the winding to throw away, so the opposite one is declared the front and back
    // faces are culled.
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
        glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
        if (k.pointSprite)
            glEnable(GL_POINT_SPRITE);
        else
            glDisable(GL_POINT_SPRITE);
    }
}

// Leaves the texture bound on the active unit, even when there is nothing to send: BindTextures
// sets sampler parameters on it straight afterwards.
void CGlBackend::Upload(CTexture9* t)
{
    if (!t->m_glName)
    {
        glGenTextures(1, &t->m_glName);
        ++m_textures;
        // A new GL texture has neither texels nor our sampler settings, so what was remembered of
        // both is dropped.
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
        // GL already holds this level and its system copy is empty, so there is nothing to send.
        if (l.inGlOnly)
            continue;
        const void* data = l.bits.data();
        if (t->m_format != D3DFMT_A8R8G8B8)
        {
            UINT bpp = BytesPerPixel(t->m_format);
            texels.resize((size_t)l.width * l.height);
            // The source is stepped by its pitch, while the converted texels are packed without
            // gaps.
            for (UINT y = 0; y < l.height; ++y)
                for (UINT x = 0; x < l.width; ++x)
                    texels[(size_t)y * l.width + x] =
                        TexelToArgb(t->m_format, &l.bits[(size_t)y * l.pitch + x * bpp]);
            data = texels.data();
        }
        // No row length is set, so when l.bits is passed directly its rows must lie exactly width
        // * 4 bytes apart.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // BGRA with the reversed packed type reads each texel as a 32-bit 0xAARRGGBB value, the
        // layout Direct3D uses.
        glTexImage2D(GL_TEXTURE_2D, (GLint)i, GL_RGBA8, (GLsizei)l.width, (GLsizei)l.height, 0,
                     GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, data);
    }
    // GL otherwise expects a mipmap chain down to 1x1 and treats a shorter one as incomplete. With
    // three levels the last index is 2.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, (GLint)t->m_levels.size() - 1);
    t->m_glVersion = t->m_version;
    LetSystemCopyGo(t);
}

void CGlBackend::LetSystemCopyGo(CTexture9* t)
{
    if (t->m_pool != D3DPOOL_MANAGED || t->m_usage != 0 || t->m_keepBits)
        return;
    if (t->m_format != D3DFMT_A8R8G8B8 && t->m_format != D3DFMT_X8R8G8B8)
        return;
    // Every level is checked before any is freed, so the texture gives up all its copies or none.
    // A level already held only by GL also ends the attempt.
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
        // Swapping with an empty temporary releases the memory; clear() could keep the capacity.
        TexelBytes().swap(l.bits);
        l.inGlOnly = true;
    }
}

// Reads one level back into system memory in the layout Upload sends. It leaves inGlOnly as it
// was, and as long as that is set Upload skips the level.
void CGlBackend::RestoreLevel(CTexture9* t, UINT level)
{
    auto& l = t->m_levels[level];
    MakeCurrent();
    // The binding on the active unit is saved and put back, so a lock does not disturb what is
    // bound there.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, t->m_glName);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // glGetTexImage writes the whole level without knowing the buffer's size, so the space must be
    // there first.
    l.bits.resize((size_t)l.pitch * l.height);
    glGetTexImage(GL_TEXTURE_2D, (GLint)level, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, l.bits.data());
    glBindTexture(GL_TEXTURE_2D, (GLuint)bound);
}

void CGlBackend::BindTextures(const SState& s, const SProgramKey& k, const SProgram& p)
{
    for (int st = 0; st < k.stageCount; ++st)
    {
        if (!k.stages[st].hasTexture)
            continue;
        auto* t = static_cast<CTexture9*>(s.textures[st]);
        // The unit must be chosen before Upload, which binds to whichever unit is active.
        glActiveTexture(GL_TEXTURE0 + st);
        Upload(t);
        const DWORD* ss = s.ss[st];
        // In GL 2.1 filters and wrap modes belong to the texture object, so the last settings are
        // remembered per texture and resent only when they differ.
        if (t->m_glSamplerValid && std::memcmp(t->m_glSampler, ss, sizeof t->m_glSampler) == 0)
            continue;
        std::memcpy(t->m_glSampler, ss, sizeof t->m_glSampler);
        t->m_glSamplerValid = true;
        // Filters above linear, such as anisotropic, are treated as linear.
        bool magLinear = ss[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
        bool minLinear = ss[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
        GLint minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
        // With no mip filter the plain filter set above stays, and only the base level is sampled.
        if (ss[D3DSAMP_MIPFILTER] == D3DTEXF_POINT)
            minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        else if (ss[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR)
            minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, gl::Address(ss[D3DSAMP_ADDRESSU]));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, gl::Address(ss[D3DSAMP_ADDRESSV]));
        float border[4];
        gl::ColorOf(ss[D3DSAMP_BORDERCOLOR], border);
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        // The sampler state stores the bias as the bits of a float.
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, BitsFloat(ss[D3DSAMP_MIPMAPLODBIAS]));
        // D3DSAMP_MAXMIPLEVEL is the index of the most detailed level allowed, which is GL's base
        // level. It is held to the last level: 5 on a three-level texture becomes 2.
        glTexParameteri(
            GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL,
            (GLint)std::min<DWORD>(ss[D3DSAMP_MAXMIPLEVEL], (DWORD)t->m_levels.size() - 1));
    }
    glActiveTexture(GL_TEXTURE0);
    (void)p;
}

void CGlBackend::SetUniforms(const SState& s, const SProgramKey& k, const SProgram& p)
{
    const DWORD* rs = s.rs;
    const D3DVIEWPORT9& vp = s.viewport;
    glUniform4f(p.viewport, (float)vp.X, (float)vp.Y, (float)vp.Width, (float)vp.Height);
    glUniform2f(p.pixelOffset, kPixelCentre, kPixelCentre);
    const D3DMATRIX& world = s.transforms[0];
    const D3DMATRIX& view = s.transforms[1];
    if (!k.rhw)
    {
        D3DMATRIX wv;
        // World comes first because Direct3D multiplies row vectors.
        gl::Multiply(world, view, wv);
        // No transpose is needed: row-major storage for row vectors has the same memory layout as
        // column-major storage for column vectors.
        glUniformMatrix4fv(p.worldView, 1, GL_FALSE, &wv._11);
        glUniformMatrix4fv(p.proj, 1, GL_FALSE, &s.transforms[2]._11);
        if (p.normalMat >= 0)
        {
            float inv[9];
            gl::Inverse3(wv, inv);
            // Normals need the inverse transpose to stay perpendicular under uneven scaling. The
            // inverse is row-major, so GL_TRUE makes it the matrix that multiplies a column
            // normal. A doubled x axis gives 0.5 there.
            glUniformMatrix3fv(p.normalMat, 1, GL_TRUE, inv);
        }
    }
    if (p.texMat >= 0)
        glUniformMatrix4fv(p.texMat, kStages, GL_FALSE, &s.transforms[3]._11);
    if (k.points)
    {
        float maxSize = std::min(BitsFloat(rs[D3DRS_POINTSIZE_MAX]), 64.0f);
        float minSize = std::max(BitsFloat(rs[D3DRS_POINTSIZE_MIN]), 0.0f);
        // The minimum is held to the maximum so the range cannot be inverted: a minimum of 80 with
        // a maximum of 64 becomes 64.
        glUniform4f(p.point, BitsFloat(rs[D3DRS_POINTSIZE]), std::min(minSize, maxSize), maxSize,
                    (float)vp.Height);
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
        gl::ColorOf(rs[D3DRS_AMBIENT], ga);
        glUniform4fv(p.globalAmbient, 1, ga);
        // All eight slots start at zero, so those without a light send zeros.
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
                // A position takes the view's translation row; a direction, below, must not.
                pos[i][j] =
                    P.x * view.m[0][j] + P.y * view.m[1][j] + P.z * view.m[2][j] + view.m[3][j];
                dir[i][j] = D.x * view.m[0][j] + D.y * view.m[1][j] + D.z * view.m[2][j];
            }
            float len =
                std::sqrt(dir[i][0] * dir[i][0] + dir[i][1] * dir[i][1] + dir[i][2] * dir[i][2]);
            // A light without a direction keeps its zero vector instead of being divided by zero.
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
            // Theta and Phi are full cone angles, so the cosine is of half: a Theta of 60 degrees
            // gives cos 30, about 0.866.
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
    gl::ColorOf(rs[D3DRS_TEXTUREFACTOR], tf);
    glUniform4fv(p.tfactor, 1, tf);
    if (p.stageConst >= 0)
    {
        // kStages has to be 8 here: fewer would leave rows unset, and more would run past the
        // array.
        float c[8][4];
        for (int i = 0; i < kStages; ++i)
            gl::ColorOf(s.tss[i][D3DTSS_CONSTANT], c[i]);
        glUniform4fv(p.stageConst, 8, &c[0][0]);
    }
    // Stays on the 0 to 255 scale: a reference of 0x80 is sent as 128.
    glUniform1f(p.alphaRef, (float)(rs[D3DRS_ALPHAREF] & 0xFF));
}

// Leaves the buffer bound to the target, as the pointer calls and glDrawElements that follow take
// their offsets from it. A changed version resends the whole buffer.
void CGlBackend::Upload(CBufferData& b, GLenum target, DWORD usage)
{
    if (!b.glName)
    {
        glGenBuffers(1, &b.glName);
        ++m_buffers;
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

// Switches a client array only when it changes. Bits 0 to 3 of m_arrays are position, normal,
// colour and secondary colour; bits from 4 up are the coordinate sets, for which the caller
// selects the client unit first.
void CGlBackend::ClientState(int bit, GLenum array, bool on)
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

// Walks the vertex in the fixed order of the flexible vertex format, with off as the byte offset
// of the next field. Position, normal, diffuse and one two-float coordinate set lie at 0, 12, 24
// and 28, and the vertex ends at 36.
bool CGlBackend::BindArrays(const SState& s, const SDraw& d)
{
    const char* base;
    if (d.vb)
    {
        Upload(d.vb->m_data, GL_ARRAY_BUFFER, d.vb->m_usage);
        // With a buffer bound, base is a byte offset dressed as a pointer; otherwise it is the
        // caller's memory. The additions below work for both.
        base = reinterpret_cast<const char*>((uintptr_t)d.vbOffset);
    }
    else
    {
        // A buffer left bound would make GL take the client pointers as offsets.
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
    ClientState(2, GL_COLOR_ARRAY, fvf & D3DFVF_DIFFUSE);
    if (fvf & D3DFVF_DIFFUSE)
    {
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, base + off);
        off += 4;
    }
    else
        glColor4f(1, 1, 1, 1);
    ClientState(3, GL_SECONDARY_COLOR_ARRAY, fvf & D3DFVF_SPECULAR);
    if (fvf & D3DFVF_SPECULAR)
    {
        // GL takes three components here; the fourth byte is stepped over all the same.
        glSecondaryColorPointer(3, GL_UNSIGNED_BYTE, stride, base + off);
        off += 4;
    }
    int count = (int)std::min<DWORD>((fvf & D3DFVF_TEXCOUNT_MASK) >> 8, 8);
    static const int sizes[4] = {2, 3, 4, 1};
    // Runs over every stage, not just the sets present, to turn off arrays left on by an earlier
    // draw.
    for (int i = 0; i < kStages; ++i)
    {
        bool on = i < count;
        // The client unit is selected only when this set has to be switched or pointed somewhere.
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
} // namespace qv::d3d9
