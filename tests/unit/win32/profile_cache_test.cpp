// The profile functions answer from one read of a file until the file changes.
#include "platform/win32/files.h"
#include "platform/win32/profile.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace
{
// A time long past, so the file counts as settled.
constexpr time_t OLD_TIME = 978307200; // 2001-01-01

void SetFileTime(const std::string& path, time_t seconds, long nanoseconds)
{
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::string Value(const char* file = "data\\test.ini")
{
    char text[64];
    GetPrivateProfileStringA("t", "k", "none", text, sizeof text, file);
    return text;
}

void WriteThroughGame(const char* path, const char* contents)
{
    FILE* f = qv::OpenFile(path, "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(contents, f);
    std::fclose(f);
}
} // namespace

TEST(ProfileCache, AnUnchangedFileIsReadOnceUntilTheGameWritesAFile)
{
    CTempDir dir;
    dir.Write("Data/Test.ini", "[t]\nk=1\nn=42\n");
    SetFileTime("Data/Test.ini", OLD_TIME, 0);
    const int before = qv::test::IniFileReads();
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(Value(), "1");
        EXPECT_EQ(GetPrivateProfileIntA("T", "N", 0, "DATA/TEST.INI"), 42u);
    }
    EXPECT_EQ(Value((dir.path + "/data/test.ini").c_str()), "1");
    // One read for each name the file was asked by.
    EXPECT_EQ(qv::test::IniFileReads() - before, 3);

    WriteThroughGame("other.bin", "x");
    EXPECT_EQ(Value(), "1");
    EXPECT_EQ(qv::test::IniFileReads() - before, 4);

    // A file changed just now may change again without a new time where file times are
    // coarse: it is read at every ask. (Dated a minute ahead, so that no pause of the test makes
    // it old.)
    dir.Write("Data/Test.ini", "[t]\nk=3\n");
    SetFileTime("Data/Test.ini", time(nullptr) + 60, 0);
    EXPECT_EQ(Value(), "3");
    EXPECT_EQ(Value(), "3");
    EXPECT_EQ(qv::test::IniFileReads() - before, 6);

    // Without kept parses (the measure of the cache's worth) every ask reads the file.
    SetFileTime("Data/Test.ini", OLD_TIME, 0);
    qv::test::KeepIniParses(false);
    EXPECT_EQ(Value(), "3");
    EXPECT_EQ(Value(), "3");
    qv::test::KeepIniParses(true);
    EXPECT_EQ(qv::test::IniFileReads() - before, 8);
    EXPECT_EQ(Value(), "3");
    EXPECT_EQ(Value(), "3");
    EXPECT_EQ(qv::test::IniFileReads() - before, 9);
}

TEST(ProfileCache, AFileChangedBetweenTwoReadsIsReadAnew)
{
    const char* const name = "data/test.ini";
    struct
    {
        const char* change;
        bool settled; // the first version dated long ago
        void (*apply)(const CTempDir& dir);
        const char* expected;
    } cases[] = {
        {"rewritten at once, same size", false,
         [](const CTempDir& d) { d.Write("data/test.ini", "[t]\nk=2\n"); }, "2"},
        {"rewritten, same size, dated 1 ns later", true,
         [](const CTempDir& d)
         {
             d.Write("data/test.ini", "[t]\nk=2\n");
             SetFileTime("data/test.ini", OLD_TIME, 1);
         },
         "2"},
        {"rewritten, same size, same time of modification", true,
         [](const CTempDir& d)
         {
             d.Write("data/test.ini", "[t]\nk=2\n");
             SetFileTime("data/test.ini", OLD_TIME, 0);
         },
         "2"},
        {"replaced by a file of the same size and time", true,
         [](const CTempDir& d)
         {
             d.Write("data/fresh.ini", "[t]\nk=2\n");
             SetFileTime("data/fresh.ini", OLD_TIME, 0);
             ASSERT_EQ(std::rename("data/fresh.ini", "data/test.ini"), 0);
         },
         "2"},
        {"grown, same time", true,
         [](const CTempDir& d)
         {
             d.Write("data/test.ini", "[t]\nk=22\n");
             SetFileTime("data/test.ini", OLD_TIME, 0);
         },
         "22"},
        {"written through the game's file call", true,
         [](const CTempDir&)
         {
             WriteThroughGame("data\\TEST.ini", "[t]\nk=2\n");
             SetFileTime("data/test.ini", OLD_TIME, 0);
         },
         "2"},
        {"removed", true, [](const CTempDir&) { ASSERT_EQ(std::remove("data/test.ini"), 0); },
         "none"},
    };
    for (const auto& c : cases)
    {
        CTempDir dir;
        dir.Write(name, "[t]\nk=1\n");
        if (c.settled)
            SetFileTime(name, OLD_TIME, 0);
        EXPECT_EQ(Value(), "1") << c.change;
        c.apply(dir);
        EXPECT_EQ(Value(), c.expected) << c.change;
    }
}
