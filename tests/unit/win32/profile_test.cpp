/*
 * Checks INI reading at two levels: the qv functions that work on text in memory, and the
 * GetPrivateProfile calls that find and open a file. The in-memory string cases go through Lookup,
 * which hands over a guarded buffer, checks the returned length and gives back the text to
 * compare. The file cases run inside a CTempDir, which makes its folder current, so that relative
 * names such as data\levels.ini resolve there. Most lookups pass a fallback unlike the stored
 * value, so a result shows whether the key was found.
 */
#include "platform/win32/files.h"
#include "platform/win32/profile.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// size is the buffer size told to the function and includes the terminating NUL, so at most size -
// 1 characters come back.
std::string Lookup(const std::string& contents, const char* section, const char* key,
                   const char* fallback = "xxx", DWORD size = 255)
{
    // The buffer is one byte longer than the function is told. That byte, at index size, must
    // still be '#' afterwards; a terminator written one place too far would change it.
    std::vector<char> buffer(size + 1, '#');
    DWORD length = qv::IniGetString(&contents, section, key, fallback, buffer.data(), size);
    // The returned length leaves out the NUL, also for a cut value: "long default" with size 5
    // gives "long" and 4.
    EXPECT_EQ(length, std::strlen(buffer.data()));
    EXPECT_EQ(buffer[size], '#') << "wrote past the buffer";
    return buffer.data();
}
} // namespace

