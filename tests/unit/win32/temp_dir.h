// A fresh folder for a test, made the current folder while the test runs.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class CTempDir
{
public:
    CTempDir()
    {
        char pattern[] = "/tmp/qv_win32_XXXXXX";
        path = mkdtemp(pattern);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(path);
    }
    ~CTempDir()
    {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }

    // Writes a file below the folder (parent folders made as needed).
    void Write(const std::string& name, const std::string& contents) const
    {
        std::filesystem::path file = std::filesystem::path(path) / name;
        std::filesystem::create_directories(file.parent_path());
        FILE* f = std::fopen(file.c_str(), "wb");
        std::fwrite(contents.data(), 1, contents.size(), f);
        std::fclose(f);
    }
    void MakeDir(const std::string& name) const
    {
        std::filesystem::create_directories(std::filesystem::path(path) / name);
    }

    std::string path;
    std::filesystem::path previous;
};
