#include "platform/d3dx9/xfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

#include <zlib.h>

namespace qv
{

namespace
{

// ---- tokens, common to the text and binary encodings ----

enum class Tok
{
    End,
    Name,
    String,
    Number,
    Guid,
    OpenBrace,
    CloseBrace,
    Separator, // ; , and the other punctuation that carries nothing for data objects
    Template,
    Error,
};

struct Token
{
    Tok type = Tok::End;
    double number = 0;
    std::string text;
};

class Lexer
{
public:
    Lexer(const uint8_t* data, size_t size, bool binary, bool doubles)
        : m_p(data), m_end(data + size), m_binary(binary), m_doubles(doubles)
    {
    }

    // Next token; numbers of binary lists come one at a time.
    bool Next(Token& t)
    {
        if (m_listLeft > 0)
            return NextListValue(t);
        return m_binary ? NextBinary(t) : NextText(t);
    }

    // Inside an object's body: numbers go straight to `numbers` and separators are dropped;
    // returns the first other token.
    bool NextInBody(Token& t, std::vector<double>& numbers)
    {
        for (;;)
        {
            if (!m_binary && m_listLeft == 0)
            {
                // The common run of text data: numbers between separators and spaces.
                while (m_p < m_end && (*m_p <= ' ' || *m_p == ';' || *m_p == ','))
                    ++m_p;
                if (m_p < m_end &&
                    (IsDigit(*m_p) || (*m_p == '-' && Left() > 1 && IsDigit(m_p[1]))) &&
                    PlainDecimal(t))
                {
                    numbers.push_back(t.number);
                    continue;
                }
            }
            if (!Next(t))
                return false;
            if (t.type == Tok::Number)
                numbers.push_back(t.number);
            else if (t.type != Tok::Separator)
                return true;
        }
    }

    const std::string& Error() const { return m_error; }

private:
    bool Fail(Token& t, const char* why)
    {
        if (m_error.empty())
            m_error = why;
        t.type = Tok::Error;
        return false;
    }

    size_t Left() const { return size_t(m_end - m_p); }

    bool ReadU16(uint16_t& v)
    {
        if (Left() < 2)
            return false;
        v = uint16_t(m_p[0] | (m_p[1] << 8));
        m_p += 2;
        return true;
    }
    bool ReadU32(uint32_t& v)
    {
        if (Left() < 4)
            return false;
        v = uint32_t(m_p[0]) | (uint32_t(m_p[1]) << 8) | (uint32_t(m_p[2]) << 16) |
            (uint32_t(m_p[3]) << 24);
        m_p += 4;
        return true;
    }

    bool NextListValue(Token& t)
    {
        t.type = Tok::Number;
        if (m_listFloat)
        {
            if (m_doubles)
            {
                uint32_t lo, hi;
                if (!ReadU32(lo) || !ReadU32(hi))
                    return Fail(t, "truncated float list");
                uint64_t bits = (uint64_t(hi) << 32) | lo;
                double d;
                memcpy(&d, &bits, 8);
                t.number = d;
            }
            else
            {
                uint32_t bits;
                if (!ReadU32(bits))
                    return Fail(t, "truncated float list");
                float f;
                memcpy(&f, &bits, 4);
                t.number = f;
            }
        }
        else
        {
            uint32_t v;
            if (!ReadU32(v))
                return Fail(t, "truncated integer list");
            t.number = v;
        }
        --m_listLeft;
        return true;
    }

