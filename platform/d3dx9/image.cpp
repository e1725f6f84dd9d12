/*
 * Turns PNG and JPEG bytes held in memory into 32-bit texels through libpng and libjpeg. The first
 * bytes of the data choose the decoder, and one function per format serves three uses: header
 * only, full decode, and a check that decodes the rows into a single row of memory. Both libraries
 * report fatal errors by a long jump back into the decode function, which frees the library's
 * state there and returns false with a message.
 */
#include "platform/d3dx9/image.h"

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

namespace qv
{

namespace
{

void SetError(std::string* error, const char* text)
{
    if (error)
        *error = text;
}

// The arguments are 64-bit so the product cannot wrap. The side limit alone would admit 8192 x
// 8192, twice the texel limit; 8192 x 4096 just passes.
bool SizeAllowed(uint64_t w, uint64_t h)
{
    return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide &&
           w * h <= uint64_t(kMaxImagePixels);
}

// ---- PNG ----

struct PngSource
{
    const uint8_t* data;
    size_t size;
    // Next byte to hand to libpng. It never exceeds size, which keeps the subtraction in PngRead
    // from wrapping.
    size_t pos;
};

// One object is both the read context and the error context of libpng. It is built before setjmp,
// so the row table and the message survive the jump and are freed on return.
struct PngState
{
    PngSource source;
    std::vector<png_bytep> rows;
    std::string message;
};

void PngRead(png_structp png, png_bytep out, png_size_t count)
{
    auto* state = static_cast<PngState*>(png_get_io_ptr(png));
    PngSource& src = state->source;
    // Compared with what is left, since pos + count could overflow. png_error does not return.
    if (count > src.size - src.pos)
        png_error(png, "file is truncated");
    memcpy(out, src.data + src.pos, count);
    src.pos += count;
}

// Must not return to libpng: it keeps the text for the caller and jumps to the setjmp in
// PngDecode.
void PngError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<PngState*>(png_get_error_ptr(png));
    state->message = message ? message : "PNG error";
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Reads the header into `header`; when `image` is given, decodes the texels too, into the image or,
// with `oneRow`, every row into the same row of the image (to check the file only).
bool PngDecode(const uint8_t* data, size_t size, ImageHeader* header, Image* image,
               std::string* error, bool oneRow = false)
{
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0)
    {
        SetError(error, "not a PNG file");
        return false;
    }
    PngState state{{data, size, 8}, {}, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, PngError, PngWarning);
    if (!png)
    {
        SetError(error, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        SetError(error, "out of memory");
        return false;
    }
    // Errors from here on land in this branch, also those raised by the png_error calls below, so
    // a refused size gets the same cleanup as damaged data.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        SetError(error, state.message.c_str());
        return false;
    }
    png_set_read_fn(png, &state, PngRead);
    // The signature was checked above and the source starts at byte 8, so libpng must not expect
    // it again.
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_set_chunk_malloc_max(png, 8u << 20);
    png_read_info(png, info);

