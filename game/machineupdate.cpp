// The bat's play step: controls, weapons, super weapon, bonus catch and animations; its width
// steps and the resets of the level flow.
#include "engine/animation.h"
#include "engine/appstate.h"
#include "engine/font.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/sound.h"
#include "fx/dataini.h"
#include "fx/explosions.h"
#include "fx/messages.h"
#include "fx/splinters.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/bonuses.h"
#include "game/field.h"
#include "game/game.h"
#include "game/machine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
// Advances the bat by one time step, turning input into shots, movement and caught bonuses, and
// then running its animations. CMachine::Update fixes the order: timers first, then firing,
// movement and width, then the bonus catch, which can end the step early, and last the flaps,
// recoil, shots and effects. Firing only sets directions and speeds; the animation methods carry
// them out over later steps and set the direction to 0 at rest. The width goes through a pending
// amount in the same way.
constexpr float PI = 3.14159265358979f;
constexpr int SOUND_MACHINE_GUN = 20;
constexpr int SOUND_SUPER_WEAPON = 35;
// Has to start above 9, since RunSuperWeapon acts when the countdown stands at 9 and again at 1.
constexpr int SUPER_WEAPON_BOUNCES = 12;

// Each test is a fresh pair of queries, the key asked only when the mouse says no.
bool FirePressed()
{
    return g_input.IsButtonClicked(0) || g_input.IsKeyPressed(KEY_FIRE);
}
bool FireHeld()
{
    return g_input.IsButtonRepeat(0) || g_input.IsKeyRepeat(KEY_FIRE);
}

D3DXVECTOR3 Half(const D3DXVECTOR3& v)
{
    // Positions given to the bat's own effects pool are halved; those given to g_explosions are
    // not.
    return v * 0.5f;
}

void SetMaterialAlpha(D3DMATERIAL9& m, float alpha)
{
    m.Diffuse.a = alpha;
    m.Ambient.a = alpha;
}

// Kinds whose effect is a weapon: ignored while the super weapon is charged.
bool IsWeaponKind(int kind)
{
    return kind == BONUS_MISSILE || kind == BONUS_MACHINE_GUN || kind == BONUS_GUN ||
           kind == BONUS_ION_CANNON;
}

// The caught bonus's name floats up from where it was caught.
void ShowBonusMessage(const CBonus& bonus, D3DCOLOR colour)
{
    char key[32];
    // The keys count from 1 while kinds count from 0: kind 0 reads bonus_1.
    std::snprintf(key, sizeof(key), "bonus_%i", bonus.kind + 1);
    char text[256] = "";
    CDataIni(g_app.english ? "messages.ini" : "messages_rus.ini")
        .Text("bonus_messages", key, text, sizeof(text));
    // The text is read only to measure it: half its width centres the message, which is itself
    // added by number with an empty text.
    const float w = FontTextWidth(text) * 0.5f;

    D3DVIEWPORT9 viewport = {0, 0, 1024, 768, 0.0f, 1.0f};
    if (g_app.device)
        g_app.device->GetViewport(&viewport);
    D3DXMATRIX world;
    SceneRotation(&world);
    D3DXVECTOR3 screen;
    const D3DXVECTOR3 at(bonus.x, bonus.y, bonus.z);
    D3DXVec3Project(&screen, &at, &viewport, &g_projectionMatrix, &g_viewMatrix, &world);
    // Projection yields pixels, while messages are placed in unscaled units: pixel 640 at a scale
    // of 1.25 becomes 512.
    const float sx = screen.x / g_app.uiScaleX;
    const float sy = screen.y / g_app.uiScaleY;
    const float c = g_app.windowed ? float(g_app.heightCorrection) : 0.0f;

    // These three kinds show in red whatever colour ApplyBonus returned, and so also leave to the
    // left.
    if (bonus.kind == BONUS_NORMAL_BALL || bonus.kind == BONUS_CRAZY_BALL ||
        bonus.kind == BONUS_HEXAGON)
        colour = 0xFFFF0000;
    const D3DXVECTOR3 hold(sx - w, sy - 30.0f - c, screen.z);
    const D3DXVECTOR3 exit = hold + D3DXVECTOR3(colour == 0xFF00FF00 ? 100.0f : -100.0f, 0, 0);
    g_messages.Add(MESSAGE_BONUS, bonus.kind + 1, "", colour, g_app.uiScaleX * 0.45f, hold.x,
                   hold.y, hold.z, hold.x, hold.y, hold.z, exit.x, exit.y, exit.z, 0);
}

