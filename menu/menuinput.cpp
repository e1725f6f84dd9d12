// The mouse over the current screen (with slider dragging), keyboard focus and activation.
#include "engine/appstate.h"
#include "engine/font.h"
#include "engine/input.h"
#include "engine/sound.h"
#include "game/game.h"
#include "game/machine.h"
#include "menu/highscores.h"
#include "menu/menu.h"
#include "menu/menucallbacks.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr int SOUND_ACTIVATE = 24;
constexpr int SOUND_FOCUS = 25;

bool Inside(float value, float low, float high)
{
    return value >= low && value <= high;
}

// A sound effect from its start.
void PlayMenuSound(int index)
{
    g_sound.Play(index, false, true);
}
} // namespace

// The list is searched in order and the first match wins. This is more than a query: with button 0
// held over a slider's bar it also moves the knob and changes the volume or control setting.
CMenuItem* CMenu::HitTest(CMenuItem* screen)
{
    const float cx = g_input.GetAxis(1);
    const float cy = g_input.GetAxis(2);
    int row = 0;
    for (SPtrListNode* node = items->head; node; node = node->next)
    {
        CMenuItem* item = static_cast<CMenuItem*>(node->item);
        if (item->parent != screen || !item->visible)
            continue;
        // Rows count every drawn item, as the drawing places them.
        const int itemRow = row++;
        if (item->disabled || item->type == MENU_ITEM_HEADER)
            continue;

        if (item->type == MENU_ITEM_PICTURE || item->type == MENU_ITEM_LEVEL_CELL)
        {
            const float w = item->cellWidth == 0.0f ? 200.0f : item->cellWidth;
            const float h = item->cellWidth == 0.0f ? 150.0f : item->cellHeight;
            const bool over = item->x * scaleX < cx && cx < (item->x + w) * scaleX &&
                              item->y * scaleY < cy && cy < (item->y + h) * scaleY;
            if (!over)
                continue;
            // A locked cell ends the search, so nothing listed after it can be hit through it.
            if (item->type == MENU_ITEM_LEVEL_CELL && IsLockedCell(item))
                return nullptr;
            return item;
        }

        const float s = item->scale;
        const float top = TextScreenY(item, itemRow);
        if (!Inside(cy, top, top + 36.0f * s * scaleY))
            continue;
        const float c = item->centred ? 0.5f : 0.0f;

        if (item->type == MENU_ITEM_LIST)
        {
            if (Inside(cx, item->x * scaleX + offsetX,
                       (item->x + item->barX + (1.0f - c) * 150.0f * s) * scaleX + offsetX))
                return item;
            continue;
        }

        float left, right;
        if (item->growOnHover)
        {
            const float w = FontTextWidth(item->label);
            left = (item->x - c * w * s) * scaleX + offsetX;
            right = (item->x + (1.0f - c) * w * s) * scaleX + offsetX;
        }
        else
        {
            // With hitWidth and s at 1, a centred item reaches 220 to the left of x and 207.5 to
            // the right; one that is not centred runs from x to x + 415.
            left = (item->x - c * 440.0f * item->hitWidth * s) * scaleX + offsetX;
            right = (item->x + (1.0f - c) * 415.0f * item->hitWidth * s) * scaleX + offsetX;
        }
        if (item->type != MENU_ITEM_SLIDER)
        {
            if (item->type != MENU_ITEM_BUTTON && item->type != MENU_ITEM_BACK &&
                item->type != MENU_ITEM_PLAYER)
                continue;
            if (Inside(cx, left, right))
                return item;
            continue;
        }
        if (Inside(cx, left, right))
            return item;

        const float barWidth = static_cast<float>(g_font.sliderLength) * sliderLengthScale;
        const float barLeft = item->barX * scaleX + offsetX;
        if (!Inside(cx, barLeft, (item->barX + barWidth * s) * scaleX + offsetX))
            continue;
        // The held state is tested, not the click, so a drag goes on as long as the cursor stays
        // within the bar and its row.
        if (!g_input.IsButtonDown(0))
            return item;
        if (buttonWentDown)
            PlayMenuSound(SOUND_ACTIVATE);
        item->knobX = cx;
        // Undoes the drawing scale to get 0 to 1 along the bar: for a bar 200 wide starting at
        // 300, with both scales 1, a cursor at 350 gives 0.25 and a slider value of 25.
        const float fraction = (cx - barLeft) / barWidth / scaleX / s;
        item->sliderValue = 100.0f * fraction;
        const int percent = static_cast<int>(item->sliderValue);
        if (std::strcmp(item->label, Text(MENU_AUDIO, 1)) == 0)
        {
            g_sound.musicVolume = percent;
            g_sound.SetVolume(percent, true);
        }
        else if (std::strcmp(item->label, Text(MENU_AUDIO, 2)) == 0)
        {
            g_sound.soundVolume = percent;
            g_sound.SetVolume(percent, false);
        }
        else if (std::strcmp(item->label, Text(MENU_CONTROLS, 1)) == 0)
        {
            // Maps 0 to 1 onto 100 to 300, so 0.25 gives 150. The menu's loading turns the speed
            // back into a slider value with (speed - 100) * 0.5, here 25, so both formulas must
            // change together; the mouse range of 0.2 to 1 has the same kind of pair.
            g_machine.keySpeed = 100.0f + 200.0f * fraction;
            g_machine.keySpeedSlider = percent;
        }
        else if (std::strcmp(item->label, Text(MENU_CONTROLS, 2)) == 0)
        {
            g_machine.mouseSensitivity = 0.2f + 0.8f * fraction;
            g_machine.mouseSlider = percent;
        }
        return item;
    }
    return nullptr;
}

