// The heads-up display on the null device: the status column's rows, their texts, the gauge and
// its pulse, the charged texts, the layout scale.
#include "app/gameapp.h"
#include "app/hud.h"
#include "engine/font.h"
#include "engine/scene.h"
#include "game/balls.h"
#include "game/game.h"
#include "game/lasertowers.h"
#include "game/machine.h"
#include "platform/d3dx9/d3dx9.h"
#include "platform/win32/test_api.h"
#include "support/device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// One shown row of the status column as Draw collects it. The x is not kept because Draw checks it
// against 62 for each row itself.
struct SIcon
{
    int kind;
    float y, z, scale;
};

// Each test sets the global game state, calls Draw for one frame and then checks two separate
// results: `icons`, worked out from StatusRows and StatusIconPosition, and the sprite records,
// which hold the texts, panels and gauge. The icons are not read back from recorded draws, so a
// test that needs both has to look at both.
class Hud : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(qv::test::CreateNullDevice(&d3d, &dev), D3D_OK);
        // The global device is kept here and put back in TearDown, so the global does not go on
        // pointing at this test's device after its release.
        saved = g_app.device;
        g_app.device = dev;
        g_app.displayMode.Width = 1024;
        g_app.displayMode.Height = 768;
        g_app.english = true;
        ASSERT_EQ(D3DXCreateSprite(dev, &g_font.sprite), S_OK);
        // Five separate textures, so that a recorded draw can be told apart by its texture pointer
        // alone. TearDown releases the same list; a texture added here has to be added there too.
        for (IDirect3DTexture9** t : {&g_font.fontTexture, &g_font.panel, &g_font.secondPanel,
                                      &g_font.batteryIcon, &g_font.energy})
            dev->CreateTexture(512, 512, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, t, nullptr);

        CMachine& m = g_machine;
        m.weapon = WEAPON_NONE;
        m.ammunition = 0;
        m.magnet = 0;
        m.magnetTime = 0;
        m.shieldTime = 0;
        m.superParts = 0;
        // 20 is the gauge's width with no parts, so it neither grows nor shrinks in tests that
        // leave the parts alone.
        m.partsGauge = 20;
        g_balls.crBallTime = g_balls.hexagonTime = 0;
        g_game.gameOver = false;
        snprintf(g_game.levelText, sizeof g_game.levelText, "Level 1");
        snprintf(g_game.livesText, sizeof g_game.livesText, "Lives 3");
        snprintf(g_game.scoreText, sizeof g_game.scoreText, "Score 0");
        snprintf(g_game.playersTexts[6], GAME_TEXT_SIZE, "CHARGED");
        snprintf(g_game.playersTexts[7], GAME_TEXT_SIZE, "PRESS");
        g_hud = SHudState{};
        // kTopIconY is worked out from this same distance; changing one without the other breaks
        // the expected heights.
        g_cameraDistance = -168;
        towers = 0;
        qv::test::RecordSpriteDraws(true);
        // Taking the records also empties them, so a test starts with none and each later take
        // holds only what was drawn since the one before.
        qv::test::TakeSpriteDraws();
    }

    void TearDown() override
    {
        qv::test::RecordSpriteDraws(false);
        g_laserTowers.timeLeft = 0;
        for (IDirect3DTexture9** t : {&g_font.fontTexture, &g_font.panel, &g_font.secondPanel,
                                      &g_font.batteryIcon, &g_font.energy})
            SAFE_RELEASE(*t);
        SAFE_RELEASE(g_font.sprite);
        g_app.device = saved;
        SAFE_RELEASE(dev);
        SAFE_RELEASE(d3d);
    }

    // Glyph quads of the font whose top edge is near y (layout units at 1024x768), from x on.
    int GlyphsAt(const std::vector<qv::test::SpriteDrawRecord>& d, float y, float fromX,
                 float* firstX = nullptr)
    {
        // The count stands for the text's length, one quad per character drawn: "14.5" gives 4.
        // The characters themselves are not compared.
        int n = 0;
        for (const auto& r : d)
            if (r.texture == g_font.fontTexture && std::fabs(r.y[0] - y) < 6 && r.x[0] >= fromX)
            {
                // The x of the first match in drawing order, which is the text's left edge when
                // its glyphs are drawn from left to right. It stays untouched if nothing matches.
                if (n == 0 && firstX)
                    *firstX = r.x[0];
                ++n;
            }
        return n;
    }

    // The display of one frame and the icons of its status column (laser towers running for
    // `towers` seconds).
    void Draw(float dt)
    {
        // Copied from the field on every call, so tests set `towers` and not the global, which
        // would be overwritten here.
        g_laserTowers.timeLeft = towers;
        DrawHud(dt);
        SHudRow rows[HUD_ROWS];
        StatusRows(g_machine, towers, rows);
        icons.clear();
        int above = 0;
        for (const SHudRow& r : rows)
        {
            if (!r.shown)
                continue;
            // Only shown rows advance the counter, so a hidden row leaves no gap: with just the
            // gun and the shield running, they get positions 0 and 1.
            const D3DXVECTOR3 at = StatusIconPosition(above++);
            EXPECT_FLOAT_EQ(at.x, 62);
            icons.push_back({r.kind, at.y, at.z, r.scale});
        }
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    IDirect3DDevice9* saved = nullptr;
    float towers = 0;
    std::vector<SIcon> icons;
};

