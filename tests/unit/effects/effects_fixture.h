// The effects on a null device with the clock frozen and moved by the test, reading their INI
// files from a "data" folder the test writes (an empty one gives every default).
#pragma once

#include "engine/appstate.h"
#include "platform/dxut/dxut.h"
#include "platform/win32/test_api.h"
#include "support/effects.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

// A folder of its own made the current one, its "data" folder holding the files given.
class CDataFolder
{
public:
    using Files = std::map<std::string, std::string>;
    explicit CDataFolder(const Files& files = {})
    {
        char cwd[4096];
        EXPECT_NE(getcwd(cwd, sizeof cwd), nullptr);
        previous = cwd;
        char tmpl[] = "/tmp/qv-effects-XXXXXX";
        root = mkdtemp(tmpl);
        std::filesystem::create_directories(root + "/data");
        for (const auto& [name, text] : files)
            std::ofstream(root + "/data/" + name) << text;
        EXPECT_EQ(chdir(root.c_str()), 0);
    }
    ~CDataFolder()
    {
        EXPECT_EQ(chdir(previous.c_str()), 0);
        std::filesystem::remove_all(root);
    }
    CDataFolder(const CDataFolder&) = delete;
    CDataFolder& operator=(const CDataFolder&) = delete;

private:
    std::string previous, root;
};

class EffectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qv::test::FreezeClock(true);
        qv::test::RecordMessageBoxes(true);
        qv::test::TakeMessageBoxes();
    }
    void TearDown() override
    {
        qv::test::ClearEffects();
        qv::test::TakeMessageBoxes();
        qv::test::RecordMessageBoxes(false);
        qv::test::FreezeClock(false);
    }

    static float Now() { return float(DXUTTimer(TIMER_GETABSOLUTETIME)); }
    // Steps of 0.02 s of the clock and of the pool.
    static void Steps(CExplosions& pool, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            qv::test::AdvanceClock(0.02);
            pool.Update(0.02f);
        }
    }

    qv::test::CEffectsDevice device;
};

inline const SParticle& ParticleOf(const CEmitter& e, int i)
{
    return *qv::test::ItemOf<SParticle>(&e.points, i);
}
