#include "platform/d3dx9/d3dx9tex.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/d3d9/ondemand.h"
#include "platform/d3dx9/fileio.h"
#include "platform/d3dx9/image.h"
#include "platform/d3dx9/texture_prefetch.h"

namespace
{

bool IsFileSize(UINT v)
{
    return v == 0 || v == D3DX_DEFAULT || v == D3DX_DEFAULT_NONPOW2;
}

D3DFORMAT FileFormat(const qv::ImageHeader& h)
{
    if (h.kind == qv::ImageKind::Jpeg)
        return h.grey ? D3DFMT_L8 : D3DFMT_X8R8G8B8;
    if (h.palette)
        return D3DFMT_P8;
    if (h.grey)
        return h.hasAlpha ? D3DFMT_A8L8 : D3DFMT_L8;
    return h.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_R8G8B8;
}

void FillInfo(const qv::ImageHeader& h, D3DXIMAGE_INFO* info)
{
    if (!info)
        return;
    info->Width = UINT(h.width);
    info->Height = UINT(h.height);
    info->Depth = 1;
    info->MipLevels = 1;
    info->Format = FileFormat(h);
    info->ResourceType = D3DRTYPE_TEXTURE;
    info->ImageFileFormat = h.kind == qv::ImageKind::Png ? D3DXIFF_PNG : D3DXIFF_JPG;
}

// Nearest texel resampling to a size asked for explicitly.
qv::Image Resample(const qv::Image& src, int w, int h)
{
    qv::Image out;
    out.width = w;
    out.height = h;
    out.argb.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y)
    {
        const int sy = int(int64_t(y) * src.height / h);
        for (int x = 0; x < w; ++x)
            out.argb[size_t(y) * w + x] =
                src.argb[size_t(sy) * src.width + size_t(int64_t(x) * src.width / w)];
    }
    return out;
}

// Next level down, from `src` (sw x sh texels) into `dst`: each texel the mean of the 2x2 texels
// above it (of the one row or column a side of 1 has), rounded half up. The four channels are
// summed at once, each in a 16-bit lane of a 64-bit word.
void HalfLevel(const uint8_t* src, size_t srcPitch, int sw, int sh, uint8_t* dst, size_t dstPitch)
{
    const int dw = sw > 1 ? sw / 2 : 1, dh = sh > 1 ? sh / 2 : 1;
    const int nextX = sw > 1 ? 1 : 0;
    const size_t nextRow = sh > 1 ? srcPitch : 0;
    auto spread = [](uint32_t v)
    {
        const uint64_t w = v;
        return ((w | (w << 24)) & 0x00FF00FF00FF00FFull); // b,r at 0,32 / g,a at 16,48
    };
    for (int y = 0; y < dh; ++y)
    {
        const uint8_t* row = src + size_t(y) * (nextRow * 2);
        const auto* r0 = reinterpret_cast<const uint32_t*>(row);
        const auto* r1 = reinterpret_cast<const uint32_t*>(row + nextRow);
        auto* out = reinterpret_cast<uint32_t*>(dst + size_t(y) * dstPitch);
        for (int x = 0; x < dw; ++x)
        {
            const int x0 = x * 2, x1 = x0 + nextX;
            const uint64_t sum = spread(r0[x0]) + spread(r0[x1]) + spread(r1[x0]) + spread(r1[x1]) +
                                 0x0002000200020002ull;
            const uint64_t q = (sum >> 2) & 0x00FF00FF00FF00FFull;
            out[x] = uint32_t(q | (q >> 24));
        }
    }
}

UINT FullChain(int w, int h)
{
    UINT levels = 1;
    while (w > 1 || h > 1)
    {
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        ++levels;
    }
    return levels;
}

// How the decoded file becomes the texture's levels.
struct SLevelRecipe
{
    int width, height; // of level 0
    D3DCOLOR colorKey;
    bool opaque;
};

// Every level of the texture from the decoded file: resampled to level 0's size, keyed (a key of
// 0 changes nothing), each level below the 2x2 mean of the one above. Colour channels average
// apart from alpha, so an opaque texture's levels can come from level 0 made opaque.
void WriteLevels(IDirect3DTexture9* tex, qv::Image image, const SLevelRecipe& r)
{
    if (r.width != image.width || r.height != image.height)
        image = Resample(image, r.width, r.height);
    D3DLOCKED_RECT above;
    if (FAILED(tex->LockRect(0, &above, nullptr, 0)))
        return;
    const uint32_t key = r.colorKey, alpha = r.opaque ? 0xFF000000u : 0;
    for (int y = 0; y < image.height; ++y)
    {
        const uint32_t* src = image.argb.data() + size_t(y) * image.width;
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(above.pBits) +
                                                size_t(y) * size_t(above.Pitch));
        for (int x = 0; x < image.width; ++x) // no branch, so that it vectorises
            row[x] = (src[x] == key ? 0 : src[x]) | alpha;
    }
    image = qv::Image{};
    int w = r.width, h = r.height;
    UINT level = 0;
    for (; level + 1 < tex->GetLevelCount(); ++level)
    {
        D3DLOCKED_RECT below;
        if (FAILED(tex->LockRect(level + 1, &below, nullptr, 0)))
            break;
        HalfLevel(static_cast<const uint8_t*>(above.pBits), size_t(above.Pitch), w, h,
                  static_cast<uint8_t*>(below.pBits), size_t(below.Pitch));
        tex->UnlockRect(level);
        above = below;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    tex->UnlockRect(level);
}

} // namespace

