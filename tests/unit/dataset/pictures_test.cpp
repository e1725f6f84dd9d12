// The JPEG pictures have no alpha, so the texture loader's colour key (opaque black) would punch
// holes into any texel that decodes to pure black: there must be none.
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace
{

// Count of decoded texels that are exactly (0, 0, 0); -1 when the file is no readable JPEG.
long PureBlackTexels(const std::filesystem::path& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return -1;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    long black = 0;
    if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK)
    {
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        std::vector<unsigned char> row(size_t(cinfo.output_width) * 3);
        while (cinfo.output_scanline < cinfo.output_height)
        {
            JSAMPROW rp = row.data();
            jpeg_read_scanlines(&cinfo, &rp, 1);
            for (size_t i = 0; i < row.size(); i += 3)
                black += row[i] == 0 && row[i + 1] == 0 && row[i + 2] == 0;
        }
        jpeg_finish_decompress(&cinfo);
    }
    else
        black = -1;
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return black;
}

TEST(Pictures, NoJpegTexelIsTheColourKey)
{
    const std::filesystem::path game = QV_GAME_DIR;
    int files = 0;
    for (const char* root :
         {"graphics/textures", "LevelPack_1", "LevelPack_2", "LevelPack_3", "LevelPack_4"})
        for (auto& e : std::filesystem::recursive_directory_iterator(game / root))
        {
            if (e.path().extension() != ".jpg")
                continue;
            ++files;
            EXPECT_EQ(PureBlackTexels(e.path()), 0) << e.path();
        }
    EXPECT_GE(files, 66); // 46 textures and 20 level pages
}

} // namespace
