// The game's music: one extended module composed here. Orders 0-19 are the first part (A minor,
// 125 BPM) and jump back to order 0; orders 20-35 are the second part (D minor, 140 BPM) and
// jump back to order 20, so either start position loops by itself.
#include "sound/music.h"
#include "registry.h"
#include "sound/synth.h"
#include "sound/xm.h"

#include <algorithm>
#include <array>

namespace snd
{
namespace
{

// Must match the number of entries in Chan, as it is also the row width of the pattern cells.
constexpr int kChannels = 8;
enum Chan
{
    kKick,
    kSnare,
    kHat,
    kBass,
    kPadA,
    kPadB,
    kLead,
    kArp
};
// Numbering starts at 1 because 0 in a pattern cell means no instrument. The order has to match
// the order in which Instruments() adds them.
enum Inst
{
    iKick = 1,
    iSnare,
    iHatClosed,
    iHatOpen,
    iBass,
    iPad,
    iLead,
    iPluck,
    iCrash
};

// Samples are made with one cycle in 168 frames (262.5 Hz, close to C-4); the relative note and
// finetune make C-4 sound at that pitch for the player's 8363 Hz reference.
constexpr int kCycle = 168;

// Works out how far the sample has to be transposed from the 8363 Hz reference, then splits that
// into whole semitones and 1/128ths. A 44100 Hz sample holding a C-4 needs 28.78 semitones, stored
// as relative note 29 and finetune -28.
void Tune(xm::Instrument& in, double sampleHz, double pitchHz)
{
    double semis = 12.0 * std::log2(sampleHz / 8363.0) - 12.0 * std::log2(pitchHz / 261.6256);
    int rel = static_cast<int>(std::lround(semis));
    in.relativeNote = static_cast<int8_t>(rel);
    in.finetune =
        static_cast<int8_t>(std::clamp<long>(std::lround((semis - rel) * 128), -128, 127));
}

std::vector<int16_t> Pcm(const Buffer& b, double peak = 0.8)
{
    double p = Peak(b);
    // A silent buffer has no peak to scale by, so its gain stays 1 and no division by zero occurs.
    double g = p > 0 ? peak / p : 1.0;
    std::vector<int16_t> out(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(b[i] * g, -1.0, 1.0) * 32767));
    return out;
}

// A loop of whole cycles: harmonics given by amplitude per partial; detuned copies add whole
// extra cycles over the loop so it still joins up.
Buffer Periodic(const std::vector<double>& partials, int cycles,
                const std::vector<int>& extraCycles)
{
    // Each voice makes a whole number of cycles in n frames, so the end meets the start without a
    // click. With cycles = 100 and extras 1 and -1, the loop is 16800 frames holding 100, 101 and
    // 99 cycles, a detune of about 17 cents. A short loop could not do this: one extra cycle in 4
    // would be a quarter higher.
    const int n = kCycle * cycles;
    Buffer b(n, 0.0f);
    std::vector<int> voices = {cycles};
    for (int e : extraCycles)
        voices.push_back(cycles + e);
    for (int v : voices)
        for (size_t k = 0; k < partials.size(); ++k)
        {
            // Leaves out partials that are silent or would lie above 16 kHz at the base pitch.
            if (partials[k] == 0 || (k + 1) * 262.5 * v / cycles > 16000)
                continue;
            // A different starting phase for each partial and voice keeps their peaks from piling
            // up at the loop start. The loop still joins, as the offset stays constant.
            double phase = 0.37 * (k + 1) * v;
            for (int i = 0; i < n; ++i)
                b[i] += static_cast<float>(
                    partials[k] * std::sin(kTau * (k + 1) * v * i / n + phase) / voices.size());
        }
    return b;
}

std::vector<xm::Instrument> Instruments()
{
    std::vector<xm::Instrument> ins;
    // For sounds that play once. Pcm brings each of them to the same peak, so the volume argument
    // is what balances the instruments against each other.
    auto oneShot = [&](const char* name, Buffer b, uint8_t vol)
    {
        xm::Instrument in;
        in.name = name;
        Finish(b, -14, 0.95);
        in.data = Pcm(b);
        in.volume = vol;
        Tune(in, kRate, 261.6256); // played at C-4 it sounds as made
        ins.push_back(in);
    };
    // 1 kick
    {
        Buffer b = Tone(
            0.4, [](double t) { return ExpSweep(t, 0.12, 160, 48); },
            [](double t) { return AttackDecay(t, 0.001, 0.12); }, Sine);
        Buffer c = NoiseBurst(0.01, 7, [](double t) { return AttackDecay(t, 0.0005, 0.003); });
        Mix(b, c, 0.4);
        Drive(b, 1.3);
        oneShot("kick", b, 64);
    }
    // 2 snare
    {
        Buffer b = NoiseBurst(0.28, 11, [](double t) { return AttackDecay(t, 0.001, 0.07); });
        BandPass(
            b, [](double) { return 2500.0; }, 0.6);
        Mix(b,
            Tone(
                0.12, [](double t) { return ExpSweep(t, 0.12, 240, 170); },
                [](double t) { return AttackDecay(t, 0.001, 0.04); }, Sine),
            0.8);
        oneShot("snare", b, 50);
    }
    // 3, 4 hats
    {
        Buffer b = NoiseBurst(0.06, 13, [](double t) { return AttackDecay(t, 0.0005, 0.012); });
        HighPass(b, [](double) { return 7000.0; });
        oneShot("hat", b, 30);
        Buffer o = NoiseBurst(0.35, 17, [](double t) { return AttackDecay(t, 0.001, 0.09); });
        HighPass(o, [](double) { return 6000.0; });
        oneShot("open hat", o, 26);
    }
    // For held sounds. The envelope is a list of (tick, level) points and sustain is the
    // zero-based index of the point held until key-off, after which fade takes the note down. The
    // returned pointer is good only until the next instrument is added, since ins may then move
    // its elements.
    auto looped = [&](const char* name, Buffer b, uint8_t vol,
                      std::vector<std::pair<uint16_t, uint16_t>> env, int sustain, uint16_t fade)
    {
        xm::Instrument in;
        in.name = name;
        in.data = Pcm(b, 0.7);
        in.loop = true;
        in.loopStart = 0;
        in.loopLength = static_cast<uint32_t>(b.size());
        in.volume = vol;
        in.envelope = std::move(env);
        in.sustainPoint = sustain;
        in.fadeout = fade;
        // The loops run at 262.5 Hz, a little above C-4, so the sample rate is given slightly
        // lower to cancel the difference. One-shots are made at their true pitch and need no such
        // correction.
        Tune(in, kRate * 261.6256 / 262.5, 261.6256);
        ins.push_back(in);
        return &ins.back();
    };
    // 5 bass: warm saw with a square body
    looped("bass", Periodic({1, 0.55, 0.3, 0.2, 0.12, 0.08, 0.05, 0.03}, 4, {}), 52,
           {{0, 64}, {6, 44}, {30, 36}}, 2, 2400);
    // 6 pad: detuned saws
    {
        std::vector<double> saw;
        for (int k = 1; k <= 14; ++k)
            saw.push_back(0.8 / k);
        // The long loop leaves room for the detuned copies. Starting the envelope at 0 and
        // reaching 48 at tick 12 gives the pad its soft entry.
        looped("pad", Periodic(saw, 100, {1, -1}), 30, {{0, 0}, {12, 48}, {40, 40}}, 2, 700);
    }
    // 7 lead: hollow square with vibrato
    {
        xm::Instrument* in =
            looped("lead", Periodic({1, 0, 0.33, 0, 0.2, 0, 0.14, 0, 0.1, 0, 0.06}, 4, {}), 40,
                   {{0, 0}, {2, 64}, {10, 50}, {40, 44}}, 3, 1600);
        in->vibratoDepth = 3;
        in->vibratoRate = 20;
        in->vibratoSweep = 30;
    }
    // 8 pluck: bright decaying tone for the arpeggios
    {
        Buffer b = Tone(
            0.7, [](double) { return 261.6256; },
            [](double t) { return AttackDecay(t, 0.002, 0.16); },
            [](double ph)
            { return Sine(ph) + 0.4 * Sine(2 * ph) + 0.2 * Sine(3 * ph) + 0.1 * Sine(5 * ph); });
        oneShot("pluck", b, 36);
    }
    // 9 crash
    {
        Buffer b = NoiseBurst(1.6, 23, [](double t) { return AttackDecay(t, 0.002, 0.45); });
        HighPass(b, [](double) { return 4000.0; });
        oneShot("crash", b, 30);
    }
    return ins;
}

// ---- composition ----

struct Chord
{
    int root;               // semitone of the root, 0 = C
    // Tones above 11 lie in the next octave: G is {7, 11, 14}, where 14 is the D above. Callers
    // split such values with / 12 and % 12 before XmNote.
    std::array<int, 3> tri; // chord tones as semitones above C (may exceed 11)
};

// Notes count from 1 at the lowest C, so XmNote(4, 0) is 49, the C-4 at which the samples sound as
// made. semitone is expected in 0 to 11.
uint8_t XmNote(int octave, int semitone)
{
    return static_cast<uint8_t>(12 * octave + semitone + 1);
}
// In the volume column 0x10 to 0x50 mean volume 0 to 64, so 40 becomes 0x38. A column value of 0
// means no volume is given, which is why the offset matters even for silence.
uint8_t Vol(int v)
{
    return static_cast<uint8_t>(0x10 + std::clamp(v, 0, 64));
}

// A small generator whose sequence depends only on the seed, so a section keeps its melody from
// build to build. The result is taken from the high bits, as the low bits of such a generator
// repeat quickly. n must be positive.
struct Rng
{
    uint32_t s;
    int Next(int n)
    {
        s = s * 1103515245u + 12345u;
        return static_cast<int>((s >> 16) % static_cast<uint32_t>(n));
    }
};

// Sections are filled in by position in ComposeMusic, so moving or inserting a field here silently
// shifts the meaning of those lists.
struct Section
{
    std::array<Chord, 4> chords;
    int drums = 1; // 0 none, 1 straight, 2 busy, 3 half time
    bool bass = true;
    bool pad = true;
    bool lead = false;
    bool arp = false;
    uint32_t melodySeed = 1;
    bool crash = false;
    int tempoBpm = 0;  // set on row 0 when non-zero
    int jumpTo = -1;   // position jump at the last row
    bool fill = false; // snare roll into the next pattern
};

const Chord Am{9, {9, 12, 16}}, F{5, {5, 9, 12}}, C{0, {0, 4, 7}}, G{7, {7, 11, 14}},
    E{4, {4, 8, 11}}, Dm{2, {2, 5, 9}}, Bb{10, {10, 14, 17}}, Gm{7, {7, 10, 14}}, A{9, {9, 13, 16}},
    Em{4, {4, 7, 11}};

// Replaces note, instrument and volume but leaves any effect in the cell alone. A later call on
// the same row and channel wins, which the crash and the fill rely on. A negative vol leaves the
// volume column empty.
void Put(xm::Pattern& p, int row, int ch, uint8_t note, uint8_t inst, int vol)
{
    xm::Cell& c = p.At(row, ch, kChannels);
    c.note = note;
    c.instrument = inst;
    c.volume = vol >= 0 ? Vol(vol) : 0;
}

// Writes one pattern of 64 rows: four bars of 16, one chord to each bar. Drums come first, then
// the parts that follow the chords, and effects last.
xm::Pattern Compose(const Section& s)
{
    xm::Pattern p;
    p.rows = 64;
    p.cells.assign(64 * kChannels, {});
    // drums
    for (int r = 0; r < 64; ++r)
    {
        int beat = r % 16;
        switch (s.drums)
        {
        case 1:
            // The extra kick on beat 10 comes only in the second and fourth bars, at rows 26 and
            // 58, to vary the straight beat.
            if (beat == 0 || beat == 8 || (beat == 10 && (r / 16) % 2 == 1))
                Put(p, r, kKick, XmNote(4, 0), iKick, 64);
            if (beat == 4 || beat == 12)
                Put(p, r, kSnare, XmNote(4, 0), iSnare, 56);
            if (r % 2 == 0)
                Put(p, r, kHat, XmNote(4, 0), beat == 14 ? iHatOpen : iHatClosed,
                    r % 4 == 0 ? 40 : 28);
            break;
        case 2:
            if (beat == 0 || beat == 6 || beat == 8 || beat == 11)
                Put(p, r, kKick, XmNote(4, 0), iKick, 64);
            if (beat == 4 || beat == 12 || (r == 62) || (r == 63))
                Put(p, r, kSnare, XmNote(4, 0), iSnare, r >= 62 ? 40 : 58);
            Put(p, r, kHat, XmNote(4, r % 4 == 2 ? 2 : 0),
                beat == 2 || beat == 10 ? iHatOpen : iHatClosed, r % 2 == 0 ? 36 : 22);
            break;
        case 3:
            if (beat == 0)
                Put(p, r, kKick, XmNote(4, 0), iKick, 60);
            if (beat == 8)
                Put(p, r, kSnare, XmNote(4, 0), iSnare, 48);
            if (r % 4 == 0)
                Put(p, r, kHat, XmNote(4, 0), iHatClosed, 26);
            break;
        default:
            break;
        }
    }
    // Shares the hat channel, so it must come after the drum loop to replace the hat on row 0.
    if (s.crash)
        Put(p, 0, kHat, XmNote(4, 0), iCrash, 48);
    // The roll hits rows 56 and 58 and then every row from 60, rising from volume 30 to 58. It
    // overwrites the snares the drum loop has put there.
    if (s.fill)
        for (int r = 56; r < 64; ++r)
            if (r % 2 == 0 || r >= 60)
                Put(p, r, kSnare, XmNote(4, 0), iSnare, 30 + (r - 56) * 4);
    Rng rng{s.melodySeed};
    // one motif per pattern, reused over the four chords with its pitches fitted to each
    std::array<int, 16> rhythm{};
    // The first row of each beat always sounds and doesn't use up a random number; the others
    // sound two times in five. Changing this rule would also change the pitches drawn after it.
    for (int i = 0; i < 16; ++i)
        rhythm[i] = (i % 4 == 0) ? 1 : (rng.Next(5) < 2 ? 1 : 0);
    std::array<int, 16> steps{};
    for (int i = 0; i < 16; ++i)
        steps[i] = rng.Next(5);
    for (int k = 0; k < 4; ++k)
    {
        const Chord& ch = s.chords[k];
        int base = k * 16;
        if (s.bass)
        {
            // root on the beat, octave and fifth between
            const int pat[8] = {0, 0, 12, 0, 7, 0, 12, 7};
            for (int i = 0; i < 8; ++i)
            {
                // For A minor (root 9) the octave step gives 21, which becomes octave 3, semitone
                // 9.
                int semi = ch.root + pat[i];
                Put(p, base + i * 2, kBass, XmNote(2 + semi / 12, semi % 12), iBass,
                    i % 2 == 0 ? 60 : 44);
            }
        }
        if (s.pad)
        {
            // The pad plays only the second and third chord tones, as the root is left to the
            // bass. The key-off on the bar's last row lets it fade before the next chord.
            Put(p, base, kPadA, XmNote(4 + ch.tri[1] / 12, ch.tri[1] % 12), iPad, 40);
            Put(p, base, kPadB, XmNote(4 + ch.tri[2] / 12, ch.tri[2] % 12), iPad, 36);
            p.At(base + 15, kPadA, kChannels).note = xm::kKeyOff;
            p.At(base + 15, kPadB, kChannels).note = xm::kKeyOff;
        }
        if (s.arp)
        {
            for (int i = 0; i < 16; i += 2)
            {
                // Climbs the three chord tones, repeats them an octave up, then starts again: A
                // minor gives 9, 12, 16, 21, 24, 28, 9, 12.
                int semi = ch.tri[(i / 2) % 3] + ((i / 6) % 2) * 12;
                Put(p, base + i, kArp, XmNote(4 + semi / 12, semi % 12), iPluck,
                    i % 4 == 0 ? 40 : 28);
            }
        }
        if (s.lead)
        {
            // walk over the chord tones and their neighbours in the scale
            int last = -1;
            for (int i = 0; i < 16; ++i)
            {
                if (!rhythm[i])
                    continue;
                // Steps 0 to 2 are the chord tones; 3 and 4 are the first two of them an octave
                // higher. The third bar moves the motif up by one step, with 4 wrapping to 0, so
                // it isn't a plain repeat.
                int step = (steps[i] + (k == 2 ? 1 : 0)) % 5;
                int tone = ch.tri[step % 3] + (step >= 3 ? 12 : 0);
                if (k == 3 && i >= 12)
                    tone = ch.tri[0] + 12; // settle at the end of a phrase
                // A repeated pitch is struck again only on a beat; elsewhere the note before it
                // simply rings on.
                if (tone == last && i % 4 != 0)
                    continue;
                Put(p, base + i, kLead, XmNote(4 + tone / 12, tone % 12), iLead,
                    i % 4 == 0 ? 52 : 42);
                last = tone;
            }
            // Only the fourth bar ends in a key-off, which takes the place of any note on row 63;
            // the other bars write their own value back.
            p.At(base + 15, kLead, kChannels).note =
                (k == 3) ? xm::kKeyOff : p.At(base + 15, kLead, kChannels).note;
        }
    }
    // Effect 0x0F sets the tempo for values from 32 up and the ticks per row below that, so 140
    // and 6 need two cells on row 0. They sit in the arp and pad columns after the notes are in
    // place. At 125 BPM and 6 ticks a row lasts 120 ms.
    if (s.tempoBpm)
    {
        xm::Cell& c = p.At(0, kArp, kChannels);
        c.effect = 0x0F;
        c.param = static_cast<uint8_t>(s.tempoBpm);
        xm::Cell& d = p.At(0, kPadB, kChannels);
        d.effect = 0x0F;
        d.param = 6;
    }
    // The jump sits on the last row, so the whole pattern is heard before the player moves to the
    // order given in jumpTo.
    if (s.jumpTo >= 0)
    {
        xm::Cell& c = p.At(63, kLead, kChannels);
        c.effect = 0x0B;
        c.param = static_cast<uint8_t>(s.jumpTo);
    }
    return p;
}

} // namespace

