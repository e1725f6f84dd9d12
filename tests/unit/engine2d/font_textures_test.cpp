/*
 * Checks which files CFont::LoadTextures reads for a given hour, language and choice of level
 * sets, and how it reacts when one is absent or damaged. Each test places small pictures under the
 * game's file names, sets the hour and the g_app flags, loads, and then compares the texture
 * fields, the message boxes in their order and the prefetch counts. The pictures come in two
 * sizes, so a texture's width tells which file reached a field. The last test covers the texture
 * transform helpers instead.
 */
#include "engine/font.h"
#include "fixture.h"
#include "platform/d3dx9/texture_prefetch.h"

#include <fstream>
#include <iterator>
#include <set>

namespace
{

// Every file the texture set reads (day and night folders both present).
std::vector<std::string> AllTextureFiles()
{
    // The list must match the loader: a file missing here would show up as an unexpected message
    // box or a failed load in nearly every test below.
    std::vector<std::string> files = {
        "graphics/textures/load.png",
        "graphics/textures/load_pb.png",
        "graphics/textures/load_sky.jpg",
        "graphics/textures/font.png",
        "graphics/textures/scrollbar.png",
        "graphics/textures/scroll_pointer.png",
        "graphics/textures/panel.png",
        "graphics/textures/panel_1.png",
        "graphics/textures/cursor.png",
        "graphics/textures/shadow.png",
        "graphics/textures/pointer.png",
        "graphics/textures/battery_icon.png",
        "graphics/textures/snail.png",
        "graphics/textures/energy.png",
        "graphics/textures/Vantor.png",
        "graphics/textures/Tandrel.png",
        "graphics/textures/VandrakeStudio.png",
        "graphics/textures/LPanel.png",
        "graphics/textures/LPanel_1.png",
        "graphics/textures/base.jpg",
        "graphics/textures/base_1.jpg",
        "graphics/textures/radar.jpg",
        "graphics/textures/airplane.jpg",
        "graphics/textures/cabin.jpg",
        "graphics/textures/water.jpg",
        "graphics/textures/pb.jpg",
        "graphics/textures/pad.jpg",
        "graphics/textures/lock.png",
        "graphics/textures/ball.jpg",
        "graphics/textures/ball_1.jpg",
        "graphics/textures/sprite.png",
        "graphics/textures/sprite_1.png",
        "graphics/textures/sprite_2.png",
        "graphics/textures/bt_1.jpg",
        "graphics/textures/bt_2.jpg",
        "graphics/textures/plane/plane.jpg",
        "fsdata/logo_a.png",
        "fsdata/logo_na.png",
        "fsdata/splash1.jpg",
        "fsdata/splash2.jpg",
    };
    // One load reads only one of these two folders, so these 14 files serve 7 fields.
    for (const char* set : {"day", "night"})
        for (const char* f : {"menu_sky.jpg", "back_field.jpg", "cloud.png", "cloud_1.png",
                              "Quorvex2.png", "panel_back.png", "blade.png"})
            files.push_back(std::string("graphics/textures/") + set + "/" + f);
    for (int i = 1; i <= 15; ++i)
        files.push_back("graphics/textures/plane/plane_" + std::to_string(i) + ".jpg");
    for (int i = 1; i <= 4; ++i)
        files.push_back("graphics/textures/background/" + std::to_string(i) + ".jpg");
    for (int i = 1; i <= 9; ++i)
        files.push_back("graphics/textures/background/bg_" + std::to_string(i) + ".jpg");
    for (int s = 1; s <= 4; ++s)
        for (int p = 1; p <= 5; ++p)
            files.push_back("LevelPack_" + std::to_string(s) + "/levels/levels_" +
                            std::to_string(p) + ".jpg");
    return files;
}

class FontTextures : public Engine2D
{
protected:
    void SetUp() override
    {
        Engine2D::SetUp();
        g_app.english = true;
        // With the flags of sets 2 to 4 on, the load tries all 20 level pages; tests that need a
        // set absent turn its flag off again.
        g_app.hasLevelSet2 = g_app.hasLevelSet3 = g_app.hasLevelSet4 = true;
        g_app.displayMode.Width = 1024;
        g_app.displayMode.Height = 768;
    }
    void TearDown() override
    {
        font.ReleaseTextures();
        Engine2D::TearDown();
    }