// The top icon's height at the camera distance of -168: 45 - 73.25 * 0.15 = 34.0125. Each row
// below it is 15 lower.
const float kTopIconY = 45 - (-168 + 241.25f) * 0.15f;

TEST_F(Hud, NothingRunningShowsNoColumn)
{
    Draw(0.02f);
    EXPECT_TRUE(icons.empty());
    const auto d = qv::test::TakeSpriteDraws();
    EXPECT_EQ(GlyphsAt(d, 125, 900), 0);
    // Three panels, the battery icon and three gauge cells.
    int panels = 0, energy = 0, battery = 0;
    for (const auto& r : d)
    {
        panels += r.texture == g_font.panel || r.texture == g_font.secondPanel;
        energy += r.texture == g_font.energy;
        battery += r.texture == g_font.batteryIcon;
    }
    EXPECT_EQ(panels, 3);
    EXPECT_EQ(energy, 3);
    EXPECT_EQ(battery, 1);
}

TEST_F(Hud, GunAndShieldTakeTwoRows)
{
    g_machine.weapon = WEAPON_GUN;
    g_machine.ammunition = 8;
    g_machine.shieldTime = 14.5f;
    Draw(0.02f);
    // Fatal on purpose, because the lines below index the vector.
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].kind, 5);
    EXPECT_FLOAT_EQ(icons[0].y, kTopIconY);
    EXPECT_FLOAT_EQ(icons[0].z, -18);
    EXPECT_FLOAT_EQ(icons[0].scale, 0.8f);
    EXPECT_EQ(icons[1].kind, 22);
    EXPECT_FLOAT_EQ(icons[1].y, kTopIconY - 15);
    const auto d = qv::test::TakeSpriteDraws();
    float x = 0;
    EXPECT_EQ(GlyphsAt(d, 125, 900, &x), 2); // "x8"
    EXPECT_NEAR(x, 950, 1);
    // The second row's text lies 90 layout units below the first (125, then 215), while its icon
    // lies 15 world units lower.
    EXPECT_EQ(GlyphsAt(d, 215, 900, &x), 4); // "14.5"
    EXPECT_NEAR(x, 945, 1);
}

TEST_F(Hud, EveryRowInTheTableOrder)
{
    struct
    {
        int weapon;
        int kind;
        float scale;
    } weapons[] = {{WEAPON_ROCKET_LAUNCHER, 0, 0.8f},
                   {WEAPON_GUN, 5, 0.8f},
                   {WEAPON_MACHINE_GUN, 4, 0.8f},
                   {WEAPON_MAGNET, 2, 0.8f},
                   {WEAPON_ION_CANNON, 27, 0.8f}};
    for (const auto& w : weapons)
    {
        icons.clear();
        // Everything else runs at once, so each weapon is checked at the head of a full column of
        // five rows.
        g_machine.weapon = w.weapon;
        towers = 3;
        g_balls.crBallTime = 2;
        g_balls.hexagonTime = 4;
        g_machine.shieldTime = 1;
        Draw(0.02f);
        ASSERT_EQ(icons.size(), 5u);
        const int kinds[5] = {w.kind, 15, 21, 26, 22};
        const float scales[5] = {w.scale, 0.8f, 0.75f, 0.8f, 0.8f};
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ(icons[i].kind, kinds[i]) << w.weapon << " " << i;
            EXPECT_FLOAT_EQ(icons[i].scale, scales[i]);
            EXPECT_FLOAT_EQ(icons[i].y, kTopIconY - 15.0f * i);
        }
    }
}

