// The device state mirror: Direct3D 9 defaults, state-block masks and masked copies.
#include "platform/d3d9/internal.h"

#include <cstring>

namespace qv::d3d9
{
// Resets, selects and copies the mirrored device state. SetDefaults drops the held objects and
// restores the initial values, the SMask setters mark the entries a state block covers, and
// CopyMasked moves the marked entries between two states. Mask bits and state arrays use the same
// indices, so they must be changed together. TransformSlot packs the sparse Direct3D transform
// numbers into such an index: world 0, view 1, projection 2, texture stages 0 to 7 at 3 to 10.
// Other transforms give -1, which must not be used as an index.
int TransformSlot(D3DTRANSFORMSTATETYPE t)
{
    if (t == D3DTS_WORLD)
        return 0;
    if (t == D3DTS_VIEW)
        return 1;
    if (t == D3DTS_PROJECTION)
        return 2;
    if (t >= D3DTS_TEXTURE0 && t <= D3DTS_TEXTURE7)
        return 3 + (t - D3DTS_TEXTURE0);
    return -1;
}

static void Identity(D3DMATRIX& m)
{
    std::memset(&m, 0, sizeof m);
    m._11 = m._22 = m._33 = m._44 = 1.0f;
}

// Needs a state whose object pointers are null or still referenced, because it releases them
// before anything is overwritten. Width and height set the viewport, and depth decides whether the
// depth test starts enabled.
void SetDefaults(SState& s, UINT width, UINT height, bool depth)
{
    ReleaseRefs(s);
    // States missing from the list below keep this zero, which is how alpha blending, the stencil
    // test and the scissor test start out disabled.
    std::memset(s.rs, 0, sizeof s.rs);
    DWORD* rs = s.rs;
    rs[D3DRS_ZENABLE] = depth ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_ALPHATESTENABLE] = FALSE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAREF] = 0;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_FOGCOLOR] = 0;
    rs[D3DRS_FOGTABLEMODE] = D3DFOG_NONE;
    rs[D3DRS_FOGSTART] = FloatBits(0.0f);
    // Direct3D 9 passes float states as their bit pattern in a DWORD, so 1.0f is held as
    // 0x3F800000 and not as 1.
    rs[D3DRS_FOGEND] = FloatBits(1.0f);
    rs[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFF;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_AMBIENT] = 0;
    rs[D3DRS_FOGVERTEXMODE] = D3DFOG_NONE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_NORMALIZENORMALS] = FALSE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_VERTEXBLEND] = D3DVBF_DISABLE;
    rs[D3DRS_POINTSIZE] = FloatBits(1.0f);
    rs[D3DRS_POINTSIZE_MIN] = FloatBits(1.0f);
    rs[D3DRS_POINTSCALE_A] = FloatBits(1.0f);
    rs[D3DRS_POINTSCALE_B] = FloatBits(0.0f);
    rs[D3DRS_POINTSCALE_C] = FloatBits(0.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
    rs[D3DRS_PATCHEDGESTYLE] = D3DPATCHEDGE_DISCRETE;
    rs[D3DRS_DEBUGMONITORTOKEN] = 0xbaadcafe;
    rs[D3DRS_POINTSIZE_MAX] = FloatBits(64.0f);
    // One bit each for red, green, blue and alpha: 1 + 2 + 4 + 8 = 15, so writes to the four
    // channels are enabled.
    rs[D3DRS_COLORWRITEENABLE] = 0x0000000F;
    rs[D3DRS_TWEENFACTOR] = FloatBits(0.0f);
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_POSITIONDEGREE] = D3DDEGREE_CUBIC;
    rs[D3DRS_NORMALDEGREE] = D3DDEGREE_LINEAR;
    rs[D3DRS_MINTESSELLATIONLEVEL] = FloatBits(1.0f);
    rs[D3DRS_MAXTESSELLATIONLEVEL] = FloatBits(1.0f);
    rs[D3DRS_ADAPTIVETESS_Z] = FloatBits(1.0f);
    rs[D3DRS_CCW_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_COLORWRITEENABLE1] = 0x0000000F;
    rs[D3DRS_COLORWRITEENABLE2] = 0x0000000F;
    rs[D3DRS_COLORWRITEENABLE3] = 0x0000000F;
    rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;

    std::memset(s.tss, 0, sizeof s.tss);
    for (int i = 0; i < kStages; ++i)
    {
        DWORD* t = s.tss[i];
        // Stage 0 alone starts active. A disabled colour operation ends the texture cascade, so
        // binding a texture to a later stage has no effect until its operation is set.
        t[D3DTSS_COLOROP] = i == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        t[D3DTSS_ALPHAOP] = i == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // A stage starts with the coordinate set of its own number: stage 3 reads set 3.
        t[D3DTSS_TEXCOORDINDEX] = (DWORD)i;
        t[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
        t[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        t[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
    std::memset(s.ss, 0, sizeof s.ss);
    for (int i = 0; i < kSamplers; ++i)
    {
        DWORD* t = s.ss[i];
        // Zero is not a valid address mode, so clearing the array would not be enough here.
        t[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        t[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        t[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        t[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        t[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        t[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        t[D3DSAMP_MAXANISOTROPY] = 1;
    }
    // A zeroed matrix would collapse every vertex, so the transforms start as identity.
    for (auto& m : s.transforms)
        Identity(m);
    std::memset(&s.material, 0, sizeof s.material);
    // Lights live in a map by index, and an index without an entry is a light that has not been
    // set.
    s.lights.clear();
    // Covers the full width and height, with depth from 0 to 1.
    s.viewport = {0, 0, width, height, 0.0f, 1.0f};
    // Plain assignment is enough because ReleaseRefs has already given up the references; without
    // that call the old objects would leak.
    for (auto& t : s.textures)
        t = nullptr;
    s.fvf = 0;
    s.stream = nullptr;
    s.streamOffset = s.streamStride = 0;
    s.indices = nullptr;
    s.vertexShader = nullptr;
    s.pixelShader = nullptr;
}

// Clears the texture, stream, index and shader pointers through AssignRef, so the reference this
// state holds goes together with the pointer. The casts give null the type of the slot.
void ReleaseRefs(SState& s)
{
    for (auto& t : s.textures)
        AssignRef(t, (IDirect3DBaseTexture9*)nullptr);
    AssignRef(s.stream, (IDirect3DVertexBuffer9*)nullptr);
    AssignRef(s.indices, (IDirect3DIndexBuffer9*)nullptr);
    AssignRef(s.vertexShader, (IDirect3DVertexShader9*)nullptr);
    AssignRef(s.pixelShader, (IDirect3DPixelShader9*)nullptr);
}

// Marks the whole state. Lights have no fixed range to mark, so their indices are taken from s: a
// light first set after this call is not covered by the mask.
void SMask::SetAll(const SState& s)
{
    rs.set();
    for (auto& t : tss)
        t.set();
    for (auto& t : ss)
        t.set();
    transforms.set();
    textures.set();
    // Indices left from earlier use would otherwise stay marked although s has no such light.
    lights.clear();
    for (const auto& l : s.lights)
        lights.insert(l.first);
    material = viewport = fvf = stream = indices = vertexShader = pixelShader = true;
}

// Render states of the pixel pipeline (the rest of the list belongs to the vertex pipeline).
static const D3DRENDERSTATETYPE kPixelStates[] = {D3DRS_ZENABLE,
                                                  D3DRS_FILLMODE,
                                                  D3DRS_SHADEMODE,
                                                  D3DRS_ZWRITEENABLE,
                                                  D3DRS_ALPHATESTENABLE,
                                                  D3DRS_LASTPIXEL,
                                                  D3DRS_SRCBLEND,
                                                  D3DRS_DESTBLEND,
                                                  D3DRS_ZFUNC,
                                                  D3DRS_ALPHAREF,
                                                  D3DRS_ALPHAFUNC,
                                                  D3DRS_DITHERENABLE,
                                                  D3DRS_ALPHABLENDENABLE,
                                                  D3DRS_FOGSTART,
                                                  D3DRS_FOGEND,
                                                  D3DRS_FOGDENSITY,
                                                  D3DRS_STENCILENABLE,
                                                  D3DRS_STENCILFAIL,
                                                  D3DRS_STENCILZFAIL,
                                                  D3DRS_STENCILPASS,
                                                  D3DRS_STENCILFUNC,
                                                  D3DRS_STENCILREF,
                                                  D3DRS_STENCILMASK,
                                                  D3DRS_STENCILWRITEMASK,
                                                  D3DRS_TEXTUREFACTOR,
                                                  D3DRS_WRAP0,
                                                  D3DRS_WRAP1,
                                                  D3DRS_WRAP2,
                                                  D3DRS_WRAP3,
                                                  D3DRS_WRAP4,
                                                  D3DRS_WRAP5,
                                                  D3DRS_WRAP6,
                                                  D3DRS_WRAP7,
                                                  D3DRS_COLORWRITEENABLE,
                                                  D3DRS_BLENDOP,
                                                  D3DRS_SCISSORTESTENABLE,
                                                  D3DRS_SLOPESCALEDEPTHBIAS,
                                                  D3DRS_ANTIALIASEDLINEENABLE,
                                                  D3DRS_TWOSIDEDSTENCILMODE,
                                                  D3DRS_CCW_STENCILFAIL,
                                                  D3DRS_CCW_STENCILZFAIL,
                                                  D3DRS_CCW_STENCILPASS,
                                                  D3DRS_CCW_STENCILFUNC,
                                                  D3DRS_COLORWRITEENABLE1,
                                                  D3DRS_COLORWRITEENABLE2,
                                                  D3DRS_COLORWRITEENABLE3,
                                                  D3DRS_BLENDFACTOR,
                                                  D3DRS_SRGBWRITEENABLE,
                                                  D3DRS_DEPTHBIAS,
                                                  D3DRS_SEPARATEALPHABLENDENABLE,
                                                  D3DRS_SRCBLENDALPHA,
                                                  D3DRS_DESTBLENDALPHA,
                                                  D3DRS_BLENDOPALPHA};

// Adds the pixel part to the mask without clearing it first, so a mask meant for pixel state alone
// must start empty.
void SMask::SetPixel()
{
    for (auto r : kPixelStates)
        rs.set(r);
    for (auto& t : tss)
    {
        t.set();
        // These two belong to the vertex part, where SetVertex marks them. The reset also clears
        // them if they were marked before, so calling SetVertex first and this second on one mask
        // would lose them.
        t.reset(D3DTSS_TEXCOORDINDEX);
        t.reset(D3DTSS_TEXTURETRANSFORMFLAGS);
    }
    for (auto& t : ss)
        t.set();
    pixelShader = true;
}

// Marks the render states that kPixelStates leaves out, so a state removed from that table moves
// to this side by itself. D3DRS_LIGHTING and D3DRS_CULLMODE land here, while D3DRS_ZENABLE does
// not. Textures, transforms, material, viewport, stream and indices are marked by neither this
// method nor SetPixel, but by SetAll.
void SMask::SetVertex(const SState& s)
{
    // A set of its own, because rs may already hold bits that say nothing about which part a state
    // belongs to.
    std::bitset<kRs> pixel;
    for (auto r : kPixelStates)
        pixel.set(r);
    // Starts at 1 because no render state has the number 0. Numbers without a state are marked
    // too, which just copies an unused entry.
    for (int r = 1; r < kRs; ++r)
        if (!pixel.test(r))
            rs.set(r);
    for (auto& t : tss)
    {
        t.set(D3DTSS_TEXCOORDINDEX);
        t.set(D3DTSS_TEXTURETRANSFORMFLAGS);
    }
    lights.clear();
    for (const auto& l : s.lights)
        lights.insert(l.first);
    fvf = vertexShader = true;
}

// Copies the marked entries and leaves the others in the target as they were. Object pointers go
// through AssignRef, not plain assignment, so that both states hold their own references; the
// target's pointers must therefore be valid or null beforehand.
void CopyMasked(SState& to, const SState& from, const SMask& mask)
{
    for (int i = 0; i < kRs; ++i)
        if (mask.rs.test(i))
            to.rs[i] = from.rs[i];
    for (int s = 0; s < kStages; ++s)
        for (int i = 0; i < kTss; ++i)
            if (mask.tss[s].test(i))
                to.tss[s][i] = from.tss[s][i];
    for (int s = 0; s < kSamplers; ++s)
        for (int i = 0; i < kSs; ++i)
            if (mask.ss[s].test(i))
                to.ss[s][i] = from.ss[s][i];
    for (int i = 0; i < kTransforms; ++i)
        if (mask.transforms.test(i))
            to.transforms[i] = from.transforms[i];
    // Texture slots are counted per sampler, not per stage.
    for (int i = 0; i < kSamplers; ++i)
        if (mask.textures.test(i))
            AssignRef(to.textures[i], from.textures[i]);
    for (DWORD l : mask.lights)
    {
        // A marked light that the source lacks is skipped, so the target keeps its own light or
        // stays without one. Looking it up with find also avoids adding an entry to the source.
        auto it = from.lights.find(l);
        if (it != from.lights.end())
            to.lights[l] = it->second;
    }
    if (mask.material)
        to.material = from.material;
    if (mask.viewport)
        to.viewport = from.viewport;
    if (mask.fvf)
        to.fvf = from.fvf;
    // One bit covers the buffer, offset and stride, since an offset or stride is meaningless with
    // another buffer.
    if (mask.stream)
    {
        AssignRef(to.stream, from.stream);
        to.streamOffset = from.streamOffset;
        to.streamStride = from.streamStride;
    }
    if (mask.indices)
        AssignRef(to.indices, from.indices);
    if (mask.vertexShader)
        AssignRef(to.vertexShader, from.vertexShader);
    if (mask.pixelShader)
        AssignRef(to.pixelShader, from.pixelShader);
}
} // namespace qv::d3d9
