// Calls of the block field and the level reader into the rest of the game: the current game, the
// bat, bonuses, effects, laser towers, sound, the arena and the application. A link to a part that
// is not built yet is a no-op; as the owners land, a link calls them (the arena links use
// g_field). Tests replace links to watch the calls.
#pragma once

#include "platform/d3dx9/d3dx9math.h"

class CBlock;

struct SBlockLinks
{
    // Current game.
    void (*addScore)(int points);
    bool (*isGameOver)();
    void (*countBlockWithoutBonus)(); // one block less before the next random bonus
    int (*blocksBeforeRandomBonus)();
    int (*chooseNextBonus)();
    void (*setLevelCameraDistance)(float distance);
    // Bat.
    bool (*superWeaponCharged)();
    void (*placeBat)(float fieldTop); // at (0, bat half height - top + 12.5, 0)
    // Bonuses: a falling bonus of the kind (0..28).
    void (*dropBonus)(const D3DXVECTOR3& at, int kind);
    // Effects: lamp glows (type-4 effects) and splinter bursts.
    void (*addLampGlow)(const D3DXVECTOR3& at, D3DCOLOR colour, int texture);
    void (*moveLampGlow)(int n, const D3DXVECTOR3& at);
    void (*endLampGlow)(const D3DXVECTOR3& blockPosition);
    void (*addSplinters)(const D3DXVECTOR3& at, D3DCOLOR colour, int textureColumn, int textureRow,
                         int secondAtlas, int kind);
    // Laser towers: the block is no longer a target.
    void (*forgetTowerTarget)(const CBlock* block);
    // Sound effects (played from the start) and the music's order toggle.
    void (*playSound)(int index);
    void (*toggleMusicOrder)();
    // Arena: bounds and scene pictures of a new level, and the bounds in force.
    void (*setArena)(float halfWidth, float top, int basePlane, int background);
    void (*getArena)(float& halfWidth, float& top, float& margin, float& cellOffset);
    // Application: width of the display mode, millisecond clock.
    int (*screenWidth)();
    DWORD (*milliseconds)();
};

extern SBlockLinks g_blockLinks;

// Puts back every link as it starts.
void ResetBlockLinks();