    bool NextBinary(Token& t)
    {
        uint16_t code;
        if (Left() == 0)
        {
            t.type = Tok::End;
            return false;
        }
        if (!ReadU16(code))
            return Fail(t, "truncated token");
        switch (code)
        {
        case 1: // name
        case 2: // string
        {
            uint32_t n;
            if (!ReadU32(n) || n > Left())
                return Fail(t, "truncated name or string");
            t.text.assign(reinterpret_cast<const char*>(m_p), n);
            m_p += n;
            t.type = code == 1 ? Tok::Name : Tok::String;
            return true;
        }
        case 3: // integer
        {
            uint32_t v;
            if (!ReadU32(v))
                return Fail(t, "truncated integer");
            t.type = Tok::Number;
            t.number = v;
            return true;
        }
        case 5: // GUID
            if (Left() < 16)
                return Fail(t, "truncated GUID");
            m_p += 16;
            t.type = Tok::Guid;
            return true;
        case 6: // integer list
        case 7: // float list
        {
            uint32_t n;
            if (!ReadU32(n))
                return Fail(t, "truncated list");
            const uint64_t bytes = uint64_t(n) * (code == 6 ? 4 : (m_doubles ? 8 : 4));
            if (bytes > Left())
                return Fail(t, "truncated list");
            m_listLeft = n;
            m_listFloat = code == 7;
            if (n == 0)
            {
                t.type = Tok::Separator;
                return true;
            }
            return NextListValue(t);
        }
        case 10:
            t.type = Tok::OpenBrace;
            return true;
        case 11:
            t.type = Tok::CloseBrace;
            return true;
        case 12: // ( ) [ ] < > . , ;
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
        case 19:
        case 20:
            t.type = Tok::Separator;
            return true;
        case 31:
            t.type = Tok::Template;
            return true;
        default:
            if (code >= 40 && code <= 53) // primitive type keywords, only inside templates
            {
                t.type = Tok::Name;
                t.text.clear();
                return true;
            }
            return Fail(t, "unknown binary token");
        }
    }

    static bool IsDigit(uint8_t c) { return uint8_t(c - '0') < 10; }
    static bool IsAlpha(uint8_t c) { return uint8_t((c | 0x20) - 'a') < 26; }
    static bool IsNameStart(uint8_t c) { return IsAlpha(c) || c == '_' || c >= 0x80; }
    static bool IsNameChar(uint8_t c)
    {
        return IsAlpha(c) || IsDigit(c) || c == '_' || c == '-' || c == '.' || c >= 0x80;
    }
    static bool IsNumberChar(uint8_t c)
    {
        return IsDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    }

    // A plain decimal, [-]digits[.digits], whose digits fit in 53 bits with at most 22 after
    // the point: both parts are exact doubles, so one division rounds as the full conversion
    // would. Anything else is left to the full conversion.
    bool PlainDecimal(Token& t)
    {
        static constexpr double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const uint8_t* q = m_p;
        const bool negative = *q == '-';
        if (negative)
            ++q;
        uint64_t m = 0;
        int digits = 0, fraction = 0;
        for (; q < m_end && IsDigit(*q); ++q, ++digits)
            m = m * 10 + uint64_t(*q - '0');
        if (q < m_end && *q == '.')
            for (++q; q < m_end && IsDigit(*q); ++q, ++digits, ++fraction)
                m = m * 10 + uint64_t(*q - '0');
        if (digits == 0 || digits > 19 || m > (uint64_t(1) << 53) || fraction > 22 ||
            (q < m_end && IsNumberChar(*q)))
            return false;
        const double d = double(m) / kPow10[fraction];
        t.number = negative ? -d : d;
        t.type = Tok::Number;
        m_p = q;
        return true;
    }

