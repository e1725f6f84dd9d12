// Shared shapes of the model family (on top of the primitives of mesh.h).
#pragma once

#include "models/mesh.h"

namespace mdl
{

// Polygon in the (z, y) plane extruded along x from -hx to hx.
void ExtrudeX(Mesh& m, const std::vector<Q2>& zy, float hx, const Xf& xf = {}, float crease = 0.7f,
              float bevel = 0);
// Polygon in the (x, z) plane extruded along y from -hy to hy.
void ExtrudeY(Mesh& m, const std::vector<Q2>& xz, float hy, const Xf& xf = {}, float crease = 0.7f,
              float bevel = 0);
// Quarter-circle fan of n+1 points from angle a0 to a1 around (cx, cy), radius r.
void Arc(std::vector<Q2>& out, float cx, float cy, float r, float a0, float a1, int n);
// Blades of a rotor in the xy plane, hub at the origin, spinning about z.
void Rotor(Mesh& m, int blades, float radius, float halfThick, const Xf& xf = {});
// Thin rounded bar between two points (a box of square section).
void Bar(Mesh& m, V3 a, V3 b, float halfThick, const Xf& xf = {});

std::filesystem::path ModelPath(const std::filesystem::path& out, const char* folder,
                                const std::string& file);

} // namespace mdl
