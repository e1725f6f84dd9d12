// Records what the block field and the level reader ask of the rest of the game.
#pragma once

#include "game/blockfield.h"
#include "game/blocklinks.h"

#include <vector>

// Holds the answers the links give, which a test sets, and the calls made through them, which it
// reads afterwards. The defaults are the state before any call, so assigning a new SLinkLog clears
// everything.
struct SLinkLog
{
    struct SSplinters
    {
        D3DXVECTOR3 at;
        D3DCOLOR colour;
        int column, row, secondAtlas, kind;
    };
    struct SGlow
    {
        int n; // ordinal for moves, texture for adds
        D3DXVECTOR3 at;
        D3DCOLOR colour;
    };
    struct SDrop
    {
        D3DXVECTOR3 at;
        int kind;
    };

    // Answers the links give.
    bool gameOver = false;
    bool superWeaponCharged = false;
    // Both an answer and a record: countBlockWithoutBonus lowers it and chooseNextBonus puts it
    // back to 5.
    int blocksBeforeRandomBonus = 5;
    int nextKind = 3;
    int screenWidth = 1024;

    // Calls made.
    int score = 0;
    std::vector<int> sounds;
    int bonusChoices = 0;
    std::vector<SDrop> drops;
    std::vector<SSplinters> splinters;
    std::vector<SGlow> glowsAdded, glowsMoved;
    std::vector<D3DXVECTOR3> glowsEnded;
    // The log does not own these blocks and may outlast them, so compare the pointers but do not
    // read through them.
    std::vector<const CBlock*> towerTargetsForgotten;
    float cameraDistance = 0;
    float batFieldTop = 0;
    int musicToggles = 0;
    int arenaCalls = 0;
    float arenaHalfWidth = 0, arenaTop = 0;
    int basePlane = -1, background = -1;

    // Nothing asked at all.
    bool Untouched() const
    {
        // arenaCalls stands for all the arena values, since setArena writes them together with the
        // count.
        return score == 0 && sounds.empty() && bonusChoices == 0 && drops.empty() &&
               splinters.empty() && glowsAdded.empty() && glowsMoved.empty() &&
               glowsEnded.empty() && cameraDistance == 0 && batFieldTop == 0 && musicToggles == 0 &&
               arenaCalls == 0;
    }
};

// The static inside an inline function is one object for the whole program, so the links and every
// test that includes this header share the same log.
inline SLinkLog& Links()
{
    static SLinkLog log;
    return log;
}

// Fresh links that write into Links(), and an empty level in play.
inline void RecordLinks()
{
    // The reset comes before the links are set, so that it cannot undo them.
    ResetBlockLinks();
    Links() = SLinkLog();
    SBlockLinks& l = g_blockLinks;
    // The links capture nothing and reach the log through Links(), so it can be replaced by
    // assignment without setting them again.
    l.addScore = [](int points) { Links().score += points; };
    l.isGameOver = [] { return Links().gameOver; };
    l.countBlockWithoutBonus = [] { Links().blocksBeforeRandomBonus--; };
    l.blocksBeforeRandomBonus = [] { return Links().blocksBeforeRandomBonus; };
    l.chooseNextBonus = []
    {
        // Five blocks without a bonus take the counter from 5 to 0; a choice starts it at 5 again
        // and answers nextKind, 3 unless the test changed it.
        Links().bonusChoices++;
        Links().blocksBeforeRandomBonus = 5;
        return Links().nextKind;
    };
    l.setLevelCameraDistance = [](float d) { Links().cameraDistance = d; };
    l.superWeaponCharged = [] { return Links().superWeaponCharged; };
    l.placeBat = [](float top) { Links().batFieldTop = top; };
    l.dropBonus = [](const D3DXVECTOR3& at, int kind) { Links().drops.push_back({at, kind}); };
    l.addLampGlow = [](const D3DXVECTOR3& at, D3DCOLOR colour, int texture) {
        Links().glowsAdded.push_back({texture, at, colour});
    };
    // A move passes no colour, so 0 is stored, and n holds the glow's ordinal instead of a
    // texture.
    l.moveLampGlow = [](int n, const D3DXVECTOR3& at) { Links().glowsMoved.push_back({n, at, 0}); };
    l.endLampGlow = [](const D3DXVECTOR3& at) { Links().glowsEnded.push_back(at); };
    l.addSplinters = [](const D3DXVECTOR3& at, D3DCOLOR colour, int column, int row,
                        int secondAtlas, int kind) {
        Links().splinters.push_back({at, colour, column, row, secondAtlas, kind});
    };
    l.forgetTowerTarget = [](const CBlock* b) { Links().towerTargetsForgotten.push_back(b); };
    l.playSound = [](int index) { Links().sounds.push_back(index); };
    l.toggleMusicOrder = [] { Links().musicToggles++; };
    l.setArena = [](float halfWidth, float top, int basePlane, int background)
    {
        SLinkLog& log = Links();
        log.arenaCalls++;
        log.arenaHalfWidth = halfWidth;
        log.arenaTop = top;
        log.basePlane = basePlane;
        log.background = background;
    };
    l.getArena = [](float& halfWidth, float& top, float& margin, float& cellOffset)
    {
        // Before setArena is called the arena is 63 by 63; afterwards the recorded size is given
        // back. With the offset of 8, column 0 lies at -63 + 8 = -55.
        halfWidth = Links().arenaCalls ? Links().arenaHalfWidth : 63;
        top = Links().arenaCalls ? Links().arenaTop : 63;
        margin = 2;
        cellOffset = 8;
    };
    l.screenWidth = [] { return Links().screenWidth; };
    // Cleared only once the new links are in place, so anything the field asks while clearing goes
    // to the log and not to links set earlier.
    g_blockField.Clear();
    g_blockField.mixersOut = g_blockField.generatorsLeft = 0;
    g_blockField.breakSoundCooldown = 0;
}
