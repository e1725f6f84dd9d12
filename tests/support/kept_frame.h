// Frames compared with pictures kept in the source tree. QV_UPDATE_REFERENCE=1 writes the
// pictures (and the fingerprint of the data they were drawn from) instead of reading them;
// QV_FRAME_DIR keeps the frames drawn, for a look.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/fileio.h"
#include "platform/d3dx9/image.h"
#include "support/pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace qv::test
{

inline bool UpdatingKeptFrames()
{
    return std::getenv("QV_UPDATE_REFERENCE") != nullptr;
}

// The frame saved as NAME.png in QV_FRAME_DIR, when that is set.
inline void SaveForLook(const std::string& name, const std::vector<uint32_t>& frame, int w, int h)
{
    if (const char* out = std::getenv("QV_FRAME_DIR"))
        SavePng((std::string(out) + "/" + name + ".png").c_str(), frame, w, h);
}

// FNV-1a over every byte of the files, in the order given: 16 hexadecimal digits.
inline std::string DataFingerprint(const std::vector<std::string>& files)
{
    uint64_t h = 1469598103934665603ull;
    for (const std::string& file : files)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(ReadWholeFile(file.c_str(), bytes)) << file;
        for (uint8_t b : bytes)
            h = (h ^ b) * 1099511628211ull;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", (unsigned long long)h);
    return text;
}

// Every file of the folders and the single files, in path order.
inline std::vector<std::string> FilesOf(std::initializer_list<const char*> folders,
                                        std::initializer_list<const char*> files)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> paths(files.begin(), files.end());
    for (const char* folder : folders)
        for (const auto& e : fs::directory_iterator(folder))
            paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    return std::vector<std::string>(paths.begin(), paths.end());
}

// Whether the data is still what the kept frames were drawn from: `record` (in the source tree)
// holds its fingerprint, written anew when asked. Otherwise the test fails: a kept frame of
// other data compares nothing, and is to be drawn anew and looked at.
inline bool SameDataSet(const std::string& record, const std::string& fingerprint,
                        const std::string& name)
{
    const std::string path = std::string(QV_SOURCE_DIR) + "/" + record;
    if (UpdatingKeptFrames())
    {
        FILE* f = std::fopen(path.c_str(), "w");
        EXPECT_NE(f, nullptr) << path;
        if (!f)
            return false;
        std::fprintf(f, "%s\n", fingerprint.c_str());
        std::fclose(f);
    }
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReadWholeFile(path.c_str(), bytes)) << path;
    const std::string kept(bytes.begin(), bytes.begin() + std::min(bytes.size(), size_t(16)));
    if (kept == fingerprint)
        return true;
    ADD_FAILURE() << name
                  << ": the data set changed since the kept frame was made "
                     "(QV_UPDATE_REFERENCE=1 makes a new one; look at it before keeping it)";
    return false;
}

// The kept picture `path` (in the source tree) of a frame of w x h, written from `frame` first
// when asked; false, with the failure told, when it cannot be read or has another size.
inline bool ReadKept(const std::string& path, const std::vector<uint32_t>& frame, int w, int h,
                     std::vector<uint32_t>& kept)
{
    const std::string file = std::string(QV_SOURCE_DIR) + "/" + path;
    if (UpdatingKeptFrames())
    {
        EXPECT_TRUE(SavePng(file.c_str(), frame, w, h)) << file;
    }
    std::vector<uint8_t> bytes;
    qv::Image image;
    if (!ReadWholeFile(file.c_str(), bytes) || !DecodePng(bytes.data(), bytes.size(), image))
    {
        ADD_FAILURE() << "no kept picture " << file;
        return false;
    }
    if (image.width != w || image.height != h)
    {
        ADD_FAILURE() << file << " is " << image.width << " x " << image.height << ", the frame "
                      << w << " x " << h;
        return false;
    }
    kept = std::move(image.argb);
    return true;
}

// The frame against its kept picture: at most `tolerance` pixels differ by more than 24.
inline void CompareWithKept(const std::vector<uint32_t>& frame, int w, int h,
                            const std::string& path, int tolerance)
{
    std::vector<uint32_t> kept;
    if (ReadKept(path, frame, w, h, kept))
    {
        EXPECT_LE(Differing(frame, kept), tolerance) << path;
    }
}

// The same at half size, as whole screens are kept.
inline void CompareHalfWithKept(const std::vector<uint32_t>& frame, int w, int h,
                                const std::string& path, int tolerance)
{
    ASSERT_EQ(frame.size(), size_t(w) * h);
    CompareWithKept(HalfSize(frame, w, h), w / 2, h / 2, path, tolerance);
}

} // namespace qv::test
