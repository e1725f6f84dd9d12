// Every shot in flight and the six mixers, drawn by the program's play frame on the OpenGL device
// and held still by steps of no time: each shows where it flies, and the whole frame is compared
// with a kept one (QV_UPDATE_REFERENCE=1 makes a new one, QV_FRAME_DIR keeps the frame drawn).
#include "game/mixers.h"
#include "support/kept_frame.h"
#include "support/play_frame.h"

#include <string>
#include <vector>

namespace
{

class ShotFrames : public qv::test::PlayFrameTest
{
protected:
    void SetUp() override
    {
        PlayFrameTest::SetUp();
        qv::test::FreezeClock(true);
        ASSERT_TRUE(g_mixers.Load());
        g_mixers.Clear();
        CMachine& m = g_machine;
        m.ResetForLevel();
        m.InitMaterials();
        m.ClearShots();
        m.x = 0;
        m.y = m.halfHeight - g_field.top + 12.5f;
        // No time passes in these frames: nothing flies on, no bomb or crate drops.
        g_gameApp.frameTime = 0;
    }
    void TearDown() override
    {
        g_machine.ClearShots();
        g_mixers.Clear();
        qv::test::FreezeClock(false);
        PlayFrameTest::TearDown();
    }

    static SShot* Fire(int kind, const D3DXVECTOR3& at, const D3DXVECTOR3& direction)
    {
        g_machine.AddShot(direction, at, kind);
        return static_cast<SShot*>(g_machine.shots->tail->item);
    }
};

struct SThing
{
    const char* name;
    D3DXVECTOR3 at;
};

TEST_F(ShotFrames, EveryShotInFlightAndTheSixMixers)
{
    const std::vector<uint32_t> empty = Frames(2);

    std::vector<SThing> things;
    auto fire = [&](const char* name, int kind, const D3DXVECTOR3& at, const D3DXVECTOR3& d)
    {
        things.push_back({name, at});
        return Fire(kind, at, d);
    };
    fire("supply airplane", SHOT_AIRPLANE_1, {-30, 42, -10}, {1, 0.001f, 0})->age = 0.3f;
    fire("bomber", SHOT_AIRPLANE, {30, 42, -10}, {-1, 0.2f, 0});
    fire("mill", SHOT_MILL, {-48, 20, -6}, {1, 1, 0})->age = 0.2f;
    SShot* bomb = fire("bomb", SHOT_BOMB, {-22, 20, -20}, {1.2f, 0, 1});
    bomb->appear = 0.5f;
    SShot* beam = fire("ion beam", SHOT_BEAM, {4, 18, 3}, {0, 0, 1});
    beam->roll = 0.25f;
    beam->pulse1 = 0.6f;
    beam->pulse2 = 0.5f;
    fire("rocket", SHOT_ROCKET, {28, 16, 0}, {0, 1, 0});
    fire("shell", SHOT_SHELL, {40, 18, 0}, {0, 1, 0});
    fire("bullet", SHOT_BULLET, {50, 18, 0}, {0, 1, 0});
    fire("wave line", SHOT_LINE, {0, -26, 0}, {0, 1, 0})->pulse1 = 0.7f;
    const char* mixerNames[MIXER_KIND_COUNT] = {"mixer 1", "mixer 2", "mixer 3",
                                                "mixer 4", "mixer 5", "mixer 6"};
    for (int t = 0; t < MIXER_KIND_COUNT; t++)
    {
        const D3DXVECTOR3 at(-50.0f + 20 * t, -12, 0);
        g_mixers.Add(t, D3DXVECTOR3(1, 1, 0), at, false);
        things.push_back({mixerNames[t], at});
    }
    for (SPtrListNode* n = g_mixers.list->head; n; n = n->next)
    {
        SMixer& m = *static_cast<SMixer*>(n->item);
        m.spinA = m.spinB = m.spinC = 0.6f;
        m.pulseA = 1.5f;
        m.pulseB = 1;
    }

    const std::vector<uint32_t> frame = Frames(2);
    int shots = 0;
    for (SPtrListNode* n = g_machine.shots->head; n; n = n->next)
        shots++;
    ASSERT_EQ(shots, 9); // all still in flight
    ASSERT_EQ(g_mixers.count, MIXER_KIND_COUNT);
    // Each one shows about its place (the line across the field).
    for (const SThing& t : things)
    {
        SCOPED_TRACE(t.name);
        int x = 0, y = 0;
        Project(t.at, x, y);
        EXPECT_GT(Differing(frame, empty, x - 12, y - 12, x + 12, y + 12), 20);
    }

    qv::test::SaveForLook("shots_and_mixers", frame, w, h);
    qv::test::CompareWithKept(frame, w, h, "tests/gl/shots/shots_and_mixers.png",
                              w * h / 500); // 0.2 % of the frame
}

} // namespace
