#include "engine/sound.h"
#include "menu/highscores.h"
#include "menu/menucallbacks.h"
#include "menu_fixture.h"

namespace
{
using MenuInput = MenuFixture;

std::vector<std::string> Labels(const std::vector<CMenuItem*>& items)
{
    std::vector<std::string> labels;
    for (const CMenuItem* item : items)
        labels.push_back(item ? item->label : "(none)");
    return labels;
}

TEST_F(MenuInput, KeysWalkTheFocusableItemsAndWrap)
{
    IDirect3DTexture9* picture = reinterpret_cast<IDirect3DTexture9*>(&picture);
    g_font.linkPictures[0] = g_font.linkPictures[1] = picture;
    LoadDataSet();
    menu->FindItem("OPTIONS")->SetDisabled(true);
    // Resume is hidden, the header never takes the focus.
    std::vector<CMenuItem*> seen;
    for (int i = 0; i < 8; ++i)
    {
        Tap(DIK_DOWN);
        seen.push_back(Focused());
    }
    EXPECT_EQ(Labels(seen),
              (std::vector<std::string>{"PLAY", "HELP", "HIGH SCORES", "QUIT", "LEVEL EDITOR",
                                        "CHANGE PLAYER", "12sdsdw1", "PLAY"}));
    EXPECT_TRUE(menu->keyboardMode);
    EXPECT_EQ(sounds, std::vector<int>(8, 25));

    seen.clear();
    for (int i = 0; i < 3; ++i)
    {
        Tap(DIK_LEFT);
        seen.push_back(Focused());
    }
    EXPECT_EQ(Labels(seen),
              (std::vector<std::string>{"12sdsdw1", "CHANGE PLAYER", "LEVEL EDITOR"}));

    // Only one item of the screen holds the focus.
    int hovered = 0;
    for (CMenuItem* item : Children(nullptr))
        hovered += item->hovered;
    EXPECT_EQ(hovered, 1);

    // UP with no focus only focuses the first item.
    menu->ClearHover();
    Tap(DIK_UP);
    EXPECT_STREQ(Focused()->label, "PLAY");
}

TEST_F(MenuInput, HeldKeyRepeatsAfterHalfASecondThenEveryTwentiethOfASecond)
{
    LoadDataSet();
    menu->currentScreen = menu->FindItem("QUIT");
    Keys({DIK_DOWN});
    const double frame = 1.0 / 128; // exact in binary
    std::vector<double> moves;
    std::vector<std::string> focus;
    for (int i = 0; i < 90; ++i)
    {
        const size_t before = sounds.size();
        Frame(frame);
        if (sounds.size() != before)
        {
            moves.push_back(i * frame);
            focus.push_back(Focused()->label);
        }
    }
    // Each report comes at the first frame past its time: 0, then 0.5 s, then 0.05 s apart.
    ASSERT_EQ(moves.size(), 5u);
    EXPECT_EQ(moves[0], 0);
    EXPECT_GE(moves[1], 0.5);
    EXPECT_LE(moves[1], 0.5 + frame);
    for (int i = 2; i < 5; ++i)
    {
        EXPECT_GE(moves[i] - moves[i - 1], 0.05) << i;
        EXPECT_LE(moves[i] - moves[i - 1], 0.05 + frame) << i;
    }
    EXPECT_EQ(focus, (std::vector<std::string>{"YES", "NO", "YES", "NO", "YES"}));
}

TEST_F(MenuInput, LockedLevelCellsNeitherTakeTheFocusNorStartALevel)
{
    LoadDataSet();
    g_app.players[0].bestLevel[0] = 3;
    menu->currentScreen = menu->FindItemById(22); // first page of set 1
    Tap(DIK_DOWN);
    EXPECT_STREQ(Focused()->label, "1");
    Tap(DIK_DOWN);
    Tap(DIK_DOWN);
    EXPECT_STREQ(Focused()->label, "3");
    Tap(DIK_DOWN); // past the locked cells 4..20
    EXPECT_STREQ(Focused()->label, "MENU");
    Tap(DIK_DOWN);
    Tap(DIK_DOWN);
    EXPECT_STREQ(Focused()->label, "START");
    Tap(DIK_DOWN); // wraps onto the first cell that is open
    EXPECT_STREQ(Focused()->label, "1");
    Tap(DIK_UP); // and back onto the last item
    EXPECT_STREQ(Focused()->label, "START");

    // A locked cell that got the focus some other way takes no activation.
    menu->ClearHover();
    CMenuItem* locked = Children(menu->currentScreen)[1 + 9];
    ASSERT_STREQ(locked->label, "10");
    locked->hovered = true;
    sounds.clear();
    Tap(DIK_RETURN);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(g_game.level, 0);
    EXPECT_FALSE(locked->selected);

    // An open one stores its level before its action, which selects it.
    menu->ClearHover();
    CMenuItem* open = Children(menu->currentScreen)[1 + 1];
    open->hovered = true;
    Tap(DIK_RETURN);
    EXPECT_EQ(g_game.level, 2);
    EXPECT_TRUE(open->selected);
    EXPECT_EQ(sounds, std::vector<int>{24});
}

TEST_F(MenuInput, ActivationByTypeOpensScreensGoesBackAndCyclesLists)
{
    LoadDataSet();
    // A table in memory that the high-score screen's reload replaces by the file's.
    std::strcpy(g_highScores.names[0], "STALE");
    g_highScores.insertedRow = 3;
    struct SStep
    {
        const char* focus; // on the current screen
        const char* screenAfter;
    };
    const SStep steps[] = {
        {"OPTIONS", "OPTIONS"},
        {"CONTROLS", "CONTROLS"},
        {"BACK", "OPTIONS"},
        {"BACK", ""},
        {"HIGH SCORES", "HIGH SCORES"},
        {"BACK", ""},
        {"QUIT", "QUIT"},
        {"NO", ""},
    };
    for (const SStep& s : steps)
    {
        SCOPED_TRACE(s.focus);
        menu->ClearHover();
        CMenuItem* item = nullptr;
        for (CMenuItem* c : Children(menu->currentScreen))
            if (!std::strcmp(c->label, s.focus) && c->type != MENU_ITEM_HEADER)
                item = c;
        ASSERT_NE(item, nullptr);
        item->hovered = true;
        Tap(DIK_RETURN);
        EXPECT_STREQ(menu->currentScreen ? menu->currentScreen->label : "", s.screenAfter);
    }
    // The high-score screen read its table again, with nothing entered (no file: defaults).
    EXPECT_STREQ(g_highScores.names[0], g_game.highScoresTexts[0]);
    EXPECT_EQ(g_highScores.insertedRow, -1);

    menu->SetScreen("GRAPHICS");
    CMenuItem* display = menu->FindItem("DISPLAY");
    display->hovered = true;
    Tap(DIK_RETURN);
    EXPECT_STREQ(display->valueText, "FULL SCREEN");

    // No activation during the game-over pause.
    g_game.gameOver = true;
    Tap(DIK_RETURN);
    EXPECT_STREQ(display->valueText, "FULL SCREEN");
}

TEST_F(MenuInput, MouseSetsTheFocusAndClickActivatesIt)
{
    LoadDataSet();
    // QUIT is the fifth stacked button: row 5 at y 40 (centre 512, hit 0.46 wide).
    const float quitY = (40 + 5 * 39.6f) + menu->offsetY + 10;
    g_input.cursorX = 512;
    g_input.cursorY = quitY;
    Mouse(1, 0, {});
    Frame();
    EXPECT_STREQ(Focused()->label, "QUIT");
    EXPECT_EQ(sounds, std::vector<int>{25});
    Frame(); // resting on it plays nothing more
    EXPECT_EQ(sounds, std::vector<int>{25});
    Mouse(0, 0, {0});
    Frame();
    EXPECT_STREQ(menu->currentScreen->label, "QUIT");
    EXPECT_EQ(sounds, (std::vector<int>{25, 24}));

    // Off every item the focus goes.
    Mouse(1, 0, {});
    g_input.cursorY = 5;
    Frame();
    EXPECT_EQ(Focused(), nullptr);

    // With the keys in charge a resting mouse does not move the focus, and a click anywhere
    // activates what the keys chose.
    menu->SetScreen("");
    menu->ClearHover(); // QUIT kept its focus while its screen was away
    Mouse(0, 0, {});
    Tap(DIK_DOWN);
    EXPECT_STREQ(Focused()->label, "PLAY");
    g_input.cursorY = quitY;
    Mouse(0, 0, {0});
    Frame();
    EXPECT_STREQ(menu->currentScreen->label, "PLAY"); // levels_pack shown by OnPlay
}

TEST_F(MenuInput, DraggedSliderTakesItsValueAndAppliesIt)
{
    LoadDataSet();
    // The bar of a slider at scale 1 runs from x 110 to 110 + 186 (screen 622..808).
    struct SCase
    {
        const char* screen;
        const char* slider;
        float cursorX;
        float value;
    };
    const SCase cases[] = {
        {"SOUND", "MUSIC", 622, 0},
        {"SOUND", "MUSIC", 808, 100},
        {"SOUND", "EFFECTS", 622 + 186 * 0.25f, 25},
        {"CONTROLS", "KEYBOARD SPEED", 622 + 186 * 0.75f, 75},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.slider) + " " + std::to_string(c.value));
        menu->SetScreen(c.screen);
        CMenuItem* slider = menu->FindItem(c.slider);
        g_input.cursorX = c.cursorX;
        g_input.cursorY = menu->TextScreenY(slider, 0) + 10;
        sounds.clear();
        Mouse(1, 0, {0});
        Frame();
        EXPECT_NEAR(slider->sliderValue, c.value, 1e-3);
        EXPECT_FLOAT_EQ(slider->knobX, c.cursorX);
        EXPECT_EQ(sounds.front(), 24);
        Mouse(0, 0, {});
        Frame();
    }
    EXPECT_EQ(g_sound.musicVolume, 100);
    EXPECT_EQ(g_sound.soundVolume, 25);
    EXPECT_NEAR(g_machine.keySpeed, 250, 1e-3);
    EXPECT_EQ(g_machine.keySpeedSlider, 75);

    // Dragging on, then letting go outside the bar keeps the last value.
    CMenuItem* music = menu->FindItem("MUSIC");
    menu->SetScreen("SOUND");
    g_input.cursorY = menu->TextScreenY(music, 0) + 10;
    g_input.cursorX = 700;
    Mouse(1, 0, {0});
    Frame();
    const float held = music->sliderValue;
    g_input.cursorX = 1000;
    Mouse(1, 0, {0});
    Frame();
    Mouse(0, 0, {});
    Frame();
    EXPECT_FLOAT_EQ(music->sliderValue, held);
    EXPECT_EQ(g_sound.musicVolume, static_cast<int>(held));
}
} // namespace
