// Music and sound: one tracker module switched between two order positions, 40 sample
// streams, the global volumes, and pause and resume of all output.
#pragma once

#include "platform/audio/bass.h"
#include "platform/win32/types.h"

static constexpr int SOUND_STREAM_COUNT = 40;

class CSound
{
public:
    CSound();

    // Loads the music and the 40 streams named in "data\audio.ini"; false after the first
    // failure, which shows its message.
    bool Init(HWND window);
    // Stops the music (index 0) or stream `index`, then plays it from the start (restart) or
    // from where it was. A channel that was never created fails quietly.
    bool Play(int index, bool music, bool restart);
    // Global music or effect volume, 0..100.
    bool SetVolume(int volume, bool music);
    void Pause();
    void Resume();
    // Moves the music to order 20 when it was at 0, else to 0.
    BOOL ToggleMusicOrder();
    void Shutdown();

    int musicOrder;
    HMUSIC music;
    HSTREAM streams[SOUND_STREAM_COUNT];
    int musicVolume;
    int soundVolume;
    int musicIndex;
    // Set once a failure of "Can't play stream" has been shown: later ones stay quiet.
    bool playFailureShown;
};

extern CSound g_sound;