    png_uint_32 w = 0, h = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colorType, &interlace, nullptr, nullptr);
    if (!SizeAllowed(w, h))
        png_error(png, "image too large");
    // A transparency chunk can give alpha to an image whose colour type has no alpha channel.
    const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (header)
    {
        header->kind = ImageKind::Png;
        header->width = int(w);
        header->height = int(h);
        header->palette = colorType == PNG_COLOR_TYPE_PALETTE;
        header->grey = (colorType & PNG_COLOR_MASK_COLOR) == 0;
        header->hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || trns;
        header->bitDepth = depth;
    }
    if (!image)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }

    // Everything to 8-bit BGRA in memory, which is 0xAARRGGBB read as little-endian words.
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (trns)
        png_set_tRNS_to_alpha(png);
    if (depth == 16)
        png_set_scale_16(png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(png);
    // Four bytes per texel are needed whatever the file holds, so a file with neither alpha
    // channel nor transparency chunk gets an opaque byte after the colour.
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !trns)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    double fileGamma = 0;
    if (!png_get_gAMA(png, info, &fileGamma))
        fileGamma = 1.0 / 2.2;
    // A file gamma of 1/2.2 times the display's 2.2 is 1, which leaves the texels unchanged; a
    // file marked 1.0 is brightened.
    png_set_gamma(png, 2.2, fileGamma);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers below are spaced w * 4 bytes apart, so a longer row would be written over
    // its neighbour.
    if (png_get_rowbytes(png, info) != size_t(w) * 4)
        png_error(png, "unexpected row layout");

    image->width = int(w);
    image->height = oneRow ? 1 : int(h);
    image->argb.assign(size_t(w) * image->height, 0);
    state.rows.resize(h);
    // With `oneRow` every pointer names the same row. The texels overwrite each other, but libpng
    // still goes through all the data.
    for (png_uint_32 y = 0; y < h; ++y)
        state.rows[y] =
            reinterpret_cast<png_bytep>(image->argb.data() + (oneRow ? 0 : size_t(y) * w));
    png_read_image(png, state.rows.data());
    // Reads the chunks after the texels, so a file cut off there fails too.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
#if __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "texel layout assumes a little-endian host"
#endif
    return true;
}

// ---- JPEG ----

struct JpegErrors
{
    // Must stay the first member: libjpeg hands the callbacks a pointer to it, which they cast to
    // the whole struct.
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int corruptWarnings;
};

// libjpeg does not allow error_exit to return, and its default ends the process; this one keeps
// the text and jumps back into JpegDecode.
void JpegErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<JpegErrors*>(cinfo->err);
    cinfo->err->format_message(cinfo, err->message);
    longjmp(err->jump, 1);
}

void JpegEmit(j_common_ptr cinfo, int level)
{
    // Level -1 is a warning about damaged data (a truncated file, a bad marker): refuse the file.
    if (level < 0)
        reinterpret_cast<JpegErrors*>(cinfo->err)->corruptWarnings++;
}

void JpegSilent(j_common_ptr) {}

bool JpegDecode(const uint8_t* data, size_t size, ImageHeader* header, Image* image,
                std::string* error, bool oneRow = false)
{
    if (size < 3 || data[0] != 0xFF || data[1] != 0xD8)
    {
        SetError(error, "not a JPEG file");
        return false;
    }
    jpeg_decompress_struct cinfo;
    JpegErrors err;
    // Zeroed so that the destroy call in the error branch finds no memory manager if creation
    // itself fails.
    memset(&cinfo, 0, sizeof(cinfo));
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    err.mgr.emit_message = JpegEmit;
    err.mgr.output_message = JpegSilent;
    err.corruptWarnings = 0;
    err.message[0] = 0;
    // Rows are decoded into this buffer; it lives outside the jump so it is freed either way.
    std::vector<uint8_t> row;
    if (setjmp(err.jump))
    {
        jpeg_destroy_decompress(&cinfo);
        SetError(error, err.message);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
    {
        jpeg_destroy_decompress(&cinfo);
        SetError(error, "no image in JPEG file");
        return false;
    }
    const J_COLOR_SPACE space = cinfo.jpeg_color_space;
    const bool grey = space == JCS_GRAYSCALE;
    if (space == JCS_CMYK || space == JCS_YCCK)
    {
        jpeg_destroy_decompress(&cinfo);
        SetError(error, "CMYK JPEG files are not supported");
        return false;
    }
    if (!SizeAllowed(cinfo.image_width, cinfo.image_height))
    {
        jpeg_destroy_decompress(&cinfo);
        SetError(error, "image too large");
        return false;
    }
    if (header)
    {
        header->kind = ImageKind::Jpeg;
        header->width = int(cinfo.image_width);
        header->height = int(cinfo.image_height);
        header->grey = grey;
        header->hasAlpha = false;
        header->palette = false;
        header->bitDepth = 8;
    }
    if (!image)
    {
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
    // Colour comes straight out as the texels' own byte order (B, G, R, 255).
    cinfo.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    const unsigned w = cinfo.output_width, h = cinfo.output_height;
    const int comps = cinfo.output_components;
    // The target row holds w texels, so four bytes per pixel for colour, or one through the grey
    // buffer, is what the loop below can take.
    if ((grey && comps != 1) || (!grey && comps != 4))
    {
        jpeg_destroy_decompress(&cinfo);
        SetError(error, "unexpected JPEG layout");
        return false;
    }
    image->width = int(w);
    image->height = oneRow ? 1 : int(h);
    image->argb.assign(size_t(w) * image->height, 0);
    static_assert(std::endian::native == std::endian::little);
    if (grey)
        row.resize(w);
    while (cinfo.output_scanline < h)
    {
        const unsigned y = oneRow ? 0 : cinfo.output_scanline;
        uint32_t* out = image->argb.data() + size_t(y) * w;
        JSAMPROW rows[1] = {grey ? row.data() : reinterpret_cast<JSAMPROW>(out)};
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1)
            break;
        // The grey byte is repeated in the three colour channels: 0x80 * 0x010101 = 0x808080, and
        // the OR makes it opaque, 0xFF808080.
        if (grey)
            for (unsigned x = 0; x < w; ++x)
                out[x] = 0xFF000000u | (uint32_t(row[x]) * 0x010101u);
    }
    const bool complete = cinfo.output_scanline == h;
    // Finishing with rows still unread is an error in libjpeg, so an incomplete image goes
    // straight to destruction. Finishing also reads on to the end marker and may count more
    // warnings, which is why they are tested afterwards.
    if (complete)
        jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (!complete || err.corruptWarnings > 0)
    {
        image->argb.clear();
        image->width = image->height = 0;
        SetError(error, "JPEG data are damaged or truncated");
        return false;
    }
    return true;
}

} // namespace

