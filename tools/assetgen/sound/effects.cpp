// The 40 sound effects (sounds/sound_1.wav .. sound_40.wav), each made to fit what plays it.
#include "sound/effects.h"
#include "registry.h"
#include "sound/synth.h"

#include <string>

namespace snd
{
namespace
{

// Twelve semitones double the frequency: 0 gives 440 Hz, 12 gives 880 Hz and -12 gives 220 Hz.
double Note(double semisFromA4)
{
    return 440.0 * std::pow(2.0, semisFromA4 / 12.0);
}

// A short tone with a pitch glide and an exponential decay.
Buffer Blip(double len, double f0, double f1, double tau, double (*wave)(double),
            double attack = 0.002)
{
    // The glide is spread over the whole len while tau alone sets the fade, so with a short tau
    // the tone is nearly gone before f1 is reached.
    return Tone(
        len, [=](double t) { return ExpSweep(t, len, f0, f1); },
        [=](double t) { return AttackDecay(t, attack, tau); }, wave);
}

// Notes one after another (semitones from A4), each a decaying tone with a little fifth above.
Buffer Arpeggio(const std::vector<double>& notes, double step, double tau, double (*wave)(double),
                double tail = 0.25)
{
    Buffer out;
    // Each note lasts step + tail but the next begins after step, so the notes ring into each
    // other. Four notes with step 0.07 and tail 0.25 start at 0, 0.07, 0.14 and 0.21 s and end at
    // 0.53 s. out starts empty, so this counts on Mix lengthening its target.
    for (size_t i = 0; i < notes.size(); ++i)
    {
        double f = Note(notes[i]);
        Buffer n = Tone(
            step + tail, [=](double) { return f; },
            [=](double t) { return AttackDecay(t, 0.004, tau); }, wave);
        // The second voice is at twice the frequency, an octave up, with a quarter of the level
        // and a faster decay, so it brightens only the start of the note.
        Buffer h = Tone(
            step + tail, [=](double) { return f * 2.0; },
            [=](double t) { return 0.25 * AttackDecay(t, 0.004, tau * 0.6); }, Sine);
        Mix(n, h);
        Mix(out, n, 1.0, step * i);
    }
    return out;
}

// A plain sine with a 1 ms attack, used as the low body under noisier layers.
Buffer Thump(double len, double f0, double f1, double tau)
{
    return Blip(len, f0, f1, tau, Sine, 0.001);
}

// The noise gets its decay first and is then filtered by a band whose centre moves from c0 to c1
// over len. As tau is much shorter than len in the calls here, the ear mostly catches the c0 end
// of the sweep.
Buffer Crunch(double len, uint32_t seed, double c0, double c1, double tau)
{
    Buffer n = NoiseBurst(len, seed, [=](double t) { return AttackDecay(t, 0.001, tau); });
    BandPass(
        n, [=](double t) { return ExpSweep(t, len, c0, c1); }, 1.2);
    return n;
}

// Blip, Arpeggio and Tone are given a wave that takes the phase alone, so the duty cycle of Square
// has to be fixed in a named function such as this one.
double Pulse25(double ph)
{
    return Square(ph, 0.25);
}
double Pulse50(double ph)
{
    return Square(ph, 0.5);
}

Buffer Glass(uint32_t seed)
{
    // The pings draw from this generator while the noise bed uses seed + 1, so the two are
    // separate sequences. The draws come in a fixed order (pitch, start, decay, level); adding or
    // moving one changes all the pings after it.
    Noise rnd(seed);
    Buffer out =
        NoiseBurst(0.5, seed + 1, [](double t) { return 0.5 * AttackDecay(t, 0.001, 0.06); });
    HighPass(out, [](double) { return 3500.0; });
    for (int i = 0; i < 18; ++i)
    {
        double f = 2500 + 5000 * rnd.Uniform();
        // Multiplying two random numbers crowds the starts towards the beginning: two draws of 0.5
        // give 0.0625 s, where a single draw would give 0.125 s. The shards thin out as the sound
        // goes on.
        double at = 0.25 * rnd.Uniform() * rnd.Uniform();
        Buffer p = Blip(0.3, f, f * 0.98, 0.03 + 0.06 * rnd.Uniform(), Sine);
        Mix(out, p, 0.25 + 0.3 * rnd.Uniform(), at);
    }
    return out;
}

Buffer Drone(double len, double f, double buzz, uint32_t seed)
{
    // The pitch drifts by 2 percent either way at 0.7 Hz, and the level pulses between half and
    // full buzz times a second. For f = 82 that is about 80.4 to 83.6 Hz.
    Buffer b = Tone(
        len, [=](double t) { return f * (1 + 0.02 * std::sin(kTau * 0.7 * t)); },
        [=](double t)
        { return Window(t, len, 0.35, 0.6) * (0.75 + 0.25 * std::sin(kTau * buzz * t)); },
        Saw);
    LowPass(b, [](double) { return 1400.0; });
    // The noise shares the saw's window, so both layers fade in and out together; its band sits
    // two octaves above the tone, at 328 Hz for f = 82.
    Buffer n = NoiseBurst(len, seed, [=](double t) { return 0.3 * Window(t, len, 0.35, 0.6); });
    BandPass(
        n, [=](double) { return f * 4; }, 2.0);
    Mix(b, n);
    return b;
}

Buffer Boom(double len, double tau, uint32_t seed)
{
    // The sine falls from 160 to 35 Hz while the noise fades in 0.6 of its time and darkens, so
    // the end is mostly low rumble. Drive comes after the mix so that both layers are shaped as
    // one sound.
    Buffer b = Thump(len, 160, 35, tau);
    Buffer n =
        NoiseBurst(len, seed, [=](double t) { return 0.9 * AttackDecay(t, 0.002, tau * 0.6); });
    LowPass(n, [=](double t) { return ExpSweep(t, len, 3000, 150); });
    Mix(b, n);
    Drive(b, 1.6);
    return b;
}

// On top of the falling pitch runs a 55 Hz swing of 30 percent either way, fast enough to be heard
// as roughness and not as vibrato. Around 1000 Hz it moves between 700 and 1300 Hz.
Buffer Zap(double len, double f0, double f1, double tau)
{
    return Tone(
        len,
        [=](double t) { return ExpSweep(t, len, f0, f1) * (1 + 0.3 * std::sin(kTau * 55 * t)); },
        [=](double t) { return AttackDecay(t, 0.002, tau); }, Pulse25);
}

// Unlike the other noise helpers this one takes its attack from the caller and ties the decay to
// len, so a longer whoosh also fades more slowly.
Buffer Whoosh(double len, double c0, double c1, uint32_t seed, double attack)
{
    Buffer n = NoiseBurst(len, seed, [=](double t) { return AttackDecay(t, attack, len * 0.35); });
    BandPass(
        n, [=](double t) { return ExpSweep(t, len, c0, c1); }, 2.5);
    return n;
}

// Builds the raw sound for one index; MakeEffect levels it afterwards. The case numbers fix the
// file numbers, so cases can't be reordered freely, and an index outside 0 to 38 falls through to
// the default sound.
Buffer Make(int n)
{
    // Seeds depend on the index alone, so a rebuild gives the same noise. Layers within an effect
    // add small offsets to get noise of their own, such as seed + 5 below.
    uint32_t seed = 1000 + n * 17;
    switch (n)
    {
    case 0: // an opaque block breaks
    {
        // Three layers: a falling crunch, a low thud beneath it and a shorter, brighter crunch
        // 0.03 s later that reads as debris.
        Buffer b = Crunch(0.35, seed, 2200, 500, 0.08);
        Mix(b, Thump(0.25, 180, 70, 0.06), 0.9);
        Mix(b, Crunch(0.2, seed + 5, 4000, 1500, 0.03), 0.6, 0.03);
        Drive(b, 1.3);
        return b;
    }
    case 1: // ball and mixer impacts
    {
        Buffer b = Blip(0.12, 950, 620, 0.03, Triangle);
        Mix(b, Crunch(0.03, seed, 3000, 2000, 0.006), 0.5);
        return b;
    }
    case 2: // a ball meets a wall
    {
        Buffer b = Blip(0.16, 330, 240, 0.045, Sine);
        Mix(b, Blip(0.16, 1320, 1250, 0.02, Sine), 0.2);
        Mix(b, Crunch(0.03, seed, 1500, 900, 0.008), 0.4);
        return b;
    }
    case 3: // a block takes a hit but stands
    {
        // The partials stand at roughly 1 : 1.5 : 2.7, which is not a harmonic series, and the
        // higher ones fade sooner, so the hit rings like metal.
        Buffer b = Blip(0.25, 1480, 1470, 0.07, Sine);
        Mix(b, Blip(0.25, 2210, 2200, 0.05, Sine), 0.5);
        Mix(b, Blip(0.25, 3950, 3940, 0.03, Sine), 0.25);
        Mix(b, Crunch(0.02, seed, 5000, 4000, 0.004), 0.4);
        return b;
    }
    case 4: // wider bat
        // The wider bat climbs this chord and the narrower one plays the same four notes
        // downwards, which makes the two a pair by ear.
        return Arpeggio({0, 4, 7, 12}, 0.07, 0.12, Pulse50);
    case 5: // narrower bat
        return Arpeggio({12, 7, 4, 0}, 0.07, 0.12, Pulse50);
    case 6: // faster balls
    {
        Buffer b = Tone(
            0.45, [](double t) { return ExpSweep(t, 0.45, 300, 1800); },
            [](double t) { return Window(t, 0.45, 0.01, 0.12); }, Pulse25);
        LowPass(b, [](double) { return 4000.0; });
        return b;
    }
    case 7: // slower balls
    {
        Buffer b = Tone(
            0.6,
            [](double t)
            { return ExpSweep(t, 0.6, 900, 150) * (1 + 0.05 * std::sin(kTau * 9 * t)); },
            [](double t) { return Window(t, 0.6, 0.01, 0.2); }, Saw);
        LowPass(b, [](double t) { return ExpSweep(t, 0.6, 3000, 500); });
        return b;
    }
    case 8: // big balls
        // The wobble starts at up to 40 percent and dies away with exp(-6t), while the factor 1 +
        // t lifts the base from 110 to about 170 Hz by the end.
        return Tone(
            0.55,
            [](double t)
            { return 110 * (1 + 0.4 * std::exp(-t * 6) * std::sin(kTau * 14 * t)) * (1 + t); },
            [](double t) { return AttackDecay(t, 0.01, 0.18); }, Triangle);
    case 9: // normal-size balls, fire off
        return Arpeggio({7, 0}, 0.1, 0.12, Triangle);
    case 10: // mills
    {
        // The envelope swings all the way down to silence 22 times a second, chopping the noise
        // like passing blades; the tone mixed in below is left unchopped.
        Buffer b = NoiseBurst(
            0.7, seed,
            [](double t)
            { return Window(t, 0.7, 0.05, 0.25) * (0.5 + 0.5 * std::sin(kTau * 22 * t)); });
        BandPass(
            b, [](double t) { return ExpSweep(t, 0.7, 600, 2400); }, 3.0);
        Mix(b, Tone(
                   0.7, [](double t) { return ExpSweep(t, 0.7, 200, 420); },
                   [](double t) { return 0.4 * Window(t, 0.7, 0.05, 0.25); }, Triangle));
        return b;
    }
    case 11: // weapon picked up
    {
        // Two clicks 0.09 s apart, the second with a thud under it, and then three rising notes
        // from 0.16 s on.
        Buffer b = Crunch(0.06, seed, 2500, 1800, 0.015);
        Mix(b, Crunch(0.08, seed + 1, 1800, 1200, 0.02), 1.0, 0.09);
        Mix(b, Blip(0.1, 140, 90, 0.03, Sine), 0.8, 0.09);
        Mix(b, Arpeggio({-5, 0, 7}, 0.05, 0.1, Pulse25), 0.6, 0.16);
        return b;
    }
    case 12: // extra life
        return Arpeggio({0, 4, 7, 12, 16, 19, 24}, 0.075, 0.2, Pulse50, 0.35);
    case 13: // triple ball
        return Arpeggio({12, 12, 12}, 0.1, 0.06, Triangle);
    case 14: // score bonus
    {
        Buffer b = Arpeggio({19, 24}, 0.08, 0.15, Sine, 0.35);
        // The same two notes an octave higher (31 is 19 + 12), softer and shorter, add sparkle to
        // the first pair.
        Mix(b, Arpeggio({31, 36}, 0.08, 0.08, Sine, 0.3), 0.3);
        return b;
    }
    case 15: // wave line launched
    {
        Buffer b = Whoosh(0.8, 300, 3000, seed, 0.2);
        Mix(b, Tone(
                   0.8, [](double t) { return ExpSweep(t, 0.8, 220, 880); },
                   [](double t) { return 0.35 * Window(t, 0.8, 0.1, 0.3); }, Sine));
        return b;
    }
    case 16: // next level
        return Arpeggio({0, 7, 12, 16, 19, 24, 28}, 0.09, 0.3, Triangle, 0.5);
    case 17: // laser towers
    {
        Buffer b = Tone(
            0.7,
            [](double t)
            { return ExpSweep(t, 0.7, 150, 1200) * (1 + 0.1 * std::sin(kTau * 30 * t)); },
            [](double t) { return Window(t, 0.7, 0.02, 0.1); }, Pulse25);
        LowPass(
            b, [](double t) { return ExpSweep(t, 0.7, 600, 5000); }, 2.0);
        return b;
    }
    case 18: // rocket launch
    {
        Buffer b = Whoosh(0.8, 4000, 500, seed, 0.01);
        Mix(b, Thump(0.5, 90, 45, 0.15), 0.7);
        return b;
    }
    case 19: // gun shell
        return Boom(0.6, 0.12, seed);
    case 20: // machine-gun pair
    {
        Buffer b;
        for (int i = 0; i < 2; ++i)
        {
            // The second shot uses seed + 1, so it is not an exact copy of the first. Both are
            // joined before Drive, which treats them as one burst.
            Buffer s = Crunch(0.07, seed + i, 2600, 900, 0.018);
            Mix(s, Thump(0.06, 220, 110, 0.015), 0.8);
            Mix(b, s, 1.0, i * 0.075);
        }
        Drive(b, 1.5);
        return b;
    }
    case 21: // a shot ends at the edge
    {
        Buffer b = Crunch(0.35, seed, 1600, 300, 0.07);
        Mix(b, Thump(0.2, 140, 60, 0.05), 0.8);
        return b;
    }
    case 22: // laser beam
        return Zap(0.35, 2400, 300, 0.1);
    case 23: // falling blocks land
    {
        Buffer b = Thump(0.25, 120, 55, 0.06);
        Mix(b, Crunch(0.08, seed, 900, 400, 0.02), 0.6);
        return b;
    }
    case 24: // menu item activated
    {
        Buffer b = Blip(0.05, 1800, 1700, 0.012, Triangle);
        Mix(b, Blip(0.06, 1200, 1150, 0.015, Triangle), 0.9, 0.045);
        return b;
    }
    case 25: // menu focus moves
        return Blip(0.05, 2400, 2300, 0.01, Sine);
    case 26: // a ball is served
        return Tone(
            0.3,
            [](double t) { return 500 * (1 + 0.5 * std::exp(-t * 12) * std::sin(kTau * 18 * t)); },
            [](double t) { return AttackDecay(t, 0.003, 0.08); }, Triangle);
    case 27: // a transparent block breaks
        return Glass(seed);
    case 28: // the supply airplane
        return Drone(1.8, 82, 24, seed);
    case 29: // the bomber
        return Drone(2.0, 55, 18, seed);
    case 30: // a bomb drops
        return Tone(
            1.0, [](double t) { return ExpSweep(t, 1.0, 1800, 500); },
            [](double t) { return Window(t, 1.0, 0.05, 0.2) * 0.8; }, Sine);
    case 31: // fire balls
    {
        Buffer b = NoiseBurst(0.7, seed, [](double t) { return AttackDecay(t, 0.08, 0.25); });
        LowPass(b, [](double t) { return ExpSweep(t, 0.7, 800, 3000); });
        Noise r(seed + 3);
        // Fourteen tiny crackles are scattered over the first 0.6 s, each with its own seed. At
        // 0.02 s long they end before the 0.7 s of noise does.
        for (int i = 0; i < 14; ++i)
            Mix(b, Crunch(0.02, seed + 10 + i, 3000, 2000, 0.004), 0.7, 0.6 * r.Uniform());
        return b;
    }
    case 32: // crazy balls
        // The wobble's phase grows as (6 + 10t)t, so its momentary rate is 6 + 20t: 6 Hz at the
        // start and 20 Hz after 0.7 s.
        return Tone(
            0.7, [](double t) { return 600 * (1 + 0.35 * std::sin(kTau * (6 + 10 * t) * t)); },
            [](double t) { return Window(t, 0.7, 0.01, 0.2); }, Triangle);
    case 33: // shield
    {
        Buffer b;
        // The offsets form a major seventh chord, moved down five semitones. d also shifts the
        // vibrato phase and lengthens the attack from 0.05 to 0.16 s, so the voices don't move in
        // step and the higher ones open later. Each is kept at 0.3 because four are summed.
        for (double d : {0.0, 4.0, 7.0, 11.0})
            Mix(b, Tone(
                       0.8,
                       [=](double t)
                       { return Note(d - 5) * (1 + 0.004 * std::sin(kTau * 5 * t + d)); },
                       [=](double t) { return Window(t, 0.8, 0.05 + d * 0.01, 0.35) * 0.3; },
                       Triangle));
        Mix(b, Whoosh(0.8, 2000, 6000, seed, 0.3), 0.3);
        return b;
    }
    case 34: // ion-cannon beam
    {
        Buffer b = Zap(0.7, 1200, 90, 0.25);
        Mix(b, Whoosh(0.7, 5000, 800, seed, 0.005), 0.5);
        Drive(b, 1.4);
        return b;
    }
    case 35: // the super weapon fires
    {
        Buffer b = Boom(1.6, 0.45, seed);
        Mix(b,
            Tone(
                1.6, [](double t) { return ExpSweep(t, 1.6, 900, 60); },
                [](double t) { return 0.5 * Window(t, 1.6, 0.01, 0.6); }, Saw),
            0.6);
        return b;
    }
    case 36: // a battery part
    {
        Buffer b = Tone(
            0.45, [](double t) { return ExpSweep(t, 0.45, 400, 1600); },
            [](double t)
            { return AttackDecay(t, 0.01, 0.15) * (0.6 + 0.4 * std::sin(kTau * 40 * t)); },
            Pulse25);
        LowPass(b, [](double) { return 5000.0; });
        return b;
    }
    case 37: // the third battery part: super weapon ready
    {
        Buffer b = Tone(
            1.0, [](double t) { return ExpSweep(t, 1.0, 200, 1600); },
            [](double t)
            { return Window(t, 1.0, 0.02, 0.3) * (0.7 + 0.3 * std::sin(kTau * 24 * t)); },
            Saw);
        LowPass(
            b, [](double t) { return ExpSweep(t, 1.0, 500, 8000); }, 1.5);
        // The notes start at 0.75 s, over the end of the sweep, and the last one runs on to about
        // 1.24 s, so the finished sound is longer than the 1.0 s tone.
        Mix(b, Arpeggio({12, 19, 24}, 0.08, 0.2, Triangle), 0.5, 0.75);
        return b;
    }
    case 38: // hexagon
        return Arpeggio({24, 31, 28, 36}, 0.06, 0.09, Sine, 0.3);
    default: // 39: double balls
    {
        Buffer b = Tone(
            0.25,
            [](double t) { return 420 * (1 + 0.4 * std::exp(-t * 14) * std::sin(kTau * 20 * t)); },
            [](double t) { return AttackDecay(t, 0.003, 0.07); }, Triangle);
        // The second bounce repeats the first at 630 instead of 420 Hz, a fifth higher, and starts
        // at 0.18 s while the first is still sounding.
        Mix(b,
            Tone(
                0.25,
                [](double t)
                { return 630 * (1 + 0.4 * std::exp(-t * 14) * std::sin(kTau * 20 * t)); },
                [](double t) { return AttackDecay(t, 0.003, 0.07); }, Triangle),
            1.0, 0.18);
        return b;
    }
    }
}

} // namespace

Buffer MakeEffect(int index)
{
    Buffer b = Make(index);
    // menu ticks and wall taps sit a little lower than the game's events
    double loud = (index == 24 || index == 25) ? -19.0 : (index == 2 ? -17.0 : -16.0);
    // Levelling comes last, so gains inside Make mainly set the balance between layers. To make
    // one effect louder or softer as a whole, change its target here.
    Finish(b, loud);
    return b;
}

} // namespace snd

ASSETGEN_STEP("sound/effects")
{
    // Index i is written as file i + 1, so index 0 becomes sound_1.wav and index 39 becomes
    // sound_40.wav.
    for (int i = 0; i < 40; ++i)
        snd::WriteWav(snd::MakeEffect(i),
                      ctx.out / "sounds" / ("sound_" + std::to_string(i + 1) + ".wav"));
}
