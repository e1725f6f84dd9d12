/*
 * Builds mono float buffers from callbacks of time in seconds, reshapes them in place, and writes
 * the result as a WAV file. Oscillators take a phase in cycles, so a generator advances the phase
 * and a waveform function turns it into a sample. Filter memory and noise state live inside one
 * call, so a buffer's result depends just on its arguments. Finish belongs after the other
 * processing, because it sets the level from what it finds and WriteWav clips whatever lies beyond
 * -1..1.
 */
#include "sound/synth.h"

#include <sndfile.h>

#include <algorithm>
#include <stdexcept>

namespace snd
{

namespace
{
// every generated piece ends on a short ramp so that cut-off tails never click
void EndRamp(Buffer& b)
{
    // 0.008 s gives 352 frames. Half the buffer caps this, so an empty or one-sample buffer gets n
    // = 0 and the loop neither divides nor indexes. At i = 0 the last sample becomes exactly zero.
    size_t n = std::min(b.size() / 2, Frames(0.008));
    for (size_t i = 0; i < n; ++i)
        b[b.size() - 1 - i] *= static_cast<float>(static_cast<double>(i) / n);
}
} // namespace

Buffer Tone(double seconds, const std::function<double(double)>& freq,
            const std::function<double(double)>& amp, const std::function<double(double)>& wave)
{
    Buffer b(Frames(seconds));
    double ph = 0;
    for (size_t i = 0; i < b.size(); ++i)
    {
        double t = static_cast<double>(i) / kRate;
        b[i] = static_cast<float>(amp(t) * wave(ph));
        // Summing small steps keeps the waveform continuous while the frequency glides; computing
        // freq(t) * t would jump in phase. At 441 Hz a step is 0.01 cycle.
        ph += freq(t) / kRate;
        // Wrapping to one cycle keeps the precision of long tones.
        ph -= std::floor(ph);
    }
    EndRamp(b);
    return b;
}

double Sine(double ph)
{
    return std::sin(kTau * ph);
}
double Triangle(double ph)
{
    // Measures the distance to the nearest whole cycle: phase 0 gives 1, 0.25 gives 0 and 0.5
    // gives -1.
    return 1.0 - 4.0 * std::fabs(ph - std::floor(ph + 0.5));
}
double Square(double ph, double duty)
{
    double x = ph - std::floor(ph);
    // tanh-softened pulse, high for x in (0, duty); keeps the harmonics tame
    return std::tanh(3.0 * (std::cos(kTau * (x - duty * 0.5)) - std::cos(kTau * duty * 0.5)));
}
double Saw(double ph)
{
    double s = 0;
    for (int k = 1; k <= 12; ++k)
        s += std::sin(kTau * k * ph) / k;
    // The 12 harmonics sum to a peak of about 1.73, which this factor brings just under 1.
    return s * 0.55;
}

double Decay(double t, double tau)
{
    return std::exp(-t / tau);
}
double AttackDecay(double t, double attack, double tau)
{
    // With attack = 0 the division is skipped from t = 0 on. Both branches meet at 1 when t equals
    // attack.
    return t < attack ? t / attack : std::exp(-(t - attack) / tau);
}
double Window(double t, double len, double fadeIn, double fadeOut)
{
    if (t < 0 || t > len)
        return 0;
    // A zero fade length means no ramp and avoids dividing by zero. The two ramps multiply, so
    // overlapping fades lower the top.
    double a = fadeIn > 0 ? std::min(1.0, t / fadeIn) : 1.0;
    double b = fadeOut > 0 ? std::min(1.0, (len - t) / fadeOut) : 1.0;
    return a * b;
}
double Lerp(double a, double b, double x)
{
    return a + (b - a) * std::clamp(x, 0.0, 1.0);
}
double ExpSweep(double t, double len, double f0, double f1)
{
    // Equal times give equal ratios: 100 to 400 Hz passes 200 Hz halfway. Both frequencies must be
    // non-zero and of one sign; after len the value stays at f1.
    return f0 * std::pow(f1 / f0, std::clamp(t / len, 0.0, 1.0));
}

Buffer NoiseBurst(double seconds, uint32_t seed, const std::function<double(double)>& amp)
{
    Noise n(seed);
    Buffer b(Frames(seconds));
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<float>(n.White() * amp(static_cast<double>(i) / kRate));
    EndRamp(b);
    return b;
}

namespace
{
enum class Kind
{
    Low,
    High,
    Band
};

void Biquad(Buffer& b, Kind kind, const std::function<double(double)>& f, double q)
{
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    for (size_t i = 0; i < b.size(); ++i)
    {
        // Refreshing the coefficients about every 0.36 ms follows a moving cutoff without
        // trigonometry per sample. Index 0 qualifies, so they are set before first use.
        if (i % 16 == 0)
        {
            // The limits, 20 to 19845 Hz, keep w strictly between 0 and pi, so al stays positive
            // for positive q and the filter stays stable.
            double fc = std::clamp(f(static_cast<double>(i) / kRate), 20.0, kRate * 0.45);
            double w = kTau * fc / kRate, cw = std::cos(w), sw = std::sin(w), al = sw / (2 * q);
            double a0 = 1 + al;
            switch (kind)
            {
            case Kind::Low:
                b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
                break;
            case Kind::High:
                b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
                break;
            case Kind::Band:
                b0 = al, b1 = 0, b2 = -al;
                break;
            }
            a1 = -2 * cw;
            a2 = 1 - al;
            // Dividing by a0 lets the recurrence below use y with a factor of 1.
            b0 /= a0, b1 /= a0, b2 /= a0, a1 /= a0, a2 /= a0;
        }
        double x = b[i];
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older values must be shifted first, or x2 and y2 would receive the new sample.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        b[i] = static_cast<float>(y);
    }
}
} // namespace

void LowPass(Buffer& b, const std::function<double(double)>& c, double q)
{
    Biquad(b, Kind::Low, c, q);
}
void HighPass(Buffer& b, const std::function<double(double)>& c, double q)
{
    Biquad(b, Kind::High, c, q);
}
void BandPass(Buffer& b, const std::function<double(double)>& c, double q)
{
    Biquad(b, Kind::Band, c, q);
}

void Drive(Buffer& b, double amount)
{
    // Dividing by this maps full scale back to full scale, so quieter parts gain loudness. The
    // amount must not be zero.
    double norm = std::tanh(amount);
    for (float& s : b)
        s = static_cast<float>(std::tanh(s * amount) / norm);
}

void Echo(Buffer& b, double delay, double feedback, int repeats)
{
    size_t d = Frames(delay);
    size_t n = b.size();
    // Repeats sets the room for the tail, not a loop count. The ascending loop reads samples that
    // already hold echoes, so feedback 0.5 yields 0.5, 0.25, 0.125 and so on.
    b.resize(n + d * repeats, 0.0f);
    for (size_t i = d; i < b.size(); ++i)
        b[i] += static_cast<float>(b[i - d] * feedback);
}

void Mix(Buffer& into, const Buffer& b, double gain, double at)
{
    size_t off = Frames(at);
    if (into.size() < off + b.size())
        into.resize(off + b.size(), 0.0f);
    for (size_t i = 0; i < b.size(); ++i)
        into[off + i] += static_cast<float>(b[i] * gain);
}

void Gain(Buffer& b, double g)
{
    for (float& s : b)
        s = static_cast<float>(s * g);
}

double Peak(const Buffer& b)
{
    double p = 0;
    for (float s : b)
        p = std::max(p, static_cast<double>(std::fabs(s)));
    return p;
}

double ActiveRms(const Buffer& b)
{
    const size_t w = Frames(0.02);
    std::vector<double> power;
    for (size_t i = 0; i + w <= b.size(); i += w)
    {
        double e = 0;
        for (size_t k = i; k < i + w; ++k)
            e += static_cast<double>(b[k]) * b[k];
        power.push_back(e / w);
    }
    // A buffer shorter than one 20 ms window has no measurement and returns 0, which makes Finish
    // skip its scaling.
    if (power.empty())
        return 0;
    double mx = *std::max_element(power.begin(), power.end());
    double sum = 0;
    int n = 0;
    for (double p : power)
        if (p >= mx * 1e-3) // within 30 dB of the loudest window
            sum += p, ++n;
    return n ? std::sqrt(sum / n) : 0;
}

void Finish(Buffer& b, double loudnessDb, double peakLimit)
{
    if (b.empty())
        return;
    // DC blocker
    double x1 = 0, y1 = 0;
    for (float& s : b)
    {
        // A constant input dies away by 0.995 per sample, which cuts content below roughly 35 Hz.
        double y = s - x1 + 0.995 * y1;
        x1 = s;
        y1 = y;
        s = static_cast<float>(y);
    }
    // trim trailing silence, keep a short tail
    size_t end = b.size();
    double pk = Peak(b);
    // The threshold is 60 dB below the peak. In a silent buffer nothing is less than zero, so
    // nothing is trimmed.
    while (end > 1 && std::fabs(b[end - 1]) < pk * 1e-3)
        --end;
    b.resize(std::min(b.size(), end + Frames(0.01)));
    // ramps against clicks
    size_t in = std::min(b.size() / 4, Frames(0.002)), out = std::min(b.size() / 4, Frames(0.012));
    for (size_t i = 0; i < in; ++i)
        b[i] *= static_cast<float>(static_cast<double>(i) / in);
    for (size_t i = 0; i < out; ++i)
        b[b.size() - 1 - i] *= static_cast<float>(static_cast<double>(i) / out);
    // Measured after trimming and ramping, since both change the level.
    double rms = ActiveRms(b);
    if (rms <= 0)
        return;
    // For -16 dB and an RMS of 0.1, g is 1.58. A peak of 0.7 would reach 1.11, so the 0.89 limit
    // lowers g to 1.27.
    double g = std::pow(10.0, loudnessDb / 20.0) / rms;
    pk = Peak(b) * g;
    if (pk > peakLimit)
        g *= peakLimit / pk;
    Gain(b, g);
}

void WriteWav(const Buffer& b, const std::filesystem::path& path)
{
    std::filesystem::create_directories(path.parent_path());
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.string().c_str(), SFM_WRITE, &info);
    if (!f)
        throw std::runtime_error("cannot write " + path.string());
    std::vector<short> pcm(b.size() * 2);
    for (size_t i = 0; i < b.size(); ++i)
    {
        // Clamping first keeps the rounded value within a short.
        long v = std::lround(std::clamp(b[i], -1.0f, 1.0f) * 32767.0f);
        pcm[2 * i] = pcm[2 * i + 1] = static_cast<short>(v);
    }
    sf_writef_short(f, pcm.data(), static_cast<sf_count_t>(b.size()));
    sf_close(f);
}

} // namespace snd
