// One play step of the balls: the timed effects, every ball's move and its contacts with the
// walls, the blocks, the bat and the mixers, and the loss of a life when no ball is left.
#include "engine/animation.h"
#include "engine/appstate.h"
#include "engine/sound.h"
#include "fx/explosions.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/bonuses.h"
#include "game/field.h"
#include "game/game.h"
#include "game/lasertowers.h"
#include "game/machine.h"
#include "game/mixers.h"
#include "platform/dxut/dxut.h"

#include <cmath>

namespace
{

constexpr float WOBBLE_PULSE_LIMIT = 0.08f;
constexpr float WOBBLE_PULSE_RATE = 0.18f;
constexpr float BAT_SOUND_INTERVAL = 0.25f;
constexpr float BAT_AIM_BELOW = 16.0f;
constexpr float LOST_BALL_SPEED = 50.0f;
// A move is 0.005 of the speed, so at speed 100 a push-out covers about 100 before it gives up.
constexpr int PUSH_OUT_MOVES = 200;

constexpr int SOUND_BAT = 1;
constexpr int SOUND_WALL = 2;

void Normalise(D3DXVECTOR3& v)
{
    D3DXVec3Normalize(&v, &v);
}

// A quarter turn to the left in the x-y plane: (1, 0) gives (0, 1). z is dropped, so the result is
// flat.
D3DXVECTOR3 Across(const D3DXVECTOR3& d)
{
    D3DXVECTOR3 n(-d.y, d.x, 0);
    Normalise(n);
    return n;
}

void Explode(const D3DXVECTOR3& at, D3DCOLOR colour)
{
    g_explosions.Add(g_app.device, at.x, at.y, at.z, colour, 0, 0);
}

void DropBonus(const CBlock& b, const D3DXVECTOR3& at)
{
    g_bonuses.Drop(g_app.device, at.x, at.y, at.z, b.bonus, false);
}

void PlaySound(int index)
{
    g_sound.Play(index, false, true);
}

void KillMixer(SMixer& m)
{
    m.alive = 0;
    Explode(D3DXVECTOR3(m.x, m.y, m.z), MIXER_EXPLOSION);
    PlaySound(SOUND_MIXER_HIT);
}

bool PassedOver(const SBall& ball, const CBlock& b)
{
    // Only layer 0 meets a ball; that test goes first as it passes over most blocks.
    if (!(std::fabs(ball.z - b.position.z) < 6))
        return true;
    // DestroyAtOnce sets the timer to 0, so a block it has marked is not hit again while it waits
    // for removal.
    if (b.removalTimer <= 0)
        return true;
    const SBlockType& t = b.Type();
    if (t.IsRam() && b.direction.x != 0)
        return true; // travelling
    if (t.IsPusher() && b.state)
        return true; // moving
    // Already destroyed (a blast block counting down, a large block popping): a second hit would
    // drop its bonus again.
    return b.hitPoints <= 0;
}

// The first block in list order that the ball entered, with the face and cell it hit; null
// when it entered none.
CBlock* FindHitBlock(const SBall& ball, SBlockFace& hit)
{
    const float r = ball.radius;
    return g_blockField.cells.First(ball.x - r, ball.y - r, ball.x + r, ball.y + r, ball.z,
                                    [&](const CBlock& b)
                                    {
                                        if (PassedOver(ball, b))
                                            return false;
                                        const SBlockFace entered = SphereEnteredFace(ball, b);
                                        if (entered.face == SBlockFace::NONE)
                                            return false;
                                        // Written just for the block that is accepted, so hit
                                        // stays as the caller left it when the search finds none.
                                        hit = entered;
                                        return true;
                                    });
}

// Out of the face it entered, 1.05 radii away, turned away from the block.
void BounceOffFace(SBall& ball, const CBlock& b, const SBlockFace& hit)
{
    const float r = ball.radius;
    // position lies 6 in from the left edge and 3 below the top one, and a larger block grows
    // right and down from there: x = 0 with halfWidth 12 spans -6 to 18, y = 0 with halfHeight 6
    // spans 3 to -9.
    const float bl = b.position.x - 6, br = b.position.x + 2 * b.halfWidth - 6;
    const float bt = b.position.y + 3, bb = b.position.y - 2 * b.halfHeight + 3;
    switch (hit.face)
    {
    case SBlockFace::LEFT:
        ball.x = bl - 1.05f * r;
        // The sign is set rather than flipped, so a ball already flying away from the face is not
        // turned back into the block.
        ball.direction.x = -std::fabs(ball.direction.x);
        break;
    case SBlockFace::RIGHT:
        ball.x = br + 1.05f * r;
        ball.direction.x = std::fabs(ball.direction.x);
        break;
    case SBlockFace::BOTTOM:
        ball.y = bb - 1.05f * r;
        ball.direction.y = -std::fabs(ball.direction.y);
        break;
    // The top face; NONE does not get here, as FindHitBlock turns it down.
    default:
        ball.y = bt + 1.05f * r;
        ball.direction.y = std::fabs(ball.direction.y);
        break;
    }
}

// A big or fire ball, or a blast block: the block goes at once. Returns the blocks destroyed.
int DestroyAtOnce(CBlock& b, const SBlockFace& hit, CBlock*& ram)
{
    // The block is only marked here; HitBlocks adds it to its count and has it removed at the end,
    // after its last use of b and ram.
    b.hitPoints = 0;
    b.removalTimer = 0;
    Explode(hit.cell, b.colour);
    DropBonus(b, hit.cell);
    if (b.Type().IsRam())
        ram = &b;
    return 1;
}

} // namespace

