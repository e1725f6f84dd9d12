// The generated sound effects and music: every effect decodes through the audio stand-in at
// 44100 Hz, is short, starts and ends quietly, and sits near the others' loudness; the module
// plays from order 0 and from order 20 and each part loops by itself without falling silent.
#include "platform/audio/decode.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

const std::string kGame = QV_GAME_DIR;

// Files are numbered from 1, while the loudness list below counts from 0.
std::string SoundPath(int n)
{
    return kGame + "/sounds/sound_" + std::to_string(n) + ".wav";
}

// RMS over the 20 ms windows within 30 dB of the loudest one (the part that is heard).
double ActiveLoudnessDb(const std::vector<float>& stereo)
{
    // 882 frames are 20 ms at 44100 Hz, times two channels.
    const size_t w = 882 * 2;
    std::vector<double> power;
    // Only whole windows count; a shorter tail is dropped, and a sound under 20 ms yields no
    // window.
    for (size_t i = 0; i + w <= stereo.size(); i += w)
    {
        double e = 0;
        for (size_t k = i; k < i + w; ++k)
            e += stereo[k] * stereo[k];
        power.push_back(e / w);
    }
    // Far outside the 5 dB allowed around the median, so a sound too short to measure stands out.
    if (power.empty())
        return -200;
    double mx = *std::max_element(power.begin(), power.end()), sum = 0;
    int n = 0;
    // A factor of 1e-3 in power is 30 dB. Window powers of 0.04, 0.01 and 0.00001 give a limit of
    // 0.00004: the last is left out, the mean is 0.025 and the result about -16 dB. The loudest
    // window passes its own limit, so n is at least 1.
    for (double p : power)
        if (p >= mx * 1e-3)
            sum += p, ++n;
    return 10 * std::log10(sum / n);
}

TEST(SoundEffects, DecodeShortCleanAndEvenlyLoud)
{
    std::vector<double> loudness;
    for (int n = 1; n <= 40; ++n)
    {
        SCOPED_TRACE(SoundPath(n));
        // The decoder hands back samples without a rate, so the rate stored in the file is read
        // with libsndfile first.
        SF_INFO info{};
        SNDFILE* f = sf_open(SoundPath(n).c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr);
        sf_close(f);
        EXPECT_EQ(info.samplerate, 44100);

        std::vector<uint8_t> bytes;
        ASSERT_TRUE(qv::audio::ReadFileBytes(SoundPath(n).c_str(), bytes));
        std::vector<float> s;
        ASSERT_TRUE(qv::audio::DecodeSamples(bytes.data(), bytes.size(), s));
        // Two values make one frame, so 88200 values last one second.
        double seconds = s.size() / 2.0 / qv::audio::kRate;
        EXPECT_GE(seconds, 0.04);
        EXPECT_LE(seconds, 2.5);
        float peak = 0;
        for (float v : s)
            peak = std::max(peak, std::fabs(v));
        // The lower bound catches an almost silent file, the upper one keeps a margin below full
        // scale.
        EXPECT_GE(peak, 0.2f);
        EXPECT_LE(peak, 0.95f);
        // no click at either end: the first and last quarter millisecond stay near zero
        float startMax = 0, endMax = 0;
        // 11 frames of two channels are 22 values, or 0.25 ms. The second index runs backwards
        // from the last sample.
        for (size_t i = 0; i < 2 * 11 && i < s.size(); ++i)
        {
            startMax = std::max(startMax, std::fabs(s[i]));
            endMax = std::max(endMax, std::fabs(s[s.size() - 1 - i]));
        }
        EXPECT_LT(startMax, 0.05f);
        EXPECT_LT(endMax, 0.05f);
        loudness.push_back(ActiveLoudnessDb(s));
    }
    // A sorted copy, because the original order is needed below to name the file that fails.
    std::vector<double> sorted = loudness;
    std::sort(sorted.begin(), sorted.end());
    // Of 40 values this is the 21st, the upper of the middle two. Unlike a mean, it hardly moves
    // when one effect is far too loud.
    double median = sorted[sorted.size() / 2];
    for (size_t i = 0; i < loudness.size(); ++i)
        EXPECT_NEAR(loudness[i], median, 5.0) << "sound_" << i + 1;
}

