#include "game/settings.h"

#include "engine/appstate.h"
#include "engine/sound.h"
#include "game/machine.h"
#include "platform/win32/win32.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
constexpr int DEFAULT_KEY_SLIDER = 50;
constexpr int DEFAULT_MOUSE_SLIDER = 37;
constexpr int DEFAULT_VOLUME = 93;

// Integer fields of a "config.cf4" record in file order; the name follows at 68.
int* RecordFields(SPlayer& p, int index)
{
    switch (index)
    {
    case 0:
        return &p.savedLevel;
    case 1:
        return &p.savedLevelSet;
    case 2:
        return &p.savedScore;
    case 3:
        return &p.savedLives;
    case 4:
        return &p.completed[0];
    case 5:
        return &p.completed[1];
    case 6:
        return &p.completed[2];
    case 7:
        return &p.completed[3];
    case 8:
        return &p.currentLevel[0];
    case 9:
        return &p.bestLevel[0];
    case 10:
        return &p.currentLevel[1];
    case 11:
        return &p.bestLevel[1];
    case 12:
        return &p.currentLevel[2];
    case 13:
        return &p.bestLevel[2];
    case 14:
        return &p.currentLevel[3];
    case 15:
        return &p.bestLevel[3];
    default:
        return &p.savedSuperParts;
    }
}
constexpr int RECORD_INTS = 17;

// The same for a "config.cfg" record: eleven integers, the name at 44.
int* OldRecordFields(SPlayer& p, int index)
{
    switch (index)
    {
    case 0:
        return &p.savedLevel;
    case 1:
        return &p.savedLevelSet;
    case 2:
        return &p.savedScore;
    case 3:
        return &p.savedLives;
    case 4:
        return &p.completed[0];
    case 5:
        return &p.completed[1];
    case 6:
        return &p.currentLevel[0];
    case 7:
        return &p.bestLevel[0];
    case 8:
        return &p.currentLevel[1];
    case 9:
        return &p.bestLevel[1];
    default:
        return &p.savedSuperParts;
    }
}
constexpr int OLD_RECORD_INTS = 11;

int ReadInt(const BYTE* p)
{
    const uint32_t v =
        uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return int32_t(v);
}

void WriteInt(BYTE* p, int value)
{
    const uint32_t v = uint32_t(value);
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
    p[2] = BYTE(v >> 16);
    p[3] = BYTE(v >> 24);
}

bool InRange(int v, int low, int high)
{
    return v >= low && v <= high;
}

// Values outside their ranges take the defaults; a saved game that cannot be continued goes as
// a whole.
void CheckPlayer(SPlayer& p)
{
    std::memset(p.name + SETTINGS_NAME_SIZE, 0, PLAYER_NAME_SIZE - SETTINGS_NAME_SIZE);
    for (int set = 0; set < 4; ++set)
    {
        if (!InRange(p.currentLevel[set], 0, LEVELS_PER_SET))
            p.currentLevel[set] = 0;
        if (!InRange(p.bestLevel[set], 0, LEVELS_PER_SET))
            p.bestLevel[set] = 0;
        if (!InRange(p.completed[set], 0, 1))
            p.completed[set] = 0;
    }
    if (!InRange(p.savedSuperParts, 0, 3))
        p.savedSuperParts = 0;
    if (!InRange(p.savedLevel, 0, LEVELS_PER_SET) || !InRange(p.savedLevelSet, 0, 3) ||
        !InRange(p.savedLives, 0, 255))
    {
        p.savedLevel = 0;
        p.savedLevelSet = 0;
        p.savedScore = 0;
        p.savedLives = 0;
    }
}

bool UsesAnyLevel(const SPlayer& p, int sets)
{
    for (int set = 0; set < sets; ++set)
        if (p.currentLevel[set] != 0)
            return true;
    return false;
}

std::string PathOf(const char* fileName)
{
    return std::string(g_app.appDataPath) + fileName;
}

bool ReadSettingsFile(const char* fileName, bool oldFormat)
{
    g_app.modeIndex = 0;
    FILE* f = qv::OpenFile(PathOf(fileName).c_str(), "rb");
    if (!f)
        return false;
    BYTE data[SETTINGS_FILE_SIZE];
    const size_t size =
        std::fread(data, 1, oldFormat ? OLD_SETTINGS_FILE_SIZE : SETTINGS_FILE_SIZE, f);
    std::fclose(f);

    SSettings settings;
    DefaultSettings(settings);
    DecodeSettings(data, size, oldFormat, settings);
    ApplySettings(settings);
    return true;
}
} // namespace

void DefaultSettings(SSettings& s)
{
    s.header.windowed = false;
    s.header.modeIndex = 0;
    s.header.use32Bit = false;
    s.header.keySpeedSlider = DEFAULT_KEY_SLIDER;
    s.header.mouseSlider = DEFAULT_MOUSE_SLIDER;
    s.header.musicVolume = DEFAULT_VOLUME;
    s.header.soundVolume = DEFAULT_VOLUME;
    s.header.currentPlayer = -1;
    std::memset(s.players, 0, sizeof(s.players));
    s.lastPlayer = -1;
}

