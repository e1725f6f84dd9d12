// The game's application object: the framework plus the game-wide state every subsystem reads.
#pragma once

#include "app/appbase.h"
#include "engine/settings.h"

// Game states.
static constexpr int GAME_STATE_CONSTRUCTED = 0;
static constexpr int GAME_STATE_PLAY = 1;
static constexpr int GAME_STATE_MENU = 2;
static constexpr int GAME_STATE_EDITOR = 3;
static constexpr int GAME_STATE_PAUSE = 4;
static constexpr int GAME_STATE_INTRO = 5;

// WM_COMMAND identifier of the menu's web link.
static constexpr int CMD_OPEN_WEBSITE = 40007;

static constexpr int APP_PATH_SIZE = 1024;
static constexpr int LEVEL_SET_COUNT = 4;
static constexpr int LEVEL_SET_FOLDER_SIZE = 255;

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

    char appDataPath[APP_PATH_SIZE]; // ends with a backslash
    SPlayer players[MAX_PLAYERS];
    int currentPlayer;    // -1: none
    int lastPlayer;       // highest slot in use, -1: none
    int rememberedPlayer; // restored by the players screen's cancel
    int levelSet;         // 0..3
    bool hasLevelSet2, hasLevelSet3, hasLevelSet4;
    int editorEnabled; // 0 or 1
    bool english;
    float backdropScaleX, backdropScaleY;
    float menuBackAlpha;
    float uiScaleX, uiScaleY; // screen size / 1024x768
    int gameState;
    char levelSetFolders[LEVEL_SET_COUNT][LEVEL_SET_FOLDER_SIZE];

protected:
    int SmoothingState() const override { return gameState; }
};

extern CGameApp g_app;
