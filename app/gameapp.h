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

protected:
    int SmoothingState() const override { return gameState; }
};

// The application object; g_app is the same object seen as its state.
extern CGameApp g_gameApp;
