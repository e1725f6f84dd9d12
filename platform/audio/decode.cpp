/*
 * Turns a sound file image held in memory into interleaved stereo floats at kRate. libsndfile
 * reads the bytes through the Mem callbacks, which share one MemoryFile cursor; DecodeSamples then
 * gathers the frames, brings them to two channels and resamples when the rate differs. The
 * caller's vector is written only after decoding has succeeded, so a failed call leaves it as it
 * was.
 */
#include "platform/audio/decode.h"

#include "platform/win32/files.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace qv::audio
{
bool ReadFileBytes(const char* path, std::vector<uint8_t>& out)
{
    std::string contents;
    if (!qv::ReadWholeFile(path, contents))
        return false;
    out.assign(contents.begin(), contents.end());
    return true;
}

namespace
{
struct MemoryFile
{
    const uint8_t* data;
    sf_count_t size;
    sf_count_t pos;
};

sf_count_t MemLength(void* user)
{
    return static_cast<MemoryFile*>(user)->size;
}

// A target outside 0..size returns -1 and leaves the cursor where it was; size itself is allowed
// and means end of data.
sf_count_t MemSeek(sf_count_t offset, int whence, void* user)
{
    auto* m = static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : m->size;
    sf_count_t to = base + offset;
    if (to < 0 || to > m->size)
        return -1;
    m->pos = to;
    return m->pos;
}

sf_count_t MemRead(void* ptr, sf_count_t count, void* user)
{
    auto* m = static_cast<MemoryFile*>(user);
    // Clamped to what is left: with 10 bytes remaining, a request for 4096 copies 10 and the next
    // one returns 0.
    sf_count_t n = std::min(count, m->size - m->pos);
    if (n <= 0)
        return 0;
    std::memcpy(ptr, m->data + m->pos, static_cast<size_t>(n));
    m->pos += n;
    return n;
}

sf_count_t MemWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t MemTell(void* user)
{
    return static_cast<MemoryFile*>(user)->pos;
}
} // namespace

bool DecodeSamples(const uint8_t* data, size_t size, std::vector<float>& stereo)
{
    SF_VIRTUAL_IO io = {MemLength, MemSeek, MemRead, MemWrite, MemTell};
    MemoryFile file = {data, static_cast<sf_count_t>(size), 0};
    SF_INFO info = {};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sf)
        return false;
    if (info.channels < 1 || info.samplerate < 1)
    {
        sf_close(sf);
        return false;
    }

    // Read everything, however long the header says it is.
    std::vector<float> raw;
    // Sized in samples, while sf_readf_float counts frames, hence got * channels below.
    std::vector<float> block(4096 * static_cast<size_t>(info.channels));
    sf_count_t got;
    while ((got = sf_readf_float(sf, block.data(), 4096)) > 0)
        raw.insert(raw.end(), block.begin(), block.begin() + got * info.channels);
    sf_close(sf);

    // Down or up to two channels.
    const size_t ch = static_cast<size_t>(info.channels);
    const size_t frames = raw.size() / ch;
    std::vector<float> two(frames * 2);
    for (size_t i = 0; i < frames; ++i)
    {
        float l = raw[i * ch];
        // Mono feeds both sides; channels after the second are dropped.
        float r = ch > 1 ? raw[i * ch + 1] : l;
        two[i * 2] = l;
        two[i * 2 + 1] = r;
    }

    if (info.samplerate == kRate)
    {
        stereo = std::move(two);
        return true;
    }

    // Linear resampling to the output rate.
    const double step = static_cast<double>(info.samplerate) / kRate;
    // The last output frame must not pass the last input one: 3 frames at 22050 Hz give step 0.5
    // and floor(2 / 0.5) + 1 = 5. Zero frames are split off because frames - 1 would wrap.
    const size_t outFrames =
        frames == 0 ? 0 : static_cast<size_t>(std::floor((frames - 1) / step)) + 1;
    stereo.assign(outFrames * 2, 0.0f);
    for (size_t i = 0; i < outFrames; ++i)
    {
        double at = i * step;
        size_t a = static_cast<size_t>(at);
        // The last frame has no successor, so it blends with itself.
        size_t b = std::min(a + 1, frames - 1);
        float t = static_cast<float>(at - a);
        stereo[i * 2] = two[a * 2] + (two[b * 2] - two[a * 2]) * t;
        stereo[i * 2 + 1] = two[a * 2 + 1] + (two[b * 2 + 1] - two[a * 2 + 1]) * t;
    }
    return true;
}
} // namespace qv::audio
