// The bat drawn by the program's frame on the OpenGL device: without a weapon, with each
// mounted weapon (the ion cannon aiming at a block above it), with the super weapon's rings and
// under the Shield with its side lines; the part of the frame around the bat is compared with a
// kept one (QV_UPDATE_REFERENCE=1 makes new ones, QV_FRAME_DIR keeps the frames drawn).
#include "game/blockfield.h"
#include "platform/d3d9/d3d9.h"
#include "support/kept_frame.h"
#include "support/play_frame.h"

#include <string>
#include <vector>

namespace
{

// The part of the frame the bat and its weapons take.
constexpr int CROP_X = 312, CROP_Y = 420, CROP_W = 400, CROP_H = 260;

class MachineFrames : public qv::test::PlayFrameTest
{
protected:
    void SetUp() override
    {
        PlayFrameTest::SetUp();
        // Without a ball the clock would soon cost a life and serve one on the bat.
        qv::test::FreezeClock(true);
        ASSERT_TRUE(g_blockField.LoadMeshes());
        CMachine& m = g_machine;
        m.ResetForLevel();
        m.ResetSuperWeapon();
        m.InitMaterials();
        m.x = 0;
        m.y = m.halfHeight - g_field.top + 12.5f;
        m.z = 0;
    }
    void TearDown() override
    {
        g_machine.ResetForLevel();
        g_machine.ResetSuperWeapon();
        qv::test::FreezeClock(false);
        PlayFrameTest::TearDown();
    }

    std::vector<uint32_t> Crop(const std::vector<uint32_t>& frame) const
    {
        std::vector<uint32_t> out;
        for (int y = CROP_Y; y < CROP_Y + CROP_H; y++)
            for (int x = CROP_X; x < CROP_X + CROP_W; x++)
                out.push_back(frame[size_t(y) * w + x]);
        return out;
    }

    // The bat's part of the last of some frames, kept when asked and compared with the kept one.
    std::vector<uint32_t> Check(const char* name, int frames = 3)
    {
        const std::vector<uint32_t> crop = Crop(Frames(frames));
        qv::test::SaveForLook(name, crop, CROP_W, CROP_H);
        qv::test::CompareWithKept(crop, CROP_W, CROP_H,
                                  std::string("tests/gl/machine/") + name + ".png", 300);
        return crop;
    }
};

TEST_F(MachineFrames, TheBatWithEachOfItsWeapons)
{
    const std::vector<uint32_t> bare = Check("bat");
    struct SCase
    {
        const char* name;
        int weapon, ammunition;
    };
    const SCase cases[] = {
        {"bat_rocket_launcher", WEAPON_ROCKET_LAUNCHER, 3},
        {"bat_gun", WEAPON_GUN, 8},
        {"bat_machine_gun", WEAPON_MACHINE_GUN, 15},
        {"bat_ion_cannon", WEAPON_ION_CANNON, 5},
    };
    // The ion cannon aims at this one.
    CBlock* above = g_blockField.AddBlock(0, 10, 0);
    above->hitPoints = 1;
    above->meshId = 0;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_machine.weapon = c.weapon;
        g_machine.ammunition = c.ammunition;
        EXPECT_GT(qv::test::Differing(Check(c.name), bare), 200); // the weapon shows
    }
}

TEST_F(MachineFrames, TheSuperWeaponsRingsAndTheShieldsSideLines)
{
    const std::vector<uint32_t> bare = Crop(Frames(3));
    g_machine.shieldTime = 100;
    EXPECT_GT(qv::test::Differing(Check("bat_shield", 40), bare), 500); // faded in
    g_machine.shieldTime = 0;
    Frames(2); // the lines go with the Shield
    g_machine.superWeaponCountdown = 12;
    g_machine.superWeaponClock = 0.6f;
    g_machine.firingPoint = D3DXVECTOR3(g_machine.x, g_machine.y, g_machine.z);
    g_machine.ringAlpha = 1;
    EXPECT_GT(qv::test::Differing(Check("bat_super_weapon"), bare), 500);
}

} // namespace
