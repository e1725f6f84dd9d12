// The game's application object: the framework plus the game-wide state every subsystem reads.
#pragma once

#include "app/appbase.h"

class CGameApp : public CAppBase
{
public:
    CGameApp();
    ~CGameApp() override;

    void Cleanup() override;
    LRESULT MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    HRESULT Frame() override;
    void ReadInput() override;

    // False only when the editor font cannot be made.
    bool LoadAll();

    // The device check of every active frame: a requested rebuild in the chosen display mode,
    // then the in-place reset of a device that can be reset or the rebuild of a lost one.
    void CheckDevice();
    // The device meshes, the sprite and the editor's font let go, the device reset with its
    // present parameters and everything restored; a reset that finds the device lost goes on
    // into the rebuild.
    void ResetInPlace();
    // Every texture, model and font of the device let go, the device reset in the selected
    // display mode, and all of it loaded again under the loading screen; the display choices
    // in use are then the selected ones.
    void RebuildDevice();

protected:
    int SmoothingState() const override { return gameState; }

private:
    void RestoreTexturesAndModels();
};

// The application object; g_app is the same object seen as its state.
extern CGameApp g_gameApp;
