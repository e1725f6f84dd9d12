// The loading sequence: its steps in order with the progress between them, the exhibits, the
// volumes, and a whole start from the game folder without a message box.
#include "app/loading.h"
#include "engine/sound.h"
#include "fixture.h"
#include "game/game.h"

#include "engine/scene.h"
#include "game/balls.h"
#include "menu/menu.h"

#include <ostream>

namespace
{

// What the owners hold at one loading-screen frame.
struct SLoaded
{
    // Filled steps of the bar, worked back from its drawn width in Snapshot.
    int progress;
    bool textures, light, machine, menu, balls, blocks, sound, layout;
    // Comparing whole values lets the test match two vectors at once, including order and length.
    bool operator==(const SLoaded&) const = default;
};

// gtest prints this form when a comparison fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const SLoaded& l)
{
    return out << "progress " << l.progress << ": textures " << l.textures << " light " << l.light
               << " machine " << l.machine << " menu " << l.menu << " balls " << l.balls
               << " blocks " << l.blocks << " sound " << l.sound << " layout " << l.layout;
}

// Watches LoadAll from outside: the present hook calls Snapshot at each presented frame, which
// notes what has been loaded by then. The order of the steps thus shows without any hook inside
// the loaders.
class LoadAll : public Loading
{
protected:
    void SetUp() override
    {
        Loading::SetUp();
        // Snapshot reads g_menu->itemCount, so the menu object must exist before the first frame
        // is presented.
        g_menu = new CMenu;
        // Power, Range and uiScaleX are what Snapshot tests. Values left by an earlier test would
        // make those steps look done from the start.
        g_balls.material = {};
        g_sceneLight = {};
        g_app.uiScaleX = 0;
        qv::test::RecordSpriteDraws(true);
        qv::test::TakeSpriteDraws();
        qv::test::SetPresentHook([this] { Snapshot(); });
    }

    void TearDown() override
    {
        // The hook goes first: it captures this fixture and reads g_menu, which is deleted next.
        qv::test::SetPresentHook(nullptr);
        delete g_menu;
        g_menu = nullptr;
        g_sound.Shutdown();
        g_sound.music = 0;
        // SetUp zeroed the scale; code run by later tests finds 1 again.
        g_app.uiScaleX = g_app.uiScaleY = 1;
        Loading::TearDown();
    }

    // Each full-brightness loading screen with its bar: the owners loaded by then.
    void Snapshot()
    {
        for (const auto& d : qv::test::TakeSpriteDraws())
        {
            // The source top of 32 picks the filled half of the bar texture, and pure white leaves
            // out the frames of a fade.
            if (d.texture != g_font.loadingProgressBar || d.source.top != 32 ||
                d.color != 0xFFFFFFFF)
                continue;
            // The width is 25.6 pixels a step, cut to whole pixels, so the half rounds it back: 76
            // / 25.6 + 0.5 = 3.47 gives 3.
            frames.push_back({int(float(d.source.right) / 25.6f + 0.5f), g_font.panel != nullptr,
                              g_sceneLight.Range == 1000.0f, g_machine.models.list->head != nullptr,
                              g_menu->itemCount > 0, g_balls.material.Power == 100,
                              g_blockField.meshList.list->head != nullptr, g_sound.music != 0,
                              g_app.uiScaleX != 0});
        }
    }

    std::vector<SLoaded> frames;
};

// Each loader runs between the progress frames it lies between, in the game folder where every
// loader finds its files.
TEST_F(LoadAll, StepsInOrderWithProgressOneToTen)
{
    std::filesystem::current_path(QV_GAME_DIR);
    // Without stored settings the volumes must end at their default of 93, checked below.
    g_gameApp.settingsLoaded = false;
    // Cleared so that the check below proves LoadAll sets it.
    g_app.active = false;
    ASSERT_TRUE(g_gameApp.LoadAll());
    // Columns follow SLoaded: textures, light, machine, menu, balls, blocks, sound, layout. A
    // column turning true in row 5 means its loader ran after frame 4 was shown and before frame
    // 5.
    const std::vector<SLoaded> want = {
        {1, true, false, false, false, false, false, false, false},
        {2, true, false, false, false, false, false, false, false},
        {3, true, false, false, false, false, false, false, false},
        {4, true, false, false, false, false, false, false, false},
        {5, true, true, true, true, true, false, false, false},
        {6, true, true, true, true, true, true, false, false},
        {7, true, true, true, true, true, true, false, false},
        {8, true, true, true, true, true, true, false, false},
        {9, true, true, true, true, true, true, false, false},
        {10, true, true, true, true, true, true, true, true},
    };
    // Frames with an empty bar are dropped, however many there were; from 1 on, each step must
    // show exactly once.
    std::vector<SLoaded> shown;
    for (const SLoaded& f : frames)
        if (f.progress >= 1)
            shown.push_back(f);
    EXPECT_EQ(shown, want);
    EXPECT_TRUE(g_app.active);
    EXPECT_NE(g_editorFont, nullptr);
    EXPECT_EQ(g_sound.musicVolume, 93);
    EXPECT_EQ(g_sound.soundVolume, 93);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(QV_GAME_DIR));
    std::filesystem::current_path(folder);
}

