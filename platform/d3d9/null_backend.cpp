// The null backend: nothing is drawn; Clear fills an in-memory back buffer so frames read back.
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
        m_back.assign((size_t)m_w * m_h, 0xFF000000u);
        m_front.clear();
        return true;
    }

    void Clear(const SState& s, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
               float, DWORD) override
    {
        if (!(flags & D3DCLEAR_TARGET))
            return;
        const D3DVIEWPORT9& vp = s.viewport;
        D3DRECT whole = {(LONG)vp.X, (LONG)vp.Y, (LONG)(vp.X + vp.Width), (LONG)(vp.Y + vp.Height)};
        if (count == 0)
        {
            Fill(whole, color);
            return;
        }
        for (DWORD i = 0; i < count; ++i)
        {
            D3DRECT r = {std::max(rects[i].x1, whole.x1), std::max(rects[i].y1, whole.y1),
                         std::min(rects[i].x2, whole.x2), std::min(rects[i].y2, whole.y2)};
            Fill(r, color);
        }
    }

    void Draw(const SState&, const SDraw&) override {}

    void Present() override { m_front = m_back; }

    bool WindowInactive() override { return false; }

    bool ReadFrame(std::vector<uint32_t>& argb, int& w, int& h) override
    {
        if (m_front.empty())
            return false;
        argb = m_front;
        w = m_w;
        h = m_h;
        return true;
    }

private:
    void Fill(const D3DRECT& r, D3DCOLOR color)
    {
        for (LONG y = std::max(0, r.y1); y < std::min<LONG>(m_h, r.y2); ++y)
            for (LONG x = std::max(0, r.x1); x < std::min<LONG>(m_w, r.x2); ++x)
                m_back[(size_t)y * m_w + x] = color;
    }

    int m_w = 0, m_h = 0;
    std::vector<uint32_t> m_back, m_front;
};
} // namespace

std::shared_ptr<CBackend> CreateNullBackend()
{
    return std::make_shared<CNullBackend>();
}
} // namespace qv::d3d9
