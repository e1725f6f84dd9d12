/*
 * Turns a DirectX .x file, text or binary, compressed or not, into one merged triangle mesh.
 * ParseXFile checks the 16-byte header, inflates the body if needed, and runs Parser over the
 * Lexer's tokens to build a tree of XNode objects plus a map of names. Builder then walks that
 * tree, carrying each frame's matrix down, and appends the vertices, triangles and materials of
 * each mesh to a single XMeshData; Finish evens out the optional arrays at the end. The tree must
 * outlive Builder, since the map and the position pointers refer into it.
 */
#include "platform/d3dx9/xfile.h"
#include "platform/d3dx9/xfile_lexer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

#include <zlib.h>

namespace qv
{

namespace
{
using xfile::Lexer;
using xfile::Tok;
using xfile::Token;

// ---- generic object tree ----

struct XNode;

// Normally one of the two is set. A reference written with only a GUID leaves both empty, and
// Resolve then finds nothing, since unnamed objects are not in the map.
struct XChild
{
    std::unique_ptr<XNode> node; // an object written in place
    std::string reference;       // or a reference by name
};

// Numbers of the body are kept flat in file order, without member boundaries, so each reader steps
// through them with a position of its own.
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

// Recursive descent over the token stream. m_named holds plain pointers to nodes owned by the
// tree; they stay valid when a parent's list grows because moving a unique_ptr does not move its
// node.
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
                // Next returns false both at the end and on a lexer error; the token type tells
                // them apart. Between top-level objects an end is success, while inside one Expect
                // treats it as a failure.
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
        // The first reason is kept, so callers unwinding after it cannot replace it with a vaguer
        // one.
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
        // The template's body is passed over by counting braces: depth goes to 1 at the first '{',
        // and the '}' that brings it back to 0 ends the template.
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
        // Each nested object is one more recursive call, so this bounds stack use on deeply nested
        // input.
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
        // Registered before the body is read. emplace keeps the earlier entry, so with duplicate
        // names a reference finds the first object.
        if (!node.name.empty())
            m_named.emplace(node.name, &node);
        for (;;)
        {
            // Numbers have no case below: NextInBody is given node.numbers to collect them, and t
            // carries the other tokens.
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
                    // The first name is the target; a second one falls through to the failure.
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
    // Starts with one 0 so that Count is 0 for no faces. A triangle and a quad give first = 0, 3,
    // 7: Size(1) is 4 and Face(1) starts at corner 3.
    std::vector<uint32_t> first{0};
    std::vector<uint32_t> corners;

    size_t Count() const { return first.size() - 1; }
    size_t Size(size_t f) const { return first[f + 1] - first[f]; }
    const uint32_t* Face(size_t f) const { return corners.data() + first[f]; }
};

// A mesh's lists as read: positions and faces, and its optional normals, coordinates and
// face materials.
struct MeshParts
{
    const double* positions = nullptr; // 3 per vertex, in the mesh node's numbers
    uint32_t vertexCount = 0;
    FaceLists faces;
    bool splitNormals = false; // normals of their own, indexed by normalFaces
    std::vector<double> normals;
    FaceLists normalFaces;
    std::vector<double> coords; // 2 per vertex, or none
    std::vector<uint32_t> faceMaterial;
};

// The vertices made for one mesh: one per distinct (position, normal) pair used by a face
// corner. Without split normals a position's vertex sits in `direct`; with them each position
// heads a chain of (normal, vertex) pairs.
struct VertexIndex
{
    struct Split
    {
        uint32_t normal, vertex, next;
    };
    std::vector<Split> splits;
    std::vector<uint32_t> direct;

    // The vertex of (p, n); UINT32_MAX when it is still to be made.
    uint32_t& Slot(uint32_t p, uint32_t n, bool splitNormals)
    {
        if (!splitNormals)
            return direct[p];
        // Walks the position's chain for normal n. If position 5 comes with normal 2 and then 7,
        // splits[0] is {2, unset, end} and direct[5] is 0; next splits[1] is {7, unset, 0} and
        // direct[5] is 1. New pairs go to the front.
        uint32_t at = direct[p];
        while (at != UINT32_MAX && splits[at].normal != n)
            at = splits[at].next;
        if (at == UINT32_MAX)
        {
            at = uint32_t(splits.size());
            splits.push_back({n, UINT32_MAX, direct[p]});
            direct[p] = at;
        }
        // The reference is good until the next Slot call, which may grow splits and move its
        // entries.
        return splits[at].vertex;
    }
};

class Builder
{
public:
    Builder(XMeshData& out, std::unordered_map<std::string, XNode*>& named)
        : m_out(out), m_named(named)
    {
    }

