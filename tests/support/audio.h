// Tiny sound files written by the tests (a four-channel tracker module and WAV files) and what
// the null mixer plays.
#pragma once

#include "platform/audio/bass.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace qv::test
{
// A module of `orders` order positions: orders below 20 play pattern 0 (a square wave at Amiga
// period 214), orders from 20 on pattern 1 (the same wave an octave lower, period 428). With
// shortOrders every order lasts one row of one tick, so the whole song takes 0.02 s per order.
// With allChannels the other three channels play the wave too, at other pitches.
inline std::vector<uint8_t> MakeModule(int orders, bool shortOrders = false,
                                       bool allChannels = false)
{
    std::vector<uint8_t> mod(20, 0);
    const char title[] = "test tune";
    std::copy(title, title + sizeof title - 1, mod.begin());
    auto put16 = [&](int v)
    {
        mod.push_back(static_cast<uint8_t>(v >> 8));
        mod.push_back(static_cast<uint8_t>(v & 0xFF));
    };
    const int sampleWords = 16;
    for (int s = 0; s < 31; ++s)
    {
        mod.insert(mod.end(), 22, 0);
        put16(s == 0 ? sampleWords : 0);
        mod.push_back(0);               // finetune
        mod.push_back(s == 0 ? 64 : 0); // volume
        put16(0);                       // loop start
        put16(s == 0 ? sampleWords : 1);
    }
    mod.push_back(static_cast<uint8_t>(orders));
    mod.push_back(127);
    const int patterns = orders > 20 ? 2 : 1;
    for (int i = 0; i < 128; ++i)
        mod.push_back(i < orders ? (i >= 20 ? 1 : 0) : 0);
    mod.insert(mod.end(), {'M', '.', 'K', '.'});
    for (int p = 0; p < patterns; ++p)
    {
        const int period = p == 0 ? 214 : 428;
        for (int row = 0; row < 64; ++row)
            for (int chn = 0; chn < 4; ++chn)
            {
                uint8_t cell[4] = {0, 0, 0, 0};
                if ((row == 0 && chn == 0) || (allChannels && chn == 3 && row % 4 == 0))
                {
                    cell[0] = static_cast<uint8_t>(period >> 8);
                    cell[1] = static_cast<uint8_t>(period & 0xFF);
                    cell[2] = 0x10; // sample 1
                }
                if (allChannels && !shortOrders && (chn == 1 || chn == 2) && row % 8 == 0)
                {
                    const int p2 = chn == 1 ? 320 : 160;
                    cell[0] = static_cast<uint8_t>(p2 >> 8);
                    cell[1] = static_cast<uint8_t>(p2 & 0xFF);
                    cell[2] = 0x10;
                }
                if (row == 0 && chn == 1 && shortOrders)
                {
                    cell[2] = 0x0F; // speed 1
                    cell[3] = 0x01;
                }
                if (row == 0 && chn == 2 && shortOrders)
                    cell[2] = 0x0D; // break to the next order
                mod.insert(mod.end(), cell, cell + 4);
            }
    }
    for (int i = 0; i < sampleWords * 2; ++i)
        mod.push_back(static_cast<uint8_t>(i < sampleWords ? 100 : -100));
    return mod;
}

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// A 16-bit WAV file; samples are interleaved when channels is 2.
inline bool WriteWav(const std::string& path, const std::vector<float>& samples, int channels = 1,
                     int rate = 44100)
{
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* sf = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!sf)
        return false;
    sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
    bool ok = sf_writef_float(sf, samples.data(), frames) == frames;
    return sf_close(sf) == 0 && ok;
}

// A level held for a number of seconds, then silence for `tail` seconds.
inline std::vector<float> Level(float value, double seconds, double tail = 0, int rate = 44100)
{
    std::vector<float> s(static_cast<size_t>(seconds * rate), value);
    s.resize(s.size() + static_cast<size_t>(tail * rate), 0.0f);
    return s;
}

#ifdef QV_BUILD_DIR
// An empty folder of the build tree for one test's files.
inline std::string TempDir(const char* name)
{
    std::filesystem::path dir = std::filesystem::path(QV_BUILD_DIR) / "tmp" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}
#endif
// The next `seconds` of the null mixer's output, stereo.
inline std::vector<float> Mix(double seconds, int rate = 44100)
{
    std::vector<float> out(static_cast<size_t>(seconds * rate) * 2);
    MixAudio(out.data(), static_cast<int>(out.size() / 2));
    return out;
}

inline float Peak(const std::vector<float>& s)
{
    float p = 0;
    for (float v : s)
        p = std::max(p, std::fabs(v));
    return p;
}

// Sign changes of the left channel: twice the frequency times the length.
inline int Crossings(const std::vector<float>& s)
{
    int n = 0;
    for (size_t i = 2; i < s.size(); i += 2)
        n += (s[i] >= 0) != (s[i - 2] >= 0);
    return n;
}

} // namespace qv::test
