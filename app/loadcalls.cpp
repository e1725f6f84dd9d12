/*
 * Fills g_loadCalls with calls into the global objects, once during static initialisation and
 * again whenever ResetLoadCalls is called. The lambdas reach those objects only when an entry is
 * run, so filling the table does not depend on their having been constructed.
 */
#include "app/loadcalls.h"

#include "app/gameapp.h"
#include "engine/font.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/sound.h"
#include "fx/explosions.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/machine.h"
#include "menu/menu.h"
#include "menu/menucallbacks.h"

SLoadCalls g_loadCalls;

namespace
{

// Entries whose owners are not built yet.
void Nothing() {}

} // namespace

void ResetLoadCalls()
{
    SLoadCalls& c = g_loadCalls;
    c.initInput = []
    {
        g_input.Init(g_app.mainWindow);
        if (g_input.mouse)
            g_input.mouse->Acquire();
    };
    c.loadTextures = [] { g_font.LoadTextures(true); };
    c.controlSpeeds = []
    {
        // Linear from the slider: 50 gives a key speed of 200 and, below, a mouse sensitivity of
        // 0.6.
        g_machine.keySpeed = 100.0f + 2.0f * float(g_machine.keySpeedSlider);
        g_machine.mouseSensitivity = 0.2f + 0.008f * float(g_machine.mouseSlider);
    };
    c.initSceneLight = InitSceneLight;
    c.loadMachineModels = [] { g_machine.LoadModels(); };
    c.loadMenu = []
    {
        // The menu is a pointer set at run time; while it is null this step does nothing.
        if (g_menu)
            g_menu->Load();
    };
    c.initBalls = [] { g_balls.InitDeviceObjects(); };
    c.loadBlockMeshes = [] { g_blockField.LoadMeshes(); };
    // A no-op rather than an empty entry, because calling an empty std::function throws.
    c.initLaserTowers = Nothing;
    c.initEditor = Nothing;
    c.createExplosionBuffer = [] { g_explosions.CreateBuffer(g_app.device); };
    c.loadBonusMeshes = Nothing;
    c.loadHelpMixers = Nothing;
    c.loadHelpBonusMeshes = Nothing;
    c.createLasers = Nothing;
    c.loadMixers = Nothing;
    c.initSound = [] { g_sound.Init(g_app.mainWindow); };
    c.setVolume = [](int volume, bool music) { g_sound.SetVolume(volume, music); };
    c.updateDisplayLayout = UpdateDisplayLayout;
    c.addHelpBonus = [](float, float, float, int) {};
    c.addHelpMixer = [](int, float, float, float) {};
    c.showProgress = [](int progress)
    {
        g_gameApp.ShowLoadingScreen(g_font.sprite, g_font.loadingBackground,
                                    g_font.loadingProgressBar, g_font.loadingSky,
                                    g_font.developerLogo, g_font.publisherLogo, progress, 255);
    };
}

// The comma expression runs the fill as this constant is initialised. It must stay below
// g_loadCalls: objects in one source file are initialised in order of definition, and the table
// has to be constructed before it is filled.
const bool g_loadCallsReady = (ResetLoadCalls(), true);
