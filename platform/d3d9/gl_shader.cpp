// GLSL 1.20 source for the fixed-function pipeline: Direct3D's lighting, texture coordinate
// processing, point sizes, texture stages and alpha test.
#include "platform/d3d9/gl_shader.h"

#include <string>

namespace qv::d3d9
{
namespace
{
// Turns an SProgramKey into the text of a GLSL vertex program and a fragment program. The key's
// states are tested here in C++ while the strings grow, so the shaders hold straight-line code for
// one combination, and values such as matrices, lights and colours come in as uniforms. In the
// vertex program the position step declares eye and normal, which the lighting, texture coordinate
// and point size steps read, so it has to come first. The fragment program starts with the
// interpolated diffuse colour and passes it from stage to stage in cur, with temp as a second
// register.
std::string N(int i)
{
    return std::to_string(i);
}

// Vertex colours arrive as bytes B, G, R, A.
const char* kVertexDiffuse = "gl_Color.bgra";
// The swizzle swaps the first and third components: bytes 10, 20, 30 read as red 30, green 20,
// blue 10. Alpha is a constant 1.0, whatever the fourth byte holds.
const char* kVertexSpecular = "vec4(gl_SecondaryColor.bgr, 1.0)";

// Gives the GLSL expression for one material colour: 1 and 2 take a vertex colour, other values
// the named uniform. It does not test that the vertex has that colour, so the key must ask for 1
// or 2 only when it does.
std::string MaterialSource(uint8_t src, const char* material)
{
    if (src == 1)
        return kVertexDiffuse;
    if (src == 2)
        return kVertexSpecular;
    return material;
}

// The clip position, the eye-space position and the normal.
void AddPosition(std::string& s, const SProgramKey& k)
{
    // In a 640 by 480 viewport at the origin with no offset, x = 320 gives 0 and y = 0 gives 1,
    // because Direct3D counts y downwards. Multiplying by w cancels GL's later division but keeps
    // w for perspective-correct interpolation. A zero rhw would divide by zero, so w is then 1.
    // Here eye holds pixel coordinates, not a real eye-space position.
    if (k.rhw)
    {
        // Pre-transformed: pixel coordinates with Direct3D's pixel centres, w = 1 / rhw.
        s += "    float w = gl_Vertex.w != 0.0 ? 1.0 / gl_Vertex.w : 1.0;\n"
             "    vec2 ndc = vec2(2.0 * (gl_Vertex.x - uViewport.x + uPixelOffset.x) / uViewport.z"
             " - 1.0, 1.0 - 2.0 * (gl_Vertex.y - uViewport.y + uPixelOffset.y) / uViewport.w);\n"
             "    gl_Position = vec4(ndc * w, (2.0 * gl_Vertex.z - 1.0) * w, w);\n"
             "    vec4 eye = vec4(gl_Vertex.xyz, 1.0);\n";
    }
    else
    {
        // The offset is in pixels, and one pixel is 2 / width in normalised coordinates. It is
        // multiplied by clip.w so that the shift stays the same after the perspective division,
        // whatever the depth.
        s += "    vec4 eye = uWorldView * vec4(gl_Vertex.xyz, 1.0);\n"
             "    vec4 clip = uProj * eye;\n"
             "    clip.z = 2.0 * clip.z - clip.w;\n" // Direct3D's 0..1 depth to GL's -1..1
             "    clip.xy += vec2(uPixelOffset.x * 2.0 / uViewport.z,"
             " -uPixelOffset.y * 2.0 / uViewport.w) * clip.w;\n"
             "    gl_Position = clip;\n";
    }
    if (k.normal && !k.rhw)
    {
        s += "    vec3 normal = uNormalMat * gl_Normal;\n";
        // A zero normal is left as it is, since normalising it would divide by zero. It then gives
        // no diffuse or specular light.
        if (k.normalize)
            s += "    if (dot(normal, normal) > 0.0) normal = normalize(normal);\n";
    }
    else
        s += "    vec3 normal = vec3(0.0);\n";
}

// One light's share of the ambient, diffuse and specular sums.
void AddLight(std::string& s, const SProgramKey& k, int i)
{
    std::string I = "[" + N(i) + "]";
    // The braces give the light its own scope, so L, att and the other names can be declared again
    // for the next light.
    s += "    {\n        vec3 L; float att = 1.0;\n";
    // The stored direction runs from the light to the scene; negated, it points at the light.
    // There is no distance to fade over, so att stays 1.
    if (k.lightType[i] == D3DLIGHT_DIRECTIONAL)
        s += "        L = -uLightDir" + I + ".xyz;\n";
    else
    {
        // a holds the three attenuation factors and, in w, the range beyond which the light gives
        // nothing. With factors 1, 0, 0.01 and a distance of 10, att is 1 / (1 + 0 + 1) = 0.5. The
        // lower bound avoids a division by zero when the factors are all zero.
        s += "        vec3 d = uLightPos" + I +
             ".xyz - eye.xyz;\n"
             "        float dist = length(d);\n"
             "        L = dist > 0.0 ? d / dist : vec3(0.0, 0.0, -1.0);\n"
             "        vec4 a = uLightAtt" +
             I +
             ";\n"
             "        att = dist > a.w ? 0.0 : 1.0 / max(a.x + a.y * dist + a.z * dist * "
             "dist, 1e-6);\n";
        // rho is the cosine of the angle off the spot's axis, so larger means closer to the
        // middle. Above sp.x the light is full, at or below sp.y it is dark, and between them it
        // falls off with the exponent sp.z: limits 0.9 and 0.5, rho 0.7 and exponent 1 give 0.5.
        if (k.lightType[i] == D3DLIGHT_SPOT)
            s += "        float rho = dot(-L, uLightDir" + I +
                 ".xyz);\n"
                 "        vec4 sp = uLightSpot" +
                 I +
                 ";\n"
                 "        float spot = rho > sp.x ? 1.0 : (rho <= sp.y ? 0.0 : "
                 "pow(clamp((rho - sp.y) / max(sp.x - sp.y, 1e-6), 0.0, 1.0), sp.z));\n"
                 "        att *= spot;\n";
    }
    // A surface turned away has ndl = 0 and gets no diffuse light, but the ambient share is added
    // regardless of the normal.
    s += "        float ndl = max(dot(normal, L), 0.0);\n"
         "        amb += uLightAmbient" +
         I +
         ".rgb * att;\n"
         "        dif += uLightDiffuse" +
         I + ".rgb * ndl * att;\n";
    // Uses the half vector between viewer and light. The power is tested first because pow(0, 0)
    // is undefined in GLSL; a power of zero counts as 1.
    if (k.specularEnable)
        s += "        if (ndl > 0.0) {\n"
             "            float ndh = max(dot(normal, normalize(toEye + L)), 0.0);\n"
             "            float p = uMatPower > 0.0 ? pow(ndh, uMatPower) : 1.0;\n"
             "            spe += uLightSpecular" +
             I + ".rgb * p * att;\n        }\n";
    s += "    }\n";
}

// The vertex colours: Direct3D's lighting, or the vertex's own colours.
void AddColours(std::string& s, const SProgramKey& k)
{
    if (k.lighting)
    {
        s += "    vec4 md = " + MaterialSource(k.diffuseSrc, "uMatDiffuse") + ";\n";
        s += "    vec4 ma = " + MaterialSource(k.ambientSrc, "uMatAmbient") + ";\n";
        s += "    vec4 ms = " + MaterialSource(k.specularSrc, "uMatSpecular") + ";\n";
        s += "    vec4 me = " + MaterialSource(k.emissiveSrc, "uMatEmissive") + ";\n";
        s += "    vec3 amb = vec3(0.0), dif = vec3(0.0), spe = vec3(0.0);\n";
        // The viewer sits at the origin of eye space, so -eye points to it. Without a local viewer
        // one fixed direction serves all vertices, which saves the normalisation.
        s += "    vec3 toEye = " +
             std::string(k.localViewer ? "normalize(-eye.xyz)" : "vec3(0.0, 0.0, -1.0)") + ";\n";
        for (int i = 0; i < k.lightCount; ++i)
            AddLight(s, k, i);
        // Alpha comes from the diffuse source alone; lights do not change it. Specular goes out in
        // the secondary colour so that the fragment program can add it after texturing.
        s += "    vec3 color = me.rgb + ma.rgb * (uGlobalAmbient.rgb + amb) + md.rgb * dif;\n"
             "    gl_FrontColor = clamp(vec4(color, md.a), 0.0, 1.0);\n"
             "    gl_FrontSecondaryColor = clamp(vec4(ms.rgb * spe, 0.0), 0.0, 1.0);\n";
    }
    else
    {
        // Unlit vertices without a diffuse colour count as white, and those without a specular
        // colour add nothing.
        s += std::string("    gl_FrontColor = ") + (k.diffuse ? kVertexDiffuse : "vec4(1.0)") +
             ";\n";
        s += std::string("    gl_FrontSecondaryColor = ") +
             (k.specular ? kVertexSpecular : "vec4(0.0)") + ";\n";
    }
}

// A stage's texture coordinates: source set or generated, then the stage's transform.
void AddTexCoords(std::string& s, const SProgramKey& k, int st)
{
    const SStageKey& g = k.stages[st];
    std::string S = N(st);
    s += "    {\n        vec4 tin;\n";
    // Generated coordinates are the normal, the position or the reflection vector, all in eye
    // space. Their w is 1 so that a translation in the texture matrix takes effect.
    if (g.texGen == 1)
        s += "        tin = vec4(normal, 1.0);\n";
    else if (g.texGen == 2)
        s += "        tin = vec4(eye.xyz, 1.0);\n";
    else if (g.texGen == 3)
        s += "        tin = vec4(reflect(normalize(eye.xyz), normal), 1.0);\n";
    else if (g.texSet < k.texCount)
    {
        std::string T = "gl_MultiTexCoord" + N(g.texSet);
        // A 1 follows the last coordinate supplied, so the matrix row at that place acts as the
        // translation: one coordinate u becomes (u, 1, 0, 0), three become (u, v, w, 1). Four are
        // passed on unchanged.
        switch (k.texSize[g.texSet])
        {
        case 1:
            s += "        tin = vec4(" + T + ".x, 1.0, 0.0, 0.0);\n";
            break;
        case 3:
            s += "        tin = vec4(" + T + ".xyz, 1.0);\n";
            break;
        case 4:
            s += "        tin = " + T + ";\n";
            break;
        default:
            // Two coordinates: the matrix's third row is the translation.
            s += "        tin = vec4(" + T + ".xy, 1.0, 0.0);\n";
            break;
        }
    }
    else
        s += "        tin = vec4(0.0, 0.0, 0.0, 1.0);\n";
    if (g.ttffCount)
    {
        s += "        vec4 t = uTexMat[" + S + "] * tin;\n";
        if (g.projected)
        {
            // Indexed by the count, which must be 1 to 4, to divide by the last component
            // produced: a count of 3 divides x and y by z. Entry 0 is a filler, as a zero count
            // does not get here.
            static const char* comp[] = {"x", "x", "y", "z", "w"};
            s += "        t.xy /= t." + std::string(comp[g.ttffCount]) + ";\n";
        }
        s += "        gl_TexCoord[" + S + "] = t;\n";
    }
    else
        s += "        gl_TexCoord[" + S + "] = tin;\n";
    s += "    }\n";
}

// Point sizes: fixed or per vertex, scaled with the distance when asked.
void AddPointSize(std::string& s, const SProgramKey& k)
{
    s += std::string("    float size = ") + (k.psize ? "aPSize" : "uPoint.x") + ";\n";
    // With a height of 480, size 1, factors 0, 0, 1 and a distance of 4, the size is 480 * sqrt(1
    // / 16) = 120 pixels. Pre-transformed vertices are left out because their eye is in pixels and
    // gives no distance.
    if (k.pointScale && !k.rhw)
        s += "    float de = length(eye.xyz);\n"
             "    size = uPoint.w * size * sqrt(1.0 / max(uPointScale.x + uPointScale.y * de"
             " + uPointScale.z * de * de, 1e-12));\n";
    s += "    gl_PointSize = clamp(size, uPoint.y, uPoint.z);\n";
}
} // namespace

std::string VertexSource(const SProgramKey& k)
{
    std::string s = "#version 120\n";
    // These declarations are the same for all keys, so a program may not use some of them. GL can
    // then report location -1, which the glUniform calls ignore.
    s += "uniform mat4 uWorldView;\nuniform mat4 uProj;\nuniform mat3 uNormalMat;\n"
         "uniform vec4 uViewport;\n" // x, y, width, height
         "uniform vec2 uPixelOffset;\n"
         "uniform mat4 uTexMat[8];\n"
         "uniform vec4 uPoint;\n"      // size, min, max, viewport height
         "uniform vec3 uPointScale;\n" // A, B, C
         "uniform vec4 uMatDiffuse, uMatAmbient, uMatSpecular, uMatEmissive;\n"
         "uniform float uMatPower;\nuniform vec4 uGlobalAmbient;\n"
         "uniform vec4 uLightPos[8], uLightDir[8], uLightDiffuse[8], uLightSpecular[8],"
         " uLightAmbient[8], uLightAtt[8], uLightSpot[8];\n";
    if (k.psize)
        s += "attribute float aPSize;\n";
    s += "void main()\n{\n";
    AddPosition(s, k);
    AddColours(s, k);
    // Stages without a texture get no coordinates, and the fragment program reads none for them.
    for (int st = 0; st < k.stageCount; ++st)
        if (k.stages[st].hasTexture)
            AddTexCoords(s, k, st);
    if (k.points)
        AddPointSize(s, k);
    s += "}\n";
    return s;
}

namespace
{
// Builds the expression for a stage argument. The complement is applied before the alpha is
// replicated, so both flags on stage 1's texture give vec4((vec4(1.0) - tex1).a). For the alpha
// operation replication is skipped, since the caller takes .a anyway.
std::string Arg(uint8_t arg, int stage, bool forAlpha)
{
    std::string v;
    switch (arg & D3DTA_SELECTMASK)
    {
    case D3DTA_DIFFUSE:
        v = "diffuse";
        break;
    case D3DTA_CURRENT:
        v = "cur";
        break;
    case D3DTA_TEXTURE:
        v = "tex" + N(stage);
        break;
    case D3DTA_TFACTOR:
        v = "uTFactor";
        break;
    case D3DTA_SPECULAR:
        v = "specular";
        break;
    case D3DTA_TEMP:
        v = "temp";
        break;
    case D3DTA_CONSTANT:
        v = "uStageConst[" + N(stage) + "]";
        break;
    default:
        v = "cur";
        break;
    }
    if (arg & D3DTA_COMPLEMENT)
        v = "(vec4(1.0) - " + v + ")";
    if ((arg & D3DTA_ALPHAREPLICATE) && !forAlpha)
        v = "vec4(" + v + ".a)";
    return v;
}

// The operation on vec4 arguments; the caller takes .rgb or .a of the result.
std::string Op(uint8_t op, const std::string& a0, const std::string& a1, const std::string& a2,
               int stage)
{
    std::string t = "tex" + N(stage);
    // Results are a single argument, a call or a bracketed expression, so the suffix the caller
    // appends applies to the whole. They may leave 0..1; the caller clamps them.
    switch (op)
    {
    case D3DTOP_SELECTARG1:
        return a1;
    case D3DTOP_SELECTARG2:
        return a2;
    case D3DTOP_MODULATE:
        return "(" + a1 + " * " + a2 + ")";
    case D3DTOP_MODULATE2X:
        return "(" + a1 + " * " + a2 + " * 2.0)";
    case D3DTOP_MODULATE4X:
        return "(" + a1 + " * " + a2 + " * 4.0)";
    case D3DTOP_ADD:
        return "(" + a1 + " + " + a2 + ")";
    case D3DTOP_ADDSIGNED:
        return "(" + a1 + " + " + a2 + " - vec4(0.5))";
    case D3DTOP_ADDSIGNED2X:
        return "((" + a1 + " + " + a2 + " - vec4(0.5)) * 2.0)";
    case D3DTOP_SUBTRACT:
        return "(" + a1 + " - " + a2 + ")";
    // For inputs in 0..1 the sum cannot pass 1: 0.5 and 0.5 give 0.75.
    case D3DTOP_ADDSMOOTH:
        return "(" + a1 + " + " + a2 + " - " + a1 + " * " + a2 + ")";
    // In the blends mix takes the second argument at weight 0 and the first at weight 1, hence the
    // swapped order.
    case D3DTOP_BLENDDIFFUSEALPHA:
        return "mix(" + a2 + ", " + a1 + ", diffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA:
        return "mix(" + a2 + ", " + a1 + ", " + t + ".a)";
    case D3DTOP_BLENDFACTORALPHA:
        return "mix(" + a2 + ", " + a1 + ", uTFactor.a)";
    case D3DTOP_BLENDTEXTUREALPHAPM:
        return "(" + a1 + " + " + a2 + " * (1.0 - " + t + ".a))";
    case D3DTOP_BLENDCURRENTALPHA:
        return "mix(" + a2 + ", " + a1 + ", cur.a)";
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
        return "(" + a1 + " + " + a1 + ".a * " + a2 + ")";
    case D3DTOP_MODULATECOLOR_ADDALPHA:
        return "(" + a1 + " * " + a2 + " + vec4(" + a1 + ".a))";
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
        return "((1.0 - " + a1 + ".a) * " + a2 + " + " + a1 + ")";
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
        return "((vec4(1.0) - " + a1 + ") * " + a2 + " + vec4(" + a1 + ".a))";
    // Components are stored with 0.5 as zero, and the factor 4 restores the scale: (1, 0.5, 0.5)
    // with itself gives 4 * 0.25 = 1.
    case D3DTOP_DOTPRODUCT3:
        return "vec4(clamp(4.0 * dot(" + a1 + ".rgb - vec3(0.5), " + a2 +
               ".rgb - vec3(0.5)), 0.0, 1.0))";
    case D3DTOP_MULTIPLYADD:
        return "(" + a0 + " + " + a1 + " * " + a2 + ")";
    case D3DTOP_LERP:
        return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    default: // PREMODULATE, bump mapping: pass the first argument
        return a1;
    }
}

bool SelectsMissingTexture(uint8_t op, uint8_t a1, uint8_t a2, bool hasTexture)
{
    if (hasTexture)
        return false;
    return (op == D3DTOP_SELECTARG1 && (a1 & D3DTA_SELECTMASK) == D3DTA_TEXTURE) ||
           (op == D3DTOP_SELECTARG2 && (a2 & D3DTA_SELECTMASK) == D3DTA_TEXTURE);
}
} // namespace

std::string FragmentSource(const SProgramKey& k)
{
    std::string s = "#version 120\n";
    for (int st = 0; st < k.stageCount; ++st)
        if (k.stages[st].hasTexture)
            s += "uniform sampler2D uTex" + N(st) + ";\n";
    s += "uniform vec4 uTFactor;\nuniform vec4 uStageConst[8];\nuniform float uAlphaRef;\n";
    s += "void main()\n{\n"
         "    vec4 diffuse = gl_Color;\n    vec4 specular = gl_SecondaryColor;\n"
         "    vec4 cur = diffuse;\n    vec4 temp = vec4(0.0);\n";
    for (int st = 0; st < k.stageCount; ++st)
    {
        const SStageKey& g = k.stages[st];
        std::string S = N(st);
        if (g.hasTexture)
        {
            std::string coord = k.pointSprite ? "gl_PointCoord" : "gl_TexCoord[" + S + "].xy";
            s += "    vec4 tex" + S + " = texture2D(uTex" + S + ", " + coord + ");\n";
        }
        else
            s += "    vec4 tex" + S + " = vec4(1.0);\n"; // no texture reads as white
        std::string color = "cur.rgb";
        // A disabled colour operation is not tested for, unlike alpha below: Op would return its
        // first argument. So stageCount is expected to end before such a stage.
        if (!SelectsMissingTexture(g.colorOp, g.colorArg1, g.colorArg2, g.hasTexture))
            color = Op(g.colorOp, Arg(g.colorArg0, st, false), Arg(g.colorArg1, st, false),
                       Arg(g.colorArg2, st, false), st) +
                    ".rgb";
        std::string alpha = "cur.a";
        if (g.alphaOp != D3DTOP_DISABLE &&
            !SelectsMissingTexture(g.alphaOp, g.alphaArg1, g.alphaArg2, g.hasTexture))
            alpha = Op(g.alphaOp, Arg(g.alphaArg0, st, true), Arg(g.alphaArg1, st, true),
                       Arg(g.alphaArg2, st, true), st) +
                    ".a";
        // Colour and alpha are built into r before either is stored, so both read the cur of the
        // previous stage. Clamping here keeps a product such as 0.8 * 0.9 * 2 = 1.44 from reaching
        // the next stage.
        s += "    {\n        vec4 r = clamp(vec4(" + color + ", " + alpha + "), 0.0, 1.0);\n";
        s += g.resultTemp ? "        temp = r;\n" : "        cur = r;\n";
        s += "    }\n";
    }
    // Added after the last stage, so textures do not darken the highlight; alpha is untouched.
    if (k.specularEnable)
        s += "    cur.rgb = clamp(cur.rgb + specular.rgb, 0.0, 1.0);\n";
    if (k.alphaFunc)
    {
        // Compared as 8-bit values, as the hardware does.
        s += "    float a8 = floor(cur.a * 255.0 + 0.5);\n";
        // Indexed by the Direct3D comparison, 1 (never) to 8 (always). uAlphaRef must be on the
        // 0..255 scale: with function 5 and reference 128, an alpha of 0.5 rounds to 128 and is
        // discarded.
        static const char* cmp[] = {"",
                                    "false",
                                    "a8 < uAlphaRef",
                                    "a8 == uAlphaRef",
                                    "a8 <= uAlphaRef",
                                    "a8 > uAlphaRef",
                                    "a8 != uAlphaRef",
                                    "a8 >= uAlphaRef",
                                    "true"};
        s += std::string("    if (!(") + cmp[k.alphaFunc] + ")) discard;\n";
    }
    s += "    gl_FragColor = cur;\n}\n";
    return s;
}
} // namespace qv::d3d9
