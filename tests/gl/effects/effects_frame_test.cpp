// The effects drawn by the program's play frame on the OpenGL device: every explosion type, a
// splinter burst of every kind, a ball trace of every style and a bonus message, compared with
// kept frames (QV_UPDATE_REFERENCE=1 makes new ones; QV_FRAME_DIR keeps the frames drawn); and
// the point sprites alone over a plain colour, which additive glows can only brighten.
#include "engine/scene.h"
#include "fx/explosions.h"
#include "fx/messages.h"
#include "fx/splinters.h"
#include "fx/trace.h"
#include "game/balls.h"
#include "game/lasers.h"
#include "support/kept_frame.h"
#include "support/play_frame.h"

#include <cmath>

namespace
{

// The data the kept frames were drawn from; they are compared only while it is the same.
const char* const kDrawnFrom[] = {
    "graphics/textures/sprite.png",
    "graphics/textures/sprite_1.png",
    "graphics/textures/sprite_2.png",
    "graphics/textures/bt_1.jpg",
    "graphics/textures/bt_2.jpg",
    "graphics/textures/water.jpg",
    "graphics/textures/pb.jpg",
    "graphics/models/scene/splinter_1.x",
    "graphics/models/scene/splinter_2.x",
    "graphics/models/scene/splinter_3.x",
    "graphics/models/scene/splinter_4.x",
    "graphics/models/scene/skybox_cube.x",
    "graphics/models/scene/plane.x",
    "graphics/models/scene/ball_1.x",
    "graphics/textures/ball.jpg",
    "graphics/textures/background/1.jpg",
    "graphics/textures/plane/plane_3.jpg",
    "graphics/textures/font.png",
    "data/explosions.ini",
    "data/balls.ini",
    "data/messages.ini",
};

std::string DataFingerprint()
{
    return qv::test::DataFingerprint({std::begin(kDrawnFrom), std::end(kDrawnFrom)});
}

int Brightness(uint32_t argb)
{
    return int((argb >> 16) & 0xFF) + int((argb >> 8) & 0xFF) + int(argb & 0xFF);
}

// Where the effects stand: a row of five per line across the field.
D3DXVECTOR3 Slot(int i)
{
    return D3DXVECTOR3(-48.0f + 24.0f * float(i % 5), 42.0f - 20.0f * float(i / 5), -4.0f);
}

constexpr int EMITTER_TYPES[] = {EMITTER_SPRAY, EMITTER_FOUNTAIN, EMITTER_SPARKS, EMITTER_TRAIL,
                                 EMITTER_SMOKE_TRAIL};
constexpr int BURST_TYPES[] = {EXPLOSION_BURST,           EXPLOSION_SPINNING_BURST,
                               EXPLOSION_IMPLOSION_OUT,   EXPLOSION_IMPLOSION_IN,
                               EXPLOSION_SOFT_BURST,      EXPLOSION_FAINT_BURST,
                               EXPLOSION_IMPLOSION_FAINT, EXPLOSION_FALLING,
                               EXPLOSION_MUZZLE,          EXPLOSION_SMALL};
constexpr D3DCOLOR COLOURS[] = {0xFFFF4400, 0xFF00FFFF, 0xFFFFBB00, 0xFF44FF44, 0xFFFF66FF};

class EffectsFrame : public qv::test::PlayFrameTest
{
protected:
    void SetUp() override
    {
        qv::test::PlayFrameTest::SetUp();
        qv::test::FreezeClock(true);
        SetClock();
        g_balls.InitDeviceObjects();
        g_balls.RemoveAll();
        g_balls.currentSpeed = 0;
        g_lasers.Clear();
        g_scenePitch = 0.78539816f; // the play view at rest
        g_machine.y = -1000;        // the bat out of the view
        g_game.lives = 3;
        g_game.gameOver = false;
        g_game.levelCompleteCountdown = 0;
        Clear();
    }
    void TearDown() override
    {
        g_balls.RemoveAll();
        Clear();
        qv::test::FreezeClock(false);
        qv::test::PlayFrameTest::TearDown();
    }
    static void Clear()
    {
        g_explosions.Clear();
        g_machine.effects.Clear();
        g_splinters.Clear();
        g_messages.Clear();
    }

    // The particles' directions are seeded from the clock: every run sees the same times,
    // whatever the frames slept.
    void SetClock(double advance = 0)
    {
        clock += advance;
        qv::test::SetFrozenClock(clock);
    }
    std::vector<uint32_t> Frame()
    {
        SetClock(0.02);
        return Frames(1);
    }
    void Keep(const std::vector<uint32_t>& frame, const char* name)
    {
        qv::test::SaveForLook(std::string("effects_") + name, frame, w, h);
    }

