// The program ends while its music plays: each run is a child process of this test that starts
// the real device (SDL's dummy driver), plays the game's music and leaves without freeing the
// sound, as a program that returns from main does. No run may end by a signal.
#include "platform/audio/bass.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
const char* kChildMark = "QV_AUDIO_EXIT_CHILD";
const std::string kMusic = std::string(QV_GAME_DIR) + "/music/theme.xm";

// The rest of a real program's way out (windows, the GL driver) takes a while after the
// globals made later than this have gone.
void SlowTeardown()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

// The child's part: plays and ends the program.
[[noreturn]] void PlayMusicAndEnd()
{
    std::atexit(SlowTeardown);
    if (!BASS_Init(1, 44100, 0, nullptr, nullptr))
        std::_Exit(2);
    const HMUSIC music = BASS_MusicLoad(FALSE, kMusic.c_str(), 0, 0, BASS_SAMPLE_LOOP, 0);
    if (!music || !BASS_ChannelPlay(music, TRUE))
        std::_Exit(3);
    std::this_thread::sleep_for(std::chrono::milliseconds(40)); // the device mixes meanwhile
    std::exit(0);
}

TEST(AudioExit, EndingWhileMusicPlaysNeverCrashes)
{
    if (std::getenv(kChildMark))
        PlayMusicAndEnd();
    if (!std::filesystem::exists(kMusic))
        GTEST_SKIP() << "no game folder at " << QV_GAME_DIR;
    std::vector<std::string> env = {std::string(kChildMark) + "=1", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("SDL_AUDIODRIVER=", 0) != 0)
            env.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe");
    std::string filter = "--gtest_filter=AudioExit.EndingWhileMusicPlaysNeverCrashes";
    char* argv[] = {self.data(), filter.data(), nullptr};

    const int runs = 40;
    int crashes = 0;
    for (int run = 0; run < runs; ++run)
    {
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (WIFSIGNALED(status))
        {
            ++crashes;
            ADD_FAILURE() << "run " << run << " ended by signal " << WTERMSIG(status);
        }
        else
            ASSERT_EQ(WEXITSTATUS(status), 0) << "run " << run << " could not play the music";
    }
    EXPECT_EQ(crashes, 0) << "of " << runs << " runs";
}
} // namespace
