/*
 * Feeds made-up adapter mode lists to CAppBase::ListDisplayModes and checks the list it builds,
 * the entry it selects and the box it shows when no format is supported. FakeAdapter holds the
 * modes and hands them over as the callbacks of an SAdapterModes, so no real device is asked. The
 * list has the 16-bit modes first and the 32-bit ones after them, and modeNumbers leads from a
 * list index back to the adapter's own numbering. Two further groups check the colour bits of a
 * format and the centring of the window. g_currentApp is shared by all of this, so it is set back
 * to g_gameApp after use.
 */
#include "app/appbase.h"
#include "app/gameapp.h"

#include "platform/win32/test_api.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{
struct FakeAdapter
{
    bool supports32 = true, supports16 = true;
    std::vector<D3DDISPLAYMODE> modes16, modes32;

    // Any format but R5G6B5 gets the 32-bit list, so there is no answer for an unknown format.
    const std::vector<D3DDISPLAYMODE>& Of(D3DFORMAT f) const
    {
        return f == D3DFMT_R5G6B5 ? modes16 : modes32;
    }
    // The callbacks hold a pointer to this adapter, not a copy of its modes: the adapter must
    // outlive the query, and a change to its lists shows in a query already made.
    SAdapterModes Query() const
    {
        SAdapterModes q;
        q.supportsFullScreen = [this](D3DFORMAT f)
        { return f == D3DFMT_R5G6B5 ? supports16 : supports32; };
        q.modeCount = [this](D3DFORMAT f) { return (UINT)Of(f).size(); };
        q.modeAt = [this](D3DFORMAT f, UINT k, D3DDISPLAYMODE* m)
        {
            // Past the end the call fails and *m is left untouched.
            if (k >= Of(f).size())
                return false;
            *m = Of(f)[k];
            return true;
        };
        return q;
    }
};

// Each size is width, height and refresh rate. The order is kept, so a position in `sizes` is also
// the mode number the adapter reports.
std::vector<D3DDISPLAYMODE> Modes(D3DFORMAT format, std::vector<std::array<UINT, 3>> sizes)
{
    std::vector<D3DDISPLAYMODE> out;
    for (const auto& s : sizes)
        out.push_back(D3DDISPLAYMODE{s[0], s[1], s[2], format});
    return out;
}

// A typical adapter: 640x480 at two refresh rates first.
const std::vector<std::array<UINT, 3>> kTypical = {{640, 480, 60},  {640, 480, 75},
                                                   {800, 600, 60},  {800, 600, 75},
                                                   {1024, 768, 60}, {1280, 1024, 60}};

class DisplayModes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qv::test::RecordMessageBoxes(true);
        // Boxes left over from an earlier test are taken out here, so that a count of boxes covers
        // this test alone.
        qv::test::TakeMessageBoxes();
    }
    void TearDown() override
    {
        qv::test::RecordMessageBoxes(false);
        // TearDown runs while `app` still exists; setting the pointer now keeps it from referring
        // to the fixture's app after that is destroyed.
        g_currentApp = &g_gameApp;
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < app.modeCount; ++i)
            names.push_back(app.modeNames[i]);
        return names;
    }

    CAppBase app;
};

TEST_F(DisplayModes, FirstModeOfEachFormatIsSkipped)
{
    FakeAdapter adapter;
    adapter.modes16 = Modes(D3DFMT_R5G6B5, kTypical);
    adapter.modes32 = Modes(D3DFMT_X8R8G8B8, kTypical);
    ASSERT_EQ(app.ListDisplayModes(adapter.Query()), S_OK);

    EXPECT_EQ(app.modeCount, 6);
    EXPECT_EQ(app.modeCount16, 3);
    EXPECT_EQ(app.modeCount32, 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"800x600", "1024x768", "1280x1024", "800x600",
                                                 "1024x768", "1280x1024"}));
    // Numbers count within the adapter's list of one format, from 0. Mode 0 only sets the size to
    // compare with, 1 repeats 640x480 and is dropped, 2 is 800x600, 3 repeats it, then come 4 and
    // 5. The 32-bit half starts again from 0.
    const UINT numbers[] = {2, 4, 5, 2, 4, 5};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(app.modeNumbers[i], numbers[i]) << i;
    EXPECT_TRUE(app.has32Bit);
    EXPECT_EQ(app.modeIndex, 1); // index 0 becomes the 1024x768 16-bit entry
}

