/*
 * Runs the Windows file calls and the path resolver on real folders, on a file system that tells
 * upper from lower case. Each file test makes a CTempDir, which is then the current directory, and
 * asks for names with backslashes or in another case than on disk. Failures are checked together
 * with GetLastError, read right after the failing call because a later call may change it. MulDiv
 * is tested at the end.
 */
#include "platform/win32/files.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// The path is matched part by part: runs of separators become one slash, and a part found on disk
// takes its spelling there. The parts "." and ".." stay in the result, and so does a trailing
// separator.
TEST(ResolvePath, MatchesSeparatorsAndCase)
{
    CTempDir dir;
    dir.Write("graphics/textures/snail.png", "x");
    dir.Write("graphics/textures/LPanel.png", "x");
    dir.Write("data/levels.ini", "x");
    dir.MakeDir("Tandrel/Quorvex2 Vantor");

    struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"graphics\\textures\\snail.png", "graphics/textures/snail.png"},
        {"graphics//textures//snail.png", "graphics/textures/snail.png"},
        {"Graphics\\Textures\\lpanel.PNG", "graphics/textures/LPanel.png"},
        {"DATA\\\\levels.ini", "data/levels.ini"},
        {"tandrel\\quorvex2 vantor\\", "Tandrel/Quorvex2 Vantor/"},
        // Missing parts keep their spelling, and so does everything after them.
        {"data\\New.INI", "data/New.INI"},
        {"Missing\\Graphics\\x.png", "Missing/Graphics/x.png"},
        {"graphics\\textures\\Nope\\snail.png", "graphics/textures/Nope/snail.png"},
        {".\\data\\..\\DATA\\levels.ini", "./data/../data/levels.ini"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::ResolvePath(c.in), c.out) << c.in;

    std::string absolute = qv::ResolvePath(dir.path + "\\GRAPHICS\\textures\\SNAIL.png");
    EXPECT_EQ(absolute, dir.path + "/graphics/textures/snail.png");
}

// An exact match comes before the search that ignores case. For "LEVEL.BBL" the upper case L sorts
// before the lower case one, so "Level.bbl" wins.
TEST(ResolvePath, PrefersTheExactSpellingWhenTwoNamesDifferOnlyInCase)
{
    CTempDir dir;
    dir.Write("Level.bbl", "upper");
    dir.Write("level.bbl", "lower");
    EXPECT_EQ(qv::ResolvePath("level.bbl"), "level.bbl");
    EXPECT_EQ(qv::ResolvePath("Level.bbl"), "Level.bbl");
    // Neither spelling given: the first in byte order.
    EXPECT_EQ(qv::ResolvePath("LEVEL.BBL"), "Level.bbl");
}