xm::Module ComposeMusic()
{
    xm::Module m;
    m.name = "Quorvex 2";
    m.channels = kChannels;
    m.speed = 6;
    m.bpm = 125;
    m.instruments = Instruments();

    // Returns the index of the new pattern for use in the order list, so one pattern can be played
    // many times while being stored once.
    auto add = [&](Section s)
    {
        m.patterns.push_back(Compose(s));
        return static_cast<uint8_t>(m.patterns.size() - 1);
    };
    // Part one: A minor.
    Section intro{{Am, F, C, G}, 3, true, true, false, false, 11, true, 125};
    Section intro2{{Am, F, C, G}, 1, true, true, false, true, 12};
    Section verse{{Am, F, C, G}, 1, true, true, true, false, 21};
    Section verse2{{Am, F, G, E}, 1, true, true, true, true, 22};
    Section chorus{{F, G, Am, Am}, 2, true, true, true, true, 31, true};
    Section chorus2{{F, G, C, E}, 2, true, true, true, true, 32};
    Section bridge{{Dm, Em, F, E}, 3, true, true, false, true, 41};
    verse2.fill = true;
    chorus2.fill = true;
    // Copied after chorus2 got its fill, so the outro has it too. It needs a pattern of its own: a
    // jump placed in chorus2 would fire at its first appearance and the song would never get past
    // it.
    Section outro = chorus2;
    outro.jumpTo = 0;
    uint8_t pIntro = add(intro), pIntro2 = add(intro2), pVerse = add(verse), pVerse2 = add(verse2),
            pChorus = add(chorus), pChorus2 = add(chorus2), pBridge = add(bridge),
            pOutro = add(outro);
    // This list must keep exactly 20 entries, because part two begins right after it and its final
    // pattern jumps to order 20.
    m.orders = {pIntro,   pIntro2,  pVerse,   pVerse2,  pVerse,  pVerse2, pChorus,
                pChorus2, pChorus,  pChorus2, pVerse,   pVerse2, pBridge, pBridge,
                pChorus,  pChorus2, pChorus,  pChorus2, pIntro2, pOutro};
    // Part two from order 20: D minor, quicker.
    Section b1{{Dm, Bb, F, C}, 3, true, true, false, true, 51, true, 140};
    Section b2{{Dm, Bb, F, C}, 2, true, true, true, true, 52};
    Section b3{{Gm, Bb, C, A}, 2, true, true, true, true, 53};
    Section b4{{Bb, C, Dm, Dm}, 2, true, true, true, false, 54, true};
    Section b5{{Gm, A, Dm, A}, 3, true, true, false, true, 55};
    b4.fill = true;
    Section bEnd = b3;
    bEnd.fill = true;
    bEnd.jumpTo = 20;
    uint8_t q1 = add(b1), q2 = add(b2), q3 = add(b3), q4 = add(b4), q5 = add(b5), qEnd = add(bEnd);
    std::vector<uint8_t> partTwo = {q1, q2, q3, q2, q3, q4, q3, q4,
                                    q5, q5, q2, q3, q4, q3, q4, qEnd};
    // The 16 entries take orders 20 to 35, with the jumping pattern last.
    m.orders.insert(m.orders.end(), partTwo.begin(), partTwo.end());
    m.restart = 0;
    return m;
}

} // namespace snd

ASSETGEN_STEP("sound/music")
{
    xm::Write(snd::ComposeMusic(), ctx.out / "music" / "theme.xm");
}