HRESULT WINAPI D3DXGetImageInfoFromFileInMemory(LPCVOID data, UINT size, D3DXIMAGE_INFO* info)
{
    if (!data || !info)
        return D3DERR_INVALIDCALL;
    qv::ImageHeader header;
    if (!qv::ReadImageHeader(static_cast<const uint8_t*>(data), size, header))
        return D3DXERR_INVALIDDATA;
    FillInfo(header, info);
    return D3D_OK;
}

HRESULT WINAPI D3DXGetImageInfoFromFileA(LPCSTR file, D3DXIMAGE_INFO* info)
{
    if (!file || !info)
        return D3DERR_INVALIDCALL;
    std::vector<uint8_t> bytes;
    if (!qv::ReadWholeFile(file, bytes))
        return D3DERR_NOTFOUND;
    return D3DXGetImageInfoFromFileInMemory(bytes.data(), UINT(bytes.size()), info);
}

namespace
{

// The texture of a whole file in memory. `verdict` is what a check ahead found for these bytes
// (1 decodes, 0 does not, -1 not known: decoded here).
HRESULT CreateFromFile(LPDIRECT3DDEVICE9 device, std::shared_ptr<const std::vector<uint8_t>> file,
                       int verdict, UINT width, UINT height, UINT mipLevels, DWORD usage,
                       D3DFORMAT format, D3DPOOL pool, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo,
                       LPDIRECT3DTEXTURE9* texture)
{
    const uint8_t* bytes = file->data();
    const size_t size = file->size();
    qv::ImageHeader header;
    if (!qv::ReadImageHeader(bytes, size, header))
        return D3DXERR_INVALIDDATA;
    // The whole file is decoded now (or was, ahead) so that a damaged one fails at this call;
    // the texels are decoded again when the texture first needs them.
    if (verdict < 0)
        verdict = qv::CheckImage(bytes, size) ? 1 : 0;
    if (verdict == 0)
        return D3DXERR_INVALIDDATA;

    const int w = IsFileSize(width) ? header.width : int(std::min<UINT>(width, qv::kMaxImageSide));
    const int h =
        IsFileSize(height) ? header.height : int(std::min<UINT>(height, qv::kMaxImageSide));

    const UINT full = FullChain(w, h);
    UINT levels = (mipLevels == 0 || mipLevels == D3DX_DEFAULT) ? full
                  : mipLevels == D3DX_FROM_FILE                 ? 1
                                                                : std::min(mipLevels, full);
    const bool opaque = format == D3DFMT_X8R8G8B8;
    const D3DFORMAT texFormat = opaque ? D3DFMT_X8R8G8B8 : D3DFMT_A8R8G8B8;

    const SLevelRecipe recipe{w, h, colorKey, opaque};
    auto write = [file, recipe](IDirect3DTexture9* tex)
    {
        qv::Image image;
        if (qv::DecodeImage(file->data(), file->size(), image))
            WriteLevels(tex, std::move(image), recipe);
    };
    IDirect3DTexture9* tex = nullptr;
    const HRESULT hr = qv::d3d9::CreateTextureOnDemand(device, UINT(w), UINT(h), levels, usage,
                                                       texFormat, pool, write, &tex);
    if (FAILED(hr) || !tex)
        return FAILED(hr) ? hr : E_FAIL;
    FillInfo(header, srcInfo);
    *texture = tex;
    return D3D_OK;
}

} // namespace

HRESULT WINAPI D3DXCreateTextureFromFileInMemoryEx(
    LPDIRECT3DDEVICE9 device, LPCVOID data, UINT size, UINT width, UINT height, UINT mipLevels,
    DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
    D3DXIMAGE_INFO* srcInfo, PALETTEENTRY* palette, LPDIRECT3DTEXTURE9* texture)
{
    if (texture)
        *texture = nullptr;
    if (!device || !data || !texture)
        return D3DERR_INVALIDCALL;
    const auto* bytes = static_cast<const uint8_t*>(data);
    return CreateFromFile(device, std::make_shared<const std::vector<uint8_t>>(bytes, bytes + size),
                          -1, width, height, mipLevels, usage, format, pool, colorKey, srcInfo,
                          texture);
}

HRESULT WINAPI D3DXCreateTextureFromFileExA(LPDIRECT3DDEVICE9 device, LPCSTR file, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage,
                                            D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                            DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* srcInfo, PALETTEENTRY* palette,
                                            LPDIRECT3DTEXTURE9* texture)
{
    if (texture)
        *texture = nullptr;
    if (!device || !file || !texture)
        return D3DERR_INVALIDCALL;
    std::vector<uint8_t> bytes;
    if (!qv::ReadWholeFile(file, bytes))
        return D3DERR_NOTFOUND;
    const int verdict = qv::TakePrefetchedVerdict(file, bytes);
    return CreateFromFile(device, std::make_shared<const std::vector<uint8_t>>(std::move(bytes)),
                          verdict, width, height, mipLevels, usage, format, pool, colorKey, srcInfo,
                          texture);
}

HRESULT WINAPI D3DXCreateTextureFromFileA(LPDIRECT3DDEVICE9 device, LPCSTR file,
                                          LPDIRECT3DTEXTURE9* texture)
{
    return D3DXCreateTextureFromFileExA(device, file, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                        D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT,
                                        0, nullptr, nullptr, texture);
}
