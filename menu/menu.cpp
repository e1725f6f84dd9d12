/*
 * Keeps every item of every screen in one list, where a screen is simply an item and its contents
 * are the items whose parent points at it; a null screen stands for the root. The three adding
 * calls go through NewItem, which fills the item, gives it its id and appends it, so list order is
 * also the order of lookups and of keyboard focus. Focus is the hovered flag on the items
 * themselves, which GetFocusedItem reads and MoveFocus passes on. The menu owns the items and
 * their option lists, but not the option texts.
 */
#include "menu/menu.h"

#include "engine/appstate.h"
#include "engine/font.h"

#include <cstdlib>
#include <cstring>
#include <new>

// Indexed by EMenuSection, so both must keep the same order: MENU_OPTIONS is 8 and "options"
// stands at index 8. A name left out would shift those after it and leave a null pointer at the
// end.
const char* const g_menuSectionNames[MENU_SECTION_COUNT] = {
    "main",          "last_game",     "continue_game",  "levels_1",       "levels_2",
    "levels_3",      "levels_4",      "levels_5",       "options",        "high_scores",
    "graphics",      "fullscreen",    "audio",          "controls",       "exit",
    "players",       "create",        "delete",         "create_info",    "apply",
    "levels_pack",   "help_controls", "help_bonuses_1", "help_bonuses_2", "help_bonuses_3",
    "help_features", "help_blocks",   "help_credits",
};

namespace
{
// Frees the nodes of an option list; the texts belong to others.
void FreeOptions(CPtrList* options)
{
    if (!options)
        return;
    // DeleteAll frees what the nodes point at too, so the pointers are cleared first to keep the
    // borrowed texts out of it.
    for (SPtrListNode* node = options->head; node; node = node->next)
        node->item = nullptr;
    options->DeleteAll();
    delete options;
}

// Cuts the text to size - 1 characters and always ends it with a zero; null gives an empty string.
// The size must be at least 1, and the two buffers must not overlap because of memcpy.
void CopyText(char* to, const char* from, size_t size)
{
    size_t n = from ? std::strlen(from) : 0;
    if (n > size - 1)
        n = size - 1;
    if (n)
        std::memcpy(to, from, n);
    to[n] = 0;
}

CMenuItem* ItemOf(const SPtrListNode* node)
{
    return static_cast<CMenuItem*>(node->item);
}
} // namespace

CMenuItemBase::~CMenuItemBase()
{
    FreeOptions(options);
    options = nullptr;
}

// Focus is dropped on enabling as well as on disabling. Returns the item itself, so the call can
// be chained.
CMenuItem* CMenuItem::SetDisabled(bool flag)
{
    disabled = flag;
    hovered = false;
    return this;
}

CMenu::CMenu()
    : sliderLengthScale(0.6f), itemCount(0), keyboardMode(false), items(new CPtrList),
      currentScreen(nullptr), scaleX(1.0f), scaleY(1.0f), offsetX(0.0f), offsetY(0.0f),
      pointerAngle(0.0f), lastHovered(nullptr), rootCount(0), growRootCount(0), cellRootCount(0),
      buttonWentDown(false), lastAdded(nullptr)
{
    // Until the menu file is read, Text returns empty strings instead of stray memory.
    std::memset(texts, 0, sizeof texts);
    g_gameMenus = this;
}

CMenu::~CMenu()
{
    // Another menu may have registered itself since; its pointer must stay.
    if (g_gameMenus == this)
        g_gameMenus = nullptr;
    // The list frees items as raw storage, so each item's own destructor runs first.
    for (SPtrListNode* node = items->head; node; node = node->next)
        ItemOf(node)->~CMenuItem();
    items->DeleteAll();
    delete items;
}

