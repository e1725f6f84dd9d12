// The menu states' backdrop and texts on the null device with the game folder's 2D kit: the
// backdrop's moving values, the screens drawn over the field, and the texts of each screen read
// back from the glyphs drawn.
#include "app/loading.h"
#include "menu/menuscreens.h"
#include "menu_fixture.h"

namespace
{
class MenuScreens : public MenuFixture
{
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        LoadFont();
        g_menuBackdrop = CMenuBackdrop();
        std::strcpy(g_app.players[0].name, "ANNA");
        g_app.lastPlayer = 0;
        g_app.players[0].bestLevel[0] = 1;
    }

    void TearDown() override
    {
        g_app.english = true;
        MenuFixture::TearDown();
    }

    // The texts and the menu of the language.
    void Language(bool english)
    {
        g_app.english = english;
        ReadTextTables(QV_GAME_DIR, english);
        LoadDataSet();
    }

    // One menu frame's drawing as the frame runs it, without the menu's input.
    void DrawFrame(float frameTime = 0.01f)
    {
        DrawMenuBackdrop(frameTime);
        menu->Draw(frameTime);
        DrawMenuTexts(frameTime);
        draws = qv::test::TakeSpriteDraws();
    }

    int Count(IDirect3DTexture9* texture) const
    {
        int n = 0;
        for (const auto& d : draws)
            n += d.texture == texture;
        return n;
    }

    // A text as the glyph cells it is drawn with (the font has no cell for some characters, and
    // small letters share the capitals' cells).
    using SCells = std::vector<std::pair<LONG, LONG>>;
    static SCells CellsOf(const std::string& text)
    {
        SCells cells;
        for (char c : text)
            for (const SFontGlyph& g : g_fontGlyphs)
                if (static_cast<char>(g.code) == c)
                {
                    cells.emplace_back(g.x, g.y);
                    break;
                }
        return cells;
    }

    // The texts drawn: runs of glyphs on one line, each glyph starting where the last ended.
    std::vector<SCells> Texts() const
    {
        std::vector<SCells> texts;
        const qv::test::SpriteDrawRecord* last = nullptr;
        for (const auto& d : draws)
        {
            if (d.texture != g_font.fontTexture)
                continue;
            if (!last || last->y[0] != d.y[0] || std::fabs(last->x[1] - d.x[0]) > 0.01f)
                texts.emplace_back();
            texts.back().emplace_back(d.source.left, d.source.top);
            last = &d;
        }
        return texts;
    }

    int Times(const std::string& text) const
    {
        int n = 0;
        for (const SCells& t : Texts())
            n += t == CellsOf(text);
        return n;
    }
    bool Drew(const std::string& text) const { return Times(text) > 0; }

    void Show(const char* label) { menu->SetScreen(label); }
    void ShowId(int id) { menu->currentScreen = menu->FindItemById(id); }

    std::vector<qv::test::SpriteDrawRecord> draws;
};

TEST_F(MenuScreens, CloudsReturnAtTheRightEdgeAndTheAirplaneTurnsAtItsEnds)
{
    Language(true);
    CMenuBackdrop& b = g_menuBackdrop;
    // The first cloud moves 45 units a second: it reaches 1030.5 in this frame and is drawn
    // there, then starts again at the left.
    b.clouds[0] = 1030.5f - 45.0f * 0.02f;
    auto firstCloudX = [&]
    {
        for (const auto& d : draws)
            if (d.texture == g_font.cloud)
                return d.x[0];
        return -1.0e6f;
    };
    DrawFrame(0.02f);
    EXPECT_EQ(Count(g_font.cloud), MENU_CLOUDS);
    EXPECT_NEAR(firstCloudX(), 1030.5f, 1e-3f);
    DrawFrame(0.02f);
    EXPECT_FLOAT_EQ(firstCloudX(), -260.0f);
    DrawFrame(0.02f);
    EXPECT_NEAR(firstCloudX(), -260.0f + 0.9f, 1e-3f);

    // The airplane runs at 100 units a second and turns with a new depth at +-750.
    b.airplanePosition = 749.0f;
    b.airplaneDirection = 1;
    b.Animate(0.02f);
    EXPECT_FLOAT_EQ(b.airplanePosition, 751.0f);
    for (int turn = 0; turn < 6; ++turn)
    {
        const int direction = b.airplaneDirection;
        b.Animate(0.02f);
        EXPECT_FLOAT_EQ(b.airplanePosition, 750.0f * static_cast<float>(direction));
        EXPECT_EQ(b.airplaneDirection, -direction);
        EXPECT_GE(b.airplaneDepth, -79.0f);
        EXPECT_LE(b.airplaneDepth, 20.0f);
        int frames = 0;
        while (std::fabs(b.airplanePosition) <= 750.0f && frames++ < 1000)
            b.Animate(0.1f);
        EXPECT_NEAR(frames, 151, 1); // 1500 units at 10 a frame, and the frame past the end
    }
}