TEST_F(Hud, CrBallAboveHexagonAndTheMagnetShowsItsSeconds)
{
    g_balls.crBallTime = 3.25f;
    g_balls.hexagonTime = 7;
    Draw(0.02f);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].kind, 21);
    EXPECT_EQ(icons[1].kind, 26);
    auto d = qv::test::TakeSpriteDraws();
    EXPECT_EQ(GlyphsAt(d, 125, 900), 3); // "3.2" or "3.3"
    EXPECT_EQ(GlyphsAt(d, 215, 900), 3); // "7.0"

    g_balls.crBallTime = g_balls.hexagonTime = 0;
    icons.clear();
    g_machine.weapon = WEAPON_MAGNET;
    // Ammunition that must not appear: "x99" would give 3 glyphs instead of the 4 of "12.5".
    g_machine.ammunition = 99;
    g_machine.magnet = 1;
    g_machine.magnetTime = 12.5f;
    Draw(0.02f);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].kind, 2);
    d = qv::test::TakeSpriteDraws();
    float x = 0;
    EXPECT_EQ(GlyphsAt(d, 125, 900, &x), 4); // "12.5", no ammunition
    EXPECT_NEAR(x, 945, 1);
    g_machine.magnet = 0; // not holding: no text
    Draw(0.02f);
    EXPECT_EQ(GlyphsAt(qv::test::TakeSpriteDraws(), 125, 900), 0);
}

TEST_F(Hud, TheTowersTimeShowsInItsRow)
{
    towers = 9.5f;
    Draw(0.02f);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].kind, 15);
    float x = 0;
    EXPECT_EQ(GlyphsAt(qv::test::TakeSpriteDraws(), 125, 900, &x), 3); // "9.5"
    EXPECT_NEAR(x, 945, 1);
}

TEST_F(Hud, GaugeGrowsToEachPartsWidthAndShrinksAfterTheSuperWeapon)
{
    // A power of two, so the steps add up without rounding error.
    const float dt = 1.0f / 64;
    auto runFor = [&](float seconds)
    {
        for (int i = 0; i < int(seconds / dt + 0.5f); ++i)
            Draw(dt);
    };
    // The gauge's width for 0 to 3 parts.
    const float widths[4] = {20, 79, 137, 200};
    for (int parts = 1; parts <= 3; ++parts)
    {
        g_machine.superParts = parts;
        const float growth = widths[parts] - widths[parts - 1];
        // Stops 0.05 s short of the full width at 90 units per second. For the first part, 59 / 90
        // - 0.05 is about 0.606 s, or 39 steps, which brings the gauge to about 74.8 against the
        // expected 74.5. The tolerance of 1.5 covers one step of 1.41.
        runFor(growth / 90 - 0.05f);
        EXPECT_LT(g_machine.partsGauge, widths[parts]) << parts;
        EXPECT_NEAR(g_machine.partsGauge, widths[parts] - 0.05f * 90, 1.5f) << parts;
        // Six more steps could add 8.4 units, more than is left, so the exact width shows that
        // growth stops there.
        runFor(0.1f);
        EXPECT_FLOAT_EQ(g_machine.partsGauge, widths[parts]) << parts;
    }
    g_machine.superParts = 0;
    runFor(1.0f); // 180 units at 160 per second
    EXPECT_NEAR(g_machine.partsGauge, 40, 1.5f);
    // 13 steps at 160 per second could take off 32.5 with only 20 left, so this checks the lower
    // stop.
    runFor(0.2f);
    EXPECT_FLOAT_EQ(g_machine.partsGauge, 20);
}

