// A play frame with the heads-up display on the OpenGL device, compared with a kept frame: the
// three panels with their texts, the gauge two parts charged, the battery icon, and the status
// column's texts for a gun with 8 shells and a running Shield.
#include "app/hud.h"
#include "app/loading.h"
#include "game/world.h"
#include "support/kept_frame.h"
#include "support/play_frame.h"

#include <cstdio>

namespace
{

using HudFrame = qv::test::PlayFrameTest;

TEST_F(HudFrame, PlayFrameMatchesTheKeptFrame)
{
    ReadTextTables(QV_GAME_DIR, true);
    EXPECT_TRUE(qv::test::TakeMessageBoxes().empty());

    g_game.gameOver = false;
    snprintf(g_game.levelText, sizeof g_game.levelText, "%.80s%i", g_game.panelTexts[0], 1);
    snprintf(g_game.livesText, sizeof g_game.livesText, "%.80s%i", g_game.panelTexts[1], 3);
    snprintf(g_game.scoreText, sizeof g_game.scoreText, "%.80s%i", g_game.panelTexts[2], 1200);
    g_field.backgroundIndex = 4;
    g_scenePitch = 0.6f;
    // Frames of no time: only the display's own state could move between them.
    g_gameApp.frameTime = 0.0f;
    g_machine.weapon = WEAPON_GUN;
    g_machine.ammunition = 8;
    g_machine.shieldTime = 14.5f;
    g_machine.superParts = 2;
    g_machine.partsGauge = 137;
    g_hud = SHudState{};
    g_hud.pulse = 250;
    const std::vector<uint32_t> frame = Frames(3);
    ASSERT_EQ(w, 1024);
    ASSERT_EQ(h, 768);

    qv::test::SaveForLook("hud_frame", frame, w, h);
    std::vector<uint32_t> kept;
    ASSERT_TRUE(qv::test::ReadKept("tests/gl/hud/reference.png", frame, w, h, kept));
    // The display's own places: bottom panels, the gauge corner, the status column.
    EXPECT_LE(Differing(frame, kept, 0, 715, 1024, 768), 300);
    EXPECT_LE(Differing(frame, kept, 0, 0, 280, 60), 100);
    EXPECT_LE(Differing(frame, kept, 930, 110, 1024, 260), 100);

    // The panels are drawn over the scene: the bottom band is not the scene's.
    IDirect3DDevice9* device = g_app.device;
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    SetupSceneLight();
    SetupCamera();
    DrawWorld(device, 0.0f);
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    std::vector<uint32_t> bare;
    ASSERT_TRUE(qv::test::ReadLastFrame(bare, w, h));
    EXPECT_GT(Differing(frame, bare, 0, 715, 1024, 768), 5000);
    EXPECT_GT(Differing(frame, bare, 930, 110, 1024, 260), 50);
}

} // namespace