    bool NextText(Token& t)
    {
        for (;;)
        {
            while (m_p < m_end && (*m_p <= ' '))
                ++m_p;
            if (m_p >= m_end)
            {
                t.type = Tok::End;
                return false;
            }
            if (*m_p == '#' || (*m_p == '/' && Left() >= 2 && m_p[1] == '/'))
            {
                while (m_p < m_end && *m_p != '\n')
                    ++m_p;
                continue;
            }
            break;
        }
        const uint8_t c = *m_p;
        if (c == '{')
        {
            ++m_p;
            t.type = Tok::OpenBrace;
            return true;
        }
        if (c == '}')
        {
            ++m_p;
            t.type = Tok::CloseBrace;
            return true;
        }
        if (c == ';' || c == ',' || c == '[' || c == ']' || c == '(' || c == ')')
        {
            ++m_p;
            t.type = Tok::Separator;
            return true;
        }
        if (c == '<')
        {
            const uint8_t* close = static_cast<const uint8_t*>(memchr(m_p, '>', Left()));
            if (!close)
                return Fail(t, "unterminated GUID");
            m_p = close + 1;
            t.type = Tok::Guid;
            return true;
        }
        if (c == '"')
        {
            const uint8_t* close = static_cast<const uint8_t*>(memchr(m_p + 1, '"', Left() - 1));
            if (!close)
                return Fail(t, "unterminated string");
            t.text.assign(reinterpret_cast<const char*>(m_p + 1), size_t(close - m_p - 1));
            m_p = close + 1;
            t.type = Tok::String;
            return true;
        }
        const uint8_t next = Left() > 1 ? m_p[1] : 0;
        const bool signOrDot = c == '-' || c == '+' || c == '.';
        if (signOrDot && !IsDigit(next) && !(next == '.' && c != '.'))
        {
            ++m_p; // "..." of open template arrays and other stray punctuation
            t.type = Tok::Separator;
            return true;
        }
        if (IsDigit(c) || signOrDot)
        {
            if (PlainDecimal(t))
                return true;
            const uint8_t* s = m_p;
            while (m_p < m_end && IsNumberChar(*m_p))
                ++m_p;
            const char* first = reinterpret_cast<const char*>(s);
            if (*first == '+')
                ++first;
            const char* last = reinterpret_cast<const char*>(m_p);
            auto [ptr, ec] = std::from_chars(first, last, t.number);
            if (ec != std::errc() || ptr != last || !std::isfinite(t.number))
                return Fail(t, "bad number");
            t.type = Tok::Number;
            return true;
        }
        if (IsNameStart(c))
        {
            const uint8_t* s = m_p;
            while (m_p < m_end && IsNameChar(*m_p))
                ++m_p;
            t.text.assign(reinterpret_cast<const char*>(s), size_t(m_p - s));
            t.type = t.text == "template" ? Tok::Template : Tok::Name;
            return true;
        }
        return Fail(t, "unexpected character");
    }

