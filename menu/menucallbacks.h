// The menu's own callbacks that the menu tree registers on its items; the level flow's
// (StartLevel, OnContinueSavedGame, OnNextLevelPack) are the world's.
#pragma once

// Root screen and the way into play or out of the program.
void OnPlay();
void OnPlayNew();
void OnResume();
void OnQuit();
void OnWebLink();
void OnBackToMain();
// Players screens.
void OnOpenPlayers();
void OnCreatePlayer();
void OnDeletePlayer();
void OnPlayersOk();
void OnPlayersCancel();
void OnPlayerEntry();
void OnCreatePlayerOk();
void OnCreatePlayerCancel();
void OnDeletePlayerOk();
// Level sets and level pages.
void OnLevelPack1();
void OnLevelPack2();
void OnLevelPack3();
void OnLevelPack4();
void OnLevelCell();
// The page of the current set that holds the player's level, with that level selected.
void ShowLevelPage();
// Options.
void OnGraphicsApply();
void OnGraphicsCancel();
void UpdateDisplayLayout();
// High scores.
void OnEndGame();
// Level editor.
void OnStartEditor();
