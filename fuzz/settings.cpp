// Settings reader on arbitrary bytes: the first byte picks the format, the rest is the file.
// Every value read back is within its range and every name ends within its 20 bytes; the
// encoded file reads back to the same settings.
#include "game/settings.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
bool InRange(int v, int low, int high)
{
    return v >= low && v <= high;
}

void Check(const SSettings& s)
{
    const SSettingsHeader& h = s.header;
    if (!InRange(h.modeIndex, 0, 255) || !InRange(h.keySpeedSlider, 0, 100) ||
        !InRange(h.mouseSlider, 0, 100) || !InRange(h.musicVolume, 0, 100) ||
        !InRange(h.soundVolume, 0, 100) || !InRange(h.currentPlayer, -1, MAX_PLAYERS - 1) ||
        !InRange(s.lastPlayer, -1, MAX_PLAYERS - 1))
        std::abort();
    for (const SPlayer& p : s.players)
    {
        if (std::memchr(p.name, 0, SETTINGS_NAME_SIZE + 1) == nullptr)
            std::abort();
        for (int set = 0; set < 4; ++set)
            if (!InRange(p.currentLevel[set], 0, 100) || !InRange(p.bestLevel[set], 0, 100) ||
                !InRange(p.completed[set], 0, 1))
                std::abort();
        if (!InRange(p.savedLevel, 0, 100) || !InRange(p.savedLevelSet, 0, 3) ||
            !InRange(p.savedSuperParts, 0, 3))
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool oldFormat = data[0] & 1;
    // The file as the loader sees it: at most its format's size, in a buffer of its own.
    size_t length = size - 1;
    const size_t most = oldFormat ? OLD_SETTINGS_FILE_SIZE : SETTINGS_FILE_SIZE;
    if (length > most)
        length = most;
    std::vector<BYTE> file(data + 1, data + 1 + length);

    SSettings s;
    DefaultSettings(s);
    DecodeSettings(file.data(), file.size(), oldFormat, s);
    Check(s);

    std::vector<BYTE> bytes(SETTINGS_FILE_SIZE);
    EncodeSettings(s, bytes.data());
    SSettings again;
    DefaultSettings(again);
    DecodeSettings(bytes.data(), bytes.size(), false, again);
    const SSettingsHeader& a = again.header;
    const SSettingsHeader& b = s.header;
    if (a.windowed != b.windowed || a.modeIndex != b.modeIndex || a.use32Bit != b.use32Bit ||
        a.keySpeedSlider != b.keySpeedSlider || a.mouseSlider != b.mouseSlider ||
        a.musicVolume != b.musicVolume || a.soundVolume != b.soundVolume ||
        a.currentPlayer != b.currentPlayer ||
        std::memcmp(again.players, s.players, sizeof(s.players)) != 0 ||
        again.lastPlayer != s.lastPlayer)
        std::abort();
    return 0;
}
