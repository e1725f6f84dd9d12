/*
 * Keeps triangle meshes in system memory and draws them by material subset, with device buffers as
 * optional copies. The loaders take parsed model data, prefetched or parsed on the spot, choose a
 * vertex format from what it holds, fill and upload a mesh, then make the adjacency and material
 * buffers. The mesh's own byte arrays are the master: locks point into them, and unlocking
 * vertices or indices copies them to the device. Drawing uses a table of face runs while it is
 * valid and otherwise scans the face attributes.
 */
#include "platform/d3dx9/d3dx9mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numeric>

#include "platform/d3dx9/fileio.h"
#include "platform/d3dx9/meshopt.h"
#include "platform/d3dx9/xfile.h"
#include "platform/d3dx9/xfile_prefetch.h"

namespace
{

// Shared by all meshes. While true, a DrawSubset call that succeeds and draws at least one face
// adds one record.
bool g_recordDraws = false;
std::vector<qv::test::MeshDrawRecord> g_records;

// Byte offsets of the parts of a vertex; -1 where the format has no such part.
struct Layout
{
    UINT size = 0;
    int position = -1, positionSize = 0, normal = -1, psize = -1, diffuse = -1, specular = -1;
    int tex = -1, texCount = 0;
};

// Walks the parts in the fixed order of a Direct3D vertex and adds up their sizes in `at`. XYZ
// with NORMAL and TEX1 puts the normal at 12 and the coordinates at 24, for a size of 32. On
// failure the size stays 0 but some offsets may be set, so the layout must not be used.
bool LayoutOf(DWORD fvf, Layout& l)
{
    l = Layout{};
    UINT at = 0;
    // Formats with blend weights share this mask and are refused by the default case.
    switch (fvf & D3DFVF_POSITION_MASK)
    {
    case D3DFVF_XYZ:
        l.position = int(at);
        l.positionSize = 12;
        break;
    case D3DFVF_XYZRHW:
        l.position = int(at);
        l.positionSize = 16;
        break;
    default:
        return false;
    }
    at += UINT(l.positionSize);
    if (fvf & D3DFVF_NORMAL)
    {
        l.normal = int(at);
        at += 12;
    }
    if (fvf & D3DFVF_PSIZE)
    {
        l.psize = int(at);
        at += 4;
    }
    if (fvf & D3DFVF_DIFFUSE)
    {
        l.diffuse = int(at);
        at += 4;
    }
    if (fvf & D3DFVF_SPECULAR)
    {
        l.specular = int(at);
        at += 4;
    }
    l.texCount = int((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    // The upper 16 bits give the number of coordinates for each texture set, two bits per set, and
    // 0 means two floats; a set bit there would make the 8 bytes per set below wrong.
    if (l.texCount > 8 || (fvf & 0xFFFF0000u) != 0) // only two-dimensional coordinates
        return false;
    if (l.texCount > 0)
        l.tex = int(at);
    at += UINT(l.texCount) * 8;
    const DWORD known = D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE |
                        D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK;
    if (fvf & ~known)
        return false;
    l.size = at;
    return true;
}

class CMesh final : public ID3DXMesh
{
public:
    CMesh(IDirect3DDevice9* device, DWORD options, DWORD fvf, const Layout& layout)
        : m_device(device), m_options(options), m_fvf(fvf), m_layout(layout)
    {
        // The mesh holds a reference on the device for its whole life. The destructor drops it
        // last, after the buffers made from that device.
        m_device->AddRef();
    }
    ~CMesh() override
    {
        SAFE_RELEASE(m_vb);
        SAFE_RELEASE(m_ib);
        m_device->Release();
    }

    // Sizes the arrays; the caller fills them and then calls Upload.
    bool Allocate(DWORD faces, DWORD vertices)
    {
        // Decided before the index array is sized, because IndexSize depends on this option. With
        // 65535 vertices the highest index is 65534 and fits 16 bits.
        if (vertices > 65535)
            m_options |= D3DXMESH_32BIT;
        m_numFaces = faces;
        m_numVertices = vertices;
        m_vertices.assign(size_t(vertices) * m_layout.size, 0);
        m_indices.assign(size_t(faces) * 3 * IndexSize(), 0);
        m_attributes.assign(faces, 0);
        m_table.clear();
        m_sorted = false;
        return true;
    }

    uint8_t* Vertex(DWORD i) { return m_vertices.data() + size_t(i) * m_layout.size; }
    const Layout& GetLayout() const { return m_layout; }
    DWORD* Attributes() { return m_attributes.data(); }

    // `i` counts face corners, so face 5 starts at 15, and it must be below three times the face
    // count. The result is 32-bit whatever the stored width.
    uint32_t Index(size_t i) const
    {
        if (Is32())
        {
            uint32_t v;
            memcpy(&v, m_indices.data() + i * 4, 4);
            return v;
        }
        uint16_t v;
        memcpy(&v, m_indices.data() + i * 2, 2);
        return v;
    }
    void SetIndex(size_t i, uint32_t v)
    {
        if (Is32())
            memcpy(m_indices.data() + i * 4, &v, 4);
        else
        {
            // Loses nothing for a valid index, since Allocate switches to 32 bits when there are
            // more than 65535 vertices.
            const uint16_t s = uint16_t(v);
            memcpy(m_indices.data() + i * 2, &s, 2);
        }
    }

    // Device copies for meshes outside system memory.
    HRESULT Upload()
    {
        const bool systemVb = (m_options & D3DXMESH_VB_SYSTEMMEM) != 0;
        const bool systemIb = (m_options & D3DXMESH_IB_SYSTEMMEM) != 0;
        // A mesh with only one half in system memory still gets both buffers, because DrawSubset
        // uses device buffers only as a pair.
        if (systemVb && systemIb)
            return D3D_OK;
        // One managed flag is enough to put both buffers in the managed pool.
        const D3DPOOL pool = (m_options & (D3DXMESH_VB_MANAGED | D3DXMESH_IB_MANAGED))
                                 ? D3DPOOL_MANAGED
                                 : D3DPOOL_DEFAULT;
        // An existing buffer is kept and only refilled, so its size must still match the array;
        // OptimizeInplace drops a vertex buffer that no longer does.
        if (!m_vb && !m_vertices.empty())
        {
            HRESULT hr = m_device->CreateVertexBuffer(UINT(m_vertices.size()), D3DUSAGE_WRITEONLY,
                                                      m_fvf, pool, &m_vb, nullptr);
            if (FAILED(hr))
                return hr;
        }
        if (!m_ib && !m_indices.empty())
        {
            HRESULT hr = m_device->CreateIndexBuffer(UINT(m_indices.size()), D3DUSAGE_WRITEONLY,
                                                     Is32() ? D3DFMT_INDEX32 : D3DFMT_INDEX16, pool,
                                                     &m_ib, nullptr);
            if (FAILED(hr))
                return hr;
        }
        HRESULT hr = CopyTo(m_vb, m_vertices);
        return SUCCEEDED(hr) ? CopyTo(m_ib, m_indices) : hr;
    }

    // ---- ID3DXMesh ----

    HRESULT DrawSubset(DWORD attribId) override
    {
        // A sorted mesh has at most one run for an attribute; an unsorted one can have several,
        // each with its own draw call. An attribute without faces draws nothing and still returns
        // D3D_OK.
        std::vector<D3DXATTRIBUTERANGE> runs;
        if (m_sorted)
        {
            for (const auto& r : m_table)
                if (r.AttribId == attribId)
                    runs.push_back(r);
        }
        else
            runs = Runs(attribId);
        DWORD faces = 0;
        for (const auto& r : runs)
        {
            if (r.FaceCount == 0)
                continue;
            HRESULT hr;
            m_device->SetFVF(m_fvf);
            if (m_vb && m_ib)
            {
                m_device->SetStreamSource(0, m_vb, 0, m_layout.size);
                m_device->SetIndices(m_ib);
                // The base vertex is 0 because the indices count from the start of the buffer.
                // VertexStart and VertexCount only tell the device which span of vertices they
                // touch.
                hr = m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, r.VertexStart,
                                                    r.VertexCount, r.FaceStart * 3, r.FaceCount);
                // The device would keep the buffers alive while bound; a device mesh that is
                // released before a reset must leave nothing of the default pool behind.
                m_device->SetStreamSource(0, nullptr, 0, 0);
                m_device->SetIndices(nullptr);
            }
            else
                hr = m_device->DrawIndexedPrimitiveUP(
                    D3DPT_TRIANGLELIST, 0, m_numVertices, r.FaceCount,
                    m_indices.data() + size_t(r.FaceStart) * 3 * IndexSize(),
                    Is32() ? D3DFMT_INDEX32 : D3DFMT_INDEX16, m_vertices.data(), m_layout.size);
            // The first run that fails ends the call, and then nothing is recorded even if earlier
            // runs were drawn.
            if (FAILED(hr))
                return hr;
            faces += r.FaceCount;
        }
        if (g_recordDraws && faces > 0)
        {
            // Filled in right after the draw, while the device still has the transform and
            // material it used. The mesh pointer is stored without a reference, so it identifies
            // the mesh and does not keep it alive.
            qv::test::MeshDrawRecord record{this, attribId, faces, {}, {}};
            m_device->GetTransform(D3DTS_WORLD, &record.world);
            m_device->GetMaterial(&record.material);
            g_records.push_back(record);
        }
        return D3D_OK;
    }

    DWORD GetNumFaces() override { return m_numFaces; }
    DWORD GetNumVertices() override { return m_numVertices; }
    DWORD GetFVF() override { return m_fvf; }
    DWORD GetNumBytesPerVertex() override { return m_layout.size; }
    DWORD GetOptions() override { return m_options; }
    HRESULT GetDevice(LPDIRECT3DDEVICE9* device) override
    {
        if (!device)
            return D3DERR_INVALIDCALL;
        // The caller gets its own reference and must release it; the two buffer getters work the
        // same way.
        m_device->AddRef();
        *device = m_device;
        return D3D_OK;
    }

    HRESULT CloneMeshFVF(DWORD options, DWORD fvf, LPDIRECT3DDEVICE9 device,
                         ID3DXMesh** cloneMesh) override
    {
        if (!cloneMesh)
            return D3DERR_INVALIDCALL;
        *cloneMesh = nullptr;
        // Parts present in both formats are copied and parts new to the target stay zero from
        // Allocate, so cloning XYZ to XYZ with NORMAL gives zero normals. The position sizes must
        // agree, which rules out changing between XYZ and XYZRHW.
        Layout to;
        if (!device || !LayoutOf(fvf, to) || to.positionSize != m_layout.positionSize)
            return D3DERR_INVALIDCALL;
        // A 32-bit source forces a 32-bit clone, as its indices need not fit 16 bits.
        auto* clone =
            new (std::nothrow) CMesh(device, options | (m_options & D3DXMESH_32BIT), fvf, to);
        if (!clone)
            return E_OUTOFMEMORY;
        clone->Allocate(m_numFaces, m_numVertices);
        const Layout& from = m_layout;
        for (DWORD v = 0; v < m_numVertices; ++v)
        {
            const uint8_t* s = Vertex(v);
            uint8_t* d = clone->Vertex(v);
            memcpy(d + to.position, s + from.position, size_t(to.positionSize));
            auto part = [&](int dst, int src, size_t n)
            {
                if (dst >= 0 && src >= 0)
                    memcpy(d + dst, s + src, n);
            };
            part(to.normal, from.normal, 12);
            part(to.psize, from.psize, 4);
            part(to.diffuse, from.diffuse, 4);
            part(to.specular, from.specular, 4);
            // From one coordinate set to two, 8 bytes are copied and the second set stays zero.
            part(to.tex, from.tex, size_t(std::min(to.texCount, from.texCount)) * 8);
        }
        // The widths differ only when the options widen a 16-bit mesh; the indices are then
        // converted one by one.
        if (clone->Is32() == Is32())
            clone->m_indices = m_indices;
        else
            for (size_t i = 0; i < size_t(m_numFaces) * 3; ++i)
                clone->SetIndex(i, Index(i));
        clone->m_attributes = m_attributes;
        // The table stays true for the clone because faces and indices keep their order and
        // values.
        clone->m_table = m_table;
        clone->m_sorted = m_sorted;
        HRESULT hr = clone->Upload();
        if (FAILED(hr))
        {
            clone->Release();
            return hr;
        }
        *cloneMesh = clone;
        return D3D_OK;
    }

    HRESULT GetVertexBuffer(LPDIRECT3DVERTEXBUFFER9* vertexBuffer) override
    {
        // A mesh wholly in system memory has no device buffer, so the call fails for it.
        if (!vertexBuffer || !m_vb)
            return D3DERR_INVALIDCALL;
        m_vb->AddRef();
        *vertexBuffer = m_vb;
        return D3D_OK;
    }
    HRESULT GetIndexBuffer(LPDIRECT3DINDEXBUFFER9* indexBuffer) override
    {
        if (!indexBuffer || !m_ib)
            return D3DERR_INVALIDCALL;
        m_ib->AddRef();
        *indexBuffer = m_ib;
        return D3D_OK;
    }
    // The lock flags are ignored and the pointer leads to the master array, so changes reach the
    // device only at the unlock. It must not be kept across OptimizeInplace, which replaces the
    // array.
    HRESULT LockVertexBuffer(DWORD, LPVOID* data) override
    {
        if (!data)
            return D3DERR_INVALIDCALL;
        *data = m_vertices.data();
        return D3D_OK;
    }
    HRESULT UnlockVertexBuffer() override { return CopyTo(m_vb, m_vertices); }
    // The caller must read the entries as 16-bit or 32-bit numbers according to D3DXMESH_32BIT in
    // GetOptions.
    HRESULT LockIndexBuffer(DWORD, LPVOID* data) override
    {
        if (!data)
            return D3DERR_INVALIDCALL;
        *data = m_indices.data();
        return D3D_OK;
    }
    HRESULT UnlockIndexBuffer() override { return CopyTo(m_ib, m_indices); }
    HRESULT LockAttributeBuffer(DWORD, DWORD** data) override
    {
        if (!data)
            return D3DERR_INVALIDCALL;
        *data = m_attributes.data();
        return D3D_OK;
    }
    HRESULT UnlockAttributeBuffer() override
    {
        m_sorted = false; // attributes may have changed: subsets are found by scanning again
        m_table.clear();
        return D3D_OK;
    }
    HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* tableSize) override
    {
        if (!tableSize)
            return D3DERR_INVALIDCALL;
        // The incoming count is not read, so `table` needs room for all entries; a first call with
        // a null table gives the number. It is 0 while the mesh is not sorted by attribute.
        if (table)
            std::copy(m_table.begin(), m_table.end(), table);
        *tableSize = DWORD(m_table.size());
        return D3D_OK;
    }

    // `adjacency` must have room for three entries per face. The epsilon is ignored.
    HRESULT GenerateAdjacency(FLOAT, DWORD* adjacency) override
    {
        if (!adjacency)
            return D3DERR_INVALIDCALL;
        // Vertices at the same position count as one point (split normals, seams).
        const std::vector<uint32_t> indices = Indices();
        // Positions are read in place inside the vertices, using the vertex size as the stride.
        qv::FaceAdjacency(indices.data(), m_numFaces, m_vertices.data() + m_layout.position,
                          m_numVertices, m_layout.size, adjacency);
        return D3D_OK;
    }

    // Settles a face order and a vertex order first, then rebuilds the arrays from copies of the
    // old ones. The caller's adjacency is ignored. Both remaps run from new to old: entry i holds
    // the former number of face or vertex i.
    HRESULT OptimizeInplace(DWORD flags, const DWORD*, DWORD* adjacencyOut, DWORD* faceRemap,
                            LPD3DXBUFFER* vertexRemap) override
    {
        if (vertexRemap)
            *vertexRemap = nullptr;
        // Face order: by attribute, keeping the file's order within a subset.
        std::vector<DWORD> faceOrder(m_numFaces);
        std::iota(faceOrder.begin(), faceOrder.end(), 0u);
        // The cache pass works within subsets, so it needs them contiguous as well. Attributes 1,
        // 0, 1, 0 give the face order 1, 3, 0, 2; with none of these flags the order stays as it
        // was.
        if (flags & (D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE | D3DXMESHOPT_STRIPREORDER))
            std::stable_sort(faceOrder.begin(), faceOrder.end(),
                             [&](DWORD a, DWORD b) { return m_attributes[a] < m_attributes[b]; });
        if (flags & D3DXMESHOPT_VERTEXCACHE)
        {
            // Within each subset, faces in an order that reuses recently drawn vertices.
            const std::vector<uint32_t> indices = Indices();
            qv::VertexCacheOrder(indices.data(), m_numVertices, m_attributes.data(),
                                 faceOrder.data(), faceOrder.size());
        }
        // Vertex order: first use by the faces in their new order; unused ones dropped by
        // compaction, else kept at the end.
        std::vector<DWORD> vertexOrder; // new -> old
        // Maps old to new, the inverse of vertexOrder; 0xFFFFFFFF marks a vertex that no face has
        // used so far.
        std::vector<DWORD> newIndex(m_numVertices, 0xFFFFFFFFu);
        // D3DXMESHOPT_IGNOREVERTS overrides both other flags: faces may still move, but vertices
        // keep their numbers.
        const bool renumber = (flags & (D3DXMESHOPT_COMPACT | D3DXMESHOPT_VERTEXCACHE)) != 0 &&
                              (flags & D3DXMESHOPT_IGNOREVERTS) == 0;
        if (renumber)
        {
            // Faces (5, 2, 7) and (2, 7, 9) number the vertices 5, 2, 7, 9 as 0, 1, 2, 3 and so
            // become (0, 1, 2) and (1, 2, 3).
            for (DWORD f : faceOrder)
                for (int k = 0; k < 3; ++k)
                {
                    const uint32_t v = Index(size_t(f) * 3 + size_t(k));
                    if (newIndex[v] == 0xFFFFFFFFu)
                    {
                        newIndex[v] = DWORD(vertexOrder.size());
                        vertexOrder.push_back(v);
                    }
                }
            // Without compaction the unused vertices follow in their old order, so the vertex
            // count does not change.
            if (!(flags & D3DXMESHOPT_COMPACT))
                for (DWORD v = 0; v < m_numVertices; ++v)
                    if (newIndex[v] == 0xFFFFFFFFu)
                    {
                        newIndex[v] = DWORD(vertexOrder.size());
                        vertexOrder.push_back(v);
                    }
        }
        else
        {
            vertexOrder.resize(m_numVertices);
            std::iota(vertexOrder.begin(), vertexOrder.end(), 0u);
            std::iota(newIndex.begin(), newIndex.end(), 0u);
        }

        std::vector<uint8_t> vertices(vertexOrder.size() * m_layout.size);
        for (size_t i = 0; i < vertexOrder.size(); ++i)
            memcpy(vertices.data() + i * m_layout.size, Vertex(vertexOrder[i]), m_layout.size);
        std::vector<uint8_t> oldIndices = m_indices;
        const std::vector<DWORD> oldAttributes = m_attributes;
        const bool was32 = Is32();
        // Index reads m_indices, which the loop below overwrites face by face, so the old corners
        // have to come from the copy.
        auto oldIndex = [&](size_t i)
        {
            if (was32)
            {
                uint32_t v;
                memcpy(&v, oldIndices.data() + i * 4, 4);
                return v;
            }
            uint16_t v;
            memcpy(&v, oldIndices.data() + i * 2, 2);
            return uint32_t(v);
        };
        m_vertices.swap(vertices);
        m_numVertices = DWORD(vertexOrder.size());
        for (DWORD f = 0; f < m_numFaces; ++f)
        {
            const DWORD src = faceOrder[f];
            for (int k = 0; k < 3; ++k)
                SetIndex(size_t(f) * 3 + size_t(k),
                         newIndex[oldIndex(size_t(src) * 3 + size_t(k))]);
            m_attributes[f] = oldAttributes[src];
        }
        if (flags & D3DXMESHOPT_ATTRSORT)
        {
            // Built after the rewrite, because RangeOf takes the vertex spans from the new
            // indices.
            m_table = AllRuns();
            m_sorted = true;
        }
        if (faceRemap)
            std::copy(faceOrder.begin(), faceOrder.end(), faceRemap);
        // Computed afresh from the rewritten faces, so it matches their new order and numbers.
        if (adjacencyOut)
            GenerateAdjacency(0, adjacencyOut);
        if (vertexRemap && SUCCEEDED(D3DXCreateBuffer(DWORD(vertexOrder.size() * 4), vertexRemap)))
            memcpy((*vertexRemap)->GetBufferPointer(), vertexOrder.data(), vertexOrder.size() * 4);
        // Device copies follow; a vertex buffer of another size is made again.
        if (m_vb)
        {
            D3DVERTEXBUFFER_DESC desc;
            if (FAILED(m_vb->GetDesc(&desc)) || desc.Size != m_vertices.size())
                SAFE_RELEASE(m_vb);
        }
        // The index buffer needs no such check: face count and index width do not change here, so
        // it is refilled in place.
        return Upload();
    }

private:
    std::vector<uint32_t> Indices() const
    {
        std::vector<uint32_t> out(size_t(m_numFaces) * 3);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = Index(i);
        return out;
    }

    bool Is32() const { return (m_options & D3DXMESH_32BIT) != 0; }
    size_t IndexSize() const { return Is32() ? 4 : 2; }

    // No buffer or no bytes counts as success, so meshes in system memory can unlock without a
    // special case. Locking with size 0 takes the whole buffer, which must be at least as large as
    // `bytes`.
    template <typename Buffer> HRESULT CopyTo(Buffer* buffer, const std::vector<uint8_t>& bytes)
    {
        if (!buffer || bytes.empty())
            return D3D_OK;
        void* p = nullptr;
        HRESULT hr = buffer->Lock(0, 0, &p, 0);
        if (FAILED(hr))
            return hr;
        memcpy(p, bytes.data(), bytes.size());
        return buffer->Unlock();
    }

    // Finds the span of vertices a run of faces uses, gaps included: corners 4, 6, 5 and 6, 4, 9
    // give start 4 and count 9 - 4 + 1 = 6.
    D3DXATTRIBUTERANGE RangeOf(DWORD attrib, DWORD start, DWORD count) const
    {
        uint32_t lo = UINT32_MAX, hi = 0;
        for (size_t i = size_t(start) * 3; i < size_t(start + count) * 3; ++i)
        {
            lo = std::min(lo, Index(i));
            hi = std::max(hi, Index(i));
        }
        // Without this an empty run would report UINT32_MAX as its first vertex.
        if (count == 0)
            lo = hi = 0;
        return {attrib, start, count, lo, count ? hi - lo + 1 : 0};
    }

    // Splits the faces wherever the attribute changes. Attributes 3, 3, 1, 3 give three runs:
    // faces 0 to 1 with 3, face 2 with 1, and face 3 with 3 again.
    std::vector<D3DXATTRIBUTERANGE> AllRuns() const
    {
        std::vector<D3DXATTRIBUTERANGE> runs;
        DWORD f = 0;
        while (f < m_numFaces)
        {
            // The first comparison is of face f with itself, so each run has at least one face and
            // the outer loop moves on.
            DWORD g = f;
            while (g < m_numFaces && m_attributes[g] == m_attributes[f])
                ++g;
            runs.push_back(RangeOf(m_attributes[f], f, g - f));
            f = g;
        }
        return runs;
    }

    // Scans the whole mesh on each call, a cost that DrawSubset avoids once the mesh is sorted.
    std::vector<D3DXATTRIBUTERANGE> Runs(DWORD attrib) const
    {
        std::vector<D3DXATTRIBUTERANGE> runs;
        for (const auto& r : AllRuns())
            if (r.AttribId == attrib)
                runs.push_back(r);
        return runs;
    }

    IDirect3DDevice9* m_device;
    // As the caller gave them, except that Allocate may add D3DXMESH_32BIT, which decides how
    // m_indices is read.
    DWORD m_options;
    DWORD m_fvf;
    Layout m_layout;
    DWORD m_numFaces = 0;
    DWORD m_numVertices = 0;
    // Master copy of the vertices, packed without gaps: m_numVertices times m_layout.size bytes.
    std::vector<uint8_t> m_vertices;
    // Three entries per face, each 2 or 4 bytes wide; read and write them through Index and
    // SetIndex.
    std::vector<uint8_t> m_indices;
    std::vector<DWORD> m_attributes;
    std::vector<D3DXATTRIBUTERANGE> m_table;
    // True while m_table may stand in for a scan of the attributes. An attribute sort sets it, and
    // unlocking the attributes clears it.
    bool m_sorted = false;
    // Device copy of m_vertices; null when both halves of the mesh are in system memory.
    IDirect3DVertexBuffer9* m_vb = nullptr;
    IDirect3DIndexBuffer9* m_ib = nullptr;
};

// Puts everything into one allocation: the array of materials, then the zero-terminated names its
// pointers lead to. Two materials of which one names wood.png need two structs plus 9 bytes. The
// names live only as long as the buffer.
HRESULT MakeMaterialBuffer(const std::vector<qv::XMaterial>& materials, LPD3DXBUFFER* out)
{
    size_t size = materials.size() * sizeof(D3DXMATERIAL);
    for (const auto& m : materials)
        if (!m.textureFile.empty())
            size += m.textureFile.size() + 1;
    HRESULT hr = D3DXCreateBuffer(DWORD(size), out);
    if (FAILED(hr))
        return hr;
    auto* base = static_cast<uint8_t*>((*out)->GetBufferPointer());
    auto* mats = reinterpret_cast<D3DXMATERIAL*>(base);
    char* names = reinterpret_cast<char*>(base + materials.size() * sizeof(D3DXMATERIAL));
    for (size_t i = 0; i < materials.size(); ++i)
    {
        const qv::XMaterial& m = materials[i];
        D3DXMATERIAL& d = mats[i];
        d.MatD3D.Diffuse = {m.diffuse[0], m.diffuse[1], m.diffuse[2], m.diffuse[3]};
        d.MatD3D.Ambient = {0, 0, 0, 0};
        d.MatD3D.Specular = {m.specular[0], m.specular[1], m.specular[2], 1};
        d.MatD3D.Emissive = {m.emissive[0], m.emissive[1], m.emissive[2], 1};
        d.MatD3D.Power = m.power;
        // Stays null for a material without a texture, which takes no space among the names.
        d.pTextureFilename = nullptr;
        if (!m.textureFile.empty())
        {
            memcpy(names, m.textureFile.c_str(), m.textureFile.size() + 1);
            d.pTextureFilename = names;
            names += m.textureFile.size() + 1;
        }
    }
    return D3D_OK;
}

} // namespace