// Plain new leaves the fields of a CMenuItem undefined, so each one has to be set here; a field
// added to the class needs its line too.
CMenuItem* CMenu::NewItem(const char* label, CMenuItem* parent, MenuCallback callback,
                          EMenuItemType type, float sliderValue, float x, float y, float scale,
                          bool centred, IDirect3DTexture9** data, int& rootCounter)
{
    CMenuItem* item = new CMenuItem;
    SPtrListNode* node = new SPtrListNode{item, nullptr};
    item->sliderValue = 0.0f;
    item->knobX = 0.0f;
    item->barX = 0.0f;
    item->options = nullptr;
    // Only sliders keep the value passed in, and only lists get an option list; AddListOption and
    // NextListOption ignore items without one.
    if (type == MENU_ITEM_SLIDER)
    {
        item->sliderValue = sliderValue;
        item->barX = 110.0f;
    }
    else if (type == MENU_ITEM_LIST)
    {
        item->options = new CPtrList;
        item->barX = 300.0f;
    }
    CopyText(item->label, label, sizeof item->label);
    item->valueText[0] = 0;
    item->callback = callback;
    item->type = type;
    item->x = x;
    item->y = y;
    item->scale = scale;
    item->centred = centred;
    item->data = data;
    item->parent = parent;
    item->grow = 0.0f;
    item->disabled = false;
    item->hovered = false;
    item->selected = false;
    item->visible = true;
    item->growOnHover = false;
    item->cellWidth = item->cellHeight = 0.0f;
    item->cellColumn = item->cellRow = 0;
    item->childCount = 0;

    const size_t length = std::strlen(item->label);
    // The width goes by the length of the label: "7" gets 0.115, "12" gets 0.23, and four or more
    // characters, or none, get 0.46.
    item->hitWidth = length >= 4 || length == 0 ? 0.46f : length >= 2 ? 0.23f : 0.115f;
    // A child's id is its parent's with a digit appended: the third child of item 22 becomes 223.
    // Level cells get 0 and leave childCount alone, so cells on a page do not shift the ids of its
    // buttons. Root items count on the counter of the adding call used, so each of the three
    // series starts at 1.
    if (type == MENU_ITEM_LEVEL_CELL)
        item->id = 0;
    else if (!parent)
        item->id = ++rootCounter;
    else
        item->id = parent->id * 10 + ++parent->childCount;

    items->Append(node);
    ++itemCount;
    lastAdded = item;
    return item;
}

void CMenu::AddItem(const char* label, CMenuItem* parent, MenuCallback callback, EMenuItemType type,
                    float sliderValue, float x, float y, float scale, bool centred,
                    IDirect3DTexture9** data)
{
    NewItem(label, parent, callback, type, sliderValue, x, y, scale, centred, data, rootCount);
}

void CMenu::AddGrowItem(const char* label, CMenuItem* parent, MenuCallback callback,
                        EMenuItemType type, float sliderValue, float x, float y, float scale,
                        bool centred, IDirect3DTexture9** data, bool growOnHover)
{
    NewItem(label, parent, callback, type, sliderValue, x, y, scale, centred, data, growRootCount)
        ->growOnHover = growOnHover;
}

void CMenu::AddCellItem(const char* label, CMenuItem* parent, MenuCallback callback,
                        EMenuItemType type, float sliderValue, float x, float y, float scale,
                        bool centred, IDirect3DTexture9** data, float cellWidth, float cellHeight,
                        int cellColumn, int cellRow)
{
    CMenuItem* item = NewItem(label, parent, callback, type, sliderValue, x, y, scale, centred,
                              data, cellRootCount);
    item->cellWidth = cellWidth;
    item->cellHeight = cellHeight;
    item->cellColumn = cellColumn;
    item->cellRow = cellRow;
}

// The list keeps the pointer, not a copy, so the text must outlive the item. The option added last
// becomes the value shown.
void CMenu::AddListOption(CMenuItem* item, const char* option)
{
    if (!item || !item->options || !option)
        return;
    item->options->Append(new SPtrListNode{const_cast<char*>(option), nullptr});
    CopyText(item->valueText, option, sizeof item->valueText);
}

// Shows the option after the one equal to current, going from the last back to the first. When
// none is equal, the value shown stays as it is.
void CMenu::NextListOption(CMenuItem* item, const char* current)
{
    if (!item || !item->options || !current)
        return;
    for (SPtrListNode* node = item->options->head; node; node = node->next)
    {
        if (std::strcmp(static_cast<const char*>(node->item), current) != 0)
            continue;
        const SPtrListNode* next = node->next ? node->next : item->options->head;
        // The value text may be the very text compared: copy through a buffer.
        char option[MENU_LABEL_SIZE];
        CopyText(option, static_cast<const char*>(next->item), sizeof option);
        CopyText(item->valueText, option, sizeof item->valueText);
        return;
    }
}

