/*
 * Opens the BASS audio device, loads one music module and a fixed set of streams from paths in an
 * INI file, and plays them by handle. Init has to run before anything can sound: Play and
 * ToggleMusicOrder use the handles it stores and return early on a zero one. Load and playback
 * errors reach the player as message boxes carrying the BASS error code. Shutdown frees the
 * device, after which the handles must not be used.
 */
#include "engine/sound.h"

#include "platform/win32/win32.h"

#include <cstdio>
#include <string>

namespace
{
const char* const kTitle = "Quorvex 2";

void Report(HWND owner, const char* text)
{
    MessageBoxA(owner, text, kTitle, MB_ICONERROR);
}
} // namespace

CSound::CSound()
    : musicOrder(0), music(0), streams{}, musicVolume(0), soundVolume(0), musicIndex(0),
      playFailureShown(false)
{
}

bool CSound::Init(HWND window)
{
    char text[256];
    // The low word holds the major version and the high word the minor, so 0x00010002 is 2.1;
    // another version is turned away before the device is opened.
    if (BASS_GetVersion() != 0x00010002)
    {
        MessageBoxA(nullptr, "BASS version 2.1 was not loaded", "Incorrect BASS.DLL", MB_OK);
        return false;
    }
    if (!BASS_Init(1, 44100, 0, window, nullptr))
    {
        std::snprintf(text, sizeof text, "Can't initialize musics. (%d)", BASS_ErrorGetCode());
        Report(window, text);
        return false;
    }

    char folder[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof folder, folder);
    // A full path is needed: for a name without one the INI functions look in the Windows
    // directory.
    const std::string ini = std::string(folder) + "\\data\\audio.ini";

    char directory[512] = "";
    char name[100] = "";
    GetPrivateProfileStringA("general", "musics_directory", "", directory, sizeof directory,
                             ini.c_str());
    GetPrivateProfileStringA("musics", "music_1", "xxx", name, sizeof name, ini.c_str());
    // Joined without a separator, so the directory in the INI file has to end in a backslash.
    const std::string musicPath = std::string(directory) + name;
    music = BASS_MusicLoad(FALSE, musicPath.c_str(), 0, 0, BASS_MUSIC_RAMP | BASS_SAMPLE_LOOP, 0);
    if (!music)
    {
        std::snprintf(text, sizeof text, "Can't load music %i. (%d)", 0, BASS_ErrorGetCode());
        Report(window, text);
        return false;
    }
    // Makes a position change cut the notes still sounding, which matters when ToggleMusicOrder
    // jumps to another order.
    BASS_ChannelSetFlags(music, BASS_MUSIC_POSRESET);
    BASS_MusicSetAttribute(music, BASS_MUSIC_ATTRIB_AMPLIFY, 90);

    // Names up to the first absent key; the paths after it stay empty and fail to load.
    GetPrivateProfileStringA("general", "sounds_directory", "", directory, sizeof directory,
                             ini.c_str());
    std::string paths[SOUND_STREAM_COUNT];
    for (int i = 0; i < SOUND_STREAM_COUNT; ++i)
    {
        char key[16];
        std::snprintf(key, sizeof key, "sound_%d", i + 1);
        GetPrivateProfileStringA("sounds", key, "xxx", name, sizeof name, ini.c_str());
        if (std::string(name) == "xxx")
            break;
        paths[i] = std::string(directory) + name;
    }
    for (int i = 0; i < SOUND_STREAM_COUNT; ++i)
    {
        // Streams opened before a failure stay playable; the rest keep the zero from the
        // constructor, which Play turns away.
        streams[i] = BASS_StreamCreateFile(FALSE, paths[i].c_str(), 0, 0, 0);
        if (!streams[i])
        {
            std::snprintf(text, sizeof text, "Can't load stream %i. (%d)", i, BASS_ErrorGetCode());
            Report(window, text);
            return false;
        }
    }

    // -1 keeps the frequency and -101 the pan; just the volume is set, here to 75 of 100.
    BASS_ChannelSetAttributes(streams[2], -1, 75, -101);
    BASS_ChannelSetAttributes(streams[24], -1, 100, -101);
    BASS_ChannelSetAttributes(streams[25], -1, 100, -101);
    return true;
}

bool CSound::Play(int index, bool music, bool restart)
{
    if (!music && (index < 0 || index >= SOUND_STREAM_COUNT))
        return false;
    const DWORD channel = music ? this->music : streams[index];
    // Without a channel (no audio device, or a file that did not load) the game stays silent:
    // Init has already said so once.
    if (!channel)
        return false;
    BASS_ChannelStop(channel);
    if (!BASS_ChannelPlay(channel, restart))
    {
        if (!playFailureShown)
        {
            // Set before the box opens, as MessageBoxA pumps messages while it is up and Play
            // could be reached again.
            playFailureShown = true;
            char text[64];
            std::snprintf(text, sizeof text, "Can't play stream %i. (%d)", index,
                          BASS_ErrorGetCode());
            Report(nullptr, text);
        }
        return false;
    }
    return true;
}

bool CSound::SetVolume(int volume, bool music)
{
    BASS_SetConfig(music ? BASS_CONFIG_GVOL_MUSIC : BASS_CONFIG_GVOL_STREAM,
                   static_cast<DWORD>(volume));
    return true;
}

void CSound::Pause()
{
    BASS_Pause();
}

void CSound::Resume()
{
    BASS_Start();
}

BOOL CSound::ToggleMusicOrder()
{
    musicOrder = musicOrder == 0 ? 20 : 0;
    if (!music)
        return FALSE;
    // The low word is the order and the high word the row, so this lands on row 0.
    BOOL result = BASS_ChannelSetPosition(music, MAKELONG(musicOrder, 0));
    if (!result)
    {
        char text[64];
        std::snprintf(text, sizeof text, "Error. (%d)", BASS_ErrorGetCode());
        Report(nullptr, text);
    }
    return result;
}

void CSound::Shutdown()
{
    BASS_Stop();
    BASS_Free();
}