// XYZRHW with DIFFUSE and TEX1 gives 16 + 4 + 8 = 28.
UINT WINAPI D3DXGetFVFVertexSize(DWORD fvf)
{
    Layout l;
    return LayoutOf(fvf, l) ? l.size : 0;
}

namespace
{

// The mesh of a parsed file (`parsed` false: the file did not parse), as the loaders return it.
HRESULT MeshFromData(bool parsed, qv::XMeshData& data, DWORD options, LPDIRECT3DDEVICE9 device,
                     LPD3DXBUFFER* adjacency, LPD3DXBUFFER* materials, DWORD* numMaterials,
                     LPD3DXMESH* mesh)
{
    if (!parsed)
        return D3DXERR_INVALIDDATA;
    // A file that parsed but holds no faces gets an error of its own, distinct from that for a
    // file that did not parse.
    if (data.FaceCount() == 0)
        return D3DXERR_LOADEDMESHASNODATA;

    DWORD fvf = D3DFVF_XYZ;
    if (data.hasNormals)
        fvf |= D3DFVF_NORMAL;
    if (data.hasTexCoords)
        fvf |= D3DFVF_TEX1;
    Layout layout;
    // The result needs no check: the format is put together only from parts that LayoutOf accepts.
    LayoutOf(fvf, layout);
    auto* m = new (std::nothrow) CMesh(device, options, fvf, layout);
    if (!m)
        return E_OUTOFMEMORY;
    const DWORD faces = DWORD(data.FaceCount()), verts = DWORD(data.VertexCount());
    // Must come before the copying below, as it sizes the arrays and settles the index width that
    // SetIndex follows.
    m->Allocate(faces, verts);
    for (DWORD v = 0; v < verts; ++v)
    {
        uint8_t* dst = m->Vertex(v);
        memcpy(dst + layout.position, &data.positions[size_t(v) * 3], 12);
        if (layout.normal >= 0)
            memcpy(dst + layout.normal, &data.normals[size_t(v) * 3], 12);
        if (layout.tex >= 0)
            memcpy(dst + layout.tex, &data.texCoords[size_t(v) * 2], 8);
    }
    for (size_t i = 0; i < data.indices.size(); ++i)
        m->SetIndex(i, data.indices[i]);
    // The target has one entry per face, so the parsed attributes must not outnumber the faces.
    std::copy(data.attributes.begin(), data.attributes.end(), m->Attributes());
    HRESULT hr = m->Upload();
    if (SUCCEEDED(hr) && adjacency)
    {
        hr = D3DXCreateBuffer(faces * 3 * sizeof(DWORD), adjacency);
        if (SUCCEEDED(hr))
            m->GenerateAdjacency(0, static_cast<DWORD*>((*adjacency)->GetBufferPointer()));
    }
    if (SUCCEEDED(hr) && materials && !data.materials.empty())
        hr = MakeMaterialBuffer(data.materials, materials);
    // A late failure, say in the material buffer, also takes back what was already made. Releasing
    // the outputs relies on the caller having set them to null beforehand.
    if (FAILED(hr))
    {
        if (adjacency)
            SAFE_RELEASE(*adjacency);
        if (materials)
            SAFE_RELEASE(*materials);
        m->Release();
        return hr;
    }
    if (numMaterials)
        *numMaterials = DWORD(data.materials.size());
    *mesh = m;
    return D3D_OK;
}

// Every output cleared, as each loader does first.
void ClearOutputs(LPD3DXBUFFER* adjacency, LPD3DXBUFFER* materials, LPD3DXBUFFER* effectInstances,
                  DWORD* numMaterials, LPD3DXMESH* mesh)
{
    if (mesh)
        *mesh = nullptr;
    if (adjacency)
        *adjacency = nullptr;
    if (materials)
        *materials = nullptr;
    if (effectInstances)
        *effectInstances = nullptr;
    if (numMaterials)
        *numMaterials = 0;
}

} // namespace

