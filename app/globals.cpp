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
#include "game/blockfield.h"
#include "menu/menu.h"

// Pointers set at run time.
CAppBase* g_currentApp = nullptr;
CMenu* g_menu = nullptr;
CGdiFont* g_editorFont = nullptr;

CBlockField g_editorField;
CInput g_input;
CSound g_sound;
CEditor g_editor;
CBlockField g_blockField;
CGameApp g_app;
CFont g_font;
