// Device loss and the rebuild: the frame's device check, the in-place reset of a device that can
// be reset, and the full rebuild of a device that stays lost or is to run in new display
// choices, with the loading screen's progress.
#include "app/gameapp.h"

#include "engine/font.h"
#include "engine/gdifont.h"
#include "engine/input.h"
#include "engine/sound.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/bonuses.h"
#include "game/machine.h"
#include "game/mixers.h"
#include "menu/menucallbacks.h"
#include "platform/dxut/dxut.h"

namespace
{

// The six model lists whose device meshes go before a reset and come back after it, always in
// this order: the blocks, the machine's model set, the game's mixers, the help page's mixers,
// the game's bonuses, the help page's bonuses.
void InvalidateMeshLists()
{
    g_blockField.meshList.InvalidateDevice();
    g_machine.models.InvalidateDevice();
    g_mixers.models.InvalidateDevice();
    g_helpMixers.models.InvalidateDevice();
    g_bonuses.meshes.InvalidateDevice();
    g_helpBonuses.meshes.InvalidateDevice();
}

void RestoreMeshLists()
{
    g_blockField.meshList.RestoreDevice();
    g_machine.models.RestoreDevice();
    g_mixers.models.RestoreDevice();
    g_helpMixers.models.RestoreDevice();
    g_bonuses.meshes.RestoreDevice();
    g_helpBonuses.meshes.RestoreDevice();
}

void RebuildMaterials()
{
    g_machine.InitMaterials();
    g_bonuses.InitMaterials();
    g_blockField.RestoreMaterials();
}

void InvalidateEditorFont()
{
    if (g_editorFont)
        g_editorFont->InvalidateDevice();
}

void RestoreEditorFont()
{
    if (g_editorFont)
        g_editorFont->RestoreDevice();
}

void ShowProgress(CGameApp& app, int progress)
{
    app.ShowLoadingScreen(g_font.sprite, g_font.loadingBackground, g_font.loadingProgressBar,
                          g_font.loadingSky, g_font.developerLogo, g_font.publisherLogo, progress,
                          255);
}

void ClearToBlack(IDirect3DDevice9* device)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
}

void PresentBlackFrame(IDirect3DDevice9* device)
{
    ClearToBlack(device);
    if (SUCCEEDED(device->BeginScene()))
        device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
}

void AcquireMouse()
{
    if (g_input.mouse)
        g_input.mouse->Acquire();
}

} // namespace

void CGameApp::CheckDevice()
{
    if (rebuildRequest)
    {
        rebuildRequest = false;
        RebuildDevice();
        UpdateDisplayLayout();
    }
    const HRESULT level = device->TestCooperativeLevel();
    if (level == D3DERR_DEVICENOTRESET)
    {
        ResetInPlace();
    }
    else if (level == D3DERR_DEVICELOST)
    {
        RebuildDevice();
        SetCursor(nullptr);
    }
}

void CGameApp::ResetInPlace()
{
    active = false;
    InvalidateMeshLists();
    if (g_font.sprite)
        g_font.sprite->OnLostDevice();
    InvalidateEditorFont();
    // The present parameters stay as they are.
    const HRESULT reset = ResetDevice();
    RestoreEditorFont();
    PresentBlackFrame(device);
    RebuildMaterials();
    RestoreMeshLists();
    if (g_font.sprite)
        g_font.sprite->OnResetDevice();
    AcquireMouse();
    active = true;
    SetCursor(nullptr);
    if (reset == D3DERR_DEVICELOST)
    {
        RebuildDevice();
        SetCursor(nullptr);
    }
}

void CGameApp::RebuildDevice()
{
    active = false;
    InvalidateMeshLists();
    g_font.ReleaseTextures();
    if (g_editorFont)
    {
        g_editorFont->InvalidateDevice();
        g_editorFont->ReleaseGlyphTexture();
    }
    ChangeDisplayMode();
    if (g_editorFont)
    {
        g_editorFont->CreateGlyphTexture(device);
        g_editorFont->RestoreDevice();
    }
    ClearToBlack(device);
    RestoreTexturesAndModels();
    g_sound.Resume();
    AcquireMouse();
    // The next frame time is measured from here.
    prevTime = DXUTTimer(TIMER_GETABSOLUTETIME);
    SetCursor(nullptr);
    active = true;
    appliedModeIndex = modeIndex;
    appliedWindowed = windowed;
    appliedHas32Bit = has32Bit;
}

// Every texture again (the texture loader shows progress 1 to 3), then the models with the
// loading screen at 7 to 10.
void CGameApp::RestoreTexturesAndModels()
{
    g_font.LoadTextures(false);
    g_blockField.meshList.RestoreDevice();
    ShowProgress(*this, 7);
    g_balls.RestoreDeviceObjects();
    g_machine.models.RestoreDevice();
    ShowProgress(*this, 8);
    g_bonuses.meshes.RestoreDevice();
    ShowProgress(*this, 9);
    g_helpBonuses.meshes.RestoreDevice();
    g_mixers.models.RestoreDevice();
    ShowProgress(*this, 10);
    g_helpMixers.models.RestoreDevice();
}