HRESULT WINAPI D3DXLoadMeshFromXInMemory(LPCVOID memory, DWORD size, DWORD options,
                                         LPDIRECT3DDEVICE9 device, LPD3DXBUFFER* adjacency,
                                         LPD3DXBUFFER* materials, LPD3DXBUFFER* effectInstances,
                                         DWORD* numMaterials, LPD3DXMESH* mesh)
{
    // Comes before the argument check, so a refused call also leaves every given output empty.
    ClearOutputs(adjacency, materials, effectInstances, numMaterials, mesh);
    if (!memory || !device || !mesh)
        return D3DERR_INVALIDCALL;
    qv::XMeshData data;
    const bool parsed = qv::ParseXFile(static_cast<const uint8_t*>(memory), size, data);
    return MeshFromData(parsed, data, options, device, adjacency, materials, numMaterials, mesh);
}

HRESULT WINAPI D3DXLoadMeshFromXA(LPCSTR filename, DWORD options, LPDIRECT3DDEVICE9 device,
                                  LPD3DXBUFFER* adjacency, LPD3DXBUFFER* materials,
                                  LPD3DXBUFFER* effectInstances, DWORD* numMaterials,
                                  LPD3DXMESH* mesh)
{
    if (mesh)
        *mesh = nullptr;
    if (!filename || !device || !mesh)
        return D3DERR_INVALIDCALL;
    // A file parsed ahead by a prefetch: the same steps as reading it now would take.
    qv::XMeshData data;
    bool parsed = false;
    // A hit is used even when `parsed` says the file was bad; MeshFromData then returns the error
    // without the file being read again.
    if (qv::TakePrefetchedXFile(filename, parsed, data))
    {
        ClearOutputs(adjacency, materials, effectInstances, numMaterials, mesh);
        return MeshFromData(parsed, data, options, device, adjacency, materials, numMaterials,
                            mesh);
    }
    std::vector<uint8_t> bytes;
    // Any read failure is reported as not found, also that of a file above the loaders' size
    // limit.
    if (!qv::ReadWholeFile(filename, bytes))
        return D3DERR_NOTFOUND;
    // The size limit of 256 MB keeps the byte count within a DWORD.
    return D3DXLoadMeshFromXInMemory(bytes.data(), DWORD(bytes.size()), options, device, adjacency,
                                     materials, effectInstances, numMaterials, mesh);
}

namespace qv::test
{

// Clears the list when stopping as well as when starting, so the records must be taken before
// recording is switched off.
void RecordMeshDraws(bool record)
{
    g_recordDraws = record;
    g_records.clear();
}

// The swap empties the shared list, so each call returns only the draws since the previous one;
// recording itself goes on.
std::vector<MeshDrawRecord> TakeMeshDraws()
{
    std::vector<MeshDrawRecord> out;
    out.swap(g_records);
    return out;
}

} // namespace qv::test
