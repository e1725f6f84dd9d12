/*
 * Checks the BASS replacement by listening to its output: tests write small WAV or module files,
 * load and play them, then pull mixed audio and look at sample values, peaks or zero crossings.
 * With null audio, time passes only as Mix is called, so each call continues where the last one
 * ended and the positions can be worked out exactly. The MixerDevice tests do without the fixture,
 * since they need the library uninitialised at the start, and two of them open SDL drivers.
 */
#include "platform/audio/bass.h"
#include "support/audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Mixed output is interleaved stereo, so the left sample at time t has index size_t(t * kRate) * 2
// and the right one follows it. For 0.16 s that is frame 7056, index 14112.
constexpr int kRate = 44100;
using qv::test::Crossings;
using qv::test::Mix;
using qv::test::Peak;

// Gives each test a freshly initialised library on null audio and a folder named after the test.
class Mixer : public ::testing::Test
{
protected:
    // Null audio has to be chosen before BASS_Init, which is the call that opens the device.
    void SetUp() override
    {
        dir = qv::test::TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        qv::test::UseNullAudio(true);
        ASSERT_TRUE(BASS_Init(1, kRate, 0, nullptr, nullptr));
    }
    // Tests may end with a global volume changed, the loop test for one with music at 0, so both
    // go back to 100 for the next test.
    void TearDown() override
    {
        BASS_Free();
        BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, 100);
        BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 100);
    }
    // Writes the samples to a new file and opens it without the loop flag. A failed load gives
    // handle 0, which callers check where it matters.
    HSTREAM Stream(const std::vector<float>& samples, int channels = 1, int rate = kRate)
    {
        std::string path = dir + "/s" + std::to_string(++files) + ".wav";
        EXPECT_TRUE(qv::test::WriteWav(path, samples, channels, rate));
        return BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
    }
    // Builds a module with the given number of orders. With shortOrders an order lasts 0.02 s, so
    // a song can reach its end within a short mix.
    HMUSIC Music(int orders, DWORD flags, bool shortOrders = false)
    {
        std::string path = dir + "/m" + std::to_string(++files) + ".mod";
        EXPECT_TRUE(qv::test::WriteBytes(path, qv::test::MakeModule(orders, shortOrders)));
        return BASS_MusicLoad(FALSE, path.c_str(), 0, 0, flags, 0);
    }
    std::string dir;
    // Shared by both helpers and raised before use, so files made in one test do not overwrite
    // each other.
    int files = 0;
};

// The two percentages multiply: 0.5 * 0.75 * 0.50 = 0.1875 for volume 75 under global 50.
TEST_F(Mixer, StreamLevelIsChannelVolumeTimesGlobalVolume)
{
    struct Case
    {
        int volume, global;
        float expected;
    } cases[] = {
        {100, 100, 0.5f}, {75, 50, 0.1875f}, {75, 100, 0.375f}, {0, 100, 0.0f}, {100, 0, 0.0f}};
    HSTREAM s = Stream(qv::test::Level(0.5f, 1.0));
    ASSERT_NE(s, 0u);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.volume << " under " << c.global);
        // The -1 keeps the frequency and the -101 keeps the pan, so only the volume changes.
        ASSERT_TRUE(BASS_ChannelSetAttributes(s, -1, c.volume, -101));
        ASSERT_EQ(BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, c.global), DWORD(c.global));
        ASSERT_TRUE(BASS_ChannelPlay(s, TRUE));
        std::vector<float> out = Mix(0.05);
        // Samples 100 and 101 are the left and right of frame 50: a mono stream must reach both
        // sides at full level. The third check looks at the end of the block for a level that
        // drifts.
        EXPECT_NEAR(out[100], c.expected, 1e-3);
        EXPECT_NEAR(out[101], c.expected, 1e-3);
        EXPECT_NEAR(out[out.size() - 2], c.expected, 1e-3);
    }
}