    const uint8_t* m_p;
    const uint8_t* m_end;
    bool m_binary;
    bool m_doubles;
    uint32_t m_listLeft = 0;
    bool m_listFloat = false;
    std::string m_error;
};

// ---- generic object tree ----

struct XNode;

struct XChild
{
    std::unique_ptr<XNode> node; // an object written in place
    std::string reference;       // or a reference by name
};

struct XNode
{
    std::string type;
    std::string name;
    std::vector<double> numbers;
    std::vector<std::string> strings;
    std::vector<XChild> children;
};

bool SameName(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

class Parser
{
public:
    explicit Parser(Lexer& lex) : m_lex(lex) {}

    bool ParseFile(std::vector<std::unique_ptr<XNode>>& top)
    {
        Token t;
        for (;;)
        {
            if (!m_lex.Next(t))
            {
                if (t.type == Tok::End)
                    return true;
                return Fail(m_lex.Error().c_str());
            }
            if (t.type == Tok::Template)
            {
                if (!SkipTemplate())
                    return false;
                continue;
            }
            if (t.type == Tok::Separator)
                continue;
            if (t.type != Tok::Name)
                return Fail("expected an object");
            auto node = std::make_unique<XNode>();
            if (!ParseObject(t.text, *node, 0))
                return false;
            top.push_back(std::move(node));
        }
    }

    const std::string& Error() const { return m_error; }
    std::unordered_map<std::string, XNode*>& Named() { return m_named; }

private:
    bool Fail(const char* why)
    {
        if (m_error.empty())
            m_error = why && *why ? why : "malformed file";
        return false;
    }

    bool Expect(Token& t)
    {
        if (m_lex.Next(t))
            return true;
        return Fail(t.type == Tok::End ? "unexpected end of file" : m_lex.Error().c_str());
    }

    bool SkipTemplate()
    {
        Token t;
        int depth = 0;
        for (;;)
        {
            if (!Expect(t))
                return false;
            if (t.type == Tok::OpenBrace)
                ++depth;
            else if (t.type == Tok::CloseBrace && --depth <= 0)
                return true;
        }
    }

    // The type name is read; next come an optional object name and the body in braces.
    bool ParseObject(const std::string& type, XNode& node, int depth)
    {
        if (depth > kMaxXDepth)
            return Fail("objects nested too deeply");
        node.type = type;
        Token t;
        if (!Expect(t))
            return false;
        if (t.type == Tok::Name)
        {
            node.name = t.text;
            if (!Expect(t))
                return false;
        }
        if (t.type == Tok::Guid && !Expect(t))
            return false;
        if (t.type != Tok::OpenBrace)
            return Fail("expected '{'");
        if (!node.name.empty())
            m_named.emplace(node.name, &node);
        for (;;)
        {
            if (!m_lex.NextInBody(t, node.numbers))
                return Fail(t.type == Tok::End ? "unexpected end of file" : m_lex.Error().c_str());
            switch (t.type)
            {
            case Tok::CloseBrace:
                return true;
            case Tok::String:
                node.strings.push_back(t.text);
                break;
            case Tok::Guid:
            case Tok::Separator:
                break;
            case Tok::OpenBrace:
            {
                // A reference: { name } or { name <guid> } or { <guid> }.
                XChild child;
                for (;;)
                {
                    if (!Expect(t))
                        return false;
                    if (t.type == Tok::CloseBrace)
                        break;
                    if (t.type == Tok::Name && child.reference.empty())
                        child.reference = t.text;
                    else if (t.type != Tok::Guid && t.type != Tok::Separator)
                        return Fail("bad reference");
                }
                node.children.push_back(std::move(child));
                break;
            }
            case Tok::Name:
            {
                XChild child;
                child.node = std::make_unique<XNode>();
                if (!ParseObject(t.text, *child.node, depth + 1))
                    return false;
                node.children.push_back(std::move(child));
                break;
            }
            default:
                return Fail("unexpected token in object");
            }
        }
    }

    Lexer& m_lex;
    std::string m_error;
    std::unordered_map<std::string, XNode*> m_named;
};

// ---- from objects to the merged mesh ----

struct Matrix
{
    double m[4][4];
    static Matrix Identity()
    {
        Matrix r{};
        for (int i = 0; i < 4; ++i)
            r.m[i][i] = 1;
        return r;
    }
    // Row vectors: this first, then b.
    Matrix Then(const Matrix& b) const
    {
        Matrix r{};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 4; ++k)
                    r.m[i][j] += m[i][k] * b.m[k][j];
        return r;
    }
};

// Faces of a mesh: face f has the corners first[f] .. first[f + 1].
struct FaceLists
{
    std::vector<uint32_t> first{0};
    std::vector<uint32_t> corners;

    size_t Count() const { return first.size() - 1; }
    size_t Size(size_t f) const { return first[f + 1] - first[f]; }
    const uint32_t* Face(size_t f) const { return corners.data() + first[f]; }
};

class Builder
{
public:
    Builder(XMeshData& out, std::unordered_map<std::string, XNode*>& named)
        : m_out(out), m_named(named)
    {
    }

    bool Walk(const XNode& node, const Matrix& parent, int depth)
    {
        if (SameName(node.type, "Mesh"))
            return AddMesh(node, parent);
        if (!SameName(node.type, "Frame"))
            return true;
        if (depth > kMaxXDepth)
            return Fail("frames nested too deeply");
        Matrix world = parent;
        for (const XChild& c : node.children)
            if (c.node && SameName(c.node->type, "FrameTransformMatrix"))
            {
                if (c.node->numbers.size() < 16)
                    return Fail("short frame matrix");
                Matrix local;
                for (int i = 0; i < 16; ++i)
                    local.m[i / 4][i % 4] = c.node->numbers[i];
                world = local.Then(parent);
                break;
            }
        for (const XChild& c : node.children)
            if (c.node && !Walk(*c.node, world, depth + 1))
                return false;
        return true;
    }