    // Places every file but the ones named; panel_1.png is the 4x2 picture, the rest 8x8.
    void PlaceAllBut(const std::set<std::string>& missing)
    {
        // The search text leaves out the first letter so that it matches both panel_1.png and
        // LPanel_1.png. Files are only added or overwritten here: one left by an earlier call
        // stays, even if it is now named as missing.
        for (const std::string& f : AllTextureFiles())
            if (!missing.count(f))
                Place(f.find("anel_1.png") != std::string::npos ? "palette_trns.png"
                                                                : "pattern.png",
                      f);
    }

    // A null texture counts as width 0, so a field that failed to load fails the comparison
    // instead of crashing the test.
    static UINT Width(IDirect3DTexture9* t)
    {
        D3DSURFACE_DESC d = {};
        if (!t || FAILED(t->GetLevelDesc(0, &d)))
            return 0;
        return d.Width;
    }

    using Box = std::pair<std::string, std::string>;
    // Taking the boxes empties the record, so each call returns only those shown since the last
    // one.
    static std::vector<Box> Boxes()
    {
        std::vector<Box> out;
        for (const auto& r : qv::test::TakeMessageBoxes())
            out.push_back({r.text, r.caption});
        return out;
    }

    CFont font;
};

} // namespace

TEST_F(FontTextures, EveryFileThereLoadsEveryFieldSilently)
{
    EXPECT_EQ(AllTextureFiles().size(), 102u); // 95 fields, 7 of them with a night twin
    PlaceAllBut({});
    qv::test::SetLocalHour(12);
    ASSERT_TRUE(font.LoadTextures(true));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_NE(font.sprite, nullptr);
    EXPECT_EQ(font.sliderLength, 310);
    EXPECT_TRUE(font.day);
    // The samples include the last element of several arrays, where a loop that stops too early
    // would show: levelPages[3][4] is page 5 of set 4, and skies[12] is the last of 4 + 9
    // backgrounds.
    for (IDirect3DTexture9* t :
         {font.loadingBackground, font.fontTexture, font.snail, font.blade, font.levelPages[3][4],
          font.planes[15], font.skies[12], font.linkPictures[1], font.splashPictures[0],
          font.editionLogo, font.secondBall, font.sprites[2]})
        EXPECT_EQ(Width(t), 8u);
    font.ReleaseTextures();
    // Release must also clear the pointers, because the next load starts from these fields and
    // TearDown releases them again.
    EXPECT_EQ(font.sprite, nullptr);
    EXPECT_EQ(font.fontTexture, nullptr);
    EXPECT_EQ(font.splashPictures[1], nullptr);
    EXPECT_EQ(font.levelPages[0][0], nullptr);

    // A rebuild loads everything but the splash pictures again.
    ASSERT_TRUE(font.LoadTextures(false));
    EXPECT_EQ(font.splashPictures[0], nullptr);
    EXPECT_NE(font.menuSky, nullptr);
}

