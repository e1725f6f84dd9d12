// The seven help and credits pages drawn by the real frame on the OpenGL device, in English and
// in Russian, compared with kept frames (kept at half size like the other menu screens), and
// their exhibits moving from one frame to the next.
#include "app/gameapp.h"
#include "app/loading.h"
#include "engine/font.h"
#include "engine/input.h"
#include "game/blockfield.h"
#include "game/machine.h"
#include "menu/help.h"
#include "menu/menu.h"
#include "menu/menucallbacks.h"
#include "menu/menuscreens.h"
#include "platform/audio/bass.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"
#include "support/kept_frame.h"
#include "support/menu_game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
class HelpPages : public qv::test::MenuGameTest
{
protected:
    void SetUp() override
    {
        MenuGameTest::SetUp();
        Start();
    }

    static void Show(int page)
    {
        static const int ids[] = {43, 434, 4344, 43444, 434444, 4344444};
        g_menu->currentScreen = page == 1 ? g_menu->FindItem(g_menu->Text(MENU_MAIN, 3))
                                          : g_menu->FindItemById(ids[page - 2]);
        ASSERT_EQ(ShownHelpPage(), page);
    }

    // The page drawn by one real menu frame, the backdrop, the texts' animation and the
    // exhibits' own clocks at their start.
    std::vector<uint32_t> PageFrame(int page, float frameTime = 0.02f)
    {
        Show(page);
        g_app.gameState = GAME_STATE_MENU;
        g_menuBackdrop = CMenuBackdrop();
        g_menuBackdrop.fade = 0.0f;
        loadedAnimation.Put();
        g_machine.wobbleValue = 0.1f;
        g_machine.titleClock = 0.5f;
        CBlockField& f = g_blockField;
        f.helpClock = 0.3f;
        f.helpPulse = 0.9f;
        f.helpSlide = 0.75f;
        return NextFrame(frameTime);
    }

    // One more frame, everything moving on from the last.
    std::vector<uint32_t> NextFrame(float frameTime)
    {
        g_gameApp.frameTime = frameTime;
        g_gameApp.Frame();
        std::vector<uint32_t> frame;
        EXPECT_TRUE(qv::test::ReadLastFrame(frame, w, h));
        return frame;
    }

    // The frame at half size, compared with the kept one (written when asked); the full frame
    // goes to QV_FRAME_DIR for a look.
    void Compare(const std::vector<uint32_t>& frame, const std::string& name)
    {
        SCOPED_TRACE(name);
        qv::test::SaveForLook(name, frame, w, h);
        qv::test::CompareHalfWithKept(frame, w, h, "tests/gl/help/" + name + ".png", 60);
    }

    // Pixels of the page's field (below the blade, above the buttons) that changed.
    int Moved(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) const
    {
        int n = 0;
        for (int y = 280; y < 640; ++y)
            for (int x = 70; x < w - 70; ++x)
                n += qv::test::MaxChannelDiff(a[size_t(y) * w + x], b[size_t(y) * w + x]) > 8;
        return n;
    }

    void EveryPage(const std::string& language)
    {
        for (int page = 1; page <= HELP_PAGES; ++page)
            Compare(PageFrame(page), language + "_page_" + std::to_string(page));
        // The pages with exhibits built so far: the shot models, the blocks.
        for (int page : {HELP_FEATURES_PAGE, 6})
        {
            SCOPED_TRACE(page);
            const std::vector<uint32_t> first = PageFrame(page);
            EXPECT_GT(Moved(first, NextFrame(0.1f)), 500);
        }
    }

    int w = 0, h = 0;
};

// One start of the game for both languages, as the game starts once: its exhibits are made by
// that start.
TEST_F(HelpPages, EveryPageInEnglishAndInRussian)
{
    ASSERT_TRUE(g_app.english);
    EveryPage("en");
    UseLanguage(false);
    EveryPage("ru");
}

} // namespace
