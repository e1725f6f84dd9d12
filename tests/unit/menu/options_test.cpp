// The options screens of the data set's menu: the way back from each, the display layout, the
// graphics screen's apply and cancel, and the sliders heard in the mixer.
#include "menu_fixture.h"

#include "menu/menucallbacks.h"

namespace
{

// Every test starts from chosen settings that equal the applied ones, so a difference seen later
// comes from the test itself.
class Options : public MenuFixture
{
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // A mode list of three sizes in each format, 1024x768 16-bit in use in a window.
        const char* names[3] = {"800x600", "1024x768", "1280x1024"};
        // The names repeat after three entries, so 0 to 2 are the 16-bit modes and 3 to 5 the
        // 32-bit ones. Entry 4 is 1024x768 again, in 32-bit.
        for (int i = 0; i < 6; ++i)
            std::snprintf(g_app.modeNames[i], MODE_NAME_LENGTH, "%s", names[i % 3]);
        g_app.modeCount = 6;
        g_app.modeCount16 = g_app.modeCount32 = 3;
        g_app.has32Bit = g_app.appliedHas32Bit = true;
        g_app.use32Bit = false;
        g_app.modeIndex = g_app.appliedModeIndex = 1;
        g_app.windowed = g_app.appliedWindowed = true;
        g_app.widthCorrection = g_app.heightCorrection = 0;
        g_app.rebuildRequest = false;
        g_game.newGame = false;
        // The mode list has to be filled before the load, which takes the options of the
        // resolution list from it. The layout comes after the load because it writes scales and
        // texts into the finished menu.
        LoadDataSet();
        UpdateDisplayLayout();
    }

    void TearDown() override
    {
        // These globals outlive the test. The layout test leaves other sizes behind, so the mode
        // goes back to 1024x768 and the layout is worked out again while the base fixture is still
        // up.
        g_app.modeCount = g_app.modeCount16 = g_app.modeCount32 = 0;
        g_app.rebuildRequest = false;
        g_app.displayMode.Width = 1024;
        g_app.displayMode.Height = 768;
        UpdateDisplayLayout();
        MenuFixture::TearDown();
    }

    // A screen is the set of items under the one that opens it, so the label asked for is the
    // owner's. Headers such as GRAPHICS and SOUND repeat that label inside the screen; the lookup
    // must give the owner, not the header.
    CMenuItem* Screen(const char* label) const { return menu->FindItem(label); }
    CMenuItem* Graphics() const { return Screen("GRAPHICS"); }
    // Searches the graphics screen alone. It serves for the APPLY button too, whose label occurs
    // again on the screen that button owns.
    CMenuItem* List(const char* label) const { return Child(Graphics(), label); }

    // The item focused and activated with the Return key.
    void Activate(CMenuItem* item)
    {
        // A failed assertion leaves only this helper: the key is not pressed, and the calling test
        // runs on.
        ASSERT_NE(item, nullptr);
        // Return acts on the hovered item, so a hover left by an earlier step must go first.
        menu->ClearHover();
        item->hovered = true;
        Tap(DIK_RETURN);
    }

    bool MouseExclusive() const
    {
        return qv::test::CooperativeLevel(g_input.mouse) & DISCL_EXCLUSIVE;
    }
};

TEST_F(Options, EveryScreenIsLeftByItsBack)
{
    struct SCase
    {
        const char* screen; // the owner's label; "APPLY" is the graphics screen's button
        const char* back;
        const char* shownAfter; // null: the root screen
    };
    const SCase cases[] = {
        {"OPTIONS", "BACK", nullptr},    {"GRAPHICS", "BACK", "OPTIONS"},
        {"CONTROLS", "BACK", "OPTIONS"}, {"SOUND", "BACK", "OPTIONS"},
        {"APPLY", "NO", "GRAPHICS"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.screen);
        // strcmp gives 0 for "APPLY" alone, which sends that case to the lookup inside the
        // graphics screen.
        CMenuItem* screen = std::strcmp(c.screen, "APPLY") ? Screen(c.screen) : List("APPLY");
        menu->currentScreen = screen;
        Activate(Child(screen, c.back));
        EXPECT_EQ(menu->currentScreen, c.shownAfter ? Screen(c.shownAfter) : nullptr);
    }

    // A click on the graphics screen's back: the cursor onto it in one frame, the click in the
    // next.
    menu->currentScreen = Graphics();
    menu->ClearHover();
    CMenuItem* back = Child(Graphics(), "BACK");
    // The button lies 130 right of the centre at 512, which is x 642 at 1024x768. It is the sixth
    // item of its screen, hence row 5, and 10 pixels down puts the cursor inside the text.
    g_input.cursorX = 130 + 512;
    g_input.cursorY = menu->TextScreenY(back, 5) + 10;
    Mouse(1, 0, {});
    Frame();
    ASSERT_TRUE(back->hovered);
    Mouse(0, 0, {0});
    Frame();
    Mouse(0, 0, {});
    Frame();
    EXPECT_EQ(menu->currentScreen, Screen("OPTIONS"));
}

