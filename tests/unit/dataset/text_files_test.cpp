// The INI, text, menu and message files: every section and key the game reads is there, every
// character has a glyph in the bitmap font, and the menu's screen owners have distinct labels.
#include "platform/win32/profile.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Ends in a slash because Read() appends the bare file name to it.
const std::string kData = std::string(QV_GAME_DIR) + "/data/";
// Default text for a key that is not there. It starts with the control byte 0x01, which HasGlyph()
// refuses, so it cannot pass for a text of the game; the escape ends before the "m", which is no
// hex digit.
const char* const kMissing = "\x01missing";

// Returns kMissing for an absent key and an empty string for a key without a value, so the tests
// can tell the two apart.
std::string Read(const std::string& file, const std::string& section, const std::string& key)
{
    // Room for 255 characters and the terminator; a longer value is checked only as far as it
    // fits.
    char buf[256] = {};
    GetPrivateProfileStringA(section.c_str(), key.c_str(), kMissing, buf, sizeof buf,
                             (kData + file).c_str());
    return buf;
}

// Bytes of the glyph table of font.png (cp1251; upper and lower case share cells).
bool HasGlyph(unsigned char c)
{
    // The apostrophe and the vertical bar are not among these characters, so a text that uses one
    // of them fails the glyph check.
    static const std::string latin =
        "0123456789 abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
        "~`!@\"#$;%^:&?*()-_=+/\\[]{},.<>";
    if (c < 0x80)
        return latin.find(char(c)) != std::string::npos;
    return c >= 0xC0 || c == 0xA8 || c == 0xB8 || c == 0xA9;
}

// Section and key travel with the text so that a failed check can name the entry.
struct Item
{
    std::string section, key, text;
};

// Reads keys header and item_1.. of a section the way the menu does (stopping at a gap).
std::vector<Item> Section(const std::string& file, const std::string& section, int items,
                          bool header = true)
{
    // A key that is absent still gets its entry, with kMissing as text, so the result has the
    // requested length and ExpectPresentWithGlyphs() can name the gap.
    std::vector<Item> out;
    if (header)
        out.push_back({section, "header", Read(file, section, "header")});
    // Item numbers start at 1 and include the last one: items = 3 reads item_1, item_2 and item_3.
    for (int i = 1; i <= items; ++i)
        out.push_back({section, "item_" + std::to_string(i),
                       Read(file, section, "item_" + std::to_string(i))});
    return out;
}

// Uses EXPECT checks, so one run reports the faults of the whole list. An empty text passes here;
// a test that needs content has to check for it separately, as HoldEveryMessage does.
void ExpectPresentWithGlyphs(const std::string& file, const std::vector<Item>& items)
{
    for (const Item& it : items)
    {
        // Compares contents, since the left side is a std::string. A missing key also fails the
        // glyph loop below on its 0x01 byte.
        EXPECT_NE(it.text, kMissing) << file << " [" << it.section << "] " << it.key;
        for (unsigned char c : it.text)
            EXPECT_TRUE(HasGlyph(c)) << file << " [" << it.section << "] " << it.key << ": byte "
                                     << int(c) << " has no glyph in \"" << it.text << "\"";
    }
}

TEST(TextFiles, HoldEveryTableOfTheTextFile)
{
    // Section name and highest item number. These tables have no header that is checked, hence the
    // false passed to Section().
    const std::pair<const char*, int> tables[] = {
        {"high_scores", 1}, {"credits", 14},  {"info", 14},   {"bonuses", 30}, {"version", 9},
        {"panel", 7},       {"features", 11}, {"blocks", 15}, {"players", 22}};
    // Both languages are held to the same counts, so an item added to one file and to this table
    // must be added to the other file too.
    for (const char* file : {"text.ini", "text_rus.ini"})
        for (auto [section, count] : tables)
            ExpectPresentWithGlyphs(file, Section(file, section, count, false));
}

// Without the blank, a prefix such as "Level" followed by 5 would come out as "Level5".
TEST(TextFiles, PrefixesKeepTheBlankBeforeWhatFollows)
{
    // These texts are followed directly by a number or a name ("%s%i", "%s%s!").
    const std::pair<const char*, const char*> prefixes[] = {
        {"panel", "item_1"},   {"panel", "item_2"},   {"panel", "item_3"},
        {"bonuses", "item_1"}, {"version", "item_9"}, {"players", "item_1"}};
    for (const char* file : {"text.ini", "text_rus.ini"})
        for (auto [section, key] : prefixes)
        {
            std::string text = Read(file, section, key);
            // back() on an empty string is undefined, so this check has to end the test before the
            // next line. A missing key gets past it but fails below, because kMissing ends in "g".
            ASSERT_FALSE(text.empty()) << file << " " << section << " " << key;
            EXPECT_EQ(text.back(), ' ')
                << file << " [" << section << "] " << key << " = \"" << text << "\"";
        }
}