    bool Finish()
    {
        // Meshes without normals or coordinates get zeros when another mesh of the file has them.
        const size_t n = m_out.VertexCount();
        if (m_out.hasNormals)
            m_out.normals.resize(n * 3, 0.0f);
        else
            m_out.normals.clear();
        if (m_out.hasTexCoords)
            m_out.texCoords.resize(n * 2, 0.0f);
        else
            m_out.texCoords.clear();
        return true;
    }

    const std::string& Error() const { return m_error; }

private:
    bool Fail(const char* why)
    {
        if (m_error.empty())
            m_error = why;
        return false;
    }

    static bool ReadCount(const std::vector<double>& v, size_t& pos, uint32_t limit, uint32_t& n)
    {
        if (pos >= v.size())
            return false;
        const double d = v[pos++];
        if (!(d >= 0) || d > limit || d != std::floor(d))
            return false;
        n = uint32_t(d);
        return true;
    }

    // Faces as lists of indices; each must be below `vertexCount`.
    static bool ReadFaces(const std::vector<double>& v, size_t& pos, uint32_t vertexCount,
                          FaceLists& faces, std::string& why)
    {
        uint32_t nFaces;
        if (!ReadCount(v, pos, kMaxXFaces, nFaces))
        {
            why = "bad face count";
            return false;
        }
        faces.first.assign(1, 0);
        faces.first.reserve(std::min<size_t>(nFaces, v.size() - pos) + 1);
        faces.corners.clear();
        faces.corners.reserve(std::min<size_t>(size_t(nFaces) * 3, v.size() - pos));
        for (uint32_t f = 0; f < nFaces; ++f)
        {
            uint32_t k;
            if (!ReadCount(v, pos, 1024, k) || v.size() - pos < k)
            {
                why = "bad face";
                return false;
            }
            for (uint32_t i = 0; i < k; ++i)
            {
                const double d = v[pos++];
                if (!(d >= 0) || d >= vertexCount || d != std::floor(d))
                {
                    why = "face index out of range";
                    return false;
                }
                faces.corners.push_back(uint32_t(d));
            }
            faces.first.push_back(uint32_t(faces.corners.size()));
        }
        return true;
    }

    const XNode* Resolve(const XChild& c)
    {
        if (c.node)
            return c.node.get();
        auto it = m_named.find(c.reference);
        return it == m_named.end() ? nullptr : it->second;
    }

    bool ReadMaterial(const XNode& node, XMaterial& mat)
    {
        const auto& v = node.numbers;
        if (v.size() < 11)
            return Fail("short material");
        for (int i = 0; i < 4; ++i)
            mat.diffuse[i] = float(v[i]);
        mat.power = float(v[4]);
        for (int i = 0; i < 3; ++i)
        {
            mat.specular[i] = float(v[5 + i]);
            mat.emissive[i] = float(v[8 + i]);
        }
        for (const XChild& c : node.children)
            if (c.node && SameName(c.node->type, "TextureFilename"))
            {
                if (!c.node->strings.empty())
                    mat.textureFile = c.node->strings[0];
                break;
            }
        return true;
    }

