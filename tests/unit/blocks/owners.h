// The owners the block field and the level reader work on, set to a known state: the arena, the
// current game, the bat, the display width and the music; the sounds heard are logged, the
// effects started held by their owners.
#pragma once

#include "engine/appstate.h"
#include "engine/sound.h"
#include "game/blockfield.h"
#include "game/field.h"
#include "game/game.h"
#include "game/machine.h"
#include "support/bonuses.h"
#include "support/effects.h"
#include "support/sounds.h"

#include <cstring>

struct SBlockOwners
{
    qv::test::CEffectsDevice effects;
    qv::test::CSoundLog sounds;

    // Nothing of the game outside the block field was changed or asked for; no bonus fell.
    bool Untouched()
    {
        const CField fresh;
        return g_game.score == 0 && g_game.levelCameraDistance == 0 &&
               g_game.blocksBeforeRandomBonus == 5 && g_machine.y == -1000 &&
               g_sound.musicOrder == 0 && g_field.halfWidth == fresh.halfWidth &&
               g_field.top == fresh.top && g_field.basePlaneIndex == -1 &&
               g_field.backgroundIndex == -1 && sounds.Heard().empty() && g_explosions.count == 0 &&
               qv::test::Splinters() == 0 && qv::test::BonusCount() == 0;
    }
};

inline SBlockOwners& Owners()
{
    static SBlockOwners world;
    return world;
}

// A fresh arena, game and bat (standing at y = -1000 until a level places it), a display 1024
// wide, the music at order 0, the logs cleared and an empty level in play.
inline void ResetOwners()
{
    g_field = CField();
    g_field.basePlaneIndex = g_field.backgroundIndex = -1;
    std::memset(&g_game, 0, sizeof(g_game));
    g_game.blocksBeforeRandomBonus = 5;
    g_machine.x = g_machine.z = 0;
    g_machine.y = -1000;
    g_machine.superParts = 0;
    g_app.displayMode.Width = 1024;
    g_sound.musicOrder = 0;
    Owners().sounds.Clear();
    qv::test::ClearEffects();
    g_blockField.Clear();
    g_bonuses.Clear();
    g_blockField.mixersOut = g_blockField.generatorsLeft = 0;
    g_blockField.breakSoundCooldown = 0;
}