// Exact, case-sensitive match; of several items with the same label, the one added first is
// returned.
CMenuItem* CMenu::FindItem(const char* label) const
{
    if (!label)
        return nullptr;
    for (SPtrListNode* node = items->head; node; node = node->next)
        if (std::strcmp(ItemOf(node)->label, label) == 0)
            return ItemOf(node);
    return nullptr;
}

CMenuItem* CMenu::FindItemById(int id) const
{
    for (SPtrListNode* node = items->head; node; node = node->next)
        if (ItemOf(node)->id == id)
            return ItemOf(node);
    return nullptr;
}

CMenuItem* CMenu::FindPlayerItemById(int id) const
{
    for (SPtrListNode* node = items->head; node; node = node->next)
        if (ItemOf(node)->type == MENU_ITEM_PLAYER && ItemOf(node)->id == id)
            return ItemOf(node);
    return nullptr;
}

void CMenu::SetScreen(const char* label)
{
    // A null screen is the root, and an unknown label leads there too. The empty label is caught
    // before the search, which could otherwise stop at an item without a label.
    currentScreen = label && label[0] ? FindItem(label) : nullptr;
}

void CMenu::ClearSelection()
{
    for (SPtrListNode* node = items->head; node; node = node->next)
        ItemOf(node)->selected = false;
}

void CMenu::ClearHover()
{
    for (SPtrListNode* node = items->head; node; node = node->next)
        ItemOf(node)->hovered = false;
}

// Takes away one player item per call, the first on that screen; to clear the screen, call it
// until it returns false.
bool CMenu::RemovePlayerItem(CMenuItem* screen)
{
    for (SPtrListNode* node = items->head; node; node = node->next)
    {
        CMenuItem* item = ItemOf(node);
        if (item->parent != screen || item->type != MENU_ITEM_PLAYER)
            continue;
        // The item is about to go, so the pointer kept for the focus sound must not outlive it.
        if (lastHovered == item)
            lastHovered = nullptr;
        item->~CMenuItem();
        items->Remove(node);
        return true;
    }
    return false;
}

// 0 means no selection; it cannot be mistaken for a player, since NewItem gives 0 to level cells
// alone.
int CMenu::GetSelectedPlayerId(CMenuItem* screen) const
{
    for (SPtrListNode* node = items->head; node; node = node->next)
    {
        const CMenuItem* item = ItemOf(node);
        if (item->parent == screen && item->type == MENU_ITEM_PLAYER && item->selected)
            return item->id;
    }
    return 0;
}

int CMenu::GetFirstPlayerId(CMenuItem* screen) const
{
    for (SPtrListNode* node = items->head; node; node = node->next)
    {
        const CMenuItem* item = ItemOf(node);
        if (item->parent == screen && item->type == MENU_ITEM_PLAYER)
            return item->id;
    }
    return 0;
}

// Item positions are laid out for 1024 x 768, where both scales are 1 and the offsets are 512 and
// about 301. Knob positions depend on these values, so UpdateSliderKnobs has to run again after a
// change.
void CMenu::SetLayout(float width, float usableHeight)
{
    scaleX = width / 1024.0f;
    scaleY = usableHeight / 768.0f;
    offsetX = width / 2.0f;
    offsetY = usableHeight * 0.39215687f;
}

void CMenu::UpdateSliderKnobs()
{
    for (SPtrListNode* node = items->head; node; node = node->next)
    {
        CMenuItem* item = ItemOf(node);
        if (item->type != MENU_ITEM_SLIDER)
            continue;
        // With value 50, scale 1, a slider length of 200 and a length scale of 0.6, the knob is 60
        // past barX 110; on a 1024-wide display that is 170 + 512 = 682.
        item->knobX = (item->sliderValue * 0.01f * item->scale *
                           static_cast<float>(g_font.sliderLength) * sliderLengthScale +
                       item->barX) *
                          scaleX +
                      offsetX;
    }
}

