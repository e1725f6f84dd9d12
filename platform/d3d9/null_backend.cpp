// The null backend: nothing is drawn; clears are remembered so frames read back.
#include "platform/d3d9/internal.h"

#include <algorithm>

namespace qv::d3d9
{
namespace
{
class CNullBackend : public CBackend
{
public:
    bool Init(HWND, const D3DPRESENT_PARAMETERS& pp) override { return Reset(pp); }

    bool Reset(const D3DPRESENT_PARAMETERS& pp) override
    {
        m_w = (int)std::max(1u, pp.BackBufferWidth);
        m_h = (int)std::max(1u, pp.BackBufferHeight);
        m_back.clear();
        m_front.clear();
        m_presented = false;
        return true;
    }

    // Clears are kept as a list and only painted when a frame is read back, so that tests
    // running thousands of frames do not fill a back buffer each time.
    void Clear(const SState& s, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
               float, DWORD) override
    {
        if (!(flags & D3DCLEAR_TARGET))
            return;
        const D3DVIEWPORT9& vp = s.viewport;
        D3DRECT whole = {(LONG)vp.X, (LONG)vp.Y, (LONG)(vp.X + vp.Width), (LONG)(vp.Y + vp.Height)};
        for (DWORD i = 0; i < std::max<DWORD>(count, 1); ++i)
        {
            D3DRECT r = whole;
            if (count)
                r = {std::max(rects[i].x1, whole.x1), std::max(rects[i].y1, whole.y1),
                     std::min(rects[i].x2, whole.x2), std::min(rects[i].y2, whole.y2)};
            if (r.x1 <= 0 && r.y1 <= 0 && r.x2 >= m_w && r.y2 >= m_h)
                m_back.clear(); // covers everything before it
            if (m_back.size() < 4096)
                m_back.push_back({r, color});
        }
    }

    void Draw(const SState&, const SDraw&) override {}

    void Present() override
    {
        m_front = m_back;
        m_presented = true;
    }

    bool WindowInactive() override { return false; }

    bool ReadFrame(std::vector<uint32_t>& argb, int& w, int& h) override
    {
        if (!m_presented)
            return false;
        w = m_w;
        h = m_h;
        argb.assign((size_t)m_w * m_h, 0xFF000000u);
        for (const auto& op : m_front)
        {
            const D3DRECT& r = op.rect;
            for (LONG y = std::max(0, r.y1); y < std::min<LONG>(m_h, r.y2); ++y)
                for (LONG x = std::max(0, r.x1); x < std::min<LONG>(m_w, r.x2); ++x)
                    argb[(size_t)y * m_w + x] = op.color;
        }
        return true;
    }

private:
    struct SFill
    {
        D3DRECT rect;
        D3DCOLOR color;
    };
    int m_w = 0, m_h = 0;
    bool m_presented = false;
    std::vector<SFill> m_back, m_front;
};
} // namespace

std::shared_ptr<CBackend> CreateNullBackend()
{
    return std::make_shared<CNullBackend>();
}
} // namespace qv::d3d9