TEST(TextFiles, HoldEveryMessage)
{
    for (const char* file : {"messages.ini", "messages_rus.ini"})
    {
        std::vector<Item> items;
        // Bonus messages count from 1, while the game messages below count from 0.
        for (int i = 1; i <= 29; ++i)
            items.push_back({"bonus_messages", "bonus_" + std::to_string(i),
                             Read(file, "bonus_messages", "bonus_" + std::to_string(i))});
        for (int i = 0; i <= 6; ++i)
            items.push_back({"game_messages", "message_" + std::to_string(i),
                             Read(file, "game_messages", "message_" + std::to_string(i))});
        ExpectPresentWithGlyphs(file, items);
        // The glyph check has nothing to look at in an empty text and accepts it, so emptiness is
        // checked here.
        for (auto& it : items)
            EXPECT_FALSE(it.text.empty()) << file << " " << it.key;
        // Only the presence of these timing keys is checked, not their values: 5 sections with 3
        // keys make 15 reads per file.
        for (const char* timing :
             {"bonus_messages_config", "game_messages_config", "game_messages_config_1",
              "game_messages_config_2", "game_messages_config_3"})
            for (const char* key : {"time_live", "speed_create", "speed_destroy"})
                EXPECT_NE(Read(file, timing, key), kMissing) << file << " " << timing << " " << key;
    }
}

// The menu in the order the game creates its items, with the items that own screens.
struct MenuItem
{
    // The text as read from the file, which is what the label test compares; the section and key
    // are not kept.
    std::string label;
    bool ownsScreen;
};

// The position in the result matters: the label test compares a screen owner with the items before
// it. Moving a call below therefore changes what is tested. The level pages and the fullscreen
// section are not part of this list.
std::vector<MenuItem> MenuInCreationOrder(const std::string& file)
{
    std::vector<MenuItem> items;
    auto add = [&](const std::string& section, const std::string& key, bool owner = false) {
        items.push_back({Read(file, section, key), owner});
    };
    add("main", "header", true);
    // Items 6 and 7 of the main menu own no screen; the others and the header do.
    for (int i = 1; i <= 8; ++i)
        add("main", "item_" + std::to_string(i), i <= 5 || i == 8);
    // Adds the header and items 1 to n of a section. The owners set holds item numbers, with 0
    // standing for the header, so {0} marks the header alone and {1, 2} the first two items.
    auto screen = [&](const std::string& s, int n, std::set<int> owners = {})
    {
        add(s, "header", owners.count(0) > 0);
        for (int i = 1; i <= n; ++i)
            add(s, "item_" + std::to_string(i), owners.count(i) > 0);
    };
    screen("last_game", 2, {0});
    screen("continue_game", 3);
    screen("levels_pack", 5, {1, 2, 3, 4});
    screen("options", 4, {1, 2, 3});
    screen("graphics", 5, {4});
    screen("apply", 2);
    screen("controls", 3);
    screen("audio", 3);
    screen("high_scores", 1);
    screen("exit", 2);
    screen("players", 4, {1, 2});
    screen("create", 2, {2});
    screen("create_info", 1);
    screen("delete", 2);
    screen("help_controls", 2);
    for (const char* s :
         {"help_bonuses_1", "help_bonuses_2", "help_bonuses_3", "help_features", "help_blocks"})
        screen(s, 3);
    screen("help_credits", 2);
    return items;
}

TEST(MenuFiles, HoldEveryScreenWithGlyphsAndLevelNumbers)
{
    // The counts leave out the header, which Section() reads in addition: "main" with 8 gives nine
    // entries.
    const std::pair<const char*, int> sections[] = {
        {"main", 8},           {"last_game", 2},      {"continue_game", 3},  {"options", 4},
        {"high_scores", 1},    {"graphics", 5},       {"audio", 3},          {"controls", 3},
        {"exit", 2},           {"players", 4},        {"create", 2},         {"delete", 2},
        {"create_info", 1},    {"apply", 2},          {"levels_pack", 5},    {"help_controls", 2},
        {"help_bonuses_1", 3}, {"help_bonuses_2", 3}, {"help_bonuses_3", 3}, {"help_features", 3},
        {"help_blocks", 3},    {"help_credits", 2}};
    // Items per level page. The first 20 are the level numbers checked below; the remaining 3 or 4
    // are only checked for presence and glyphs.
    const int levelItems[5] = {23, 24, 24, 24, 23};
    for (const char* file : {"menu.ini", "menu_rus.ini"})
    {
        for (auto [section, count] : sections)
            ExpectPresentWithGlyphs(file, Section(file, section, count));
        ExpectPresentWithGlyphs(file, Section(file, "fullscreen", 2, false));
        // Only the exact text "0" fails; an absent key reads as kMissing and passes.
        EXPECT_NE(Read(file, "main", "editor"), "0") << file;
        for (int page = 1; page <= 5; ++page)
        {
            std::string s = "levels_" + std::to_string(page);
            ExpectPresentWithGlyphs(file, Section(file, s, levelItems[page - 1]));
            // Levels are numbered on across the pages, 20 to a page: item_5 of page 3 must read (3
            // - 1) * 20 + 5 = 45, and the last one on page 5 reads 100.
            for (int k = 1; k <= 20; ++k)
                EXPECT_EQ(Read(file, s, "item_" + std::to_string(k)),
                          std::to_string((page - 1) * 20 + k))
                    << file << " " << s;
        }
        // The reading of a section stops at the first missing key: none may be missing early.
        for (const Item& it : Section(file, "main", 8))
            EXPECT_NE(it.text, "xxx") << file << " " << it.key;
    }
}

