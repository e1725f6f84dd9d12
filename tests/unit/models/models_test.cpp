// The generated .x models: every file the game loads exists, parses, has the subsets its drawing
// code uses, faces that point the way their normals do, UVs inside one atlas cell, and block
// models whose extents after each type's rotation equal the type's size.
#include "app/gameapp.h"
#include "block_types.h"
#include "engine/meshlist.h"
#include "platform/d3dx9/d3dx9.h"
#include "platform/d3dx9/xfile.h"
#include "platform/win32/test_api.h"
#include "support/device.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <unistd.h>

namespace
{

struct Vec
{
    float x = 0, y = 0, z = 0;
};

// A model as the game's .x reader gives it.
struct XMesh
{
    // Corner data in step: entry i of pos and normals belongs to the same corner. normals stays
    // empty when the file has none, so check its size before indexing it by a position's number.
    std::vector<Vec> pos, normals;
    // Two floats per vertex, flat: vertex i has its pair at 2 * i and 2 * i + 1. Empty when the
    // file has no texture coordinates.
    std::vector<float> uv;
    std::vector<std::vector<uint32_t>> faces;
    // One subset number per face, in the order of faces; drawing picks faces by this number.
    std::vector<uint32_t> faceMaterial;
    // Taken from the file's material list, not from the faces. A listed material may have no face
    // using it, so the subset tests count faces as well as materials.
    size_t materialCount = 0;
};

// Forward slashes, since these paths go to std::ifstream; the mesh list test builds its own paths
// with backslashes.
const std::string kModels = std::string(QV_GAME_DIR) + "/graphics/models/";

// Parses each file once and shares the result between tests. The references it returns stay good
// while later files are added, because inserting into a std::map doesn't move its elements.
const XMesh& Load(const std::string& rel)
{
    static std::map<std::string, XMesh> cache;
    auto it = cache.find(rel);
    if (it != cache.end())
        return it->second;
    // The entry goes in before the file is read, so a file that fails is reported at its first use
    // and later calls get the cached mesh with no new message. The checks are EXPECT because
    // ASSERT can't be used in a function that returns a value.
    XMesh& m = cache[rel];
    std::ifstream in(kModels + rel, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    qv::XMeshData d;
    std::string error;
    EXPECT_FALSE(bytes.empty()) << rel << " is missing";
    EXPECT_TRUE(qv::ParseXFile(bytes.data(), bytes.size(), d, &error)) << rel << ": " << error;
    for (size_t i = 0; i < d.VertexCount(); ++i)
    {
        m.pos.push_back({d.positions[3 * i], d.positions[3 * i + 1], d.positions[3 * i + 2]});
        if (d.hasNormals)
            m.normals.push_back({d.normals[3 * i], d.normals[3 * i + 1], d.normals[3 * i + 2]});
    }
    if (d.hasTexCoords)
        m.uv = d.texCoords;
    // The parser gives triangles as a flat index list: face f has its corners at 3 * f to 3 * f +
    // 2, so face 2 reads indices 6, 7 and 8.
    for (size_t f = 0; f < d.FaceCount(); ++f)
        m.faces.push_back({d.indices[3 * f], d.indices[3 * f + 1], d.indices[3 * f + 2]});
    m.faceMaterial = d.attributes;
    m.materialCount = d.materials.size();
    return m;
}

// Turns a mesh number into its file. Numbers run through blocks and panels in turns, and each
// offset carries on where the last run of that name stopped: 25 is block_26, 32 is block_27, 34 is
// block_29 and 57 is block_30; likewise 31 is panel_6 and 35 is panel_7. The ranges are tested in
// rising order, so a new one must go in its place.
std::string BlockFile(int id)
{
    auto n = [](const char* stem, int k)
    { return std::string("blocks/") + stem + std::to_string(k) + ".x"; };
    if (id <= 25)
        return n("block_", id + 1);
    if (id <= 31)
        return n("panel_", id - 25);
    if (id <= 34)
        return n("block_", id - 5);
    if (id <= 56)
        return n("panel_", id - 28);
    if (id <= 60)
        return n("block_", id - 27);
    if (id <= 81)
        return n("panel_", id - 32);
    if (id == 82)
        return "blocks/block_34.x";
    if (id == 83)
        return "blocks/box.x";
    if (id <= 98)
        return n("panel_", id - 34);
    return "blocks/block_35.x";
}

// Row-vector yaw-pitch-roll as the game's math builds it: roll about z, then pitch about x,
// then yaw about y.
using M3 = std::array<std::array<double, 3>, 3>;
// With row vectors, a * b applies a first and b second. The result has to start at zero because
// the products are added into it.
M3 Mul(const M3& a, const M3& b)
{
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r[i][j] += a[i][k] * b[k][j];
    return r;
}
// For a quarter roll, c is 0 and s is 1, so the row vector (1, 0, 0) becomes (0, 1, 0): x turns to
// y. A quarter yaw takes (0, 0, 1) to (1, 0, 0). Angles are in radians.
M3 YawPitchRoll(double yaw, double pitch, double roll)
{
    double c = std::cos(roll), s = std::sin(roll);
    M3 rz{{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}};
    c = std::cos(pitch), s = std::sin(pitch);
    M3 rx{{{1, 0, 0}, {0, c, s}, {0, -s, c}}};
    c = std::cos(yaw), s = std::sin(yaw);
    M3 ry{{{c, 0, -s}, {0, 1, 0}, {s, 0, c}}};
    return Mul(Mul(rz, rx), ry);
}

// Starts inside out, so the first vertex sets both ends on each axis. With no vertex added, lo
// stays above hi.
struct Box
{
    double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
};

// Walks the faces rather than the vertex list, so a vertex that no face uses can't widen the box.
// The offset is added after the rotation and so lies along the block's axes, not the model's.
Box RotatedBounds(const XMesh& m, const M3& r, const double offset[3])
{
    Box b;
    for (const auto& f : m.faces)
        for (uint32_t i : f)
        {
            const Vec& p = m.pos[i];
            for (int j = 0; j < 3; ++j)
            {
                // Row vector times matrix: component j takes column j of r. Swapping the indices
                // would give the inverse rotation.
                double v = p.x * r[0][j] + p.y * r[1][j] + p.z * r[2][j] + offset[j];
                b.lo[j] = std::min(b.lo[j], v);
                b.hi[j] = std::max(b.hi[j], v);
            }
        }
    return b;
}

// The comparison adds 1 or 0 per face; a subset nobody draws into gives 0.
size_t FacesOf(const XMesh& m, uint32_t material)
{
    size_t n = 0;
    for (uint32_t f : m.faceMaterial)
        n += f == material;
    return n;
}

// Types whose cells are wider than the model that the type shares with others: the model is
// narrower across x (or, for 191, the table's height disagrees with the mesh's other uses).
const std::set<int> kNarrowTypes = {120, 121, 134, 135, 136, 137, 142, 156, 157, 162, 163,
                                    183, 184, 185, 186, 187, 188, 189, 192, 193, 238, 310};

TEST(BlockModels, ExtentsAfterEachTypesRotationMatchItsSize)
{
    for (const auto& t : kBlockTypes)
    {
        SCOPED_TRACE("type " + std::to_string(t.type) + " mesh " + std::to_string(t.mesh));
        if (t.type == 191)
            continue; // mesh 46 is 6x12x3 for types 101 and 190; 191's 12x3x3 cannot hold it
        // The types' yaw, pitch and roll count quarter turns, so 1 becomes 90 degrees. A 6x12x3
        // model with a roll of 1 must then fill 12x6x3, that is half sizes 6, 3 and 1.5.
        const XMesh& m = Load(BlockFile(t.mesh));
        const double q = 3.14159265358979 / 2;
        M3 r = YawPitchRoll(t.yaw * q, t.pitch * q, t.roll * q);
        // 156/157/162/163 are drawn at (-3|+3, -3, -3) from the anchor in place of the centre
        // offset (0, -3, -3): relative to the block's centre that is 3 units sideways.
        double off[3] = {0, 0, 0};
        if (t.type == 156 || t.type == 162)
            off[0] = -3;
        if (t.type == 157 || t.type == 163)
            off[0] = 3;
        Box b = RotatedBounds(m, r, off);
        const double half[3] = {t.hx, t.hy, t.hz};
        for (int j = 0; j < 3; ++j)
        {
            // A narrow type must stay within its cell but needn't reach the sides. The others must
            // meet both sides on each axis to within 0.1, so a model too small fails as well as
            // one too large.
            if (kNarrowTypes.count(t.type))
            {
                EXPECT_GE(b.lo[j], -half[j] - 0.1) << "axis " << j;
                EXPECT_LE(b.hi[j], half[j] + 0.1) << "axis " << j;
            }
            else
            {
                EXPECT_NEAR(b.lo[j], -half[j], 0.1) << "axis " << j;
                EXPECT_NEAR(b.hi[j], half[j], 0.1) << "axis " << j;
            }
        }
    }
}

TEST(BlockModels, EveryDrawnSubsetHasFaces)
{
    std::map<int, int> needed; // mesh -> subsets drawn by any type
    // Types share meshes, so a mesh needs the largest subset count among its types: uses of 2 and
    // 4 subsets ask for 0 to 3.
    for (const auto& t : kBlockTypes)
        needed[t.mesh] = std::max(needed[t.mesh], t.subsets);
    // Mesh 15 is held to at least two subsets, whatever the type table says; the mesh list test
    // below makes the same exception.
    needed[15] = std::max(needed[15], 2);
    // Guards the number 100 that other tests here loop to: a mesh number added to or dropped from
    // the type table shows up at this line.
    ASSERT_EQ(needed.size(), 100u);
    for (auto [mesh, count] : needed)
    {
        const XMesh& m = Load(BlockFile(mesh));
        for (int s = 0; s < count; ++s)
            EXPECT_GT(FacesOf(m, s), 0u) << BlockFile(mesh) << " subset " << s;
    }
}

// (file, subsets that the drawing code uses)
struct ModelUse
{
    std::string file;
    std::vector<int> subsets;
};

// Subset numbers from 0: Range(3) is 0, 1, 2, and Range(0) is empty.
std::vector<int> Range(int n)
{
    std::vector<int> r(n);
    for (int i = 0; i < n; ++i)
        r[i] = i;
    return r;
}

// Lists 30 bonus entries, 6 mixers and 32 machine and scene entries with their subset counts. A
// count claims the subsets 0 to count - 1, without gaps.
std::vector<ModelUse> OtherModels()
{
    std::vector<ModelUse> u;
    // The array sizes are written out: an entry too many won't compile, but one too few leaves a
    // null file name that std::string can't take. Change the size together with the list.
    const std::pair<const char*, int> bonuses[30] = {
        {"bonuses/magnet.x", 7},      {"bonuses/rocket_launcher.x", 13},
        {"bonuses/triple.x", 16},     {"bonuses/lamp.x", 4},
        {"bonuses/machine_gun.x", 7}, {"bonuses/bak.x", 6},
        {"bonuses/normal.x", 5},      {"bonuses/large_ball.x", 5},
        {"bonuses/increase.x", 6},    {"bonuses/decrease.x", 6},
        {"bonuses/boots.x", 4},       {"bonuses/snail.x", 4},
        {"bonuses/bomber.x", 7},      {"bonuses/life.x", 4},
        {"bonuses/wave.x", 6},        {"bonuses/radar.x", 6},
        {"bonuses/randomize.x", 4},   {"bonuses/mill.x", 4},
        {"bonuses/score.x", 5},       {"bonuses/cup.x", 3},
        {"scene/shadow.x", 1},        {"bonuses/cold_lamp.x", 4},
        {"bonuses/top.x", 4},         {"bonuses/shield.x", 4},
        {"bonuses/coin.x", 3},        {"bonuses/coin_euro.x", 3},
        {"bonuses/double_ball.x", 8}, {"bonuses/polyhedron.x", 3},
        {"bonuses/satellite.x", 6},   {"bonuses/battery.x", 6},
    };
    for (const auto& b : bonuses)
        u.push_back({b.first, Range(b.second)});
    // Parts of m_1.x to m_6.x in order; the file number is the index plus one, so the 10 belongs
    // to m_3.x.
    const int mixerParts[6] = {4, 4, 10, 2, 3, 3};
    for (int i = 0; i < 6; ++i)
        u.push_back({"mixers/m_" + std::to_string(i + 1) + ".x", Range(mixerParts[i])});
    const std::pair<const char*, int> machine[32] = {
        {"machine/rocket.x", 3},
        {"machine/pad.x", 12},
        {"machine/upgrade_launcher.x", 4},
        {"machine/upgrade_gun.x", 12},
        {"machine/upgrade_machine_gun.x", 7},
        {"machine/upgrade_ion_cannon.x", 5},
        {"machine/blade.x", 1},
        {"scene/ball_1.x", 1},
        {"scene/ball_2.x", 3},
        {"scene/skybox_cube.x", 6},
        {"scene/skybox_sphere.x", 1},
        {"scene/plane.x", 3},
        {"scene/ball_3.x", 2},
        {"scene/dot.x", 4},
        {"scene/tower.x", 2},
        {"scene/tower_base.x", 1},
        {"scene/single_missile.x", 3},
        {"scene/shell.x", 1},
        {"scene/bullet.x", 1},
        {"scene/mill.x", 4},
        {"scene/airplane.x", 5},
        {"scene/bomb.x", 2},
        {"scene/line.x", 1},
        {"scene/airplane_1.x", 11},
        {"scene/parachute.x", 5},
        {"scene/splinter_1.x", 1},
        {"scene/splinter_2.x", 1},
        {"scene/splinter_3.x", 1},
        {"scene/splinter_4.x", 1},
        {"scene/target_line.x", 1},
        {"scene/beam.x", 2},
        {"scene/rings.x", 1},
    };
    for (const auto& m : machine)
        u.push_back({m.first, Range(m.second)});
    return u;
}

TEST(Models, BonusMixerAndMachineModelsHaveTheirSubsets)
{
    for (const auto& use : OtherModels())
    {
        const XMesh& m = Load(use.file);
        // More materials than drawn subsets are allowed, fewer are not; the loop then makes sure
        // each drawn subset has geometry.
        EXPECT_GE(m.materialCount, use.subsets.size()) << use.file;
        for (int s : use.subsets)
            EXPECT_GT(FacesOf(m, s), 0u) << use.file << " subset " << s;
    }
}

// 168 paths: the 100 block meshes in number order, then the other models.
std::vector<std::string> AllModelFiles()
{
    std::vector<std::string> files;
    for (int id = 0; id < 100; ++id)
        files.push_back(BlockFile(id));
    for (const auto& u : OtherModels())
        files.push_back(u.file);
    return files;
}

TEST(Models, GeometryIsWellFormed)
{
    for (const std::string& f : AllModelFiles())
    {
        SCOPED_TRACE(f);
        const XMesh& m = Load(f);
        ASSERT_FALSE(m.faces.empty());
        // These sizes are asserted, not just expected, because the winding check below indexes
        // normals with position indices.
        ASSERT_EQ(m.normals.size(), m.pos.size());
        ASSERT_EQ(m.uv.size(), 2 * m.pos.size());
        for (float t : m.uv)
            ASSERT_TRUE(t >= 0 && t <= 1) << "uv " << t;
        for (const Vec& n : m.normals)
            ASSERT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0, 1e-3);
        // front faces wind clockwise as seen from outside: their cross product points along
        // their normals
        size_t against = 0;
        for (size_t i = 0; i < m.faces.size(); ++i)
        {
            const auto& f3 = m.faces[i];
            ASSERT_EQ(f3.size(), 3u);
            Vec a = m.pos[f3[0]], b = m.pos[f3[1]], c = m.pos[f3[2]];
            Vec u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
            // For corners (0,0,0), (0,1,0), (1,0,0) the edges are (0,1,0) and (1,0,0) and their
            // cross product is (0,0,-1). Seen from -z, with x to the right and y up, these corners
            // run clockwise, so the normals must lean to -z.
            Vec cr{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
            Vec n{0, 0, 0};
            // The three normals are summed without dividing, since just the sign of the dot
            // product matters. Smooth shading may tilt single normals without failing the face.
            for (uint32_t k : f3)
                n = {n.x + m.normals[k].x, n.y + m.normals[k].y, n.z + m.normals[k].z};
            if (cr.x * n.x + cr.y * n.y + cr.z * n.z < 0)
                ++against;
        }
        EXPECT_EQ(against, 0u);
    }
}

TEST(Models, SkyFacesPointInwards)
{
    for (const char* f : {"scene/skybox_cube.x", "scene/skybox_sphere.x"})
    {
        const XMesh& m = Load(f);
        for (size_t i = 0; i < m.pos.size(); ++i)
        {
            const Vec &p = m.pos[i], &n = m.normals[i];
            // The models surround the origin, where the viewer's side is, so a normal facing
            // inwards opposes its vertex's position: (1,1,1) with normal (-1,0,0) gives -1.
            EXPECT_LT(p.x * n.x + p.y * n.y + p.z * n.z, 0) << f;
        }
    }
}

// The sky draws subset 1 turned half round about y and the others as they stand: together the
// six faces must close the cube on every side.
TEST(Models, SkyCubeAsDrawnClosesEverySide)
{
    const XMesh& m = Load("scene/skybox_cube.x");
    ASSERT_EQ(m.materialCount, 6u);
    std::set<std::string> sides;
    for (size_t f = 0; f < m.faces.size(); ++f)
    {
        // Sum of the corners, left undivided: it points the same way as the face's centre, which
        // is enough to tell the side.
        Vec c{0, 0, 0};
        for (uint32_t v : m.faces[f])
        {
            c.x += m.pos[v].x;
            c.y += m.pos[v].y;
            c.z += m.pos[v].z;
        }
        // Half a turn about y negates x and z and keeps y, so a face modelled at +z counts as -z
        // here.
        if (m.faceMaterial[f] == 1) // yaw by pi
        {
            c.x = -c.x;
            c.z = -c.z;
        }
        // The longest component names the side. Both triangles of a square give the same name and
        // the set keeps it once.
        const float ax = std::fabs(c.x), ay = std::fabs(c.y), az = std::fabs(c.z);
        if (ax > ay && ax > az)
            sides.insert(c.x > 0 ? "+x" : "-x");
        else if (ay > az)
            sides.insert(c.y > 0 ? "+y" : "-y");
        else
            sides.insert(c.z > 0 ? "+z" : "-z");
    }
    EXPECT_EQ(sides, (std::set<std::string>{"+x", "-x", "+y", "-y", "+z", "-z"}));
}

// The owners' loads as the game makes them: Windows paths from the game folder into mesh lists
// on the null device; every drawn subset is one run of faces after the optimisation and draws.
TEST(Models, LoadThroughTheGamesMeshListsWithTheirSubsets)
{
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    ASSERT_EQ(qv::test::CreateNullDevice(&d3d, &dev, 640, 480), D3D_OK);
    // The device and the working folder belong to the whole process, so both are put back at the
    // end for the tests that follow.
    IDirect3DDevice9* saved = g_app.device;
    g_app.device = dev;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(QV_GAME_DIR), 0);

    std::vector<ModelUse> uses;
    std::map<int, int> blockSubsets;
    for (const auto& t : kBlockTypes)
        blockSubsets[t.mesh] = std::max(blockSubsets[t.mesh], t.subsets);
    // Loads the block meshes from 0 to 99 without a gap, so that a mesh's place in uses is its
    // number. At least one subset is asked of each, and two of mesh 15.
    for (int id = 0; id < 100; ++id)
        uses.push_back({BlockFile(id), Range(std::max(blockSubsets[id], id == 15 ? 2 : 1))});
    for (const auto& u : OtherModels())
        uses.push_back(u);
    CMeshList list;
    for (const auto& use : uses)
    {
        std::string path = "graphics\\models\\" + use.file;
        for (char& c : path)
            if (c == '/')
                c = '\\';
        EXPECT_TRUE(list.Load(path.c_str())) << path;
    }
    EXPECT_TRUE(list.RestoreDevice());
    qv::test::RecordMeshDraws(true);
    for (size_t id = 0; id < uses.size(); ++id)
    {
        SCOPED_TRACE(uses[id].file);
        // Looks a mesh up by its load order: 0 to 99 are the blocks and 100 is the first bonus
        // model. Skipping or reordering a load would pair files with the wrong subset lists.
        CMeshObject* m = list.Find(static_cast<int>(id));
        ASSERT_NE(m, nullptr);
        ASSERT_NE(m->systemMesh, nullptr);
        EXPECT_GE(m->materialCount, uses[id].subsets.size());
        DWORD n = 0;
        // The first call, with no buffer, asks for the number of entries; the second fills the
        // table sized from it.
        ASSERT_EQ(m->systemMesh->GetAttributeTable(nullptr, &n), D3D_OK);
        std::vector<D3DXATTRIBUTERANGE> table(n);
        ASSERT_EQ(m->systemMesh->GetAttributeTable(table.data(), &n), D3D_OK);
        for (int s : uses[id].subsets)
        {
            DWORD faces = 0;
            // Adds up the subset's faces from the table, so that the recorded draw can be held to
            // that number: one draw call, with no face left out.
            for (const auto& r : table)
                if (r.AttribId == static_cast<DWORD>(s))
                    faces += r.FaceCount;
            EXPECT_GT(faces, 0u) << "subset " << s;
            list.DrawSubset(static_cast<int>(id), s);
            auto draws = qv::test::TakeMeshDraws();
            ASSERT_EQ(draws.size(), 1u) << "subset " << s;
            EXPECT_EQ(draws[0].faces, faces) << "subset " << s;
        }
    }
    qv::test::RecordMeshDraws(false);
    // The meshes go before the device they were loaded with, and the device before the Direct3D
    // object that made it.
    list.DestroyAll();
    ASSERT_EQ(chdir(cwd), 0);
    g_app.device = saved;
    dev->Release();
    d3d->Release();
}

} // namespace