TEST_F(LoadAll, StoredSettingsSetTheControlSpeedsAndKeepTheVolumes)
{
    // This runs in the scratch folder, which has no game files, and LoadAll is still expected to
    // succeed.
    g_gameApp.settingsLoaded = true;
    // Opposite ends of the two sliders, so swapping them would show: key 100 gives 300, mouse 0
    // gives 0.2.
    g_machine.keySpeedSlider = 100;
    g_machine.mouseSlider = 0;
    g_sound.musicVolume = 40;
    g_sound.soundVolume = 60;
    ASSERT_TRUE(g_gameApp.LoadAll());
    // g_gameApp outlives the test, so the flag is put back before the checks.
    g_gameApp.settingsLoaded = false;
    EXPECT_FLOAT_EQ(g_machine.keySpeed, 300);
    EXPECT_FLOAT_EQ(g_machine.mouseSensitivity, 0.2f);
    EXPECT_EQ(g_sound.musicVolume, 40);
    EXPECT_EQ(g_sound.soundVolume, 60);
}

TEST(ControlSpeeds, FollowTheSliders)
{
    struct
    {
        int key, mouse;
        // Both are linear: keySpeed = 100 + 2 * key, and sensitivity = 0.2 + 0.008 * mouse, so 37
        // gives 0.2 + 0.296 = 0.496.
        float keySpeed, sensitivity;
    } cases[] = {{0, 0, 100, 0.2f}, {50, 37, 200, 0.496f}, {100, 100, 300, 1.0f}};
    for (const auto& c : cases)
    {
        g_machine.keySpeedSlider = c.key;
        g_machine.mouseSlider = c.mouse;
        ApplyStoredControls(true);
        EXPECT_FLOAT_EQ(g_machine.keySpeed, c.keySpeed) << c.key;
        EXPECT_FLOAT_EQ(g_machine.mouseSensitivity, c.sensitivity) << c.mouse;
    }
    // 40 differs from the default, so the 93 below must come from the call without stored
    // settings.
    g_sound.musicVolume = g_sound.soundVolume = 40;
    ApplyStoredControls(false);
    EXPECT_EQ(g_sound.musicVolume, 93);
    EXPECT_EQ(g_sound.soundVolume, 93);
}

TEST_F(LoadAll, ReadsTheConfigurationAndTheTextsOfTheLanguage)
{
    // Only set 3 gets a folder of its own, one that does not exist. Sets 2 and 4 have no key and
    // share "levels", created below.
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
    // g_app is shared by the tests, so the language is put back.
    g_app.english = true;
}

// The whole sequence with the real loaders from the game folder: nothing is missing.
TEST_F(LoadAll, StartInTheGameFolderShowsNoMessageBox)
{
    std::filesystem::current_path(QV_GAME_DIR);
    ASSERT_TRUE(g_gameApp.LoadAll());
    // Each recorded box becomes a failure with its own text, and the loop goes on, so one run
    // lists them all.
    const auto boxes = qv::test::TakeMessageBoxes();
    for (const auto& b : boxes)
        ADD_FAILURE() << b.caption << ": " << b.text;
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(QV_GAME_DIR));
    EXPECT_TRUE(g_app.english);
    EXPECT_TRUE(g_app.hasLevelSet2 && g_app.hasLevelSet3 && g_app.hasLevelSet4);
    EXPECT_STRNE(g_game.panelTexts[0], "xxx");
    EXPECT_STRNE(g_game.playersTexts[21], "xxx");
    ASSERT_NE(g_editorFont, nullptr);
    // The sky texture must outlast the loading, because the intro still draws the loading screen
    // while it darkens.
    EXPECT_NE(g_font.loadingSky, nullptr);
    // The last loading screen shows the full bar.
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().progress, 10);
    std::filesystem::current_path(folder);
}

} // namespace