// A burst of g_explosions or of the bat's own pool at p.
void Burst(CExplosions& pool, const D3DXVECTOR3& p, int type, D3DCOLOR colour, int texture)
{
    pool.Add(g_app.device, p.x, p.y, p.z, colour, type, texture);
}
} // namespace

// Width, scale, level and pending amount are reset together; a leftover pending amount would make
// UpdateWidth resize the bat again. The parts of the super weapon are not touched here.
void CMachine::ResetForLostLife()
{
    shieldTime = 0.0f;
    widthScale = 1.0f;
    halfWidth = baseWidth;
    pendingScale = 0.0f;
    widthLevel = 0;
    magnet = 0;
    weapon = WEAPON_NONE;
    ammunition = 0;
    breakApart = 0;
    breakAlpha = 255.0f;
    breakSign = 1.0f;
    breakSpeedFactor = 1.0f;
    for (int slot : {3, 6, 11})
        SetMaterialAlpha(materials[slot], 1.0f);
}

void CMachine::ResetForLevel()
{
    ResetForLostLife();
    dipValue = 0.0f;
    dipDirection = 0;
    recoilValue = 0.0f;
    recoilDirection = 0;
    // A pulse value of exactly 1 is the resting state UpdateChargePulse tests for.
    chargePulseDirection = -1.0f;
    chargePulseValue = 1.0f;
    for (D3DXVECTOR3& o : partOffsets)
        o = D3DXVECTOR3(0, 0, 0);
}

void CMachine::ResetSuperWeapon()
{
    superWeaponCountdown = 0;
    layerClearPending = 0;
    intervalResetPending = 0;
    shakeDirection = 1.0f;
    shakeValue = 0.0f;
    superParts = 0;
    ringAlpha = 1.0f;
    partsGauge = 20.0f;
}

// Steps the level and queues the change for UpdateWidth; halfWidth itself does not move here. For
// a settled bat with base 10, maximum 16 and step 2: at half-width 14, level 2, the growth test
// gives 1 + 2 = 3 > 2 and passes; at 16, level 3, it gives 0 + 2 = 2 and growth is refused.
void CMachine::ChangeWidth(bool grow)
{
    const float w = halfWidth;
    if (!grow)
    {
        if ((minWidth - w) / deltaWidth < float(widthLevel))
        {
            --widthLevel;
            pendingScale -= deltaWidth / baseWidth;
        }
    }
    else if ((maxWidth - w) / deltaWidth + 2.0f > float(widthLevel))
    {
        ++widthLevel;
        // Queued as a fraction of the base width, the unit of widthScale. Steps still under way
        // add up, and a growth and a shrink cancel out.
        pendingScale += deltaWidth / baseWidth;
    }
}

void CMachine::UpdateShield(float dt)
{
    if (shieldTime > 0.0f)
    {
        shieldTime -= dt;
        if (shieldTime < 0.0f)
            shieldTime = 0.0f;
    }
    // Under 1 the remaining time is itself the alpha, so the lines fade out with the shield: 0.4
    // left gives 0.4, and 0 hides them. Above 1 they fade in gradually, up to 0.75.
    if (shieldTime < 1.0f)
        SetMaterialAlpha(sideLineMaterial, shieldTime);
    else if (shieldTime > 1.0f)
    {
        const float a = sideLineMaterial.Diffuse.a + dt;
        SetMaterialAlpha(sideLineMaterial, a > 0.75f ? 0.75f : a);
    }
}