ImageKind DetectImageKind(const uint8_t* data, size_t size)
{
    if (size >= 8 && png_sig_cmp(data, 0, 8) == 0)
        return ImageKind::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return ImageKind::Jpeg;
    return ImageKind::Unknown;
}

// The header is filled only once the size has passed the limits, so an oversized file returns
// false and leaves it as it was.
bool ReadImageHeader(const uint8_t* data, size_t size, ImageHeader& header)
{
    switch (DetectImageKind(data, size))
    {
    case ImageKind::Png:
        return PngDecode(data, size, &header, nullptr, nullptr);
    case ImageKind::Jpeg:
        return JpegDecode(data, size, &header, nullptr, nullptr);
    default:
        return false;
    }
}

bool DecodePng(const uint8_t* data, size_t size, Image& image, std::string* error)
{
    image = Image{};
    // Decoded into a local image and moved over only on success, so a failure never leaves the
    // caller half-decoded texels.
    Image out;
    if (!PngDecode(data, size, nullptr, &out, error))
        return false;
    image = std::move(out);
    return true;
}

bool DecodeJpeg(const uint8_t* data, size_t size, Image& image, std::string* error)
{
    image = Image{};
    Image out;
    if (!JpegDecode(data, size, nullptr, &out, error))
        return false;
    image = std::move(out);
    return true;
}

bool DecodeImage(const uint8_t* data, size_t size, Image& image, std::string* error)
{
    switch (DetectImageKind(data, size))
    {
    case ImageKind::Png:
        return DecodePng(data, size, image, error);
    case ImageKind::Jpeg:
        return DecodeJpeg(data, size, image, error);
    default:
        image = Image{};
        SetError(error, "unknown image file type");
        return false;
    }
}

// The texel buffer is one row, at most 8192 * 4 = 32,768 bytes, where a full image can need 128
// MB.
bool CheckImage(const uint8_t* data, size_t size)
{
    Image row;
    switch (DetectImageKind(data, size))
    {
    case ImageKind::Png:
        return PngDecode(data, size, nullptr, &row, nullptr, true);
    case ImageKind::Jpeg:
        return JpegDecode(data, size, nullptr, &row, nullptr, true);
    default:
        return false;
    }
}

} // namespace qv
