// The face order and adjacency against straightforward versions of the same rules, on meshes
// that exercise long runs, shared seams, duplicate edges and degenerate faces.
#include "platform/d3dx9/meshopt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

// Indices come three to a face and attributes one to a face. The face count is taken from the
// attributes, so both must grow together.
struct Mesh
{
    std::vector<float> positions; // 3 per vertex
    std::vector<uint32_t> indices;
    std::vector<uint32_t> attributes;
    uint32_t VertexCount() const { return uint32_t(positions.size() / 3); }
    size_t FaceCount() const { return attributes.size(); }
};

// The greedy order, one face at a time, with maps and a vector for the cache.
void ReferenceRun(const std::vector<uint32_t>& indices, uint32_t* faces, size_t count)
{
    // A single face has only one order.
    if (count < 2)
        return;
    constexpr int kCache = 32;
    // Numbers the run's vertices from 0 in order of first use, so the tables below need room only
    // for this run. Corners 7, 9, 7 become 0, 1, 0, because an existing key keeps its number.
    std::map<uint32_t, uint32_t> local;
    std::vector<uint32_t> corner(count * 3);
    for (size_t f = 0; f < count; ++f)
        for (int k = 0; k < 3; ++k)
            corner[f * 3 + size_t(k)] =
                local.try_emplace(indices[faces[f] * 3 + uint32_t(k)], uint32_t(local.size()))
                    .first->second;
    const size_t nv = local.size();
    // A face that uses a vertex twice is listed twice for it. The remaining count starts from this
    // length and drops once per corner, so it still reaches 0.
    std::vector<std::vector<uint32_t>> facesOf(nv);
    for (size_t f = 0; f < count; ++f)
        for (int k = 0; k < 3; ++k)
            facesOf[corner[f * 3 + size_t(k)]].push_back(uint32_t(f));
    std::vector<int> cachePos(nv, -1);
    std::vector<uint32_t> remaining(nv);
    for (size_t v = 0; v < nv; ++v)
        remaining[v] = uint32_t(facesOf[v].size());
    // Adds a cache part and a bonus for few remaining faces. Places 0 to 2, the face just emitted,
    // get a flat 0.75; place 3 gets 1 and the value falls to about 0.006 at place 31. The bonus is
    // 2 with one face left and 1 with four, which favours finishing off nearly used vertices.
    auto vertexScore = [&](uint32_t v)
    {
        if (remaining[v] == 0)
            return -1.0f;
        float score = 0;
        const int p = cachePos[v];
        if (p >= 0)
            score = p < 3 ? 0.75f : std::pow(1.0f - float(p - 3) / float(kCache - 3), 1.5f);
        return score + 2.0f / std::sqrt(float(remaining[v]));
    };
    std::vector<float> vScore(nv);
    for (size_t v = 0; v < nv; ++v)
        vScore[v] = vertexScore(uint32_t(v));
    std::vector<char> done(count, 0);
    auto faceScore = [&](size_t f)
    { return vScore[corner[f * 3]] + vScore[corner[f * 3 + 1]] + vScore[corner[f * 3 + 2]]; };
    std::vector<uint32_t> cache;
    std::vector<uint32_t> out;
    // The run's first face is always emitted first, whatever its score. Both values are positions
    // within the run, not mesh face numbers.
    size_t scan = 0, best = 0;
    while (out.size() < count)
    {
        // The last pass found no open face around the cached vertices, so best still names the
        // emitted one. The scan resumes where it stopped, and it must find a face because fewer
        // than count have been emitted.
        if (done[best])
        {
            while (done[scan])
                ++scan;
            best = scan;
        }
        done[best] = 1;
        out.push_back(faces[best]);
        // Moves each corner to the front, so corners 0, 1, 2 end up as 2, 1, 0. Removing the old
        // entry first keeps a vertex from appearing twice.
        for (int k = 0; k < 3; ++k)
        {
            const uint32_t v = corner[best * 3 + size_t(k)];
            --remaining[v];
            cache.erase(std::remove(cache.begin(), cache.end(), v), cache.end());
            cache.insert(cache.begin(), v);
        }
        // The cache can briefly hold 35 entries. Those pushed out must lose their place and be
        // rescored before the resize drops them, as the loops below visit only what stays.
        for (size_t i = kCache; i < cache.size(); ++i)
        {
            cachePos[cache[i]] = -1;
            vScore[cache[i]] = vertexScore(cache[i]);
        }
        // Without the test, a cache still filling up would be padded with zeros, which would read
        // as vertex 0.
        if (cache.size() > size_t(kCache))
            cache.resize(kCache);
        for (size_t i = 0; i < cache.size(); ++i)
            cachePos[cache[i]] = int(i);
        // Scores are refreshed while faces are compared, so a face may first be judged with the
        // old score of a vertex further down the cache. Splitting this into two passes could
        // change the order. On a tie the first face met wins, starting from the most recent
        // vertex.
        float top = -1;
        for (uint32_t v : cache)
        {
            vScore[v] = vertexScore(v);
            for (uint32_t f : facesOf[v])
                if (!done[f] && faceScore(f) > top)
                {
                    top = faceScore(f);
                    best = f;
                }
        }
    }
    // The result is gathered apart because faces is still being read by position until the last
    // one is emitted.
    std::copy(out.begin(), out.end(), faces);
}