    bool AddMesh(const XNode& mesh, const Matrix& world)
    {
        const auto& v = mesh.numbers;
        size_t pos = 0;
        uint32_t nVerts;
        if (!ReadCount(v, pos, kMaxXVertices, nVerts) || (v.size() - pos) / 3 < nVerts)
            return Fail("bad vertex list");
        const size_t vertStart = pos;
        pos += size_t(nVerts) * 3;
        FaceLists faces;
        std::string why;
        if (!ReadFaces(v, pos, nVerts, faces, why))
            return Fail(why.c_str());

        const XNode* normalsNode = nullptr;
        const XNode* coordsNode = nullptr;
        const XNode* materialsNode = nullptr;
        for (const XChild& c : mesh.children)
        {
            if (!c.node)
                continue;
            if (!normalsNode && SameName(c.node->type, "MeshNormals"))
                normalsNode = c.node.get();
            else if (!coordsNode && SameName(c.node->type, "MeshTextureCoords"))
                coordsNode = c.node.get();
            else if (!materialsNode && SameName(c.node->type, "MeshMaterialList"))
                materialsNode = c.node.get();
        }

        // Normals: their own array and their own face lists, which must match the faces.
        std::vector<double> normals;
        FaceLists normalFaces;
        if (normalsNode)
        {
            const auto& nv = normalsNode->numbers;
            size_t np = 0;
            uint32_t nNormals;
            if (!ReadCount(nv, np, kMaxXVertices, nNormals) || (nv.size() - np) / 3 < nNormals)
                return Fail("bad normal list");
            normals.assign(nv.begin() + long(np), nv.begin() + long(np + size_t(nNormals) * 3));
            np += size_t(nNormals) * 3;
            if (!ReadFaces(nv, np, nNormals, normalFaces, why))
                return Fail(why.c_str());
            // No face lists but one normal per vertex: the faces index the normals directly.
            if (normalFaces.Count() == 0 && nNormals == nVerts)
                normalFaces = faces;
            if (normalFaces.first != faces.first)
                return Fail("normal faces do not match the faces");
        }

        std::vector<double> coords;
        if (coordsNode)
        {
            const auto& cv = coordsNode->numbers;
            size_t cp = 0;
            uint32_t nCoords;
            if (!ReadCount(cv, cp, kMaxXVertices, nCoords) || (cv.size() - cp) / 2 < nCoords)
                return Fail("bad texture coordinates");
            if (nCoords != nVerts)
                return Fail("texture coordinates do not match the vertices");
            coords.assign(cv.begin() + long(cp), cv.begin() + long(cp + size_t(nCoords) * 2));
        }

        // Materials: indices per face, then the materials written in place or referenced.
        std::vector<uint32_t> faceMaterial(faces.Count(), 0);
        const uint32_t materialBase = uint32_t(m_out.materials.size());
        if (materialsNode)
        {
            const auto& mv = materialsNode->numbers;
            size_t mp = 0;
            uint32_t nMaterials, nIndexes;
            if (!ReadCount(mv, mp, 65536, nMaterials) || !ReadCount(mv, mp, kMaxXFaces, nIndexes) ||
                mv.size() - mp < nIndexes)
                return Fail("bad material list");
            for (size_t f = 0; f < faces.Count(); ++f)
            {
                // Fewer indices than faces: the last index holds for the rest.
                if (nIndexes == 0)
                    break;
                const double d = mv[mp + std::min<size_t>(f, nIndexes - 1)];
                if (!(d >= 0) || d >= nMaterials || d != std::floor(d))
                    return Fail("material index out of range");
                faceMaterial[f] = materialBase + uint32_t(d);
            }
            uint32_t found = 0;
            for (const XChild& c : materialsNode->children)
            {
                if (found == nMaterials)
                    break;
                const XNode* m = Resolve(c);
                if (!m)
                    return Fail("reference to an unknown material");
                if (!SameName(m->type, "Material"))
                    continue;
                XMaterial mat;
                if (!ReadMaterial(*m, mat))
                    return false;
                m_out.materials.push_back(std::move(mat));
                ++found;
            }
            if (found < nMaterials)
                return Fail("material list names more materials than it holds");
        }

        // Vertices: one per distinct (position, normal) pair used by a face corner.
        const bool splitNormals = normalsNode != nullptr;
        // Without split normals a position's vertex sits in `direct`; with them each position
        // heads a chain of (normal, vertex) pairs.
        struct Split
        {
            uint32_t normal, vertex, next;
        };
        std::vector<Split> splits;
        std::vector<uint32_t> direct(nVerts, UINT32_MAX);
        auto vertexFor = [&](uint32_t p, uint32_t n) -> uint32_t
        {
            uint32_t* slot;
            if (splitNormals)
            {
                uint32_t at = direct[p];
                while (at != UINT32_MAX && splits[at].normal != n)
                    at = splits[at].next;
                if (at == UINT32_MAX)
                {
                    at = uint32_t(splits.size());
                    splits.push_back({n, UINT32_MAX, direct[p]});
                    direct[p] = at;
                }
                slot = &splits[at].vertex;
            }
            else
                slot = &direct[p];
            if (*slot != UINT32_MAX)
                return *slot;
            *slot = uint32_t(m_out.VertexCount());
            const double x = v[vertStart + p * 3], y = v[vertStart + p * 3 + 1],
                         z = v[vertStart + p * 3 + 2];
            const auto& m = world.m;
            m_out.positions.push_back(float(x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0]));
            m_out.positions.push_back(float(x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1]));
            m_out.positions.push_back(float(x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2]));
            if (splitNormals || m_out.hasNormals)
            {
                double nx = 0, ny = 0, nz = 0;
                if (splitNormals)
                {
                    const double ax = normals[n * 3], ay = normals[n * 3 + 1],
                                 az = normals[n * 3 + 2];
                    nx = ax * m[0][0] + ay * m[1][0] + az * m[2][0];
                    ny = ax * m[0][1] + ay * m[1][1] + az * m[2][1];
                    nz = ax * m[0][2] + ay * m[1][2] + az * m[2][2];
                    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
                    if (len > 0)
                    {
                        nx /= len;
                        ny /= len;
                        nz /= len;
                    }
                }
                m_out.normals.resize(size_t(*slot) * 3, 0.0f);
                m_out.normals.push_back(float(nx));
                m_out.normals.push_back(float(ny));
                m_out.normals.push_back(float(nz));
            }
            if (!coords.empty() || m_out.hasTexCoords)
            {
                m_out.texCoords.resize(size_t(*slot) * 2, 0.0f);
                m_out.texCoords.push_back(coords.empty() ? 0.0f : float(coords[p * 2]));
                m_out.texCoords.push_back(coords.empty() ? 0.0f : float(coords[p * 2 + 1]));
            }
            return *slot;
        };
        if (splitNormals)
            m_out.hasNormals = true;
        if (!coords.empty())
            m_out.hasTexCoords = true;

