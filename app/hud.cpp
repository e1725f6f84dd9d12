/*
 * Draws the play display and advances its animated values. DrawHud scales a 1024 x 768 layout to
 * the display mode, and moves the pulse and the gauge on before they are drawn; the pulse lives in
 * g_hud, the gauge's fill in the machine. StatusRows takes one snapshot of the weapon and the
 * timers, which the icon pass and the text pass both walk. Both skip hidden rows in the same way,
 * which keeps each text beside its icon.
 */
#include "app/hud.h"

#include "app/gameapp.h"
#include "engine/animation.h"
#include "engine/font.h"
#include "engine/scene.h"
#include "game/balls.h"
#include "game/bonuses.h"
#include "game/game.h"
#include "game/lasertowers.h"
#include "game/machine.h"

#include <cstdio>

SHudState g_hud;

namespace
{

constexpr D3DCOLOR WHITE = 0xFFFFFFFF;

// The clamp comes before the shift: 260 would otherwise lose its high bit and give an alpha of 4,
// nearly transparent.
D3DCOLOR WhiteWithAlpha(float alpha)
{
    const int a = alpha < 0 ? 0 : alpha > 255 ? 255 : int(alpha);
    return (DWORD(a) << 24) | 0x00FFFFFF;
}

// With all three parts the pulse keeps swinging. With one or two it runs until it equals 250 and
// rests there. With none it also runs to 250, but sets off again once the gauge stands at 20. That
// exact comparison works because UpdateGauge assigns the target itself when a step passes it.
void UpdatePulse(const CMachine& m, SHudState& h, float dt)
{
    if (m.superParts == 3)
        PingPong(h.pulseDirection, 80, 250, 600, h.pulse, dt);
    else if (m.superParts == 1 || m.superParts == 2)
    {
        if (h.pulse != 250)
            PingPong(h.pulseDirection, 20, 250, 400, h.pulse, dt);
    }
    else if (h.pulse != 250)
        PingPong(h.pulseDirection, 80, 250, 600, h.pulse, dt);
    else if (m.partsGauge == 20)
        PingPong(h.pulseDirection, 20, 250, 400, h.pulse, dt);
}

// Moves the fill towards the mark for the number of parts, 90 units a second up and 160 down,
// stopping on the mark. Gaining the first part takes it from 20 to 79 in about 0.66 s; losing all
// three takes it from 200 to 20 in about 1.1 s.
void UpdateGauge(CMachine& m, float dt)
{
    static const float targets[4] = {20, 79, 137, 200};
    // Kept within 0..3, as it indexes the four targets.
    const int parts = m.superParts < 0 ? 0 : m.superParts > 3 ? 3 : m.superParts;
    const float target = targets[parts];
    if (m.partsGauge < target)
    {
        m.partsGauge += 90 * dt;
        if (m.partsGauge > target)
            m.partsGauge = target;
    }
    else if (m.partsGauge > target)
    {
        m.partsGauge -= 160 * dt;
        if (m.partsGauge < target)
            m.partsGauge = target;
    }
}

// Bonus kind of the weapon row's icon, by weapon 1..5.
int WeaponIcon(int weapon)
{
    static const int kinds[6] = {-1, 0, 5, 4, 2, 27};
    return weapon >= 1 && weapon <= 5 ? kinds[weapon] : -1;
}

void DrawPanels(CFont& f, float sx, float sy)
{
    f.DrawPanel(false, 5 * sx, 725 * sy, sx, sy, WHITE);
    f.DrawPanel(false, 210 * sx, 725 * sy, sx, sy, WHITE);
    f.DrawPanel(true, 755 * sx, 725 * sy, 1.3f * sx, sy, WHITE);
    const char* texts[3] = {g_game.levelText, g_game.livesText, g_game.scoreText};
    const float englishX[3] = {48, 260, 800}, otherX[3] = {36, 255, 800};
    const float scaleY = g_app.english ? 0.873f : 0.8439f;
    for (int i = 0; i < 3; ++i)
        f.DrawText(texts[i], (g_app.english ? englishX[i] : otherX[i]) * sx, 731.5f * sy, false,
                   0.97f * sx, scaleY * sy, WHITE);
}

void DrawChargedTexts(CFont& f, float sx, float sy)
{
    f.DrawText(g_game.playersTexts[6], 512 * sx, 10 * sy, true, 0.8f * sx, 0.8f * sy, 0xFFFFFF00);
    for (int i = 0; i < 2; ++i)
        f.DrawText(g_game.playersTexts[7], 512 * sx, 37 * sy, true, 0.65f * sx, 0.65f * sy,
                   WhiteWithAlpha(g_hud.pulse));
}

void DrawGauge(CFont& f, const CMachine& m, float sx, float sy)
{
    f.DrawSprite(f.batteryIcon, 10 * sx, 11 * sy, 0.65f * sx, 0.65f * sy, WHITE);
    // Three layers in one place, back to front: a faint bar of full width 200, the pulsing bar cut
    // to the gauge's width, and the second cell at full strength on top.
    f.DrawSpriteCell(f.energy, 51 * sx, 10 * sy, sx, sy, 0x44FFFFFF, 200, 30, 0, 0);
    f.DrawSpriteCell(f.energy, 51 * sx, 10 * sy, sx, sy, WhiteWithAlpha(g_hud.pulse), m.partsGauge,
                     30, 0, 0);
    f.DrawSpriteCell(f.energy, 51 * sx, 10 * sy, sx, sy, WHITE, 200, 30, 0, 1);
}

// The icons turn and stand one above the other, the first at the top.
void DrawStatusIcons(const SHudRow (&rows)[HUD_ROWS], float dt)
{
    bool any = false;
    for (const SHudRow& r : rows)
        any |= r.shown;
    if (!any)
        return;
    // The icons are drawn through the help pages' bonus object, so its animation is advanced here,
    // once a frame and only if a row is shown.
    g_helpBonuses.Update(g_app.device, dt, true);
    int above = 0;
    for (const SHudRow& r : rows)
    {
        if (!r.shown)
            continue;
        const D3DXVECTOR3 at = StatusIconPosition(above++);
        g_helpBonuses.DrawKindAt(g_app.device, at.x, at.y, at.z, r.kind, r.scale);
    }
}

void DrawStatusTexts(CFont& f, const CMachine& m, const SHudRow (&rows)[HUD_ROWS], float sx,
                     float sy)
{
    int above = 0;
    for (const SHudRow& r : rows)
    {
        if (!r.shown)
            continue;
        // Left empty when the row has nothing to count, such as a magnet with no time running;
        // such a row draws no text.
        char text[32] = "";
        float x = 945;
        if (!r.weapon)
            snprintf(text, sizeof text, "%0.1f", r.seconds);
        else if (m.weapon != WEAPON_MAGNET)
        {
            snprintf(text, sizeof text, "x%i", m.ammunition);
            x = 950;
        }
        else if (m.magnet && m.magnetTime != 0)
            snprintf(text, sizeof text, "%0.1f", m.magnetTime);
        if (text[0])
            f.DrawText(text, x * sx, (125 + 90.0f * float(above)) * sy, false, 0.9f * sx, 0.9f * sy,
                       WHITE);
        // Rows without a text count too, or the texts below would slip up beside the wrong icons.
        // The second shown row stands at 125 + 90 = 215.
        ++above;
    }
}

} // namespace

