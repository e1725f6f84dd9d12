// What the world asks of the menus above it. The menus implement it and register themselves
// while they exist; without them (the world alone) a request does nothing.
#pragma once

class CGameMenus
{
public:
    // The continue screen after the last level of a set: the next set and the end of the game,
    // or only the way to the high scores when every present set is complete.
    virtual void ShowContinueScreen(bool everySetComplete) = 0;

protected:
    ~CGameMenus() = default;
};

// The menus of the running game; null while there are none.
extern CGameMenus* g_gameMenus;