// Every edge looked up among the open ones by its 12 position bytes.
std::vector<uint32_t> ReferenceAdjacency(const Mesh& m)
{
    // Maps each vertex to the first one with the same position bytes. Comparing bytes means that
    // 0.0 and -0.0 count as different points.
    std::map<std::string, uint32_t> seen;
    std::vector<uint32_t> point(m.VertexCount());
    for (uint32_t v = 0; v < m.VertexCount(); ++v)
        point[v] =
            seen.try_emplace(std::string(reinterpret_cast<const char*>(&m.positions[v * 3]), 12), v)
                .first->second;
    // Holds directed edges still waiting for a partner, each with its corner number, face * 3 +
    // edge; corner 5 is edge 2 of face 1.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> open;
    std::vector<uint32_t> adjacency(m.FaceCount() * 3, 0xFFFFFFFFu);
    for (uint32_t f = 0; f < m.FaceCount(); ++f)
        for (uint32_t e = 0; e < 3; ++e)
        {
            const uint32_t a = point[m.indices[f * 3 + e]];
            const uint32_t b = point[m.indices[f * 3 + (e + 1) % 3]];
            // A neighbour with the same winding runs along the shared edge the other way, hence
            // the swapped key. An edge whose ends coincide equals its own reverse, so it can pair
            // with another such edge, even in the same face.
            auto it = open.find({b, a});
            if (it != open.end())
            {
                adjacency[f * 3 + e] = it->second / 3;
                adjacency[it->second] = f;
                // A matched edge is closed, so a third face on it has to wait for a partner of its
                // own. If the same directed edge is already open, emplace keeps the earlier one
                // and the later stays without a neighbour.
                open.erase(it);
            }
            else
                open.emplace(std::make_pair(a, b), f * 3 + e);
        }
    return adjacency;
}

// A w x h grid of quads, each split in two, with its vertices in a shuffled order and some
// duplicated at the same position (seams); faces in random order with `subsets` attributes.
Mesh Grid(int w, int h, int subsets, unsigned seed)
{
    std::mt19937 rng(seed);
    Mesh m;
    std::vector<uint32_t> vertexOf((w + 1) * (h + 1));
    std::vector<uint32_t> order(vertexOf.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    // Inverts the shuffle: order gives the grid point of a vertex, vertexOf the vertex at a grid
    // point.
    for (uint32_t i = 0; i < order.size(); ++i)
        vertexOf[order[i]] = i;
    for (uint32_t i = 0; i < order.size(); ++i)
    {
        const uint32_t g = order[i];
        m.positions.insert(m.positions.end(),
                           {float(g % uint32_t(w + 1)), float(g / uint32_t(w + 1)), 0.5f});
    }
    std::vector<std::array<uint32_t, 3>> faces;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint32_t a = vertexOf[y * (w + 1) + x], b = vertexOf[y * (w + 1) + x + 1];
            const uint32_t c = vertexOf[(y + 1) * (w + 1) + x + 1],
                           d = vertexOf[(y + 1) * (w + 1) + x];
            // Both halves wind the same way, so the diagonal runs c to a in one and a to c in the
            // other and can be paired.
            faces.push_back({a, b, c});
            faces.push_back({a, c, d});
        }
    std::shuffle(faces.begin(), faces.end(), rng);
    for (auto& f : faces)
    {
        if (rng() % 8 == 0) // a seam: this corner gets its own copy of the vertex
        {
            const uint32_t v = f[rng() % 3];
            m.positions.insert(m.positions.end(), m.positions.begin() + v * 3,
                               m.positions.begin() + v * 3 + 3);
            // Only this face is redirected. Its neighbours keep the old index, so their common
            // edges match by position and no longer by index.
            std::replace(f.begin(), f.end(), v, m.VertexCount() - 1);
        }
        m.indices.insert(m.indices.end(), f.begin(), f.end());
        m.attributes.push_back(uint32_t(rng() % uint32_t(subsets)));
    }
    return m;
}