TEST(OpenFile, ReadsAndWritesThroughTheResolver)
{
    CTempDir dir;
    dir.Write("Data/Config.cf4", "abc");
    std::string contents;
    ASSERT_TRUE(qv::ReadWholeFile("data\\config.CF4", contents));
    EXPECT_EQ(contents, "abc");

    // The file is new: its folder resolves to the existing Data, while its own name keeps the
    // spelling given.
    FILE* f = qv::OpenFile("DATA\\HighScores.dat", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("hi", f);
    std::fclose(f);
    // Read back by the exact path, which shows that the file went into Data and not into a second
    // folder named DATA.
    ASSERT_TRUE(qv::ReadWholeFile((dir.path + "/Data/HighScores.dat").c_str(), contents));
    EXPECT_EQ(contents, "hi");

    EXPECT_EQ(qv::OpenFile("nothing\\here.txt", "rb"), nullptr);
    EXPECT_EQ(qv::OpenFile("", "rb"), nullptr);
}

TEST(CurrentDirectory, RoundTripsAndReportsBufferNeeds)
{
    CTempDir dir;
    dir.MakeDir("Data");
    char cwd[1024];
    // On success the result is the length without the terminator; for a buffer that is too small
    // it is one more.
    DWORD length = GetCurrentDirectoryA(sizeof(cwd), cwd);
    ASSERT_EQ(length, std::strlen(cwd));
    EXPECT_EQ(std::string(cwd), dir.path);
    // Too small: the size needed, terminator included, and nothing copied.
    char small[4] = "abc";
    EXPECT_EQ(GetCurrentDirectoryA(sizeof(small), small), length + 1);
    EXPECT_STREQ(small, "abc");

    ASSERT_TRUE(SetCurrentDirectoryA("data"));
    GetCurrentDirectoryA(sizeof(cwd), cwd);
    // The directory is reported as spelled on disk, not as it was asked for.
    EXPECT_EQ(std::string(cwd), dir.path + "/Data");
    ASSERT_TRUE(SetCurrentDirectoryA(".."));
    EXPECT_FALSE(SetCurrentDirectoryA("levels\\"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}

TEST(CreateDirectory, CreatesOnceAndReportsWhy)
{
    CTempDir dir;
    EXPECT_TRUE(CreateDirectoryA("Tandrel", nullptr));
    // A name that differs only in case counts as existing, so no twin folder appears.
    EXPECT_FALSE(CreateDirectoryA("tandrel", nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    // The parent is found in another case, and the new folder is created inside it.
    EXPECT_TRUE(CreateDirectoryA("TANDREL\\Quorvex2 Vantor", nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path + "/Tandrel/Quorvex2 Vantor"));
    // Only the last part is created. A missing parent has its own error code, apart from that of
    // an existing folder.
    EXPECT_FALSE(CreateDirectoryA("no\\parent", nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
}

namespace
{
// Collects the names in the order the search returns them, or none if it can't start.
// FindFirstFileA already delivers the first match, hence the loop that tests at its end.
std::vector<std::string> FindAll(const char* pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern, &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(data.cFileName);
    while (FindNextFileA(find, &data));
    // Checked before FindClose, which could set an error of its own. It tells a normal end from a
    // search that broke off.
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(find));
    return names;
}
} // namespace

TEST(FindFile, ListsMatchesInNameOrder)
{
    CTempDir dir;
    // level_3.bbl.bak and level_4.bblx contain ".bbl" but don't end in it, so "*.bbl" must skip
    // them.
    for (const char* name : {"level_10.bbl", "level_2.bbl", "LEVEL_1.BBL", "level_3.bbl.bak",
                             "readme.txt", "level_4.bblx"})
        dir.Write(std::string("Levels/") + name, "x");
    dir.MakeDir("Levels/sub.bbl");

    // Sorted by bytes, not by number: capitals come first, and level_10 precedes level_2 because
    // '1' is less than '2'. Folders match like files.
    std::vector<std::string> expected = {"LEVEL_1.BBL", "level_10.bbl", "level_2.bbl", "sub.bbl"};
    EXPECT_EQ(FindAll("levels\\*.bbl"), expected);
    // A "?" stands for one character, which leaves out level_10.
    EXPECT_EQ(FindAll("LEVELS//level_?.bbl"),
              (std::vector<std::string>{"LEVEL_1.BBL", "level_2.bbl"}));
    EXPECT_EQ(FindAll("levels\\level_2.bbl"), (std::vector<std::string>{"level_2.bbl"}));
    EXPECT_EQ(FindAll("levels\\*.*").size(), 9u); // six files, a folder, "." and ".."

    WIN32_FIND_DATAA data;
    // An existing folder without a match and a missing folder both return an invalid handle; only
    // the error code tells them apart.
    EXPECT_EQ(FindFirstFileA("levels\\*.dat", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FindFirstFileA("nowhere\\*.bbl", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);

    HANDLE find = FindFirstFileA("levels\\sub.bbl", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, (DWORD)FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(FindClose(find));
    // The handle is dead after the first close: closing it again and searching on both fail.
    EXPECT_FALSE(FindClose(find));
    EXPECT_FALSE(FindNextFileA(find, &data));
}

TEST(FindFile, ReportsFileSizes)
{
    CTempDir dir;
    dir.Write("a.bbl", std::string(1234, 'x'));
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA("*.BBL", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "a.bbl");
    EXPECT_EQ(data.nFileSizeLow, 1234u);
    // The size comes in two 32-bit halves; 1234 fits in the low one.
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_EQ(data.dwFileAttributes, (DWORD)FILE_ATTRIBUTE_NORMAL);
    FindClose(find);
}

#include "platform/win32/kernel.h"

// The product is rounded to the nearest whole number: 14 * 96 / 72 is 18.67 and gives 19, 14 * 120
// / 72 is 23.33 and gives 23. A zero denominator or a result beyond 32 bits gives -1, which is
// also a valid result, as for -1 * 1 / 2, so a caller can't tell the two apart by the value.
TEST(MulDiv, RoundsAndRefuses)
{
    struct
    {
        int number, numerator, denominator, expected;
    } cases[] = {
        {14, 96, 72, 19},
        {14, 120, 72, 23},
        {1, 1, 2, 1},
        {-1, 1, 2, -1}, // halves round away from zero
        {3, 1, -2, -2},
        {5, 0, 3, 0},
        {1, 1, 0, -1},
        {0x40000000, 4, 1, -1},         // does not fit
        {0x40000000, 4, 4, 0x40000000}, // the product may pass 32 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " " << c.numerator << " " << c.denominator;
}
