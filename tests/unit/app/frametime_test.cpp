/*
 * Checks how CFrameTimeSmoother::Apply takes the time of a frame and the game state, and returns
 * the time to use. Accepted samples go into a ring of ten whose mean is the average; in play, once
 * eight are held, a longer frame is cut to LIMIT_FACTOR times that average. What is returned and
 * what is stored are separate decisions, so both are checked.
 */
#include "app/frametime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Works only for times of at least 3 ms, as shorter ones are not stored. Equal samples stay under
// the limit, so each one is accepted.
CFrameTimeSmoother Warmed(int samples, float frameTime)
{
    CFrameTimeSmoother s;
    for (int i = 0; i < samples; ++i)
        s.Apply(frameTime, 1);
    return s;
}

TEST(FrameTimeSmoother, TenSamplesGiveTheirMeanAndLimit)
{
    CFrameTimeSmoother s = Warmed(10, 0.02f);
    EXPECT_EQ(s.count, 10);
    EXPECT_EQ(s.index, 0);
    EXPECT_NEAR(s.average, 0.02f, 1e-6f);
    EXPECT_NEAR(CFrameTimeSmoother::LIMIT_FACTOR * s.average, 0.036f, 1e-6f);

    // The ring keeps the last ten: ten more of 0.01 replace all of them.
    for (int i = 0; i < 10; ++i)
        s.Apply(0.01f, 2);
    EXPECT_EQ(s.count, 10);
    EXPECT_NEAR(s.average, 0.01f, 1e-6f);
}

struct StallCase
{
    const char* name;
    int warmSamples; // accepted 0.02 s samples before the stall
    int state;
    float frameTime;
    float passedOn;
    // Whether the sample enters the ring. A clamped stall does not, or it would raise the average
    // and with it the next limit.
    bool accepted;
};

TEST(FrameTimeSmoother, StallsAndShortFramesByState)
{
    // The limit after warming is 1.8 x 0.02 = 0.036, so 0.5 is cut to that while 0.035 passes.
    const std::vector<StallCase> cases = {
        {"play clamps a stall to the limit", 10, 1, 0.5f, 0.036f, false},
        {"main menu passes a stall on", 10, 2, 0.5f, 0.5f, false},
        {"pause menu passes a stall on", 10, 4, 0.5f, 0.5f, false},
        {"clamping starts at eight samples", 8, 1, 0.5f, 0.036f, false},
        {"seven samples are too few to clamp", 7, 1, 0.5f, 0.5f, true},
        {"a frame below the limit is accepted", 10, 1, 0.035f, 0.035f, true},
        {"under 3 ms is used but not accepted", 10, 1, 0.002f, 0.002f, false},
        {"3 ms is accepted", 10, 1, 0.003f, 0.003f, true},
        {"intro is raw", 10, 5, 0.5f, 0.5f, false},
        {"editor is raw", 10, 3, 0.5f, 0.5f, false},
        {"constructed is raw", 10, 0, 0.5f, 0.5f, false},
    };
    for (const StallCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CFrameTimeSmoother s = Warmed(c.warmSamples, 0.02f);
        const CFrameTimeSmoother before = s;
        EXPECT_NEAR(s.Apply(c.frameTime, c.state), c.passedOn, 1e-6f);
        if (c.accepted)
        {
            EXPECT_EQ(s.count, std::min(before.count + 1, CFrameTimeSmoother::RING_SIZE));
            // After ten samples the index is back at 0: the new one overwrites ring[0], the index
            // becomes 1 and the count stays 10.
            EXPECT_EQ(s.index, (before.index + 1) % CFrameTimeSmoother::RING_SIZE);
            EXPECT_FLOAT_EQ(s.ring[before.index], c.frameTime);
        }
        else
        {
            EXPECT_EQ(s.count, before.count);
            EXPECT_EQ(s.index, before.index);
            EXPECT_FLOAT_EQ(s.average, before.average);
            EXPECT_FLOAT_EQ(s.sum, before.sum);
        }
    }
}

TEST(FrameTimeSmoother, AverageIsTheMeanOfAcceptedSamplesOnly)
{
    CFrameTimeSmoother s;
    EXPECT_FLOAT_EQ(s.Apply(0.5f, 1), 0.5f); // nothing to clamp against yet
    s.Apply(0.001f, 1);                      // too short, ignored
    s.Apply(0.02f, 1);
    EXPECT_EQ(s.count, 2);
    // (0.5 + 0.02) / 2 = 0.26: the early stall counts in full, the 1 ms frame not at all.
    EXPECT_NEAR(s.average, 0.26f, 1e-6f);
    // A very fast machine keeps its last average.
    for (int i = 0; i < 100; ++i)
        s.Apply(0.0005f, 2);
    EXPECT_EQ(s.count, 2);
    EXPECT_NEAR(s.average, 0.26f, 1e-6f);
}

} // namespace
