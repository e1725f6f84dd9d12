// The loading sequence: configuration, input, textures with the splash pictures, texts, fonts,
// models, menu, sound and the help pages' exhibits, with the loading screen's progress.
#include "app/loading.h"
#include "app/loadcalls.h"
#include "engine/gdifont.h"
#include "engine/sound.h"
#include "platform/win32/win32.h"

#include <new>

namespace
{

// The help pages' standing bonuses: three columns of kinds, one row every 10.85 units from the
// top.
void AddHelpExhibits()
{
    static const int left[10] = {8, 9, 10, 11, 1, 12, 7, 6, 3, 18};
    static const int middle[10] = {14, 15, 5, 0, 4, 13, 2, 17, 19, 16};
    static const int right[9] = {20, 21, 22, 23, 24, 25, 26, 27, 28};
    auto row = [](int k) { return 45.65f - 10.85f * float(k); };
    for (int k = 0; k < 10; ++k)
        g_loadCalls.addHelpBonus(-64.5f, row(k), 0.0f, left[k]);
    for (int k = 0; k < 10; ++k)
        g_loadCalls.addHelpBonus(21.0f, row(k), 0.0f, middle[k]);
    for (int k = 0; k < 9; ++k)
        g_loadCalls.addHelpBonus(21.0f, row(k), 0.0f, right[k]);

    static const float mixerX[3] = {20.0f, 38.5f, 62.0f};
    for (int t = 0; t < 3; ++t)
        g_loadCalls.addHelpMixer(t, mixerX[t], 0.0f, 34.0f);
    for (int t = 0; t < 3; ++t)
        g_loadCalls.addHelpMixer(3 + t, mixerX[t], -18.0f, 46.0f);
}

} // namespace

bool CGameApp::LoadAll()
{
    SLoadCalls& c = g_loadCalls;

    // 1, 2. Level sets. The language is read here too, so that the first texture load already
    // knows it.
    char startDir[APP_PATH_SIZE];
    if (GetCurrentDirectoryA(sizeof startDir, startDir) >= sizeof startDir)
        startDir[0] = '\0';
    ReadLevelSets(*this, startDir);
    english = ReadLanguage(startDir);

    // 3, 4.
    SetCursor(nullptr);
    ClipCursor(nullptr);
    ShowCursor(FALSE);
    c.initInput();

    // 5, 6. Textures (progress 1 to 3 on the way).
    c.loadTextures();
    c.showProgress(4);

    // 7, 8.
    english = ReadLanguage(startDir);
    g_editorFont = new (std::nothrow) CGdiFont("Times New Roman", 14, 0);
    if (!g_editorFont)
        return false;
    g_editorFont->CreateGlyphTexture(device);
    g_editorFont->RestoreDevice();

    // 9.
    if (settingsLoaded)
    {
        c.controlSpeeds();
    }
    else
    {
        g_sound.musicVolume = 93;
        g_sound.soundVolume = 93;
    }

    // 10, 11.
    ReadTextTables(startDir, english);
    SetCurrentDirectoryA(startDir);
    c.initSceneLight();
    c.loadMachineModels();
    c.loadMenu();
    c.initBalls();

    // 12 - 16.
    c.showProgress(5);
    c.loadBlockMeshes();
    c.showProgress(6);
    c.initLaserTowers();
    c.initEditor();
    c.createExplosionBuffer();
    c.loadBonusMeshes();
    c.showProgress(7);
    c.loadHelpMixers();
    c.showProgress(8);
    c.loadHelpBonusMeshes();
    c.createLasers();
    c.loadMixers();
    c.showProgress(9);
    c.initSound();
    c.setVolume(g_sound.musicVolume, true);
    c.setVolume(g_sound.soundVolume, false);

    // 17, 18.
    c.updateDisplayLayout();
    AddHelpExhibits();

    // 19. Frames run from now on; the display choices in use are recorded.
    if (device)
        device->SetSoftwareVertexProcessing(FALSE);
    active = true;
    appliedModeIndex = modeIndex;
    appliedWindowed = windowed;
    appliedHas32Bit = has32Bit;

    // 20.
    c.showProgress(10);
    return true;
}
