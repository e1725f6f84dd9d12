/*
 * Queues textured screen-space quads and sends them to a Direct3D 9 device in as few draw calls as
 * their order allows. Begin opens a batch; both Draw overloads turn their arguments into a local
 * matrix and pass it to Queue, which transforms the corners on the CPU and keeps the quad. Nothing
 * is drawn until Flush or End, where neighbours with the same texture are merged and device state
 * is saved, set and put back as the Begin flags ask. With recording on, Queue also notes each quad
 * in a list that the test functions drain.
 */
#include "platform/d3dx9/d3dx9core.h"

#include <cmath>

namespace
{

bool g_recordDraws = false;
std::vector<qv::test::SpriteDrawRecord> g_records;

// The device reads these as raw bytes, so the members must stay in the order kSpriteFvf implies:
// position with rhw, diffuse colour, one texture coordinate pair. Being pretransformed, they skip
// the device's own matrices.
struct SpriteVertex
{
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kSpriteFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// 16 bytes of position, 4 of colour and 8 of texture coordinates; padding would break the stride
// handed to DrawPrimitiveUP.
static_assert(sizeof(SpriteVertex) == 28);

struct Quad
{
    IDirect3DTexture9* texture; // referenced while queued
    SpriteVertex v[4];          // top-left, top-right, bottom-right, bottom-left
};

// The device state a batch changes, saved at Begin and put back at End.
const D3DRENDERSTATETYPE kRenderStates[] = {
    D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,       D3DRS_DESTBLEND,    D3DRS_BLENDOP,
    D3DRS_ALPHATESTENABLE,  D3DRS_ALPHAREF,       D3DRS_ALPHAFUNC,    D3DRS_CULLMODE,
    D3DRS_LIGHTING,         D3DRS_ZENABLE,        D3DRS_ZWRITEENABLE, D3DRS_FOGENABLE,
    D3DRS_FILLMODE,         D3DRS_SPECULARENABLE,
};
struct StageState
{
    DWORD stage;
    D3DTEXTURESTAGESTATETYPE type;
    DWORD value;
};
// Stage 0 multiplies texture by vertex colour, for colour and alpha alike, and stage 1 ends the
// chain. Entry i also names the state kept in m_savedStage[i], so one table serves saving, setting
// and restoring.
const StageState kStageStates[] = {
    {0, D3DTSS_COLOROP, D3DTOP_MODULATE}, {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE}, {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_TEXCOORDINDEX, 0},         {0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
    {1, D3DTSS_COLOROP, D3DTOP_DISABLE},  {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
};
struct SamplerState
{
    D3DSAMPLERSTATETYPE type;
    DWORD value;
};
const SamplerState kSamplerStates[] = {
    {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
    {D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},   {D3DSAMP_MINFILTER, D3DTEXF_LINEAR},
    {D3DSAMP_MIPFILTER, D3DTEXF_LINEAR},
};

class CSprite final : public ID3DXSprite
{
public:
    explicit CSprite(IDirect3DDevice9* device) : m_device(device)
    {
        m_device->AddRef();
        D3DXMatrixIdentity(&m_transform);
    }
    ~CSprite() override
    {
        // Quads never flushed still hold texture references; they go before the device reference
        // does.
        ClearQueue();
        m_device->Release();
    }

    HRESULT GetDevice(LPDIRECT3DDEVICE9* device) override
    {
        if (!device)
            return D3DERR_INVALIDCALL;
        m_device->AddRef();
        *device = m_device;
        return D3D_OK;
    }
    HRESULT GetTransform(D3DXMATRIX* transform) override
    {
        if (!transform)
            return D3DERR_INVALIDCALL;
        *transform = m_transform;
        return D3D_OK;
    }
    HRESULT SetTransform(const D3DXMATRIX* transform) override
    {
        if (!transform)
            return D3DERR_INVALIDCALL;
        // Affects later Draw calls only: quads already queued had their corners transformed with
        // the matrix of that moment.
        m_transform = *transform;
        return D3D_OK;
    }

    HRESULT Begin(DWORD flags) override
    {
        if (m_inBatch)
            return D3DERR_INVALIDCALL;
        m_flags = flags;
        m_inBatch = true;
        m_draws = 0;
        return D3D_OK;
    }

    HRESULT Draw(LPDIRECT3DTEXTURE9 texture, const RECT* sourceRect, const D3DXVECTOR3* center,
                 const D3DXVECTOR3* position, D3DCOLOR color) override
    {
        const float cx = center ? center->x : 0, cy = center ? center->y : 0;
        const float px = position ? position->x : 0, py = position ? position->y : 0;
        // Corner c of the rectangle lands at (c - centre + position) * transform.
        D3DXMATRIX local;
        // With centre (16, 16) and position (100, 50) this moves by (84, 34), so the rectangle's
        // top-left corner lands there under an identity transform.
        D3DXMatrixTranslation(&local, px - cx, py - cy, 0);
        return Queue(texture, sourceRect, local, color);
    }

    HRESULT Draw(LPDIRECT3DTEXTURE9 texture, const RECT* sourceRect, const D3DXVECTOR2* scaling,
                 const D3DXVECTOR2* rotationCenter, FLOAT rotation, const D3DXVECTOR2* translation,
                 D3DCOLOR color) override
    {
        const float sx = scaling ? scaling->x : 1, sy = scaling ? scaling->y : 1;
        const float rx = rotationCenter ? rotationCenter->x : 0;
        const float ry = rotationCenter ? rotationCenter->y : 0;
        const float tx = translation ? translation->x : 0, ty = translation ? translation->y : 0;
        const float c = std::cos(rotation), s = std::sin(rotation);
        // Scale, then turn about the centre (row vectors: x' = x c - y s, y' = x s + y c), then
        // move.
        D3DXMATRIX local;
        D3DXMatrixIdentity(&local);
        local._11 = sx * c;
        local._12 = sx * s;
        local._21 = -sy * s;
        local._22 = sy * c;
        // The translation keeps the centre fixed under the turn. For a quarter turn about (16,
        // 16), c = 0 and s = 1 give 32 + tx and 0 + ty; the point (16, 16) at scale 1 then maps to
        // (16 + tx, 16 + ty). Scaling comes first, so the centre is in scaled units.
        local._41 = rx - (rx * c - ry * s) + tx;
        local._42 = ry - (rx * s + ry * c) + ty;
        return Queue(texture, sourceRect, local, color);
    }

    HRESULT Flush() override
    {
        if (!m_inBatch)
            return D3DERR_INVALIDCALL;
        if (m_queue.empty())
            return D3D_OK;
        const bool modify = (m_flags & D3DXSPRITE_DONOTMODIFY_RENDERSTATE) == 0;
        const bool save = (m_flags & D3DXSPRITE_DONOTSAVESTATE) == 0;
        // Must come before SetBatchState and SetFVF, or the batch's own values would be saved as
        // the caller's.
        if (save)
            SaveState();
        if (modify)
            SetBatchState();
        m_device->SetFVF(kSpriteFvf);
        HRESULT result = D3D_OK;
        std::vector<SpriteVertex> verts;
        size_t i = 0;
        // Only neighbours are merged, so quads keep their drawing order where they overlap:
        // textures A, A, B, A make three draws, not two.
        while (i < m_queue.size())
        {
            IDirect3DTexture9* tex = m_queue[i].texture;
            verts.clear();
            size_t j = i;
            for (; j < m_queue.size() && m_queue[j].texture == tex; ++j)
            {
                const SpriteVertex* v = m_queue[j].v;
                // Two triangles sharing the diagonal from top-left to bottom-right; two quads thus
                // give 12 vertices and a primitive count of 4.
                const SpriteVertex tri[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
                verts.insert(verts.end(), tri, tri + 6);
            }
            m_device->SetTexture(0, tex);
            HRESULT hr = m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(verts.size() / 3),
                                                   verts.data(), sizeof(SpriteVertex));
            // A failed draw does not stop the runs after it; the last failure is what the caller
            // gets.
            if (FAILED(hr))
                result = hr;
            ++m_draws;
            i = j;
        }
        ClearQueue();
        if (save)
            RestoreState();
        return result;
    }

    HRESULT End() override
    {
        if (!m_inBatch)
            return D3DERR_INVALIDCALL;
        HRESULT hr = Flush();
        // Cleared after Flush, which refuses to run outside a batch. The batch closes even when a
        // draw failed.
        m_inBatch = false;
        return hr;
    }

    HRESULT OnLostDevice() override
    {
        if (m_inBatch)
            End();
        return D3D_OK;
    }
    HRESULT OnResetDevice() override { return D3D_OK; }

private:
    HRESULT Queue(IDirect3DTexture9* texture, const RECT* sourceRect, const D3DXMATRIX& local,
                  D3DCOLOR color)
    {
        if (!m_inBatch || !texture)
            return D3DERR_INVALIDCALL;
        D3DSURFACE_DESC desc;
        // The size of level 0 divides the texture coordinates below, so an empty one is refused.
        if (FAILED(texture->GetLevelDesc(0, &desc)) || desc.Width == 0 || desc.Height == 0)
            return D3DERR_INVALIDCALL;
        RECT r = sourceRect ? *sourceRect : RECT{0, 0, LONG(desc.Width), LONG(desc.Height)};
        D3DXMATRIX m;
        D3DXMatrixMultiply(&m, &local, &m_transform);
        const float w = float(r.right - r.left), h = float(r.bottom - r.top);
        const float cornerX[4] = {0, w, w, 0}, cornerY[4] = {0, 0, h, h};
        // Right and bottom are exclusive: columns 32 to 64 of a 128 wide texture give u from 0.25
        // to 0.5.
        const float u0 = float(r.left) / float(desc.Width), u1 = float(r.right) / float(desc.Width);
        const float v0 = float(r.top) / float(desc.Height),
                    v1 = float(r.bottom) / float(desc.Height);
        const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
        Quad q;
        q.texture = texture;
        texture->AddRef();
        qv::test::SpriteDrawRecord rec{texture, r, {}, {}, color, m_draws};
        for (int k = 0; k < 4; ++k)
        {
            const float x = cornerX[k] * m._11 + cornerY[k] * m._21 + m._41;
            const float y = cornerX[k] * m._12 + cornerY[k] * m._22 + m._42;
            // Recorded before the half-pixel shift, so records hold the coordinates as the
            // caller's numbers give them.
            rec.x[k] = x;
            rec.y[k] = y;
            // Pixel centres lie on whole coordinates: the quad's edges sit half a pixel before.
            q.v[k] = SpriteVertex{x - 0.5f, y - 0.5f, 0.0f, 1.0f, color, us[k], vs[k]};
        }
        m_queue.push_back(q);
        if (g_recordDraws)
        {
            // The batch number is the draw this quad will go out in.
            int batch = m_draws;
            // The new quad is already in the queue, so its own texture change counts: with 2 draws
            // made and textures A, A, B queued, B's quad gets batch 3.
            for (size_t k = 1; k < m_queue.size(); ++k)
                batch += m_queue[k].texture != m_queue[k - 1].texture;
            rec.batch = batch;
            g_records.push_back(rec);
        }
        return D3D_OK;
    }

    void ClearQueue()
    {
        for (Quad& q : m_queue)
            q.texture->Release();
        m_queue.clear();
    }

    void SaveState()
    {
        for (size_t i = 0; i < std::size(kRenderStates); ++i)
            m_device->GetRenderState(kRenderStates[i], &m_savedRender[i]);
        for (size_t i = 0; i < std::size(kStageStates); ++i)
            m_device->GetTextureStageState(kStageStates[i].stage, kStageStates[i].type,
                                           &m_savedStage[i]);
        for (size_t i = 0; i < std::size(kSamplerStates); ++i)
            m_device->GetSamplerState(0, kSamplerStates[i].type, &m_savedSampler[i]);
        m_device->GetFVF(&m_savedFvf);
        // Starts null so that RestoreState has nothing to release if GetTexture stores none; a
        // texture it does return carries a reference.
        m_savedTexture = nullptr;
        m_device->GetTexture(0, &m_savedTexture);
    }

    void SetBatchState()
    {
        // In the order of kRenderStates. The alpha test drops pixels whose alpha is 0, since only
        // values greater than the reference 0 pass.
        const DWORD values[] = {TRUE,
                                D3DBLEND_SRCALPHA,
                                D3DBLEND_INVSRCALPHA,
                                D3DBLENDOP_ADD,
                                TRUE,
                                0,
                                D3DCMP_GREATER,
                                D3DCULL_NONE,
                                FALSE,
                                D3DZB_FALSE,
                                FALSE,
                                FALSE,
                                D3DFILL_SOLID,
                                FALSE};
        static_assert(std::size(values) == std::size(kRenderStates));
        // The first four are the blending, which only D3DXSPRITE_ALPHABLEND sets.
        const size_t first = (m_flags & D3DXSPRITE_ALPHABLEND) ? 0 : 4;
        for (size_t i = first; i < std::size(kRenderStates); ++i)
            m_device->SetRenderState(kRenderStates[i], values[i]);
        for (const StageState& s : kStageStates)
            m_device->SetTextureStageState(s.stage, s.type, s.value);
        for (const SamplerState& s : kSamplerStates)
            m_device->SetSamplerState(0, s.type, s.value);
        m_device->SetVertexShader(nullptr);
        m_device->SetPixelShader(nullptr);
    }

    void RestoreState()
    {
        for (size_t i = 0; i < std::size(kRenderStates); ++i)
            m_device->SetRenderState(kRenderStates[i], m_savedRender[i]);
        for (size_t i = 0; i < std::size(kStageStates); ++i)
            m_device->SetTextureStageState(kStageStates[i].stage, kStageStates[i].type,
                                           m_savedStage[i]);
        for (size_t i = 0; i < std::size(kSamplerStates); ++i)
            m_device->SetSamplerState(0, kSamplerStates[i].type, m_savedSampler[i]);
        m_device->SetFVF(m_savedFvf);
        m_device->SetTexture(0, m_savedTexture);
        // Released after SetTexture, when the device holds a reference of its own.
        if (m_savedTexture)
            m_savedTexture->Release();
        m_savedTexture = nullptr;
    }

    IDirect3DDevice9* m_device;
    D3DXMATRIX m_transform;
    DWORD m_flags = 0;
    bool m_inBatch = false;
    int m_draws = 0;
    std::vector<Quad> m_queue;
    DWORD m_savedRender[std::size(kRenderStates)] = {};
    DWORD m_savedStage[std::size(kStageStates)] = {};
    DWORD m_savedSampler[std::size(kSamplerStates)] = {};
    DWORD m_savedFvf = 0;
    IDirect3DBaseTexture9* m_savedTexture = nullptr;
};

} // namespace

// The output is set to null before the device is checked, so a refused call with a valid pointer
// leaves no stale sprite.
HRESULT WINAPI D3DXCreateSprite(LPDIRECT3DDEVICE9 device, LPD3DXSPRITE* sprite)
{
    if (!sprite)
        return D3DERR_INVALIDCALL;
    *sprite = nullptr;
    if (!device)
        return D3DERR_INVALIDCALL;
    *sprite = new CSprite(device);
    return D3D_OK;
}

namespace qv::test
{

void RecordSpriteDraws(bool record)
{
    g_recordDraws = record;
    g_records.clear();
}

std::vector<SpriteDrawRecord> TakeSpriteDraws()
{
    std::vector<SpriteDrawRecord> out;
    // Swapping empties the shared list but leaves recording on or off as it was.
    out.swap(g_records);
    return out;
}

} // namespace qv::test
