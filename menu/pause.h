// The pause menu over play or the editor, and the way back.
#pragma once

// Play or the editor: where the pause menu goes back to.
extern int g_pausedState;

// Play or the editor becomes the pause menu with its Resume item; the menu goes to its root
// screen when asked.
void PauseGame(bool menuToRoot);
// The end of a pause (its keys or the Resume item): camera back, the paused state again.
void ResumeGame();
// The main menu's Resume item shown (a paused game can go on) or hidden.
void ShowResumeButton(bool shown);