TEST_F(Mixer, ReplayRestartsInsteadOfOverlapping)
{
    // 0.25 for 0.2 s, then silence.
    HSTREAM s = Stream(qv::test::Level(0.25f, 0.2, 0.8));
    ASSERT_NE(s, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(s, TRUE));
    EXPECT_NEAR(Mix(0.1)[0], 0.25f, 1e-3);
    ASSERT_TRUE(BASS_ChannelStop(s));
    ASSERT_TRUE(BASS_ChannelPlay(s, TRUE));
    // Two overlapping voices would add up to 0.5 here.
    std::vector<float> again = Mix(0.1);
    EXPECT_NEAR(Peak(again), 0.25f, 1e-3) << "a second play must not add a second voice";
    // The restart has played 0.1 s, so this brings it to 0.3 s, past the 0.2 s of level.
    Mix(0.2); // now in the silent part
    EXPECT_NEAR(Peak(Mix(0.05)), 0.0f, 1e-6);
    ASSERT_TRUE(BASS_ChannelPlay(s, TRUE));
    EXPECT_NEAR(Mix(0.05)[0], 0.25f, 1e-3) << "restart plays from the beginning";

    // Without restart the stream goes on from where it stopped.
    ASSERT_TRUE(BASS_ChannelStop(s));
    ASSERT_TRUE(BASS_ChannelPlay(s, FALSE));
    // The last restart played 0.05 s, which leaves 0.15 s of level. At 0.16 s there is silence,
    // whereas a stream that had begun again would still give 0.25.
    std::vector<float> rest = Mix(0.2);
    EXPECT_NEAR(rest[0], 0.25f, 1e-3);
    EXPECT_NEAR(rest[static_cast<size_t>(0.16 * kRate) * 2], 0.0f, 1e-6);
}

TEST_F(Mixer, StreamsEndOrLoopAndStreamsAdd)
{
    HSTREAM a = Stream(qv::test::Level(0.2f, 0.1));
    HSTREAM b = Stream(qv::test::Level(0.3f, 0.1));
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(a, TRUE));
    ASSERT_TRUE(BASS_ChannelPlay(b, TRUE));
    std::vector<float> out = Mix(0.2);
    EXPECT_NEAR(out[0], 0.5f, 1e-3);
    // The streams fill the first half of the 0.2 s block. The check begins 10 samples, or five
    // frames, after the middle to stay clear of the edge.
    EXPECT_NEAR(Peak(std::vector<float>(out.begin() + out.size() / 2 + 10, out.end())), 0.0f, 1e-6)
        << "a stream without the loop flag ends";

    // The flag is set on a stream that already exists and has run out, so it must take effect on
    // the next play.
    ASSERT_TRUE(BASS_ChannelSetFlags(a, BASS_SAMPLE_LOOP));
    ASSERT_TRUE(BASS_ChannelPlay(a, TRUE));
    // 0.35 s is three and a half passes of 0.1 s, so the end of the block falls inside the fourth
    // pass, away from a seam.
    out = Mix(0.35);
    EXPECT_NEAR(out[out.size() - 2], 0.2f, 1e-3) << "a looping stream goes on";
}

TEST_F(Mixer, PanMovesAStreamToOneSide)
{
    HSTREAM s = Stream(qv::test::Level(0.5f, 0.5));
    // Pan runs from -100, fully left, to 100. The two -1 values keep frequency and volume.
    ASSERT_TRUE(BASS_ChannelSetAttributes(s, -1, -1, -100));
    ASSERT_TRUE(BASS_ChannelPlay(s, TRUE));
    std::vector<float> out = Mix(0.01);
    EXPECT_NEAR(out[0], 0.5f, 1e-3);
    EXPECT_NEAR(out[1], 0.0f, 1e-6);
}

TEST_F(Mixer, SamplesAtOtherRatesAndWidthsKeepTheirLength)
{
    // 0.5 s of mono 22050 Hz, then stereo with different sides.
    HSTREAM mono = Stream(qv::test::Level(0.4f, 0.5, 0, 22050), 1, 22050);
    ASSERT_NE(mono, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(mono, TRUE));
    std::vector<float> out = Mix(0.6);
    EXPECT_NEAR(out[static_cast<size_t>(0.45 * kRate) * 2 + 1], 0.4f, 1e-3);
    EXPECT_NEAR(out[static_cast<size_t>(0.55 * kRate) * 2], 0.0f, 1e-6);

    std::vector<float> lr;
    for (int i = 0; i < 4410; ++i)
        lr.insert(lr.end(), {0.1f, -0.3f});
    HSTREAM stereo = Stream(lr, 2);
    ASSERT_TRUE(BASS_ChannelPlay(stereo, TRUE));
    out = Mix(0.05);
    // Samples 20 and 21 are the two sides of frame 10. The opposite signs reveal swapped or
    // averaged channels.
    EXPECT_NEAR(out[20], 0.1f, 1e-3);
    EXPECT_NEAR(out[21], -0.3f, 1e-3);
}