void CMachine::UpdateSideLines(float dt)
{
    float green = sideLineMaterial.Diffuse.g + dt * sideLineDirection;
    if (green >= 0.875f)
    {
        green = 0.875f;
        sideLineDirection = -1.0f;
    }
    else if (green <= 0.125f)
    {
        green = 0.125f;
        sideLineDirection = 1.0f;
    }
    // Blue mirrors green, so their sum stays 1 while the colour swings between them.
    sideLineMaterial.Diffuse.g = sideLineMaterial.Ambient.g = green;
    sideLineMaterial.Diffuse.b = sideLineMaterial.Ambient.b = 1.0f - green;
}

// Glow, wobble and hover.
void CMachine::UpdateGlow(float dt)
{
    // The ambient green holds the state of the swing and the other values derive from it: green 0
    // gives alpha 0.9, green 0.25 gives 0.4.
    PingPong(glowDirection, 0.0f, 0.25f, 0.75f, glowMaterial.Ambient.g, dt);
    glowMaterial.Diffuse.g = glowMaterial.Ambient.g;
    SetMaterialAlpha(glowMaterial, 0.9f - 2.0f * glowMaterial.Ambient.g);
    PingPong(wobbleDirection, -wobbleBound, wobbleBound, wobbleSpeed, wobbleValue, dt);
    PingPong(hoverDirection, -0.2f, 0.2f, 2.0f, hoverValue, dt);
}

void CMachine::UpdateMagnet(float dt)
{
    if (!magnet)
        return;
    magnetTime -= dt;
    if (magnetTime < 0.0f)
    {
        // The end of the magnet also takes the mounted weapon, before FireWeapon runs in the same
        // step, and frees the balls it held.
        magnet = 0;
        magnetTime = 0.0f;
        weapon = WEAPON_NONE;
        g_balls.ApplyToAll(BALL_RELEASE);
    }
}

// The mounted weapon fires on the fire button (the machine gun while it is held).
void CMachine::FireWeapon()
{
    // With all three super weapon parts collected, the press is left to FireSuperWeapon, which
    // Update calls after this method.
    if (weapon == WEAPON_NONE || ammunition == 0 || superParts >= 3)
        return;
    if (weapon == WEAPON_ROCKET_LAUNCHER && FirePressed())
    {
        AddShot(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(x, y + 3.8f, z - 1.0f), SHOT_ROCKET);
        Burst(effects, Half(D3DXVECTOR3(x, y - 13.3f, z - 1.0f)), 5, 0xFFFF7700, 0);
        --ammunition;
    }
    else if (weapon == WEAPON_GUN && FirePressed())
        FireGun();
    else if (weapon == WEAPON_MACHINE_GUN && FireHeld())
        FireMachineGun();
    else if (weapon == WEAPON_ION_CANNON && ionTargetHeight != 1000.0f && FirePressed())
    {
        // The beam starts at the target's height above the bat, not at the barrel. While
        // ionTargetHeight is 1000 the cannon does not fire and keeps its ammunition.
        AddShot(D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(x, ionTargetHeight + 3.0f, -200), SHOT_BEAM);
        --ammunition;
    }
    if (ammunition == 0)
        weapon = WEAPON_NONE;
}