TEST_F(Hud, PulseRulesByParts)
{
    // Parts 0 with the pulse at 250: it waits there until the gauge is back at 20.
    g_hud.pulse = 250;
    // One frame of 0.01 s takes only 1.6 off this width, so the gauge is still above 20 when the
    // pulse is checked.
    g_machine.partsGauge = 100;
    Draw(0.01f);
    EXPECT_FLOAT_EQ(g_hud.pulse, 250);
    g_machine.partsGauge = 20;
    Draw(0.01f); // turns at the bound
    Draw(0.01f);
    EXPECT_LT(g_hud.pulse, 250);
    // Parts 1 or 2: stays at 250.
    g_machine.superParts = 1;
    // The full width for one part, so the gauge is at rest while the pulse is checked.
    g_machine.partsGauge = 79;
    g_hud.pulse = 250;
    Draw(0.01f);
    EXPECT_FLOAT_EQ(g_hud.pulse, 250);
    // Parts 3: keeps moving between 80 and 250.
    g_machine.superParts = 3;
    // Start values outside the pulse's range, so the first frame replaces both.
    float low = 1000, high = -1;
    for (int i = 0; i < 200; ++i)
    {
        Draw(0.01f);
        low = std::min(low, g_hud.pulse);
        high = std::max(high, g_hud.pulse);
    }
    EXPECT_GE(low, 80);
    EXPECT_LT(low, 100);
    EXPECT_LE(high, 250);
    EXPECT_GT(high, 230);
}

TEST_F(Hud, ChargedTextsOnlyWithThreePartsOutsideGameOver)
{
    g_machine.superParts = 3;
    g_machine.partsGauge = 200;
    Draw(0.01f);
    auto d = qv::test::TakeSpriteDraws();
    EXPECT_EQ(GlyphsAt(d, 10, 0), 7);     // "CHARGED"
    EXPECT_EQ(GlyphsAt(d, 37, 0), 2 * 5); // "PRESS", drawn twice
    g_game.gameOver = true;
    // The parts and the gauge stay as they were, so only the game over flag can remove the texts.
    Draw(0.01f);
    d = qv::test::TakeSpriteDraws();
    EXPECT_EQ(GlyphsAt(d, 10, 0), 0);
    EXPECT_EQ(GlyphsAt(d, 37, 0), 0);
}

TEST_F(Hud, At800x600EverythingScalesBy0Point78125)
{
    g_app.displayMode.Width = 800;
    g_app.displayMode.Height = 600;
    g_machine.weapon = WEAPON_GUN;
    g_machine.ammunition = 8;
    Draw(0.01f);
    const auto d = qv::test::TakeSpriteDraws();
    // Put back before the checks, since a failed ASSERT leaves the test at once.
    g_app.displayMode.Width = 1024;
    g_app.displayMode.Height = 768;
    // 800 / 1024 and 600 / 768 are both 0.78125, so one factor serves both axes.
    const float k = 0.78125f;
    // Pointers into `d`, which has to outlive them, kept in drawing order because the checks below
    // go by index.
    std::vector<const qv::test::SpriteDrawRecord*> panels;
    for (const auto& r : d)
        if (r.texture == g_font.panel || r.texture == g_font.secondPanel)
            panels.push_back(&r);
    ASSERT_EQ(panels.size(), 3u);
    EXPECT_FLOAT_EQ(panels[0]->x[0], 5 * k);
    EXPECT_FLOAT_EQ(panels[0]->y[0], 725 * k);
    EXPECT_FLOAT_EQ(panels[1]->x[0], 210 * k);
    EXPECT_FLOAT_EQ(panels[2]->x[0], 755 * k);
    // The third panel is its 512 texels stretched by 1.3, then scaled: 665.6 * 0.78125 = 520
    // pixels.
    EXPECT_FLOAT_EQ(panels[2]->x[1] - panels[2]->x[0], 512 * 1.3f * k);
    float x = 0;
    // GlyphsAt compares in pixels, so the caller scales the row and the left bound: 125 becomes
    // about 97.7 and 900 about 703.
    EXPECT_EQ(GlyphsAt(d, 125 * k, 900 * k, &x), 2);
    EXPECT_NEAR(x, 950 * k, 1);
}

} // namespace
