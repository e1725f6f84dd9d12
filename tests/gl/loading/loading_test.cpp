// The loading sequence on the real OpenGL device from the game folder: the loading screen's bar
// fills, then the intro darkens it to black and the main menu follows.
#include "app/gameapp.h"
#include "engine/font.h"
#include "engine/gdifont.h"
#include "game/blockfield.h"
#include "game/machine.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"
#include "support/kept_frame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace
{

struct SFrame
{
    std::vector<uint32_t> argb;
    int w = 0, h = 0;

    double Mean(int x0, int y0, int x1, int y1) const
    {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const uint32_t p = argb[size_t(y) * size_t(w) + size_t(x)];
                sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
            }
        return sum / (3.0 * (x1 - x0) * (y1 - y0));
    }
    double Mean() const { return Mean(0, 0, w, h); }
};

SFrame Grab(const char* name)
{
    SFrame f;
    EXPECT_TRUE(qv::test::ReadLastFrame(f.argb, f.w, f.h));
    qv::test::SaveForLook(name, f.argb, f.w, f.h);
    return f;
}

TEST(LoadingScreen, BarFillsThenTheIntroFadesToTheMenu)
{
    const auto buildDir = std::filesystem::current_path();
    std::filesystem::current_path(QV_GAME_DIR);
    qv::test::RecordMessageBoxes(true);
    qv::test::RecordShellOpens(true);
    g_app.windowed = true;
    ASSERT_EQ(g_gameApp.CreateMainWindow(nullptr, false), S_OK);

    // Each full-brightness loading screen, by the progress its bar shows.
    std::map<int, SFrame> shown;
    qv::test::RecordSpriteDraws(true);
    qv::test::SetPresentHook(
        [&]
        {
            for (const auto& d : qv::test::TakeSpriteDraws())
                if (d.texture == g_font.loadingProgressBar && d.source.top == 32 &&
                    d.color == 0xFFFFFFFF)
                {
                    const int progress = int(float(d.source.right) / 25.6f + 0.5f);
                    if (progress >= 4)
                        shown[progress] = Grab(("loading_" + std::to_string(progress)).c_str());
                }
        });
    ASSERT_TRUE(g_gameApp.LoadAll());
    qv::test::SetPresentHook(nullptr);
    qv::test::RecordSpriteDraws(false);
    for (const auto& b : qv::test::TakeMessageBoxes())
        ADD_FAILURE() << b.caption << ": " << b.text;

    // The bar lies at ((1024 - 256) x 0.52, (768 - 32) x 0.6) = (399.36, 441.6), 256 x 32: its
    // part from 25.6 x 4 to 25.6 x 9 pixels is filled at 9, not at 4.
    ASSERT_EQ(shown.size(), 7u); // 4 .. 10
    const SFrame &at4 = shown[4], &at9 = shown[9], &at10 = shown[10];
    ASSERT_EQ(at4.w, 1024);
    const int barX = 400, barY = 443;
    const double empty4 = at4.Mean(barX + 110, barY + 4, barX + 225, barY + 28);
    const double filled9 = at9.Mean(barX + 110, barY + 4, barX + 225, barY + 28);
    EXPECT_GT(std::abs(filled9 - empty4), 10.0);
    // Left of 102 pixels both are filled alike.
    EXPECT_NEAR(at4.Mean(barX + 4, barY + 4, barX + 98, barY + 28),
                at9.Mean(barX + 4, barY + 4, barX + 98, barY + 28), 2.0);
    EXPECT_NEAR(at10.Mean(barX + 110, barY + 4, barX + 225, barY + 28), filled9, 2.0);
    const double full = at10.Mean();
    EXPECT_GT(full, 20.0);

    // The intro: frames of 1/64 s. Its first frame shows the whole screen at full brightness.
    g_app.gameState = GAME_STATE_CONSTRUCTED;
    g_gameApp.introStarted = false;
    std::vector<double> means;
    int frames = 0;
    while (g_app.gameState != GAME_STATE_MENU && frames < 200)
    {
        g_gameApp.frameTime = 1.0f / 64;
        g_gameApp.Frame();
        const SFrame f = Grab(("intro_" + std::to_string(frames)).c_str());
        means.push_back(f.Mean());
        ++frames;
    }
    EXPECT_EQ(g_app.gameState, GAME_STATE_MENU);
    EXPECT_EQ(frames, 50); // the first frame counts 0, then 49/64 s > 0.75 s
    ASSERT_GE(means.size(), 40u);
    EXPECT_NEAR(means[0], full, 3.0);
    // Half way down after 0.25 s (brightness 255 - 125 = 130), black from 0.52 s on.
    EXPECT_NEAR(means[16] / means[0], 130.0 / 255.0, 0.08);
    EXPECT_LT(means[34], 0.5);
    EXPECT_LT(means[47], 0.5);
    EXPECT_TRUE(qv::test::TakeMessageBoxes().empty());

    g_machine.Release();
    g_blockField.Release();
    g_font.ReleaseTextures();
    qv::test::RecordMessageBoxes(false);
    qv::test::RecordShellOpens(false);
    DestroyWindow(g_app.mainWindow);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
    }
    std::filesystem::current_path(buildDir);
}

} // namespace
