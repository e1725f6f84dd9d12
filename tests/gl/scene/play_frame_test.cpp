// The program's frame in play with an empty field on the OpenGL device: sky, base plane and the
// arena through the camera, compared with a kept frame; mouse look turns the scene.
#include "platform/d3dx9/fileio.h"
#include "platform/d3dx9/image.h"
#include "support/play_frame.h"

#include <cstdio>
#include <cstdlib>

namespace
{

// The data the kept frame was drawn from; the frame is compared only while they are the same.
const char* const kDrawnFrom[] = {
    "graphics/textures/background/bg_3.jpg", "graphics/textures/base_1.jpg",
    "graphics/textures/plane/plane_3.jpg",   "graphics/models/scene/plane.x",
    "graphics/models/scene/skybox_sphere.x",
};

std::string DataFingerprint()
{
    uint64_t h = 1469598103934665603ull; // FNV-1a over every byte of every file
    for (const char* file : kDrawnFrom)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(qv::ReadWholeFile(file, bytes)) << file;
        for (uint8_t b : bytes)
            h = (h ^ b) * 1099511628211ull;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", (unsigned long long)h);
    return text;
}

using PlayFrame = qv::test::PlayFrameTest;

TEST_F(PlayFrame, EmptyFieldMatchesTheKeptFrame)
{
    // The field tipped back and turned a little, as mouse look leaves it, so that the sky shows
    // above the base plane.
    g_sceneYaw = 0.3f;
    g_scenePitch = 1.0f;
    g_field.backgroundIndex = 4; // the sky sphere with bg_3.jpg
    const std::vector<uint32_t> frame = Frames(3);
    ASSERT_EQ(w, 1024);
    ASSERT_EQ(h, 768);

    const std::string kept = std::string(QV_SOURCE_DIR) + "/tests/gl/scene/reference";
    if (const char* out = std::getenv("QV_FRAME_DIR"))
        qv::test::SavePng((std::string(out) + "/play_frame.png").c_str(), frame, w, h);
    if (std::getenv("QV_UPDATE_REFERENCE"))
    {
        ASSERT_TRUE(qv::test::SavePng((kept + ".png").c_str(), frame, w, h));
        FILE* f = std::fopen((kept + ".data").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "%s\n", DataFingerprint().c_str());
        std::fclose(f);
    }

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(qv::ReadWholeFile((kept + ".data").c_str(), bytes));
    if (std::string(bytes.begin(), bytes.begin() + 16) != DataFingerprint())
    {
        std::printf("The data set's pictures or models changed since the kept frame was made: "
                    "whole-frame comparison skipped (QV_UPDATE_REFERENCE=1 makes a new one)\n");
    }
    else
    {
        ASSERT_TRUE(qv::ReadWholeFile((kept + ".png").c_str(), bytes));
        qv::Image image;
        ASSERT_TRUE(qv::DecodePng(bytes.data(), bytes.size(), image));
        ASSERT_EQ(image.width, w);
        ASSERT_EQ(image.height, h);
        // Rasterisers and filtering may differ along edges; a wrong sky, plane picture or
        // camera changes tens of thousands of pixels.
        EXPECT_LE(Differing(frame, image.argb), 2000);
    }

    // Sky at the top, the grey base plane at the bottom, the blue field picture in the
    // middle; none of it the black clear colour.
    auto px = [&](const std::vector<uint32_t>& f, int x, int y)
    { return f[size_t(y) * w + x] & 0xFFFFFF; };
    auto blue = [&](int x, int y)
    { return (int)(px(frame, x, y) & 0xFF) - (int)(px(frame, x, y) >> 16); };
    EXPECT_NE(px(frame, w / 2, 5), 0u);
    EXPECT_GE(blue(w / 2, 5), 0);
    EXPECT_LT(std::abs(blue(w / 2, h - 5)), 40);
    EXPECT_GT(px(frame, w / 2, h - 5), 0x404040u);
    EXPECT_GT(blue(w / 2, h / 2 + 60), 30);

    // Another sky changes the top and leaves the field; another base-plane picture changes the
    // field and leaves the sky.
    g_field.backgroundIndex = 7;
    const std::vector<uint32_t> otherSky = Frames(1);
    auto band = [&](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int y0, int y1)
    { return Differing(a, b, 0, y0, w, y1); };
    EXPECT_GT(band(frame, otherSky, 0, 120), 20000);
    EXPECT_EQ(band(frame, otherSky, h - 200, h), 0);
    g_field.backgroundIndex = 4;
    g_field.basePlaneIndex = 7;
    const std::vector<uint32_t> other = Frames(1);
    EXPECT_GT(Differing(frame, other), 1000);
    EXPECT_EQ(band(frame, other, 0, 120), 0);
}

TEST_F(PlayFrame, RightButtonDragTurnsTheSceneWithinThePlayLimits)
{
    const std::vector<uint32_t> still = Frames(2);

    g_input.mouseState.rgbButtons[1] = 0x80;
    g_input.mouseState.lX = -40; // 0.4 rad to the right
    std::vector<uint32_t> turned = Frames(1);
    EXPECT_FLOAT_EQ(g_sceneYaw, 0.4f);
    EXPECT_GT(Differing(still, turned), 20000);

    g_input.mouseState.lX = -4000;
    g_input.mouseState.lY = 4000;
    turned = Frames(1);
    EXPECT_FLOAT_EQ(g_sceneYaw, 1.2566371f);
    EXPECT_FLOAT_EQ(g_scenePitch, -0.5235988f);
    if (const char* out = std::getenv("QV_FRAME_DIR"))
        qv::test::SavePng((std::string(out) + "/play_frame_turned.png").c_str(), turned, w, h);

    // Without the button nothing turns.
    g_input.mouseState.rgbButtons[1] = 0;
    g_input.mouseState.lX = 300;
    Frames(1);
    EXPECT_FLOAT_EQ(g_sceneYaw, 1.2566371f);
}

} // namespace
