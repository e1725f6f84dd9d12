/*
 * Checks the image decoder against small fixture files whose texels are known, for PNG and JPEG.
 * The two file helpers load a fixture and decode it with expectations that do not stop the test,
 * so the tests assert sizes before they index texels. Texels are 0xAARRGGBB, stored row by row, so
 * x, y sits at y * width + x. Further tests feed refused, cut and damaged data, hold the quick
 * check to the decoder's verdict, and read headers alone.
 */
#include "platform/d3dx9/fileio.h"
#include "platform/d3dx9/image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

std::vector<uint8_t> Fixture(const char* name)
{
    std::vector<uint8_t> bytes;
    const std::string path = std::string(QV_FIXTURES) + "/d3dx9/" + name;
    EXPECT_TRUE(qv::ReadWholeFile(path.c_str(), bytes)) << path;
    return bytes;
}

qv::Image Decode(const char* name)
{
    const auto bytes = Fixture(name);
    qv::Image image;
    std::string error;
    EXPECT_TRUE(qv::DecodeImage(bytes.data(), bytes.size(), image, &error))
        << name << ": " << error;
    return image;
}

int Channel(uint32_t argb, int shift)
{
    return int((argb >> shift) & 0xFF);
}

// Each channel, alpha included, is compared on its own, since a difference of 1 in red would be
// 0x10000 in the packed value.
void ExpectNear(uint32_t got, uint32_t want, int tolerance, const char* what)
{
    for (int shift : {24, 16, 8, 0})
        EXPECT_NEAR(Channel(got, shift), Channel(want, shift), tolerance)
            << what << std::hex << ": got 0x" << got << ", want 0x" << want;
}

} // namespace

TEST(ImageDecode, PngTexelsOfEveryLayout)
{
    struct Case
    {
        const char* file;
        int width, height;
        // A fully transparent texel must keep its colour: 0x000000FF is blue with alpha 0, not
        // plain zero.
        std::vector<uint32_t> texels;
    };
    const Case cases[] = {
        // Palette with transparency: entries 0..2 have alpha 255, 128, 0; entry 3 stays opaque.
        {"palette_trns.png",
         4,
         2,
         {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFF0A141E, 0xFF0A141E, 0x000000FF, 0x8000FF00,
          0xFFFF0000}},
        // 16-bit RGBA scaled to 8 bits.
        {"rgba16.png", 2, 2, {0xFFFF0000, 0x04010203, 0x10804020, 0x00000000}},
        // 4-bit grey expanded by bit replication.
        {"grey4.png", 4, 1, {0xFF000000, 0xFF888888, 0xFFFFFFFF, 0xFFFFFFFF}},
    };
    for (const Case& c : cases)
    {
        const qv::Image image = Decode(c.file);
        ASSERT_EQ(image.width, c.width) << c.file;
        ASSERT_EQ(image.height, c.height) << c.file;
        EXPECT_EQ(image.argb, c.texels) << c.file;
    }
}

TEST(ImageDecode, InterlacedPngMatchesThePlainOne)
{
    const qv::Image plain = Decode("pattern.png");
    const qv::Image interlaced = Decode("pattern_interlaced.png");
    ASSERT_EQ(plain.width, 8);
    ASSERT_EQ(interlaced.width, 8);
    ASSERT_EQ(interlaced.argb.size(), plain.argb.size());
    // This loop only proves that the two files agree with each other; the fixed texel after it,
    // index 8 * 2 + 3 = 19, ties them to a known colour.
    for (size_t i = 0; i < plain.argb.size(); ++i)
        ExpectNear(interlaced.argb[i], plain.argb[i], 1, "interlaced texel");
    EXPECT_EQ(plain.argb[8 * 2 + 3], 0xFF604068u); // x 3, y 2: (96, 64, 104)
}

TEST(ImageDecode, PngGammaIsCorrectedForTheDisplay)
{
    // A linear-light file: 128 becomes 255 * (128/255)^(1/2.2) = 186 on a 2.2 display.
    const qv::Image image = Decode("gamma10.png");
    ASSERT_EQ(image.argb.size(), 1u);
    ExpectNear(image.argb[0], 0xFFBABABA, 1, "linear grey");
}

TEST(ImageDecode, JpegBaselineProgressiveAndGrey)
{
    const qv::Image grey = Decode("grey.jpg");
    ASSERT_EQ(grey.width, 16);
    ASSERT_EQ(grey.height, 16);
    for (int y = 0; y < 16; y += 5)
    {
        ExpectNear(grey.argb[y * 16 + 2], 0xFF404040, 3, "grey left");
        ExpectNear(grey.argb[y * 16 + 13], 0xFFC0C0C0, 3, "grey right");
    }

    // One sample from each quadrant, at 3 or 12 on both axes and so clear of the middle, where
    // lossy coding blurs the colours together.
    for (const char* file : {"baseline.jpg", "progressive.jpg"})
    {
        const qv::Image image = Decode(file);
        ASSERT_EQ(image.width, 16) << file;
        ASSERT_EQ(image.height, 16) << file;
        ExpectNear(image.argb[3 * 16 + 3], 0xFFFF0000, 8, file);
        ExpectNear(image.argb[3 * 16 + 12], 0xFF00FF00, 8, file);
        ExpectNear(image.argb[12 * 16 + 3], 0xFF0000FF, 8, file);
        ExpectNear(image.argb[12 * 16 + 12], 0xFFFFFFFF, 8, file);
    }
}