void CBalls::Update(float dt)
{
    if (crBallTime > 0)
    {
        crBallTime -= dt;
        if (crBallTime < 0)
            crBallTime = 0;
    }
    if (hexagonTime > 0)
    {
        hexagonTime -= dt;
        if (hexagonTime < 0)
            hexagonTime = 0;
    }

    PingPong(wobblePulseDirection, -WOBBLE_PULSE_LIMIT, WOBBLE_PULSE_LIMIT, WOBBLE_PULSE_RATE,
             wobblePulse, dt);

    if (list && list->head)
    {
        // Balls are back: a time without balls counts again from its start.
        noBallStart = 0;
        // A lost ball is not taken out here: while it is still in the list, the wait before a life
        // is lost does not begin.
        for (SPtrListNode* node = list->head; node; node = node->next)
            static_cast<SBall*>(node->item)->Update(dt);
        return;
    }

    if (g_game.introCamera != INTRO_NONE || g_game.levelCompleteCountdown != 0 ||
        g_machine.breakApart)
        return;
    const double now = DXUTTimer(TIMER_GETABSOLUTETIME);
    // 0 means the wait is not running; the first step without balls only notes the time.
    if (noBallStart == 0)
        noBallStart = now;
    if (now - noBallStart > noBallDelay && !g_game.gameOver)
    {
        noBallStart = 0;
        LoseLife();
    }
}

