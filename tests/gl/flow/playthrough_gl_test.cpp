// The scripted start of level 1 on the OpenGL device: frames kept as pictures (QV_FRAME_DIR)
// along the fly-in, the served ball, the bat's moves and play.
#include "replay/flow/playthrough.h"

#include "platform/d3d9/d3d9.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

TEST_F(Playthrough, LevelOneIsPlayedFromTheFlyIn)
{
    StartGame(false);
    const int blocksAtStart = g_blockField.blockCount;
    const char* out = std::getenv("QV_FRAME_DIR");
    std::vector<float> ballY;
    const SPlaythroughState s =
        Play(1500,
             [&](int f)
             {
                 if (g_balls.list->head)
                     ballY.push_back(static_cast<SBall*>(g_balls.list->head->item)->y);
                 if (out && (f == 60 || f == 190 || f == 240 || f == 300 || f == 420 || f == 900))
                 {
                     char path[512];
                     std::snprintf(path, sizeof(path), "%s/playthrough_%04d.png", out, f);
                     EXPECT_TRUE(qv::test::SaveLastFrame(path));
                 }
             });
    EXPECT_TRUE(s.ballServed);
    EXPECT_TRUE(s.ballReleased);
    EXPECT_LT(s.blocksLeft, blocksAtStart);
    EXPECT_GT(s.score, 0);
    // The ball went up and came back down (off blocks or the top wall) at least once.
    bool rose = false, fell = false;
    for (size_t i = 1; i < ballY.size(); ++i)
    {
        rose = rose || ballY[i] > ballY[i - 1] + 0.01f;
        fell = fell || (rose && ballY[i] < ballY[i - 1] - 0.01f);
    }
    EXPECT_TRUE(rose);
    EXPECT_TRUE(fell);
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    ASSERT_TRUE(qv::test::ReadLastFrame(frame, w, h));
    EXPECT_EQ(w, 1024);
    EndGame();
}

} // namespace
