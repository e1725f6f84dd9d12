// The sound library's operations the game uses: one tracker music channel and sample streams,
// mixed by our own mixer on SDL's audio device at 44100 Hz stereo.
#pragma once

#include "platform/win32/types.h"

#include <vector>

typedef DWORD HMUSIC;
typedef DWORD HSTREAM;
typedef DWORD HCHANNEL;

// Version 2.1 as the library reports it.
#define BASSVERSION 0x00010002

// Error codes (BASS_ErrorGetCode).
#define BASS_OK 0
#define BASS_ERROR_MEM 1
#define BASS_ERROR_FILEOPEN 2
#define BASS_ERROR_DRIVER 3
#define BASS_ERROR_HANDLE 5
#define BASS_ERROR_FORMAT 6
#define BASS_ERROR_POSITION 7
#define BASS_ERROR_INIT 8
#define BASS_ERROR_START 9
#define BASS_ERROR_ALREADY 14
#define BASS_ERROR_ILLTYPE 19
#define BASS_ERROR_ILLPARAM 20
#define BASS_ERROR_DEVICE 23
#define BASS_ERROR_NOTAVAIL 37
#define BASS_ERROR_FILEFORM 41
#define BASS_ERROR_UNKNOWN -1

// Channel flags.
#define BASS_SAMPLE_LOOP 4
#define BASS_MUSIC_RAMP 0x200
#define BASS_MUSIC_POSRESET 0x20000

// Music attributes.
#define BASS_MUSIC_ATTRIB_AMPLIFY 0

// Configuration options.
#define BASS_CONFIG_GVOL_STREAM 5
#define BASS_CONFIG_GVOL_MUSIC 6

DWORD BASS_GetVersion();
BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND win, const void* clsid);
BOOL BASS_Free();
BOOL BASS_Start();
BOOL BASS_Pause();
BOOL BASS_Stop();
int BASS_ErrorGetCode();
DWORD BASS_SetConfig(DWORD option, DWORD value);

// Tracker music (MOD, S3M, XM, IT...). length 0 = the whole file; freq 0 = the output rate.
HMUSIC BASS_MusicLoad(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags,
                      DWORD freq);
// Amplification 0..100 (50 = unchanged).
BOOL BASS_MusicSetAttribute(HMUSIC handle, DWORD attrib, DWORD value);

// A sample stream from a WAV, OGG, FLAC or MP3 file, decoded whole when created.
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags);

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
BOOL BASS_ChannelStop(DWORD handle);
// Music: LOWORD = order, HIWORD = row.
BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos);
// The flags are added to those the channel was made with.
BOOL BASS_ChannelSetFlags(DWORD handle, DWORD flags);
// freq -1 = unchanged, volume 0..100 or -1 = unchanged, pan -100..100 or -101 = unchanged.
BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int pan);

namespace qv::test
{
// Mix into a buffer instead of an audio device (for tests; set before BASS_Init).
void UseNullAudio(bool on);
// Make the next BASS_Init fail as if no audio device could be opened.
void FailAudioDevice(bool on);
// BASS_GetVersion answers this instead (0: the real version).
void FakeAudioVersion(DWORD version);
// Pull the mixer: writes frames x 2 floats (left, right), silence while paused or not started.
void MixAudio(float* stereo, int frames);
// Channels that BASS_ChannelPlay started while recording, in order.
void RecordChannelPlays(bool on);
std::vector<DWORD> TakeChannelPlays();
} // namespace qv::test
