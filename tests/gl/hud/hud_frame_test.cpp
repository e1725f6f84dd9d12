// A play frame with the heads-up display on the OpenGL device, compared with a kept frame: the
// three panels with their texts, the gauge two parts charged, the battery icon, and the status
// column's texts for a gun with 8 shells and a running Shield.
#include "app/frame.h"
#include "app/framecalls.h"
#include "app/gameapp.h"
#include "app/hud.h"
#include "app/loading.h"
#include "engine/font.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "game/balls.h"
#include "game/field.h"
#include "game/game.h"
#include "game/machine.h"
#include "platform/d3dx9/fileio.h"
#include "platform/d3dx9/image.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x0, int y0,
              int x1, int y1, int w)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint32_t p = a[size_t(y) * w + x], q = b[size_t(y) * w + x];
            int worst = 0;
            for (int shift : {16, 8, 0})
                worst =
                    std::max(worst, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
            n += worst > 24;
        }
    return n;
}

TEST(HudFrame, PlayFrameMatchesTheKeptFrame)
{
    qv::test::UseNullDevice(false);
    qv::test::RecordMessageBoxes(true);
    qv::test::RecordShellOpens(true);
    qv::test::SetLocalHour(12);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string startDir = cwd;
    ASSERT_EQ(chdir(QV_GAME_DIR), 0);

    g_app.windowed = true;
    ASSERT_EQ(g_app.CreateMainWindow(nullptr, false), S_OK);
    ASSERT_TRUE(g_font.LoadTextures(false));
    InitSceneLight();
    ASSERT_TRUE(g_machine.LoadModels());
    ReadTextTables(QV_GAME_DIR, true);
    EXPECT_TRUE(qv::test::TakeMessageBoxes().empty());

    g_game.level = 1;
    g_game.introCamera = INTRO_NONE;
    g_game.gameOver = false;
    snprintf(g_game.levelText, sizeof g_game.levelText, "%.80s%i", g_game.panelTexts[0], 1);
    snprintf(g_game.livesText, sizeof g_game.livesText, "%.80s%i", g_game.panelTexts[1], 3);
    snprintf(g_game.scoreText, sizeof g_game.scoreText, "%.80s%i", g_game.panelTexts[2], 1200);
    g_field.SetLevelSize(10, 10);
    g_field.backgroundIndex = 4;
    g_field.basePlaneIndex = 3;
    g_sceneYaw = 0;
    g_scenePitch = 0.6f;
    g_sceneRoll = 0;
    g_cameraDistance = g_zoomDistance = -220.0f;
    g_input.mouseState = {};
    g_app.gameState = GAME_STATE_PLAY;
    g_app.active = true;
    ResetFrameCalls();
    // Only the display's own state moves between frames.
    g_frameCalls.updateGame = [](float) {};
    g_frameCalls.updateMachine = [](float) {};
    g_frameCalls.updateBalls = [](float) {};
    g_machine.weapon = WEAPON_GUN;
    g_machine.ammunition = 8;
    g_machine.shieldTime = 14.5f;
    g_machine.superParts = 2;
    g_machine.partsGauge = 137;
    g_hud = SHudState{};
    g_hud.pulse = 250;
    for (int i = 0; i < 3; ++i)
    {
        g_app.frameTime = 0.02f;
        g_app.Frame();
    }
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    ASSERT_TRUE(qv::test::ReadLastFrame(frame, w, h));
    ASSERT_EQ(w, 1024);
    ASSERT_EQ(h, 768);

    const std::string kept = std::string(QV_SOURCE_DIR) + "/tests/gl/hud/reference.png";
    if (const char* out = std::getenv("QV_FRAME_DIR"))
        qv::test::SavePng((std::string(out) + "/hud_frame.png").c_str(), frame, w, h);
    if (std::getenv("QV_UPDATE_REFERENCE"))
    {
        ASSERT_TRUE(qv::test::SavePng(kept.c_str(), frame, w, h));
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(qv::ReadWholeFile(kept.c_str(), bytes));
    qv::Image image;
    ASSERT_TRUE(qv::DecodePng(bytes.data(), bytes.size(), image));
    ASSERT_EQ(image.width, w);
    ASSERT_EQ(image.height, h);
    // The display's own places: bottom panels, the gauge corner, the status column.
    EXPECT_LE(Differing(frame, image.argb, 0, 715, 1024, 768, w), 300);
    EXPECT_LE(Differing(frame, image.argb, 0, 0, 280, 60, w), 100);
    EXPECT_LE(Differing(frame, image.argb, 930, 110, 1024, 260, w), 100);

    // The panels are drawn over the scene: the bottom band is not the scene's.
    g_frameCalls.drawHud = [] {};
    g_app.Frame();
    std::vector<uint32_t> bare;
    ASSERT_TRUE(qv::test::ReadLastFrame(bare, w, h));
    EXPECT_GT(Differing(frame, bare, 0, 715, 1024, 768, w), 5000);
    EXPECT_GT(Differing(frame, bare, 930, 110, 1024, 260, w), 50);

    ResetFrameCalls();
    DestroyWindow(g_app.mainWindow);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
    }
    g_app.ReleaseDevice();
    g_app.active = false;
    qv::test::TakeShellOpens();
    qv::test::RecordShellOpens(false);
    qv::test::RecordMessageBoxes(false);
    qv::test::SetLocalHour(-1);
    ASSERT_EQ(chdir(startDir.c_str()), 0);
}

} // namespace
