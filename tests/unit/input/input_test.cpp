/*
 * Feeds made-up keyboard and mouse states to CInput and checks what its queries answer, with time
 * under the tests' control. Hold and Mouse inject a whole device state and then read it, so the
 * next query sees it. The clock is frozen and moved by hand, which makes repeat times predictable
 * to a frame. SetUp prepares the display mode and game state that the cursor depends on before it
 * initialises the input. The last test does without the fixture and asks an object that was never
 * initialised.
 */
#include "app/gameapp.h"
#include "engine/input.h"
#include "platform/win32/test_api.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace
{
constexpr double kFrame = 1.0 / 256; // exact in binary: no drift over many frames

class Input : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qv::test::UseNullInput(true);
        qv::test::FreezeClock(true);
        // The cursor test expects a start at half of these, 512 and 384, and limits at the full
        // values.
        g_app.displayMode.Width = 1024;
        g_app.displayMode.Height = 768;
        g_app.windowed = false;
        g_app.gameState = GAME_STATE_PLAY;
        g_app.english = true;
        ASSERT_EQ(in.Init(nullptr), S_OK);
        Hold({});
    }
    void TearDown() override
    {
        in.ReleaseMouse();
        in.ReleaseKeyboard();
        Hold({});
        qv::test::InjectMouse(DIMOUSESTATE2{});
        qv::test::FreezeClock(false);
    }
    // The list replaces the whole keyboard: a key not named is up. 0x80 is DirectInput's mark for
    // a key that is down.
    void Hold(std::initializer_list<int> keys)
    {
        BYTE state[256] = {};
        for (int k : keys)
            state[k] = 0x80;
        qv::test::InjectKeys(state);
        in.ReadKeyboard();
    }
    // Movement is relative and is injected and read once per call, so one call is one movement.
    // Buttons not named are up.
    void Mouse(LONG dx, LONG dy, LONG dz, std::initializer_list<int> buttons = {})
    {
        DIMOUSESTATE2 m = {};
        m.lX = dx;
        m.lY = dy;
        m.lZ = dz;
        for (int b : buttons)
            m.rgbButtons[b] = 0x80;
        qv::test::InjectMouse(m);
        in.ReadMouse();
    }
    // Runs frames for `seconds` and gives the times (from the start) at which query() was true.
    template <class F> std::vector<double> Reports(double seconds, F query)
    {
        std::vector<double> times;
        for (double t = 0; t < seconds; t += kFrame)
        {
            // The query comes before the clock moves, so a report in the first frame has time 0.
            // One second gives 256 queries.
            if (query())
                times.push_back(t);
            qv::test::AdvanceClock(kFrame);
        }
        return times;
    }
    // GoogleTest builds a new fixture for each test, so no press or cursor position carries over
    // from another test.
    CInput in;
};

TEST_F(Input, PressedKeyReportsAtThePressAfterHalfASecondThenEveryFiftyMilliseconds)
{
    Hold({DIK_P});
    std::vector<double> t = Reports(1.0, [&] { return in.IsKeyPressed(DIK_P); });
    ASSERT_GE(t.size(), 10u);
    EXPECT_EQ(t[0], 0.0);
    EXPECT_GT(t[1], 0.5);
    EXPECT_LE(t[1], 0.5 + kFrame);
    // 0.05 s is 12.8 frames, so a gap may be 12 or 13 frames. With 13 and a first repeat at frame
    // 129, the last falls at frame 246: 11 reports, within one of the 12 expected below.
    for (size_t i = 2; i < t.size(); ++i)
    {
        EXPECT_GE(t[i] - t[i - 1], 0.05 - kFrame) << i;
        EXPECT_LE(t[i] - t[i - 1], 0.05 + kFrame) << i;
    }
    EXPECT_NEAR(double(t.size()), 2 + 0.5 / 0.05, 1.0);

    // Released and pressed again: the press reports at once and the half second starts over.
    Hold({});
    EXPECT_FALSE(in.IsKeyPressed(DIK_P));
    Hold({DIK_P});
    // 0.53 s ends after the first repeat, near frame 129, and before the next, near 142, so
    // exactly two reports fit.
    t = Reports(0.53, [&] { return in.IsKeyPressed(DIK_P); });
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0], 0.0);
    EXPECT_NEAR(t[1], 0.5, kFrame);
}