TEST(ImageDecode, RefusesCmykUnknownTruncatedAndCorruptFiles)
{
    qv::Image image;
    auto cmyk = Fixture("cmyk.jpg");
    EXPECT_FALSE(qv::DecodeImage(cmyk.data(), cmyk.size(), image));
    // The image starts empty, and a refused file must leave no texels in it.
    EXPECT_TRUE(image.argb.empty());

    const uint8_t text[] = "GIF89a not an image we read";
    EXPECT_FALSE(qv::DecodeImage(text, sizeof(text), image));

    for (const char* file : {"palette_trns.png", "rgba16.png", "pattern_interlaced.png",
                             "baseline.jpg", "progressive.jpg", "grey.jpg"})
    {
        auto bytes = Fixture(file);
        // The last cut takes only 8 bytes. In a PNG that falls inside the 12-byte end chunk, so a
        // file must be refused even when its texel data is whole.
        for (size_t cut : {bytes.size() / 3, bytes.size() / 2, bytes.size() - 8})
        {
            EXPECT_FALSE(qv::DecodeImage(bytes.data(), cut, image)) << file << " cut at " << cut;
            EXPECT_TRUE(image.argb.empty());
        }
    }
    // A PNG whose data chunk is damaged fails its checksum.
    auto png = Fixture("pattern.png");
    // The end chunk takes 12 bytes and the checksum before it 4, so the byte 20 from the end is
    // still chunk data.
    png[png.size() - 20] ^= 0x55;
    EXPECT_FALSE(qv::DecodeImage(png.data(), png.size(), image));
}

TEST(ImageDecode, CheckAgreesWithDecodeOnWholeCutAndDamagedFiles)
{
    int failures = 0, cases = 0;
    for (const char* file :
         {"pattern.png", "pattern_interlaced.png", "palette_trns.png", "rgba16.png", "gamma10.png",
          "grey4.png", "font_cut.png", "baseline.jpg", "progressive.jpg", "grey.jpg", "cmyk.jpg"})
    {
        const auto whole = Fixture(file);
        std::vector<std::vector<uint8_t>> variants = {whole};
        // The step scales with the file: 100 bytes give a step of 15 and cuts at 8, 23, 38 and so
        // on up to 98.
        for (size_t cut = 8; cut < whole.size(); cut += whole.size() / 7 + 1)
            variants.emplace_back(whole.begin(), whole.begin() + cut);
        for (size_t at = 2; at < whole.size(); at += whole.size() / 11 + 1)
        {
            variants.push_back(whole);
            // XOR with a nonzero value changes the byte whatever it held, so no variant is an
            // accidental copy of the whole file.
            variants.back()[at] ^= 0x5A;
        }
        for (const auto& bytes : variants)
        {
            qv::Image image;
            const bool decodes = qv::DecodeImage(bytes.data(), bytes.size(), image);
            EXPECT_EQ(qv::CheckImage(bytes.data(), bytes.size()), decodes)
                << file << ", " << bytes.size() << " bytes";
            failures += decodes ? 0 : 1;
            ++cases;
        }
    }
    // Most variants fail; some damaged ones beyond the whole files still decode.
    EXPECT_GT(failures, cases / 2);
    // The CMYK file is refused, so at most 10 of the 11 whole files decode; passing 11 takes at
    // least two altered variants. Together the bounds rule out agreement by refusing or accepting
    // everything.
    EXPECT_GT(cases - failures, 11);
}

TEST(ImageDecode, HeaderGivesSizeWithoutDecoding)
{
    auto bytes = Fixture("progressive.jpg");
    qv::ImageHeader header;
    ASSERT_TRUE(qv::ReadImageHeader(bytes.data(), bytes.size(), header));
    EXPECT_EQ(header.kind, qv::ImageKind::Jpeg);
    EXPECT_EQ(header.width, 16);
    EXPECT_EQ(header.height, 16);
    bytes = Fixture("palette_trns.png");
    ASSERT_TRUE(qv::ReadImageHeader(bytes.data(), bytes.size(), header));
    EXPECT_EQ(header.kind, qv::ImageKind::Png);
    EXPECT_EQ(header.width, 4);
    EXPECT_TRUE(header.palette);
    // The alpha here comes from the palette's transparency entries.
    EXPECT_TRUE(header.hasAlpha);
}