    // Meshes and frames are acted on and other object types are skipped. Depth counts frames from
    // 0 at the top level and limits the recursion.
    bool Walk(const XNode& node, const Matrix& parent, int depth)
    {
        if (SameName(node.type, "Mesh"))
            return AddMesh(node, parent);
        if (!SameName(node.type, "Frame"))
            return true;
        if (depth > kMaxXDepth)
            return Fail("frames nested too deeply");
        Matrix world = parent;
        // The matrix is looked for in a pass of its own, so it applies to the frame's children
        // wherever it stands among them. The first one found wins; without one the frame keeps its
        // parent's matrix.
        for (const XChild& c : node.children)
            if (c.node && SameName(c.node->type, "FrameTransformMatrix"))
            {
                if (c.node->numbers.size() < 16)
                    return Fail("short frame matrix");
                Matrix local;
                // Numbers are row by row: number 13 goes to m[3][1], the y translation.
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
        // AddVertex pads as it appends, so this matters when the mesh that set the flag added no
        // vertex of its own, for example one whose faces are all points or lines, and no later
        // mesh added any.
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

    // Reads one whole number at pos and moves past it. The test is written as !(d >= 0) so that
    // NaN fails too, and the limit is checked before the cast, which would be undefined for a
    // value out of range.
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
        // A stated count can be far larger than the list holds, so the reservation is capped by
        // the numbers left.
        faces.first.reserve(std::min<size_t>(nFaces, v.size() - pos) + 1);
        faces.corners.clear();
        faces.corners.reserve(std::min<size_t>(size_t(nFaces) * 3, v.size() - pos));
        for (uint32_t f = 0; f < nFaces; ++f)
        {
            uint32_t k;
            // Checking here that k numbers remain lets the loop below read without a bounds test.
            if (!ReadCount(v, pos, 1024, k) || v.size() - pos < k)
            {
                why = "bad face";
                return false;
            }
            for (uint32_t i = 0; i < k; ++i)
            {
                const double d = v[pos++];
                // With vertexCount 4 the indices 0 to 3 pass; 4, -1, 1.5 and NaN fail.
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
        // Eleven numbers in order: diffuse 0 to 3, power 4, specular 5 to 7, emissive 8 to 10.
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

    // Lists are read and checked before any vertex is made. Positions come first because the
    // normals, coordinates and material indices are checked against the vertex count and faces
    // they set.
    bool AddMesh(const XNode& mesh, const Matrix& world)
    {
        MeshParts parts;
        if (!ReadPositions(mesh, parts))
            return false;
        const XNode* normalsNode = nullptr;
        const XNode* coordsNode = nullptr;
        const XNode* materialsNode = nullptr;
        for (const XChild& c : mesh.children)
        {
            if (!c.node)
                continue;
            // The first child of each kind is used; later ones and references are passed over.
            if (!normalsNode && SameName(c.node->type, "MeshNormals"))
                normalsNode = c.node.get();
            else if (!coordsNode && SameName(c.node->type, "MeshTextureCoords"))
                coordsNode = c.node.get();
            else if (!materialsNode && SameName(c.node->type, "MeshMaterialList"))
                materialsNode = c.node.get();
        }
        if (normalsNode && !ReadNormals(*normalsNode, parts))
            return false;
        if (coordsNode && !ReadCoords(*coordsNode, parts))
            return false;
        parts.faceMaterial.assign(parts.faces.Count(), 0);
        if (materialsNode && !ReadMaterialList(*materialsNode, parts))
            return false;
        if (parts.splitNormals)
            m_out.hasNormals = true;
        if (!parts.coords.empty())
            m_out.hasTexCoords = true;
        if (!AddFaces(parts, world))
            return false;
        if (m_out.VertexCount() > kMaxXVertices)
            return Fail("too many vertices");
        return true;
    }

    // The vertex list and the faces that index it.
    bool ReadPositions(const XNode& mesh, MeshParts& parts)
    {
        const auto& v = mesh.numbers;
        size_t pos = 0;
        // Dividing the numbers left by 3, rather than multiplying the count, avoids any overflow.
        if (!ReadCount(v, pos, kMaxXVertices, parts.vertexCount) ||
            (v.size() - pos) / 3 < parts.vertexCount)
            return Fail("bad vertex list");
        parts.positions = v.data() + pos;
        pos += size_t(parts.vertexCount) * 3;
        std::string why;
        if (!ReadFaces(v, pos, parts.vertexCount, parts.faces, why))
            return Fail(why.c_str());
        return true;
    }

    // Normals: their own array and their own face lists, which must match the faces.
    bool ReadNormals(const XNode& node, MeshParts& parts)
    {
        const auto& nv = node.numbers;
        size_t np = 0;
        uint32_t nNormals;
        if (!ReadCount(nv, np, kMaxXVertices, nNormals) || (nv.size() - np) / 3 < nNormals)
            return Fail("bad normal list");
        parts.normals.assign(nv.begin() + long(np), nv.begin() + long(np + size_t(nNormals) * 3));
        np += size_t(nNormals) * 3;
        std::string why;
        if (!ReadFaces(nv, np, nNormals, parts.normalFaces, why))
            return Fail(why.c_str());
        // No face lists but one normal per vertex: the faces index the normals directly.
        if (parts.normalFaces.Count() == 0 && nNormals == parts.vertexCount)
            parts.normalFaces = parts.faces;
        // Comparing the offsets checks the number of faces and each face's size at once, so
        // AddFaces can use one corner index for both lists.
        if (parts.normalFaces.first != parts.faces.first)
            return Fail("normal faces do not match the faces");
        parts.splitNormals = true;
        return true;
    }

    bool ReadCoords(const XNode& node, MeshParts& parts)
    {
        const auto& cv = node.numbers;
        size_t cp = 0;
        uint32_t nCoords;
        if (!ReadCount(cv, cp, kMaxXVertices, nCoords) || (cv.size() - cp) / 2 < nCoords)
            return Fail("bad texture coordinates");
        if (nCoords != parts.vertexCount)
            return Fail("texture coordinates do not match the vertices");
        parts.coords.assign(cv.begin() + long(cp), cv.begin() + long(cp + size_t(nCoords) * 2));
        return true;
    }

    // Material indices per face, then the materials written in place or referenced.
    bool ReadMaterialList(const XNode& node, MeshParts& parts)
    {
        // Indices in the file count from this mesh's own list. If earlier meshes added 3
        // materials, index 1 here becomes 4 in the merged list.
        const uint32_t materialBase = uint32_t(m_out.materials.size());
        const auto& mv = node.numbers;
        size_t mp = 0;
        uint32_t nMaterials, nIndexes;
        if (!ReadCount(mv, mp, 65536, nMaterials) || !ReadCount(mv, mp, kMaxXFaces, nIndexes) ||
            mv.size() - mp < nIndexes)
            return Fail("bad material list");
        for (size_t f = 0; f < parts.faces.Count(); ++f)
        {
            // Fewer indices than faces: the last index holds for the rest.
            if (nIndexes == 0)
                break;
            // With one index for 12 faces, each face reads entry 0.
            const double d = mv[mp + std::min<size_t>(f, nIndexes - 1)];
            if (!(d >= 0) || d >= nMaterials || d != std::floor(d))
                return Fail("material index out of range");
            parts.faceMaterial[f] = materialBase + uint32_t(d);
        }
        uint32_t found = 0;
        for (const XChild& c : node.children)
        {
            // Stops at the stated count, and fewer than that fails below, so each index stored
            // above has a material behind it.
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
        return true;
    }

    // Faces as fans of triangles over shared vertices, each with its face's material.
    bool AddFaces(const MeshParts& parts, const Matrix& world)
    {
        // Made afresh for each mesh, so vertices are shared within a mesh but not between meshes.
        VertexIndex index;
        index.direct.assign(parts.vertexCount, UINT32_MAX);
        auto vertexFor = [&](uint32_t p, uint32_t n)
        {
            uint32_t& slot = index.Slot(p, n, parts.splitNormals);
            if (slot == UINT32_MAX)
                slot = AddVertex(parts, world, p, n);
            return slot;
        };
        for (size_t f = 0; f < parts.faces.Count(); ++f)
        {
            const uint32_t* face = parts.faces.Face(f);
            const uint32_t* normal = parts.splitNormals ? parts.normalFaces.Face(f) : nullptr;
            const size_t size = parts.faces.Size(f);
            if (size < 3)
                continue; // points and lines draw nothing
            uint32_t first = vertexFor(face[0], normal ? normal[0] : 0);
            uint32_t prev = vertexFor(face[1], normal ? normal[1] : 0);
            // A face a, b, c, d becomes (a, b, c) and (a, c, d): size - 2 triangles, with the
            // winding kept and one attribute each.
            for (size_t i = 2; i < size; ++i)
            {
                uint32_t cur = vertexFor(face[i], normal ? normal[i] : 0);
                m_out.indices.push_back(first);
                m_out.indices.push_back(prev);
                m_out.indices.push_back(cur);
                m_out.attributes.push_back(parts.faceMaterial[f]);
                prev = cur;
            }
            // Counts triangles after the split, over the meshes so far; one quad counts as two.
            if (m_out.attributes.size() > kMaxXFaces)
                return Fail("too many faces");
        }
        return true;
    }

    // A new vertex of position p and normal n, moved into the frame's world; returns its index.
    uint32_t AddVertex(const MeshParts& parts, const Matrix& world, uint32_t p, uint32_t n)
    {
        const uint32_t vertex = uint32_t(m_out.VertexCount());
        const double* at = parts.positions + size_t(p) * 3;
        const double x = at[0], y = at[1], z = at[2];
        const auto& m = world.m;
        m_out.positions.push_back(float(x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0]));
        m_out.positions.push_back(float(x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1]));
        m_out.positions.push_back(float(x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2]));
        if (parts.splitNormals || m_out.hasNormals)
        {
            const Normal normal = parts.splitNormals
                                      ? WorldNormal(&parts.normals[size_t(n) * 3], world)
                                      : Normal{0, 0, 0};
            // Fills in zeros for earlier vertices that came without normals: if this is vertex 100
            // and the array is empty, it grows to 300 floats before the three here are added. The
            // coordinates below do the same with two each.
            m_out.normals.resize(size_t(vertex) * 3, 0.0f);
            m_out.normals.push_back(float(normal.x));
            m_out.normals.push_back(float(normal.y));
            m_out.normals.push_back(float(normal.z));
        }
        if (!parts.coords.empty() || m_out.hasTexCoords)
        {
            m_out.texCoords.resize(size_t(vertex) * 2, 0.0f);
            const bool has = !parts.coords.empty();
            // Looked up by position alone: vertices split by normal share their coordinates.
            m_out.texCoords.push_back(has ? float(parts.coords[size_t(p) * 2]) : 0.0f);
            m_out.texCoords.push_back(has ? float(parts.coords[size_t(p) * 2 + 1]) : 0.0f);
        }
        return vertex;
    }

    struct Normal
    {
        double x, y, z;
    };

    // A normal turned by the frame's world (no translation) and made unit length again.
    static Normal WorldNormal(const double* a, const Matrix& world)
    {
        const auto& m = world.m;
        Normal r{a[0] * m[0][0] + a[1] * m[1][0] + a[2] * m[2][0],
                 a[0] * m[0][1] + a[1] * m[1][1] + a[2] * m[2][1],
                 a[0] * m[0][2] + a[1] * m[1][2] + a[2] * m[2][2]};
        const double len = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
        // A zero normal stays zero instead of being divided by 0.
        if (len > 0)
        {
            r.x /= len;
            r.y /= len;
            r.z /= len;
        }
        return r;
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

// Rebuilds the uncompressed form of the file in out: the 16-byte header with its format tag
// rewritten, then the blocks inflated one after another.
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
    // The tag at offset 8 must name a plain format, because ParseXFile reads it again from the
    // inflated data.
    memcpy(out.data() + 8, memcmp(data + 8, "tzip", 4) == 0 ? "txt " : "bin ", 4);
    size_t pos = 20;
    while (pos < size)
    {
        if (size - pos < 4)
        {
            SetError(error, "truncated compressed block");
            return false;
        }
        // Each block starts with two little-endian 16-bit sizes, unpacked then packed.
        const uint32_t rawSize = data[pos] | (data[pos + 1] << 8);
        const uint32_t packedSize = data[pos + 2] | (data[pos + 3] << 8);
        pos += 4;
        // The packed size includes the two letters CK, so it is at least 2. The size tests stand
        // first, so data is read only within the buffer.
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
        // Negative window bits mean raw deflate data, with no zlib header or checksum.
        if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
        {
            SetError(error, "inflate failed");
            return false;
        }
        // Each block may refer back into the block before it.
        const size_t start = out.size();
        if (start > 16)
        {
            // Up to 32768 bytes, the deflate window, of output so far; the copied header is left
            // out because it was never part of the compressed data.
            const size_t dictLen = std::min<size_t>(start - 16, 32768);
            inflateSetDictionary(&zs, out.data() + start - dictLen, uInt(dictLen));
        }
        // Resizing may move the buffer, so next_out is taken afterwards.
        out.resize(start + rawSize);
        zs.next_in = const_cast<Bytef*>(data + pos + 2);
        zs.avail_in = packedSize - 2;
        zs.next_out = out.data() + start;
        zs.avail_out = rawSize;
        const int rc = inflate(&zs, Z_FINISH);
        // Filling the block exactly is what counts. Z_OK or Z_BUF_ERROR with a full buffer means
        // inflate ran out of room before seeing the end mark, which is accepted.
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
    // Emptied first and assigned at the very end from a local mesh, so a failed parse leaves an
    // empty result.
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
    // Declared here because data is repointed into it and the lexer reads from it until parsing
    // ends.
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
    // Each top-level object starts from the identity matrix; their meshes join the same output in
    // file order.
    for (const auto& node : top)
        if (!builder.Walk(*node, Matrix::Identity(), 0))
        {
            SetError(error, builder.Error());
            return false;
        }
    // Runs once, after the last mesh, when the final vertex count and flags are known.
    builder.Finish();
    out = std::move(mesh);
    return true;
}

} // namespace qv