TEST_F(Input, RepeatQueriesReportEveryFifthOfASecond)
{
    Hold({DIK_LEFT});
    Mouse(0, 0, 0, {0});
    std::vector<double> keys, buttons;
    // Key and button are asked in the same frames, which also shows that neither repeat disturbs
    // the other.
    for (double t = 0; t < 0.5; t += kFrame)
    {
        if (in.IsKeyRepeat(DIK_LEFT))
            keys.push_back(t);
        if (in.IsButtonRepeat(0))
            buttons.push_back(t);
        qv::test::AdvanceClock(kFrame);
    }
    for (const auto* times : {&keys, &buttons})
    {
        ASSERT_EQ(times->size(), 3u);
        EXPECT_EQ((*times)[0], 0.0);
        EXPECT_NEAR((*times)[1], 0.2, kFrame);
        // Lateness adds up: 0.2 s is 51.2 frames, so the reports come at frames 52 and 104, and
        // 104 is 0.40625 s, more than one frame late.
        EXPECT_NEAR((*times)[2], 0.4, 2 * kFrame);
    }
    EXPECT_FALSE(in.IsKeyRepeat(DIK_RIGHT)) << "not held";
    EXPECT_FALSE(in.IsButtonRepeat(1));
}

TEST_F(Input, EachQueryKindSharesOneRecordAcrossKeys)
{
    // The clock stands still throughout, so no second report can come from a repeat falling due.
    Hold({DIK_A, DIK_B});
    // A press taken by one call is not reported to a later call in the same step...
    EXPECT_TRUE(in.IsKeyPressed(DIK_A));
    EXPECT_FALSE(in.IsKeyPressed(DIK_A));
    // ...but another key takes the record over, and then the first key reports again.
    EXPECT_TRUE(in.IsKeyPressed(DIK_B));
    // Asking for two held keys in turn therefore reports each time, without the half-second wait.
    EXPECT_TRUE(in.IsKeyPressed(DIK_A));
    // The repeat query has its own record: A's press is still news to it.
    EXPECT_TRUE(in.IsKeyRepeat(DIK_A));
    EXPECT_FALSE(in.IsKeyRepeat(DIK_A));
}

TEST_F(Input, AClickIsReportedOncePerPress)
{
    EXPECT_FALSE(in.IsButtonClicked(0));
    int clicks = 0;
    for (int frame = 0; frame < 100; ++frame)
    {
        Mouse(0, 0, 0, {0});
        clicks += in.IsButtonClicked(0);
    }
    EXPECT_EQ(clicks, 1);
    Mouse(0, 0, 0);
    EXPECT_FALSE(in.IsButtonClicked(0));
    Mouse(0, 0, 0, {0});
    EXPECT_TRUE(in.IsButtonClicked(0)) << "the next press reports again";
    EXPECT_TRUE(in.IsButtonDown(0));
    EXPECT_FALSE(in.IsButtonDown(1));
    // DIMOUSESTATE2 has buttons 0 to 7; an index outside them, 8 or -1, must answer as released.
    EXPECT_FALSE(in.IsButtonDown(8));
    EXPECT_FALSE(in.IsButtonClicked(-1));
}

TEST_F(Input, TypedCharactersInBothLanguages)
{
    // A result of 1 stands for a held key without a character, 0 for no key. Symbols such as '+'
    // and ':' come without Shift.
    struct Case
    {
        int key;
        unsigned char english, russian;
    } cases[] = {
        {DIK_1, '1', '1'},
        {DIK_9, '9', '9'},
        {DIK_0, '0', '0'},
        {DIK_MINUS, '-', '-'},
        {DIK_EQUALS, '+', '+'},
        {DIK_BACK, 14, 14},
        {DIK_Q, 'Q', 0xC9},
        {DIK_P, 'P', 0xC7},
        {DIK_LBRACKET, '[', 0xD5},
        {DIK_RBRACKET, ']', 0xDA},
        {DIK_A, 'A', 0xD4},
        {DIK_L, 'L', 0xC4},
        {DIK_SEMICOLON, ':', 0xC6},
        {DIK_APOSTROPHE, '"', 0xDD},
        {DIK_GRAVE, '~', 0xA8},
        {DIK_BACKSLASH, '\\', '\\'},
        {DIK_Z, 'Z', 0xDF},
        {DIK_M, 'M', 0xDC},
        {DIK_COMMA, '<', 0xC1},
        {DIK_PERIOD, '>', 0xDE},
        {DIK_SLASH, '?', '?'},
        {DIK_SPACE, ' ', ' '},
        {DIK_TAB, 1, 1},
        {DIK_LEFT, 1, 1},
        {DIK_F1, 1, 1},
    };
    for (bool english : {true, false})
    {
        g_app.english = english;
        for (const Case& c : cases)
        {
            Hold({c.key});
            // Codes from 0x80 up would be negative in a signed char and never equal the expected
            // values.
            EXPECT_EQ(static_cast<unsigned char>(in.ReadTypedChar()),
                      english ? c.english : c.russian)
                << c.key << (english ? " english" : " russian");
            Hold({});
            EXPECT_EQ(in.ReadTypedChar(), 0);
        }
    }
    g_app.english = true;
    // The lowest held code wins: A (30) before Shift (42), Shift before Z (44).
    Hold({DIK_LSHIFT, DIK_A});
    EXPECT_EQ(in.ReadTypedChar(), 'A');
    Hold({});
    // The result is dropped; the call only lets the reader see an empty keyboard between the two
    // chords.
    in.ReadTypedChar();
    Hold({DIK_LSHIFT, DIK_Z});
    EXPECT_EQ(in.ReadTypedChar(), 1);
}

