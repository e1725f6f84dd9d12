// The menu: every item of every screen in one list, the texts of the menu file, layout,
// drawing, hit testing, keyboard focus and option lists.
#pragma once

#include "engine/ptrlist.h"
#include "game/gamemenus.h"
#include "platform/d3d9/d3d9.h"

enum EMenuItemType
{
    MENU_ITEM_BUTTON = 1,
    MENU_ITEM_BACK = 2,
    MENU_ITEM_LIST = 4,
    MENU_ITEM_SLIDER = 8,
    MENU_ITEM_HEADER = 16,
    MENU_ITEM_LEVEL_CELL = 32,
    MENU_ITEM_PLAYER = 64,
    MENU_ITEM_PICTURE = 128,
};

typedef void (*MenuCallback)();

static constexpr int MENU_LABEL_SIZE = 256;
static constexpr int MENU_TEXT_SIZE = 255;
static constexpr int MENU_SECTION_ITEMS = 25;

// The sections of the menu file, in the order of the text table.
enum EMenuSection
{
    MENU_MAIN,
    MENU_LAST_GAME,
    MENU_CONTINUE_GAME,
    MENU_LEVELS_1,
    MENU_LEVELS_2,
    MENU_LEVELS_3,
    MENU_LEVELS_4,
    MENU_LEVELS_5,
    MENU_OPTIONS,
    MENU_HIGH_SCORES,
    MENU_GRAPHICS,
    MENU_FULLSCREEN,
    MENU_AUDIO,
    MENU_CONTROLS,
    MENU_EXIT,
    MENU_PLAYERS,
    MENU_CREATE,
    MENU_DELETE,
    MENU_CREATE_INFO,
    MENU_APPLY,
    MENU_LEVELS_PACK,
    MENU_HELP_CONTROLS,
    MENU_HELP_BONUSES_1,
    MENU_HELP_BONUSES_2,
    MENU_HELP_BONUSES_3,
    MENU_HELP_FEATURES,
    MENU_HELP_BLOCKS,
    MENU_HELP_CREDITS,
    MENU_SECTION_COUNT
};

extern const char* const g_menuSectionNames[MENU_SECTION_COUNT];

struct SMenuTextSection
{
    char header[MENU_TEXT_SIZE];
    char items[MENU_SECTION_ITEMS][MENU_TEXT_SIZE]; // items[0] is item_1
};

class CMenuItem;

class CMenuItemBase
{
public:
    virtual ~CMenuItemBase();

    IDirect3DTexture9** data;
    float x, y;
    float scale;
    float grow;
    float hitWidth;
    int id;
    int childCount;
    bool disabled;
    bool centred;
    bool visible;
    EMenuItemType type;
    bool hovered;
    bool selected;
    char label[MENU_LABEL_SIZE];
    MenuCallback callback;
    CMenuItem* parent;
    float cellWidth, cellHeight;
    int cellColumn, cellRow;
    bool growOnHover;
    float barX;
    char valueText[MENU_LABEL_SIZE];
    CPtrList* options; // texts not owned
};

class CMenuItem : public CMenuItemBase
{
public:
    // Sets the disabled flag and drops the focus.
    CMenuItem* SetDisabled(bool flag);

    float sliderValue; // 0..100
    float knobX;       // screen pixels
};

// The menu; while it exists it is the world's menus (g_gameMenus).
class CMenu final : public CGameMenus
{
public:
    CMenu();
    ~CMenu();

    // The continue screen: next set and end game, or when every set is complete only the way
    // to the high scores.
    void ShowContinueScreen(bool everySetComplete) override;

    void AddItem(const char* label, CMenuItem* parent, MenuCallback callback, EMenuItemType type,
                 float sliderValue, float x, float y, float scale, bool centred,
                 IDirect3DTexture9** data);
    void AddGrowItem(const char* label, CMenuItem* parent, MenuCallback callback,
                     EMenuItemType type, float sliderValue, float x, float y, float scale,
                     bool centred, IDirect3DTexture9** data, bool growOnHover);
    void AddCellItem(const char* label, CMenuItem* parent, MenuCallback callback,
                     EMenuItemType type, float sliderValue, float x, float y, float scale,
                     bool centred, IDirect3DTexture9** data, float cellWidth, float cellHeight,
                     int cellColumn, int cellRow);
    void AddListOption(CMenuItem* item, const char* option);
    void NextListOption(CMenuItem* item, const char* current);

    CMenuItem* FindItem(const char* label) const;
    CMenuItem* FindItemById(int id) const;
    CMenuItem* FindPlayerItemById(int id) const;
    void SetScreen(const char* label);
    void ClearSelection();
    void ClearHover();
    bool RemovePlayerItem(CMenuItem* screen);
    int GetSelectedPlayerId(CMenuItem* screen) const;
    int GetFirstPlayerId(CMenuItem* screen) const;

    void Draw(float frameTime);
    void Animate(float frameTime);
    CMenuItem* HitTest(CMenuItem* screen);
    CMenuItem* GetFocusedItem(CMenuItem* screen, bool first, bool hoveredOnly) const;
    void MoveFocus(CMenuItem* screen, bool forward);
    void UpdateSliderKnobs();

    void HandleInput();
    void UpdateHover();

    // Reads the menu file of the language and builds every screen; true.
    bool Load();

    // The layout values of a display of that size (the window's height correction already
    // taken off the height).
    void SetLayout(float width, float usableHeight);

    // Helpers shared by the drawing and the hit test.
    // Screen y of a text item drawn at that row.
    float TextScreenY(const CMenuItem* item, int row) const;
    // A level cell whose number is not positive or above the current player's best level.
    bool IsLockedCell(const CMenuItem* item) const;
    bool IsFocusable(const CMenuItem* item, const CMenuItem* screen) const;
    bool HasChildren(const CMenuItem* item) const;
    const char* Text(int section, int item) const; // item 0 is the header

    float sliderLengthScale;
    int itemCount;
    bool keyboardMode;
    CPtrList* items;
    SMenuTextSection texts[MENU_SECTION_COUNT];
    CMenuItem* currentScreen;
    float scaleX, scaleY;
    float offsetX, offsetY;

    // Kept beside the menu: the spinning pointer's angle, the item that last took the focus
    // (for the focus sound), the root counters of the three adding operations, and whether
    // mouse button 0 went down in this frame (read once by HandleInput).
    float pointerAngle;
    CMenuItem* lastHovered;
    int rootCount, growRootCount, cellRootCount;
    bool buttonWentDown;
    CMenuItem* lastAdded;

private:
    CMenuItem* NewItem(const char* label, CMenuItem* parent, MenuCallback callback,
                       EMenuItemType type, float sliderValue, float x, float y, float scale,
                       bool centred, IDirect3DTexture9** data, int& rootCounter);
    CMenuItem* FirstFocusable(CMenuItem* screen, bool first, bool skipLocked) const;
};

// Made by the entry function; the one menu of the game.
extern CMenu* g_menu;
