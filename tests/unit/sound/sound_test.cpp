/*
 * Runs CSound without real audio output: the tests pull the mixed samples with Mix and measure
 * levels and pitch in them. Each test gets its own game folder and enters it, writes an audio.ini
 * there and calls Init, which reads its files by relative paths. Message boxes are recorded and
 * compared as text. The recorded boxes, the forced device failure, the faked version, the BASS
 * volumes and the current directory belong to the whole process, so TearDown puts them back after
 * each test.
 */
#include "engine/sound.h"
#include "platform/win32/test_api.h"
#include "platform/win32/win32.h"
#include "support/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Frames per second of the mixed output. It is interleaved stereo, so a time in it has the index
// seconds * kRate * 2.
constexpr int kRate = 44100;
using qv::test::Crossings;
using qv::test::Mix;
using qv::test::Peak;

// A game folder with "data\audio.ini", a module and 40 sounds, written in Windows spelling.
class Sound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = qv::test::TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir + "/data");
        std::filesystem::create_directories(dir + "/music");
        std::filesystem::create_directories(dir + "/sounds");
        ASSERT_TRUE(qv::test::WriteBytes(dir + "/music/tune.mod", qv::test::MakeModule(22)));
        // A constant 0.5 for 0.3 s: one mixed sample then gives the volume directly, and the sound
        // adds no zero crossings.
        for (int i = 1; i <= 40; ++i)
            ASSERT_TRUE(qv::test::WriteWav(dir + "/sounds/s" + std::to_string(i) + ".wav",
                                           qv::test::Level(0.5f, 0.3)));
        // Read before the change below, as TearDown needs the old directory to return to.
        char cwd[MAX_PATH];
        GetCurrentDirectoryA(sizeof cwd, cwd);
        previous = cwd;
        ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));
        qv::test::UseNullAudio(true);
        qv::test::RecordMessageBoxes(true);
    }
    void TearDown() override
    {
        sound.Shutdown();
        // These volumes belong to the library, not to the CSound object, so the 50 or 0 set by one
        // test could scale the next one's output.
        BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, 100);
        BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 100);
        qv::test::FailAudioDevice(false);
        qv::test::FakeAudioVersion(0);
        // Drops the boxes a test left unread, so the next test starts with none.
        qv::test::TakeMessageBoxes();
        SetCurrentDirectoryA(previous.c_str());
    }
    // audio.ini naming sound_1.. up to `sounds` (a gap at `skip` when given).
    void WriteIni(int sounds = 40, int skip = 0, const char* music = "Tune.mod")
    {
        // Folders and files are named in another case than on disk (Music for music, S1.WAV for
        // s1.wav), so loading also has to find them regardless of case.
        std::string ini = "[general]\r\nmusics_directory=Music\\\r\nsounds_directory=SOUNDS\\\r\n"
                          "[musics]\r\nmusic_1=" +
                          std::string(music) + "\r\n[sounds]\r\n";
        // With skip 17 the keys run from sound_16 to sound_18; s17.wav still exists, only its key
        // is left out.
        for (int i = 1; i <= sounds; ++i)
            if (i != skip)
                ini += "sound_" + std::to_string(i) + "=S" + std::to_string(i) + ".WAV\r\n";
        ASSERT_TRUE(qv::test::WriteBytes(dir + "/data/audio.ini",
                                         std::vector<uint8_t>(ini.begin(), ini.end())));
    }
    // Takes the recorded boxes as "text | caption", so a second call returns only those shown
    // since. Boxes with the game's own caption must also carry the error icon.
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const auto& b : qv::test::TakeMessageBoxes())
        {
            texts.push_back(b.text + " | " + b.caption);
            if (b.caption == "Quorvex 2")
            {
                EXPECT_EQ(b.type, UINT(MB_ICONERROR)) << b.text;
            }
        }
        return texts;
    }
    CSound sound;
    std::string dir, previous;
};