// A shell from the swinging barrel with its muzzle flash, sparks and recoil.
void CMachine::FireGun()
{
    // Each test below draws a new number and a later match replaces an earlier one, so the colours
    // are not equally likely: yellow 16/64, green 12/64, blue 9/64, and the first colour 27/64.
    srand(timeGetTime());
    D3DCOLOR flash = 0xFFFF00DD;
    if (rand() % 4 == 0)
        flash = 0xFF0044FF;
    if (rand() % 4 == 1)
        flash = 0xFF00FF00;
    if (rand() % 4 == 2)
        flash = 0xFFFFFF00;
    // A negative angle leans the shot to the right. e runs along the barrel with its sideways part
    // stretched, and p points to its right: for an upright barrel e is (0, 1) and p is (1, 0),
    // which puts the muzzle at 7 right and 6.5 up from the bat.
    D3DXVECTOR3 d(-std::sin(gunBaseAngle + gunSwingAngle), 1.0f, 0.0f);
    D3DXVec3Normalize(&d, &d);
    const D3DXVECTOR3 e(2.5f * d.x, d.y, 0.0f);
    const D3DXVECTOR3 p(d.y, -2.5f * d.x, 0.0f);
    const D3DXVECTOR3 base(x, y, z - 3.0f);
    const D3DXVECTOR3 m = base + 6.5f * e + 7.0f * p;
    Burst(g_explosions, m, 13, 0xFFFF8800, 2);
    Burst(g_explosions, m + D3DXVECTOR3(-0.25f, 0.25f, 0), 13, 0xFFFF8800, 2);
    Burst(g_explosions, m + D3DXVECTOR3(0.25f, 0.25f, 0), 13, 0xFFFF8800, 2);
    AddShot(d, m, SHOT_SHELL);
    const D3DXVECTOR3 f = Half(base + 7.0f * p + 5.5f * e);
    effects.AddDirected(g_app.device, f.x, f.y, f.z, d.x, d.y, d.z, flash, 6, 0);
    g_splinters.Add(g_app.device, m.x, m.y, z - 2.5f, 0xFFFF8800, 0, 0, 0, SPLINTERS_GUN);
    recoilDirection = -1;
    recoilSpeed = 25.0f;
    dipDirection = -1;
    gunSwingDirection = -1;
    // The swing so far is folded into the base angle, so a shot fired in mid-swing starts a new
    // swing without a jump: base -0.1 and swing -0.2 become base -0.3 and swing 0.
    gunBaseAngle += gunSwingAngle;
    gunSwingAngle = 0.0f;
    gunSwingSpeed = 3.0f;
    --ammunition;
}

// Two bullets from the barrels on either side.
void CMachine::FireMachineGun()
{
    for (float side : {-1.0f, 1.0f})
        AddShot(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(x + side * 10.5f, y + 5.5f, z - 2.7f),
                SHOT_BULLET);
    for (float side : {-1.0f, 1.0f})
        Burst(g_explosions, D3DXVECTOR3(x + side * 10.5f, y + 6.5f, z - 2.7f), 13, 0xFFFF8800, 2);
    g_sound.Play(SOUND_MACHINE_GUN, false, true);
    // The cases fall from below each barrel.
    for (float side : {-1.0f, 1.0f})
        g_splinters.Add(g_app.device, x + side * 10.5f, y - 8.6f, z - 4.5f, 0xFFFFFFAA, 0, 0, 0,
                        SPLINTERS_CARTRIDGES);
    recoilDirection = -1;
    recoilSpeed = 15.0f;
    // One round pays for the pair of bullets.
    --ammunition;
}

void CMachine::UpdateChargePulse(float dt)
{
    // After the weapon has gone off the pulse runs on until it is back at exactly 1, so it does
    // not stop half faded.
    if (superParts == 3 || chargePulseValue != 1.0f)
        PingPong(chargePulseDirection, 0.0f, 1.0f, 5.0f, chargePulseValue, dt);
}

// The charged super weapon goes off on the fire button.
void CMachine::FireSuperWeapon()
{
    if (superParts != 3 || !FirePressed())
        return;
    firingPoint = D3DXVECTOR3(x, y, z);
    sparkClock = 0.0f;
    sparksEmitted = 0;
    sparkPending = 0;
    ringAlpha = 1.0f;
    // Cleared at once, so one charge fires once; from here the countdown drives the rest, and the
    // two pending flags arm its one-time events.
    superParts = 0;
    superWeaponCountdown = SUPER_WEAPON_BOUNCES;
    layerClearPending = 1;
    intervalResetPending = 1;
    g_sound.Play(SOUND_SUPER_WEAPON, false, true);
    Burst(g_explosions, D3DXVECTOR3(x, y, z), 12, 0xFFFFFFFF, 0);
}