void CMenu::HandleInput()
{
    // Each query kind keeps one record for every caller, so each key and the click are asked
    // once per frame and the answers kept.
    buttonWentDown = g_input.IsButtonClicked(0);
    if (g_input.IsKeyPressed(DIK_UP) || g_input.IsKeyPressed(DIK_LEFT))
    {
        MoveFocus(currentScreen, false);
        // Stops UpdateHover from handing the focus back to a resting cursor; it lasts until the
        // mouse moves.
        keyboardMode = true;
        PlayMenuSound(SOUND_FOCUS);
        return;
    }
    if (g_input.IsKeyPressed(DIK_DOWN) || g_input.IsKeyPressed(DIK_RIGHT))
    {
        MoveFocus(currentScreen, true);
        keyboardMode = true;
        PlayMenuSound(SOUND_FOCUS);
        return;
    }
    const bool enter = g_input.IsKeyPressed(DIK_RETURN);
    // currentScreen is null on the root, so testing it first keeps a failed lookup from matching
    // the root.
    if (enter && currentScreen && currentScreen == FindItem(Text(MENU_PLAYERS, 1)))
        OnCreatePlayerOk();
    if (!enter && !buttonWentDown)
        return;
    if (g_game.gameOver)
        return;
    CMenuItem* item = GetFocusedItem(currentScreen, true, true);
    // A locked level cell takes no activation, whichever way it got the focus.
    if (!item || IsLockedCell(item))
        return;
    PlayMenuSound(SOUND_ACTIVATE);

    // A callback replaces the default action of the type, so a back button that has one does not
    // leave its screen unless the callback does it.
    if (item->callback)
    {
        if (item->type == MENU_ITEM_LEVEL_CELL)
        {
            int level = std::atoi(item->label);
            // atoi gives 0 for a label that does not start with a number, and this turns it into
            // level 1. The level is stored before the callback runs, so the callback already sees
            // it.
            if (level < 1 || level > 100)
                level = 1;
            g_game.level = static_cast<BYTE>(level);
        }
        item->callback();
        return;
    }
    switch (item->type)
    {
    case MENU_ITEM_PLAYER:
        ClearSelection();
        item->selected = true;
        break;
    case MENU_ITEM_BACK:
        // A back item's parent is the item that owns this screen, and that owner's parent is the
        // screen it sits on. From the options screen this gives null, the root.
        currentScreen = item->parent ? item->parent->parent : nullptr;
        break;
    case MENU_ITEM_LIST:
        NextListOption(item, item->valueText);
        break;
    default:
        if (HasChildren(item))
        {
            currentScreen = item;
            if (std::strcmp(item->label, Text(MENU_MAIN, 4)) == 0)
                g_highScores.Load(HIGH_SCORES_FILE, 0);
        }
        break;
    }
}

void CMenu::UpdateHover()
{
    const DIMOUSESTATE2& m = g_input.mouseState;
    if (m.lX != 0 || m.lY != 0 || m.lZ != 0)
        keyboardMode = false;
    if (keyboardMode)
        return;
    CMenuItem* hit = HitTest(currentScreen);
    CMenuItem* focused = GetFocusedItem(currentScreen, true, false);
    if (focused)
        focused->hovered = false;
    if (!hit)
    {
        // Forgetting the last item lets the focus sound play again when the cursor returns to it.
        lastHovered = nullptr;
        return;
    }
    hit->hovered = true;
    // The focus sound plays once for each item the cursor enters.
    if (hit != lastHovered)
    {
        lastHovered = hit;
        PlayMenuSound(SOUND_FOCUS);
    }
}
