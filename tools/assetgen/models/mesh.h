// A small mesh-building kit for the game's models: primitives with normals and UVs, placed by
// affine transforms (row vectors, p' = p * M, as the game's own matrices), one material index
// per face, written out as a text .x file.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mdl
{

constexpr float kPi = 3.14159265358979f;

struct V3
{
    float x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline V3 operator-(V3 a, V3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline V3 operator*(V3 a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
inline float Dot(V3 a, V3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline V3 Cross(V3 a, V3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(V3 a)
{
    return std::sqrt(Dot(a, a));
}
inline V3 Normalize(V3 a)
{
    float l = Length(a);
    return l > 1e-12f ? a * (1.0f / l) : V3{0, 0, 0};
}

// Affine transform for row vectors: p' = p * m + t (m[row][col]).
struct Xf
{
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    V3 t;

    V3 Point(V3 p) const;
    V3 Dir(V3 d) const;
    V3 Normal(V3 n) const;           // inverse transpose, normalised
    Xf operator*(const Xf& b) const; // this first, then b
};

Xf Translate(float x, float y, float z);
Xf Scale(float x, float y, float z);
inline Xf Scale(float s)
{
    return Scale(s, s, s);
}
Xf RotX(float a); // the game's pitch
Xf RotY(float a); // yaw
Xf RotZ(float a); // roll
Xf YawPitchRoll(float yaw, float pitch, float roll);

struct Vertex
{
    V3 p, n;
    float u = 0, v = 0;
};

struct Material
{
    float r = 1, g = 1, b = 1, a = 1;
    float power = 40;
    float spec = 0.5f;
    float emissive = 0;
    std::string texture;
};

Material Colour(uint32_t argb, float spec = 0.5f, float power = 40);

struct Mesh
{
    std::vector<Vertex> verts;
    std::vector<std::array<uint32_t, 3>> tris;
    std::vector<uint32_t> triMat;
    std::vector<Material> materials;

    // Material used for the faces added next (grows the list with white materials as needed).
    int mat = 0;
    void Use(int m);
    void SetMaterial(int m, const Material& material);

    uint32_t AddVertex(V3 p, V3 n, float u, float v);
    // Adds a triangle, turned so that it faces along its vertices' normals (front faces wind
    // clockwise as the viewer sees them, as Direct3D expects).
    void AddTri(uint32_t a, uint32_t b, uint32_t c);
    void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    void Append(const Mesh& other, const Xf& xf, int materialOffset);

    void Bounds(V3& lo, V3& hi) const;
    size_t FacesOf(int m) const;
};

// UVs of every primitive lie inside 0..1 (one cell of the game's texture atlases).

// Box with rounded edges: half sizes h, edge radius r (0 = sharp), placed by xf.
void RoundBox(Mesh& m, V3 h, float r, const Xf& xf = {});
// Surface of revolution about y of a profile of (radius, y) points; rings with radius 0 close
// the shape. Creases where the profile turns by more than crease radians.
struct P2
{
    float r, y;
};
void Lathe(Mesh& m, const std::vector<P2>& profile, int segments, const Xf& xf = {},
           float crease = 0.7f, float startAngle = 0);
void Sphere(Mesh& m, float radius, int segments, const Xf& xf = {});
void Cylinder(Mesh& m, float radius, float halfHeight, int segments, const Xf& xf = {},
              float bevel = 0);
void Cone(Mesh& m, float radius, float halfHeight, int segments, const Xf& xf = {});
void Torus(Mesh& m, float major, float minor, int segments, int sides, const Xf& xf = {});
// Prism of a simple polygon in the xy plane (any winding) from z = -halfDepth to +halfDepth,
// bevelled at the rims by bevel. Side normals are smooth across turns below crease radians.
struct Q2
{
    float x, y;
};
void Extrude(Mesh& m, const std::vector<Q2>& outline, float halfDepth, const Xf& xf = {},
             float crease = 0.7f, float bevel = 0);
std::vector<Q2> RegularPolygon(int sides, float radius, float startAngle = 0);
// Flat double-sided quad in the xy plane, half sizes hx, hy.
void Card(Mesh& m, float hx, float hy, const Xf& xf = {}, bool doubleSided = true);

// Writes the mesh as a text .x file; creates the folders.
void WriteX(const Mesh& m, const std::filesystem::path& path);

} // namespace mdl