// The shake while the countdown runs; the lowest layers go at 9, the bonus interval at 1.
void CMachine::RunSuperWeapon(float dt)
{
    if (superWeaponCountdown == 0)
        return;
    sparkClock += 20.0f * dt;
    PingPongDamped(superWeaponCountdown, shakeDirection, -0.05f, 0.05f, 50.0f, shakeValue, dt);
    // The countdown can stand at 9 for several steps; the flag keeps the layers from being cleared
    // again in each of them.
    if (superWeaponCountdown == 9 && layerClearPending)
    {
        layerClearPending = 0;
        ClearLowestLayers();
    }
    if (superWeaponCountdown == 1 && intervalResetPending)
    {
        intervalResetPending = 0;
        g_game.blocksBeforeRandomBonus = g_game.ComputeBonusInterval(true);
    }
}

// Layers from the front are destroyed until at least 80 blocks or eight layers went (at least
// two layers).
void CMachine::ClearLowestLayers()
{
    int counted = 0;
    for (int k = 0;; ++k)
    {
        for (SPtrListNode* n = g_blockField.blocks->head; n; n = n->next)
        {
            CBlock* b = static_cast<CBlock*>(n->item);
            if (b->layer == float(k))
            {
                b->removalTimer = 0.0f;
                b->hitPoints = 0;
                ++counted;
            }
        }
        // With layers of 50, 20 and 15 blocks the count is 70 after the second and 85 after the
        // third, where it stops. A first layer of 90 still takes the second with it.
        if (k >= 1 && (counted >= 80 || k >= 7))
            break;
    }
    // The removals wait until the walks over the list are done, one call for each block counted.
    for (int i = 0; i < counted; ++i)
        g_blockField.RemoveDestroyedBlock();
}

// Mouse and keys move the bat between the walls and tilt it; it levels out at rest.
void CMachine::Move(float dt)
{
    if (g_game.introCamera != INTRO_NONE || breakApart)
        return;
    const float before = x;
    bool moved = false;
    const float mouseX = float(g_input.mouseState.lX);
    // Mouse movement is already a distance and is not multiplied by dt, unlike the keys' speed.
    // Holding button 1 cuts the mouse off but not the keys.
    if (mouseX != 0.0f && !g_input.IsButtonDown(1))
    {
        x += mouseX * mouseSensitivity;
        // The bat leans against its motion by a hundredth of the distance: 5 to the right changes
        // the tilt by -0.05.
        tilt -= mouseX * mouseSensitivity * 0.01f;
        if (tilt > tiltLimit)
            tilt = tiltLimit;
        if (tilt < -tiltLimit)
            tilt = -tiltLimit;
        moved = true;
    }
    if (g_input.IsKeyDown(KEY_RIGHT))
    {
        x += dt * keySpeed;
        tilt -= dt * keySpeed * 0.01f;
        if (tilt < -tiltLimit)
            tilt = -tiltLimit;
        moved = true;
    }
    if (g_input.IsKeyDown(KEY_LEFT))
    {
        x -= dt * keySpeed;
        tilt += dt * keySpeed * 0.01f;
        if (tilt > tiltLimit)
            tilt = tiltLimit;
        moved = true;
    }
    // The limits shrink as the bat grows: a half-width of 10 in a field of half-width 50 leaves x
    // from -40 to 40. UpdateWidth runs after this, so a bat that grows at a wall is pushed back in
    // the next step.
    const float low = halfWidth - g_field.halfWidth, high = g_field.halfWidth - halfWidth;
    if (x < low)
        x = low;
    if (x > high)
        x = high;
    // Measured after the clamp, so it is the distance really covered and is 0 for a bat pressed
    // against a wall.
    stepDisplacement = x - before;
    if (!moved)
    {
        if (tilt > 0.0f)
            tilt = tilt - 0.5f * dt < 0.0f ? 0.0f : tilt - 0.5f * dt;
        else if (tilt < 0.0f)
            tilt = tilt + 0.5f * dt > 0.0f ? 0.0f : tilt + 0.5f * dt;
    }
}

