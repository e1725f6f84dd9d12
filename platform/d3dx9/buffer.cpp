/*
 * Hands out zero-filled byte blocks of fixed size behind the ID3DXBuffer interface;
 * D3DXCreateBuffer is the only way to make one, as the class is local here.
 */
#include "platform/d3dx9/d3dx9core.h"

#include <new>

namespace
{

class CBuffer final : public ID3DXBuffer
{
public:
    explicit CBuffer(DWORD size) : m_bytes(size, 0) {}
    // Null for a zero-byte buffer.
    LPVOID GetBufferPointer() override { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    DWORD GetBufferSize() override { return DWORD(m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
};

} // namespace

HRESULT WINAPI D3DXCreateBuffer(DWORD numBytes, LPD3DXBUFFER* buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = new (std::nothrow) CBuffer(numBytes);
    return *buffer ? D3D_OK : E_OUTOFMEMORY;
}
