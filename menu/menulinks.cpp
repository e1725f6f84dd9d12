/*
 * Keeps one global table of calls from the menu into the game, the bat, the settings and the
 * sound, filled by ResetMenuLinks at program start through a static object and again whenever it
 * is called.
 */
#include "menu/menulinks.h"

#include "engine/sound.h"
#include "game/game.h"
#include "game/machine.h"
#include "game/settings.h"

SMenuLinks g_menuLinks;

namespace
{
// The table is defined above this object, and globals of one source file are constructed in order,
// so it exists before it is filled.
struct SInit
{
    SInit() { ResetMenuLinks(); }
} g_init;
} // namespace

void ResetMenuLinks()
{
    SMenuLinks& l = g_menuLinks;
    l.startLevel = StartLevel;
    l.continueSavedGame = OnContinueSavedGame;
    l.nextLevelPack = OnNextLevelPack;
    l.isGameOver = [] { return g_game.gameOver; };
    l.setLevel = [](int level) { g_game.level = static_cast<BYTE>(level); };
    // The high-score table is not built yet.
    l.reloadHighScores = [] {};
    l.keySpeed = [] { return g_machine.keySpeed; };
    l.mouseSensitivity = [] { return g_machine.mouseSensitivity; };
    l.setKeySpeed = [](float speed, int percent)
    {
        g_machine.keySpeed = speed;
        g_machine.keySpeedSlider = percent;
    };
    l.setMouseSensitivity = [](float sensitivity, int percent)
    {
        g_machine.mouseSensitivity = sensitivity;
        g_machine.mouseSlider = percent;
    };
    l.saveSettings = [](const char* fileName) { return SaveSettings(fileName); };
    l.playSound = [](int index) { g_sound.Play(index, false, true); };
}
