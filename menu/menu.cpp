#include "menu/menu.h"

// Declared until the menu is built: nothing to set up yet.
CMenu::CMenu() {}
