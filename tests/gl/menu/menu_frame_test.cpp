// The main menu and a level page drawn on the OpenGL device with the game folder's textures.
#include "app/gameapp.h"
#include "engine/font.h"
#include "menu/menu.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"
#include "support/device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 1024, kHeight = 768;
constexpr uint32_t kClear = 0xFF102030;

// Pixels of a rectangle that differ from the clear colour.
int Drawn(const std::vector<uint32_t>& argb, int w, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += (argb[y * w + x] & 0xFFFFFF) != (kClear & 0xFFFFFF);
    return n;
}

TEST(MenuFrame, MainMenuAndALevelPage)
{
    const std::filesystem::path start = std::filesystem::current_path();
    std::filesystem::current_path(QV_GAME_DIR);
    qv::test::RecordMessageBoxes(true);
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    ASSERT_EQ(qv::test::CreateGlDevice(&d3d, &dev, kWidth, kHeight), D3D_OK);
    IDirect3DDevice9* savedDevice = g_app.device;
    g_app.device = dev;
    g_app.english = true;
    g_app.currentPlayer = 0;
    g_app.levelSet = 0;
    g_app.players[0].bestLevel[0] = 7;
    g_app.hasLevelSet2 = g_app.hasLevelSet3 = g_app.hasLevelSet4 = true;
    ASSERT_TRUE(g_font.LoadTextures(false));

    CMenu menu;
    g_menu = &menu;
    menu.SetLayout(kWidth, kHeight);
    ASSERT_TRUE(menu.Load());
    menu.FindItem("PLAY")->hovered = true;

    std::vector<uint32_t> argb;
    int w = 0, h = 0;
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0);
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
    menu.Draw(0.1f);
    dev->EndScene();
    dev->Present(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(qv::test::ReadLastFrame(argb, w, h));
    qv::test::SaveLastFrame((std::string(QV_BUILD_DIR) + "/menu_main.png").c_str());
    ASSERT_EQ(w, kWidth);
    // PLAY's panel starts at x 412 on row 1 (y 341) with the pointers beside it; QUIT's at row 5.
    const int playY = static_cast<int>(40 + 39.6f + menu.offsetY);
    EXPECT_GT(Drawn(argb, w, 420, playY + 5, 600, playY + 30), 1500);
    EXPECT_GT(Drawn(argb, w, 612, playY - 5, 660, playY + 40), 100); // right pointer
    EXPECT_EQ(Drawn(argb, w, 612, playY + 4 * 39.6f - 5, 660, playY + 4 * 39.6f + 40), 0);
    EXPECT_GT(Drawn(argb, w, 420, playY + 4 * 39.6f + 5, 600, playY + 4 * 39.6f + 30), 1500);
    // Resume is hidden: nothing at its place below the buttons' column.
    EXPECT_EQ(Drawn(argb, w, 0, 700, 1024, 768), 0);

    // First page of set 1 with levels up to 7 open: cell 8 is dark with a lock.
    menu.currentScreen = menu.FindItemById(22);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0);
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
    menu.Draw(0.1f);
    dev->EndScene();
    dev->Present(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(qv::test::ReadLastFrame(argb, w, h));
    qv::test::SaveLastFrame((std::string(QV_BUILD_DIR) + "/menu_levels.png").c_str());
    // Cell 8 at (449, 382), 120 x 90: its left strip (beside the lock), locked and then open.
    auto strip = [&]
    {
        long sum = 0;
        for (int y = 382 + 5; y < 382 + 85; ++y)
            for (int x = 449 + 3; x < 449 + 25; ++x)
                for (int shift : {16, 8, 0})
                    sum += (argb[y * w + x] >> shift) & 0xFF;
        return sum;
    };
    const long locked = strip();
    g_app.players[0].bestLevel[0] = 8;
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0);
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
    menu.Draw(0.1f);
    dev->EndScene();
    dev->Present(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(qv::test::ReadLastFrame(argb, w, h));
    const long open = strip();
    // Tint 0x3C against 130: about half as bright.
    EXPECT_GT(open, locked * 17 / 10);
    EXPECT_LT(open, locked * 26 / 10);

    g_menu = nullptr;
    g_font.ReleaseTextures();
    dev->Release();
    d3d->Release();
    g_app.device = savedDevice;
    qv::test::TakeMessageBoxes();
    qv::test::RecordMessageBoxes(false);
    std::filesystem::current_path(start);
}
} // namespace
