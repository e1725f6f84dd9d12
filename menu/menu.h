// The menu object.
#pragma once

class CMenu
{
public:
    CMenu();
};

// Made by the entry function; the one menu of the game.
extern CMenu* g_menu;
