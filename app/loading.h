// The loading sequence's own reading: "levels.ini" (level-set folders, their presence, the delay
// after a level, the language) and the text tables of the language's text file.
#pragma once

#include "app/gameapp.h"

// Default folder of every level set.
static constexpr const char* LEVEL_SET_DEFAULT_FOLDER = "levels\\";

// A level-set folder stays inside the game folder: relative, without a ".." component.
bool IsLevelSetFolderInside(const char* folder);

// The "general" keys of "<startDir>\data\levels.ini" into the app and the current game, then the
// presence test of sets 2 to 4 below startDir. The current folder is startDir afterwards.
void ReadLevelSets(CAppState& app, const char* startDir);

// The language key of "<startDir>\data\levels.ini": true for English.
bool ReadLanguage(const char* startDir);

// Every text table of the current game from "<startDir>\data\text.ini" (English) or
// "text_rus.ini".
void ReadTextTables(const char* startDir, bool english);

// The bat's control speeds from a stored file's sliders; without a file both volumes are 93.
void ApplyStoredControls(bool settingsLoaded);

// The intro's fading loading screen, drawn into the open frame at the given brightness.
void DrawIntroScreen(int brightness);
