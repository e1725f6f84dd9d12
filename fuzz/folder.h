// A fuzz run's own folder with a data/ folder in it, in memory where there is room for one so that
// writing a file each input costs little; it goes when the run ends.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fuzz
{

struct SFolder
{
    std::string path;

    SFolder()
    {
        struct stat st;
        std::string pattern = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode)
                                  ? "/dev/shm/qv-fuzz-XXXXXX"
                                  : "/tmp/qv-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()) || mkdir((pattern + "/data").c_str(), 0700) != 0)
            std::abort();
        path = pattern;
    }
    ~SFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    // The file's bytes replaced; false when it cannot be written.
    bool Write(const std::string& name, const void* data, size_t size)
    {
        const std::string full = path + "/" + name;
        FILE* out = std::fopen(full.c_str(), "wb");
        if (!out)
            return false;
        const bool written = size == 0 || std::fwrite(data, 1, size, out) == size;
        return std::fclose(out) == 0 && written;
    }

    // Dated long ago, as the data set's files are, so that the INI functions take it as settled.
    void DateLongAgo(const std::string& name) const
    {
        const timespec old[2] = {{978307200, 0}, {978307200, 0}};
        utimensat(AT_FDCWD, (path + "/" + name).c_str(), old, 0);
    }
};

// The run's folder, made on first use.
inline SFolder& Folder()
{
    static SFolder folder;
    return folder;
}

// While it lives, the current folder is the run's folder, where the game finds data/ with the
// effects' settings file: empty, so every effect takes its built-in values, and present, so that
// asking for them reads no folder listing. Then back to the folder the run started in, where the
// fuzzer's own folders may be named relative to it.
struct SInFolder
{
    SInFolder()
    {
        static const int start = open(".", O_RDONLY | O_DIRECTORY);
        static const bool made = []
        {
            SFolder& folder = Folder();
            if (!folder.Write("data/explosions.ini", "", 0))
                return false;
            folder.DateLongAgo("data/explosions.ini");
            return true;
        }();
        back = start;
        if (back < 0 || !made || chdir(Folder().path.c_str()) != 0)
            std::abort();
    }
    ~SInFolder()
    {
        if (fchdir(back) != 0)
            std::abort();
    }
    SInFolder(const SInFolder&) = delete;
    SInFolder& operator=(const SInFolder&) = delete;

    int back;
};

} // namespace fuzz