TEST_F(FontTextures, EveryLoadIsCheckedAheadAndDamagedFilesFailAtTheirOwnCall)
{
    PlaceAllBut({});
    // Two files whose headers read but whose data are damaged.
    for (const char* file : {"graphics/textures/night/cloud.png", "graphics/textures/pb.jpg"})
    {
        // Both files hold PNG data whatever their extension, since PlaceAllBut copies the same
        // picture to each. Changing a byte near the end leaves the header readable, so only
        // decoding meets the damage.
        std::ifstream in(folder / file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        // The file is closed before it is opened again for writing under the same name.
        in.close();
        bytes[bytes.size() - 20] ^= 0x55;
        std::ofstream(folder / file, std::ios::binary).write(bytes.data(), long(bytes.size()));
    }
    // Counts from before this load are thrown away, so the numbers below belong to it alone. Hour
    // 20 selects the night folder, where the damaged cloud lies.
    qv::test::TakePrefetchCounts();
    qv::test::SetLocalHour(20);
    ASSERT_TRUE(font.LoadTextures(false));
    const std::vector<Box> want = {
        {"Font: Can't create cloud", ""}, {"Font: Can't create texture from file", ""}, // pb.jpg
    };
    EXPECT_EQ(Boxes(), want);
    // A damaged optional file is treated like a missing one: its box appears, its field stays null
    // and the load goes on to the files after it.
    EXPECT_EQ(font.cloud, nullptr);
    EXPECT_EQ(font.pb, nullptr);
    EXPECT_NE(font.water, nullptr);
    EXPECT_NE(font.pad, nullptr);
    qv::test::SPrefetchCounts counts = qv::test::TakePrefetchCounts();
    // That is 95 fields less 2 splash pictures. With no unhinted load, the list of hints matches
    // the loads one for one, and a texture added to the loader needs its hint as well.
    EXPECT_EQ(counts.hinted, 93); // all but the splash pictures
    EXPECT_EQ(counts.unhinted, 0);

    // A rebuild by day, in Russian, without set 2: the hints follow.
    font.ReleaseTextures();
    g_app.english = false;
    g_app.hasLevelSet2 = false;
    // Hour 7 reads the day folder, so the damaged night cloud is not touched and only pb.jpg still
    // fails.
    qv::test::SetLocalHour(7);
    ASSERT_TRUE(font.LoadTextures(false));
    const std::vector<Box> pb = {{"Font: Can't create texture from file", ""}};
    EXPECT_EQ(Boxes(), pb);
    counts = qv::test::TakePrefetchCounts();
    // Russian drops the edition logo (1) and the absent set its pages (5), which leaves 87. A hint
    // for a file that is not loaded would be wasted work.
    EXPECT_EQ(counts.hinted, 93 - 1 - 5);
    EXPECT_EQ(counts.unhinted, 0);
}

TEST_F(FontTextures, MissingOptionalFilesShowTheirBoxesInOrder)
{
    // Nine files that the load wants are missing, yet only seven boxes are expected below, so a
    // null field does not always come with a box.
    PlaceAllBut({"graphics/textures/day/cloud.png", "graphics/textures/Vantor.png",
                 "graphics/textures/background/bg_3.jpg", "graphics/textures/plane/plane_5.jpg",
                 "LevelPack_1/levels/levels_2.jpg", "graphics/textures/shadow.png",
                 "fsdata/logo_a.png", "fsdata/splash1.jpg", "graphics/textures/font.png"});
    // Set 3 is absent: its pages are not even tried.
    for (int p = 1; p <= 5; ++p)
        std::filesystem::remove(folder /
                                ("LevelPack_3/levels/levels_" + std::to_string(p) + ".jpg"));
    g_app.hasLevelSet3 = false;
    qv::test::SetLocalHour(9);
    ASSERT_TRUE(font.LoadTextures(true));
    // The boxes follow the order of the load calls, so moving a load within LoadTextures changes
    // this list. The font is reported first and the start-up pictures last.
    const std::vector<Box> want = {
        {"Font: Can't create english font", ""},
        {"Font: Can't create cloud", ""},
        {"Font: Can't create texture from file", ""}, // the edition logo
        {"Font: Can't create background texture bg_3", ""},
        {"Font: Can't create shadow", ""},
        {"Font: Can't create texture from file", ""}, // page 2 of set 1
        {"Could't create texture from file", "Quorvex 2"},
    };
    EXPECT_EQ(Boxes(), want);
    EXPECT_EQ(font.cloud, nullptr);
    // The indices count from 0, so [0][1] is page 2 of set 1. A failed page leaves its neighbours
    // in place, and the skipped set 3 does not shift set 4 down from index 3.
    EXPECT_EQ(font.levelPages[0][1], nullptr);
    EXPECT_NE(font.levelPages[0][2], nullptr);
    EXPECT_EQ(font.levelPages[2][0], nullptr);
    EXPECT_NE(font.levelPages[3][0], nullptr);
    EXPECT_EQ(font.planes[5], nullptr);
    EXPECT_NE(font.planes[6], nullptr);
    EXPECT_EQ(font.linkPictures[0], nullptr);
    EXPECT_EQ(font.splashPictures[0], nullptr);
    EXPECT_NE(font.splashPictures[1], nullptr);
    EXPECT_EQ(font.sliderLength, 310);
}

TEST_F(FontTextures, MissingRequiredFileEndsTheLoad)
{
    struct Case
    {
        const char* file;
        Box box;
    };
    // Unlike the optional files, each of these makes LoadTextures return false after a single box,
    // with a text and caption of its own.
    const Case cases[] = {
        {"graphics/textures/day/blade.png", {"Can't create texture from file (blade)", "Error"}},
        {"graphics/textures/ball_1.jpg", {"Could not find the ball texture", "Quorvex 2"}},
        {"graphics/textures/sprite_1.png", {"Can't create texture from file (1)", "Error"}},
        {"graphics/textures/bt_2.jpg", {"Can't create texture from file (bt_2)", "Error"}},
        {"graphics/textures/snail.png", {"Can't create texture from file (snail)", "Error"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        PlaceAllBut({c.file});
        // The folder still holds this file from the round before, so leaving it out of the placing
        // is not enough.
        std::filesystem::remove(folder / c.file);
        qv::test::SetLocalHour(12);
        EXPECT_FALSE(font.LoadTextures(false));
        EXPECT_EQ(Boxes(), std::vector<Box>{c.box});
        if (std::string(c.file).find("blade") != std::string::npos)
        {
            // Nothing after the blade is loaded.
            EXPECT_NE(font.panelBack, nullptr);
            EXPECT_EQ(font.panel, nullptr);
            EXPECT_EQ(font.batteryIcon, nullptr);
            EXPECT_EQ(font.ball, nullptr);
        }
        // The snail is null in every case: either it is the missing file or the load ended before
        // reaching it.
        EXPECT_EQ(font.snail, nullptr);
        // A failed load keeps what it had loaded so far, and this must be released before the next
        // round loads into the same fields.
        font.ReleaseTextures();
    }
}

TEST_F(FontTextures, DayAndNightByTheHour)
{
    PlaceAllBut({});
    // The night folder's cloud is the 4x2 picture, so the folder shows in the texture's size.
    Place("palette_trns.png", "graphics/textures/night/cloud.png");
    // The cases stand on both sides of each limit: day runs from 6 up to and including 17, and
    // night from 18 through midnight to 5.
    const struct
    {
        int hour;
        bool day;
    } cases[] = {{5, false}, {6, true}, {17, true}, {18, false}, {0, false}, {23, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hour);
        qv::test::SetLocalHour(c.hour);
        ASSERT_TRUE(font.LoadTextures(false));
        EXPECT_EQ(font.day, c.day);
        EXPECT_EQ(Width(font.cloud), c.day ? 8u : 4u);
        // panel_1.png (4 wide) is the panel at night and the second panel by day.
        EXPECT_EQ(Width(font.panel), c.day ? 8u : 4u);
        EXPECT_EQ(Width(font.secondPanel), c.day ? 4u : 8u);
        EXPECT_EQ(Width(font.listPanel), c.day ? 8u : 4u);
        EXPECT_EQ(Width(font.secondListPanel), c.day ? 4u : 8u);
        font.ReleaseTextures();
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(FontTextures, RussianSkipsTheEditionLogo)
{
    // The logo file is absent on purpose: in English this shows a box, so silence here proves that
    // the load was not even tried.
    PlaceAllBut({"graphics/textures/Vantor.png"});
    g_app.english = false;
    ASSERT_TRUE(font.LoadTextures(false));
    EXPECT_EQ(font.editionLogo, nullptr);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(FontTextures, TextureTransformsOfStageZero)
{
    // Applies the matrix as stage 0 does to two-dimensional coordinates: a row vector (u, v, 1),
    // so the shift sits in the third row and not in the fourth.
    auto map = [&](float u, float v)
    {
        D3DMATRIX m;
        dev->GetTransform(D3DTS_TEXTURE0, &m);
        return std::make_pair(u * m._11 + v * m._21 + m._31, u * m._12 + v * m._22 + m._32);
    };
    // One size serves both axes: column 2 and row 1 of 0.25 start at (0.5, 0.25), and the far
    // corner lies one cell further.
    SetTextureCell(0.25f, 2, 1);
    EXPECT_EQ(map(0, 0), std::make_pair(0.5f, 0.25f));
    EXPECT_EQ(map(1, 1), std::make_pair(0.75f, 0.5f));
    // Here the cell is 0.5 wide and 0.125 high, so row 3 starts at 3 * 0.125 = 0.375.
    SetTextureCellXY(0.5f, 0.125f, 1, 3);
    EXPECT_EQ(map(0, 0), std::make_pair(0.5f, 0.375f));
    EXPECT_EQ(map(1, 1), std::make_pair(1.0f, 0.5f));

    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    m._12 = 7; // left as the caller has it
    SetTextureScale(3, &m);
    EXPECT_EQ(m._11, 3);
    EXPECT_EQ(m._22, 3);
    EXPECT_EQ(m._12, 7);
    // Each call adds speed times step to the shift already in the matrix: 0.5 * 0.1 = 0.05 across
    // and -0.1 down, so two calls give 0.1 and -0.2. The caller must therefore keep the matrix
    // between frames. The 99 has no part in either value.
    ScrollTexture(&m, 0.5f, -1, 99, 0.1f);
    ScrollTexture(&m, 0.5f, -1, 99, 0.1f);
    EXPECT_FLOAT_EQ(m._31, 0.1f);
    EXPECT_FLOAT_EQ(m._32, -0.2f);
    D3DMATRIX set;
    dev->GetTransform(D3DTS_TEXTURE0, &set);
    // Scrolling also hands the matrix to the device. The comparison is byte for byte, so the scale
    // and the 7 must arrive with the shift.
    EXPECT_EQ(memcmp(&set, &m, sizeof set), 0);
}