// A timer counts as running while it is not exactly 0. Without a weapon icon the first row holds
// kind -1, so users must test shown before using kind.
void StatusRows(const CMachine& m, float towersTime, SHudRow (&rows)[HUD_ROWS])
{
    const int icon = WeaponIcon(m.weapon);
    rows[0] = {icon >= 0, icon, 0.8f, 0, true};
    rows[1] = {towersTime != 0, 15, 0.8f, towersTime, false};
    rows[2] = {g_balls.crBallTime != 0, 21, 0.75f, g_balls.crBallTime, false};
    rows[3] = {g_balls.hexagonTime != 0, 26, 0.8f, g_balls.hexagonTime, false};
    rows[4] = {m.shieldTime != 0, 22, 0.8f, m.shieldTime, false};
}

// The height follows the camera distance: at -241.25 the correction is 0, so the first icon stands
// at y 45, the second at 30, and both at z -91.25.
D3DXVECTOR3 StatusIconPosition(int above)
{
    return D3DXVECTOR3(62, 45 - (g_cameraDistance + 241.25f) * 0.15f - 15.0f * float(above),
                       g_cameraDistance + 150);
}

void DrawHud(float dt)
{
    CFont& f = g_font;
    CMachine& m = g_machine;
    const float sx = float(g_app.displayMode.Width) / 1024;
    const float sy = float(g_app.displayMode.Height) / 768;

    DrawPanels(f, sx, sy);
    // The pulse goes first, so it sees the gauge as the previous frame left it.
    UpdatePulse(m, g_hud, dt);
    UpdateGauge(m, dt);
    if (m.superParts == 3 && !g_game.gameOver)
        DrawChargedTexts(f, sx, sy);
    DrawGauge(f, m, sx, sy);

    SHudRow rows[HUD_ROWS];
    StatusRows(m, g_laserTowers.timeLeft, rows);
    DrawStatusIcons(rows, dt);
    DrawStatusTexts(f, m, rows, sx, sy);
}
