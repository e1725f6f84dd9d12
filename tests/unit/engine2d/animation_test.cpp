#include "engine/animation.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Animation, PingPongTurnsAtBothEnds)
{
    float dir = 1, value = 0;
    PingPong(dir, -1, 2, 10, value, 0.25f); // 2.5 > 2
    EXPECT_EQ(value, 2);
    EXPECT_EQ(dir, -1);
    PingPong(dir, -1, 2, 10, value, 0.5f); // -3 < -1
    EXPECT_EQ(value, -1);
    EXPECT_EQ(dir, 1);
    PingPong(dir, -1, 2, 10, value, 0.1f);
    EXPECT_FLOAT_EQ(value, 0);
}

TEST(Animation, PingPongDampedPeaksFourThenOneThenStops)
{
    int bounces = 2;
    float dir = 1, value = 0;
    std::vector<float> peaks;
    float last = 0;
    for (int i = 0; i < 1000 && bounces > 0; ++i)
    {
        const float before = dir;
        PingPongDamped(bounces, dir, 0, 1, 1, value, 0.05f);
        if (before > 0 && dir < 0)
            peaks.push_back(value);
        last = value;
    }
    EXPECT_EQ(peaks, (std::vector<float>{4, 1}));
    EXPECT_EQ(bounces, 0);
    PingPongDamped(bounces, dir, 0, 1, 1, value, 0.05f);
    EXPECT_EQ(value, last); // stopped
}

TEST(Animation, BounceStepLastBounceAndZeroStep)
{
    // One bounce left: it ends at 0 the first time the height would go below 0.
    int bounces = 1;
    D3DXVECTOR3 dir(0, 0, 1);
    float height = 1;
    int steps = 0;
    while (bounces > 0 && steps < 1000)
    {
        BounceStep(4, 3, bounces, dir, 0, 0, 1, 1, height, 0.1f);
        ++steps;
        if (bounces > 0)
        {
            EXPECT_GT(height, 0);
        }
    }
    EXPECT_EQ(bounces, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(steps, 8); // 1 / (4 / 3 * 0.1) = 7.5 steps
    const float h = height;
    BounceStep(4, 3, bounces, dir, 0, 0, 1, 1, height, 0.1f);
    EXPECT_EQ(height, h);

    // No time or no upward acceleration cannot raise the direction: the call returns.
    for (float dt : {0.0f, 0.1f})
    {
        int n = 2;
        D3DXVECTOR3 d(0, 0, -1);
        float hh = 5;
        BounceStep(4, 3, n, d, 0, 0, dt == 0 ? 1.0f : -1.0f, 1, hh, dt);
        EXPECT_EQ(n, 2);
        EXPECT_EQ(d.z, -1);
    }
    // A positive step keeps its result: the direction is raised past 1 and normalised.
    int n = 2;
    D3DXVECTOR3 d(0.5f, 0, -0.9f);
    float hh = 5;
    BounceStep(3, 2, n, d, 0, 0, 1, 2, hh, 0.25f); // z: -0.9, -0.4, 0.1, 0.6, 1.1
    EXPECT_NEAR(d.x, 0.5f / std::sqrt(0.25f + 1.21f), 1e-5);
    EXPECT_NEAR(d.z, 1.1f / std::sqrt(0.25f + 1.21f), 1e-5);
    EXPECT_FLOAT_EQ(hh, 5 - 3 * 0.25f * d.z);
}