// The field limits and walls come first, at the place where the last step left the ball. Then the
// ball is either carried by the bat or moved and tested against blocks, bat and mixers, and the
// tail follows last, once the position is final.
void SBall::Update(float dt)
{
    Normalise(direction);
    g_balls.batSoundClock += dt;
    const float r = radius;
    const float halfWidth = g_field.halfWidth, top = g_field.top;
    const CMachine& bat = g_machine;

    // Catches a ball whose centre is already on or past the line and puts it back inside:
    // halfWidth 100 and radius 3 give x = 96.91.
    if (x >= halfWidth)
    {
        x = halfWidth - 1.03f * r;
        direction.x = -std::fabs(direction.x);
        previous.x = x;
    }
    if (x <= -halfWidth)
    {
        x = 1.03f * r - halfWidth;
        direction.x = std::fabs(direction.x);
        previous.x = x;
    }
    if (y >= top)
    {
        y = top - 1.03f * r;
        direction.y = -std::fabs(direction.y);
        previous.y = y;
    }
    // The shield acts as a floor 6 above -top: with top 100 and radius 3 the ball is kept at y =
    // -90.91 or higher.
    if (bat.shieldTime > 0 && y <= 6 - top + 1.03f * r)
    {
        y = 6 - top + 1.03f * r;
        direction.y = std::fabs(direction.y);
        previous.y = y;
    }

    if (!inPlay)
    {
        // A lost ball flies in an arc: LeavePlay tilts it toward negative z, this steady push
        // brings it back, and past z = 0 it is turned round.
        direction.z += 0.02f;
        if (z > 0)
            direction.z = -direction.z;
        Normalise(direction);
        if (speed > 0)
            speed -= 30 * dt;
        else
            speed = 0;
    }

    for (int i = FIELD_WALL_TOP; i <= FIELD_WALL_LEFT; i++)
    {
        const SWall& wall = g_field.walls[i];
        if (!SphereTouchesWall(*this, wall))
            continue;
        // Within about 6 degrees of level the ball could run to and fro between the side walls
        // almost without end, so it is tilted upward.
        if (std::fabs(direction.x) >= 0.995f)
        {
            direction.y += 0.1f;
            Normalise(direction);
        }
        // Without the shield the bottom wall lets the ball through. LeavePlay runs again on each
        // step of contact, which puts the speed back to 50 until the ball is clear; the sound
        // comes only with the first.
        if (i == FIELD_WALL_BOTTOM && !(bat.shieldTime > 0))
        {
            if (inPlay)
                PlaySound(SOUND_WALL);
            LeavePlay();
            continue;
        }
        PlaySound(SOUND_WALL);
        // PushOut backs up against the direction of travel, so it has to run before Reflect;
        // turned first, the ball would be driven deeper into the wall.
        PushOut(PUSH_OUT_WALL, &wall);
        Reflect(wall.normalX, wall.normalY, wall.normalZ);
        held = 0;
        if (inPlay && g_balls.hexagonTime > 0)
            HexagonNudge();
    }

    if (held)
    {
        // A held ball moves only with the bat and skips HitBat; within this step just a wall
        // contact, above, can free it.
        x += bat.stepDisplacement;
        previous = D3DXVECTOR3(x, y, z);
        // Sinking blocks that reach a held ball break on it.
        int destroyed = 0;
        for (SPtrListNode* node = g_blockField.blocks->head; node; node = node->next)
        {
            CBlock* b = static_cast<CBlock*>(node->item);
            if (!b->Type().IsSinking() || SphereHitsBlockSide(*this, b->position) < 0)
                continue;
            b->hitPoints = 0;
            b->removalTimer = 0;
            Explode(b->position, b->colour);
            DropBonus(*b, b->position);
            destroyed++;
        }
        // Removal waits until the walk is over, since taking blocks out during it could pull away
        // the node in hand.
        for (int i = 0; i < destroyed; i++)
            g_blockField.RemoveDestroyedBlock();
        KillTouchedMixers();
    }
    else
    {
        if (inPlay && g_balls.crBallTime > 0)
        {
            wobble = Across(direction);
            // At the pulse's limit this adds 0.2 * 0.08 = 0.016 sideways, a turn of under one
            // degree a step; as the pulse changes sign the path weaves.
            direction += 0.2f * g_balls.wobblePulse * wobble;
            Normalise(direction);
        }
        x += direction.x * speed * dt;
        y += direction.y * speed * dt;
        z += direction.z * speed * dt;
        HitBlocks();
        HitBat();
        HitMixer();
    }

    // The tail is given distance, not time, so its points creep at half the ball's speed. A lost
    // ball uses a fixed 30, so that its tail still closes up once the ball has stopped.
    trace.Update(dt * (inPlay ? speed : 30.0f), D3DXVECTOR3(x, y, z));
}

void SBall::LeavePlay()
{
    speed = LOST_BALL_SPEED;
    inPlay = 0;
    g_laserTowers.lostBall = 1;
    direction.z -= 0.3f;
    Normalise(direction);
}

// The counter runs from 0 to 5 and steps on before it is read, so three contacts turn the ball
// left and the next three right, by about 27 degrees each when the direction is flat.
void SBall::HexagonNudge()
{
    if (bounceCounter >= 5)
        bounceCounter = 0;
    else
        bounceCounter++;
    nudge = Across(direction);
    if (bounceCounter < 3)
        direction += 0.5f * nudge;
    else
        direction -= 0.5f * nudge;
    Normalise(direction);
}

void SBall::HitBlocks()
{
    SBlockFace hit;
    CBlock* hitBlock = FindHitBlock(*this, hit);
    if (!hitBlock)
        return;
    CBlock& b = *hitBlock;
    const bool big = g_balls.HasMode(BALL_MODE_BIG);
    const bool fire = g_balls.HasMode(BALL_MODE_FIRE);

    // A big ball goes through without turning.
    if (!big)
    {
        BounceOffFace(*this, b, hit);
        if (inPlay && g_balls.hexagonTime > 0)
            HexagonNudge();
    }

    const SBlockType& type = b.Type();
    const SBlockCell cell = {hit.column, hit.row, int(b.layer)};
    CBlock* ram = nullptr;
    int destroyed = 0;
    // A big ball alone also destroys at once, but the spread to neighbours further down needs fire
    // or a blast block.
    const bool atOnce = big || fire || type.IsBlast();
    if (atOnce)
        destroyed = DestroyAtOnce(b, hit, ram);
    else
        destroyed = g_blockField.TakeHit(b, hit.cell, ram);
    // Started before the removal below, while the pointer still leads to a block in the list.
    if (ram)
        g_blockField.StartSliding(ram);

    // Fire and blasts burn the neighbours of the hit cell; every ram among them starts.
    if (atOnce && destroyed > 0 && (fire || type.IsBlast()))
    {
        SCaughtRams caught;
        destroyed += g_blockField.BlastAround(&cell, 1, FIRE_SPREAD, caught);
        for (int i = 0; i < caught.count; i++)
            g_blockField.StartSliding(caught.rams[i]);
    }

    // One call for each block counted, burnt neighbours included, so the count has to match the
    // blocks marked.
    for (int i = 0; i < destroyed; i++)
        g_blockField.RemoveDestroyedBlock();
}

