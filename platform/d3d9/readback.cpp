// Frame read-back for tests: the last presented frame as pixels or as a PNG file.
#include "platform/d3d9/internal.h"

#include <png.h>

#include <cstdio>

namespace qv::d3d9
{
// Keeps one process-wide callback that tests can replace, and turns the last device's frame into
// ARGB pixels or a PNG file. SaveLastFrame joins the two halves: ReadLastFrame gets pixels and
// size from the backend of the last device, and SavePng writes them row by row through libpng. A
// failure in either half comes back as false.
std::function<void()>& PresentHook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace qv::d3d9

namespace qv::test
{
void SetPresentHook(std::function<void()> hook)
{
    d3d9::PresentHook() = std::move(hook);
}

bool ReadLastFrame(std::vector<uint32_t>& argb, int& w, int& h)
{
    d3d9::CDevice9* d = d3d9::LastDevice();
    if (!d || !d->m_core->backend)
        return false;
    return d->m_core->backend->ReadFrame(argb, w, h);
}

bool SavePng(const char* pngPath, const std::vector<uint32_t>& argb, int w, int h)
{
    // Checked before the file is opened, so bad arguments do not truncate an existing file.
    if (!pngPath || w <= 0 || h <= 0 || argb.size() < (size_t)w * h)
        return false;
    FILE* f = std::fopen(pngPath, "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back here, so this point must be set before the first
    // writing call.
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row((size_t)w * 4);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            uint32_t p = argb[(size_t)y * w + x];
            // 0x80FF4020 becomes the bytes FF 40 20 80.
            row[x * 4 + 0] = (png_byte)(p >> 16);
            row[x * 4 + 1] = (png_byte)(p >> 8);
            row[x * 4 + 2] = (png_byte)p;
            row[x * 4 + 3] = (png_byte)(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered data, so a failed flush also counts as failure.
    return std::fclose(f) == 0;
}

bool SaveLastFrame(const char* pngPath)
{
    std::vector<uint32_t> argb;
    int w = 0, h = 0;
    return ReadLastFrame(argb, w, h) && SavePng(pngPath, argb, w, h);
}
} // namespace qv::test
