// The program's frame in play with an empty field on the OpenGL device: sky, base plane and the
// arena through the camera, compared with a kept frame; mouse look turns the scene.
#include "app/frame.h"
#include "app/framecalls.h"
#include "app/gameapp.h"
#include "engine/font.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "game/field.h"
#include "game/game.h"
#include "game/machine.h"
#include "platform/d3dx9/fileio.h"
#include "platform/d3dx9/image.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"
#include "support/pixels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

// Pixels differing by more than 24 in some channel.
int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += qvtest::MaxChannelDiff(a[i], b[i]) > 24;
    return n;
}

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

std::vector<uint32_t> Frames(int count, int& w, int& h)
{
    for (int i = 0; i < count; ++i)
        g_app.Frame();
    std::vector<uint32_t> frame;
    EXPECT_TRUE(qv::test::ReadLastFrame(frame, w, h));
    return frame;
}

class PlayFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qv::test::UseNullDevice(false);
        qv::test::RecordMessageBoxes(true);
        qv::test::RecordShellOpens(true);
        qv::test::SetLocalHour(12);
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        startDir = cwd;
        ASSERT_EQ(chdir(QV_GAME_DIR), 0);

        g_app.windowed = true;
        ASSERT_EQ(g_app.CreateMainWindow(nullptr, false), S_OK);
        ASSERT_TRUE(g_font.LoadTextures(false));
        InitSceneLight();
        ASSERT_TRUE(g_machine.LoadModels());
        EXPECT_TRUE(qv::test::TakeMessageBoxes().empty());

        // Level 1 of ten by ten cells, nothing in it, the camera at rest.
        g_game.level = 1;
        g_game.introCamera = INTRO_NONE;
        g_field.SetLevelSize(10, 10);
        g_field.backgroundIndex = 0;
        g_field.basePlaneIndex = 3;
        g_sceneYaw = g_scenePitch = g_sceneRoll = 0.0f;
        g_cameraDistance = g_zoomDistance = -220.0f;
        g_input.mouseState = {};
        g_app.gameState = GAME_STATE_PLAY;
        g_app.active = true;
        g_app.frameTime = 0.02f;
        ResetFrameCalls();
    }

    void TearDown() override
    {
        g_input.mouseState = {};
        DestroyWindow(g_app.mainWindow); // runs the cleanup
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
        }
        g_app.ReleaseDevice();
        g_app.active = false;
        qv::test::TakeShellOpens();
        qv::test::RecordShellOpens(false);
        qv::test::TakeMessageBoxes();
        qv::test::RecordMessageBoxes(false);
        qv::test::SetLocalHour(-1);
        ASSERT_EQ(chdir(startDir.c_str()), 0);
    }

    std::string startDir;
};

TEST_F(PlayFrame, EmptyFieldMatchesTheKeptFrame)
{
    // The field tipped back and turned a little, as mouse look leaves it, so that the sky shows
    // above the base plane.
    g_sceneYaw = 0.3f;
    g_scenePitch = 1.0f;
    g_field.backgroundIndex = 4; // the sky sphere with bg_3.jpg
    int w = 0, h = 0;
    const std::vector<uint32_t> frame = Frames(3, w, h);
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
    const std::vector<uint32_t> otherSky = Frames(1, w, h);
    auto band = [&](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int y0, int y1)
    {
        return Differing(std::vector<uint32_t>(a.begin() + y0 * w, a.begin() + y1 * w),
                         std::vector<uint32_t>(b.begin() + y0 * w, b.begin() + y1 * w));
    };
    EXPECT_GT(band(frame, otherSky, 0, 120), 20000);
    EXPECT_EQ(band(frame, otherSky, h - 200, h), 0);
    g_field.backgroundIndex = 4;
    g_field.basePlaneIndex = 7;
    const std::vector<uint32_t> other = Frames(1, w, h);
    EXPECT_GT(Differing(frame, other), 1000);
    EXPECT_EQ(band(frame, other, 0, 120), 0);
}

TEST_F(PlayFrame, RightButtonDragTurnsTheSceneWithinThePlayLimits)
{
    int w = 0, h = 0;
    const std::vector<uint32_t> still = Frames(2, w, h);

    g_input.mouseState.rgbButtons[1] = 0x80;
    g_input.mouseState.lX = -40; // 0.4 rad to the right
    std::vector<uint32_t> turned = Frames(1, w, h);
    EXPECT_FLOAT_EQ(g_sceneYaw, 0.4f);
    EXPECT_GT(Differing(still, turned), 20000);

    g_input.mouseState.lX = -4000;
    g_input.mouseState.lY = 4000;
    turned = Frames(1, w, h);
    EXPECT_FLOAT_EQ(g_sceneYaw, 1.2566371f);
    EXPECT_FLOAT_EQ(g_scenePitch, -0.5235988f);
    if (const char* out = std::getenv("QV_FRAME_DIR"))
        qv::test::SavePng((std::string(out) + "/play_frame_turned.png").c_str(), turned, w, h);

    // Without the button nothing turns.
    g_input.mouseState.rgbButtons[1] = 0;
    g_input.mouseState.lX = 300;
    Frames(1, w, h);
    EXPECT_FLOAT_EQ(g_sceneYaw, 1.2566371f);
}

} // namespace