void SBall::KillTouchedMixers()
{
    int killed = 0;
    for (SPtrListNode* node = g_mixers.list->head; node; node = node->next)
    {
        SMixer& m = *static_cast<SMixer*>(node->item);
        if (m.alive && CirclesOverlap(*this, m))
        {
            KillMixer(m);
            killed++;
        }
    }
    for (int i = 0; i < killed; i++)
        g_mixers.RemoveDeadMixer();
}

// The first mixer the ball overlaps dies; the ball backs out of it and follows the mixer's course
// when both go the same way along an axis, else flies off away from its centre.
void SBall::HitMixer()
{
    for (SPtrListNode* node = g_mixers.list->head; node; node = node->next)
    {
        SMixer& m = *static_cast<SMixer*>(node->item);
        if (!m.alive || !CirclesOverlap(*this, m))
            continue;
        // Taken before PushOut moves the ball, so it points from the mixer's centre to the place
        // of contact.
        D3DXVECTOR3 v(x - m.x, y - m.y, 0);
        Normalise(v);
        PushOut(PUSH_OUT_SPHERE, &m);
        // One axis is enough: ball (0.6, 0.8) and mixer (0.8, -0.6) agree in x, so the ball leaves
        // along (0.8, -0.6). Its z part is kept.
        if (direction.x * m.direction.x > 0 || direction.y * m.direction.y > 0)
        {
            direction.x = m.direction.x;
            direction.y = m.direction.y;
        }
        else
        {
            direction = v;
        }
        KillMixer(m);
        // The mixer may be gone after this, so the walk ends here and touches neither m nor node
        // again.
        g_mixers.RemoveDeadMixer();
        return;
    }
}

void SBall::HitBat()
{
    CMachine& bat = g_machine;
    if (SphereHitsBoxSide(*this, bat) == SIDE_NONE)
        return;
    // PushOut takes a void pointer and casts it back to SBox, so it must be given the address of
    // the SBox part, not that of the whole CMachine.
    const SBox& box = bat;
    const bool hexagon = g_balls.hexagonTime > 0;
    const float r = radius;

    if (inPlay && hexagon)
        bounceCounter = bounceCounter >= 5 ? 0 : bounceCounter + 1;
    // The clock is shared by the balls, so contacts close together give one sound.
    if (g_balls.batSoundClock > BAT_SOUND_INTERVAL)
    {
        PlaySound(SOUND_BAT);
        g_balls.batSoundClock = 0;
    }
    if (!served)
    {
        // Aims at a point 16 below the bat's centre; the reversal after PushOut sends the ball off
        // along the same line. A ball 8 right of the centre and 4 above it leaves along (8, 20),
        // about 22 degrees right of straight up, so the place of contact steers it.
        direction = D3DXVECTOR3(box.x - x, box.y - BAT_AIM_BELOW - y, box.z - z);
        if (hexagon)
        {
            Normalise(direction);
            nudge = Across(direction);
            if (bounceCounter < 3)
                direction += 0.5f * nudge;
            else
                direction -= 0.5f * nudge;
        }
    }
    Normalise(direction);

    // A copy, moved in by one radius so that it also catches a ball close to the wall but not yet
    // touching. Such a ball is set above the bat, just in from its end, instead of being squeezed
    // between bat and wall.
    SWall right = g_field.walls[FIELD_WALL_RIGHT];
    right.x -= r;
    if (SphereTouchesWall(*this, right))
    {
        x = box.x + box.halfWidth - 2.05f * r;
        y = box.y + bat.dipValue + 1.05f * r;
    }
    SWall left = g_field.walls[FIELD_WALL_LEFT];
    left.x += r;
    if (SphereTouchesWall(*this, left))
    {
        x = box.x - box.halfWidth + 2.05f * r;
        y = box.y + 2.05f * r;
    }

    // Backs out against the aim, which for an unserved ball means up and away from the bat; this
    // is why the direction is reversed only afterwards.
    PushOut(PUSH_OUT_BOX, &box);
    if (!served)
        direction = -direction;
    // The flag spares a served ball the new aim and the reversal for one contact only.
    served = 0;
    held = bat.magnet ? 1 : 0;

    const float o = x - box.x, w = box.halfWidth;
    auto flap = [&](int& flapDirection)
    {
        if (flapDirection == -1)
            bat.dipDirection = -1;
        else
            flapDirection = -1;
    };
    // A hit on the outer quarter at either end moves that flap, and the whole bat dips only if the
    // flap is already going down. With halfWidth 20 the right flap answers beyond 10 from the
    // centre. Hits in the middle, or with the magnet on, dip the bat.
    if (o > w / 2 && !bat.magnet)
        flap(bat.rightFlapDirection);
    else if (o < -w / 2 && !held)
        flap(bat.leftFlapDirection);
    else
        bat.dipDirection = -1;
}

