// The application object's state that every floor of the game reads and writes: the device and
// display choices, the game state, the players and level sets, the language and the layout
// scales. The application object (CGameApp) holds it; g_app is that object seen as its state.
#pragma once

#include "engine/player.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/win32.h"

// Game states.
static constexpr int GAME_STATE_CONSTRUCTED = 0;
static constexpr int GAME_STATE_PLAY = 1;
static constexpr int GAME_STATE_MENU = 2;
static constexpr int GAME_STATE_EDITOR = 3;
static constexpr int GAME_STATE_PAUSE = 4;
static constexpr int GAME_STATE_INTRO = 5;

// WM_COMMAND identifier of the menu's web link.
static constexpr int CMD_OPEN_WEBSITE = 40007;

static constexpr int MAX_DISPLAY_MODES = 255;
static constexpr int MODE_NAME_COUNT = 300;
static constexpr int MODE_NAME_LENGTH = 100;

static constexpr int APP_PATH_SIZE = 1024;
static constexpr int LEVEL_SET_COUNT = 4;
static constexpr int LEVEL_SET_FOLDER_SIZE = 255;

class CAppState
{
public:
    // Window and device.
    HWND mainWindow = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    D3DSURFACE_DESC backBufferDesc = {};
    bool active = false;
    bool deviceLost = false;
    bool quitRequest = false;
    // Set by the graphics screen's apply; the frame then rebuilds the device in the chosen mode.
    bool rebuildRequest = false;
    // Frames per second, figured once a second while the editor runs (its overlay shows it).
    float fps = 0.0f;

    // Display choices and the mode list; the applied copies are what the device runs with.
    bool windowed = false;
    bool appliedWindowed = false;
    bool use32Bit = false;
    bool has32Bit = true;
    bool appliedHas32Bit = true;
    int modeIndex = 0;
    int appliedModeIndex = 0;
    UINT modeNumbers[MAX_DISPLAY_MODES] = {};
    int modeCount = 0, modeCount16 = 0, modeCount32 = 0;
    char modeNames[MODE_NAME_COUNT][MODE_NAME_LENGTH] = {};
    D3DDISPLAYMODE desktopMode = {};
    D3DDISPLAYMODE displayMode = {};
    UINT widthCorrection = 0, heightCorrection = 0;

    // The game.
    int gameState = GAME_STATE_CONSTRUCTED;
    char appDataPath[APP_PATH_SIZE] = {}; // ends with a backslash
    SPlayer players[MAX_PLAYERS] = {};
    int currentPlayer = -1;    // -1: none
    int lastPlayer = -1;       // highest slot in use, -1: none
    int rememberedPlayer = -1; // restored by the players screen's cancel
    int levelSet = 0;          // 0..3
    bool hasLevelSet2 = false, hasLevelSet3 = false, hasLevelSet4 = false;
    char levelSetFolders[LEVEL_SET_COUNT][LEVEL_SET_FOLDER_SIZE] = {};
    int editorEnabled = 0; // 0 or 1
    bool english = true;

    // Layout: the four layout scales, of the usable screen (the window's size corrections taken
    // off) by 1024x768 (the menu backdrop's) and by 800x600, and the interface's own, the menu's.
    float backdropScaleX = 1.0f, backdropScaleY = 1.0f;
    float layoutScale800X = 1.28f, layoutScale600Y = 1.28f;
    float menuBackAlpha = 240.0f;
    float uiScaleX = 1.0f, uiScaleY = 1.0f; // screen size / 1024x768
};

extern CAppState& g_app;
