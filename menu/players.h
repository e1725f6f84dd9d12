// The players screens: the players' entries, the create screen with the name typed on it, and
// the delete screen. Their callbacks are in menucallbacks.h.
#pragma once

class CMenu;
class CMenuItem;

static constexpr int PLAYER_NAME_LENGTH = 12; // typed characters

// The entry of that player on the players screen, after the entries before it.
void AddPlayerEntry(CMenu& menu, CMenuItem* playersScreen, int player);
// True while the create screen is the current screen.
bool CreateScreenShown();
// The character typed in this frame edits the name on the create screen.
void TypePlayerName();
// The name being typed with its blinking underscore, while the create screen is shown.
void DrawPlayerNameEntry(float frameTime);