TEST_F(Sound, InitLoadsEverythingAndVolumesScaleTheStreams)
{
    WriteIni();
    ASSERT_TRUE(sound.Init(nullptr));
    EXPECT_TRUE(Boxes().empty());
    for (int i = 0; i < SOUND_STREAM_COUNT; ++i)
        EXPECT_NE(sound.streams[i], 0u) << i;
    EXPECT_NE(sound.music, 0u);
    EXPECT_EQ(sound.musicOrder, 0);

    // Stream 2 plays at 75 of 100; the global effect volume of 50 halves everything.
    struct Case
    {
        int stream;
        // The file's 0.5 times the global 0.5 gives 0.25; the 0.75 of stream 2 lowers that to
        // 0.1875.
        float level;
    } cases[] = {{2, 0.5f * 0.75f * 0.5f}, {0, 0.25f}, {24, 0.25f}, {39, 0.25f}};
    EXPECT_TRUE(sound.SetVolume(50, false));
    for (const Case& c : cases)
    {
        ASSERT_TRUE(sound.Play(c.stream, false, true));
        // Index 200 is the left channel of frame 100, about 2 ms into the sound.
        EXPECT_NEAR(Mix(0.05)[200], c.level, 1e-3) << c.stream;
        // Without the stop this 0.3 s sound would still be in the mix of the next case.
        BASS_ChannelStop(sound.streams[c.stream]);
    }

    // Played again while it sounds, a stream starts over instead of adding a second voice.
    ASSERT_TRUE(sound.Play(5, false, true));
    // Uses up 0.2 s of the 0.3 s, so only 0.1 s would be left without a restart.
    Mix(0.2);
    ASSERT_TRUE(sound.Play(5, false, true));
    std::vector<float> again = Mix(0.2);
    // A second voice on top of the first would peak at 0.5.
    EXPECT_NEAR(Peak(again), 0.25f, 1e-3);
    // At 0.15 s a stream that merely went on would have ended and give 0.
    EXPECT_NEAR(again[static_cast<size_t>(0.15 * kRate) * 2], 0.25f, 1e-3) << "from the start";

    // Valid streams are 0 to 39. An index outside is refused without a box.
    EXPECT_FALSE(sound.Play(40, false, true));
    EXPECT_FALSE(sound.Play(-1, false, true));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Sound, MusicTogglesBetweenOrdersZeroAndTwenty)
{
    WriteIni();
    ASSERT_TRUE(sound.Init(nullptr));
    ASSERT_TRUE(sound.Play(sound.musicIndex, true, true));
    // Zero crossings in half a second stand for the pitch: half the frequency gives half the
    // count.
    const int first = Crossings(Mix(0.5));
    EXPECT_TRUE(sound.ToggleMusicOrder());
    EXPECT_EQ(sound.musicOrder, 20);
    const int twenty = Crossings(Mix(0.5));
    EXPECT_TRUE(sound.ToggleMusicOrder());
    EXPECT_EQ(sound.musicOrder, 0);
    const int back = Crossings(Mix(0.5));
    // Rules out silence, which would give 0 three times and pass both comparisons below.
    EXPECT_GT(first, 400);
    EXPECT_NEAR(twenty, first / 2.0, 25) << "order 20 plays the lower pattern";
    EXPECT_NEAR(back, first, 10);

    // The global music volume silences the music alone.
    sound.SetVolume(0, true);
    ASSERT_TRUE(sound.Play(1, false, true));
    std::vector<float> out = Mix(0.1);
    // The effect keeps its full 0.5, and since a constant level never crosses zero, a crossing
    // here could only come from the music.
    EXPECT_NEAR(Peak(out), 0.5f, 1e-3);
    EXPECT_EQ(Crossings(out), 0);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Sound, PauseSilencesAllOutputUntilResume)
{
    WriteIni();
    ASSERT_TRUE(sound.Init(nullptr));
    ASSERT_TRUE(sound.Play(0, true, true));
    ASSERT_TRUE(sound.Play(7, false, true));
    // The effect alone reaches exactly 0.5, so a higher peak shows that the music sounds too.
    EXPECT_GT(Peak(Mix(0.1)), 0.5f);
    sound.Pause();
    // The 0.3 s mixed here are as long as the whole effect: had it run on during the pause, it
    // would be over after Resume.
    EXPECT_EQ(Peak(Mix(0.3)), 0.0f);
    sound.Resume();
    EXPECT_GT(Peak(Mix(0.1)), 0.5f) << "the sound still had 0.2 s left";
}

