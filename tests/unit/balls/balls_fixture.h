// The ball manager in a default arena, with every link it calls recorded: the bat stands as a
// box at a fixed place, the clock and the level flow answer what the test sets.
#pragma once

#include "game/balllinks.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/blocklinks.h"
#include "game/field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

struct SBallLog
{
    struct SExplosion
    {
        D3DXVECTOR3 at;
        D3DCOLOR colour;
        int type, texture;
    };
    struct SDrop
    {
        D3DXVECTOR3 at;
        int kind;
    };

    // Answers.
    double now = 100;
    bool intro = false, countdown = false, gameOver = false, breakingApart = false;
    SBox batBox{0, -40, 0, 15, 1.4f};
    bool hasBat = true;
    float stepDx = 0, dip = 0, shieldTime = 0;
    bool magnet = false;
    int dipDirection = 0, leftFlap = 0, rightFlap = 0;

    // Calls.
    std::vector<int> sounds;
    std::vector<SExplosion> explosions;
    std::vector<SDrop> drops;
    int splinters = 0;
    int lostBallFlags = 0;
    int livesLost = 0;
    int emitterUpdates = 0;
    std::vector<CBlock*> slides;

    int Count(int sound) const
    {
        int n = 0;
        for (int s : sounds)
            n += s == sound;
        return n;
    }
};

inline SBallLog* g_log = nullptr;

inline float Length(const D3DXVECTOR3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

class BallsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_log = &log;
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

        g_blockLinks.playSound = [](int n) { g_log->sounds.push_back(n); };
        g_blockLinks.dropBonus = [](const D3DXVECTOR3& at, int kind) {
            g_log->drops.push_back({at, kind});
        };
        g_blockLinks.addSplinters = [](const D3DXVECTOR3&, D3DCOLOR, int, int, int, int)
        { g_log->splinters++; };
        g_ballLinks.bat = []
        {
            SBatView v;
            v.box = g_log->hasBat ? &g_log->batBox : nullptr;
            v.stepDx = g_log->stepDx;
            v.dip = g_log->dip;
            v.magnet = g_log->magnet;
            v.shieldTime = g_log->shieldTime;
            v.dipDirection = &g_log->dipDirection;
            v.leftFlapDirection = &g_log->leftFlap;
            v.rightFlapDirection = &g_log->rightFlap;
            return v;
        };
        g_ballLinks.batBreakingApart = [] { return g_log->breakingApart; };
        g_ballLinks.introRunning = [] { return g_log->intro; };
        g_ballLinks.countdownRunning = [] { return g_log->countdown; };
        g_ballLinks.isGameOver = [] { return g_log->gameOver; };
        g_ballLinks.loseLife = [] { g_log->livesLost++; };
        g_ballLinks.absoluteTime = [] { return g_log->now; };
        g_ballLinks.addExplosion = [](const D3DXVECTOR3& at, D3DCOLOR c, int type, int texture) {
            g_log->explosions.push_back({at, c, type, texture});
        };
        g_ballLinks.updateBlockEmitter = [] { g_log->emitterUpdates++; };
        g_ballLinks.setLostBallFlag = [] { g_log->lostBallFlags++; };
        g_ballLinks.startSliding = [](CBlock* b) { g_log->slides.push_back(b); };
        g_ballLinks.device = []() -> IDirect3DDevice9* { return nullptr; };
    }

    void TearDown() override
    {
        g_balls.RemoveAll();
        g_blockField.Clear();
        ResetBallLinks();
        ResetBlockLinks();
        g_log = nullptr;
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

    SBallLog log;
};