TEST_F(MenuScreens, TheSnailRunsThereAndBackThenRests)
{
    CMenuBackdrop& b = g_menuBackdrop;
    std::vector<int> frames;
    double t = 0.0, restStart = -1.0, restEnd = -1.0;
    for (int tick = 0; tick < 8000; ++tick)
    {
        b.Animate(0.001f);
        t += 0.001;
        if (frames.empty() || frames.back() != b.snailFrame)
            frames.push_back(b.snailFrame);
        if (restStart < 0 && frames.size() > 90 && b.snailFrame == 0)
            restStart = t;
        if (restStart > 0 && restEnd < 0 && b.snailFrame == 1)
            restEnd = t;
    }
    std::vector<int> expected;
    for (int f = 0; f <= 47; ++f)
        expected.push_back(f);
    for (int f = 46; f >= 0; --f)
        expected.push_back(f);
    ASSERT_GE(frames.size(), expected.size());
    EXPECT_EQ(std::vector<int>(frames.begin(), frames.begin() + 95), expected);
    // A frame every 0.05 s (taken once that time is passed): 95 steps to frame 0 again, where
    // it stays one step and then rests 1.5 s.
    EXPECT_NEAR(restStart, 95 * 0.051, 0.01);
    EXPECT_NEAR(restEnd - restStart, 0.051 + 1.5, 0.01);
}

TEST_F(MenuScreens, TheWaveAndTheFadeStayInTheirRanges)
{
    CMenuBackdrop& b = g_menuBackdrop;
    EXPECT_FLOAT_EQ(b.wave, 140.0f);
    b.Animate(1.0f);
    EXPECT_FLOAT_EQ(b.wave, 100.0f);
    b.Animate(3.0f);
    EXPECT_FLOAT_EQ(b.wave, 0.0f);
    EXPECT_EQ(b.waveDirection, 1.0f);
    b.Animate(4.0f);
    EXPECT_FLOAT_EQ(b.wave, 140.0f);
    EXPECT_EQ(b.waveDirection, -1.0f);

    // The fade over everything: black, dropping 500 a second to nothing.
    Language(true);
    auto fadeAlpha = [&]
    {
        D3DCOLOR last = 0xDEADBEEF;
        for (const auto& d : draws)
            if (d.texture == g_font.menuSky)
                last = d.color;
        return last;
    };
    DrawFrame(0.1f);
    EXPECT_EQ(fadeAlpha(), 205u << 24);
    DrawFrame(600.0f); // a frame of 500 s or more takes 2 only
    EXPECT_EQ(fadeAlpha(), 203u << 24);
    EXPECT_EQ(Count(g_font.menuSky), 2); // the sky and the fade over everything
    DrawFrame(1.0f);
    EXPECT_FLOAT_EQ(b.fade, 0.0f);
    EXPECT_EQ(Count(g_font.menuSky), 1); // a clear fade is not drawn
    EXPECT_EQ(fadeAlpha(), 0xFFF0F0F0u); // the sky's grey 240
}

