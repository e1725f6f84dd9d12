// Calls from the menu into the game world, the bat, the high scores and the settings file.
// Each entry starts as the owner's call, or as a neutral stand-in while the owner is not built;
// tests replace entries with recorders and ResetMenuLinks puts them back.
#pragma once

#include <functional>

struct SMenuLinks
{
    // Level flow.
    std::function<void()> startLevel;
    std::function<void()> continueSavedGame;
    std::function<void()> nextLevelPack;
    std::function<bool()> isGameOver;
    std::function<void(int level)> setLevel;
    // The high-score table read again from its file with no new score.
    std::function<void()> reloadHighScores;
    // The bat's control speeds and their slider percents.
    std::function<float()> keySpeed;
    std::function<float()> mouseSensitivity;
    std::function<void(float speed, int percent)> setKeySpeed;
    std::function<void(float sensitivity, int percent)> setMouseSensitivity;
    std::function<bool(const char* fileName)> saveSettings;
    // A sound effect from its start.
    std::function<void(int index)> playSound;
};

extern SMenuLinks g_menuLinks;

void ResetMenuLinks();
