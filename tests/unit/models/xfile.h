// A small independent reader of text .x meshes for checking the generated models: vertices,
// faces (triangulated fans), normals, texture coordinates and the per-face material list of
// every Mesh in the file (merged, as the game's loader does). Unknown templates are skipped.
#pragma once

#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace xcheck
{

struct Vec
{
    float x = 0, y = 0, z = 0;
};

// Holds the merged result of the Mesh blocks read. Values in faces index pos and values in
// normalFaces index normals, both already shifted into the merged arrays, so a user needs no
// per-mesh offsets. faceMaterial runs parallel to faces.
struct XMesh
{
    std::vector<Vec> pos, normals;
    std::vector<float> uv; // u, v pairs
    std::vector<std::vector<uint32_t>> faces;
    std::vector<std::vector<uint32_t>> normalFaces;
    std::vector<uint32_t> faceMaterial;
    size_t materialCount = 0;
    // One entry per Material block in reading order, quotes included. The entry is empty when the
    // material names no texture.
    std::vector<std::string> textures;
};

// Cuts the text into tokens on demand. p_ is the only state that moves, so looking ahead is done
// by saving and restoring it.
class Tokens
{
public:
    explicit Tokens(std::string text) : s_(std::move(text)) {}

    // next token: a word, a number, a quoted string, or one of { } ; ,
    std::string Next()
    {
        Skip();
        // Running out of text is an error here, so a caller that may be at the end has to ask
        // AtEnd first. Peek goes through this check too.
        if (p_ >= s_.size())
            throw std::runtime_error("unexpected end of file");
        char c = s_[p_];
        if (c == '{' || c == '}' || c == ';' || c == ',')
        {
            ++p_;
            return std::string(1, c);
        }
        if (c == '"')
        {
            size_t e = s_.find('"', p_ + 1);
            if (e == std::string::npos)
                throw std::runtime_error("open string");
            // The quotes stay on the token, so a string holding only a brace never compares equal
            // to a real brace and cannot upset SkipBlock.
            std::string r = s_.substr(p_, e - p_ + 1);
            p_ = e + 1;
            return r;
        }
        // Skip stopped on a character that is neither space nor the start of a comment, and
        // separators were handled above, so at least one character is consumed and repeated calls
        // make progress.
        size_t b = p_;
        while (p_ < s_.size() && !std::isspace(static_cast<unsigned char>(s_[p_])) &&
               s_[p_] != '{' && s_[p_] != '}' && s_[p_] != ';' && s_[p_] != ',')
            ++p_;
        return s_.substr(b, p_ - b);
    }
    std::string Peek()
    {
        size_t save = p_;
        std::string t = Next();
        p_ = save;
        return t;
    }
    bool AtEnd()
    {
        Skip();
        return p_ >= s_.size();
    }
    // a number followed by optional separators
    double Number()
    {
        std::string t = Next();
        size_t used = 0;
        double v = std::stod(t, &used);
        // std::stod stops at the first character it can't use. For "12ab" it reads 2 of 4
        // characters, which is refused here instead of passing as 12. A token with no number at
        // all makes std::stod itself throw.
        if (used != t.size())
            throw std::runtime_error("bad number " + t);
        // Swallowing the whole run of separators lets callers read "1.0;2.0;3.0;;," as three plain
        // numbers, without tracking which level of the format each mark closes.
        Separators();
        return v;
    }
    void Separators()
    {
        while (!AtEnd() && (Peek() == ";" || Peek() == ","))
            Next();
    }
    void Expect(const std::string& t)
    {
        std::string got = Next();
        if (got != t)
            throw std::runtime_error("expected " + t + " got " + got);
    }
    // The caller has consumed the opening brace, so depth starts at 1. For "a { b } }" it goes 1,
    // 2, 1, 0 and the last brace is consumed as well. A block that never closes ends in the
    // exception from Next.
    void SkipBlock() // after the opening brace
    {
        int depth = 1;
        while (depth > 0)
        {
            std::string t = Next();
            if (t == "{")
                ++depth;
            else if (t == "}")
                --depth;
        }
    }

private:
    void Skip()
    {
        while (p_ < s_.size())
        {
            if (std::isspace(static_cast<unsigned char>(s_[p_])))
                ++p_;
            else if (s_[p_] == '#' || (s_[p_] == '/' && p_ + 1 < s_.size() && s_[p_ + 1] == '/'))
                while (p_ < s_.size() && s_[p_] != '\n')
                    ++p_;
            else
                break;
        }
    }
    std::string s_;
    size_t p_ = 0;
};

inline void OpenBlock(Tokens& t)
{
    // optional name, then '{'
    std::string n = t.Next();
    if (n != "{")
        t.Expect("{");
}

inline void ReadMaterial(Tokens& t, XMesh& out)
{
    // These are the fixed members of a material in the .x format: four for the face colour, one
    // for the power, three each for the specular and emissive colours, 11 numbers in all.
    for (int i = 0; i < 4 + 1 + 3 + 3; ++i)
        t.Number();
    std::string tex;
    while (t.Peek() != "}")
    {
        std::string w = t.Next();
        OpenBlock(t);
        if (w == "TextureFilename")
        {
            tex = t.Next();
            t.Separators();
            t.Expect("}");
        }
        else
            t.SkipBlock();
    }
    t.Expect("}");
    // Pushed even when no texture was named, so that positions in textures keep matching the
    // material numbers.
    out.textures.push_back(tex);
}

// Reads one mesh body, from after its opening brace to its closing one, and appends it to out.
// Counts come before the data they describe, and the child blocks follow the faces in whatever
// order the file has them.
inline void ReadMesh(Tokens& t, XMesh& out)
{
    // The sizes are taken before anything is appended, since they are the offsets for this mesh's
    // own indices. With 8 vertices already merged, index 2 is stored as 10.
    uint32_t base = static_cast<uint32_t>(out.pos.size());
    uint32_t nbase = static_cast<uint32_t>(out.normals.size());
    size_t faceBase = out.faces.size();
    size_t matBase = out.materialCount;
    size_t nv = static_cast<size_t>(t.Number());
    for (size_t i = 0; i < nv; ++i)
    {
        Vec v;
        v.x = static_cast<float>(t.Number());
        v.y = static_cast<float>(t.Number());
        v.z = static_cast<float>(t.Number());
        out.pos.push_back(v);
    }
    size_t nf = static_cast<size_t>(t.Number());
    for (size_t i = 0; i < nf; ++i)
    {
        size_t k = static_cast<size_t>(t.Number());
        std::vector<uint32_t> f;
        for (size_t j = 0; j < k; ++j)
        {
            uint32_t idx = static_cast<uint32_t>(t.Number());
            // Checked against this mesh's own count before shifting. Against the merged size, a
            // bad index could pass by landing on another mesh's vertex.
            if (idx >= nv)
                throw std::runtime_error("face index out of range");
            f.push_back(base + idx);
        }
        out.faces.push_back(f);
    }
    // Only the new faces get material 0, as entries of earlier meshes stay as they are. This has
    // to come before the child blocks, because the material list writes into these slots.
    out.faceMaterial.resize(out.faces.size(), 0);
    while (t.Peek() != "}")
    {
        std::string w = t.Next();
        OpenBlock(t);
        if (w == "MeshNormals")
        {
            size_t n = static_cast<size_t>(t.Number());
            for (size_t i = 0; i < n; ++i)
            {
                Vec v;
                v.x = static_cast<float>(t.Number());
                v.y = static_cast<float>(t.Number());
                v.z = static_cast<float>(t.Number());
                out.normals.push_back(v);
            }
            size_t fn = static_cast<size_t>(t.Number());
            for (size_t i = 0; i < fn; ++i)
            {
                size_t k = static_cast<size_t>(t.Number());
                std::vector<uint32_t> f;
                for (size_t j = 0; j < k; ++j)
                {
                    uint32_t idx = static_cast<uint32_t>(t.Number());
                    // n is the count of this block alone, for the same reason as with the vertex
                    // indices.
                    if (idx >= n)
                        throw std::runtime_error("normal index out of range");
                    f.push_back(nbase + idx);
                }
                out.normalFaces.push_back(f);
            }
            t.Expect("}");
        }
        else if (w == "MeshTextureCoords")
        {
            size_t n = static_cast<size_t>(t.Number());
            // Two numbers for each vertex, so 4 coordinates add 8 floats.
            for (size_t i = 0; i < 2 * n; ++i)
                out.uv.push_back(static_cast<float>(t.Number()));
            t.Expect("}");
        }
        else if (w == "MeshMaterialList")
        {
            size_t nm = static_cast<size_t>(t.Number());
            size_t nfm = static_cast<size_t>(t.Number());
            for (size_t i = 0; i < nfm; ++i)
            {
                uint32_t m = static_cast<uint32_t>(t.Number());
                if (m >= nm)
                    throw std::runtime_error("material index out of range");
                // Entries beyond the faces read are still range-checked, but have no slot to go
                // into and are dropped.
                if (faceBase + i < out.faceMaterial.size())
                    out.faceMaterial[faceBase + i] = static_cast<uint32_t>(matBase + m);
            }
            size_t read = 0;
            while (t.Peek() != "}")
            {
                std::string m = t.Next();
                OpenBlock(t);
                if (m == "Material")
                {
                    ReadMaterial(t, out);
                    ++read;
                }
                else
                    t.SkipBlock();
            }
            t.Expect("}");
            // Without this check a missing Material block would leave face entries pointing at no
            // texture, or at one from a later mesh.
            if (read != nm)
                throw std::runtime_error("material count mismatch");
            // Becomes matBase for the next mesh. After a first mesh with 2 materials, index 1 in
            // the second is stored as 3.
            out.materialCount = matBase + nm;
        }
        else
            t.SkipBlock();
    }
    t.Expect("}");
}

inline XMesh ReadX(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    // The header is 16 characters long. A shorter file compares unequal and is refused as well, so
    // the substr below stays within the text.
    if (text.compare(0, 16, "xof 0303txt 0032") != 0)
        throw std::runtime_error("not a text .x file: " + path);
    Tokens t(text.substr(16));
    XMesh out;
    // AtEnd skips trailing blanks and comments, so they don't lead to a failing Next.
    while (!t.AtEnd())
    {
        std::string w = t.Next();
        OpenBlock(t);
        if (w == "Mesh")
            ReadMesh(t, out);
        else
            t.SkipBlock();
    }
    return out;
}

} // namespace xcheck