// A stored index 0 is ambiguous: it is the default as well as a real choice. settingsLoaded tells
// the two apart, and only the default is moved to 1024x768.
TEST_F(DisplayModes, SelectedIndexFromTheSettings)
{
    struct Case
    {
        const char* name;
        int stored;
        int selected;
        bool with1024;
        bool fromFile = false;
    };
    const Case cases[] = {
        {"index 0 without a file becomes 1024x768 16-bit", 0, 1, true},
        {"index 0 of a file is the first entry, as chosen", 0, 0, true, true},
        {"an index in the list stays", 4, 4, true},
        {"the last entry stays", 5, 5, true},
        {"beyond the list falls back to 1024x768 16-bit", 6, 1, true},
        {"far beyond the list", 254, 1, true, true},
        {"negative", -3, 1, true},
        {"beyond the list without 1024x768: first entry", 9, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CAppBase fresh;
        FakeAdapter adapter;
        auto sizes = kTypical;
        // Replacing the size instead of removing it keeps six entries in the list, so only the
        // missing 1024x768 makes the difference.
        if (!c.with1024)
            sizes[4] = {1152, 864, 60};
        adapter.modes16 = Modes(D3DFMT_R5G6B5, sizes);
        adapter.modes32 = Modes(D3DFMT_X8R8G8B8, sizes);
        fresh.modeIndex = c.stored;
        fresh.settingsLoaded = c.fromFile;
        ASSERT_EQ(fresh.ListDisplayModes(adapter.Query()), S_OK);
        EXPECT_EQ(fresh.modeIndex, c.selected);
        // The index in the list is not the adapter's number: entry 1 gives mode number 4.
        EXPECT_EQ(fresh.SelectedModeNumber(), fresh.modeNumbers[c.selected]);
    }
}

TEST_F(DisplayModes, OnlySixteenBitSupport)
{
    FakeAdapter adapter;
    adapter.supports32 = false;
    adapter.modes16 = Modes(D3DFMT_R5G6B5, kTypical);
    // The 32-bit modes are filled in on purpose: the count of 0 below must come from the refused
    // format, not from an empty list.
    adapter.modes32 = Modes(D3DFMT_X8R8G8B8, kTypical);
    ASSERT_EQ(app.ListDisplayModes(adapter.Query()), S_OK);
    EXPECT_FALSE(app.has32Bit);
    EXPECT_EQ(app.modeCount, 3);
    EXPECT_EQ(app.modeCount16, 3);
    EXPECT_EQ(app.modeCount32, 0);
    app.use32Bit = true; // the settings ask for 32-bit colour
    EXPECT_EQ(app.ChosenBackBufferFormat(), D3DFMT_R5G6B5);
    EXPECT_TRUE(qv::test::TakeMessageBoxes().empty());
}

TEST_F(DisplayModes, NoSupportedFormatShowsTheRequirementsBox)
{
    FakeAdapter adapter;
    adapter.supports32 = adapter.supports16 = false;
    EXPECT_EQ(app.ListDisplayModes(adapter.Query()), E_FAIL);
    const auto boxes = qv::test::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    // The mask keeps the icon bits of the box type, so the buttons do not matter here.
    EXPECT_EQ(boxes[0].type & 0xF0u, (UINT)MB_ICONERROR);
    // rfind from position 0 can match only at the start, so this compares the beginning of the
    // text and leaves the rest free.
    EXPECT_EQ(boxes[0].text.rfind("Unfortunately, it is impossible to run the game", 0), 0u);
}

TEST_F(DisplayModes, FilterAndLimits)
{
    FakeAdapter adapter;
    adapter.supports32 = false;
    // Only the previous size is compared, and a refused mode does not become it: if the 800x600
    // mode with 4 bits did, the X1R5G5B5 one after it would be dropped as a repeat.
    adapter.modes16 = {
        {320, 240, 60, D3DFMT_R5G6B5},   // primes the last size
        {512, 384, 60, D3DFMT_R5G6B5},   // too small
        {640, 400, 60, D3DFMT_R5G6B5},   // too low
        {640, 480, 60, D3DFMT_R5G6B5},   // listed
        {640, 480, 85, D3DFMT_R5G6B5},   // same size again
        {800, 600, 60, D3DFMT_A4R4G4B4}, // too few colour bits
        {800, 600, 60, D3DFMT_X1R5G5B5}, // listed
        {640, 480, 60, D3DFMT_R5G6B5},   // a size seen before, but not the last one
        {320, 240, 60, D3DFMT_R5G6B5},   // too small
    };
    ASSERT_EQ(app.ListDisplayModes(adapter.Query()), S_OK);
    EXPECT_EQ(Names(), (std::vector<std::string>{"640x480", "800x600", "640x480"}));
    EXPECT_EQ(app.modeNumbers[0], 3u);
    EXPECT_EQ(app.modeNumbers[1], 6u);
    EXPECT_EQ(app.modeNumbers[2], 7u);
}

TEST_F(DisplayModes, SingleModeAdapterListsNothingAndListIsCapped)
{
    FakeAdapter single;
    single.modes16 = Modes(D3DFMT_R5G6B5, {{1024, 768, 60}});
    single.modes32 = Modes(D3DFMT_X8R8G8B8, {{1024, 768, 60}});
    ASSERT_EQ(app.ListDisplayModes(single.Query()), S_OK);
    // The only mode of each format is used up as the first size to compare with, so both halves
    // stay empty. Index 0 then has no entry behind it, and the selected mode number must still be
    // 0.
    EXPECT_EQ(app.modeCount, 0);
    EXPECT_EQ(app.modeIndex, 0);
    EXPECT_EQ(app.SelectedModeNumber(), 0u);

    CAppBase big;
    FakeAdapter many;
    // Each width differs from the one before, so no mode is dropped as a repeat and only the first
    // is lost: 199 of 200 remain. The 32-bit half gets what room is left.
    for (UINT i = 0; i < 200; ++i)
        many.modes16.push_back({640 + i, 480, 60, D3DFMT_R5G6B5});
    many.modes32 = many.modes16;
    for (auto& m : many.modes32)
        m.Format = D3DFMT_X8R8G8B8;
    ASSERT_EQ(big.ListDisplayModes(many.Query()), S_OK);
    EXPECT_EQ(big.modeCount, MAX_DISPLAY_MODES);
    EXPECT_EQ(big.modeCount16, 199);
    EXPECT_EQ(big.modeCount32, MAX_DISPLAY_MODES - 199);
    // Entry 254 is the 32-bit entry 254 - 199 = 55, counted from 0. With the first mode skipped
    // that is mode 56, and 640 + 56 = 696.
    EXPECT_STREQ(big.modeNames[254], "696x480");
}

// The result is the bits of the narrowest colour channel, not of the whole pixel: 5 for R5G6B5, 2
// for R3G3B2. Alpha does not count, and a format without colour gives 0.
TEST(ColorBits, OfEachFormatFamily)
{
    struct Case
    {
        D3DFORMAT format;
        unsigned bits;
    };
    const Case cases[] = {
        {D3DFMT_R8G8B8, 8},   {D3DFMT_A8R8G8B8, 8},     {D3DFMT_X8R8G8B8, 8},
        {D3DFMT_R5G6B5, 5},   {D3DFMT_X1R5G5B5, 5},     {D3DFMT_A1R5G5B5, 5},
        {D3DFMT_A4R4G4B4, 4}, {D3DFMT_X4R4G4B4, 4},     {D3DFMT_R3G3B2, 2},
        {D3DFMT_A8R3G3B2, 2}, {D3DFMT_A2B10G10R10, 10}, {D3DFMT_A2R10G10B10, 10},
        {D3DFMT_D16, 0},      {D3DFMT_UNKNOWN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorBitsOfFormat(c.format), c.bits) << c.format;
}

TEST(WindowPlacement, CentredOrAtTheEdgeOnSmallDesktops)
{
    struct Case
    {
        UINT desktop, size;
        int origin;
    };
    // Half of the room left over, rounded down: (1920 - 1024) / 2 = 448, and 1 / 2 = 0. The sizes
    // are unsigned, so a desktop smaller than the window must give 0 and not a wrapped difference.
    const Case cases[] = {
        {1920, 1024, 448}, {1280, 1024, 128}, {1024, 1024, 0},
        {800, 1024, 0},    {0, 1024, 0},      {1025, 1024, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CentredOrigin(c.desktop, c.size), c.origin) << c.desktop << " " << c.size;

    CAppBase app;
    app.desktopMode = {800, 600, 60, D3DFMT_X8R8G8B8};
    app.displayMode = {1024, 768, 60, D3DFMT_R5G6B5};
    POINT p = app.WindowOriginOnDesktop();
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    app.desktopMode = {1280, 1024, 60, D3DFMT_X8R8G8B8};
    p = app.WindowOriginOnDesktop();
    EXPECT_EQ(p.x, 128);
    EXPECT_EQ(p.y, 128);
    // No fixture does this here, so the pointer is set back by hand before the local app goes.
    g_currentApp = &g_gameApp;
}

} // namespace
