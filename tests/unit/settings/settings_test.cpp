/*
 * Drives the settings file code through real files and checks both the bytes on disk and the state
 * that loading leaves behind. Tests fill g_app, g_machine and g_sound, or build a file image byte
 * by byte, then save or load and compare. The new format, config.cf4, is written and read back;
 * the old one, config.cfg, is only read and upgraded. Because the state lives in globals, the
 * fixture applies the defaults before a test, and tests that loop over cases carry state from one
 * case to the next.
 */
#include "app/gameapp.h"
#include "engine/sound.h"
#include "game/machine.h"
#include "game/settings.h"
#include "platform/win32/test_api.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<BYTE>;

// Writes the low byte first, so 100 becomes 64 00 00 00 in hex. The cast to unsigned makes the
// shift well defined for negative values: -1 gives four FF bytes. There is no range check, so b
// must already hold at + 4 bytes.
void PutInt(Bytes& b, size_t at, int v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = BYTE(uint32_t(v) >> (8 * i));
}

// Gives a test its own folder and default settings. File, Write and Read go to the disk directly,
// so a test can check the game's file code from outside.
class Settings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name into this buffer, so it has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/qv-settings-XXXXXX";
        dir = mkdtemp(tmpl);
        // The game's path gets a trailing backslash while File joins with a slash. The tests
        // depend on both forms leading to the same file.
        std::snprintf(g_app.appDataPath, sizeof(g_app.appDataPath), "%s\\", dir.c_str());
        SSettings defaults;
        DefaultSettings(defaults);
        ApplySettings(defaults);
        qv::test::RecordMessageBoxes(true);
    }
    void TearDown() override
    {
        qv::test::TakeMessageBoxes();
        qv::test::RecordMessageBoxes(false);
        // Removes whatever a test left, including the folder named config.cf4.new that the failed
        // save test creates.
        std::filesystem::remove_all(dir);
    }
    std::string File(const char* name) const { return dir + "/" + name; }
    void Write(const char* name, const Bytes& b) const
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a load opens the file. Opening also truncates, and an empty b still creates a
        // file of length zero.
        std::ofstream(File(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    Bytes Read(const char* name) const
    {
        // A missing file gives an empty vector and no error, so callers notice it through the size
        // or the content they compare.
        std::ifstream f(File(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(f), {});
    }
    std::string dir;
};

// The known state of the round trip.
void SetKnownState()
{
    g_app.windowed = true;
    g_app.modeIndex = 3;
    g_app.use32Bit = true;
    g_machine.keySpeedSlider = 50;
    g_machine.mouseSlider = 37;
    g_sound.musicVolume = 100;
    g_sound.soundVolume = 0;
    g_app.currentPlayer = -1;
    // Clears the bytes behind the names as well. The expected image is zero wherever it isn't set,
    // and the memcmp after loading covers these bytes too.
    std::memset(g_app.players, 0, sizeof(g_app.players));
    SPlayer& p = g_app.players[2];
    std::strcpy(p.name, "ABCDEFGHIJKL");
    // Sets count from 0 in memory, so index 1 is what the offsets below call set 2.
    p.currentLevel[1] = 5;
    p.bestLevel[1] = 7;
    p.savedLevel = 5;
    p.savedLevelSet = 1;
    p.savedScore = 123456;
    p.savedLives = 2;
    p.completed[0] = 1;
    p.completed[3] = 1;
    p.savedSuperParts = 3;
    std::strcpy(g_app.players[0].name, "Zed");
    g_app.players[0].currentLevel[3] = 100;
    g_app.players[0].bestLevel[3] = 100;
    // The file has no field for this. Loading has to work it out again as the highest slot with a
    // current level, here slot 2 through its level 5.
    g_app.lastPlayer = 2;
}

TEST_F(Settings, WritesTheKnownStateAsItsBytesAndReadsItBack)
{
    SetKnownState();
    ASSERT_TRUE(SaveSettings("config.cf4"));
    const Bytes b = Read("config.cf4");
    ASSERT_EQ(b.size(), 624u);

    Bytes expected(624, 0);
    // In order: windowed, mode 3, 32 bit, key speed 50, mouse 37, music 100, sound 0, and the
    // current player as a signed byte, where 0xFF is -1.
    const BYTE header[8] = {0x01, 0x03, 0x01, 0x32, 0x25, 0x64, 0x00, 0xFF};
    std::memcpy(expected.data(), header, 8);
    // 624 bytes are the 8 of the header and 7 records of 88. A record holds four saved game ints,
    // four completed flags at 16, four pairs of current and best level at 32, the parts at 64 and
    // 20 name bytes at 68. Set 4 therefore has its current level at 32 + 3 * 8 = 56.
    const size_t slot0 = 8, slot2 = 8 + 2 * 88;
    PutInt(expected, slot0 + 56, 100); // current level, set 4
    PutInt(expected, slot0 + 60, 100); // best level, set 4
    std::memcpy(expected.data() + slot0 + 68, "Zed", 3);
    PutInt(expected, slot2 + 0, 5);      // saved level
    PutInt(expected, slot2 + 4, 1);      // saved set
    PutInt(expected, slot2 + 8, 123456); // saved score
    PutInt(expected, slot2 + 12, 2);     // saved lives
    PutInt(expected, slot2 + 16, 1);     // completed set 1
    PutInt(expected, slot2 + 28, 1);     // completed set 4
    PutInt(expected, slot2 + 40, 5);     // current level, set 2
    PutInt(expected, slot2 + 44, 7);     // best level, set 2
    PutInt(expected, slot2 + 64, 3);     // super-weapon parts
    std::memcpy(expected.data() + slot2 + 68, "ABCDEFGHIJKL", 12);
    EXPECT_EQ(b, expected);
    // A save goes through this second file, which must be gone once the save has succeeded.
    EXPECT_FALSE(std::filesystem::exists(File("config.cf4.new")));

    // Copied before the defaults are applied, so the last check compares with what was saved and
    // not with what is in memory by then.
    SPlayer saved[MAX_PLAYERS];
    std::memcpy(saved, g_app.players, sizeof(saved));
    SSettings defaults;
    DefaultSettings(defaults);
    ApplySettings(defaults);
    // Differs from the saved 3, so the check below passes only if loading really sets the mode.
    g_app.modeIndex = 9;

    ASSERT_TRUE(LoadSettings("config.cf4"));
    EXPECT_TRUE(g_app.windowed);
    EXPECT_EQ(g_app.modeIndex, 3);
    EXPECT_TRUE(g_app.use32Bit);
    EXPECT_EQ(g_machine.keySpeedSlider, 50);
    EXPECT_EQ(g_machine.mouseSlider, 37);
    EXPECT_EQ(g_sound.musicVolume, 100);
    EXPECT_EQ(g_sound.soundVolume, 0);
    EXPECT_EQ(g_app.currentPlayer, -1);
    EXPECT_EQ(g_app.lastPlayer, 2);
    EXPECT_EQ(std::memcmp(saved, g_app.players, sizeof(saved)), 0);
}

TEST_F(Settings, NameBeyondItsTwentiethByteIsNotKept)
{
    std::memset(g_app.players[4].name, 'n', PLAYER_NAME_SIZE - 1);
    // Puts slot 4 in use. Without a level there the slot would not count, and the current player
    // would load as -1.
    g_app.players[4].currentLevel[0] = 1;
    g_app.currentPlayer = 4;
    ASSERT_TRUE(SaveSettings("config.cf4"));
    // Leaves no zero byte in memory, so the name ends after 20 characters only if loading writes
    // the terminator itself.
    std::memset(g_app.players, 0x55, sizeof(g_app.players));
    ASSERT_TRUE(LoadSettings("config.cf4"));
    EXPECT_EQ(std::string(g_app.players[4].name), std::string(20, 'n'));
    EXPECT_EQ(g_app.currentPlayer, 4);
    EXPECT_EQ(g_app.lastPlayer, 4);
}

TEST_F(Settings, NoFileLeavesTheDefaultsAndModeZero)
{
    g_app.modeIndex = 7;
    g_app.windowed = true;
    EXPECT_FALSE(LoadSettings("config.cf4"));
    EXPECT_FALSE(LoadOldSettings("config.cfg"));
    EXPECT_EQ(g_app.modeIndex, 0);
    EXPECT_TRUE(g_app.windowed); // nothing else changes
}

TEST_F(Settings, OldFileIsUpgradedAndTheNewFormatWritten)
{
    Bytes b(456, 0);
    // Same field order as the new header: not windowed, mode 2, 32 bit, sliders 0 and 100, volumes
    // 16 and 32, current player 1.
    const BYTE header[8] = {0x00, 0x02, 0x01, 0x00, 0x64, 0x10, 0x20, 0x01};
    std::memcpy(b.data(), header, 8);
    for (int slot = 0; slot < 4; ++slot)
    {
        // Old records are 64 bytes, 24 fewer than new ones: two sets less, each with a 4-byte flag
        // and an 8-byte level pair. The parts move to 40 and the name to 44.
        const size_t at = 8 + slot * 64;
        PutInt(b, at + 0, 3);          // saved level
        PutInt(b, at + 24, slot + 2);  // current level, set 1
        PutInt(b, at + 28, slot + 4);  // best level, set 1
        PutInt(b, at + 40, slot % 4);  // parts
        b[at + 44] = BYTE('A' + slot); // name
    }
    // Slot 5 plays only set 2 in the old format: it counts as well.
    PutInt(b, 8 + 5 * 64 + 32, 9);
    Write("config.cfg", b);

    ASSERT_FALSE(LoadSettings("config.cf4"));
    ASSERT_TRUE(LoadOldSettings("config.cfg"));
    EXPECT_FALSE(g_app.windowed);
    EXPECT_EQ(g_app.modeIndex, 2);
    EXPECT_TRUE(g_app.use32Bit);
    EXPECT_EQ(g_machine.keySpeedSlider, 0);
    EXPECT_EQ(g_machine.mouseSlider, 100);
    EXPECT_EQ(g_sound.musicVolume, 16);
    EXPECT_EQ(g_sound.soundVolume, 32);
    EXPECT_EQ(g_app.currentPlayer, 1);
    EXPECT_EQ(g_app.lastPlayer, 5);
    // Slot 4 is all zeros in the file and still gets level 1 in sets 3 and 4: the upgrade runs up
    // to the last player, not just over the slots in use.
    for (int slot = 0; slot <= 5; ++slot)
    {
        SCOPED_TRACE(slot);
        for (int set : {2, 3})
        {
            EXPECT_EQ(g_app.players[slot].currentLevel[set], 1);
            EXPECT_EQ(g_app.players[slot].bestLevel[set], 1);
            EXPECT_EQ(g_app.players[slot].completed[set], 0);
        }
    }
    EXPECT_EQ(g_app.players[6].currentLevel[2], 0); // after the last player
    // From the loop above with slot 3: 3 + 2 = 5 as the current level and 3 + 4 = 7 as the best.
    EXPECT_EQ(g_app.players[3].currentLevel[0], 5);
    EXPECT_EQ(g_app.players[3].bestLevel[0], 7);
    EXPECT_EQ(g_app.players[3].savedSuperParts, 3);
    EXPECT_EQ(g_app.players[5].currentLevel[1], 9);
    EXPECT_STREQ(g_app.players[2].name, "C");

    ASSERT_TRUE(SaveSettings("config.cf4"));
    EXPECT_EQ(Read("config.cf4").size(), 624u);
    // Saving after an upgrade leaves the old file as it was, byte for byte.
    EXPECT_EQ(Read("config.cfg"), b);
}

// What a file does not hold stays as it was: an old file's records have no sets 3 and 4, so
// the slots after its last player keep theirs, and a file with no slot in use keeps the last
// player (the old one then gives level 1 in sets 3 and 4 up to that player).
TEST_F(Settings, LoadingKeepsWhatTheFileDoesNotHold)
{
    const struct
    {
        const char* what;
        bool oldFormat;
        int slotsUsed;  // slots 0.. with a current level in set 1
        int lastBefore; // the running game's last player
        int lastAfter;
    } cases[] = {
        {"old file, players 0 and 1", true, 2, 5, 1},
        {"old file, no player", true, 0, 3, 3},
        {"old file, no player, none before", true, 0, -1, -1},
        {"new file, no player", false, 0, 4, 4},
        {"new file, players 0..2", false, 3, 6, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes b(c.oldFormat ? 456 : 624, 0);
        const size_t record = c.oldFormat ? 64 : 88;
        const size_t currentLevel1 = c.oldFormat ? 24 : 32;
        for (int slot = 0; slot < c.slotsUsed; ++slot)
            PutInt(b, 8 + slot * record + currentLevel1, 4);
        Write(c.oldFormat ? "config.cfg" : "config.cf4", b);

        // The players in memory have played sets 3 and 4.
        for (SPlayer& p : g_app.players)
            for (int set : {2, 3})
            {
                // 7, 9 and 1 differ from what either format would put here, so a kept value can't
                // be mistaken for a loaded or upgraded one.
                p.currentLevel[set] = 7;
                p.bestLevel[set] = 9;
                p.completed[set] = 1;
            }
        g_app.lastPlayer = c.lastBefore;
        ASSERT_TRUE(c.oldFormat ? LoadOldSettings("config.cfg") : LoadSettings("config.cf4"));
        EXPECT_EQ(g_app.lastPlayer, c.lastAfter);
        for (int slot = 0; slot < MAX_PLAYERS; ++slot)
        {
            SCOPED_TRACE(slot);
            const SPlayer& p = g_app.players[slot];
            // The new format holds sets 3 and 4 (zeros here); the old one up to the last player
            // gives level 1, after it they stay.
            const bool upgraded = c.oldFormat && slot <= c.lastAfter;
            // With an old file, no player in it and a last player of 3 before, slots 0 to 3 are
            // upgraded and 4 to 6 kept. With -1 before, no slot is upgraded and all seven are
            // kept.
            const bool kept = c.oldFormat && !upgraded;
            for (int set : {2, 3})
            {
                EXPECT_EQ(p.currentLevel[set], kept ? 7 : upgraded ? 1 : 0);
                EXPECT_EQ(p.bestLevel[set], kept ? 9 : upgraded ? 1 : 0);
                EXPECT_EQ(p.completed[set], kept ? 1 : 0);
            }
            // Set 1 is in both formats, so it comes from the file for every slot, even for those
            // whose sets 3 and 4 are kept.
            EXPECT_EQ(p.currentLevel[0], slot < c.slotsUsed ? 4 : 0);
        }
        std::filesystem::remove(File("config.cfg"));
        std::filesystem::remove(File("config.cf4"));
    }
}

// A file that was cut, grew or holds values outside their ranges loads as far as it is valid.
TEST_F(Settings, DamagedFilesLoadToTheirSpecifiedState)
{
    struct SCase
    {
        const char* what;
        size_t size;
        // Plain function pointers, so the lambdas can't capture anything: damage sees only the
        // bytes, check only the globals.
        void (*damage)(Bytes&);
        void (*check)();
    };
    // Fills a valid image as far as the size allows: mode 4, sliders 20 and 40, volumes 60 and 80,
    // current player 2, and seven slots in use.
    const auto base = [](Bytes& b)
    {
        const BYTE header[8] = {0x01, 0x04, 0x00, 0x14, 0x28, 0x3C, 0x50, 0x02};
        for (size_t i = 0; i < 8 && i < b.size(); ++i)
            b[i] = header[i];
        for (int slot = 0; slot < 7; ++slot)
        {
            const size_t at = 8 + slot * 88;
            // Writes whole records only. In a file cut inside a record, the bytes of that part
            // stay zero.
            if (at + 88 > b.size())
                break;
            PutInt(b, at + 0, 4);   // saved level
            PutInt(b, at + 4, 2);   // saved set
            PutInt(b, at + 8, 900); // saved score
            PutInt(b, at + 12, 3);  // saved lives
            PutInt(b, at + 32, 6);  // current level, set 1
            PutInt(b, at + 64, 1);  // parts
            b[at + 68] = BYTE('a' + slot);
        }
    };
    const SCase cases[] = {
        {"empty file", 0, [](Bytes&) {},
         []
         {
             EXPECT_FALSE(g_app.windowed);
             EXPECT_EQ(g_machine.keySpeedSlider, 50);
             EXPECT_EQ(g_machine.mouseSlider, 37);
             EXPECT_EQ(g_sound.musicVolume, 93);
             EXPECT_EQ(g_app.currentPlayer, -1);
             // No slot is in use, so the last player is kept from before the load. That makes -1
             // depend on this case running ahead of those that load players.
             EXPECT_EQ(g_app.lastPlayer, -1);
         }},
        {"half a header", 4, [](Bytes&) {},
         []
         {
             EXPECT_TRUE(g_app.windowed);
             EXPECT_EQ(g_app.modeIndex, 4);
             // Four bytes reach as far as the key speed, 0x14 = 20. The fields after it take their
             // defaults, not the 40 and 80 of the full header.
             EXPECT_EQ(g_machine.keySpeedSlider, 20);
             EXPECT_EQ(g_machine.mouseSlider, 37);
             EXPECT_EQ(g_sound.soundVolume, 93);
             EXPECT_EQ(g_app.currentPlayer, -1);
         }},
        {"cut inside the fourth record", 8 + 3 * 88 + 40, [](Bytes&) {},
         []
         {
             // 8 + 3 * 88 + 40 leaves three whole records. Player 2 is the last of them and stays
             // current; slot 3 must come out cleared, not with the garbage put in memory before
             // loading.
             EXPECT_EQ(g_app.currentPlayer, 2);
             EXPECT_EQ(g_app.lastPlayer, 2);
             EXPECT_STREQ(g_app.players[2].name, "c");
             EXPECT_EQ(g_app.players[3].savedLevel, 0);
             EXPECT_EQ(g_app.players[3].name[0], 0);
         }},
        {"longer than its format", 1000,
         [](Bytes& b) { std::memset(b.data() + 624, 0x7F, b.size() - 624); },
         []
         {
             EXPECT_EQ(g_app.lastPlayer, 6);
             EXPECT_EQ(g_app.players[6].savedScore, 900);
         }},
        {"current player 7", 624, [](Bytes& b) { b[7] = 7; },
         [] { EXPECT_EQ(g_app.currentPlayer, -1); }},
        {"current player -2", 624, [](Bytes& b) { b[7] = 0xFE; },
         [] { EXPECT_EQ(g_app.currentPlayer, -1); }},
        // As a file closed on the create screen holds it: the new slot current, none in use.
        {"current player beyond the slots in use", 8 + 2 * 88, [](Bytes&) {},
         []
         {
             // Two records make slot 1 the last player, while the header still names player 2, so
             // the current player is dropped.
             EXPECT_EQ(g_app.lastPlayer, 1);
             EXPECT_EQ(g_app.currentPlayer, -1);
         }},
        {"sliders and volumes above 100", 624, [](Bytes& b) { std::memset(b.data() + 3, 101, 4); },
         []
         {
             // 101 is the first value out of range; the round trip shows that 100 is kept. The
             // result is the default, not the 20, 40, 60 and 80 that the case before loaded.
             EXPECT_EQ(g_machine.keySpeedSlider, 50);
             EXPECT_EQ(g_machine.mouseSlider, 37);
             EXPECT_EQ(g_sound.musicVolume, 93);
             EXPECT_EQ(g_sound.soundVolume, 93);
         }},
        {"mode index 255 is kept for the mode list to check", 624, [](Bytes& b) { b[1] = 255; },
         [] { EXPECT_EQ(g_app.modeIndex, 255); }},
        {"saved level set 4 drops the saved game", 624, [](Bytes& b) { PutInt(b, 8 + 4, 4); },
         []
         {
             // Sets run from 0 to 3, so 4 is the first invalid one. It clears the saved game of
             // this slot only.
             const SPlayer& p = g_app.players[0];
             EXPECT_EQ(p.savedLevel, 0);
             EXPECT_EQ(p.savedLevelSet, 0);
             EXPECT_EQ(p.savedScore, 0);
             EXPECT_EQ(p.currentLevel[0], 6); // the rest of the record stays
             EXPECT_EQ(g_app.players[1].savedLevel, 4);
         }},
        {"saved level 101 and negative lives drop the saved game", 624,
         [](Bytes& b)
         {
             // Offset 8 + 88 is the saved level of slot 1, and 8 + 2 * 88 + 12 the saved lives of
             // slot 2. One bad field is enough to drop that slot's saved game.
             PutInt(b, 8 + 88, 101);
             PutInt(b, 8 + 2 * 88 + 12, -1);
         },
         []
         {
             EXPECT_EQ(g_app.players[1].savedLevel, 0);
             EXPECT_EQ(g_app.players[2].savedLevel, 0);
             EXPECT_EQ(g_app.players[3].savedLevel, 4);
         }},
        {"levels, flags and parts outside their ranges", 624,
         [](Bytes& b)
         {
             PutInt(b, 8 + 32, -5);     // current level
             PutInt(b, 8 + 36, 1000);   // best level
             PutInt(b, 8 + 16, 2);      // completed flag
             PutInt(b, 8 + 64, 4);      // parts
             PutInt(b, 8 + 88 + 32, 0); // slot 1: no level at all
         },
         []
         {
             const SPlayer& p = g_app.players[0];
             EXPECT_EQ(p.currentLevel[0], 0);
             EXPECT_EQ(p.bestLevel[0], 0);
             EXPECT_EQ(p.completed[0], 0);
             EXPECT_EQ(p.savedSuperParts, 0);
             // Slots 0 and 1 end up without a level, yet the last player is the highest slot in
             // use and not a count, so it stays 6.
             EXPECT_EQ(g_app.lastPlayer, 6);
         }},
        {"name without its terminator", 624,
         [](Bytes& b) { std::memset(b.data() + 8 + 68, 'x', 20); },
         [] { EXPECT_EQ(std::string(g_app.players[0].name), std::string(20, 'x')); }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes b(c.size, 0);
        // Has to run before damage, or it would write valid values over the damaged ones.
        base(b);
        c.damage(b);
        Write("config.cf4", b);
        std::memset(g_app.players, 0x41, sizeof(g_app.players)); // garbage left in memory
        // Even an empty file counts as loaded; only a missing one makes the tests above expect
        // false.
        ASSERT_TRUE(LoadSettings("config.cf4"));
        c.check();
        // The fill above left no terminator in any name, so this holds only if loading sets all
        // the slots, also those the file doesn't reach.
        for (const SPlayer& p : g_app.players)
            EXPECT_LT(std::strlen(p.name), size_t(SETTINGS_NAME_SIZE + 1));
    }
}

TEST_F(Settings, AFailedSaveLeavesTheOldFileAndSaysSo)
{
    SetKnownState();
    ASSERT_TRUE(SaveSettings("config.cf4"));
    const Bytes before = Read("config.cf4");
    // A folder where the new file would go makes the write fail.
    std::filesystem::create_directory(File("config.cf4.new"));
    // Makes the second save differ from the first, so a file that was overwritten after all would
    // show in the comparison.
    g_app.players[2].savedScore = 1;
    EXPECT_FALSE(SaveSettings("config.cf4"));
    EXPECT_EQ(Read("config.cf4"), before);
    const auto boxes = qv::test::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Could't create config");
    EXPECT_EQ(boxes[0].caption, "Quorvex 2");
}

TEST_F(Settings, TheCloseButtonSavesAsTheQuitItemDoes)
{
    SetKnownState();
    const struct
    {
        int state;
        bool quitRequest, saved;
    } cases[] = {
        {GAME_STATE_PLAY, false, true},
        {GAME_STATE_MENU, false, true},
        {GAME_STATE_PLAY, true, false},         // the quit item has saved already
        {GAME_STATE_CONSTRUCTED, false, false}, // nothing loaded yet
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        // Removes the file of the case before, so its existence after WM_CLOSE tells about this
        // case alone.
        std::filesystem::remove(File("config.cf4"));
        g_app.gameState = c.state;
        g_app.quitRequest = c.quitRequest;
        g_gameApp.MsgProc(nullptr, WM_CLOSE, 0, 0);
        EXPECT_EQ(std::filesystem::exists(File("config.cf4")), c.saved);
    }
    // g_app outlives the test and SetUp sets neither field directly, so they are put back here for
    // the tests that follow.
    g_app.quitRequest = false;
    g_app.gameState = GAME_STATE_CONSTRUCTED;
}

} // namespace
