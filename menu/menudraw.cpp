// Drawing of the current screen and the cursor's hover pulse.
#include "engine/appstate.h"
#include "engine/font.h"
#include "menu/menu.h"

#include <cmath>
#include <cstdlib>

namespace
{
constexpr D3DCOLOR WHITE = 0xFFFFFFFF;
constexpr float ROW_HEIGHT = 39.6f;
constexpr float PI = 3.14159265f;

// The product copies one byte into red, green and blue, so 130 (0x82) gives 0xFF828282. The
// argument has to stay within 0 to 255, since a larger one carries into the next channel.
D3DCOLOR Grey(int brightness)
{
    return 0xFF000000u | static_cast<D3DCOLOR>(brightness) * 0x010101u;
}
} // namespace

float CMenu::TextScreenY(const CMenuItem* item, int row) const
{
    // An x of exactly 0 marks a stacked item, which moves down one row height for each visible
    // item before it; with y 40 and row 2 it stands at 40 + 79.2 = 119.2 before scaling. Another
    // x, even 0.1, keeps the item at its own y.
    const float k = item->x == 0.0f ? 1.0f : 0.0f;
    return (item->y + k * static_cast<float>(row) * ROW_HEIGHT) * scaleY + offsetY;
}

void CMenu::Animate(float)
{
    bool hovered = false;
    for (SPtrListNode* node = items->head; node; node = node->next)
    {
        const CMenuItem* item = static_cast<CMenuItem*>(node->item);
        if (item->parent == currentScreen && item->visible && item->hovered)
            hovered = true;
    }
    g_font.cursorPulseActive = hovered;
}

void CMenu::Draw(float frameTime)
{
    pointerAngle += 2.75f * frameTime;
    int row = 0;
    for (SPtrListNode* node = items->head; node; node = node->next)
    {
        CMenuItem* item = static_cast<CMenuItem*>(node->item);
        if (item->parent != currentScreen || !item->visible)
            continue;
        // Pictures, cells and headers use up a row as well, so HitTest has to count in the same
        // way or stacked items would be drawn in one place and hit in another.
        const int itemRow = row++;
        const D3DCOLOR tint = item->disabled ? 0xFF888888 : WHITE;
        int brightness = item->hovered || item->selected ? 255 : 130;
        if (item->growOnHover)
            item->grow = item->selected                                    ? 0.04f
                         : item->hovered && item->type != MENU_ITEM_PLAYER ? 0.01f
                                                                           : 0.0f;
        const float screenY = TextScreenY(item, itemRow);
        const float textX = item->x * scaleX + offsetX;
        const float s = item->scale;

        switch (item->type)
        {
        case MENU_ITEM_PICTURE:
        {
            // A zero cellWidth selects both default sizes, so a cellHeight set without a width is
            // ignored. HitTest repeats this choice and must stay in step.
            const float w = item->cellWidth == 0.0f ? 200.0f : item->cellWidth;
            const float h = item->cellWidth == 0.0f ? 150.0f : item->cellHeight;
            g_font.DrawSpriteCell(g_font.linkPictures[item->hovered ? 0 : 1], item->x * scaleX,
                                  item->y * scaleY, scaleX, scaleY, WHITE, w, h, item->cellColumn,
                                  item->cellRow);
            continue;
        }
        case MENU_ITEM_LEVEL_CELL:
        {
            const bool locked = IsLockedCell(item);
            // Hover alone gives 170, so a selected cell at 255 still stands out from the one under
            // the cursor; the others stay at 130.
            if (brightness == 255 && !item->selected)
                brightness = 170;
            const float w = item->cellWidth == 0.0f ? 200.0f : item->cellWidth;
            const float h = item->cellWidth == 0.0f ? 150.0f : item->cellHeight;
            // data holds the address of a texture slot, so the texture is looked up again at each
            // draw. The null test is for an item without a slot.
            g_font.DrawSpriteCell(item->data ? *item->data : nullptr, item->x * scaleX,
                                  item->y * scaleY, scaleX, scaleY,
                                  locked ? 0xFF3C3C3C : Grey(brightness), w, h, item->cellColumn,
                                  item->cellRow);
            if (locked)
                g_font.DrawSpriteCell(g_font.lock, (item->x - 15.0f) * scaleX, item->y * scaleY,
                                      scaleX, scaleY, WHITE, w, h, 0, 0);
            g_font.DrawText(item->label, (w * 0.82f + item->x) * scaleX,
                            (h * 0.7f + item->y) * scaleY, true, s * scaleX, s * scaleY, WHITE);
            continue;
        }
        case MENU_ITEM_HEADER:
            g_font.DrawText(item->label, textX, screenY, item->centred, s * scaleX, s * scaleY,
                            WHITE);
            continue;
        default:
            break;
        }

        if ((item->type == MENU_ITEM_BUTTON || item->type == MENU_ITEM_BACK ||
             item->type == MENU_ITEM_PLAYER) &&
            !item->growOnHover)
        {
            const float panelX = (item->x - 100.0f) * scaleX + offsetX;
            if (item->hovered)
            {
                // Both pointers are scaled by scaleY on each axis and stay square when the two
                // scales differ. The left one therefore steps back 50 * scaleY, its own drawn
                // width, and its angle PI - 2 * pointerAngle makes it turn against the right one.
                g_font.DrawSpriteCellRotated(g_font.pointer, panelX + 200.0f * scaleX,
                                             screenY - 5.2f * scaleY, scaleY, scaleY, tint, 50, 50,
                                             0, 0, 2.0f * pointerAngle);
                g_font.DrawSpriteCellRotated(g_font.pointer, panelX - 50.0f * scaleY,
                                             screenY - 5.2f * scaleY, scaleY, scaleY, tint, 50, 50,
                                             0, 0, PI - 2.0f * pointerAngle);
            }
            g_font.DrawPanel(item->hovered, panelX, screenY, scaleX, scaleY, tint);
        }
        if (item->type == MENU_ITEM_SLIDER || item->type == MENU_ITEM_LIST)
        {
            g_font.DrawSprite(item->hovered ? g_font.secondListPanel : g_font.listPanel,
                              156.0f * scaleX, screenY, scaleX, 0.8f * scaleY, tint);
            // barX has two meanings: a slider's bar starts at barX itself, a list's value at x +
            // barX. knobX is passed unscaled because HitTest stores the cursor's screen x in it.
            if (item->type == MENU_ITEM_SLIDER)
                g_font.DrawScrollBar(item->barX * scaleX + offsetX, screenY + 13.0f * s * scaleY,
                                     item->knobX, 0.0f, WHITE, s * sliderLengthScale * scaleX,
                                     s * sliderLengthScale * scaleY);
            else
                g_font.DrawText(item->valueText, (item->barX + item->x) * scaleX + offsetX,
                                screenY + 3.96f * s * scaleY, false, s * scaleX, s * scaleY,
                                0xFFFFFF7F);
        }
        if (item->growOnHover)
        {
            // HitTest measures the label without this growth, so the hit width does not change as
            // the label swells.
            const float g = s + item->grow;
            g_font.DrawText(item->label, textX, screenY + 3.96f * s * scaleY, item->centred,
                            g * scaleX, g * scaleY, brightness == 255 ? 0xFFFFFF96 : WHITE);
        }
        else
        {
            const float f = g_app.english ? 0.9f : 0.86f;
            g_font.DrawText(item->label, textX, screenY + 6.48f * s * scaleY, item->centred,
                            f * s * scaleX, f * s * scaleY, WHITE);
        }
    }
}
