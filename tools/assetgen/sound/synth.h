// Small synthesis kit for the game's sound effects and the music's instruments: mono float
// buffers at 44100 Hz, oscillators, envelopes, filters, and a WAV writer.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace snd
{

constexpr int kRate = 44100;
constexpr double kTau = 6.283185307179586;

using Buffer = std::vector<float>;

// Deterministic noise source (own generator so results never depend on the C library).
class Noise
{
public:
    explicit Noise(uint32_t seed) : s_(seed * 2654435761u + 1) {}
    float White() // -1..1
    {
        s_ = s_ * 1664525u + 1013904223u;
        return static_cast<float>((s_ >> 8) & 0xFFFFFF) / 8388608.0f - 1.0f;
    }
    float Uniform() { return 0.5f * (White() + 1.0f); } // 0..1

private:
    uint32_t s_;
};

inline size_t Frames(double seconds)
{
    return static_cast<size_t>(seconds * kRate);
}

// A tone whose frequency (Hz) and amplitude follow functions of time; phase is integrated.
Buffer Tone(double seconds, const std::function<double(double)>& freq,
            const std::function<double(double)>& amp, const std::function<double(double)>& wave);

// Waveforms of a phase in cycles.
double Sine(double ph);
double Triangle(double ph);
double Square(double ph, double duty = 0.5); // softened edges
double Saw(double ph);                       // softened, few harmonics

// Envelopes of time t (seconds).
double Decay(double t, double tau);                                 // exp(-t/tau)
double AttackDecay(double t, double attack, double tau);            // linear attack then exp
double Window(double t, double len, double fadeIn, double fadeOut); // flat with ramps
double Lerp(double a, double b, double x);
double ExpSweep(double t, double len, double f0, double f1); // exponential glide

Buffer NoiseBurst(double seconds, uint32_t seed, const std::function<double(double)>& amp);

// In-place processing.
void LowPass(Buffer& b, const std::function<double(double)>& cutoff, double q = 0.707);
void HighPass(Buffer& b, const std::function<double(double)>& cutoff, double q = 0.707);
void BandPass(Buffer& b, const std::function<double(double)>& centre, double q);
void Drive(Buffer& b, double amount); // soft saturation
void Echo(Buffer& b, double delay, double feedback, int repeats);
void Mix(Buffer& into, const Buffer& b, double gain = 1.0, double at = 0.0);
void Gain(Buffer& b, double g);

// Removes DC, ramps both ends (no clicks), then scales to the common loudness with a peak limit.
void Finish(Buffer& b, double loudnessDb = -16.0, double peakLimit = 0.89);

double Peak(const Buffer& b);
double ActiveRms(const Buffer& b); // RMS over the part above -40 dB of the peak

void WriteWav(const Buffer& b, const std::filesystem::path& path); // 16-bit stereo, 44100 Hz

} // namespace snd