TEST_F(Input, AHeldKeyTypesAgainEveryFifthOfASecond)
{
    Hold({DIK_K});
    // Anything but 'K' counts as no report, so the value returned between repeats is left open.
    std::vector<double> t = Reports(0.5, [&] { return in.ReadTypedChar() == 'K'; });
    ASSERT_EQ(t.size(), 3u);
    EXPECT_NEAR(t[1], 0.2, kFrame);
    EXPECT_NEAR(t[2], 0.4, 2 * kFrame);
}

TEST_F(Input, TheCursorFollowsTheMouseWithinTheDisplayMode)
{
    EXPECT_EQ(in.GetAxis(1), 512.0f);
    EXPECT_EQ(in.GetAxis(2), 384.0f);
    // Movement is scaled by 1.5: 512 + 15 = 527, 384 - 30 = 354, and the wheel 120 becomes 180.
    Mouse(10, -20, 120);
    EXPECT_EQ(in.GetAxis(1), 527.0f);
    EXPECT_EQ(in.GetAxis(2), 354.0f);
    EXPECT_EQ(in.GetAxis(4), 180.0f);
    EXPECT_EQ(in.GetAxis(3), 0.0f);
    EXPECT_EQ(in.GetAxis(0), 0.0f);

    // The cases run in order, each from where the last one left the cursor. The third pushes
    // against the zero edge, and the fourth then gives 400 * 1.5 = 600 at once, so no overshoot
    // was stored.
    struct Case
    {
        LONG dx, dy;
        float x, y;
    } cases[] = {{1000000, 1000000, 1024, 768},
                 {-1000000, -1000000, 0, 0},
                 {-5, -5, 0, 0},
                 {400, 300, 600, 450}};
    for (const Case& c : cases)
    {
        Mouse(c.dx, c.dy, 0);
        EXPECT_EQ(in.cursorX, c.x) << c.dx;
        EXPECT_EQ(in.cursorY, c.y) << c.dy;
    }
    Mouse(0, 0, -100000);
    EXPECT_LT(in.wheel, -100000.0f) << "the wheel is not clamped";

    // In a window outside play the window procedure moves the cursor, not the mouse device.
    g_app.windowed = true;
    g_app.gameState = GAME_STATE_MENU;
    Mouse(50, 50, 0);
    EXPECT_EQ(in.cursorX, 600.0f);
    g_app.gameState = GAME_STATE_PLAY;
    // Only this second movement counts: 600 + 75 = 675.
    Mouse(50, 50, 0);
    EXPECT_EQ(in.cursorX, 675.0f);
}

TEST_F(Input, AFailedReadReleasesEverythingForOnePass)
{
    Mouse(0, 0, 0, {1});
    EXPECT_TRUE(in.IsButtonDown(1));
    qv::test::LoseInput();
    // The failed read drops the movement too: 40 would have put the cursor at 572, and the next
    // read does not make up for it.
    Mouse(40, 0, 0, {1});
    EXPECT_FALSE(in.IsButtonDown(1));
    EXPECT_EQ(in.cursorX, 512.0f);
    Mouse(0, 0, 0, {1});
    EXPECT_TRUE(in.IsButtonDown(1)) << "acquired again after the failed read";

    in.SetMouseExclusive(false);
    in.SetMouseExclusive(true);
    Mouse(0, 0, 0, {1});
    EXPECT_TRUE(in.IsButtonDown(1));
}

TEST(InputWithoutDevices, ReadsNothingAndAnswersReleased)
{
    // Init is not called, so there are no devices: reads return 0, and switching or releasing them
    // must be harmless.
    CInput in;
    EXPECT_EQ(in.ReadKeyboard(), 0);
    EXPECT_EQ(in.ReadMouse(), 0);
    in.SetMouseExclusive(true);
    EXPECT_FALSE(in.IsKeyDown(DIK_ESCAPE));
    EXPECT_FALSE(in.IsKeyPressed(DIK_ESCAPE));
    EXPECT_FALSE(in.IsButtonClicked(0));
    EXPECT_EQ(in.ReadTypedChar(), 0);
    in.ReleaseMouse();
    in.ReleaseKeyboard();
}
} // namespace
