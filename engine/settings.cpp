#include "engine/settings.h"

#include "app/gameapp.h"

// Declared until the settings file is read and written: the game starts with its built-in
// defaults, as when no settings file exists.
bool LoadSettings(const char* fileName)
{
    g_app.modeIndex = 0;
    return false;
}

bool LoadOldSettings(const char* fileName)
{
    g_app.modeIndex = 0;
    return false;
}

bool SaveSettings(const char* fileName)
{
    return false;
}
