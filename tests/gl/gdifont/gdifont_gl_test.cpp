// A line of glyph-atlas text on the real device, compared with a reference picture.
// QV_UPDATE_REFERENCE=1 writes the reference instead (look at it before committing it).
#include "engine/gdifont.h"
#include "platform/win32/win32.h"

#include "support/device.h"
#include "support/kept_frame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Draws two lines of text with CGdiFont into a small window and judges the picture by three
// numbers. The path runs one way: window, device, glyph texture, one scene, Present, then the
// shown frame is read back and measured pixel by pixel against the kept one. The size here sets
// both window and back buffer, and the frame read back must match it.
const int kWidth = 480;
const int kHeight = 80;

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(GdiFontOnTheDevice, DrawsALineLikeTheReference)
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = Proc;
    windowClass.lpszClassName = "gdifont test";
    RegisterClassExA(&windowClass);
    HWND window = CreateWindowExA(0, "gdifont test", "gdifont", WS_OVERLAPPED | WS_VISIBLE, 0, 0,
                                  kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Set before the Direct3D object is created: the test needs pixels that were really drawn.
    qv::test::UseNullDevice(false);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp = qv::test::WindowedParams(kWidth, kHeight, false);
    pp.hDeviceWindow = window;
    IDirect3DDevice9* dev = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp,
                                &dev),
              D3D_OK);

    CGdiFont font("Times New Roman", 14, 0);
    ASSERT_EQ(font.CreateGlyphTexture(dev), S_OK);
    ASSERT_EQ(font.RestoreDevice(), S_OK);
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0);
    EXPECT_EQ(font.DrawText(8, 6, 0xFFFFFFFF, "Level 7: size 12 x 10 x 3, bonus 29", 0), S_OK);
    // The escaped bytes lie above 0x7F, so this line also covers glyphs outside ASCII, along with
    // the two flags.
    EXPECT_EQ(font.DrawText(0, 46, 0xFFFFD040,
                            "\xD3\xF0\xEE\xE2\xE5\xED\xFC 7 \x96 \xC1\xEB\xEE\xEA\xE8 (Q)",
                            GDIFONT_CENTERED_X | GDIFONT_FILTERED),
              S_OK);
    ASSERT_EQ(dev->EndScene(), D3D_OK);
    ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    ASSERT_TRUE(qv::test::ReadLastFrame(frame, w, h));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    // Saved before the comparison, so the drawn picture is there to look at when a check below
    // fails.
    qv::test::SavePng((std::string(QV_BUILD_DIR) + "/gdifont_line.png").c_str(), frame, w, h);

    std::vector<uint32_t> expected;
    ASSERT_TRUE(qv::test::ReadKept("tests/gl/gdifont/line.png", frame, w, h, expected));

    // Tolerance: rasterisers may round edges differently; no pixel may be far off in more than
    // 0.5% of the picture, and the mean channel difference stays below 2 of 255.
    size_t far = 0;
    double sum = 0;
    size_t ink = 0;
    for (size_t i = 0; i < frame.size(); ++i)
    {
        int worst = 0;
        // Shifts 0, 8 and 16 pick blue, green and red; alpha is left out.
        for (int shift = 0; shift <= 16; shift += 8)
        {
            const int a = (frame[i] >> shift) & 0xFF, b = (expected[i] >> shift) & 0xFF;
            worst = std::max(worst, std::abs(a - b));
            sum += std::abs(a - b);
        }
        far += worst > 64;
        // Green alone separates text from ground: the clear colour has 0x30, the two text colours
        // 0xFF and 0xD0.
        ink += ((frame[i] >> 8) & 0xFF) > 0x80;
    }
    // 480 x 80 is 38400 pixels, so fewer than 192 may be far off.
    EXPECT_LT(far, frame.size() / 200);
    EXPECT_LT(sum / (frame.size() * 3.0), 2.0);
    // Two equally blank pictures would pass both difference checks; this one fails them.
    EXPECT_GT(ink, 300u) << "text was drawn";

    // The font lets go of its device objects while the device still exists.
    font.InvalidateDevice();
    font.ReleaseGlyphTexture();
    dev->Release();
    d3d->Release();
    DestroyWindow(window);
}
} // namespace
