// "levels.ini": level-set folders and their presence, the delay, the language; the text tables.
#include "app/loading.h"
#include "fixture.h"
#include "game/game.h"

#include <cstring>

namespace
{

using LevelsIni = Loading;

// The string is returned by value. In a call such as ReadLevelSets(g_app, Cwd().c_str()) the
// temporary lives until the call returns, so the pointer must not be stored beyond it.
std::string Cwd()
{
    return std::filesystem::current_path().string();
}

TEST_F(LevelsIni, WithoutSetKeysSetsTwoToFourShareTheDefaultFolder)
{
    // The stored delay is a hundredth-based number: 300 must come out as 3.0.
    Write("data/levels.ini", "[general]\ndelay_after_level=300\n");
    std::filesystem::create_directories(folder / "levels");
    // The flags are cleared first, so a true afterwards can come only from this call.
    g_app.hasLevelSet2 = g_app.hasLevelSet3 = g_app.hasLevelSet4 = false;
    ReadLevelSets(g_app, Cwd().c_str());
    for (int i = 0; i < LEVEL_SET_COUNT; ++i)
        EXPECT_STREQ(g_app.levelSetFolders[i], "levels\\") << i;
    EXPECT_TRUE(g_app.hasLevelSet2);
    EXPECT_TRUE(g_app.hasLevelSet3);
    EXPECT_TRUE(g_app.hasLevelSet4);
    EXPECT_FLOAT_EQ(g_game.delayAfterLevel, 3.0f);
    // The reader has to leave the current directory as it found it, since the loaders that follow
    // use relative paths.
    EXPECT_EQ(std::filesystem::current_path(), folder);
}

TEST_F(LevelsIni, MissingFileGivesTheDefaults)
{
    // Without "data" there is no file at all: the delay falls back to 1.5 and the language to
    // English.
    std::filesystem::remove_all(folder / "data");
    ReadLevelSets(g_app, Cwd().c_str());
    EXPECT_STREQ(g_app.levelSetFolders[0], "levels\\");
    EXPECT_FALSE(g_app.hasLevelSet2); // no "levels" folder either
    EXPECT_FLOAT_EQ(g_game.delayAfterLevel, 1.5f);
    EXPECT_TRUE(ReadLanguage(Cwd().c_str()));
}

TEST_F(LevelsIni, AFolderThatDoesNotExistIsAbsent)
{
    // Key suffix and set number are one apart: "main_levels_directory_1" names set 2, held in
    // levelSetFolders[1]. Only the folders of sets 2 and 4 are created below.
    Write("data/levels.ini", "[general]\nmain_levels_directory=Pack_1\\levels\\\n"
                             "main_levels_directory_1=Pack_2\\levels\\\n"
                             "main_levels_directory_2=Pack_3\\levels\\\n"
                             "main_levels_directory_3=pack_4\\LEVELS\\\n");
    std::filesystem::create_directories(folder / "Pack_2/levels");
    // On disk this is "Pack_4/levels" while the file says "pack_4\LEVELS\", so both the case and
    // the separators have to be matched.
    std::filesystem::create_directories(folder / "Pack_4/levels");
    ReadLevelSets(g_app, Cwd().c_str());
    EXPECT_STREQ(g_app.levelSetFolders[0], "Pack_1\\levels\\"); // set 1 is never tested
    EXPECT_TRUE(g_app.hasLevelSet2);
    EXPECT_FALSE(g_app.hasLevelSet3);
    EXPECT_TRUE(g_app.hasLevelSet4); // names match whatever their case
    EXPECT_EQ(std::filesystem::current_path(), folder);
}

TEST_F(LevelsIni, FoldersOutsideTheGameFolderCountAsAbsent)
{
    // Every one of these exists, but not inside the game folder.
    std::filesystem::create_directories(folder / "inside/levels");
    // The outside folder is a sibling whose path begins with the whole path of the game folder
    // ("x" and "x-out"). A bare comparison of leading characters would take it for an inside one.
    const std::string outside =
        (folder.parent_path() / (folder.filename().string() + "-out")).string();
    std::filesystem::create_directories(outside);
    const std::string name = folder.filename().string() + "-out";
    struct
    {
        // The values mix both separators, relative climbs and absolute paths. "inside\..\..\"
        // followed by the sibling's name starts in an existing inner folder and still ends
        // outside, so the path has to be resolved before it is judged.
        std::string value;
        bool inside;
    } cases[] = {
        {"inside\\levels\\", true}, {"inside/levels", true}, {"", true},
        {"..\\" + name, false},     {"../" + name, false},   {"inside\\..\\..\\" + name, false},
        {outside, false},           {"\\tmp", false},        {"C:\\levels", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(IsLevelSetFolderInside(c.value.c_str()), c.inside) << c.value;
        // The same value goes to sets 1 and 2: set 2 shows the presence flag, and both show that a
        // refused path is replaced by the default folder.
        Write("data/levels.ini", "[general]\nmain_levels_directory=" + c.value +
                                     "\nmain_levels_directory_1=" + c.value + "\n");
        ReadLevelSets(g_app, Cwd().c_str());
        EXPECT_EQ(g_app.hasLevelSet2, c.inside) << c.value;
        if (!c.inside)
        {
            EXPECT_STREQ(g_app.levelSetFolders[0], "levels\\") << c.value;
            EXPECT_STREQ(g_app.levelSetFolders[1], "levels\\") << c.value;
        }
    }
    // This folder lies beside the scratch folder, so TearDown would not remove it.
    std::filesystem::remove_all(outside);
}

TEST_F(LevelsIni, LanguageZeroReadsEveryTextFromTheRussianFile)
{
    Write("data/levels.ini", "[language]\nenglish=0\n");
    // The English file is a decoy: panel item_1 appears only here and must not be picked up, and
    // players item_7 must lose to the other file's value.
    Write("data/text.ini", "[panel]\nitem_1=Level \n[players]\nitem_7=English\n");
    Write("data/text_rus.ini", "[high_scores]\nitem_1=hs\n[credits]\nitem_14=c14\n"
                               "[info]\nitem_1=i1\n[bonuses]\nitem_30=b30\n[version]\nitem_9=v9\n"
                               "[panel]\nitem_7=p7\n[features]\nitem_11=f11\n[blocks]\n"
                               "item_15=k15\n[players]\nitem_7=\xd0\xe0\xe7\nitem_22=pl22\n");
    const bool english = ReadLanguage(Cwd().c_str());
    EXPECT_FALSE(english);
    ReadTextTables(Cwd().c_str(), english);
    // Items count from 1 and the tables from 0, so item_14 of [credits] lands in creditsTexts[13].
    EXPECT_STREQ(g_game.highScoresTexts[0], "hs");
    EXPECT_STREQ(g_game.creditsTexts[13], "c14");
    EXPECT_STREQ(g_game.infoTexts[0], "i1");
    EXPECT_STREQ(g_game.bonusesTexts[29], "b30");
    EXPECT_STREQ(g_game.versionTexts[8], "v9");
    EXPECT_STREQ(g_game.panelTexts[6], "p7");
    EXPECT_STREQ(g_game.featuresTexts[10], "f11");
    EXPECT_STREQ(g_game.blocksTexts[14], "k15");
    // The three bytes above 0x7F come back unchanged: texts are passed on as raw bytes without
    // conversion.
    EXPECT_STREQ(g_game.playersTexts[6], "\xd0\xe0\xe7");
    EXPECT_STREQ(g_game.playersTexts[21], "pl22");
    EXPECT_STREQ(g_game.panelTexts[0], "xxx"); // not taken from text.ini
    // [credits] is there but holds only item_14; a missing key gives "xxx" just as a missing
    // section does.
    EXPECT_STREQ(g_game.creditsTexts[0], "xxx");
    EXPECT_EQ(std::filesystem::current_path(), folder);
}

TEST_F(LevelsIni, LongTextsAreCutToTheirTable)
{
    // 400 characters are more than a table entry holds.
    Write("data/text.ini", "[players]\nitem_1=" + std::string(400, 'a') + "\n");
    ReadTextTables(Cwd().c_str(), true);
    // The last byte of the entry is kept for the terminating zero.
    EXPECT_EQ(std::strlen(g_game.playersTexts[0]), size_t(GAME_TEXT_SIZE - 1));
    // The next entry still holds its default, so nothing ran over from the long one.
    EXPECT_STREQ(g_game.playersTexts[1], "xxx");
}

} // namespace