TEST_F(Mixer, OddSampleFilesLoadSafely)
{
    // No frames at all: plays silence and ends, also when looping.
    std::string empty = dir + "/empty.wav";
    ASSERT_TRUE(qv::test::WriteWav(empty, {}));
    // Looping is the hard case: going back to the start of a stream without frames yields nothing,
    // so a mixer that loops until its block is full would never return.
    HSTREAM e = BASS_StreamCreateFile(FALSE, empty.c_str(), 0, 0, BASS_SAMPLE_LOOP);
    ASSERT_NE(e, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(e, TRUE));
    EXPECT_EQ(Peak(Mix(0.05)), 0.0f);

    // Cut off inside its data: the frames that are there play.
    std::string whole = dir + "/whole.wav";
    ASSERT_TRUE(qv::test::WriteWav(whole, qv::test::Level(0.3f, 0.2)));
    std::vector<uint8_t> bytes;
    {
        FILE* f = std::fopen(whole.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    // The header still announces 0.2 s, but only about 0.1 s of data is left. Hence there must be
    // sound at 0.05 s and exact silence at 0.15 s.
    bytes.resize(bytes.size() / 2);
    std::string cut = dir + "/cut.wav";
    ASSERT_TRUE(qv::test::WriteBytes(cut, bytes));
    HSTREAM c = BASS_StreamCreateFile(FALSE, cut.c_str(), 0, 0, 0);
    ASSERT_NE(c, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(c, TRUE));
    std::vector<float> out = Mix(0.2);
    EXPECT_NEAR(out[static_cast<size_t>(0.05 * kRate) * 2], 0.3f, 1e-3);
    EXPECT_EQ(out[static_cast<size_t>(0.15 * kRate) * 2], 0.0f);

    // Three channels: the first two are left and right.
    std::vector<float> three;
    // The third channel is much louder than the others, so a trace of it in either side would
    // break the checks.
    for (int i = 0; i < 4410; ++i)
        three.insert(three.end(), {0.1f, 0.2f, 0.9f});
    HSTREAM t = Stream(three, 3);
    ASSERT_NE(t, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(t, TRUE));
    out = Mix(0.05);
    EXPECT_NEAR(out[10], 0.1f, 1e-3);
    EXPECT_NEAR(out[11], 0.2f, 1e-3);

    // Loading from memory with an offset skips the bytes before it.
    std::vector<uint8_t> padded(16 + bytes.size(), 0xEE);
    std::copy(bytes.begin(), bytes.end(), padded.begin() + 16);
    // The buffer holds the cut file after 16 filler bytes. If the offset were ignored, the loader
    // would meet 0xEE bytes where the header should be.
    HSTREAM m = BASS_StreamCreateFile(TRUE, padded.data(), 16, static_cast<DWORD>(bytes.size()), 0);
    EXPECT_NE(m, 0u);
}

TEST_F(Mixer, PauseSilencesEverythingAndStartResumes)
{
    HSTREAM s = Stream(qv::test::Level(0.25f, 0.4));
    HMUSIC m = Music(22, BASS_SAMPLE_LOOP);
    ASSERT_NE(s, 0u);
    ASSERT_NE(m, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(m, TRUE));
    ASSERT_TRUE(BASS_ChannelPlay(s, TRUE));
    // The stream alone peaks at 0.25, so a higher peak proves that the music sounds as well.
    EXPECT_GT(Peak(Mix(0.2)), 0.25f);
    ASSERT_TRUE(BASS_Pause());
    EXPECT_EQ(Peak(Mix(0.5)), 0.0f);
    ASSERT_TRUE(BASS_Start());
    // The 518 Hz wave crosses zero about 104 times in 0.1 s, so 50 leaves plenty of room for the
    // stream mixed in with it.
    EXPECT_GT(Crossings(Mix(0.1)), 50) << "the music goes on";
    // The stream has 0.4 - 0.2 - 0.1 s left, none of it taken by the pauses.
    ASSERT_TRUE(BASS_Pause());
    // Stopping the music while paused leaves the stream as the only sound for the exact checks
    // below.
    ASSERT_TRUE(BASS_ChannelStop(m));
    EXPECT_EQ(Peak(Mix(0.2)), 0.0f);
    ASSERT_TRUE(BASS_Start());
    std::vector<float> rest = Mix(0.15);
    // The two positions lie 0.01 s either side of the expected end at 0.1 s. Had the pauses used
    // up stream time, the first would already be silent.
    EXPECT_NEAR(rest[static_cast<size_t>(0.09 * kRate) * 2], 0.25f, 1e-3);
    EXPECT_NEAR(rest[static_cast<size_t>(0.11 * kRate) * 2], 0.0f, 1e-6);
}

TEST_F(Mixer, MusicSeeksToAnOrderAndBack)
{
    HMUSIC m = Music(22, BASS_SAMPLE_LOOP | BASS_MUSIC_RAMP);
    ASSERT_NE(m, 0u);
    // Makes a seek cut the notes still sounding, so the wave of the old order does not spoil the
    // count for the new one.
    ASSERT_TRUE(BASS_ChannelSetFlags(m, BASS_MUSIC_POSRESET));
    ASSERT_TRUE(BASS_MusicSetAttribute(m, BASS_MUSIC_ATTRIB_AMPLIFY, 90));
    ASSERT_TRUE(BASS_ChannelPlay(m, TRUE));
    // A wave crosses zero twice per cycle, so half a second at 518 Hz gives 2 * 518 * 0.5 = 518
    // crossings.
    const int high = Crossings(Mix(0.5));
    // The low word is the order and the high word the row, so this goes to row 0 of order 20.
    ASSERT_TRUE(BASS_ChannelSetPosition(m, MAKELONG(20, 0)));
    const int low = Crossings(Mix(0.5));
    ASSERT_TRUE(BASS_ChannelSetPosition(m, MAKELONG(0, 0)));
    const int back = Crossings(Mix(0.5));
    // The wave of order 0 is about 518 Hz, that of order 20 an octave lower.
    EXPECT_NEAR(high, 2 * 518 / 2, 40);
    EXPECT_NEAR(low, high / 2.0, 25);
    EXPECT_NEAR(back, high, 10);

    // With 22 orders the last valid one is 21, so 22 is the first position that must be refused.
    EXPECT_FALSE(BASS_ChannelSetPosition(m, MAKELONG(22, 0)));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);
}

TEST_F(Mixer, MusicLoopsOnlyWithTheLoopFlag)
{
    // 10 orders of 0.02 s each: the song is over after 0.2 s.
    HMUSIC looped = Music(10, BASS_SAMPLE_LOOP, true);
    HMUSIC once = Music(10, 0, true);
    ASSERT_NE(looped, 0u);
    ASSERT_NE(once, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(once, TRUE));
    // Runs well past the 0.2 s song, so the next block would hold sound only if the music had
    // looped.
    Mix(0.5);
    EXPECT_EQ(Peak(Mix(0.1)), 0.0f);
    ASSERT_TRUE(BASS_ChannelPlay(looped, TRUE));
    // Ten times the length of the song, so it must have started over repeatedly to be heard
    // afterwards.
    Mix(2.0);
    EXPECT_GT(Peak(Mix(0.1)), 0.05f);

    // The global music volume applies to music, not to streams.
    ASSERT_EQ(BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, 0), 0u);
    EXPECT_EQ(Peak(Mix(0.1)), 0.0f);
}

