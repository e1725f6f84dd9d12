/*
 * Holds the colour arithmetic, the compositing and the PNG and JPEG input and output for float
 * RGBA images. Colour is stored without premultiplied alpha, so blending and resizing weight it by
 * alpha and divide afterwards. Drawing passes through BlendPixel, which also clips, and values
 * become bytes through To8. WriteJpeg encodes in memory, decodes the result to look for black
 * texels and re-encodes before it opens the output file. ReadImage picks a decoder from the first
 * bytes of the file.
 */
#include "common/image.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <memory>
#include <png.h>
#include <stdexcept>

namespace assetgen
{

Rgba ToRgba(Argb c)
{
    return {RedOf(c) / 255.0f, GreenOf(c) / 255.0f, BlueOf(c) / 255.0f, AlphaOf(c) / 255.0f};
}

static int To8(float v)
{
    // Clamping comes first, so out-of-range colours saturate instead of wrapping; 0.5 becomes
    // 127.5 and rounds to 128.
    return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Argb ToArgb(const Rgba& c)
{
    return MakeArgb(To8(c.a), To8(c.r), To8(c.g), To8(c.b));
}

Rgba Mix(const Rgba& a, const Rgba& b, float t)
{
    // t is not clamped, so values outside 0..1 extrapolate past a or b.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Rgba Scale(const Rgba& c, float k)
{
    return {c.r * k, c.g * k, c.b * k, c.a};
}

Image::Image(int w, int h, Rgba fill) : width(w), height(h), px(size_t(w) * h, fill) {}

Rgba Image::Sample(float x, float y) const
{
    // Moves pixel centres onto whole numbers: x = 2.5 becomes 2 with fx = 0 and returns column 2
    // unmixed.
    x -= 0.5f;
    y -= 0.5f;
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto get = [&](int xx, int yy)
    {
        // Neighbours beyond the border repeat the edge pixel. The image needs at least one pixel
        // for this range to be valid.
        xx = std::clamp(xx, 0, width - 1);
        yy = std::clamp(yy, 0, height - 1);
        return At(xx, yy);
    };
    Rgba a = Mix(get(x0, y0), get(x0 + 1, y0), fx);
    Rgba b = Mix(get(x0, y0 + 1), get(x0 + 1, y0 + 1), fx);
    return Mix(a, b, fy);
}

void BlendPixel(Image& img, int x, int y, const Rgba& c, float k)
{
    // Clipping here lets callers draw partly or wholly outside the image.
    if (!img.Inside(x, y))
        return;
    float a = std::clamp(c.a * k, 0.0f, 1.0f);
    if (a <= 0)
        return;
    Rgba& d = img.At(x, y);
    float outA = a + d.a * (1 - a);
    if (outA <= 0)
    {
        d = {0, 0, 0, 0};
        return;
    }
    // The stored colour is not premultiplied, so both sides are weighted by their alpha and
    // divided by the result. Red 1 at alpha 0.5 over red 0 at alpha 0.5 gives outA = 0.75 and d.r
    // = 0.5 / 0.75, about 0.67.
    d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
}

void Blit(Image& dst, const Image& src, int x, int y)
{
    for (int j = 0; j < src.height; ++j)
        for (int i = 0; i < src.width; ++i)
            BlendPixel(dst, x + i, y + j, src.At(i, j));
}

void BlitScaled(Image& dst, const Image& src, int x, int y, int w, int h)
{
    Image s = Resize(src, w, h);
    Blit(dst, s, x, y);
}

// Averages nx by ny bilinear samples for each output pixel; when enlarging, both counts are 1 and
// it is plain bilinear. w and h must be above zero, as both are divisors.
Image Resize(const Image& src, int w, int h)
{
    Image out(w, h);
    float sx = float(src.width) / w, sy = float(src.height) / h;
    // Box filter when shrinking a lot, bilinear otherwise.
    int nx = std::max(1, int(std::ceil(sx))), ny = std::max(1, int(std::ceil(sy)));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
        {
            Rgba acc{0, 0, 0, 0};
            for (int b = 0; b < ny; ++b)
                for (int a = 0; a < nx; ++a)
                {
                    // Spreads the samples evenly over the source area of the pixel. Shrinking 8
                    // columns to 2 gives sx = 4 and nx = 4, so pixel 0 samples at 0.5, 1.5, 2.5
                    // and 3.5, exactly the source centres.
                    Rgba p = src.Sample((i + (a + 0.5f) / nx) * sx, (j + (b + 0.5f) / ny) * sy);
                    // Weighting by alpha keeps samples with zero alpha from tinting the average.
                    acc.r += p.r * p.a;
                    acc.g += p.g * p.a;
                    acc.b += p.b * p.a;
                    acc.a += p.a;
                }
            float n = float(nx * ny);
            Rgba& o = out.At(i, j);
            o.a = acc.a / n;
            // With no alpha in the area there is no colour to recover, and the pixel keeps its
            // zero rgb.
            if (acc.a > 0)
            {
                o.r = acc.r / acc.a;
                o.g = acc.g / acc.a;
                o.b = acc.b / acc.a;
            }
        }
    return out;
}

void ApplyColorKey(Image& img, float threshold)
{
    // Level 3 of 255 stays above zero after To8 rounds it.
    const float minLevel = 3.0f / 255.0f;
    for (auto& p : img.px)
    {
        if (p.a < threshold)
        {
            p = {0, 0, 0, 1};
            continue;
        }
        // Partly transparent edges keep their alpha; an opaque texel never equals the key.
        if (p.a > 254.5f / 255.0f && std::max({p.r, p.g, p.b}) < minLevel)
            p.r = p.g = p.b = minLevel;
    }
}

namespace
{
// Lets FilePtr close the file on every return and exception.
struct FileCloser
{
    void operator()(FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

FilePtr OpenForWrite(const std::filesystem::path& path)
{
    // A bare file name has no parent folder to create.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    FilePtr f(std::fopen(path.c_str(), "wb"));
    if (!f)
        throw std::runtime_error("cannot write " + path.string());
    return f;
}
} // namespace

void WritePng(const std::filesystem::path& path, const Image& img)
{
    FilePtr f = OpenForWrite(path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here when one of the calls below fails, and the error leaves as an
    // exception.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("png error writing " + path.string());
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    std::vector<unsigned char> row(size_t(img.width) * 4);
    for (int y = 0; y < img.height; ++y)
    {
        for (int x = 0; x < img.width; ++x)
        {
            // Argb packs alpha in the top byte, while the PNG row needs the order R, G, B, A, so
            // the channels are unpacked one by one.
            Argb c = ToArgb(img.At(x, y));
            row[x * 4 + 0] = (unsigned char)RedOf(c);
            row[x * 4 + 1] = (unsigned char)GreenOf(c);
            row[x * 4 + 2] = (unsigned char)BlueOf(c);
            row[x * 4 + 3] = (unsigned char)AlphaOf(c);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

namespace
{
// Returns the compressed bytes instead of writing a file, so that WriteJpeg can check them and try
// again. floor holds one minimum per pixel, row by row, and must match the image size.
std::vector<unsigned char> EncodeJpeg(const Image& img, int quality,
                                      const std::vector<float>& floor)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer makes the library allocate one; mem and size are final only
    // after jpeg_finish_compress, and the caller has to free it.
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = img.width;
    cinfo.image_height = img.height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(size_t(img.width) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (cinfo.next_scanline < cinfo.image_height)
    {
        int y = int(cinfo.next_scanline);
        for (int x = 0; x < img.width; ++x)
        {
            // Composite over black (no alpha in JPEG), kept above the texel's floor.
            const Rgba& p = img.At(x, y);
            // The minimum applies to each channel: at a floor of 10 / 255 a black texel is stored
            // as 10, while 0.5 at alpha 0.5 stays at 0.25 and is stored as 64.
            float lo = floor[size_t(y) * img.width + x];
            row[x * 3 + 0] = (unsigned char)To8(std::max(lo, p.r * p.a));
            row[x * 3 + 1] = (unsigned char)To8(std::max(lo, p.g * p.a));
            row[x * 3 + 2] = (unsigned char)To8(std::max(lo, p.b * p.a));
        }
        JSAMPROW rp = row.data();
        jpeg_write_scanlines(&cinfo, &rp, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<unsigned char> out(mem, mem + size);
    std::free(mem);
    return out;
}

// Positions of the decoded texels that came out pure black.
std::vector<std::pair<int, int>> BlackTexels(const std::vector<unsigned char>& data)
{
    std::vector<std::pair<int, int>> black;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data.data(), (unsigned long)data.size());
    jpeg_read_header(&cinfo, TRUE);
    // Has to be set between reading the header and starting; it guarantees the three bytes per
    // texel that the row buffer assumes.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    std::vector<unsigned char> row(size_t(cinfo.output_width) * 3);
    while (cinfo.output_scanline < cinfo.output_height)
    {
        int y = int(cinfo.output_scanline);
        JSAMPROW rp = row.data();
        jpeg_read_scanlines(&cinfo, &rp, 1);
        for (int x = 0; x < int(cinfo.output_width); ++x)
            if (row[x * 3] == 0 && row[x * 3 + 1] == 0 && row[x * 3 + 2] == 0)
                black.push_back({x, y});
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return black;
}
} // namespace

void WriteJpeg(const std::filesystem::path& path, const Image& img, int quality)
{
    // The texture loader's colour key clears pure black texels, which a JPEG cannot mean: every
    // texel is kept above a floor, raised around any texel that still decodes to black.
    std::vector<float> floor(size_t(img.width) * img.height, 10.0f / 255.0f);
    std::vector<unsigned char> data = EncodeJpeg(img, quality, floor);
    // Compression is lossy, so a texel above the floor can still decode to zero. The loop ends
    // once none does, or after six rounds.
    for (int pass = 0; pass < 6; ++pass)
    {
        auto black = BlackTexels(data);
        if (black.empty())
            break;
        // JPEG codes blocks of 8 by 8, so one texel depends on its neighbours. Reaching 8 texels
        // each way covers the whole block around it.
        for (auto [bx, by] : black)
            for (int y = std::max(0, by - 8); y < std::min(img.height, by + 9); ++y)
                for (int x = std::max(0, bx - 8); x < std::min(img.width, bx + 9); ++x)
                {
                    // Each nearby black texel adds another step, so crowded spots rise faster; the
                    // cap of 0.25 limits how much dark areas can brighten.
                    float& f = floor[size_t(y) * img.width + x];
                    f = std::min(0.25f, f + 10.0f / 255.0f);
                }
        // Encoding starts from the source image each time, so losses do not add up between rounds.
        data = EncodeJpeg(img, quality, floor);
    }
    FilePtr f = OpenForWrite(path);
    if (std::fwrite(data.data(), 1, data.size(), f.get()) != data.size())
        throw std::runtime_error("cannot write " + path.string());
}

namespace
{
// Converts each PNG layout to 8-bit RGBA and then to floats. img is assigned only after decoding
// has finished, so a failure leaves it as it was.
bool ReadPng(FILE* f, Image& img)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    // These conversions expand palettes and small grey depths, cut 16 bits to 8, spread grey over
    // rgb and add an opaque alpha where there is none. They must come before png_read_update_info,
    // and the row size of w * 4 bytes relies on them.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    int w = int(png_get_image_width(png, info)), h = int(png_get_image_height(png, info));
    std::vector<unsigned char> data(size_t(w) * h * 4);
    std::vector<png_bytep> rows(h);
    for (int y = 0; y < h; ++y)
        rows[y] = data.data() + size_t(y) * w * 4;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    img = Image(w, h);
    for (size_t i = 0; i < img.px.size(); ++i)
        img.px[i] = {data[i * 4] / 255.0f, data[i * 4 + 1] / 255.0f, data[i * 4 + 2] / 255.0f,
                     data[i * 4 + 3] / 255.0f};
    return true;
}

// mgr must stay the first member, because OnJpegError casts the pointer to it back to JpegError.
struct JpegError
{
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// libjpeg expects this handler not to return, and its default one ends the process; jumping to the
// setjmp in ReadJpeg turns the error into a false result.
void OnJpegError(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

bool ReadJpeg(FILE* f, Image& img)
{
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegError;
    if (setjmp(err.jump))
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    int w = int(cinfo.output_width), h = int(cinfo.output_height);
    // img is replaced before its rows are decoded, so an error later on leaves it partly filled.
    img = Image(w, h);
    std::vector<unsigned char> row(size_t(w) * 3);
    while (cinfo.output_scanline < cinfo.output_height)
    {
        int y = int(cinfo.output_scanline);
        JSAMPROW rp = row.data();
        jpeg_read_scanlines(&cinfo, &rp, 1);
        for (int x = 0; x < w; ++x)
            img.At(x, y) = {row[x * 3] / 255.0f, row[x * 3 + 1] / 255.0f, row[x * 3 + 2] / 255.0f,
                            1};
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}
} // namespace

// The signature decides the format, not the file extension. Files shorter than 8 bytes are
// rejected.
bool ReadImage(const std::filesystem::path& path, Image& img)
{
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f)
        return false;
    unsigned char sig[8] = {};
    if (std::fread(sig, 1, 8, f.get()) != 8)
        return false;
    // The decoders expect the stream from its very start, signature included.
    std::rewind(f.get());
    if (png_sig_cmp(sig, 0, 8) == 0)
        return ReadPng(f.get(), img);
    if (sig[0] == 0xFF && sig[1] == 0xD8)
        return ReadJpeg(f.get(), img);
    return false;
}

} // namespace assetgen
