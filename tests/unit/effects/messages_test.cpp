#include "unit/effects/effects_fixture.h"

#include <string>
#include <vector>

namespace
{

// The two languages' files: their own texts and timings.
const std::map<std::string, std::string> FILES = {
    {"messages.ini", "[game_messages_config]\ntime_live=50\nspeed_create=255\n"
                     "speed_destroy=510\n[game_messages]\nmessage_2=LEVEL\n"
                     "[game_messages_config_3]\nspeed_create=200\n"
                     "[bonus_messages]\nbonus_3=MAGNET\n"},
    {"messages_rus.ini", "[game_messages_config]\ntime_live=100\nspeed_create=510\n"
                         "speed_destroy=255\n[game_messages]\nmessage_2=UROVEN\n"
                         "[game_messages_config_3]\nspeed_create=200\n"}};

class Messages : public EffectsTest
{
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        english = g_app.english;
        scaleX = g_app.uiScaleX;
        scaleY = g_app.uiScaleY;
        g_app.uiScaleX = g_app.uiScaleY = 1;
    }
    void TearDown() override
    {
        g_app.english = english;
        g_app.uiScaleX = scaleX;
        g_app.uiScaleY = scaleY;
        EffectsTest::TearDown();
    }

    static const SMessage& Only() { return *qv::test::Message(0); }

    // Steps of 0.02 s spent flying in, holding and flying out until the message is gone.
    static std::vector<int> Timeline()
    {
        std::vector<int> steps(4, 0);
        for (int i = 0; i < 1000 && g_messages.Count() > 0; ++i)
        {
            steps[Only().state]++;
            g_messages.Update(0.02f);
        }
        return {steps[MESSAGE_FLYING_IN], steps[MESSAGE_HOLDING], steps[MESSAGE_FLYING_OUT]};
    }

    bool english = true;
    float scaleX = 1, scaleY = 1;
};

// A vertical flight ends when the message has faded in, whatever its place; then it holds and
// flies out, by the timing and with the text of its language's file.
TEST_F(Messages, TimelineInBothLanguages)
{
    CDataFolder data(FILES);
    struct SCase
    {
        bool english;
        const char* text;
        std::vector<int> steps;
    };
    const SCase cases[] = {{true, "LEVEL", {51, 25, 25}}, {false, "UROVEN", {26, 50, 50}}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        g_app.english = c.english;
        ASSERT_TRUE(g_messages.Add(MESSAGE_LEVEL_START, 2, "ignored", 0xFF112233, 1, 300, 100, 0,
                                   300, 700, 0, 300, 0, 0, 0));
        EXPECT_STREQ(Only().text, c.text);
        const std::vector<int> steps = Timeline();
        ASSERT_EQ(steps.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(steps[i], c.steps[i], 1) << i;
        EXPECT_EQ(g_messages.Count(), 0);
    }
}

// Flying across the upper screen a message stops in the centre band of its language: moving
// right at its left edge, moving left at its right edge (in Russian, 0.48 for the game over).
TEST_F(Messages, CentreBandStops)
{
    CDataFolder data(FILES);
    struct SCase
    {
        bool english;
        int group;
        float from, to, stop;
    };
    const SCase cases[] = {{true, MESSAGE_GAME_OVER, 400, 1000, 0.45f},
                           {true, MESSAGE_GAME_OVER, 600, 0, 0.55f},
                           {false, MESSAGE_GAME_OVER, 400, 1000, 0.43f},
                           {false, MESSAGE_GAME_OVER, 600, 0, 0.48f},
                           {false, MESSAGE_LEVEL_NUMBER, 700, 0, 0.57f}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.stop);
        g_messages.Clear();
        g_app.english = c.english;
        ASSERT_TRUE(g_messages.Add(c.group, 0, "7", 0xFFFFFFFF, 1, c.from, 100, 0, c.to, 100, 0,
                                   c.to, 300, 0, 0));
        int steps = 0;
        while (Only().state == MESSAGE_FLYING_IN && steps < 100)
        {
            g_messages.Update(0.02f);
            ++steps;
        }
        EXPECT_LT(Only().alpha, 255 + 1);
        EXPECT_FLOAT_EQ(Only().position.x, c.stop * 1024);
        EXPECT_LT(steps, 60); // it stopped in the band, not at full alpha
    }
}

// A score pop-up keeps its own timing; points scale by the width alone; a given text is cut.
TEST_F(Messages, ScorePopUpAndLayout)
{
    CDataFolder data(FILES);
    g_app.uiScaleX = 1.25f; // 1280 x 1024
    g_app.uiScaleY = 1024.0f / 768;
    ASSERT_TRUE(g_messages.Add(MESSAGE_SCORE, 0, "+200", 0xFFFFFFFF, 1, 100, 100, 0, 100, 60, 0,
                               100, 20, 0, 0));
    EXPECT_EQ(Only().position, D3DXVECTOR3(125, 125, 0));
    EXPECT_STREQ(Only().text, "+200");
    const std::vector<int> steps = Timeline();
    EXPECT_EQ(steps[0], 21); // 20 steps to full alpha, the 21st arrives
    EXPECT_NEAR(steps[1], 50, 1);
    EXPECT_EQ(steps[2], 13);

    const std::string longText(300, 'x');
    ASSERT_TRUE(g_messages.Add(MESSAGE_LEVEL_NUMBER, 0, longText.c_str(), 0, 1, 0, 0, 0, 0, 0, 0, 0,
                               0, 0, 0));
    EXPECT_EQ(std::string(Only().text), longText.substr(0, 255));
}

// A caught bonus turns the bonus message still flying in toward its exit at once.
TEST_F(Messages, DismissedBonusMessageFliesOut)
{
    CDataFolder data(FILES);
    g_app.english = true;
    ASSERT_TRUE(g_messages.Add(MESSAGE_BONUS, 3, "", 0xFF00FF00, 0.45f, 500, 300, 0, 500, 300, 0,
                               600, 300, 0, 0));
    ASSERT_TRUE(g_messages.Add(MESSAGE_LEVEL_START, 2, "", 0xFFFFFFFF, 1, 0, 0, 0, 0, 100, 0, 0,
                               200, 0, 0));
    EXPECT_STREQ(Only().text, "MAGNET");
    g_messages.Update(0.02f);
    EXPECT_EQ(Only().state, MESSAGE_FLYING_IN); // start = hold: it waits for its alpha
    g_messages.DismissBonusMessages();
    EXPECT_EQ(Only().state, MESSAGE_FLYING_OUT);
    EXPECT_EQ(Only().direction, D3DXVECTOR3(1, 0, 0));
    EXPECT_EQ(qv::test::Message(1)->state, MESSAGE_FLYING_IN);
}

} // namespace
