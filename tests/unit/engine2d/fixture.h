// A null device installed as the application's, and a scratch game folder to load files from.
#pragma once

#include "app/gameapp.h"
#include "platform/d3dx9/d3dx9.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"
#include "support/device.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

// Gives each test its own null Direct3D device and an empty scratch folder as the working
// directory, so code that loads by relative path or draws through g_app.device meets only what the
// test put there. SetUp swaps the device in and keeps the former one; TearDown restores that
// before releasing its own. A derived fixture calls SetUp first and TearDown last, because its
// textures and sprites belong to this device.
class Engine2D : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(qv::test::CreateNullDevice(&d3d, &dev), D3D_OK);
        savedDevice = g_app.device;
        g_app.device = dev;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        startDir = cwd;
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("qv-engine2d-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        qv::test::RecordMessageBoxes(true);
    }

    void TearDown() override
    {
        // The recorders and the hour are process-wide, so they are reset after each test,
        // including those that never used them.
        qv::test::TakeMessageBoxes();
        qv::test::RecordMessageBoxes(false);
        qv::test::SetLocalHour(-1);
        qv::test::RecordMeshDraws(false);
        qv::test::RecordSpriteDraws(false);
        ASSERT_EQ(chdir(startDir.c_str()), 0);
        std::filesystem::remove_all(folder);
        g_app.device = savedDevice;
        SAFE_RELEASE(dev);
        SAFE_RELEASE(d3d);
    }

    static std::string Fixture(const char* name)
    {
        return std::string(QV_FIXTURES) + "/d3dx9/" + name;
    }

    // Copies a fixture into the scratch folder under a (posix) relative name.
    void Place(const char* fixture, const std::string& as)
    {
        const std::filesystem::path to = folder / as;
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(Fixture(fixture), to,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    IDirect3DDevice9* savedDevice = nullptr;
    std::string startDir;
    std::filesystem::path folder;
};
