/*
 * Turns the options and player records into a fixed byte layout and back, with SSettings as the
 * middle form between the file and the live globals. Loading runs DefaultSettings, then the values
 * to be kept from g_app, then DecodeSettings over them, then ApplySettings. Saving runs
 * CollectSettings, EncodeSettings and a write through a temporary file. Tables of member pointers
 * give the field order, and the current format uses the same tables for reading and writing; the
 * old format is only read.
 */
#include "game/settings.h"

#include "engine/appstate.h"
#include "engine/sound.h"
#include "game/machine.h"
#include "platform/win32/win32.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace
{
constexpr int DEFAULT_KEY_SLIDER = 50;
constexpr int DEFAULT_MOUSE_SLIDER = 37;
constexpr int DEFAULT_VOLUME = 93;

// One integer of a player record: a field of its own or one level set's entry of a per-set field.
struct SRecordField
{
    // Null for a per-set field, in which case perSet and set name the entry; Of relies on one of
    // the two pointers being set.
    int SPlayer::*single;
    int (SPlayer::*perSet)[4];
    int set;

    int& Of(SPlayer& p) const { return single ? p.*single : (p.*perSet)[set]; }
};

constexpr SRecordField One(int SPlayer::*field)
{
    return {field, nullptr, 0};
}
constexpr SRecordField OfSet(int (SPlayer::*field)[4], int set)
{
    return {nullptr, field, set};
}

// The integers of a "config.cf4" record in file order; the name follows them (at 68).
constexpr SRecordField RECORD_FIELDS[] = {
    One(&SPlayer::savedLevel),        One(&SPlayer::savedLevelSet),
    One(&SPlayer::savedScore),        One(&SPlayer::savedLives),
    OfSet(&SPlayer::completed, 0),    OfSet(&SPlayer::completed, 1),
    OfSet(&SPlayer::completed, 2),    OfSet(&SPlayer::completed, 3),
    OfSet(&SPlayer::currentLevel, 0), OfSet(&SPlayer::bestLevel, 0),
    OfSet(&SPlayer::currentLevel, 1), OfSet(&SPlayer::bestLevel, 1),
    OfSet(&SPlayer::currentLevel, 2), OfSet(&SPlayer::bestLevel, 2),
    OfSet(&SPlayer::currentLevel, 3), OfSet(&SPlayer::bestLevel, 3),
    One(&SPlayer::savedSuperParts),
};

// The same for a "config.cfg" record: sets 1 and 2 only; the name at 44.
constexpr SRecordField OLD_RECORD_FIELDS[] = {
    One(&SPlayer::savedLevel),        One(&SPlayer::savedLevelSet),
    One(&SPlayer::savedScore),        One(&SPlayer::savedLives),
    OfSet(&SPlayer::completed, 0),    OfSet(&SPlayer::completed, 1),
    OfSet(&SPlayer::currentLevel, 0), OfSet(&SPlayer::bestLevel, 0),
    OfSet(&SPlayer::currentLevel, 1), OfSet(&SPlayer::bestLevel, 1),
    One(&SPlayer::savedSuperParts),
};

// 17 integers of 4 bytes put the name at 68, and the old 11 put it at 44. A field added to a table
// stops the build here until the record size agrees, and a new size makes existing files
// unreadable as records.
static_assert(4 * std::size(RECORD_FIELDS) + SETTINGS_NAME_SIZE == SETTINGS_PLAYER_SIZE);
static_assert(4 * std::size(OLD_RECORD_FIELDS) + SETTINGS_NAME_SIZE == OLD_SETTINGS_PLAYER_SIZE);

// The header's bytes in file order: a flag (bit 0) or a value kept when it lies in its range
// (signed for the current player); outside it the value already there stays.
struct SHeaderByte
{
    bool SSettingsHeader::*flag;
    int SSettingsHeader::*value;
    bool isSigned;
    int low, high;
};

// Entry i describes byte i of the file, so reordering the rows changes the format.
constexpr SHeaderByte HEADER_BYTES[] = {
    {&SSettingsHeader::windowed, nullptr, false, 0, 1},
    {nullptr, &SSettingsHeader::modeIndex, false, 0, 255},
    {&SSettingsHeader::use32Bit, nullptr, false, 0, 1},
    {nullptr, &SSettingsHeader::keySpeedSlider, false, 0, 100},
    {nullptr, &SSettingsHeader::mouseSlider, false, 0, 100},
    {nullptr, &SSettingsHeader::musicVolume, false, 0, 100},
    {nullptr, &SSettingsHeader::soundVolume, false, 0, 100},
    {nullptr, &SSettingsHeader::currentPlayer, true, -1, MAX_PLAYERS - 1},
};
static_assert(std::size(HEADER_BYTES) == SETTINGS_HEADER_SIZE);

// Builds the value lowest byte first, so it needs no alignment: 2C 01 00 00 gives 44 + 256 = 300.
int ReadInt(const BYTE* p)
{
    const uint32_t v =
        uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return int32_t(v);
}

void WriteInt(BYTE* p, int value)
{
    // Shifting the unsigned form keeps negative values exact: -1 becomes four FF bytes, which
    // ReadInt turns back into -1.
    const uint32_t v = uint32_t(value);
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
    p[2] = BYTE(v >> 16);
    p[3] = BYTE(v >> 24);
}

// Both ends belong to the range.
bool InRange(int v, int low, int high)
{
    return v >= low && v <= high;
}

// Values outside their ranges take the defaults; a saved game that cannot be continued goes as
// a whole.
void CheckPlayer(SPlayer& p)
{
    // The file supplies only the first SETTINGS_NAME_SIZE bytes of the name; whatever the buffer
    // holds after them is cleared.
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
    // The score has no range of its own but goes with the rest: savedLives of 300 clears level,
    // set, score and lives together. savedSuperParts is judged separately above.
    if (!InRange(p.savedLevel, 0, LEVELS_PER_SET) || !InRange(p.savedLevelSet, 0, 3) ||
        !InRange(p.savedLives, 0, 255))
    {
        p.savedLevel = 0;
        p.savedLevelSet = 0;
        p.savedScore = 0;
        p.savedLives = 0;
    }
}

// A slot counts as in use when one of its first `sets` current levels is not 0.
bool UsesAnyLevel(const SPlayer& p, int sets)
{
    for (int set = 0; set < sets; ++set)
        if (p.currentLevel[set] != 0)
            return true;
    return false;
}

std::string PathOf(const char* fileName)
{
    // No separator is added, so it has to come from appDataPath or the file name.
    return std::string(g_app.appDataPath) + fileName;
}

// The last player stays what it was when no slot of the file is in use, and an old file's
// records, which have no sets 3 and 4, leave those of the players as they were.
void KeepWhatTheFileDoesNotHold(SSettings& settings, bool oldFormat)
{
    // Has to run before DecodeSettings, which replaces this as soon as it finds a slot in use.
    settings.lastPlayer = g_app.lastPlayer;
    if (!oldFormat)
        return;
    for (int slot = 0; slot < MAX_PLAYERS; ++slot)
        for (int set = 2; set < 4; ++set)
        {
            const SPlayer& was = g_app.players[slot];
            SPlayer& p = settings.players[slot];
            p.currentLevel[set] = was.currentLevel[set];
            p.bestLevel[set] = was.bestLevel[set];
            p.completed[set] = was.completed[set];
        }
}

bool ReadSettingsFile(const char* fileName, bool oldFormat)
{
    // Happens before the file is opened, so a missing file still resets the mode while the other
    // settings stay as they are.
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
    KeepWhatTheFileDoesNotHold(settings, oldFormat);
    // size is what was really read, so the unfilled end of data is not looked at. A short or empty
    // file still loads, with defaults for the header bytes it lacks.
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
    for (size_t i = 0; i < SETTINGS_HEADER_SIZE && i < size; ++i)
    {
        const SHeaderByte& field = HEADER_BYTES[i];
        // The byte FF means -1, no player, in the signed field but 255 in an unsigned one.
        const int value = field.isSigned ? int(int8_t(data[i])) : int(data[i]);
        // Only bit 0 counts for a flag, so 2 reads as false and 3 as true.
        if (field.flag)
            h.*field.flag = (value & 1) != 0;
        else if (InRange(value, field.low, field.high))
            h.*field.value = value;
    }

    const size_t recordSize = oldFormat ? OLD_SETTINGS_PLAYER_SIZE : SETTINGS_PLAYER_SIZE;
    const SRecordField* fields = oldFormat ? OLD_RECORD_FIELDS : RECORD_FIELDS;
    const size_t ints = oldFormat ? std::size(OLD_RECORD_FIELDS) : std::size(RECORD_FIELDS);
    // An old record fills only the first two sets. The other two still hold values carried over
    // from g_app, which must not make an empty slot look used.
    const int decidingSets = oldFormat ? 2 : 4;
    for (int slot = 0; slot < MAX_PLAYERS; ++slot)
    {
        const size_t at = SETTINGS_HEADER_SIZE + slot * recordSize;
        if (size < at + recordSize)
            break; // only whole records
        SPlayer& p = s.players[slot];
        for (size_t i = 0; i < ints; ++i)
            fields[i].Of(p) = ReadInt(data + at + 4 * i);
        // The name has to be in place before CheckPlayer clears the bytes after it.
        std::memcpy(p.name, data + at + 4 * ints, SETTINGS_NAME_SIZE);
        CheckPlayer(p);
        // Ends as the highest slot in use: with slots 0 and 2 filled it is 2, and the gap does not
        // matter.
        if (UsesAnyLevel(p, decidingSets))
            s.lastPlayer = slot;
    }

    // A current player whose record is not in use (a file saved while a new player was being
    // named) is no player: the game asks for one again.
    if (h.currentPlayer > s.lastPlayer)
        h.currentPlayer = -1;

    // Slots up to the last player start the two sets unknown to the old format at level 1,
    // replacing what was carried over; later slots keep theirs. With lastPlayer at -1 nothing is
    // changed.
    if (oldFormat)
        for (int slot = 0; slot <= s.lastPlayer && slot < MAX_PLAYERS; ++slot)
            for (int set = 2; set < 4; ++set)
            {
                s.players[slot].currentLevel[set] = 1;
                s.players[slot].bestLevel[set] = 1;
                s.players[slot].completed[set] = 0;
            }
}

// Writes all slots, used or not, so the length is fixed and out needs room for every record.
// lastPlayer is not stored; decoding works it out again from the levels.
void EncodeSettings(const SSettings& s, BYTE* out)
{
    for (size_t i = 0; i < SETTINGS_HEADER_SIZE; ++i)
    {
        const SHeaderByte& field = HEADER_BYTES[i];
        // A currentPlayer of -1 is stored as FF, which the signed read restores.
        out[i] = field.flag ? BYTE(s.header.*field.flag ? 1 : 0) : BYTE(s.header.*field.value);
    }
    for (int slot = 0; slot < MAX_PLAYERS; ++slot)
    {
        BYTE* at = out + SETTINGS_HEADER_SIZE + slot * SETTINGS_PLAYER_SIZE;
        // A copy, because Of returns a reference that can be written through and s is const.
        SPlayer p = s.players[slot];
        for (size_t i = 0; i < std::size(RECORD_FIELDS); ++i)
            WriteInt(at + 4 * i, RECORD_FIELDS[i].Of(p));
        std::memcpy(at + 4 * std::size(RECORD_FIELDS), p.name, SETTINGS_NAME_SIZE);
    }
}

// The counterpart of ApplySettings: a new setting belongs in both, or it is lost on saving or on
// loading.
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

// Only stores the values; no call here changes the display mode or the sound output.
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
    // The data goes to a second name first, so a write that stops short does not touch the
    // settings already on disk.
    FILE* f = qv::OpenFile(fresh.c_str(), "wb");
    bool written = false;
    if (f)
    {
        written = std::fwrite(data, 1, sizeof(data), f) == sizeof(data);
        // Buffered bytes may reach the disk only on closing, so a failed fclose counts as a failed
        // write. It stands first in the condition so that the file is closed even after a short
        // write.
        written = std::fclose(f) == 0 && written;
        written = written && std::rename(fresh.c_str(), path.c_str()) == 0;
        // Leaves no partial ".new" file behind when writing, closing or renaming fails.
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
