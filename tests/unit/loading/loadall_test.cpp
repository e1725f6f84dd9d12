// The loading sequence: its steps in order with the progress between them, the exhibits, the
// volumes, and a whole start from the game folder without a message box.
#include "app/loading.h"
#include "engine/sound.h"
#include "fixture.h"
#include "game/game.h"

#include <sstream>

namespace
{

class LoadAll : public Loading
{
protected:
    // Every entry records its name.
    void Record()
    {
        SLoadCalls& c = g_loadCalls;
        auto rec = [this](const char* name) { return [this, name] { log.push_back(name); }; };
        c.initInput = rec("input");
        c.loadTextures = rec("textures");
        c.controlSpeeds = rec("speeds");
        c.initSceneLight = rec("light");
        c.loadMachineModels = rec("machine");
        c.loadMenu = rec("menu");
        c.initBalls = rec("balls");
        c.loadBlockMeshes = rec("blocks");
        c.initLaserTowers = rec("towers");
        c.initEditor = rec("editor");
        c.createExplosionBuffer = rec("explosions");
        c.loadBonusMeshes = rec("bonuses");
        c.loadHelpMixers = rec("helpMixers");
        c.loadHelpBonusMeshes = rec("helpBonuses");
        c.createLasers = rec("lasers");
        c.loadMixers = rec("mixers");
        c.initSound = rec("sound");
        c.setVolume = [this](int v, bool music)
        { log.push_back((music ? "music " : "sounds ") + std::to_string(v)); };
        c.updateDisplayLayout = rec("layout");
        c.addHelpBonus = [this](float x, float y, float z, int kind)
        {
            std::ostringstream s;
            s << "bonus " << kind << " " << x << " " << y << " " << z;
            exhibits.push_back(s.str());
        };
        c.addHelpMixer = [this](int type, float x, float y, float z)
        {
            std::ostringstream s;
            s << "mixer " << type << " " << x << " " << y << " " << z;
            exhibits.push_back(s.str());
        };
        c.showProgress = [this](int p) { log.push_back("progress " + std::to_string(p)); };
    }
    std::vector<std::string> log, exhibits;
};

TEST_F(LoadAll, StepsInOrderWithProgressFourToTen)
{
    Record();
    g_gameApp.settingsLoaded = false;
    g_app.active = false;
    ASSERT_TRUE(g_gameApp.LoadAll());
    const std::vector<std::string> want = {
        "input",      "textures",   "progress 4", "light",      "machine",    "menu",
        "balls",      "progress 5", "blocks",     "progress 6", "towers",     "editor",
        "explosions", "bonuses",    "progress 7", "helpMixers", "progress 8", "helpBonuses",
        "lasers",     "mixers",     "progress 9", "sound",      "music 93",   "sounds 93",
        "layout",     "progress 10"};
    EXPECT_EQ(log, want);
    EXPECT_TRUE(g_app.active);
    EXPECT_NE(g_editorFont, nullptr);
    EXPECT_EQ(std::filesystem::current_path(), folder);
}

TEST_F(LoadAll, StoredSettingsSetTheControlSpeedsAndKeepTheVolumes)
{
    Record();
    g_gameApp.settingsLoaded = true;
    g_sound.musicVolume = 40;
    g_sound.soundVolume = 60;
    ASSERT_TRUE(g_gameApp.LoadAll());
    g_gameApp.settingsLoaded = false;
    EXPECT_NE(std::find(log.begin(), log.end(), "speeds"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "music 40"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "sounds 60"), log.end());
}

TEST_F(LoadAll, HelpPagesGetTwentyNineBonusesAndSixMixers)
{
    Record();
    ASSERT_TRUE(g_gameApp.LoadAll());
    ASSERT_EQ(exhibits.size(), 35u);
    EXPECT_EQ(exhibits[0], "bonus 8 -64.5 45.65 0");
    EXPECT_EQ(exhibits[4], "bonus 1 -64.5 2.25 0");
    EXPECT_EQ(exhibits[9], "bonus 18 -64.5 -52 0");
    EXPECT_EQ(exhibits[10], "bonus 14 21 45.65 0");
    EXPECT_EQ(exhibits[19], "bonus 16 21 -52 0");
    EXPECT_EQ(exhibits[20], "bonus 20 21 45.65 0");
    EXPECT_EQ(exhibits[28], "bonus 28 21 -41.15 0");
    EXPECT_EQ(exhibits[29], "mixer 0 20 0 34");
    EXPECT_EQ(exhibits[31], "mixer 2 62 0 34");
    EXPECT_EQ(exhibits[32], "mixer 3 20 -18 46");
    EXPECT_EQ(exhibits[34], "mixer 5 62 -18 46");
}

TEST_F(LoadAll, ReadsTheConfigurationAndTheTextsOfTheLanguage)
{
    Record();
    Write("data/levels.ini",
          "[general]\nmain_levels_directory_2=nowhere\\\n[language]\nenglish=0\n");
    Write("data/text_rus.ini", "[panel]\nitem_3=Ochki \n");
    std::filesystem::create_directories(folder / "levels");
    ASSERT_TRUE(g_gameApp.LoadAll());
    EXPECT_FALSE(g_app.english);
    EXPECT_TRUE(g_app.hasLevelSet2);
    EXPECT_FALSE(g_app.hasLevelSet3);
    EXPECT_TRUE(g_app.hasLevelSet4);
    EXPECT_STREQ(g_game.panelTexts[2], "Ochki");
    EXPECT_STREQ(g_game.playersTexts[0], "xxx");
    g_app.english = true;
}

// The whole sequence with the real loaders from the game folder: nothing is missing.
TEST_F(LoadAll, StartInTheGameFolderShowsNoMessageBox)
{
    std::filesystem::current_path(QV_GAME_DIR);
    qv::test::RecordSpriteDraws(true);
    ASSERT_TRUE(g_gameApp.LoadAll());
    const auto boxes = qv::test::TakeMessageBoxes();
    for (const auto& b : boxes)
        ADD_FAILURE() << b.caption << ": " << b.text;
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(QV_GAME_DIR));
    EXPECT_TRUE(g_app.english);
    EXPECT_TRUE(g_app.hasLevelSet2 && g_app.hasLevelSet3 && g_app.hasLevelSet4);
    EXPECT_STRNE(g_game.panelTexts[0], "xxx");
    EXPECT_STRNE(g_game.playersTexts[21], "xxx");
    ASSERT_NE(g_editorFont, nullptr);
    EXPECT_NE(g_font.loadingSky, nullptr);
    // The last loading screen shows the full bar.
    const auto draws = qv::test::TakeSpriteDraws();
    bool full = false;
    for (const auto& d : draws)
        full |=
            d.texture == g_font.loadingProgressBar && d.source.top == 32 && d.source.right == 256;
    EXPECT_TRUE(full);
    std::filesystem::current_path(folder);
}

} // namespace

namespace
{

TEST_F(LoadAll, ControlSpeedsFollowTheSliders)
{
    struct
    {
        int key, mouse;
        float keySpeed, sensitivity;
    } cases[] = {{0, 0, 100, 0.2f}, {50, 37, 200, 0.496f}, {100, 100, 300, 1.0f}};
    for (const auto& c : cases)
    {
        g_machine.keySpeedSlider = c.key;
        g_machine.mouseSlider = c.mouse;
        g_loadCalls.controlSpeeds();
        EXPECT_FLOAT_EQ(g_machine.keySpeed, c.keySpeed) << c.key;
        EXPECT_FLOAT_EQ(g_machine.mouseSensitivity, c.sensitivity) << c.mouse;
    }
}

} // namespace
