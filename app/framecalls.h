// The operations of the other subsystems that the frame and the cleanup drive, one entry each.
// Each entry starts as the call into its owner (or as a no-op while the owner is not built);
// tests replace entries to watch the frame.
#pragma once

#include "platform/d3d9/d3d9.h"

#include <functional>

struct SFrameCalls
{
    using Step = std::function<void(float dt)>;
    using Action = std::function<void()>;

    // Input.
    std::function<bool(int key)> keyPressed; // press and auto-repeat
    std::function<char()> readTypedChar;
    std::function<bool(int button)> buttonClicked;
    std::function<float(int axis)> axis;
    std::function<void(bool exclusive)> setMouseExclusive;
    Action unacquireMouse;
    // Sound.
    Action pauseSound;
    Action startMusic;
    Action toggleMusicOrder;
    // Device check: reset in place, full rebuild.
    Action resetDevice;
    Action rebuildDevice;
    // Scene.
    Action updateMouseLook;
    Action setupSceneLight;
    Action setupCamera;
    // Menu and players.
    Action typeName;                                // the create-player screen's name entry
    std::function<void(bool toRoot)> showPauseMenu; // Resume item shown, root screen if asked
    Step animateFont;
    Step animateMenu;
    Step drawMenuScreens;
    Action handleMenuInput;
    Action updateMenuHover;
    Step drawMenu;
    Step drawMenuTexts;
    std::function<void(float& scaleX, float& scaleY)> menuScale;
    std::function<void(float x, float y, float scaleX, float scaleY, D3DCOLOR colour)> drawCursor;
    Action onCreatePlayer;
    Action finishGameOver;
    // Intro: true once it has ended.
    std::function<bool(float dt)> intro;
    // A play step, in the order the frame runs them.
    Step updateBlockField, updateMachine, updateGame, updateBalls, updateSplinters, updateBonuses,
        updateExplosions, updateLaserTowers, updateLasers, updateMessages, updateMixers,
        updateBreakApart;
    // Play drawing, in the order the frame draws.
    Action drawSky, drawMixers, renderBase, renderLaserTowers, renderBalls, renderSplinters,
        renderBlocks, renderMachine, drawBreakApart, drawShadows, renderBonuses, drawSideLines,
        drawMessages, renderTraces, renderMachineEffects, renderLasers, renderExplosions, drawHud;
    // Editor.
    Step editorFrame;
    // Cleanup, in its order.
    Action releaseBalls, releaseSplinters, releaseBlockField, releaseMixers, releaseMachine,
        releaseLaserTowers, releaseEditor, releaseExplosions, releaseLasers, releaseMessages,
        releaseBonuses, releaseHelpMixers, releaseHelpBonuses, releaseTextures, releaseMouse,
        releaseKeyboard, shutdownSound, releaseEditorFont;
};

extern SFrameCalls g_frameCalls;

// Puts every entry back to its owner's call.
void ResetFrameCalls();
