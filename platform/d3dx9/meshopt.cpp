/*
 * Reorders the triangles of a mesh for a vertex cache and finds each triangle's neighbours across
 * its edges. VertexCacheOrder cuts the face list into runs of equal attribute and hands each to
 * OrderRun, which simulates a most-recent-first cache and greedily picks the next face by the sum
 * of its corner scores. The runs share one vertex map. FaceAdjacency works on its own: it merges
 * vertices by position through one hash table, then pairs opposite directed edges through another.
 */
#include "platform/d3dx9/meshopt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qv
{

namespace
{

constexpr int kCache = 32;
constexpr uint32_t kNone = 0xFFFFFFFFu;

// Callers keep only the low bits as a slot, and multiplying carries only upwards, so the shifts
// are what bring the high half of the key into those bits.
uint32_t Mix(uint64_t k)
{
    k ^= k >> 33;
    k *= 0xFF51AFD7ED558CCDull;
    k ^= k >> 33;
    return uint32_t(k);
}

// A power of two, so size - 1 works as a mask, and at least twice the entries, so a probe for a
// missing key still meets an empty slot; 100 entries give 256.
size_t TableSize(size_t entries)
{
    size_t n = 16;
    while (n < entries * 2)
        n *= 2;
    return n;
}

// Score of a vertex by its place in the cache (most recent first), -1 when not cached.
struct Scores
{
    float position[kCache];
    std::vector<float> valence; // by faces left, from 1

    explicit Scores(uint32_t maxValence) : valence(maxValence + 1, 0.0f)
    {
        // The three newest places score alike, so the corner order of the face just drawn doesn't
        // matter; from place 3 on the score falls from 1.0 towards 0.
        for (int p = 0; p < kCache; ++p)
            position[p] = p < 3 ? 0.75f : std::pow(1.0f - float(p - 3) / float(kCache - 3), 1.5f);
        // One face left adds 2.0 and four add 1.0, which favours finishing a vertex off.
        for (uint32_t r = 1; r <= maxValence; ++r)
            valence[r] = 2.0f / std::sqrt(float(r));
    }

    float Of(int cachePos, uint32_t remaining) const
    {
        if (remaining == 0)
            return -1.0f;
        const float score = cachePos >= 0 ? position[cachePos] : 0.0f;
        return score + valence[remaining];
    }
};

// One run of faces; `dense` maps mesh vertices to run-local numbers and is all kNone on entry
// and on return.
void OrderRun(const uint32_t* indices, uint32_t* faces, size_t count, std::vector<uint32_t>& dense)
{
    if (count < 2)
        return;
    std::vector<uint32_t> used; // run-local number -> mesh vertex
    std::vector<uint32_t> corner(count * 3);
    for (size_t f = 0; f < count; ++f)
        for (int k = 0; k < 3; ++k)
        {
            const uint32_t v = indices[size_t(faces[f]) * 3 + size_t(k)];
            if (dense[v] == kNone)
            {
                // Numbers follow first use: faces (90, 7, 12) and (7, 90, 55) become 0 1 2 and 1 0
                // 3, so the arrays below are sized by the run, not the mesh.
                dense[v] = uint32_t(used.size());
                used.push_back(v);
            }
            corner[f * 3 + size_t(k)] = dense[v];
        }
    const size_t nv = used.size();
    for (uint32_t v : used)
        dense[v] = kNone;

    // Faces of each vertex in face order; faces drawn are dropped from the lists as they are met.
    std::vector<uint32_t> first(nv + 1, 0);
    // Counting one place up makes the running sum leave each vertex's start in first[v]: face
    // counts 2, 1, 3 give 0, 2, 3, 6.
    for (uint32_t c : corner)
        ++first[c + 1];
    for (size_t v = 0; v < nv; ++v)
        first[v + 1] += first[v];
    std::vector<uint32_t> last(first.begin(), first.end() - 1); // fill position, then live end
    std::vector<uint32_t> facesOf(count * 3);
    for (size_t f = 0; f < count; ++f)
        for (int k = 0; k < 3; ++k)
            facesOf[last[corner[f * 3 + size_t(k)]]++] = uint32_t(f);
    std::vector<uint32_t> remaining(nv);
    uint32_t maxValence = 0;
    for (size_t v = 0; v < nv; ++v)
    {
        remaining[v] = first[v + 1] - first[v];
        maxValence = std::max(maxValence, remaining[v]);
    }
    const Scores scores(maxValence);
    std::vector<int> cachePos(nv, -1);
    std::vector<float> vScore(nv);
    for (size_t v = 0; v < nv; ++v)
        vScore[v] = scores.Of(-1, remaining[v]);
    std::vector<char> done(count, 0);
    auto faceScore = [&](size_t f)
    { return vScore[corner[f * 3]] + vScore[corner[f * 3 + 1]] + vScore[corner[f * 3 + 2]]; };

    uint32_t cache[kCache + 3]; // most recent first
    int cached = 0;
    std::vector<uint32_t> out(count);
    size_t scan = 0;
    size_t best = 0;
    for (size_t drawn = 0; drawn < count; ++drawn)
    {
        // The last pass found no undrawn face at a cached vertex. One still exists because drawn <
        // count, so scan stops in range; it never moves back, so these searches together cost one
        // walk over the run.
        if (done[best])
        {
            while (done[scan])
                ++scan;
            best = scan;
        }
        done[best] = 1;
        out[drawn] = faces[best];
        for (int k = 0; k < 3; ++k)
        {
            const uint32_t v = corner[best * 3 + size_t(k)];
            --remaining[v];
            int at = 0;
            while (at < cached && cache[at] != v)
                ++at;
            if (at == cached)
                ++cached;
            // Entries ahead of the vertex's old place move down by one; a new vertex shifts them
            // all. A face adds at most three entries, which the extra slots of cache hold until
            // the trim below.
            memmove(cache + 1, cache, size_t(at) * sizeof(uint32_t));
            cache[0] = v;
        }
        for (int i = kCache; i < cached; ++i)
        {
            cachePos[cache[i]] = -1;
            vScore[cache[i]] = scores.Of(-1, remaining[cache[i]]);
        }
        cached = std::min(cached, kCache);
        for (int i = 0; i < cached; ++i)
            cachePos[cache[i]] = i;
        // The next face is the best one touching the cache; none left: the next in order.
        float top = -1;
        for (int i = 0; i < cached; ++i)
        {
            const uint32_t v = cache[i];
            vScore[v] = scores.Of(i, remaining[v]);
            uint32_t keep = first[v];
            for (uint32_t j = first[v]; j < last[v]; ++j)
            {
                const uint32_t f = facesOf[j];
                if (done[f])
                    continue;
                facesOf[keep++] = f;
                const float sc = faceScore(f);
                // Each corner of an undrawn face has a face left, so its score beats -1; on a tie
                // the first met stays.
                if (sc > top)
                {
                    top = sc;
                    best = f;
                }
            }
            last[v] = keep;
        }
    }
    std::copy(out.begin(), out.end(), faces);
}

} // namespace

void VertexCacheOrder(const uint32_t* indices, uint32_t vertexCount, const uint32_t* attributes,
                      uint32_t* faces, size_t faceCount)
{
    std::vector<uint32_t> dense(vertexCount, kNone);
    size_t start = 0;
    while (start < faceCount)
    {
        size_t end = start;
        while (end < faceCount && attributes[faces[end]] == attributes[faces[start]])
            ++end;
        OrderRun(indices, faces + start, end - start, dense);
        start = end;
    }
}

void FaceAdjacency(const uint32_t* indices, size_t faceCount, const uint8_t* vertices,
                   uint32_t vertexCount, uint32_t stride, uint32_t* adjacency)
{
    // Each vertex's point: the first vertex at its position.
    std::vector<uint32_t> point(vertexCount);
    {
        const size_t size = TableSize(vertexCount);
        std::vector<uint32_t> table(size, kNone);
        for (uint32_t v = 0; v < vertexCount; ++v)
        {
            const uint8_t* p = vertices + size_t(v) * stride;
            uint32_t xyz[3];
            memcpy(xyz, p, 12);
            size_t slot = Mix((uint64_t(xyz[0]) << 32 | xyz[1]) ^
                              (uint64_t(xyz[2]) * 0x9E3779B97F4A7C15ull)) &
                          (size - 1);
            for (;;)
            {
                const uint32_t other = table[slot];
                if (other == kNone)
                {
                    table[slot] = v;
                    point[v] = v;
                    break;
                }
                // Bytes are compared, not floats, so 0.0 and -0.0 make different points.
                if (memcmp(vertices + size_t(other) * stride, p, 12) == 0)
                {
                    point[v] = other;
                    break;
                }
                slot = (slot + 1) & (size - 1);
            }
        }
    }

    // Open directed edges (from point << 32 | to point) and the face side that holds each;
    // an edge is closed by the first edge that runs the other way.
    constexpr uint64_t kEmpty = ~0ull, kGone = ~0ull - 1;
    const size_t size = TableSize(faceCount * 3);
    // Both markers have all ones in the upper half, which no point number reaches, so no real edge
    // equals them.
    std::vector<uint64_t> keys(size, kEmpty);
    std::vector<uint32_t> sides(size);
    std::fill(adjacency, adjacency + faceCount * 3, kNone);
    for (size_t f = 0; f < faceCount; ++f)
        for (int e = 0; e < 3; ++e)
        {
            const uint32_t a = point[indices[f * 3 + size_t(e)]];
            const uint32_t b = point[indices[f * 3 + size_t((e + 1) % 3)]];
            // The key this edge's partner was stored under. With faces (0, 1, 2) and (2, 1, 3),
            // edge 1 to 2 is stored as side 1; face 1 then looks it up from its edge 2 to 1 and
            // sets adjacency[3] = 0 and adjacency[1] = 1.
            const uint64_t back = uint64_t(b) << 32 | a;
            size_t slot = Mix(back) & (size - 1);
            while (keys[slot] != kEmpty && keys[slot] != back)
                slot = (slot + 1) & (size - 1);
            if (keys[slot] == back)
            {
                const uint32_t side = sides[slot];
                adjacency[f * 3 + size_t(e)] = side / 3;
                adjacency[side] = uint32_t(f);
                // Marking the slot empty instead would cut the probe chain to keys stored beyond
                // it.
                keys[slot] = kGone;
                continue;
            }
            const uint64_t edge = uint64_t(a) << 32 | b;
            slot = Mix(edge) & (size - 1);
            size_t free = SIZE_MAX;
            // The search runs on to an empty slot even after passing a reusable one, because the
            // same edge may be stored further along.
            while (keys[slot] != kEmpty && keys[slot] != edge)
            {
                if (keys[slot] == kGone && free == SIZE_MAX)
                    free = slot;
                slot = (slot + 1) & (size - 1);
            }
            if (keys[slot] == edge)
                continue; // the same edge is open already
            const size_t at = free != SIZE_MAX ? free : slot;
            keys[at] = edge;
            sides[at] = uint32_t(f * 3 + size_t(e));
        }
}

} // namespace qv