// Names match without regard to case. A value first loses its outer blanks and then one matching
// pair of quotes, so the blanks inside "  spaced  " stay, while the lone quote of half is kept as
// text.
TEST(Profile, StringLookupTable)
{
    // Line endings are mixed, and the header "[ panel ]junk after" must still be found as panel:
    // blanks inside the brackets and text after them don't count.
    const std::string ini = "; comment\r\n"
                            "orphan=before any section\r\n"
                            "[General]\r\n"
                            "  Main_Levels_Directory =  levels\\  \r\n"
                            "quoted=\"  spaced  \"\r\n"
                            "single='x'\r\n"
                            "half=\"open\r\n"
                            "empty=\r\n"
                            "  ;key=commented\r\n"
                            "dup=first\r\n"
                            "dup=second\r\n"
                            "novalue\r\n"
                            "inline=a ; not a comment\r\n"
                            "a=b=c\r\n"
                            "[ panel ]junk after\n"
                            "item_3=Score: \n"
                            "[general]\n"
                            "dup=third\n"
                            "later=only in the second general\n"
                            "[last]\n"
                            "tail=no newline";
    struct
    {
        const char* section;
        const char* key;
        // "xxx" is Lookup's fallback and means not found, which keeps a missing key apart from
        // "empty=", whose value is "".
        const char* expected;
    } cases[] = {
        {"general", "main_levels_directory", "levels\\"},
        {"GENERAL", "quoted", "  spaced  "},
        {"general", "single", "x"},
        {"general", "half", "\"open"},
        {"general", "empty", ""},
        {"general", ";key", "xxx"},
        {"general", "key", "xxx"},
        {"general", "dup", "first"},
        {"general", "novalue", "xxx"},
        {"general", "inline", "a ; not a comment"},
        {"general", "a", "b=c"},
        {"panel", "item_3", "Score:"},
        {"general", "later", "xxx"}, // only the first section of a name counts
        {"last", "tail", "no newline"},
        {"nosection", "dup", "xxx"},
        {"general", "orphan", "xxx"},
        {"", "orphan", "xxx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lookup(ini, c.section, c.key), c.expected) << c.section << "/" << c.key;
}

TEST(Profile, DefaultsAndBufferSizes)
{
    const std::string ini = "[t]\nname=abcdefghij\n";
    // The value has 10 characters, so 11 is the smallest size that holds it with its NUL.
    EXPECT_EQ(Lookup(ini, "t", "name", "", 11), "abcdefghij");
    EXPECT_EQ(Lookup(ini, "t", "name", "", 10), "abcdefghi"); // cut to size - 1
    // Size 1 has room for the NUL alone.
    EXPECT_EQ(Lookup(ini, "t", "name", "", 1), "");
    EXPECT_EQ(Lookup(ini, "t", "missing", "dflt  \t", 255), "dflt"); // trailing blanks go
    EXPECT_EQ(Lookup(ini, "t", "missing", "  lead", 255), "  lead");
    EXPECT_EQ(Lookup(ini, "t", "missing", "long default", 5), "long");
    // A null default acts as an empty string.
    EXPECT_EQ(Lookup(ini, "t", "missing", nullptr, 255), "");

    char buffer[4] = "abc";
    // With size 0 not even a NUL may be written, so the old "abc" has to survive.
    EXPECT_EQ(qv::IniGetString(&ini, "t", "name", "", buffer, 0), 0u);
    EXPECT_STREQ(buffer, "abc");
    // Null contents lead to the default, as a missing key does.
    EXPECT_EQ(qv::IniGetString(nullptr, "t", "name", "no", buffer, 4), 2u);
    EXPECT_STREQ(buffer, "no");
}

TEST(Profile, BadInputGivesDefinedValues)
{
    // Binary junk, a NUL inside a line, a very long line and no trailing newline.
    const char head[] = "\xff\xfe\x00[bin]\x00garbage\x01\x02\n[t]\nk=v\x00tail\nbig=";
    // The explicit length keeps the NULs inside the text; building from the pointer alone would
    // stop after two bytes. The - 1 drops the literal's own terminator.
    std::string junk(head, sizeof(head) - 1);
    junk += std::string(100000, 'z');
    junk += "\n\x80\x81=\x82\n[\n]]]\n==\nend=1";
    // The word garbage has no equals sign after it, so it can't be a key.
    EXPECT_EQ(Lookup(junk, "bin", "garbage"), "xxx");
    EXPECT_EQ(Lookup(junk, "t", "k"), "v"); // a NUL ends the line
    EXPECT_EQ(Lookup(junk, "t", "tail"), "xxx");
    EXPECT_EQ(Lookup(junk, "t", "big", "", 255), std::string(254, 'z'));
    // Bytes above 0x7F pass through unchanged as key and as value.
    EXPECT_EQ(Lookup(junk, "t", "\x80\x81"), "\x82");
    EXPECT_EQ(Lookup(junk, "", "end"), "1"); // "[" opens a section without a name
    EXPECT_EQ(Lookup(std::string(), "t", "k"), "xxx");
    EXPECT_EQ(Lookup(std::string("[t"), "t", "k"), "xxx");
    // A header without its closing bracket takes its name up to the line end, so the key below
    // still belongs to t.
    EXPECT_EQ(Lookup(std::string("[t\nk=unclosed section"), "t", "k"), "unclosed section");
}

// Blanks and one sign may come first, then decimal digits are read up to the first other
// character: "0x10" stops at x and gives 0. Results wrap at 32 bits, so "-1" is 0xFFFFFFFF and
// "4294967296" is 0.
TEST(Profile, IntegersParseAsWindowsDoes)
{
    struct
    {
        const char* text;
        UINT value;
    } cases[] = {
        {"150", 150u},      {"  42  ", 42u}, {"+7", 7u},  {"-1", 0xFFFFFFFFu},
        {"-20", 0u - 20u},  {"12abc", 12u},  {"abc", 0u}, {"", 0u},
        {"-", 0u},          {"0x10", 0u},    {"1.5", 1u}, {"4294967295", 0xFFFFFFFFu},
        {"4294967296", 0u}, {"007", 7u},     {"--5", 0u}, {"3 4", 3u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::IniParseInt(c.text), c.value) << c.text;
}

TEST(Profile, FileFunctions)
{
    CTempDir dir;
    // Written as Data/Levels.ini but read as data\levels.ini, so the lookup has to bridge both the
    // slash and the letter case.
    dir.Write("Data/Levels.ini", "[general]\r\ndelay_after_level=150\r\nempty=\r\n"
                                 "negative=-10\r\n[language]\r\nenglish=0\r\n"
                                 "main_levels_directory = \"LevelPack_1\\levels\\\"\r\n");
    char text[255];
    // The quotes are removed and the 19 characters left include the final backslash.
    EXPECT_EQ(GetPrivateProfileStringA("language", "main_levels_directory", "levels\\", text,
                                       sizeof(text), "data\\levels.ini"),
              19u);
    EXPECT_STREQ(text, "LevelPack_1\\levels\\");
    std::string full = dir.path + "\\data\\levels.ini";
    EXPECT_EQ(GetPrivateProfileIntA("General", "delay_after_level", 1, full.c_str()), 150u);
    EXPECT_EQ(GetPrivateProfileIntA("language", "english", 1, full.c_str()), 0u);
    // An empty value yields the default here, whereas IniParseInt turns an empty string into 0.
    EXPECT_EQ(GetPrivateProfileIntA("general", "empty", 33, full.c_str()), 33u);
    EXPECT_EQ(GetPrivateProfileIntA("general", "negative", 0, full.c_str()), 0u - 10u);
    // A negative default comes back as its unsigned 32-bit pattern.
    EXPECT_EQ(GetPrivateProfileIntA("general", "missing", -3, full.c_str()), 0u - 3u);

    // Missing file: the defaults.
    EXPECT_EQ(GetPrivateProfileIntA("general", "delay_after_level", 150, "data\\none.ini"), 150u);
    EXPECT_EQ(GetPrivateProfileStringA("text", "item_1", "xxx", text, sizeof(text), "none.ini"),
              3u);
    EXPECT_STREQ(text, "xxx");

    // A bare name is found in the current folder (the game makes "data" current to read).
    ASSERT_TRUE(SetCurrentDirectoryA("data"));
    // The folder change affects the whole process; the destructor of dir sets the earlier folder
    // again before it deletes the tree.
    EXPECT_EQ(GetPrivateProfileIntA("general", "delay_after_level", 1, "LEVELS.INI"), 150u);
}
