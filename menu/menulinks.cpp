#include "menu/menulinks.h"

#include "app/gameapp.h"
#include "engine/input.h"
#include "engine/settings.h"
#include "engine/sound.h"

SMenuLinks g_menuLinks;

namespace
{
// Stand-ins until the bat keeps its control speeds: the values of sliders at 0.
float g_keySpeed = 100.0f;
float g_mouseSensitivity = 0.2f;

struct SInit
{
    SInit() { ResetMenuLinks(); }
} g_init;
} // namespace

void ResetMenuLinks()
{
    SMenuLinks& l = g_menuLinks;
    // Level flow, not built yet: nothing starts.
    l.startLevel = [] {};
    l.continueSavedGame = [] {};
    l.nextLevelPack = [] {};
    l.resumeGame = []
    {
        g_app.gameState = GAME_STATE_PLAY;
        g_input.SetMouseExclusive(true);
    };
    l.isGameOver = [] { return false; };
    l.setLevel = [](int) {};
    l.reloadHighScores = [] {};
    l.keySpeed = [] { return g_keySpeed; };
    l.mouseSensitivity = [] { return g_mouseSensitivity; };
    l.setKeySpeed = [](float speed, int) { g_keySpeed = speed; };
    l.setMouseSensitivity = [](float sensitivity, int) { g_mouseSensitivity = sensitivity; };
    l.saveSettings = [](const char* fileName) { return SaveSettings(fileName); };
    l.playSound = [](int index) { g_sound.Play(index, false, true); };
}
