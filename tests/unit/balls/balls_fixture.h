// The ball manager in a default arena, as the game runs it: the machine is the bat at a fixed
// place, the current game answers for the level flow, the clock is frozen and moved by the test,
// the sounds are heard through the audio stand-in; the effects the balls start are held by their
// owners.
#pragma once

#include "game/balls.h"
#include "game/blockfield.h"
#include "game/field.h"
#include "game/game.h"
#include "game/lasertowers.h"
#include "game/machine.h"
#include "platform/dxut/dxut.h"
#include "platform/win32/test_api.h"
#include "support/bonuses.h"
#include "support/effects.h"
#include "support/sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

inline float Length(const D3DXVECTOR3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

class BallsTest : public ::testing::Test
{
protected:
    // The machine's fields the balls read and write.
    struct SBat
    {
        float x, y, z, halfWidth, halfHeight;
        float stepDisplacement, dipValue, shieldTime;
        BYTE magnet, breakApart;
        int dipDirection, leftFlapDirection, rightFlapDirection;

        static SBat Of(const CMachine& m)
        {
            return {m.x,
                    m.y,
                    m.z,
                    m.halfWidth,
                    m.halfHeight,
                    m.stepDisplacement,
                    m.dipValue,
                    m.shieldTime,
                    m.magnet,
                    m.breakApart,
                    m.dipDirection,
                    m.leftFlapDirection,
                    m.rightFlapDirection};
        }
        void To(CMachine& m) const
        {
            m.x = x, m.y = y, m.z = z, m.halfWidth = halfWidth, m.halfHeight = halfHeight;
            m.stepDisplacement = stepDisplacement, m.dipValue = dipValue;
            m.shieldTime = shieldTime, m.magnet = magnet, m.breakApart = breakApart;
            m.dipDirection = dipDirection, m.leftFlapDirection = leftFlapDirection;
            m.rightFlapDirection = rightFlapDirection;
        }
    };

    void SetUp() override
    {
        qv::test::FreezeClock(true);
        g_field = CField();
        g_blockField.Clear();
        g_balls.RemoveAll();
        g_balls.LoadSettings();
        g_balls.currentSpeed = 10;
        g_balls.modeFlags = 1;
        g_balls.crBallTime = 0;
        g_balls.hexagonTime = 0;
        g_balls.batSoundClock = 0;
        g_balls.noBallStart = 0;
        g_balls.wobblePulse = 0;
        g_balls.wobblePulseDirection = 1;
        std::memset(&g_game, 0, sizeof(g_game));
        g_game.lives = 9;
        // Only the blocks' own bonuses fall.
        g_game.blocksBeforeRandomBonus = 1000;
        g_bonuses.Clear();
        savedBat = SBat::Of(g_machine);
        // A bat of half width 15 and half height 1.4 standing at (0, -40).
        SBat{0, -40, 0, 15, 1.4f, 0, 0, 0, 0, 0, 0, 0, 0}.To(g_machine);
        g_laserTowers.lostBall = 0;
        sounds.Clear();
        Forget();
    }

    // The effects started so far.
    void Forget() { qv::test::ClearEffects(); }

    void TearDown() override
    {
        g_balls.RemoveAll();
        g_blockField.Clear();
        savedBat.To(g_machine);
        qv::test::FreezeClock(false);
    }

    // A free ball of radius 2.8 at speed 10 (0.2 per step of 0.02 s).
    static SBall* Ball(float x, float y, float dx, float dy)
    {
        g_balls.AddBall(D3DXVECTOR3(dx, dy, 0), D3DXVECTOR3(x, y, 0), false);
        SBall* b = nullptr;
        for (SPtrListNode* n = g_balls.list->head; n; n = n->next)
            b = static_cast<SBall*>(n->item);
        b->radius = 2.8f;
        return b;
    }

    // A block of hit points hp centred (anchor cell) at x, y, layer 0, of the given size.
    static CBlock* Block(float x, float y, float halfWidth = 6, float halfHeight = 3, int hp = 1)
    {
        CBlock* b = g_blockField.AddBlock(x, y, 0);
        b->halfWidth = halfWidth;
        b->halfHeight = halfHeight;
        b->hitPoints = hp;
        b->colour = 0xFF336699;
        return b;
    }

    static void Step(float dt = 0.02f) { g_balls.Update(dt); }

    static int ListLength()
    {
        int n = 0;
        for (SPtrListNode* node = g_balls.list->head; node; node = node->next)
            n++;
        return n;
    }

    qv::test::CEffectsDevice effects;
    qv::test::CSoundLog sounds;
    SBat savedBat{};
};