TEST_F(Sound, LoadFailuresShowTheirMessage)
{
    struct Case
    {
        int sounds, skip;
        const char* music;
        // Streams count from 0 in the message, so the missing sound_17 is stream 16 and sound_40
        // is stream 39. The number in brackets is the BASS error: 2 for a file that can't be
        // opened, 41 for a format that is not supported, here a WAV given as music.
        std::string box;
    } cases[] = {
        {40, 17, "Tune.mod", "Can't load stream 16. (2) | Quorvex 2"},
        {39, 0, "Tune.mod", "Can't load stream 39. (2) | Quorvex 2"},
        {40, 0, "missing.mod", "Can't load music 0. (2) | Quorvex 2"},
        {40, 0, "..\\sounds\\s1.wav", "Can't load music 0. (41) | Quorvex 2"},
    };
    for (const Case& c : cases)
    {
        WriteIni(c.sounds, c.skip, c.music);
        EXPECT_FALSE(sound.Init(nullptr)) << c.box;
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
        sound.Shutdown();
        // A new object for the next case, so no state of the failed Init carries over. Shutdown
        // comes first, while the old handles are still known.
        sound = CSound();
    }
}

TEST_F(Sound, AnotherLibraryVersionStopsBeforeTheDevice)
{
    WriteIni();
    qv::test::FakeAudioVersion(0x00020004);
    EXPECT_FALSE(sound.Init(nullptr));
    // Taken directly instead of through Boxes, because this box has another caption and its type
    // is checked as well.
    auto boxes = qv::test::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "BASS version 2.1 was not loaded");
    EXPECT_EQ(boxes[0].caption, "Incorrect BASS.DLL");
    EXPECT_EQ(boxes[0].type, UINT(MB_OK));
    // BASS_Pause serves as a probe: it fails with BASS_ERROR_INIT as long as BASS_Init has not
    // succeeded.
    EXPECT_FALSE(BASS_Pause());
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT) << "the device was never opened";
}

TEST_F(Sound, WithoutADeviceTheGameGoesOnSilently)
{
    WriteIni();
    qv::test::FailAudioDevice(true);
    EXPECT_FALSE(sound.Init(nullptr));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Can't initialize musics. (3) | Quorvex 2"});
    // One message at start-up, then nothing: not one box per ball impact.
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(sound.Play(i % 40, false, true));
    EXPECT_FALSE(sound.Play(0, true, true));
    // The toggle reports failure but still moves the stored order from 0 to 20.
    EXPECT_FALSE(sound.ToggleMusicOrder());
    EXPECT_EQ(sound.musicOrder, 20);
    sound.Pause();
    sound.Resume();
    EXPECT_TRUE(sound.SetVolume(80, true));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Sound, AFailedPlayOfALoadedStreamIsShownOnce)
{
    WriteIni();
    ASSERT_TRUE(sound.Init(nullptr));
    sound.Shutdown(); // the handles are gone with the output
    EXPECT_FALSE(sound.Play(1, false, true));
    EXPECT_FALSE(sound.Play(1, false, true));
    // Error 8 is BASS_ERROR_INIT. Both calls return false, but only the first shows a box. A
    // stream that never loaded shows none at all, as the test without a device checks.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Can't play stream 1. (8) | Quorvex 2"});
}
} // namespace
