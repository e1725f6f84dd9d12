/*
 * Serialises a module into the bytes of an .xm file: header with order table, then patterns, then
 * instruments with their sample data. Encode assembles everything in memory through a small byte
 * sink, and Write puts the result on disk. Since Encode runs first, a module it rejects throws
 * before a directory or file is touched.
 */
#include "sound/xm.h"

#include <fstream>
#include <stdexcept>

namespace xm
{
namespace
{
// Splits numbers by shifting, low byte first, so the output is little-endian on any host.
struct Out
{
    std::vector<uint8_t> b;
    void U8(uint32_t v) { b.push_back(static_cast<uint8_t>(v)); }
    void U16(uint32_t v)
    {
        U8(v & 255);
        U8((v >> 8) & 255);
    }
    void U32(uint32_t v)
    {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    // Writes exactly n bytes: longer text is cut, shorter text is padded. The fixed field sizes
    // depend on this.
    void Text(const std::string& s, size_t n, char pad = 0)
    {
        for (size_t i = 0; i < n; ++i)
            U8(i < s.size() ? static_cast<uint8_t>(s[i]) : static_cast<uint8_t>(pad));
    }
};
} // namespace

std::vector<uint8_t> Encode(const Module& m)
{
    if (m.orders.empty() || m.orders.size() > 256 || m.patterns.size() > 256 ||
        m.instruments.size() > 128)
        throw std::runtime_error("module out of range");
    Out o;
    o.Text("Extended Module: ", 17);
    o.Text(m.name, 20, ' ');
    o.U8(0x1A);
    o.Text("assetgen", 20, ' ');
    o.U16(0x0104);
    // The header size counts from this field itself: 4 bytes, eight 16-bit values and the 256-byte
    // order table make 276.
    o.U32(276);
    o.U16(static_cast<uint32_t>(m.orders.size()));
    o.U16(m.restart);
    o.U16(m.channels);
    o.U16(static_cast<uint32_t>(m.patterns.size()));
    o.U16(static_cast<uint32_t>(m.instruments.size()));
    o.U16(1); // linear frequency table
    o.U16(m.speed);
    o.U16(m.bpm);
    for (size_t i = 0; i < 256; ++i)
        o.U8(i < m.orders.size() ? m.orders[i] : 0);

    for (const Pattern& p : m.patterns)
    {
        // Packed separately because the packed size has to precede the data.
        Out d;
        for (int r = 0; r < p.rows; ++r)
            for (int c = 0; c < m.channels; ++c)
            {
                const Cell& x = p.cells[r * m.channels + c];
                // Bit 7 marks a packed cell and the low bits say which fields follow, in this
                // order. Note 49 with instrument 1 becomes 0x83, 49, 1; an empty cell is the
                // single byte 0x80.
                uint8_t flags = 0x80 | (x.note ? 1 : 0) | (x.instrument ? 2 : 0) |
                                (x.volume ? 4 : 0) | (x.effect ? 8 : 0) | (x.param ? 16 : 0);
                d.U8(flags);
                if (x.note)
                    d.U8(x.note);
                if (x.instrument)
                    d.U8(x.instrument);
                if (x.volume)
                    d.U8(x.volume);
                if (x.effect)
                    d.U8(x.effect);
                if (x.param)
                    d.U8(x.param);
            }
        o.U32(9);
        o.U8(0);
        o.U16(p.rows);
        o.U16(static_cast<uint32_t>(d.b.size()));
        o.b.insert(o.b.end(), d.b.begin(), d.b.end());
    }

    for (const Instrument& in : m.instruments)
    {
        // Size of the instrument header up to the sample header, this field included. Adding or
        // removing a field below must keep it at 263.
        o.U32(263);
        o.Text(in.name, 22);
        o.U8(0);
        o.U16(1);
        o.U32(40);
        // Maps all 96 notes to sample 0, the one sample of the instrument.
        for (int i = 0; i < 96; ++i)
            o.U8(0);
        // The format reserves twelve points, so unused ones are zero-filled. An envelope must not
        // hold more, as its size is written as the point count.
        for (int i = 0; i < 12; ++i)
        {
            if (i < static_cast<int>(in.envelope.size()))
            {
                o.U16(in.envelope[i].first);
                o.U16(in.envelope[i].second);
            }
            else
            {
                o.U16(0);
                o.U16(0);
            }
        }
        // A flat, centred panning envelope fills the slots; its type byte below is 0, so it stays
        // off.
        for (int i = 0; i < 12; ++i)
        {
            o.U16(i == 0 ? 0 : 10);
            o.U16(32);
        }
        o.U8(static_cast<uint32_t>(in.envelope.size()));
        o.U8(2);
        o.U8(in.sustainPoint < 0 ? 0 : in.sustainPoint);
        o.U8(0);
        o.U8(0);
        o.U8(0);
        o.U8(0);
        o.U8(0);
        // Bit 0 enables the volume envelope and bit 1 its sustain point. A negative sustainPoint
        // is stored as 0 above, and this bit tells it from a real point 0.
        o.U8(in.envelope.empty() ? 0 : (1 | (in.sustainPoint >= 0 ? 2 : 0)));
        o.U8(0);
        o.U8(0); // sine vibrato
        o.U8(in.vibratoSweep);
        o.U8(in.vibratoDepth);
        o.U8(in.vibratoRate);
        o.U16(in.fadeout);
        for (int i = 0; i < 22; ++i)
            o.U8(0);
        // sample header
        o.U32(static_cast<uint32_t>(in.data.size() * 2));
        o.U32(in.loop ? in.loopStart * 2 : 0);
        o.U32(in.loop ? in.loopLength * 2 : 0);
        o.U8(in.volume);
        o.U8(static_cast<uint8_t>(in.finetune));
        // 0x10 marks 16-bit data and bit 0 a forward loop.
        o.U8((in.loop ? 1 : 0) | 0x10);
        o.U8(in.panning);
        o.U8(static_cast<uint8_t>(in.relativeNote));
        o.U8(0);
        o.Text(in.name, 22);
        int16_t prev = 0;
        for (int16_t s : in.data)
        {
            // Samples are stored as differences: 100, 300, 250 become 100, 200, -50. A jump from
            // -30000 to 30000 wraps to -5536, and the reader's 16-bit sum wraps back to the right
            // value.
            o.U16(static_cast<uint16_t>(static_cast<int16_t>(s - prev)));
            prev = s;
        }
    }
    return o.b;
}

void Write(const Module& m, const std::filesystem::path& path)
{
    std::vector<uint8_t> bytes = Encode(m);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream f(path, std::ios::binary);
    if (!f)
        throw std::runtime_error("cannot write " + path.string());
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

} // namespace xm
