// The loading sequence: configuration, input, textures with the splash pictures, texts, fonts,
// models, menu, sound and the help pages' exhibits, with the loading screen's progress.
#include "app/loading.h"
#include "editor/editor.h"
#include "engine/font.h"
#include "engine/gdifont.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/sound.h"
#include "fx/explosions.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/bonuses.h"
#include "game/lasers.h"
#include "game/lasertowers.h"
#include "game/machine.h"
#include "game/mixers.h"
#include "menu/menu.h"
#include "menu/menucallbacks.h"
#include "platform/win32/win32.h"

#include <new>

namespace
{

// The help pages' exhibits: a standing bonus, a still mixer.
void AddHelpBonus(float x, float y, float z, int kind)
{
    g_helpBonuses.Add(g_app.device, x, y, z, kind, true);
}

void AddHelpMixer(int type, float x, float y, float z)
{
    g_helpMixers.Add(type, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(x, y, z), true);
}

// The help pages' standing bonuses: three columns of kinds, one row every 10.85 units from the
// top.
void AddHelpExhibits()
{
    static const int left[10] = {8, 9, 10, 11, 1, 12, 7, 6, 3, 18};
    static const int middle[10] = {14, 15, 5, 0, 4, 13, 2, 17, 19, 16};
    static const int right[9] = {20, 21, 22, 23, 24, 25, 26, 27, 28};
    auto row = [](int k) { return 45.65f - 10.85f * float(k); };
    for (int k = 0; k < 10; ++k)
        AddHelpBonus(-64.5f, row(k), 0.0f, left[k]);
    for (int k = 0; k < 10; ++k)
        AddHelpBonus(21.0f, row(k), 0.0f, middle[k]);
    for (int k = 0; k < 9; ++k)
        AddHelpBonus(21.0f, row(k), 0.0f, right[k]);

    static const float mixerX[3] = {20.0f, 38.5f, 62.0f};
    for (int t = 0; t < 3; ++t)
        AddHelpMixer(t, mixerX[t], 0.0f, 34.0f);
    for (int t = 0; t < 3; ++t)
        AddHelpMixer(3 + t, mixerX[t], -18.0f, 46.0f);
}

void ShowProgress(int progress)
{
    g_gameApp.ShowLoadingScreen(g_font.sprite, g_font.loadingBackground, g_font.loadingProgressBar,
                                g_font.loadingSky, g_font.developerLogo, g_font.publisherLogo,
                                progress, 255);
}

void InitInput()
{
    SetCursor(nullptr);
    ClipCursor(nullptr);
    ShowCursor(FALSE);
    g_input.Init(g_app.mainWindow);
    if (g_input.mouse)
        g_input.mouse->Acquire();
}

// False when the editor's font cannot be made.
bool CreateEditorFont()
{
    g_editorFont = new (std::nothrow) CGdiFont("Times New Roman", 14, 0);
    if (!g_editorFont)
        return false;
    g_editorFont->CreateGlyphTexture(g_app.device);
    g_editorFont->RestoreDevice();
    return true;
}

void LoadModelsAndMenu()
{
    InitSceneLight();
    g_machine.LoadModels();
    if (g_menu)
        g_menu->Load();
    g_balls.InitDeviceObjects();
    ShowProgress(5);
    g_blockField.LoadMeshes();
    ShowProgress(6);
    g_laserTowers.Init();
    g_editor.Init();
    g_explosions.CreateBuffer(g_app.device);
    g_bonuses.LoadMeshes();
    ShowProgress(7);
    g_helpMixers.Load();
    ShowProgress(8);
    g_helpBonuses.LoadMeshes();
    g_lasers.Create(g_app.device);
    g_mixers.Load();
    ShowProgress(9);
}

void InitSound()
{
    g_sound.Init(g_app.mainWindow);
    g_sound.SetVolume(g_sound.musicVolume, true);
    g_sound.SetVolume(g_sound.soundVolume, false);
}

} // namespace

void ApplyStoredControls(bool settingsLoaded)
{
    if (settingsLoaded)
    {
        g_machine.keySpeed = 100.0f + 2.0f * float(g_machine.keySpeedSlider);
        g_machine.mouseSensitivity = 0.2f + 0.008f * float(g_machine.mouseSlider);
    }
    else
    {
        g_sound.musicVolume = 93;
        g_sound.soundVolume = 93;
    }
}

bool CGameApp::LoadAll()
{
    // The language is read with the level sets, so that the first texture load knows it.
    char startDir[APP_PATH_SIZE];
    if (GetCurrentDirectoryA(sizeof startDir, startDir) >= sizeof startDir)
        startDir[0] = '\0';
    ReadLevelSets(*this, startDir);
    english = ReadLanguage(startDir);
    InitInput();
    g_font.LoadTextures(true);
    ShowProgress(4);

    english = ReadLanguage(startDir);
    if (!CreateEditorFont())
        return false;
    ApplyStoredControls(settingsLoaded);
    ReadTextTables(startDir, english);
    SetCurrentDirectoryA(startDir);
    LoadModelsAndMenu();
    InitSound();
    UpdateDisplayLayout();
    AddHelpExhibits();

    // Frames run from now on; the display choices in use are recorded.
    if (device)
        device->SetSoftwareVertexProcessing(FALSE);
    active = true;
    appliedModeIndex = modeIndex;
    appliedWindowed = windowed;
    appliedHas32Bit = has32Bit;
    ShowProgress(10);
    return true;
}
