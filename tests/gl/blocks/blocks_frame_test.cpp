// The last level of the first set played on the OpenGL device by the replay script: its sliding,
// blast and generator blocks on three layers, the bat under the Shield with its side lines, and
// the bat flying apart; frames compared with kept ones (QV_UPDATE_REFERENCE=1 makes new ones,
// QV_FRAME_DIR keeps the frames drawn).
#include "game/world.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/fileio.h"
#include "platform/d3dx9/image.h"
#include "replay/flow/playthrough.h"
#include "support/pixels.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Every file the kept frames were drawn from; the frames are compared only while they are the
// same.
std::string DataFingerprint()
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const char* dir : {"graphics/models/blocks", "graphics/models/machine",
                            "graphics/models/scene", "LevelPack_1/levels"})
        for (const auto& e : fs::directory_iterator(dir))
            files.push_back(e.path());
    for (const char* f : {"graphics/textures/bt_1.jpg", "graphics/textures/bt_2.jpg",
                          "graphics/textures/pb.jpg", "graphics/textures/water.jpg",
                          "graphics/textures/pad.jpg", "data/balls.ini", "data/rockets.ini"})
        files.push_back(f);
    std::sort(files.begin(), files.end());
    uint64_t h = 1469598103934665603ull; // FNV-1a
    for (const fs::path& f : files)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(qv::ReadWholeFile(f.string().c_str(), bytes)) << f;
        for (uint8_t b : bytes)
            h = (h ^ b) * 1099511628211ull;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", (unsigned long long)h);
    return text;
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
        if (const char* out = std::getenv("QV_FRAME_DIR"))
            qv::test::SavePng((std::string(out) + "/" + name + ".png").c_str(), frame, w, h);
        const std::string kept = std::string(QV_SOURCE_DIR) + "/tests/gl/blocks/" + name;
        if (std::getenv("QV_UPDATE_REFERENCE"))
        {
            ASSERT_TRUE(qv::test::SavePng((kept + ".png").c_str(), frame, w, h));
            FILE* f = std::fopen((kept + ".data").c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fprintf(f, "%s\n", fingerprint.c_str());
            std::fclose(f);
        }
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(qv::ReadWholeFile((kept + ".data").c_str(), bytes)) << name;
        if (std::string(bytes.begin(), bytes.begin() + 16) != fingerprint)
        {
            std::printf("%s: the data set changed since the kept frame was made: comparison "
                        "skipped (QV_UPDATE_REFERENCE=1 makes a new one)\n",
                        name);
            return;
        }
        ASSERT_TRUE(qv::ReadWholeFile((kept + ".png").c_str(), bytes));
        qv::Image image;
        ASSERT_TRUE(qv::DecodePng(bytes.data(), bytes.size(), image));
        ASSERT_EQ(image.width, w);
        ASSERT_EQ(image.height, h);
        // Rasterisers may differ along edges; a block at a wrong place, a wrong atlas cell or a
        // missing bat changes thousands of pixels.
        int differing = 0;
        for (size_t i = 0; i < frame.size(); i++)
            differing += qv::test::MaxChannelDiff(frame[i], image.argb[i]) > 24;
        EXPECT_LE(differing, 1500) << name;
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