void DecodeSettings(const BYTE* data, size_t size, bool oldFormat, SSettings& s)
{
    SSettingsHeader& h = s.header;
    const size_t head = size < SETTINGS_HEADER_SIZE ? size : SETTINGS_HEADER_SIZE;
    // Each header byte the file holds.
    for (size_t i = 0; i < head; ++i)
    {
        const BYTE b = data[i];
        switch (i)
        {
        case 0:
            h.windowed = (b & 1) != 0;
            break;
        case 1:
            h.modeIndex = b;
            break;
        case 2:
            h.use32Bit = (b & 1) != 0;
            break;
        case 3:
            if (b <= 100)
                h.keySpeedSlider = b;
            break;
        case 4:
            if (b <= 100)
                h.mouseSlider = b;
            break;
        case 5:
            if (b <= 100)
                h.musicVolume = b;
            break;
        case 6:
            if (b <= 100)
                h.soundVolume = b;
            break;
        default:
            h.currentPlayer = InRange(int8_t(b), -1, MAX_PLAYERS - 1) ? int8_t(b) : -1;
            break;
        }
    }

    const size_t recordSize = oldFormat ? OLD_SETTINGS_PLAYER_SIZE : SETTINGS_PLAYER_SIZE;
    const int ints = oldFormat ? OLD_RECORD_INTS : RECORD_INTS;
    const int decidingSets = oldFormat ? 2 : 4;
    for (int slot = 0; slot < MAX_PLAYERS; ++slot)
    {
        const size_t at = SETTINGS_HEADER_SIZE + slot * recordSize;
        if (size < at + recordSize)
            break; // only whole records
        SPlayer& p = s.players[slot];
        for (int i = 0; i < ints; ++i)
            *(oldFormat ? OldRecordFields(p, i) : RecordFields(p, i)) = ReadInt(data + at + 4 * i);
        std::memcpy(p.name, data + at + 4 * ints, SETTINGS_NAME_SIZE);
        CheckPlayer(p);
        if (UsesAnyLevel(p, decidingSets))
            s.lastPlayer = slot;
    }

    if (oldFormat)
        for (int slot = 0; slot <= s.lastPlayer; ++slot)
            for (int set = 2; set < 4; ++set)
            {
                s.players[slot].currentLevel[set] = 1;
                s.players[slot].bestLevel[set] = 1;
                s.players[slot].completed[set] = 0;
            }
}

void EncodeSettings(const SSettings& s, BYTE* out)
{
    const SSettingsHeader& h = s.header;
    out[0] = BYTE(h.windowed ? 1 : 0);
    out[1] = BYTE(h.modeIndex);
    out[2] = BYTE(h.use32Bit ? 1 : 0);
    out[3] = BYTE(h.keySpeedSlider);
    out[4] = BYTE(h.mouseSlider);
    out[5] = BYTE(h.musicVolume);
    out[6] = BYTE(h.soundVolume);
    out[7] = BYTE(h.currentPlayer);
    for (int slot = 0; slot < MAX_PLAYERS; ++slot)
    {
        BYTE* at = out + SETTINGS_HEADER_SIZE + slot * SETTINGS_PLAYER_SIZE;
        SPlayer p = s.players[slot];
        for (int i = 0; i < RECORD_INTS; ++i)
            WriteInt(at + 4 * i, *RecordFields(p, i));
        std::memcpy(at + 4 * RECORD_INTS, p.name, SETTINGS_NAME_SIZE);
    }
}

void CollectSettings(SSettings& s)
{
    s.header.windowed = g_app.windowed;
    s.header.modeIndex = g_app.modeIndex;
    s.header.use32Bit = g_app.use32Bit;
    s.header.keySpeedSlider = g_machine.keySpeedSlider;
    s.header.mouseSlider = g_machine.mouseSlider;
    s.header.musicVolume = g_sound.musicVolume;
    s.header.soundVolume = g_sound.soundVolume;
    s.header.currentPlayer = g_app.currentPlayer;
    std::memcpy(s.players, g_app.players, sizeof(s.players));
    s.lastPlayer = g_app.lastPlayer;
}

void ApplySettings(const SSettings& s)
{
    g_app.windowed = s.header.windowed;
    g_app.modeIndex = s.header.modeIndex;
    g_app.use32Bit = s.header.use32Bit;
    g_machine.keySpeedSlider = s.header.keySpeedSlider;
    g_machine.mouseSlider = s.header.mouseSlider;
    g_sound.musicVolume = s.header.musicVolume;
    g_sound.soundVolume = s.header.soundVolume;
    g_app.currentPlayer = s.header.currentPlayer;
    std::memcpy(g_app.players, s.players, sizeof(s.players));
    g_app.lastPlayer = s.lastPlayer;
}

bool LoadSettings(const char* fileName)
{
    return ReadSettingsFile(fileName, false);
}

bool LoadOldSettings(const char* fileName)
{
    return ReadSettingsFile(fileName, true);
}

bool SaveSettings(const char* fileName)
{
    SSettings settings;
    CollectSettings(settings);
    BYTE data[SETTINGS_FILE_SIZE];
    EncodeSettings(settings, data);

    const std::string path = qv::ResolvePath(PathOf(fileName));
    const std::string fresh = path + ".new";
    FILE* f = qv::OpenFile(fresh.c_str(), "wb");
    bool written = false;
    if (f)
    {
        written = std::fwrite(data, 1, sizeof(data), f) == sizeof(data);
        written = std::fclose(f) == 0 && written;
        written = written && std::rename(fresh.c_str(), path.c_str()) == 0;
        if (!written)
            std::remove(fresh.c_str());
    }
    if (!written)
    {
        MessageBoxA(nullptr, "Could't create config", "Quorvex 2", MB_ICONERROR);
        return false;
    }
    return true;
}