TEST_F(Mixer, ErrorsCarryTheLibrarysCodes)
{
    // Filler that is neither a WAV file nor a module. The file opens, so the loaders must report
    // its format and not a missing file.
    std::string junk = dir + "/junk.bin";
    ASSERT_TRUE(qv::test::WriteBytes(junk, std::vector<uint8_t>(600, 0x5A)));
    struct Case
    {
        const char* what;
        DWORD handle;
        int code;
    } cases[] = {
        {"music missing", BASS_MusicLoad(FALSE, (dir + "/none.mod").c_str(), 0, 0, 0, 0),
         BASS_ERROR_FILEOPEN},
        {"stream missing", BASS_StreamCreateFile(FALSE, (dir + "/none.wav").c_str(), 0, 0, 0),
         BASS_ERROR_FILEOPEN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.handle, 0u) << c.what;
    // The error code belongs to the latest call, so each one is read directly after the call that
    // should have set it.
    EXPECT_EQ(BASS_MusicLoad(FALSE, junk.c_str(), 0, 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, junk.c_str(), 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, (dir + "/none.wav").c_str(), 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);

    EXPECT_FALSE(BASS_ChannelPlay(0, TRUE));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    HSTREAM s = Stream(qv::test::Level(0.1f, 0.1));
    // A valid stream handle is still the wrong kind for a music function and counts as a bad
    // handle.
    EXPECT_FALSE(BASS_MusicSetAttribute(s, BASS_MUSIC_ATTRIB_AMPLIFY, 50));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    // Volume ends at 100, so 101 is the first value refused.
    EXPECT_FALSE(BASS_ChannelSetAttributes(s, -1, 101, -101));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    // A call that succeeds sets the code back to BASS_OK, clearing the error of the call before.
    EXPECT_TRUE(BASS_ChannelPlay(s, TRUE));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);

    // SetUp has already initialised the library, and a second start without BASS_Free must fail.
    EXPECT_FALSE(BASS_Init(1, kRate, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
}

TEST(MixerDevice, InitFailsWithoutADeviceAndNothingPlaysBeforeInit)
{
    EXPECT_EQ(BASS_GetVersion(), 0x00010002u);
    // The missing initialisation is reported ahead of the unknown handle, which would give
    // BASS_ERROR_HANDLE.
    EXPECT_FALSE(BASS_ChannelPlay(1, TRUE));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, "x.wav", 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    EXPECT_FALSE(BASS_Pause());

    // Null audio is switched off so that BASS_Init tries to open a device, which the next call
    // makes fail. The failure is lifted again at the end for the tests that follow.
    qv::test::UseNullAudio(false);
    qv::test::FailAudioDevice(true);
    EXPECT_FALSE(BASS_Init(1, kRate, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DRIVER);
    qv::test::FailAudioDevice(false);
}

// Runs init, pause, start, stop and free once against a device opened through SDL. It is skipped
// unless the environment already selects the dummy driver, so it does not touch real sound
// hardware.
TEST(MixerDevice, OpensSdlsDummyDevice)
{
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (!driver || std::strcmp(driver, "dummy") != 0)
        GTEST_SKIP() << "runs with SDL_AUDIODRIVER=dummy";
    qv::test::UseNullAudio(false);
    ASSERT_TRUE(BASS_Init(1, kRate, 0, nullptr, nullptr));
    EXPECT_TRUE(BASS_Pause());
    EXPECT_TRUE(BASS_Start());
    EXPECT_TRUE(BASS_Stop());
    EXPECT_TRUE(BASS_Free());
    qv::test::UseNullAudio(true);
}
TEST(MixerDevice, TheDeviceCallbackPlaysTheMixer)
{
    // SDL's disk driver writes what the device would play into a file, in real time.
    const std::string dir = qv::test::TempDir("device");
    const std::string module = dir + "/tune.mod", raw = dir + "/out.raw";
    ASSERT_TRUE(qv::test::WriteBytes(module, qv::test::MakeModule(22)));
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string previous = before ? before : "";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    qv::test::UseNullAudio(false);
    const bool opened = BASS_Init(1, kRate, 0, nullptr, nullptr);
    // The driver choice matters only while the device opens, so the environment is restored before
    // the test can skip or fail.
    if (before)
        setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    qv::test::UseNullAudio(true);
    if (!opened)
        GTEST_SKIP() << "SDL has no disk audio driver here";
    HMUSIC m = BASS_MusicLoad(FALSE, module.c_str(), 0, 0, BASS_SAMPLE_LOOP, 0);
    ASSERT_NE(m, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(m, TRUE));
    // Wait (up to 10 s on a busy machine) for 0.6 s of output.
    const uintmax_t wanted = static_cast<uintmax_t>(0.6 * kRate) * 2 * sizeof(float);
    for (int i = 0; i < 200; ++i)
    {
        std::error_code error;
        if (std::filesystem::file_size(raw, error) >= wanted)
            break;
        SDL_Delay(50);
    }
    // The device is released before the file is read, so playback no longer adds to it.
    ASSERT_TRUE(BASS_Free());

    FILE* f = std::fopen(raw.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Room for one second of stereo, which caps the read however much the driver has written.
    std::vector<float> out(kRate * 2);
    const size_t got = std::fread(out.data(), sizeof(float), out.size(), f);
    std::fclose(f);
    ASSERT_GT(got, static_cast<size_t>(kRate)) << "at least half a second was played";
    // Clearing the lowest bit drops an odd last sample, so the data consists of whole left and
    // right pairs.
    out.resize(got & ~size_t(1));
    // Skip the first block (the song may start a little into it) and count the left wave.
    std::vector<float> part(out.begin() + 4096, out.begin() + 4096 + kRate / 2 * 2);
    EXPECT_NEAR(Crossings(part), 518, 30) << "half a second of the 518 Hz wave of order 0";
}
} // namespace
