// The program's frame in play with an empty field on the OpenGL device: sky, base plane and the
// arena through the camera, compared with a kept frame; mouse look turns the scene.
#include "support/kept_frame.h"
#include "support/play_frame.h"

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
    return qv::test::DataFingerprint({std::begin(kDrawnFrom), std::end(kDrawnFrom)});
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

    qv::test::SaveForLook("play_frame", frame, w, h);
    // Rasterisers and filtering may differ along edges; a wrong sky, plane picture or camera
    // changes tens of thousands of pixels.
    if (qv::test::SameDataSet("tests/gl/scene/reference.data", DataFingerprint(), "play_frame"))
        qv::test::CompareWithKept(frame, w, h, "tests/gl/scene/reference.png", 2000);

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
    qv::test::SaveForLook("play_frame_turned", turned, w, h);

    // Without the button nothing turns.
    g_input.mouseState.rgbButtons[1] = 0;
    g_input.mouseState.lX = 300;
    Frames(1);
    EXPECT_FLOAT_EQ(g_sceneYaw, 1.2566371f);
}

} // namespace