TEST_F(Options, LayoutFollowsTheDisplayMode)
{
    struct SCase
    {
        UINT width, height;
        bool windowed;
        UINT widthCorrection, heightCorrection;
        float scaleX, scaleY, offsetX, offsetY;
        float backdropX, backdropY, per800, per600;
    };
    // In full screen the corrections are ignored: 1280 / 1024 = 1.25, 1024 / 768 = 1.3333, the
    // horizontal offset is half of 1280, and 1280 / 800 = 1.6. In a window with corrections 8 and
    // 30 the usable size is 1016 x 738, yet the menu keeps scale 1 and offset 512 across.
    const SCase cases[] = {
        {1280, 1024, false, 8, 30, 1.25f, 1.3333334f, 640, 401.5686f, 1.25f, 1.3333334f, 1.6f,
         1.7066667f},
        {800, 600, true, 0, 0, 0.78125f, 0.78125f, 400, 235.29412f, 0.78125f, 0.78125f, 1, 1},
        {1024, 768, true, 0, 0, 1, 1, 512, 301.17647f, 1, 1, 1.28f, 1.28f},
        // A window's corrections are taken off; the menu's width is the whole mode's.
        {1024, 768, true, 8, 30, 1, 738.0f / 768, 512, 738 * 0.39215687f, 1016.0f / 1024,
         738.0f / 768, 1016 * 0.00125f, 738 * 0.0016666667f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        g_app.displayMode.Width = c.width;
        g_app.displayMode.Height = c.height;
        g_app.windowed = c.windowed;
        g_app.widthCorrection = c.widthCorrection;
        g_app.heightCorrection = c.heightCorrection;
        UpdateDisplayLayout();
        EXPECT_FLOAT_EQ(menu->scaleX, c.scaleX);
        EXPECT_FLOAT_EQ(menu->scaleY, c.scaleY);
        EXPECT_FLOAT_EQ(menu->offsetX, c.offsetX);
        EXPECT_FLOAT_EQ(menu->offsetY, c.offsetY);
        EXPECT_FLOAT_EQ(g_app.backdropScaleX, c.backdropX);
        EXPECT_FLOAT_EQ(g_app.backdropScaleY, c.backdropY);
        EXPECT_FLOAT_EQ(g_app.layoutScale800X, c.per800);
        EXPECT_FLOAT_EQ(g_app.layoutScale600Y, c.per600);
        EXPECT_FLOAT_EQ(g_app.uiScaleX, c.scaleX);
        EXPECT_FLOAT_EQ(g_app.uiScaleY, c.scaleY);
        // The effects slider at 100 sits at the end of its bar where the new scale puts it.
        const CMenuItem* effects = Child(Screen("SOUND"), "EFFECTS");
        // The bar starts at 110 and is 310 * 0.6 = 186 long, so its end is 296 from the centre.
        // That gives 296 + 512 = 808 at 1024x768 and 296 * 1.25 + 640 = 1010 at 1280x1024.
        EXPECT_FLOAT_EQ(effects->knobX, (310 * 0.6f + 110) * c.scaleX + c.offsetX);
        // The flag was set directly, without touching the list, so the layout update itself has to
        // refresh this text.
        EXPECT_STREQ(List("DISPLAY")->valueText, c.windowed ? "WINDOW" : "FULL SCREEN");
    }
}

TEST_F(Options, ApplyRebuildsOnlyWhatChanged)
{
    struct SCase
    {
        const char* name;
        const char* display;
        const char* resolution;
        const char* colours;
        int index;
        bool windowed;
        bool rebuilt;
    };
    const SCase cases[] = {
        {"nothing changed", "WINDOW", "1024x768", "16", 1, true, false},
        {"a name not in the list keeps the entry", "WINDOW", "1600x1200", "16", 1, true, false},
        {"32-bit colour: the 32-bit entry of the same name", "WINDOW", "1024x768", "32", 4, true,
         true},
        {"another size", "WINDOW", "1280x1024", "16", 2, true, true},
        {"full screen", "FULL SCREEN", "1024x768", "16", 1, false, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one menu, and an apply moves the index, the window flag and the request,
        // so they are put back before the next case.
        g_app.modeIndex = g_app.appliedModeIndex = 1;
        g_app.windowed = true;
        g_app.rebuildRequest = false;
        g_app.gameState = GAME_STATE_MENU;
        g_game.newGame = false;
        // Shown beforehand so that its hiding can be seen, which is expected even when nothing is
        // rebuilt.
        menu->FindItem("RESUME")->visible = true;
        menu->currentScreen = Graphics();
        // The apply reads the choices from the texts the lists show, so writing those texts stands
        // for browsing. "1024x768" with "32" has to be found among entries 3 to 5, which gives 4.
        std::strcpy(List("DISPLAY")->valueText, c.display);
        std::strcpy(List("RESOLUTION")->valueText, c.resolution);
        std::strcpy(List("COLOURS")->valueText, c.colours);
        Activate(List("APPLY"));
        EXPECT_FALSE(menu->FindItem("RESUME")->visible);
        EXPECT_EQ(g_app.modeIndex, c.index);
        EXPECT_EQ(g_app.windowed, c.windowed);
        EXPECT_EQ(g_app.rebuildRequest, c.rebuilt);
        EXPECT_EQ(g_game.newGame, c.rebuilt);
        EXPECT_EQ(menu->currentScreen, Graphics());
    }
}

TEST_F(Options, ApplyInThePauseMenuAsksFirstAndEndsTheGame)
{
    g_app.gameState = GAME_STATE_PAUSE;
    // The mouse is held exclusively, as in play, so that its release for the question can be
    // observed.
    g_input.SetMouseExclusive(true);
    menu->currentScreen = Graphics();
    std::strcpy(List("RESOLUTION")->valueText, "800x600");
    // In a pause the first press only opens the question; the request and the game state stay as
    // they were.
    Activate(List("APPLY"));
    EXPECT_EQ(menu->currentScreen, List("APPLY")); // the apply screen
    EXPECT_FALSE(g_app.rebuildRequest);
    EXPECT_EQ(g_app.gameState, GAME_STATE_PAUSE);
    EXPECT_FALSE(MouseExclusive());

    // The button on the question screen has the same label and the same callback as the first one.
    // With its screen open, the apply goes through and the paused game is given up.
    Activate(Child(List("APPLY"), "APPLY"));
    EXPECT_TRUE(g_app.rebuildRequest);
    EXPECT_EQ(g_app.gameState, GAME_STATE_MENU);
    EXPECT_TRUE(g_game.newGame);
    EXPECT_EQ(g_app.modeIndex, 0);
    EXPECT_EQ(menu->currentScreen, Graphics());
}

TEST_F(Options, CancelShowsTheChoicesInUseAgain)
{
    menu->currentScreen = Graphics();
    EXPECT_STREQ(List("RESOLUTION")->valueText, "1024x768");
    EXPECT_STREQ(List("COLOURS")->valueText, "16");
    // Browsing: each activation shows a list's next option.
    Activate(List("DISPLAY"));
    // The list moves on from the text it shows, so 1024x768 becomes 1280x1024.
    Activate(List("RESOLUTION"));
    Activate(List("COLOURS"));
    EXPECT_STREQ(List("DISPLAY")->valueText, "FULL SCREEN");
    EXPECT_STREQ(List("RESOLUTION")->valueText, "1280x1024");
    EXPECT_STREQ(List("COLOURS")->valueText, "32");
    g_app.modeIndex = 5; // as an apply in the pause menu leaves it before its question
    g_app.windowed = false;

    // The back item also carries the cancel callback. It restores index 1 and the window flag from
    // the applied copies, then sets the list texts to match.
    Activate(Child(Graphics(), "BACK"));
    EXPECT_EQ(g_app.modeIndex, 1);
    EXPECT_TRUE(g_app.windowed);
    EXPECT_STREQ(List("DISPLAY")->valueText, "WINDOW");
    EXPECT_STREQ(List("RESOLUTION")->valueText, "1024x768");
    EXPECT_STREQ(List("COLOURS")->valueText, "16");
    EXPECT_EQ(menu->currentScreen, Screen("OPTIONS"));
    EXPECT_FALSE(g_app.rebuildRequest);
}

// Peak of 10 ms of the mix.
float Peak()
{
    return qv::test::Peak(qv::test::Mix(0.01));
}

TEST_F(Options, SoundSlidersSetTheMixersVolumes)
{
    CMenuItem* screen = Screen("SOUND");
    menu->currentScreen = screen;
    // The bar of a slider runs from screen x 622 to 808 at 1024x768.
    auto drag = [&](const char* label, float fraction)
    {
        CMenuItem* slider = Child(screen, label);
        // A fraction of 0.4 puts the cursor at 622 + 74.4 = 696.4, which the slider turns into 40.
        g_input.cursorX = 622 + 186 * fraction;
        g_input.cursorY = menu->TextScreenY(slider, 0) + 10;
        Mouse(1, 0, {0});
        Frame();
        // A frame with the button up ends the drag, so the next one can take hold of another
        // slider.
        Mouse(0, 0, {});
        Frame();
    };
    drag("EFFECTS", 0.4f);
    EXPECT_EQ(g_sound.soundVolume, 40);
    Peak();
    g_sound.Play(ACTIVATE, false, true); // a level of 0.5
    EXPECT_NEAR(Peak(), 0.5f * 0.4f, 0.01f);

    g_sound.Play(0, true, true);
    drag("MUSIC", 1.0f);
    const float loud = Peak();
    // The loud peak is a divisor below, so silence here has to end the test.
    ASSERT_GT(loud, 0.0f);
    drag("MUSIC", 0.5f);
    EXPECT_EQ(g_sound.musicVolume, 50);
    g_sound.Play(0, true, true);
    // Comparing with the peak at full volume makes the check independent of how loud the music
    // itself is.
    EXPECT_NEAR(Peak() / loud, 0.5f, 0.02f);
    drag("MUSIC", 0.0f);
    g_sound.Play(0, true, true);
    EXPECT_EQ(Peak(), 0.0f);
    // The channel belongs to the global mixer and would otherwise play on into later tests.
    BASS_ChannelStop(g_sound.music);
}

} // namespace