// Holds the loaded module and its play position, and destroys the module at the end. The
// constructor uses EXPECT because ASSERT can't be used in one, so a test must check mod for null
// before it renders.
struct Music
{
    openmpt_module* mod = nullptr;
    std::vector<uint8_t> bytes;
    Music()
    {
        EXPECT_TRUE(qv::audio::ReadFileBytes((kGame + "/music/theme.xm").c_str(), bytes));
        mod = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr,
                                                 nullptr, nullptr, nullptr, nullptr, nullptr);
        // -1 repeats without end. By default a module plays once, and the reads then return 0
        // frames.
        if (mod)
            openmpt_module_set_repeat_count(mod, -1);
    }
    ~Music()
    {
        if (mod)
            openmpt_module_destroy(mod);
    }
    // Goes on from the current position, so successive calls give consecutive audio. A result
    // shorter than asked means that the module stopped.
    std::vector<float> Render(double seconds)
    {
        std::vector<float> out(static_cast<size_t>(seconds * 44100) * 2);
        size_t done = 0;
        while (done < out.size() / 2)
        {
            // done counts frames, hence the factor 2 in the buffer offset. The last request is cut
            // to what is left, so the buffer is never overrun.
            size_t got = openmpt_module_read_interleaved_float_stereo(
                mod, 44100, std::min<size_t>(4410, out.size() / 2 - done), out.data() + 2 * done);
            if (got == 0)
                break;
            done += got;
        }
        out.resize(2 * done);
        return out;
    }
};

double Rms(const std::vector<float>& s, size_t from, size_t count)
{
    double e = 0;
    for (size_t i = from; i < from + count && i < s.size(); ++i)
        e += s[i] * s[i];
    return std::sqrt(e / std::max<size_t>(1, count));
}

TEST(Music, HasBothPartsAndEachLoopsByItself)
{
    Music m;
    ASSERT_NE(m.mod, nullptr);
    // Order 20 is the 21st, counting from 0.
    ASSERT_GE(openmpt_module_get_num_orders(m.mod), 21);
    std::vector<float> openings[2];
    const int starts[2] = {0, 20};
    for (int part = 0; part < 2; ++part)
    {
        SCOPED_TRACE("from order " + std::to_string(starts[part]));
        openmpt_module_set_position_order_row(m.mod, starts[part], 0);
        // Confirms the jump, since the order checks below rely on starting in the right part.
        ASSERT_EQ(openmpt_module_get_current_order(m.mod), starts[part]);
        // play well past the part's length: it never stops, never leaves its part and never
        // goes quiet for a whole second
        for (int second = 0; second < 200; ++second)
        {
            std::vector<float> s = m.Render(1.0);
            ASSERT_EQ(s.size(), 2u * 44100) << "stopped at " << second << " s";
            // The first 8 s of both parts are kept for the comparison at the end.
            if (second < 8)
                openings[part].insert(openings[part].end(), s.begin(), s.end());
            float peak = 0;
            for (float v : s)
                peak = std::max(peak, std::fabs(v));
            ASSERT_LT(peak, 0.99f) << "at " << second << " s";
            ASSERT_GT(Rms(s, 0, s.size()), 0.01) << "quiet at " << second << " s";
            // Read after each rendered second: the first part must stay in orders 0 to 19, the
            // second at 20 or above.
            int order = openmpt_module_get_current_order(m.mod);
            if (part == 0)
                ASSERT_LT(order, 20) << "at " << second << " s";
            else
                ASSERT_GE(order, 20) << "at " << second << " s";
        }
    }
    // the two parts sound different
    double diff = 0;
    // Mean absolute difference per sample; two equal openings would give 0.
    for (size_t i = 0; i < openings[0].size() && i < openings[1].size(); ++i)
        diff += std::fabs(openings[0][i] - openings[1][i]);
    EXPECT_GT(diff / openings[0].size(), 0.02);
}

} // namespace
