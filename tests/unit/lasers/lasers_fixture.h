// The laser towers and beams in the game started once on the null backends (the data set's
// "laser.ini", the machine's models, a null device): a 10 x 10 field, no balls, no beams, the
// towers at rest, no effects, the clock frozen and moved by the steps; sounds heard.
#pragma once

#include "editor/editor.h"
#include "engine/scene.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/field.h"
#include "game/game.h"
#include "game/lasers.h"
#include "game/lasertowers.h"
#include "game/machine.h"
#include "platform/win32/test_api.h"
#include "support/bonuses.h"
#include "support/effects.h"
#include "support/null_game.h"
#include "support/sounds.h"

#include <gtest/gtest.h>

#include <cstring>

inline constexpr int SOUND_LASER = 22;
inline constexpr int SOUND_BALL_BREAKS = 0;

inline ::testing::Environment* const g_startedGame =
    ::testing::AddGlobalTestEnvironment(new qv::test::CStartedGame);

class LasersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_app.gameState = GAME_STATE_PLAY;
        g_sceneYaw = g_scenePitch = g_sceneRoll = 0;
        g_balls.RemoveAll();
        g_balls.currentSpeed = 0;
        g_balls.noBallStart = 0;
        g_lasers.Clear();
        g_lasers.colourSet = 0;
        g_blockField.Clear();
        g_editor.fieldWidth = g_editor.fieldHeight = 10;
        g_field.SetLevelSize(10, 10);
        g_laserTowers.ResetForLevel();
        g_game.introCamera = INTRO_NONE;
        g_game.levelCompleteCountdown = 0;
        g_game.gameOver = false;
        g_game.lives = 3;
        g_game.level = 1;
        g_machine.ResetForLevel();
        g_machine.shieldTime = 0;
        // Only the blocks' own bonuses fall.
        g_game.blocksBeforeRandomBonus = 1000;
        g_bonuses.Clear();
        sounds.Clear();
        ASSERT_TRUE(qv::test::TakeMessageBoxes().empty());
    }
    void TearDown() override
    {
        g_balls.RemoveAll();
        g_lasers.Clear();
        g_blockField.Clear();
        g_laserTowers.ResetForLevel();
        g_game.gameOver = false;
        g_game.levelCompleteCountdown = 0;
        qv::test::ClearEffects();
    }

    // A ball that has just left play at (x, y, z); it stays there while only the towers and
    // beams are stepped.
    static SBall* LostBall(float x, float y, float z = 0)
    {
        g_balls.AddBall(D3DXVECTOR3(0, -1, 0), D3DXVECTOR3(x, y, z), false);
        SPtrListNode* n = g_balls.list->head;
        while (n->next)
            n = n->next;
        SBall* ball = static_cast<SBall*>(n->item);
        ball->LeavePlay();
        return ball;
    }
    static SBall* BallInPlay(float x, float y)
    {
        g_balls.AddBall(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(x, y, 0), false);
        SPtrListNode* n = g_balls.list->head;
        while (n->next)
            n = n->next;
        return static_cast<SBall*>(n->item);
    }
    static bool InBallList(const SBall* ball)
    {
        for (SPtrListNode* n = g_balls.list->head; n; n = n->next)
            if (n->item == ball)
                return true;
        return false;
    }

    static D3DXVECTOR3 Towards(int side, const D3DXVECTOR3& at)
    {
        D3DXVECTOR3 t = at - CLaserTowers::AimOrigin(side), u;
        D3DXVec3Normalize(&u, &t);
        return u;
    }
    // Both turrets already on the point.
    static void AimBoth(const D3DXVECTOR3& at)
    {
        for (int side : {TOWER_RIGHT, TOWER_LEFT})
            g_laserTowers.aims[side] = Towards(side, at);
    }
    static float AimError(int side, const D3DXVECTOR3& at)
    {
        const D3DXVECTOR3 d = g_laserTowers.aims[side] - Towards(side, at);
        return D3DXVec3LengthSq(&d);
    }

    // One step of the towers and the beams, as the world runs them.
    static void Step(float dt = 0.02f)
    {
        qv::test::AdvanceClock(dt);
        g_laserTowers.Update(dt);
        g_lasers.Update(dt);
    }

    static CLaser* Beam(int index)
    {
        SPtrListNode* n = g_lasers.list->head;
        for (int i = 0; n && i < index; ++i)
            n = n->next;
        return n ? static_cast<CLaser*>(n->item) : nullptr;
    }

    // A one-cell block with hit points at (x, y, z).
    static CBlock* Block(float x, float y, float z = 0)
    {
        CBlock* b = g_blockField.AddBlock(x, y, z);
        b->hitPoints = 1;
        return b;
    }

    qv::test::CSoundLog sounds;
};