// The width grows or shrinks toward its pending step.
void CMachine::UpdateWidth(float dt)
{
    if (pendingScale == 0.0f)
        return;
    const float sign = pendingScale > 0.0f ? 1.0f : -1.0f;
    widthScale += sign * dt * changeSpeed;
    halfWidth += sign * dt * changeSpeed * baseWidth;
    pendingScale -= sign * dt * changeSpeed;
    if (pendingScale * sign <= 0.0f)
    {
        pendingScale = 0.0f;
        // The last step usually overshoots, so the width is set again from the level, which keeps
        // errors from adding up: base 10, step 2 and level 1 give exactly 12 and a scale of 1.2.
        halfWidth = float(widthLevel) * deltaWidth + baseWidth;
        widthScale = halfWidth / baseWidth;
    }
}

// Returns false only when a Next bonus took effect; Update then drops the rest of its step.
bool CMachine::CatchBonuses()
{
    if (!g_bonuses.list)
        return true;
    for (SPtrListNode* n = g_bonuses.list->head; n; n = n->next)
    {
        CBonus& b = *static_cast<CBonus*>(n->item);
        if (b.state == BONUS_STATE_SHRINKING)
            continue;
        // Two boxes are compared, and touching edges count as a catch. The current halfWidth is
        // used, so a bat still growing catches by its width of the moment.
        if (!(b.y - b.catchHalfHeight <= y + halfHeight &&
              y - halfHeight <= b.y + b.catchHalfHeight &&
              x - halfWidth <= b.x + b.catchHalfWidth && b.x - b.catchHalfWidth <= x + halfWidth))
            continue;
        // Read before the call, because CatchBonus may overwrite the kind.
        const bool wasNext = b.kind == BONUS_NEXT;
        if (CatchBonus(b) && wasNext)
            return false;
    }
    return true;
}

// A caught bonus shrinks away; with a ball in play it takes effect and shows its name. True
// when it took effect.
bool CMachine::CatchBonus(CBonus& b)
{
    // Marked before any test, so a bonus that has no effect is still used up and CatchBonuses
    // skips it from then on.
    b.state = BONUS_STATE_SHRINKING;
    b.speed = -5.0f;
    if (!g_balls.AnyInPlay())
        return false;
    if (b.kind == BONUS_RANDOM)
    {
        srand(timeGetTime());
        const int r = rand() % BONUS_KIND_COUNT;
        // A draw of Random, Next or Battery becomes Increase, so Random can neither repeat itself
        // nor end the level.
        b.kind =
            BYTE(r == BONUS_RANDOM || r == BONUS_NEXT || r == BONUS_BATTERY ? BONUS_INCREASE : r);
    }
    // Judged on the resolved kind, so a Random never mounts a weapon on a charged bat.
    if (superParts == 3 && IsWeaponKind(b.kind))
        return false;
    const D3DCOLOR colour = ApplyBonus(b.kind);
    // Older bonus names go before the new one is added, or it would be dismissed with them.
    g_messages.DismissBonusMessages();
    ShowBonusMessage(b, colour);
    return true;
}

