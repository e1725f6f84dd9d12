// The settings file and the player records.
#pragma once

#include "engine/player.h"
#include "platform/win32/types.h"

#include <cstddef>

static constexpr int SETTINGS_NAME_SIZE = 20; // bytes of the name kept in the file

// File layout: an 8-byte header, then seven player records.
static constexpr size_t SETTINGS_HEADER_SIZE = 8;
static constexpr size_t SETTINGS_PLAYER_SIZE = 88;     // "config.cf4"
static constexpr size_t OLD_SETTINGS_PLAYER_SIZE = 64; // "config.cfg"
static constexpr size_t SETTINGS_FILE_SIZE =
    SETTINGS_HEADER_SIZE + MAX_PLAYERS * SETTINGS_PLAYER_SIZE;
static constexpr size_t OLD_SETTINGS_FILE_SIZE =
    SETTINGS_HEADER_SIZE + MAX_PLAYERS * OLD_SETTINGS_PLAYER_SIZE;
static_assert(SETTINGS_FILE_SIZE == 624 && OLD_SETTINGS_FILE_SIZE == 456);

// The header's values.
struct SSettingsHeader
{
    bool windowed;
    int modeIndex; // 0..255 as stored; the mode list checks it against its length
    bool use32Bit;
    int keySpeedSlider; // percent 0..100
    int mouseSlider;    // percent 0..100
    int musicVolume;    // 0..100
    int soundVolume;    // 0..100
    int currentPlayer;  // 0..6, -1: none
};

// Everything a settings file carries, plus the last player it implies.
struct SSettings
{
    SSettingsHeader header;
    SPlayer players[MAX_PLAYERS];
    int lastPlayer; // highest slot with a current level, -1: none
};

// What holds where a file says nothing: the built-in display choice, sliders 50 and 37, both
// volumes 93, no current player, empty player records.
void DefaultSettings(SSettings& settings);

// Reads the bytes of a settings file of either format into settings; whatever the file does not
// hold keeps what settings held (the loaders start from the defaults, the running game's last
// player and, for the old format, the players' sets 3 and 4). A file shorter than its format
// gives the header bytes it has and the player records it holds whole; bytes after the format's
// size are ignored. Header values outside their ranges are not taken; in a record they become
// 0 (a saved game that cannot be continued is dropped as a whole); names always end within
// their 20 bytes. The last player is the highest slot in use (sets 1 and 2 decide in the old
// format, which also gets level 1 in sets 3 and 4 for slots 0..last); a current player above
// it is none.
void DecodeSettings(const BYTE* data, size_t size, bool oldFormat, SSettings& settings);
// Writes the "config.cf4" bytes (SETTINGS_FILE_SIZE of them).
void EncodeSettings(const SSettings& settings, BYTE* out);

// The settings of the running game (application, machine, sound) and back.
void CollectSettings(SSettings& settings);
void ApplySettings(const SSettings& settings);

// Each reads the file of that name in the application-data folder; false when it cannot be
// opened (the display-mode index is 0 then, nothing else changes).
bool LoadSettings(const char* fileName);
bool LoadOldSettings(const char* fileName);
// Writes a new file and renames it over the old one, so a failed save leaves the old file
// whole. A failure shows "Could't create config".
bool SaveSettings(const char* fileName);