    // The frame against the kept one of that name: at most `tolerance` pixels differ.
    void Compare(const std::vector<uint32_t>& frame, const char* name, int tolerance)
    {
        if (qv::test::SameDataSet("tests/gl/effects/reference.data", DataFingerprint(), name))
            qv::test::CompareWithKept(frame, w, h, std::string("tests/gl/effects/") + name + ".png",
                                      tolerance);
    }
    // Pixels in a square of the given half size around a point of the world that are brighter
    // in `frame` than in `before` by more than `by` over the three channels.
    int BrighterNear(const std::vector<uint32_t>& frame, const std::vector<uint32_t>& before,
                     const D3DXVECTOR3& at, int half, int by = 60) const
    {
        int sx, sy, n = 0;
        Project(at, sx, sy);
        for (int y = std::max(0, sy - half); y < std::min(h, sy + half); ++y)
            for (int x = std::max(0, sx - half); x < std::min(w, sx + half); ++x)
                n += Brightness(frame[size_t(y) * w + x]) >
                     Brightness(before[size_t(y) * w + x]) + by;
        return n;
    }

    double clock = 1000.0005;

    // Four still balls, each dragging a tail of its own style along a short path toward it.
    void BallsWithTails()
    {
        for (int style = 0; style < 4; ++style)
        {
            const D3DXVECTOR3 end(-36.0f + 24.0f * float(style), -34.0f, 0);
            g_balls.AddBall(D3DXVECTOR3(0, 1, 0), end - D3DXVECTOR3(0, 12, 0), false);
            SBall* b = nullptr;
            for (SPtrListNode* n = g_balls.list->head; n; n = n->next)
                b = static_cast<SBall*>(n->item);
            b->speed = 0;
            b->trace.Release();
            b->trace.LoadSettings(style);
            ASSERT_TRUE(b->trace.Create(g_app.device, D3DXVECTOR3(b->x, b->y, b->z)));
            for (int k = 1; k <= 12; ++k)
                b->trace.Update(
                    1, end - D3DXVECTOR3(6.0f * std::sin(0.5f * float(k)), float(12 - k), 0));
            b->x = end.x;
            b->y = end.y;
            b->z = end.z;
        }
    }
};

TEST_F(EffectsFrame, EveryEffectInThePlayFrame)
{
    const std::vector<uint32_t> rest = Frame();
    ASSERT_EQ(w, 1024);
    Keep(rest, "rest");
    IDirect3DDevice9* d = g_app.device;
    SetClock();

    // The emitters, the tails and a bonus message come first: they take a while to fill and
    // to fade in. The bat's own pool holds the gun's spark fountain.
    for (int i = 0; i < 5; ++i)
    {
        const D3DXVECTOR3 at = Slot(10 + i) / 2; // emitters are placed at half their point
        ASSERT_TRUE(g_explosions.AddDirected(d, at.x, at.y, at.z, 0, 1, 0, COLOURS[i],
                                             EMITTER_TYPES[i], i % 3));
    }
    ASSERT_TRUE(
        g_machine.effects.AddDirected(d, 0, -20, -2, 0, 1, 0, 0xFF0044FF, EMITTER_SPARKS, 0));
    BallsWithTails();
    ASSERT_TRUE(g_messages.Add(MESSAGE_BONUS, 3, "", 0xFF00FF00, 0.45f, 380, 330, 0, 380, 330, 0,
                               480, 330, 0, 0));
    for (int f = 0; f < 33; ++f)
        Frame();
    ASSERT_EQ(g_messages.Count(), 1);
    EXPECT_EQ(static_cast<const SMessage*>(g_messages.list->head->item)->state, MESSAGE_HOLDING);

    // Then every burst and a splinter burst of every kind, each in its own colour and cell.
    SetClock();
    for (int i = 0; i < 10; ++i)
    {
        const D3DXVECTOR3 at = Slot(i);
        ASSERT_TRUE(g_explosions.Add(d, at.x, at.y, at.z, COLOURS[i % 5], BURST_TYPES[i], i % 3));
    }
    for (int kind = 0; kind < SPLINTER_KIND_COUNT; ++kind)
    {
        const D3DXVECTOR3 at(-45.0f + 15.0f * float(kind), -14, -3);
        const int column = kind == 0   ? SPLINTER_COLUMN_WATER
                           : kind == 1 ? SPLINTER_COLUMN_STRIP
                                       : kind;
        ASSERT_TRUE(g_splinters.Add(d, at.x, at.y, at.z, COLOURS[kind % 5] | 0xFF000000, column,
                                    kind, kind % 2, kind));
    }
    for (int f = 0; f < 2; ++f)
        Frame();
    const std::vector<uint32_t> bursts = Frame();
    Keep(bursts, "bursts");
    for (int i = 0; i < 10; ++i)
    {
        if (EffectType(BURST_TYPES[i]).step == STEP_IMPLOSION)
            continue; // rings, drawn apart below
        EXPECT_GT(BrighterNear(bursts, rest, Slot(i), 32, 24), 10) << "burst " << BURST_TYPES[i];
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_GT(BrighterNear(bursts, rest, Slot(10 + i), 24), 10)
            << "emitter " << EMITTER_TYPES[i];
    // The tails glow behind their balls.
    for (int style = 0; style < 4; ++style)
        EXPECT_GT(
            BrighterNear(bursts, rest, D3DXVECTOR3(-36.0f + 24.0f * float(style), -40.0f, 0), 12),
            20)
            << "trace " << style;
    // The message stands readable where it was put: bright green letters.
    int letters = 0;
    for (int y = 330; y < 370; ++y)
        for (int x = 380; x < 640; ++x)
        {
            const uint32_t p = bursts[size_t(y) * w + x];
            letters += ((p >> 8) & 0xFF) > 200 && ((p >> 16) & 0xFF) < 120;
        }
    EXPECT_GT(letters, 300);
    Compare(bursts, "bursts", 3000);

    // Half a second later the bursts are gone, the pieces still fly.
    for (int f = 0; f < 24; ++f)
        Frame();
    const std::vector<uint32_t> later = Frame();
    Keep(later, "later");
    EXPECT_EQ(g_splinters.Count(), SPLINTER_KIND_COUNT - 1); // the cases lasted half a second
    EXPECT_EQ(g_explosions.count, 5);                        // the emitters
    EXPECT_EQ(BrighterNear(later, rest, Slot(0), 24), 0);
    Compare(later, "later", 3000);
}

// Drawn alone over a plain colour, tails, bursts and implosions only add light: no sprite darkens
// a pixel around it. Each burst lights its own patch; an implosion is a ring, dark inside.
TEST_F(EffectsFrame, PointSpritesOnlyBrighten)
{
    Frame(); // the play view's camera
    BallsWithTails();
    const D3DCOLOR plain = 0xFF404850;
    const std::vector<uint32_t> background(size_t(w) * h, plain);
    // The effects of those types at those points, `age` seconds on, over the plain colour.
    auto drawAlone =
        [&](const std::vector<std::pair<int, D3DXVECTOR3>>& effects, float age, const char* name)
    {
        IDirect3DDevice9* d = g_app.device;
        g_explosions.Clear();
        SetClock();
        for (size_t i = 0; i < effects.size(); ++i)
        {
            const D3DXVECTOR3& at = effects[i].second;
            EXPECT_TRUE(g_explosions.Add(d, at.x, at.y, at.z, COLOURS[i % 5], effects[i].first,
                                         int(i % 3)));
        }
        SetClock(age);
        g_explosions.Update(age);
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, plain, 1, 0);
        d->BeginScene();
        d->SetTransform(D3DTS_VIEW, &g_viewMatrix);
        d->SetTransform(D3DTS_PROJECTION, &g_projectionMatrix);
        d->SetSoftwareVertexProcessing(TRUE);
        g_balls.RenderTraces();
        g_explosions.Render(d);
        d->SetSoftwareVertexProcessing(FALSE);
        d->EndScene();
        d->Present(nullptr, nullptr, nullptr, nullptr);
        std::vector<uint32_t> f;
        EXPECT_TRUE(qv::test::ReadLastFrame(f, w, h));
        Keep(f, name);
        int darker = 0, lit = 0;
        for (uint32_t p : f)
        {
            for (int shift : {16, 8, 0})
                darker += int((p >> shift) & 0xFF) < int((plain >> shift) & 0xFF) - 2;
            lit += Brightness(p) > Brightness(plain) + 60;
        }
        EXPECT_EQ(darker, 0) << name;
        EXPECT_GT(lit, 2000) << name;
        return f;
    };

    std::vector<std::pair<int, D3DXVECTOR3>> bursts;
    for (int i = 0; i < 10; ++i)
        if (EffectType(BURST_TYPES[i]).step != STEP_IMPLOSION)
            bursts.push_back({BURST_TYPES[i], Slot(i)});
    const std::vector<uint32_t> f = drawAlone(bursts, 0.1f, "plain_bursts");
    for (const auto& [type, at] : bursts)
        EXPECT_GT(BrighterNear(f, background, at, 32, 24), 10) << type;

    // Half their life on (the faint one, fading in over a longer life, shows in the play frame).
    const std::vector<std::pair<int, D3DXVECTOR3>> implosions = {
        {EXPLOSION_IMPLOSION_IN, {40, 30, -4}}, {EXPLOSION_IMPLOSION_OUT, {-40, 30, -4}}};
    const std::vector<uint32_t> g = drawAlone(implosions, 0.25f, "plain_implosions");
    for (const auto& [type, at] : implosions)
    {
        EXPECT_GT(BrighterNear(g, background, at, 100, 24), 20) << type;
        EXPECT_EQ(BrighterNear(g, background, at, 8, 24), 0) << type;
    }
}

} // namespace