// Random faces over few vertices: repeated and opposite edges, degenerate faces.
Mesh Soup(int vertices, int faces, unsigned seed)
{
    std::mt19937 rng(seed);
    Mesh m;
    // Only 5 * 3 = 15 positions are possible, so 40 vertices must share some of them.
    for (int v = 0; v < vertices; ++v)
        m.positions.insert(m.positions.end(), {float(rng() % 5), float(rng() % 3), 0});
    for (int f = 0; f < faces; ++f)
    {
        for (int k = 0; k < 3; ++k)
            m.indices.push_back(uint32_t(rng() % uint32_t(vertices)));
        m.attributes.push_back(uint32_t(rng() % 3));
    }
    return m;
}

std::vector<uint32_t> SortedFaces(const Mesh& m)
{
    std::vector<uint32_t> faces(m.FaceCount());
    for (uint32_t f = 0; f < faces.size(); ++f)
        faces[f] = f;
    // Stable, so faces of one attribute stay in ascending order: attributes 1, 0, 1 give faces 1,
    // 0, 2.
    std::stable_sort(faces.begin(), faces.end(),
                     [&](uint32_t a, uint32_t b) { return m.attributes[a] < m.attributes[b]; });
    return faces;
}

std::vector<std::pair<std::string, Mesh>> Meshes()
{
    return {
        {"one triangle", Soup(3, 1, 1)},
        {"grid, one subset", Grid(30, 20, 1, 2)},
        {"grid, three subsets", Grid(16, 16, 3, 3)},
        {"long strip", Grid(400, 1, 1, 4)},
        {"soup", Soup(12, 200, 5)},
        {"denser soup", Soup(40, 900, 6)},
    };
}

} // namespace

TEST(MeshOpt, VertexCacheOrderIsTheGreedyOrderOfEachSubset)
{
    for (const auto& [name, m] : Meshes())
    {
        const std::vector<uint32_t> sorted = SortedFaces(m);
        // The order is rewritten in place, so the sorted list is kept aside as the reference's
        // input and for the final comparison.
        std::vector<uint32_t> got = sorted;
        qv::VertexCacheOrder(m.indices.data(), m.VertexCount(), m.attributes.data(), got.data(),
                             got.size());
        std::vector<uint32_t> want = sorted;
        for (size_t start = 0; start < want.size();)
        {
            // The first comparison is of a face with itself, so each run holds at least one face
            // and the outer loop moves on.
            size_t end = start;
            while (end < want.size() && m.attributes[want[end]] == m.attributes[want[start]])
                ++end;
            ReferenceRun(m.indices, want.data() + start, end - start);
            start = end;
        }
        EXPECT_EQ(got, want) << name;
        if (m.FaceCount() > 2)
        {
            EXPECT_NE(got, sorted) << name << ": the order should change for this fixture";
        }
    }
}

TEST(MeshOpt, AdjacencyPairsOppositeEdgesByPosition)
{
    for (const auto& [name, m] : Meshes())
    {
        // Filled with 0, a valid face number, so an entry left unwritten shows up wherever no
        // neighbour is expected.
        std::vector<uint32_t> got(m.FaceCount() * 3, 0);
        qv::FaceAdjacency(m.indices.data(), m.FaceCount(),
                          reinterpret_cast<const uint8_t*>(m.positions.data()), m.VertexCount(), 12,
                          got.data());
        EXPECT_EQ(got, ReferenceAdjacency(m)) << name;
    }
    // Two triangles sharing an edge through copies of its vertices.
    Mesh quad;
    quad.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0};
    quad.indices = {0, 1, 2, 3, 4, 5};
    quad.attributes = {0, 0};
    std::vector<uint32_t> got(6, 0);
    qv::FaceAdjacency(quad.indices.data(), 2,
                      reinterpret_cast<const uint8_t*>(quad.positions.data()), 6, 12, got.data());
    // Vertices 3 and 4 repeat the positions of 0 and 2. Edge 2 of the first face runs from 2 to 0
    // and edge 0 of the second from 0 to 2, so entries 2 and 3 name each other's face.
    EXPECT_EQ(got,
              (std::vector<uint32_t>{0xFFFFFFFFu, 0xFFFFFFFFu, 1, 0, 0xFFFFFFFFu, 0xFFFFFFFFu}));
}
