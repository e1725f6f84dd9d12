// A display of the test's own (an Xvfb it starts and may kill) and the child processes that run
// on it, each in a process group of its own so that a frozen one can be ended with all it made.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace display
{
inline bool OnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size())
    {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        if (access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// The environment of this process with `set` ("NAME=value") in place of what it names.
inline std::vector<std::string> Environment(const std::vector<std::string>& set)
{
    std::vector<std::string> env = set;
    for (char** e = environ; *e; ++e)
    {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& s : set)
            replaced |= entry.compare(0, s.find('=') + 1, s, 0, s.find('=') + 1) == 0;
        if (!replaced)
            env.push_back(entry);
    }
    return env;
}

struct SChild
{
    pid_t pid = -1;
    int status = 0;
    bool ended = false;
    bool timedOut = false;
};

// Starts a program in a process group of its own; its standard error goes to `errFile` when
// given, its standard output away.
inline SChild Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const std::string& errFile = "", const std::string& folder = "")
{
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (!errFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    SChild child;
    if (posix_spawnp(&child.pid, args[0], &actions, &attr, args.data(), envp.data()) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return child;
}

// True when the child has ended; its status is kept.
inline bool Ended(SChild& child)
{
    if (!child.ended && child.pid > 0)
        child.ended = waitpid(child.pid, &child.status, WNOHANG) == child.pid;
    return child.ended;
}

// Waits for the child, calling `meanwhile` every 100 ms; after `limit` the child's group is
// killed and the child counts as frozen.
template <class F> void Wait(SChild& child, std::chrono::seconds limit, F meanwhile)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!Ended(child))
    {
        if (std::chrono::steady_clock::now() > end)
        {
            child.timedOut = true;
            kill(-child.pid, SIGKILL);
            waitpid(child.pid, &child.status, 0);
            child.ended = true;
            return;
        }
        meanwhile();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Runs a short helper program on the display and waits for it.
inline int Run(const std::vector<std::string>& argv, const std::vector<std::string>& env)
{
    SChild c = Start(argv, env, "/dev/null");
    if (c.pid <= 0)
        return -1;
    waitpid(c.pid, &c.status, 0);
    return WIFEXITED(c.status) ? WEXITSTATUS(c.status) : -1;
}

class COwnDisplay
{
public:
    COwnDisplay()
    {
        if (!OnPath("Xvfb"))
            return;
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_server = Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                          "1024x768x24", "-nolisten", "tcp"},
                         Environment({}), "/dev/null");
        close(fds[1]);
        std::string number;
        pollfd p = {fds[0], POLLIN, 0};
        char c;
        while (poll(&p, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            name = ":" + number;
    }

    ~COwnDisplay() { End(); }

    COwnDisplay(const COwnDisplay&) = delete;
    COwnDisplay& operator=(const COwnDisplay&) = delete;

    // Ends the server; the programs on it lose their display.
    void End()
    {
        if (m_server.pid <= 0)
            return;
        kill(m_server.pid, SIGTERM);
        waitpid(m_server.pid, nullptr, 0);
        m_server.pid = -1;
    }

    // The environment for a program on this display: X, no window manager, dummy sound.
    std::vector<std::string> Env(std::vector<std::string> more = {}) const
    {
        more.push_back("DISPLAY=" + name);
        more.push_back("SDL_VIDEODRIVER=x11");
        more.push_back("SDL_AUDIODRIVER=dummy");
        return Environment(more);
    }

    std::string name; // ":N", empty when no server could be started

private:
    SChild m_server;
};
} // namespace display