// Weapon sway and the flaps.
void CMachine::UpdateFlaps(float dt)
{
    PingPong(swayDirection, -0.12f * PI, 0.12f * PI, 0.5f, swayValue, dt);
    leftFlap += 2.0f * dt * float(leftFlapDirection);
    if (leftFlap < -flapLimit)
    {
        leftFlap = -flapLimit;
        leftFlapDirection = 1;
    }
    if (leftFlap > 0.0f)
    {
        leftFlap = 0.0f;
        leftFlapDirection = 0;
    }
    // The right flap mirrors the left: the minus sign lets a direction of -1 open both, the left
    // toward negative and the right toward positive angles. Each turns back at its limit and rests
    // at 0.
    rightFlap -= 2.0f * dt * float(rightFlapDirection);
    if (rightFlap > flapLimit)
    {
        rightFlap = flapLimit;
        rightFlapDirection = 1;
    }
    if (rightFlap < 0.0f)
    {
        rightFlap = 0.0f;
        rightFlapDirection = 0;
    }
}

void CMachine::UpdateDip(float dt)
{
    // At 30 per unit of time the bat takes about 0.05 to sink to -1.5 and as long to rise.
    dipValue += float(dipDirection) * dt * 30.0f;
    if (dipValue < -1.5f)
        dipDirection = 1;
    if (dipValue > 0.0f)
    {
        dipValue = 0.0f;
        dipDirection = 0;
    }
}

void CMachine::UpdateRecoil(float dt)
{
    // The speed counts double: the gun kicks back at 50 and returns at 16 once past -2.75, while
    // the machine gun moves at 30 both ways.
    recoilValue += 2.0f * float(recoilDirection) * recoilSpeed * dt;
    if (weapon == WEAPON_GUN && recoilValue < -2.75f)
    {
        recoilSpeed = 8.0f;
        recoilDirection = 1;
    }
    if (weapon == WEAPON_MACHINE_GUN && recoilValue < -1.75f)
        recoilDirection = 1;
    if (recoilValue > 0.0f)
    {
        recoilValue = 0.0f;
        recoilDirection = 0;
    }
}

void CMachine::UpdateGunSwing(float dt)
{
    // This limits base and swing together, so quick shots cannot turn the barrel past an eighth of
    // a circle; the later test limits a single swing to -PI / 10.
    if (gunBaseAngle + gunSwingAngle <= -PI / 4.0f)
    {
        gunSwingSpeed = 2.0f;
        gunSwingDirection = 1;
    }
    gunSwingAngle += float(gunSwingDirection) * dt * gunSwingSpeed;
    if (gunSwingAngle >= 0.0f && gunSwingDirection == 1)
    {
        gunSwingAngle = 0.0f;
        gunSwingDirection = 0;
    }
    else if (gunSwingAngle <= -PI / 10.0f && gunSwingDirection == -1)
    {
        gunSwingSpeed = 2.0f;
        gunSwingDirection = 1;
    }
    // The base angle unwinds only after the swing has come to rest, which the clamp to exactly 0
    // above makes testable.
    if (gunSwingAngle == 0.0f && gunBaseAngle != 0.0f)
    {
        gunBaseAngle += dt * gunSwingSpeed;
        if (gunBaseAngle > 0.0f)
            gunBaseAngle = 0.0f;
    }
}

void CMachine::Update(float dt)
{
    // Measures the time since the super weapon went off, and stays at 0 without one.
    superWeaponClock = superWeaponCountdown != 0 ? superWeaponClock + dt : 0.0f;
    UpdateShield(dt);
    UpdateSideLines(dt);
    UpdateGlow(dt);
    UpdateMagnet(dt);
    FireWeapon();
    UpdateChargePulse(dt);
    FireSuperWeapon();
    RunSuperWeapon(dt);
    // Any press also releases held balls, even when it fired a weapon in the same step.
    if (FirePressed())
        g_balls.ApplyToAll(BALL_RELEASE);
    Move(dt);
    UpdateWidth(dt);
    // After a Next bonus the animations, the shots, the effects and machineClock stand still for
    // this step.
    if (!CatchBonuses())
        return;
    UpdateFlaps(dt);
    UpdateDip(dt);
    UpdateRecoil(dt);
    UpdateGunSwing(dt);
    machineClock += dt;
    UpdateShots(dt);
    effects.Update(dt);
}