TEST_F(MenuScreens, TheFieldBackgroundIsBehindItsScreensOnly)
{
    Language(true);
    struct SCase
    {
        const char* label; // or null for an id
        int id;
        bool field;
    };
    const SCase cases[] = {
        {"", 0, false},
        {"OPTIONS", 0, false},
        {"HIGH SCORES", 0, false},
        {"PLAY", 0, false}, // the level sets
        {"QUIT", 0, false},
        {"MAIN MENU", 0, true},  // saved game
        {"SAVED GAME", 0, true}, // set complete
        {"CHANGE PLAYER", 0, true},
        {"NEW", 0, true},
        {"DELETE", 0, true},
        {"CLOSE", 0, true}, // no name given
        {"APPLY", 0, true},
        {"HELP", 0, true},
        {nullptr, 43, true},
        {nullptr, 4344444, true},
        {nullptr, 22, true}, // level pages of every set
        {nullptr, 25344, true},
        {nullptr, 223444, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label ? c.label : std::to_string(c.id));
        if (c.label)
            Show(c.label);
        else
            ShowId(c.id);
        ASSERT_TRUE(c.id == 0 || menu->currentScreen);
        DrawFrame();
        EXPECT_EQ(Count(g_font.fieldBackground), c.field ? 1 : 0);
        // The backdrop of every screen: sky (and the fade), clouds, glow, logos, snail, blade.
        EXPECT_EQ(Count(g_font.menuSky), 2);
        EXPECT_EQ(Count(g_font.secondCloud), 1);
        EXPECT_EQ(Count(g_font.productLogo), 1);
        EXPECT_EQ(Count(g_font.snail), 1);
        EXPECT_EQ(Count(g_font.blade), 1);
        EXPECT_EQ(Count(g_font.editionLogo), 2);
    }
}

TEST_F(MenuScreens, EachScreenDrawsItsTexts)
{
    Language(true);
    g_app.currentPlayer = 0;
    Show("");
    DrawFrame();
    EXPECT_TRUE(Drew("Hello, ANNA!"));
    EXPECT_TRUE(Drew("Version 2.14"));
    EXPECT_TRUE(Drew("Vandrake Studio - Tandrel Entertainment"));
    EXPECT_FALSE(Drew("PAUSE"));
    g_app.gameState = GAME_STATE_PAUSE;
    DrawFrame();
    EXPECT_EQ(Times("PAUSE"), 2);
    g_app.gameState = GAME_STATE_MENU;
    g_app.currentPlayer = -1;
    DrawFrame();
    EXPECT_FALSE(Drew("Hello, !"));
    EXPECT_FALSE(Drew("Hello, ANNA!"));

    g_app.currentPlayer = 0;
    Show("MAIN MENU");
    DrawFrame();
    EXPECT_TRUE(Drew("You have a saved game."));
    EXPECT_TRUE(Drew("or start a new game?"));

    Show("CLOSE");
    DrawFrame();
    EXPECT_TRUE(Drew("A player needs a name."));
    EXPECT_TRUE(Drew("Please type one and confirm it."));

    Show("DELETE");
    DrawFrame();
    EXPECT_TRUE(Drew("ANNA"));

    // The create screen: the name of the record being named and its underscore.
    g_app.currentPlayer = 1;
    std::strcpy(g_app.players[1].name, "BEN");
    Show("NEW");
    DrawFrame();
    EXPECT_TRUE(Drew("Type your name:"));
    EXPECT_TRUE(Drew("BEN_")); // the underscore right behind the name

    // A set complete: the next set to play, or every set done.
    g_app.currentPlayer = 0;
    g_app.levelSet = 0;
    g_app.players[0].completed[0] = 1;
    Show("SAVED GAME");
    DrawFrame();
    EXPECT_TRUE(Drew("Congratulations!"));
    EXPECT_TRUE(Drew("You have finished FIRST FLIGHT!"));
    EXPECT_TRUE(Drew("Go on to STEEL WORKS?"));
    for (int set = 0; set < 4; ++set)
        g_app.players[0].completed[set] = 1;
    DrawFrame();
    EXPECT_TRUE(Drew("You have finished every level set!"));
    EXPECT_TRUE(Drew("Enter the high-score table with your score."));
    EXPECT_FALSE(Drew("Go on to STEEL WORKS?"));
}

TEST_F(MenuScreens, RussianHasNoEditionLogoAndTheLongerSetLines)
{
    Language(false);
    g_app.currentPlayer = 0;
    g_app.levelSet = 1;
    g_app.players[0].completed[0] = 1;
    g_app.players[0].completed[1] = 1;
    Show(menu->Text(MENU_LAST_GAME, 0));
    DrawFrame();
    EXPECT_EQ(Count(g_font.editionLogo), 0);
    const std::string finished = std::string(g_game.playersTexts[13]) + " " +
                                 menu->Text(MENU_LEVELS_PACK, 2) + " " + g_game.playersTexts[17] +
                                 "!";
    const std::string next = std::string(g_game.playersTexts[16]) + " (" +
                             menu->Text(MENU_LEVELS_PACK, 3) + " " + g_game.playersTexts[17] + ")?";
    EXPECT_TRUE(Drew(finished)) << finished;
    EXPECT_TRUE(Drew(next)) << next;
}
} // namespace
