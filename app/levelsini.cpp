// "levels.ini" and the text tables of the language's text file.
#include "app/loading.h"

#include "game/game.h"
#include "platform/win32/win32.h"

#include <cstdio>
#include <cstring>

namespace
{

// The extra 32 characters hold the separators, fixed names such as \data\text_rus.ini and the
// ending zero.
static constexpr int PATH_SIZE = APP_PATH_SIZE + LEVEL_SET_FOLDER_SIZE + 32;

void DataFile(char* path, size_t size, const char* startDir, const char* name)
{
    snprintf(path, size, "%s\\data\\%s", startDir, name);
}

// The current directory belongs to the whole process, so each caller sets it back to startDir
// after reading.
void EnterDataFolder(const char* startDir)
{
    char data[PATH_SIZE];
    snprintf(data, sizeof data, "%s\\data", startDir);
    SetCurrentDirectoryA(data);
}

// count must not exceed the rows of the array behind texts, since ReadTextTables writes that many
// with no other check.
struct STextTable
{
    const char* section;
    char (*texts)[GAME_TEXT_SIZE];
    int count;
};

} // namespace

// Judges the text alone and never looks at the disk. Rooted paths, drive paths and any ".." part
// are refused, even where the path would end up inside, as in a\..\b. An empty name passes.
bool IsLevelSetFolderInside(const char* folder)
{
    if (folder[0] == '\\' || folder[0] == '/')
        return false;
    if (folder[0] != '\0' && folder[1] == ':') // a drive
        return false;
    const char* part = folder;
    for (const char* p = folder;; ++p)
    {
        if (*p == '\\' || *p == '/' || *p == '\0')
        {
            // Only a part of exactly two dots is refused, so a name like a..b passes. The ending
            // zero closes the last part, so levels\.. is caught as well.
            if (p - part == 2 && part[0] == '.' && part[1] == '.')
                return false;
            if (*p == '\0')
                return true;
            part = p + 1;
        }
    }
}

// Settles the four folder names first, then tests on disk which of the optional sets exist.
void ReadLevelSets(CAppState& app, const char* startDir)
{
    static const char* const keys[LEVEL_SET_COUNT] = {
        "main_levels_directory", "main_levels_directory_1", "main_levels_directory_2",
        "main_levels_directory_3"};
    char ini[PATH_SIZE];
    DataFile(ini, sizeof ini, startDir, "levels.ini");
    EnterDataFolder(startDir);
    bool inside[LEVEL_SET_COUNT];
    for (int i = 0; i < LEVEL_SET_COUNT; ++i)
    {
        GetPrivateProfileStringA("general", keys[i], LEVEL_SET_DEFAULT_FOLDER,
                                 app.levelSetFolders[i], LEVEL_SET_FOLDER_SIZE, ini);
        // A folder outside the game folder is never used: set 1 falls back to the default
        // folder, the others count as absent.
        inside[i] = IsLevelSetFolderInside(app.levelSetFolders[i]);
        if (!inside[i])
            snprintf(app.levelSetFolders[i], LEVEL_SET_FOLDER_SIZE, "%s", LEVEL_SET_DEFAULT_FOLDER);
    }
    // The file holds hundredths: the default 150 gives 1.5.
    g_game.delayAfterLevel =
        int(GetPrivateProfileIntA("general", "delay_after_level", 150, ini)) * 0.01f;
    SetCurrentDirectoryA(startDir);

    bool* present[3] = {&app.hasLevelSet2, &app.hasLevelSet3, &app.hasLevelSet4};
    // Starts at 1 because the first set has no presence flag. Entering the folder is the test for
    // its existence. The inside flag is checked before that, as a refused name now holds the
    // default folder, which may well exist and would make the set seem present.
    for (int i = 1; i < LEVEL_SET_COUNT; ++i)
    {
        char folder[PATH_SIZE];
        snprintf(folder, sizeof folder, "%s\\%s", startDir, app.levelSetFolders[i]);
        *present[i - 1] = inside[i] && SetCurrentDirectoryA(folder);
        SetCurrentDirectoryA(startDir);
    }
}

// A missing file or key counts as English, and so does any number other than 0.
bool ReadLanguage(const char* startDir)
{
    char ini[PATH_SIZE];
    DataFile(ini, sizeof ini, startDir, "levels.ini");
    EnterDataFolder(startDir);
    const bool english = GetPrivateProfileIntA("language", "english", 1, ini) != 0;
    SetCurrentDirectoryA(startDir);
    return english;
}

// Keys count from 1 and slots from 0, so item_1 fills texts[0]. A missing key leaves "xxx" in its
// slot, so no listed slot keeps an earlier text.
void ReadTextTables(const char* startDir, bool english)
{
    const STextTable tables[] = {
        {"high_scores", g_game.highScoresTexts, 1},
        {"credits", g_game.creditsTexts, 14},
        {"info", g_game.infoTexts, 14},
        {"bonuses", g_game.bonusesTexts, 30},
        {"version", g_game.versionTexts, 9},
        {"panel", g_game.panelTexts, 7},
        {"features", g_game.featuresTexts, 11},
        {"blocks", g_game.blocksTexts, 15},
        {"players", g_game.playersTexts, 22},
    };
    char file[PATH_SIZE];
    DataFile(file, sizeof file, startDir, english ? "text.ini" : "text_rus.ini");
    EnterDataFolder(startDir);
    for (const STextTable& table : tables)
    {
        for (int i = 0; i < table.count; ++i)
        {
            char key[16];
            snprintf(key, sizeof key, "item_%d", i + 1);
            GetPrivateProfileStringA(table.section, key, "xxx", table.texts[i], GAME_TEXT_SIZE,
                                     file);
        }
    }
    SetCurrentDirectoryA(startDir);
}
