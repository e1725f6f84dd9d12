// The last level of the first set played on the OpenGL device by the replay script: its sliding,
// blast and generator blocks on three layers, the bat under the Shield with its side lines, and
// the bat flying apart; frames compared with kept ones (QV_UPDATE_REFERENCE=1 makes new ones,
// QV_FRAME_DIR keeps the frames drawn).
#include "game/world.h"
#include "platform/d3d9/d3d9.h"
#include "replay/flow/playthrough.h"
#include "support/kept_frame.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Every file the kept frames were drawn from; the frames are compared only while they are the
// same.
std::string DataFingerprint()
{
    return qv::test::DataFingerprint(
        qv::test::FilesOf({"graphics/models/blocks", "graphics/models/machine",
                           "graphics/models/scene", "LevelPack_1/levels"},
                          {"graphics/textures/bt_1.jpg", "graphics/textures/bt_2.jpg",
                           "graphics/textures/pb.jpg", "graphics/textures/water.jpg",
                           "graphics/textures/pad.jpg", "data/balls.ini", "data/rockets.ini"}));
}

class BlocksFrames : public Playthrough
{
protected:
    // The frame drawn last, kept when asked, compared with the kept one of that name.
    void Check(const char* name)
    {
        std::vector<uint32_t> frame;
        int w = 0, h = 0;
        ASSERT_TRUE(qv::test::ReadLastFrame(frame, w, h));
        qv::test::SaveForLook(name, frame, w, h);
        const std::string kept = std::string("tests/gl/blocks/") + name;
        // Rasterisers may differ along edges; a block at a wrong place, a wrong atlas cell or a
        // missing bat changes thousands of pixels.
        if (qv::test::SameDataSet(kept + ".data", fingerprint, name))
            qv::test::CompareWithKept(frame, w, h, kept + ".png", 1500);
    }

    // Play steps without drawing, the bat following the ball: the world's step and the blocks'
    // fall as the frame runs them, many times faster than drawn frames on this device.
    static void PlayUndrawn(int steps)
    {
        for (int i = 0; i < steps; i++)
        {
            std::memset(g_input.keys, 0, sizeof(g_input.keys));
            for (int k : FollowBall(AimAtLowestBlock()))
                g_input.keys[k] = 0x80;
            qv::test::AdvanceClock(0.02);
            UpdateWorld(0.02f);
            g_blockField.UpdateFalling(0.02f);
        }
    }

    std::string fingerprint;
};

TEST_F(BlocksFrames, TheGrandFinaleWithItsMovingBlastAndGeneratorBlocks)
{
    StartGame(false, "LevelPack_1\\levels\\", 25);
    fingerprint = DataFingerprint();
    ASSERT_EQ(g_blockField.blockCount, 145);
    ServeAndRelease();
    g_machine.shieldTime = 1000; // its side lines show

    // At the start: every block in its place, the sliders on their way, the bat on its lines.
    for (int f = 0; f < 20; f++)
        FollowFrame(AimAtLowestBlock());
    Check("finale_start");

    // Later: the lowest rows thinned out, blast blocks gone off, the layers above come down.
    PlayUndrawn(50 * 300);
    EXPECT_LT(g_blockField.blockCount, 120);
    for (int f = 0; f < 3; f++)
        FollowFrame(AimAtLowestBlock());
    Check("finale_later");

    // The bat flies apart and its pieces are drawn on the way out.
    g_machine.StartBreakApart();
    for (int f = 0; f < 25; f++)
        FollowFrame(0);
    EXPECT_TRUE(g_machine.breakApart);
    Check("finale_break_apart");
    EndGame();
}

} // namespace
