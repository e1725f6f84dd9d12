// The bonuses in the game started once on the null backends (the data set's "bonuses.ini", the
// bonus models, the help page's standing bonuses): a 10 x 10 field, the bat at rest with one ball
// held on it, no bonus falling, the clock frozen; sounds heard.
#pragma once

#include "editor/editor.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/bonuses.h"
#include "game/field.h"
#include "game/game.h"
#include "game/lasers.h"
#include "game/lasertowers.h"
#include "game/machine.h"
#include "platform/win32/test_api.h"
#include "support/bonuses.h"
#include "support/null_game.h"
#include "support/sounds.h"

#include <gtest/gtest.h>

#include <cstring>

inline ::testing::Environment* const g_startedGame =
    ::testing::AddGlobalTestEnvironment(new qv::test::CStartedGame);

class BonusesTest : public ::testing::Test
{
    static constexpr double CHOICE_CLOCK_START = 5000.0;

protected:
    void SetUp() override
    {
        g_app.gameState = GAME_STATE_PLAY;
        g_sceneYaw = g_scenePitch = g_sceneRoll = 0;
        g_editor.fieldWidth = g_editor.fieldHeight = 10;
        g_field.SetLevelSize(10, 10);
        g_blockField.Clear();
        g_blockField.requiredCount = 0;
        g_bonuses.Clear();
        g_bonuses.nextBonusTimer = 3.5f;
        g_balls.RemoveAll();
        g_balls.modeFlags = 1;
        g_balls.crBallTime = g_balls.hexagonTime = 0;
        g_balls.currentSpeed = g_balls.startSpeed;
        g_laserTowers.ResetForLevel();
        g_game.introCamera = INTRO_NONE;
        g_game.levelCompleteCountdown = 0;
        g_game.delayAfterLevel = 3;
        g_game.gameOver = false;
        g_game.lives = 3;
        g_game.level = 1;
        g_game.score = 0;
        g_game.eventTimer = EVENT_TIME;
        g_game.batteryCount = 0;
        g_game.lastRandomBonus = -1;
        g_game.blocksBeforeRandomBonus = 1000;
        g_machine.ResetSuperWeapon();
        g_machine.ResetForLevel();
        g_machine.shieldTime = 0;
        g_machine.magnetTime = 0;
        g_machine.airplaneInFlight = g_machine.rocketInFlight = g_machine.beamInFlight = 0;
        g_machine.x = 0;
        g_machine.y = -40;
        std::memset(g_input.keys, 0, sizeof(g_input.keys));
        g_input.mouseState = {};
        g_balls.AddBall(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, -37, 0), true);
        g_explosions.Clear();
        // The random kinds are seeded from the clock, and at some readings (t cubed a multiple
        // of 2^31) the seed cannot change until the clock moves: a fixed start repeats.
        qv::test::SetFrozenClock(CHOICE_CLOCK_START);
        g_machine.effects.Clear();
        g_machine.ClearShots();
        sounds.Clear();
        ASSERT_TRUE(qv::test::TakeMessageBoxes().empty());
    }
    void TearDown() override
    {
        g_balls.RemoveAll();
        g_bonuses.Clear();
        g_blockField.Clear();
        g_laserTowers.ResetForLevel();
        g_game.levelCompleteCountdown = 0;
    }

    static SBall* Ball() { return g_balls.FirstBall(); }
    // Every ball of the list is let go and flies up.
    static void FreeBalls() { g_balls.ApplyToAll(BALL_RELEASE); }

    // One step of the bonuses in play.
    static void Step(float dt = 0.02f)
    {
        qv::test::AdvanceClock(dt);
        g_bonuses.Update(g_app.device, dt, false);
    }

    // Shots of that kind in the bat's list.
    static int Shots(int kind)
    {
        int n = 0;
        for (SPtrListNode* node = g_machine.shots->head; node; node = node->next)
            n += static_cast<SShot*>(node->item)->kind == kind;
        return n;
    }

    qv::test::CSoundLog sounds;
};