        for (size_t f = 0; f < faces.Count(); ++f)
        {
            const uint32_t* face = faces.Face(f);
            const uint32_t* normal = splitNormals ? normalFaces.Face(f) : nullptr;
            const size_t size = faces.Size(f);
            if (size < 3)
                continue; // points and lines draw nothing
            uint32_t first = vertexFor(face[0], normal ? normal[0] : 0);
            uint32_t prev = vertexFor(face[1], normal ? normal[1] : 0);
            for (size_t i = 2; i < size; ++i)
            {
                uint32_t cur = vertexFor(face[i], normal ? normal[i] : 0);
                m_out.indices.push_back(first);
                m_out.indices.push_back(prev);
                m_out.indices.push_back(cur);
                m_out.attributes.push_back(faceMaterial[f]);
                prev = cur;
            }
            if (m_out.attributes.size() > kMaxXFaces)
                return Fail("too many faces");
        }
        if (m_out.VertexCount() > kMaxXVertices)
            return Fail("too many vertices");
        return true;
    }

    XMeshData& m_out;
    std::unordered_map<std::string, XNode*>& m_named;
    std::string m_error;
};

void SetError(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
}

} // namespace

bool InflateXFile(const uint8_t* data, size_t size, std::vector<uint8_t>& out, std::string* error)
{
    out.clear();
    if (size < 20)
    {
        SetError(error, "truncated compressed file");
        return false;
    }
    const uint32_t total = uint32_t(data[16]) | (uint32_t(data[17]) << 8) |
                           (uint32_t(data[18]) << 16) | (uint32_t(data[19]) << 24);
    if (total > (256u << 20))
    {
        SetError(error, "compressed file too large");
        return false;
    }
    out.assign(data, data + 16);
    memcpy(out.data() + 8, memcmp(data + 8, "tzip", 4) == 0 ? "txt " : "bin ", 4);
    size_t pos = 20;
    while (pos < size)
    {
        if (size - pos < 4)
        {
            SetError(error, "truncated compressed block");
            return false;
        }
        const uint32_t rawSize = data[pos] | (data[pos + 1] << 8);
        const uint32_t packedSize = data[pos + 2] | (data[pos + 3] << 8);
        pos += 4;
        if (packedSize < 2 || packedSize > size - pos || data[pos] != 'C' || data[pos + 1] != 'K')
        {
            SetError(error, "bad compressed block");
            return false;
        }
        if (out.size() - 16 + rawSize > total)
        {
            SetError(error, "compressed blocks exceed the stated size");
            return false;
        }
        z_stream zs;
        memset(&zs, 0, sizeof(zs));
        if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
        {
            SetError(error, "inflate failed");
            return false;
        }
        // Each block may refer back into the block before it.
        const size_t start = out.size();
        if (start > 16)
        {
            const size_t dictLen = std::min<size_t>(start - 16, 32768);
            inflateSetDictionary(&zs, out.data() + start - dictLen, uInt(dictLen));
        }
        out.resize(start + rawSize);
        zs.next_in = const_cast<Bytef*>(data + pos + 2);
        zs.avail_in = packedSize - 2;
        zs.next_out = out.data() + start;
        zs.avail_out = rawSize;
        const int rc = inflate(&zs, Z_FINISH);
        const bool complete =
            zs.avail_out == 0 && (rc == Z_STREAM_END || rc == Z_OK || rc == Z_BUF_ERROR);
        inflateEnd(&zs);
        if (!complete)
        {
            SetError(error, "damaged compressed block");
            out.clear();
            return false;
        }
        pos += packedSize;
    }
    return true;
}

