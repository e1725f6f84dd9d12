// The bonuses on the OpenGL device: every kind falling and every kind shown on a help page, in two
// grids; and the last level of the first set played by the replay script until bonuses fall.
// Frames compared with kept ones (QV_UPDATE_REFERENCE=1 makes new ones, QV_FRAME_DIR keeps the
// frames drawn).
#include "engine/font.h"
#include "engine/scene.h"
#include "game/bonuses.h"
#include "game/world.h"
#include "platform/d3d9/d3d9.h"
#include "replay/flow/playthrough.h"
#include "support/bonuses.h"
#include "support/kept_frame.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Every file the kept frames were drawn from; the frames are compared only while they are the
// same.
std::string DataFingerprint()
{
    return qv::test::DataFingerprint(qv::test::FilesOf(
        {"graphics/models/bonuses", "graphics/models/blocks", "graphics/models/machine",
         "graphics/models/scene", "LevelPack_1/levels"},
        {"graphics/textures/bt_1.jpg", "graphics/textures/bt_2.jpg",
         "graphics/textures/airplane.jpg", "graphics/textures/pb.jpg",
         "graphics/textures/water.jpg", "graphics/textures/pad.jpg", "data/balls.ini",
         "data/rockets.ini", "data/bonuses.ini"}));
}

constexpr D3DCOLOR BACKDROP = 0xFF1C2430;
constexpr int COLUMNS = 6;

// Where kind k stands in its grid: the falling ones left, the shown ones right.
D3DXVECTOR3 GridPlace(int kind, bool shown)
{
    const int c = kind % COLUMNS, r = kind / COLUMNS;
    return D3DXVECTOR3((shown ? 10.0f : -70.0f) + 12.0f * c, 26.0f - 13.0f * r, 0);
}

class BonusesFrames : public Playthrough
{
protected:
    void TearDown() override
    {
        g_bonuses.Clear();
        Playthrough::TearDown();
    }

    // The help pages' bonuses, which also serve the heads-up display, as the loading sequence
    // makes them.
    static void StandHelpBonuses()
    {
        if (!g_helpBonuses.meshes.Find(0))
        {
            ASSERT_TRUE(g_helpBonuses.LoadMeshes());
        }
        if (qv::test::BonusCount(g_helpBonuses) == 0)
            for (int k = 0; k < BONUS_KIND_COUNT; ++k)
                g_helpBonuses.Add(g_app.device, 0, 0, 0, k, true);
        for (SPtrListNode* n = g_helpBonuses.list->head; n; n = n->next)
        {
            CBonus& b = *static_cast<CBonus*>(n->item);
            b.spinAngle = 0.3f;
            b.bobValue = 0.75f;
            b.pulseValue = 0.85f;
        }
    }
    // The play view at rest, whatever an earlier test left.
    static void PlayView()
    {
        g_sceneYaw = g_sceneRoll = 0;
        g_scenePitch = 0.78539816f;
    }

    std::vector<uint32_t> LastFrame()
    {
        std::vector<uint32_t> frame;
        EXPECT_TRUE(qv::test::ReadLastFrame(frame, w, h));
        return frame;
    }

    // The frame kept when asked, compared with the kept one of that name.
    void Check(const std::vector<uint32_t>& frame, const char* name, int tolerance)
    {
        qv::test::SaveForLook(name, frame, w, h);
        const std::string kept = std::string("tests/gl/bonuses/") + name;
        // Rasterisers differ along edges; a wrong cell, a wrong colour or a missing part changes
        // far more pixels than that.
        if (qv::test::SameDataSet(kept + ".data", DataFingerprint(), name))
            qv::test::CompareWithKept(frame, w, h, kept + ".png", tolerance);
    }

    // Pixels of a square around a place of the world (in the view the frame was drawn with)
    // that are not the backdrop, and how many of those are black (an unlit part, a missing
    // texture).
    void Covered(const std::vector<uint32_t>& f, const D3DXVECTOR3& at, const D3DXMATRIX& view,
                 const D3DXMATRIX& projection, int half, int& covered, int& black) const
    {
        D3DVIEWPORT9 vp = {0, 0, (DWORD)w, (DWORD)h, 0, 1};
        D3DXMATRIX world;
        D3DXMatrixIdentity(&world);
        D3DXVECTOR3 s;
        D3DXVec3Project(&s, &at, &vp, &projection, &view, &world);
        covered = black = 0;
        for (int y = std::max(0, int(s.y) - half); y < std::min(h, int(s.y) + half); ++y)
            for (int x = std::max(0, int(s.x) - half); x < std::min(w, int(s.x) + half); ++x)
            {
                const uint32_t p = f[size_t(y) * w + x];
                if (qv::test::MaxChannelDiff(p, BACKDROP) <= 8)
                    continue;
                ++covered;
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                black += std::max({r, g, b}) < 24;
            }
    }

    int w = 0, h = 0;
};

