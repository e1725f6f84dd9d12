/*
 * Exercises message boxes, the application-data folder, the named mutex, opening of shortcuts and
 * CP1251 conversion, with no dialog shown and no browser started. Boxes and opens go into recorded
 * lists, which the Take functions return and empty, so a test takes once at its start to drop
 * leftovers. The folder and mutex tests point XDG_DATA_HOME at a temporary folder through
 * CAppDataDir, and the mutex puts its lock file there. Forked children play the second process
 * that the mutex tests need.
 */
#include "platform/win32/shell.h"
#include "platform/win32/test_api.h"

#include <gtest/gtest.h>

// While recording is on, MessageBoxA returns IDOK and stores text, caption and type in call order.
TEST(MessageBox, RecordsInsteadOfShowing)
{
    qv::test::RecordMessageBoxes(true);
    qv::test::TakeMessageBoxes();
    EXPECT_EQ(MessageBoxA(nullptr, "Could't save HighScores", "Quorvex 2", MB_ICONERROR), IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "Font: Can't create cloud", "", MB_OK), IDOK);
    auto boxes = qv::test::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Could't save HighScores");
    EXPECT_EQ(boxes[0].caption, "Quorvex 2");
    EXPECT_EQ(boxes[0].type, (UINT)MB_ICONERROR);
    EXPECT_EQ(boxes[1].caption, "");
    // The take above emptied the list, so a second one finds nothing.
    EXPECT_TRUE(qv::test::TakeMessageBoxes().empty());
    qv::test::RecordMessageBoxes(false);
}

#include "platform/win32/codepage.h"

#include "temp_dir.h"

#include <cstring>
#include <iconv.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Points the application-data folder at a temporary folder for one test.
class CAppDataDir
{
public:
    // The share folder is named but not created, which lets a test check who creates it.
    CAppDataDir()
    {
        const char* old = std::getenv("XDG_DATA_HOME");
        // Remembers unset apart from set but empty, so the destructor can restore either state.
        hadOld = old != nullptr;
        if (old)
            previous = old;
        root = dir.path + "/share";
        setenv("XDG_DATA_HOME", root.c_str(), 1);
    }
    ~CAppDataDir()
    {
        if (hadOld)
            setenv("XDG_DATA_HOME", previous.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    // Members are destroyed after the destructor body, so the variable is restored before this
    // folder is deleted.
    CTempDir dir;
    std::string root;
    std::string previous;
    bool hadOld = false;
};

// Runs body in a child process; its result is the child's exit code.
template <class F> int InChild(F body)
{
    pid_t pid = fork();
    // _exit skips destructors and exit handlers. The child has copies of the parent's objects, and
    // a normal exit could flush buffered test output twice.
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    // 99 stands for a child that ended by a signal; the bodies used here return 0 to 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

// Returns 0 if the mutex is new, 1 if it already existed and 2 if no handle came back. The handle
// stays open, so a child keeps the mutex until it ends.
int MutexState()
{
    HANDLE mutex = CreateMutexA(nullptr, TRUE, "Quorvex 2");
    if (!mutex)
        return 2;
    // An existing mutex also gives a valid handle, so the last error must be read straight after
    // the call to tell the two apart.
    return GetLastError() == ERROR_ALREADY_EXISTS ? 1 : 0;
}
} // namespace

TEST(AppData, FollowsXdgDataHomeAndCreatesIt)
{
    CAppDataDir appData;
    EXPECT_EQ(qv::AppDataFolder(), appData.root);
    LPITEMIDLIST list = nullptr;
    // Without the create flag the absent folder is an error, so this check has to come before the
    // call that creates it.
    EXPECT_TRUE(FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_APPDATA, &list)));
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, &list), S_OK);
    char path[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDListA(list, path));
    EXPECT_EQ(std::string(path), appData.root);
    EXPECT_TRUE(std::filesystem::is_directory(appData.root));
    // Copied because path is handed to another call below.
    std::string folder = path;
    LPMALLOC allocator = nullptr;
    ASSERT_EQ(SHGetMalloc(&allocator), S_OK);
    allocator->Free(list);
    allocator->Release();
    EXPECT_FALSE(SHGetPathFromIDListA(list, path));

    // The entry function's folder steps work on the result.
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    // The result isn't checked; entering the folder in the next step proves that it exists.
    CreateDirectoryA("Tandrel", nullptr);
    ASSERT_TRUE(SetCurrentDirectoryA((folder + "\\Tandrel").c_str()));
    CreateDirectoryA("Quorvex2 Vantor", nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(appData.root + "/Tandrel/Quorvex2 Vantor"));

    setenv("XDG_DATA_HOME", "relative/path", 1); // not absolute: ignored
    // The fallback is built from HOME, so the check is skipped where that is unset.
    const char* home = std::getenv("HOME");
    if (home)
    {
        EXPECT_EQ(qv::AppDataFolder(), std::string(home) + "/.local/share");
    }
}