// A search by label from the front must meet the screen's owner first. So only earlier items are
// compared; a later item may repeat an owner's label.
TEST(MenuFiles, ScreenOwnersAreTheFirstItemsWithTheirLabels)
{
    for (const char* file : {"menu.ini", "menu_rus.ini"})
    {
        auto items = MenuInCreationOrder(file);
        for (size_t i = 0; i < items.size(); ++i)
        {
            if (!items[i].ownsScreen)
                continue;
            // For the very first item, the main header, this loop has no steps: nothing can come
            // before it.
            for (size_t j = 0; j < i; ++j)
                EXPECT_NE(items[j].label, items[i].label)
                    << file << ": \"" << items[i].label
                    << "\" owns a screen but an earlier item has its label";
        }
    }
}

TEST(ConfigFiles, HoldEveryKey)
{
    struct Key
    {
        // Plain pointers, so entries may only refer to strings that outlive the list; the literals
        // used below do.
        const char *file, *section, *key;
    };
    std::vector<Key> keys = {{"levels.ini", "general", "main_levels_directory"},
                             {"levels.ini", "general", "main_levels_directory_1"},
                             {"levels.ini", "general", "main_levels_directory_2"},
                             {"levels.ini", "general", "main_levels_directory_3"},
                             {"levels.ini", "general", "delay_after_level"},
                             {"levels.ini", "language", "english"},
                             {"audio.ini", "general", "musics_directory"},
                             {"audio.ini", "general", "sounds_directory"},
                             {"audio.ini", "musics", "music_1"},
                             {"bonuses.ini", "options", "h_1"},
                             {"bonuses.ini", "options", "h_2"},
                             {"bonuses.ini", "options", "w_1"},
                             {"bonuses.ini", "options", "w_2"}};
    for (const char* k : {"start_speed", "inc_speed", "dec_speed", "max_speed", "min_speed",
                          "radius_1", "radius_2"})
        keys.push_back({"balls.ini", "ball", k});
    for (const char* s : {"trace", "trace_1", "trace_2", "trace_3"})
        for (const char* k :
             {"number", "distance", "start_size", "end_size", "start_color", "end_color"})
            keys.push_back({"balls.ini", s, k});
    for (const char* k : {"height", "base_width", "delta_width", "max_width", "min_width",
                          "change_speed", "delta_time"})
        keys.push_back({"rockets.ini", "config", k});
    // Both laser sections share these 8 keys; the numbered colours added after this loop are
    // expected in config_1 only.
    for (const char* s : {"config", "config_1"})
        for (const char* k : {"number", "speed", "distance", "start_size", "end_size",
                              "start_color", "end_color", "time_live"})
            keys.push_back({"laser.ini", s, k});
    for (const char* k : {"start_color_1", "end_color_1", "start_color_2", "end_color_2"})
        keys.push_back({"laser.ini", "config_1", k});
    for (const char* s : {"explosion", "explosion_0", "explosion_1", "explosion_2", "explosion_3",
                          "explosion_4", "explosion_5", "explosion_6"})
        for (const char* k : {"number", "speed_1", "speed_2", "start_size", "end_size", "time_live",
                              "gravity", "scale", "k_1", "k_2"})
            keys.push_back({"explosions.ini", s, k});
    // Emitters have time_generate where the explosions above have scale; the other nine keys are
    // the same.
    for (const char* s : {"emitter", "emitter_1", "emitter_2", "emitter_3", "emitter_4"})
        for (const char* k : {"number", "speed_1", "speed_2", "start_size", "end_size", "time_live",
                              "time_generate", "gravity", "k_1", "k_2"})
            keys.push_back({"explosions.ini", s, k});
    for (const Key& k : keys)
        EXPECT_NE(Read(k.file, k.section, k.key), kMissing)
            << k.file << " [" << k.section << "] " << k.key;
    // These names are built at run time, and Key would keep a pointer into a temporary string, so
    // the sounds are read directly instead of joining the list.
    for (int i = 1; i <= 40; ++i)
        EXPECT_NE(Read("audio.ini", "sounds", "sound_" + std::to_string(i)), kMissing)
            << "sound_" << i;
    // Colours are decimal numbers (the profile reader takes decimal digits only).
    EXPECT_EQ(GetPrivateProfileIntA("trace_2", "start_color", 0, (kData + "balls.ini").c_str()),
              0xFFFFFF00u);
}

} // namespace