// Every kind falling (left) and shown on a help page (right), at one moment of their turns.
TEST_F(BonusesFrames, EveryKindFallingAndShown)
{
    StartGame(false, MakeLevelSet(1));
    StandHelpBonuses();
    g_sceneYaw = g_scenePitch = g_sceneRoll = 0;
    g_bonuses.Clear();
    for (int k = 0; k < BONUS_KIND_COUNT; ++k)
    {
        const D3DXVECTOR3 at = GridPlace(k, false);
        g_bonuses.Add(g_app.device, at.x, at.y, 0, k, false);
        CBonus& b = *qv::test::LastBonus();
        b.appearScale = 1;
        b.spinAngle = 0.3f;
        b.swingValue = 0.02f;
        b.bobValue = 0.75f;
        b.pulseValue = 0.85f;
    }

    IDirect3DDevice9* d = g_app.device;
    D3DXVECTOR3 eye(0, 0, -135), at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 0.8f, 4.0f / 3, 1, 1000);
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BACKDROP, 1, 0);
    d->BeginScene();
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &projection);
    SetupSceneLight();
    g_bonuses.Render(d);
    for (int k = 0; k < BONUS_KIND_COUNT; ++k)
    {
        const D3DXVECTOR3 p = GridPlace(k, true);
        g_helpBonuses.DrawKindAt(d, p.x, p.y, p.z, k, 0.85f);
    }
    d->EndScene();
    d->Present(nullptr, nullptr, nullptr, nullptr);
    const std::vector<uint32_t> frame = LastFrame();
    ASSERT_EQ(w, 1024);

    // Each model covers its place in both grids, lit: none drawn black, none missing.
    for (int k = 0; k < BONUS_KIND_COUNT; ++k)
        for (bool shown : {false, true})
        {
            int covered, black;
            Covered(frame, GridPlace(k, shown), view, projection, 40, covered, black);
            EXPECT_GT(covered, 300) << "kind " << k << (shown ? " shown" : " falling");
            EXPECT_LT(black, covered / 4) << "kind " << k << (shown ? " shown" : " falling");
        }
    Check(frame, "every_kind", 1500);
    EndGame();
}

// The last level of the first set played until bonuses fall from its blocks; the play frame
// draws them with their shadows.
TEST_F(BonusesFrames, APlayFrameWithBonusesFalling)
{
    StartGame(false, "LevelPack_1\\levels\\", 25);
    PlayView();
    ServeAndRelease();
    int steps = 0;
    auto falling = []
    {
        int n = 0;
        for (SPtrListNode* node = g_bonuses.list->head; node; node = node->next)
        {
            const CBonus& b = *static_cast<CBonus*>(node->item);
            n += b.state == BONUS_STATE_FALLING && b.appearScale == 1 && b.y > -30;
        }
        return n;
    };
    while (falling() < 1 && steps < 50 * 600)
    {
        std::memset(g_input.keys, 0, sizeof(g_input.keys));
        for (int k : FollowBall(AimAtLowestBlock()))
            g_input.keys[k] = 0x80;
        qv::test::AdvanceClock(0.02);
        UpdateWorld(0.02f);
        g_blockField.UpdateFalling(0.02f);
        ++steps;
    }
    ASSERT_GE(falling(), 1) << steps << " steps";
    FollowFrame(AimAtLowestBlock());
    const std::vector<uint32_t> with = LastFrame();
    Check(with, "play_frame", 2500);

    // The same moment without them: the bonuses' places change.
    std::vector<D3DXVECTOR3> places;
    for (SPtrListNode* node = g_bonuses.list->head; node; node = node->next)
    {
        const CBonus& b = *static_cast<CBonus*>(node->item);
        if (b.state == BONUS_STATE_FALLING && b.appearScale == 1 && b.y > -30)
            places.emplace_back(b.x, b.y, b.z);
    }
    g_bonuses.Clear();
    FollowFrame(AimAtLowestBlock());
    const std::vector<uint32_t> without = LastFrame();
    D3DVIEWPORT9 vp = {0, 0, (DWORD)w, (DWORD)h, 0, 1};
    D3DXMATRIX scene;
    SceneRotation(&scene);
    for (const D3DXVECTOR3& p : places)
    {
        D3DXVECTOR3 s;
        D3DXVec3Project(&s, &p, &vp, &g_projectionMatrix, &g_viewMatrix, &scene);
        const int x = int(s.x), y = int(s.y);
        EXPECT_GT(qv::test::DifferingIn(with, without, w, h, x - 10, y - 10, x + 10, y + 10), 15)
            << p.x << " " << p.y;
    }
    EndGame();
}

// The heads-up display's column shows a turning model for the mounted gun and the running
// Shield, one above the other at the right edge.
TEST_F(BonusesFrames, TheDisplaysIconsOfTheRunningBonuses)
{
    StartGame(false, MakeLevelSet(1));
    StandHelpBonuses();
    PlayView();
    ServeAndRelease();
    FollowFrame(0);
    const std::vector<uint32_t> bare = LastFrame();
    g_machine.weapon = WEAPON_GUN;
    g_machine.ammunition = 8;
    g_machine.shieldTime = 14.5f;
    FollowFrame(0);
    const std::vector<uint32_t> with = LastFrame();
    Check(with, "hud_icons", 2500);
    // The icons stand left of the row texts, the gun's above the Shield's.
    auto changed = [&](int y0, int y1)
    { return qv::test::DifferingIn(with, bare, w, h, 880, y0, 945, y1); };
    EXPECT_GT(changed(90, 180), 200);
    EXPECT_GT(changed(180, 270), 200);
    EndGame();
}

} // namespace
