// Every global game object, in construction order (destroyed in the reverse order at exit).
// Add each object's definition at its place in this order, with its include.
//   editor's block field, high-score table, arena, input object, laser towers, sound object,
//   bat, editor, ball manager, laser-beam manager, game's block field, game's mixers,
//   help page's mixers, game's bonuses, help page's bonuses, splinter bursts, explosion pool,
//   floating messages, application object, 2D kit.
#include "app/gameapp.h"
#include "editor/editor.h"
#include "engine/font.h"
#include "engine/gdifont.h"
#include "engine/input.h"
#include "engine/sound.h"
#include "fx/explosions.h"
#include "fx/messages.h"
#include "fx/splinters.h"
#include "game/balls.h"
#include "game/blockfield.h"
#include "game/bonuses.h"
#include "game/field.h"
#include "game/game.h"
#include "game/lasers.h"
#include "game/lasertowers.h"
#include "game/machine.h"
#include "game/mixers.h"
#include "menu/highscores.h"
#include "menu/menu.h"

// Pointers set at run time.
CAppBase* g_currentApp = nullptr;
CMenu* g_menu = nullptr;
CGdiFont* g_editorFont = nullptr;

// The current game is plain data, zero at start.
CGame g_game;

CBlockField g_editorField;
CHighScores g_highScores;
CField g_field;
CInput g_input;
CLaserTowers g_laserTowers;
CSound g_sound;
CMachine g_machine;
CEditor g_editor;
CBalls g_balls;
CLasers g_lasers;
CBlockField g_blockField;
CMixers g_mixers;
CMixers g_helpMixers;
CBonuses g_bonuses;
CBonuses g_helpBonuses;
CSplinterBursts g_splinters;
CExplosions g_explosions;
CMessages g_messages;
CGameApp g_gameApp;
CAppState& g_app = g_gameApp;
CFont g_font;

// The release of everything at window destruction, in its order.
void CGameApp::Cleanup()
{
    g_balls.Release();
    g_splinters.Release();
    g_blockField.Release();
    // The arena holds nothing to release.
    g_mixers.Release();
    g_machine.Release();
    g_laserTowers.Release();
    g_editor.Release();
    g_explosions.Release();
    g_lasers.Release();
    g_messages.Release();
    g_bonuses.Release();
    g_helpMixers.Release();
    g_helpBonuses.Release();
    g_font.ReleaseTextures();
    g_input.ReleaseMouse();
    g_input.ReleaseKeyboard();
    g_sound.Shutdown();
    if (g_editorFont)
    {
        g_editorFont->InvalidateDevice();
        g_editorFont->ReleaseGlyphTexture();
        delete g_editorFont;
        g_editorFont = nullptr;
    }
}