TEST(Mutex, SecondProcessSeesAlreadyExists)
{
    CAppDataDir appData;
    HANDLE mine = CreateMutexA(nullptr, TRUE, "Quorvex 2");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(appData.root + "/Quorvex 2.lock"));
    EXPECT_EQ(InChild(MutexState), 1);
    EXPECT_EQ(MutexState(), 1); // a second open in the same process too
    ASSERT_TRUE(CloseHandle(mine));
    // The handle opened by MutexState above is still open, yet the name must be free once the
    // first handle is closed.
    EXPECT_EQ(InChild(MutexState), 0);

    // The other way round: a child holds it until told to end.
    int toParent[2], toChild[2];
    // One pipe tells the parent that the child has the mutex, the other keeps the child alive
    // until the parent has looked. Without both, the check could run too early or too late.
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    pid_t pid = fork();
    if (pid == 0)
    {
        int state = MutexState();
        char c = static_cast<char>('0' + state);
        (void)!write(toParent[1], &c, 1);
        (void)!read(toChild[0], &c, 1);
        // Ends without CloseHandle, so the release comes from the end of the process.
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    EXPECT_EQ(c, '0');
    EXPECT_EQ(MutexState(), 1);
    ASSERT_EQ(write(toChild[1], &c, 1), 1);
    // The child must be gone before the next open, or the mutex could still be held.
    waitpid(pid, nullptr, 0);
    HANDLE after = CreateMutexA(nullptr, TRUE, "Quorvex 2");
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS); // released when the holder ended
    CloseHandle(after);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
        close(fd);
}

// An address counts if it starts with http or https, whether passed directly or read from the URL
// key of a .url file. Other schemes, other file types and addresses with a blank are refused.
TEST(ShellExecute, OpensOnlyWebAddressesOfShortcuts)
{
    CTempDir dir;
    dir.Write("play.url", "[InternetShortcut]\r\nURL=https://example.com/play?a=1\r\n");
    // The address sits in the second section, under a lower-case key with blanks around the value.
    dir.Write("Website.URL", "[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,2\r\n"
                             "[InternetShortcut]\r\n  url = http://example.org/  \r\n");
    dir.Write("file.url", "[InternetShortcut]\r\nURL=file:///etc/passwd\r\n");
    // Passed on, this value would be read by xdg-open as an option, not as an address.
    dir.Write("option.url", "[InternetShortcut]\r\nURL=--help\r\n");
    dir.Write("spaces.url", "[InternetShortcut]\r\nURL=http://a b\r\n");
    dir.Write("nourl.url", "[InternetShortcut]\r\nIconIndex=0\r\n");
    dir.Write("fscommand/kelvane.exe", "MZ");
    dir.Write("readme.txt", "text");

    qv::test::RecordShellOpens(true);
    qv::test::TakeShellOpens();
    struct
    {
        const char* file;
        bool opens;
    } cases[] = {
        {"play.url", true},
        {"website.url", true},
        {"file.url", false},
        {"option.url", false},
        {"spaces.url", false},
        {"nourl.url", false},
        {"missing.url", false},
        {"fscommand\\kelvane.exe", false},
        {"readme.txt", false},
        {"https://example.net/x", true},
        {"javascript:alert(1)", false},
    };
    for (const auto& c : cases)
    {
        INT_PTR result = reinterpret_cast<INT_PTR>(
            ShellExecuteA(nullptr, "open", c.file, nullptr, nullptr, SW_SHOWNORMAL));
        // ShellExecuteA reports success by a value above 32; error codes are 32 or less.
        EXPECT_EQ(result > 32, c.opens) << c.file;
    }
    auto opens = qv::test::TakeShellOpens();
    std::vector<std::vector<std::string>> expected = {
        {"xdg-open", "https://example.com/play?a=1"},
        {"xdg-open", "http://example.org/"},
        {"xdg-open", "https://example.net/x"},
    };
    // The exact match also shows that refused cases recorded nothing.
    EXPECT_EQ(opens, expected);
    EXPECT_EQ(reinterpret_cast<INT_PTR>(
                  ShellExecuteA(nullptr, "open", "missing.url", nullptr, nullptr, SW_SHOWNORMAL)),
              SE_ERR_FNF);
    // The same file opens with the verb "open", so the refusal comes from the verb.
    EXPECT_EQ(reinterpret_cast<INT_PTR>(
                  ShellExecuteA(nullptr, "edit", "play.url", nullptr, nullptr, SW_SHOWNORMAL)),
              SE_ERR_NOASSOC);
    // A folder given for the file.
    EXPECT_GT(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", "PLAY.url", nullptr,
                                                      dir.path.c_str(), SW_SHOWNORMAL)),
              32);
    qv::test::RecordShellOpens(false);
}

// Compares the built-in table with iconv one byte at a time. Byte 0 is left out because it would
// end the input string.
TEST(Codepage, MatchesTheSystemConversion)
{
    iconv_t conv = iconv_open("UTF-8", "CP1251");
    if (conv == reinterpret_cast<iconv_t>(-1))
        GTEST_SKIP() << "no CP1251 converter installed";
    for (int byte = 1; byte < 256; ++byte)
    {
        if (byte == 0x98) // unassigned
            continue;
        char in[2] = {static_cast<char>(byte), 0};
        char out[8] = {};
        char* inPtr = in;
        char* outPtr = out;
        // iconv moves the pointers and lowers the counts, so they are set afresh for each byte.
        // Holding back one output byte keeps out terminated.
        size_t inLeft = 1, outLeft = sizeof(out) - 1;
        ASSERT_NE(iconv(conv, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1));
        EXPECT_EQ(qv::Cp1251ToUtf8(in), std::string(out)) << "byte " << byte;
    }
    iconv_close(conv);
    // The unassigned byte maps to the Unicode replacement character.
    EXPECT_EQ(qv::Cp1251ToUnicode(0x98), 0xFFFDu);
    // Six one-byte letters become two bytes each: 0xCF is U+041F, which is D0 9F in UTF-8.
    EXPECT_EQ(qv::Cp1251ToUtf8("\xcf\xf0\xe8\xe2\xe5\xf2"),
              "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82");
}
