// The sound effects a test hears: null audio output, a short stream of its own behind each of the
// 40 effects of g_sound, and every effect that starts playing recorded by its index.
#pragma once

#include "engine/sound.h"
#include "platform/audio/bass.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace qv::test
{

class CSoundLog
{
public:
    CSoundLog()
    {
        std::memcpy(saved, g_sound.streams, sizeof saved);
        const std::vector<HSTREAM>& streams = Streams();
        for (int i = 0; i < SOUND_STREAM_COUNT; i++)
            g_sound.streams[i] = streams[i];
        qv::test::RecordChannelPlays(true);
    }
    ~CSoundLog()
    {
        qv::test::RecordChannelPlays(false);
        std::memcpy(g_sound.streams, saved, sizeof saved);
    }
    CSoundLog(const CSoundLog&) = delete;
    CSoundLog& operator=(const CSoundLog&) = delete;

    // The effects played since the log began or was cleared, in order.
    const std::vector<int>& Heard()
    {
        for (DWORD channel : qv::test::TakeChannelPlays())
            for (int i = 0; i < SOUND_STREAM_COUNT; i++)
                if (g_sound.streams[i] == channel)
                    heard.push_back(i);
        return heard;
    }
    int Count(int index)
    {
        int n = 0;
        for (int s : Heard())
            n += s == index;
        return n;
    }
    void Clear()
    {
        Heard();
        heard.clear();
    }

private:
    // A quarter of a millisecond of silence as a 16-bit mono WAV file.
    static std::vector<uint8_t> ShortWave()
    {
        const uint32_t rate = 44100, frames = 11, data = frames * 2;
        std::vector<uint8_t> w(44 + data, 0);
        size_t at = 0;
        auto text = [&](const char* s)
        {
            std::memcpy(&w[at], s, 4);
            at += 4;
        };
        auto word = [&](uint32_t v, int bytes)
        {
            for (int i = 0; i < bytes; i++)
                w[at++] = uint8_t(v >> (8 * i));
        };
        text("RIFF");
        word(36 + data, 4);
        text("WAVE");
        text("fmt ");
        word(16, 4);
        word(1, 2); // PCM
        word(1, 2); // mono
        word(rate, 4);
        word(rate * 2, 4);
        word(2, 2);
        word(16, 2);
        text("data");
        word(data, 4);
        return w;
    }

    // Made once per test program on the null output.
    static const std::vector<HSTREAM>& Streams()
    {
        static const std::vector<HSTREAM> streams = []
        {
            qv::test::UseNullAudio(true);
            BASS_Init(1, 44100, 0, nullptr, nullptr);
            const std::vector<uint8_t> wave = ShortWave();
            std::vector<HSTREAM> s;
            for (int i = 0; i < SOUND_STREAM_COUNT; i++)
                s.push_back(BASS_StreamCreateFile(TRUE, wave.data(), 0, DWORD(wave.size()), 0));
            return s;
        }();
        return streams;
    }

    HSTREAM saved[SOUND_STREAM_COUNT];
    std::vector<int> heard;
};

} // namespace qv::test
