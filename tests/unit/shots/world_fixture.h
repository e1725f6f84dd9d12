// The bat's shots and the mixers in the game started once on the null backends: a 10 x 10 field
// with no blocks, balls, shots, mixers or effects, the bat at rest at the bottom, the score 0, the
// clock frozen; sounds heard.
#pragma once

#include "editor/editor.h"
#include "engine/scene.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/field.h"
#include "game/game.h"
#include "game/machine.h"
#include "game/mixers.h"
#include "platform/win32/test_api.h"
#include "support/bonuses.h"
#include "support/effects.h"
#include "support/null_game.h"
#include "support/sounds.h"

#include <gtest/gtest.h>

#include <vector>

inline constexpr int SOUND_IMPACT = 21;

inline ::testing::Environment* const g_startedGame =
    ::testing::AddGlobalTestEnvironment(new qv::test::CStartedGame);

class WorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_app.gameState = GAME_STATE_PLAY;
        g_sceneYaw = g_scenePitch = g_sceneRoll = 0;
        g_balls.RemoveAll();
        g_blockField.Clear();
        g_blockField.mixersOut = g_blockField.generatorsLeft = 0;
        g_mixers.Clear();
        g_machine.ClearShots();
        g_editor.fieldWidth = g_editor.fieldHeight = 10;
        g_field.SetLevelSize(10, 10);
        g_game.introCamera = INTRO_NONE;
        g_game.levelCompleteCountdown = 0;
        g_game.gameOver = false;
        g_game.score = 0;
        g_game.level = 1;
        g_machine.ResetForLevel();
        g_machine.x = 0;
        g_machine.y = 5.5f - g_field.top + 8;
        g_machine.shieldTime = 0;
        g_machine.effects.Clear();
        qv::test::ClearEffects();
        sounds.Clear();
        // Only the blocks' and the mixers' own bonuses fall.
        g_game.blocksBeforeRandomBonus = 1000;
        g_bonuses.Clear();
        ASSERT_TRUE(qv::test::TakeMessageBoxes().empty());
    }
    void TearDown() override
    {
        g_balls.RemoveAll();
        g_blockField.Clear();
        g_mixers.Clear();
        g_machine.ClearShots();
    }

    // A block of that type in the cell (column, row, layer) of the 10 x 10 field, marked in the
    // grid like the level reader's.
    static CBlock* Place(int column, int row, int layer, int type = 1)
    {
        CBlock* b =
            g_blockField.AddBlock(12.0f * column - g_field.halfWidth + g_field.margin + 6,
                                  g_field.top - g_field.margin - 3 - 6.0f * row, -6.0f * layer);
        b->column = float(column);
        b->row = float(row);
        b->layer = float(layer);
        b->type = type;
        const SBlockType& t = b->Type();
        b->halfWidth = t.halfWidth;
        b->halfHeight = t.halfHeight;
        b->halfDepth = t.halfDepth;
        b->hitPoints = t.hitPoints;
        b->SetMeshFromType();
        g_blockField.MarkBlock(*b);
        return b;
    }
    static bool InField(const CBlock* b)
    {
        for (SPtrListNode* n = g_blockField.blocks->head; n; n = n->next)
            if (n->item == b)
                return true;
        return false;
    }

    static std::vector<SShot*> Shots(int kind = -1)
    {
        std::vector<SShot*> v;
        for (SPtrListNode* n = g_machine.shots->head; n; n = n->next)
        {
            SShot* s = static_cast<SShot*>(n->item);
            if (kind < 0 || s->kind == kind)
                v.push_back(s);
        }
        return v;
    }
    static SShot* Fire(int kind, const D3DXVECTOR3& at, const D3DXVECTOR3& direction = {0, 1, 0})
    {
        g_machine.AddShot(direction, at, kind);
        return static_cast<SShot*>(g_machine.shots->tail->item);
    }
    static std::vector<SMixer*> Mixers()
    {
        std::vector<SMixer*> v;
        for (SPtrListNode* n = g_mixers.list->head; n; n = n->next)
            v.push_back(static_cast<SMixer*>(n->item));
        return v;
    }
    static SMixer* AddMixer(int type, const D3DXVECTOR3& at, const D3DXVECTOR3& direction,
                            bool demo = false)
    {
        g_mixers.Add(type, direction, at, demo);
        return static_cast<SMixer*>(g_mixers.list->tail->item);
    }

    // Steps of the shots alone until the predicate holds, at most `seconds`; the steps taken.
    template <class F> static int ShotStepsUntil(F done, float seconds, float dt = 0.02f)
    {
        int steps = 0;
        for (; steps * dt < seconds && !done(); steps++)
            g_machine.UpdateShots(dt);
        return steps;
    }

    // Score messages shown and bonuses dropped since the test began.
    static int Messages() { return qv::test::MessagesOfGroup(MESSAGE_SCORE); }
    static int BonusesDropped() { return qv::test::BonusCount(); }

    qv::test::CSoundLog sounds;
};