bool ParseXFile(const uint8_t* data, size_t size, XMeshData& out, std::string* error)
{
    out = XMeshData{};
    if (size < 16 || memcmp(data, "xof ", 4) != 0)
    {
        SetError(error, "not a .x file");
        return false;
    }
    const bool doubles = memcmp(data + 12, "0064", 4) == 0;
    if (!doubles && memcmp(data + 12, "0032", 4) != 0)
    {
        SetError(error, "unknown float size");
        return false;
    }
    std::vector<uint8_t> inflated;
    const char* format = reinterpret_cast<const char*>(data + 8);
    if (memcmp(format, "tzip", 4) == 0 || memcmp(format, "bzip", 4) == 0)
    {
        if (!InflateXFile(data, size, inflated, error))
            return false;
        data = inflated.data();
        size = inflated.size();
        format = reinterpret_cast<const char*>(data + 8);
    }
    bool binary;
    if (memcmp(format, "txt ", 4) == 0)
        binary = false;
    else if (memcmp(format, "bin ", 4) == 0)
        binary = true;
    else
    {
        SetError(error, "unknown .x encoding");
        return false;
    }

    Lexer lex(data + 16, size - 16, binary, doubles);
    Parser parser(lex);
    std::vector<std::unique_ptr<XNode>> top;
    if (!parser.ParseFile(top))
    {
        SetError(error, parser.Error());
        return false;
    }
    XMeshData mesh;
    Builder builder(mesh, parser.Named());
    for (const auto& node : top)
        if (!builder.Walk(*node, Matrix::Identity(), 0))
        {
            SetError(error, builder.Error());
            return false;
        }
    builder.Finish();
    out = std::move(mesh);
    return true;
}

} // namespace qv