// Items count from 1, so item 1 is items[0] and 25 is the last. Out of range gives "", never null,
// and SetScreen takes that as the root.
const char* CMenu::Text(int section, int item) const
{
    if (section < 0 || section >= MENU_SECTION_COUNT || item < 0 || item > MENU_SECTION_ITEMS)
        return "";
    return item == 0 ? texts[section].header : texts[section].items[item - 1];
}

bool CMenu::HasChildren(const CMenuItem* item) const
{
    for (SPtrListNode* node = items->head; node; node = node->next)
        if (ItemOf(node)->parent == item)
            return true;
    return false;
}

bool CMenu::IsLockedCell(const CMenuItem* item) const
{
    if (item->type != MENU_ITEM_LEVEL_CELL)
        return false;
    const int level = std::atoi(item->label);
    // Without a valid player or level set the best level stays 0, which locks every cell.
    int best = 0;
    if (g_app.currentPlayer >= 0 && g_app.currentPlayer < MAX_PLAYERS && g_app.levelSet >= 0 &&
        g_app.levelSet < LEVEL_SET_COUNT)
        best = g_app.players[g_app.currentPlayer].bestLevel[g_app.levelSet];
    return level <= 0 || level > best;
}

// Locked level cells pass this test; callers that must skip them ask IsLockedCell as well.
bool CMenu::IsFocusable(const CMenuItem* item, const CMenuItem* screen) const
{
    return item->parent == screen && item->type != MENU_ITEM_HEADER && item->visible &&
           !item->disabled;
}

CMenuItem* CMenu::FirstFocusable(CMenuItem* screen, bool first, bool skipLocked) const
{
    CMenuItem* found = nullptr;
    for (SPtrListNode* node = items->head; node; node = node->next)
    {
        CMenuItem* item = ItemOf(node);
        if (!IsFocusable(item, screen) || (skipLocked && IsLockedCell(item)))
            continue;
        // With first false the loop runs on to the end, so the last match is returned.
        found = item;
        if (first)
            break;
    }
    return found;
}

// Returns the hovered item of the screen or, unless hoveredOnly is set, a candidate that is not
// hovered. Callers tell the two apart by the hovered flag, and the candidate may be a locked cell.
CMenuItem* CMenu::GetFocusedItem(CMenuItem* screen, bool first, bool hoveredOnly) const
{
    for (SPtrListNode* node = items->head; node; node = node->next)
    {
        CMenuItem* item = ItemOf(node);
        if (item->hovered && IsFocusable(item, screen))
            return item;
    }
    if (hoveredOnly)
        return nullptr;
    CMenuItem* item = FirstFocusable(screen, first, false);
    if (item)
        item->hovered = false;
    return item;
}

void CMenu::MoveFocus(CMenuItem* screen, bool forward)
{
    CMenuItem* from = GetFocusedItem(screen, true, false);
    if (!from)
        return;
    if (!from->hovered)
    {
        // No focus yet: the first item that can take it (a locked level cell cannot).
        CMenuItem* start = IsLockedCell(from) ? FirstFocusable(screen, true, true) : from;
        if (start)
            start->hovered = true;
        return;
    }
    // Cleared before the search, so that two items are not left in focus; if this is the only item
    // that can take it, the wrap below gives it back.
    from->hovered = false;

    // The items of the list in order, to walk either way from the focused one.
    CMenuItem* next = nullptr;
    if (forward)
    {
        bool passed = false;
        for (SPtrListNode* node = items->head; node && !next; node = node->next)
        {
            CMenuItem* item = ItemOf(node);
            if (item == from)
                passed = true;
            else if (passed && IsFocusable(item, screen) && !IsLockedCell(item))
                next = item;
        }
    }
    else
    {
        // Each match before the focused item replaces the one before, so the nearest one remains
        // when the loop stops.
        for (SPtrListNode* node = items->head; node; node = node->next)
        {
            CMenuItem* item = ItemOf(node);
            if (item == from)
                break;
            if (IsFocusable(item, screen) && !IsLockedCell(item))
                next = item;
        }
    }
    // Nothing further that way, so the focus wraps: of A, B and C, forward from C leads to A and
    // backward from A to C.
    if (!next)
        next = FirstFocusable(screen, forward, true);
    if (next)
        next->hovered = true;
}
