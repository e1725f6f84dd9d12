// The loaders that the loading sequence drives, one entry each, in the order it calls them.
// Each entry starts as the call into its owner (or as a no-op while the owner is not built);
// tests replace entries to watch the sequence.
#pragma once

#include <functional>

struct SLoadCalls
{
    using Action = std::function<void()>;

    Action initInput;     // keyboard and mouse devices, the mouse acquired
    Action loadTextures;  // the 2D kit's first load, with the splash pictures
    Action controlSpeeds; // the bat's key speed and mouse sensitivity from the sliders
    Action initSceneLight, loadMachineModels, loadMenu, initBalls;
    Action loadBlockMeshes;
    Action initLaserTowers, initEditor, createExplosionBuffer, loadBonusMeshes;
    Action loadHelpMixers;
    Action loadHelpBonusMeshes, createLasers, loadMixers;
    Action initSound;
    std::function<void(int volume, bool music)> setVolume;
    Action updateDisplayLayout;
    // Help-page exhibits: a standing bonus, a still mixer.
    std::function<void(float x, float y, float z, int kind)> addHelpBonus;
    std::function<void(int type, float x, float y, float z)> addHelpMixer;
    // One whole loading-screen frame at full brightness.
    std::function<void(int progress)> showProgress;
};

extern SLoadCalls g_loadCalls;

// Puts every entry back to its owner's call.
void ResetLoadCalls();