// Steps the ball back the way it came until it no longer touches the shape. The kind must match
// the real type behind shape, as the casts rely on it; an unknown kind moves nothing and only
// records the position.
void SBall::PushOut(int kind, const void* shape)
{
    if (kind == PUSH_OUT_WALL || kind == PUSH_OUT_BOX || kind == PUSH_OUT_SPHERE)
    {
        const D3DXVECTOR3 step = -direction * 0.005f * speed;
        for (int moves = 1;; moves++)
        {
            x += step.x;
            y += step.y;
            z += step.z;
            if (moves > PUSH_OUT_MOVES)
            {
                // Still touching after the last move, so the ball is forced inside the field
                // instead. For a mixer this is left out, since HitMixer kills it right afterwards.
                if (kind != PUSH_OUT_SPHERE)
                {
                    const float halfWidth = g_field.halfWidth, top = g_field.top;
                    if (x >= halfWidth)
                        x = halfWidth - 1.2f * radius;
                    if (x <= -halfWidth)
                        x = 1.2f * radius - halfWidth;
                    if (y >= top)
                        y = top - 1.2f * radius;
                    // Below the bottom line the ball is lost as at the bottom wall.
                    if (y <= g_field.bottomMargin - top && inPlay)
                        LeavePlay();
                }
                break;
            }
            bool touching;
            if (kind == PUSH_OUT_WALL)
                touching = SphereTouchesWall(*this, *static_cast<const SWall*>(shape));
            else if (kind == PUSH_OUT_BOX)
                touching = SphereHitsBoxSide(*this, *static_cast<const SBox*>(shape)) != SIDE_NONE;
            else
                touching = CirclesOverlap(*this, *static_cast<const SSphere*>(shape));
            if (!touching)
                break;
        }
    }
    previous = D3DXVECTOR3(x, y, z);
}

void SBall::Reflect(float nx, float ny, float nz)
{
    D3DXVECTOR3& d = direction;
    // Head-on, the direction runs along the normal and simply turns back: (0, -1) against normal
    // (0, 1) gives (0, 1).
    if (std::fabs(d.x) - std::fabs(nx) < 0.003f && std::fabs(d.y) - std::fabs(ny) < 0.003f &&
        std::fabs(d.z) - std::fabs(nz) < 0.003f)
    {
        d = -d;
        Normalise(d);
        return;
    }
    // g is the part of the direction along the normal and l the size of the part along the wall.
    // The result reverses the first and keeps the second, but the root has lost its sign, so l is
    // tried as positive.
    const float g = d.x * nx + d.y * ny;
    // Never below 0, even for a direction that is not quite unit length.
    float l = std::sqrt(std::fmax(0.0f, 1 - g * g));
    float rx = -nx * g + ny * l, ry = -ny * g - nx * l;
    // A result straight back along the incoming path means the sign was wrong. With normal (0, 1),
    // (-0.6, -0.8) first gives (0.6, 0.8), its exact opposite; with l negated it becomes (-0.6,
    // 0.8).
    if (std::fabs(d.x + rx) < 0.005f && std::fabs(d.y + ry) < 0.005f)
    {
        l = -l;
        rx = -nx * g + ny * l;
        ry = -ny * g - nx * l;
    }
    d.x = rx;
    d.y = ry;
    Normalise(d);
}
