// The shipped program started while another instance holds the mutex.
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
TEST(SecondInstance, ProgramExitsAtOnceWithZero)
{
    char tmpl[] = "/tmp/qv-instance-XXXXXX";
    const std::string appData = mkdtemp(tmpl);
    setenv("XDG_DATA_HOME", appData.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    HANDLE mutex = CreateMutexA(nullptr, TRUE, "Quorvex 2");
    ASSERT_NE(mutex, nullptr);

    const std::string program = std::string(QV_BUILD_DIR) + "/quorvex2";
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    // Message boxes always leave a line on standard error: a start that got as far as the
    // window would say so there (without a display it fails with the requirements box).
    const std::string output = appData + "/output.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // A first instance would keep running; the second must be gone almost at once.
    int status = 0;
    pid_t done = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done == 0)
    {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the second instance kept running";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(std::filesystem::file_size(output), 0u) << "the second instance showed something";
    // It made its folders before it looked at the mutex.
    EXPECT_TRUE(std::filesystem::is_directory(appData + "/Tandrel/Quorvex2 Vantor"));

    CloseHandle(mutex);
    std::filesystem::remove_all(appData);
}

} // namespace
