// The audio mixer: 40 looping effect streams and the tracker music mixed for one second of
// 44100 Hz stereo, in device-sized blocks. Time per iteration / 1 s = cost against real time.
#include "platform/audio/bass.h"
#include "tests/support/audio.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// One benchmark's sound set-up, alive as long as the object. The constructor turns on null audio
// before BASS_Init, writes each sound file before loading it and leaves everything playing, so
// MixOneSecond has only to pull blocks through MixAudio.
struct SScene
{
    std::filesystem::path dir;
    std::vector<HSTREAM> streams;
    HMUSIC music = 0;

    SScene(int streamCount, bool withMusic)
    {
        dir = std::filesystem::temp_directory_path() / "qv-bench-mixer";
        std::filesystem::create_directories(dir);
        qv::test::UseNullAudio(true);
        BASS_Init(1, 44100, 0, nullptr, nullptr);
        for (int i = 0; i < streamCount; ++i)
        {
            // A second of a tone per stream, mono at 22050 Hz like small effect files.
            std::vector<float> s(22050);
            // The phase step grows with i, giving each stream its own pitch: 0.01 rad per sample
            // is about 35 Hz for stream 0, 0.127 rad about 446 Hz for stream 39. At amplitude
            // 0.02, forty tones add up to at most 0.8, below full scale.
            for (size_t k = 0; k < s.size(); ++k)
                s[k] = 0.02f * std::sin(k * (0.01 + 0.003 * i));
            const std::string path = (dir / ("s" + std::to_string(i) + ".wav")).string();
            qv::test::WriteWav(path, s, 1, 22050);
            // Looped, because the file lasts one second and the benchmark may run many iterations
            // over the same scene; an ended stream would make later ones cheaper.
            HSTREAM h = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_SAMPLE_LOOP);
            BASS_ChannelPlay(h, TRUE);
            streams.push_back(h);
        }
        if (withMusic)
        {
            const std::string path = (dir / "tune.mod").string();
            qv::test::WriteBytes(path, qv::test::MakeModule(22, false, true));
            music =
                BASS_MusicLoad(FALSE, path.c_str(), 0, 0, BASS_SAMPLE_LOOP | BASS_MUSIC_RAMP, 0);
            BASS_MusicSetAttribute(music, BASS_MUSIC_ATTRIB_AMPLIFY, 90);
            BASS_ChannelPlay(music, TRUE);
        }
    }
    ~SScene()
    {
        // The device goes first, taking the streams and music with it, before the files they were
        // loaded from are deleted.
        BASS_Free();
        std::filesystem::remove_all(dir);
    }
};

void MixOneSecond(benchmark::State& state, int streams, bool music)
{
    // Built outside the timed loop, so writing and loading the files is not measured.
    SScene scene(streams, music);
    std::vector<float> block(1024 * 2);
    for (auto _ : state)
    {
        // Whole blocks only: 44 of them, 45056 frames, about 2% more than one second.
        for (int done = 0; done < 44100; done += 1024)
        {
            qv::test::MixAudio(block.data(), 1024);
            benchmark::DoNotOptimize(block.data());
        }
    }
}

void BM_FortyStreamsAndMusic(benchmark::State& state)
{
    MixOneSecond(state, 40, true);
}
void BM_MusicAlone(benchmark::State& state)
{
    MixOneSecond(state, 0, true);
}
void BM_FortyStreamsAlone(benchmark::State& state)
{
    MixOneSecond(state, 40, false);
}
BENCHMARK(BM_FortyStreamsAndMusic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MusicAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FortyStreamsAlone)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
