// The mixer behind the sound library's calls: one music channel and any number of sample
// streams, summed into 44100 Hz stereo floats for SDL's device or for a test that pulls it.
#include "platform/audio/bass.h"

#include "platform/audio/decode.h"

#include <SDL.h>
#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <utility>
#include <vector>

namespace
{
// One playing source. The music flag decides which members count: music reads from module, while a
// stream reads samples at pos.
struct SChannel
{
    bool music = false;
    std::unique_ptr<openmpt::module> module;
    std::vector<float> samples; // streams: interleaved stereo
    size_t pos = 0;             // streams: frame position
    bool playing = false;
    DWORD flags = 0;
    float volume = 1.0f;
    float pan = 0.0f;     // -1 left .. 1 right
    float amplify = 1.0f; // music: amplification / 50
};

struct SMixer;
void CloseOutput(SMixer& m);

struct SMixer
{
    // The device's thread mixes from the members: it is joined before they go.
    ~SMixer() { CloseOutput(*this); }

    // Held by the device callback for a whole mix, so calls that change channels or their
    // positions take it too.
    std::mutex lock;
    bool nullAudio = false;
    bool failDevice = false;
    bool initialised = false;
    bool paused = false;
    // 0 while no device is open, as with null audio or device 0; the channels then advance only
    // when MixAudio pulls them.
    SDL_AudioDeviceID device = 0;
    std::map<DWORD, std::unique_ptr<SChannel>> channels;
    DWORD nextHandle = 1;
    int gvolMusic = 100;
    int gvolStream = 100;
    // Holds one music channel's block before it is scaled and summed; kept between mixes to reuse
    // its memory.
    std::vector<float> scratch;
    bool recordPlays = false;
    std::vector<DWORD> plays;
};

SMixer& Mixer()
{
    static SMixer mixer;
    return mixer;
}

// Stops the device and joins its thread; the mixer's state stays.
void CloseOutput(SMixer& m)
{
    // Makes a repeated call harmless: the exit handler, BASS_Free and the destructor may each get
    // here.
    if (!m.device)
        return;
    // Waits for a running callback to end. The callback takes m.lock, so a caller holding that
    // lock here would deadlock.
    SDL_CloseAudioDevice(m.device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m.device = 0;
}

// The music player keeps state of its own from its first module on, which goes at exit in the
// reverse order of its making: the output stops before it, even when the program ends without
// freeing the sound.
void CloseOutputAtExitBeforeThePlayer()
{
    // The static initialiser registers the handler once, however many modules are loaded.
    // BASS_MusicLoad has already made the mixer by then, so the mixer outlives the handler.
    static const bool registered = std::atexit([] { CloseOutput(Mixer()); }) == 0;
    (void)registered;
}

std::atomic<int> g_error{BASS_OK};
DWORD g_fakeVersion = 0;

// Returns 0, which serves both as FALSE and as the invalid handle of the load calls.
BOOL Fail(int code)
{
    g_error = code;
    return FALSE;
}

BOOL Ok()
{
    g_error = BASS_OK;
    return TRUE;
}

// Needs m.lock held and room for frames * 2 floats in out. While paused or not initialised it
// leaves silence and no channel moves on.
void MixLocked(SMixer& m, float* out, int frames)
{
    std::fill(out, out + frames * 2, 0.0f);
    if (!m.initialised || m.paused || frames <= 0)
        return;
    const float gStream = m.gvolStream / 100.0f;
    const float gMusic = m.gvolMusic / 100.0f;
    for (auto& [handle, ch] : m.channels)
    {
        if (!ch->playing)
            continue;
        // Pan only lowers the opposite side: with volume 1 and pan 0.5, left is 0.5 and right
        // stays 1.
        const float left = ch->volume * (ch->pan > 0 ? 1.0f - ch->pan : 1.0f);
        const float right = ch->volume * (ch->pan < 0 ? 1.0f + ch->pan : 1.0f);
        if (ch->music)
        {
            m.scratch.resize(static_cast<size_t>(frames) * 2);
            size_t done = 0;
            // The module may return fewer frames than asked, so reading goes on until the block is
            // full or a read gives nothing.
            while (done < static_cast<size_t>(frames))
            {
                size_t got = 0;
                try
                {
                    got = ch->module->read_interleaved_stereo(qv::audio::kRate, frames - done,
                                                              m.scratch.data() + done * 2);
                }
                catch (...)
                {
                    // An exception must not leave the audio callback; it counts as the end of the
                    // music.
                    got = 0;
                }
                if (got == 0)
                    break;
                done += got;
            }
            const float g = gMusic * ch->amplify;
            for (size_t i = 0; i < done; ++i)
            {
                out[i * 2] += m.scratch[i * 2] * g * left;
                out[i * 2 + 1] += m.scratch[i * 2 + 1] * g * right;
            }
            // A short block means the module has ended. What it did deliver is already in the
            // output.
            if (done < static_cast<size_t>(frames))
                ch->playing = false;
            continue;
        }
        const size_t total = ch->samples.size() / 2;
        const float* src = ch->samples.data();
        for (int i = 0; i < frames; ++i)
        {
            // Checked before reading, so a stream that ends exactly with the block still counts as
            // playing until the next mix. The total == 0 test keeps an empty looping stream from
            // reading past its buffer.
            if (ch->pos >= total)
            {
                if (!(ch->flags & BASS_SAMPLE_LOOP) || total == 0)
                {
                    ch->playing = false;
                    break;
                }
                ch->pos = 0;
            }
            out[i * 2] += src[ch->pos * 2] * gStream * left;
            out[i * 2 + 1] += src[ch->pos * 2 + 1] * gStream * right;
            ++ch->pos;
        }
    }
    // Clamped after all channels are summed, so loud channels can still cancel each other out
    // before the limit applies.
    for (int i = 0; i < frames * 2; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void DeviceCallback(void*, Uint8* stream, int len)
{
    SMixer& m = Mixer();
    std::lock_guard<std::mutex> guard(m.lock);
    // A frame is two floats, 8 bytes: a buffer of 8192 bytes asks for 1024 frames.
    MixLocked(m, reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

// Looks a channel up; sets the error and returns null when the handle is not one.
SChannel* Find(SMixer& m, DWORD handle)
{
    if (!m.initialised)
    {
        g_error = BASS_ERROR_INIT;
        return nullptr;
    }
    auto it = m.channels.find(handle);
    if (it == m.channels.end())
    {
        g_error = BASS_ERROR_HANDLE;
        return nullptr;
    }
    // The map keeps ownership. The pointer is good only while the caller holds m.lock, since
    // BASS_Free destroys the channels.
    return it->second.get();
}

// The bytes a load call names: a memory block or a file, from offset, length 0 = to the end.
bool Source(BOOL mem, const void* file, DWORD offset, DWORD length, std::vector<uint8_t>& bytes)
{
    if (!file)
        return false;
    if (mem)
    {
        // The size of the block can't be checked here: the caller must provide offset + length
        // readable bytes.
        const auto* p = static_cast<const uint8_t*>(file) + offset;
        bytes.assign(p, p + length);
        return true;
    }
    if (!qv::audio::ReadFileBytes(static_cast<const char*>(file), bytes))
        return false;
    if (offset > bytes.size())
        return false;
    bytes.erase(bytes.begin(), bytes.begin() + offset);
    // A length past the end is cut to what the file has. For a 10-byte file and offset 4, length 3
    // keeps bytes 4 to 6 and length 20 keeps the last 6.
    if (length != 0 && length < bytes.size())
        bytes.resize(length);
    return true;
}

DWORD Add(SMixer& m, std::unique_ptr<SChannel> ch)
{
    // Needs m.lock held. Counting starts at 1, as 0 means failure, and BASS_Free doesn't reset it,
    // so a handle from before a restart doesn't name a new channel.
    DWORD handle = m.nextHandle++;
    m.channels[handle] = std::move(ch);
    g_error = BASS_OK;
    return handle;
}
} // namespace

DWORD BASS_GetVersion()
{
    return g_fakeVersion ? g_fakeVersion : BASSVERSION;
}

BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND win, const void* clsid)
{
    SMixer& m = Mixer();
    {
        std::lock_guard<std::mutex> guard(m.lock);
        if (m.initialised)
            return Fail(BASS_ERROR_ALREADY);
        if (device < -1 || device > 1)
            return Fail(BASS_ERROR_DEVICE);
    }
    if (m.failDevice)
        return Fail(BASS_ERROR_DRIVER);
    // Device 0 is "no sound": channels play, nothing is heard.
    if (!m.nullAudio && device != 0)
    {
        // SDL counts these starts, so each successful one needs its own SDL_QuitSubSystem: below
        // when opening fails, otherwise in CloseOutput.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return Fail(BASS_ERROR_DRIVER);
        SDL_AudioSpec want = {};
        want.freq = qv::audio::kRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = DeviceCallback;
        SDL_AudioSpec have = {};
        // With no changes allowed (the last 0), SDL converts for the hardware itself and the
        // callback gets stereo floats at kRate as asked.
        SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (id == 0)
        {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return Fail(BASS_ERROR_DRIVER);
        }
        m.device = id;
    }
    {
        std::lock_guard<std::mutex> guard(m.lock);
        // Set before the device is unpaused, as SDL opens it paused; the first callback then finds
        // the mixer ready.
        m.initialised = true;
        m.paused = false;
    }
    if (m.device)
        SDL_PauseAudioDevice(m.device, 0);
    return Ok();
}

BOOL BASS_Free()
{
    SMixer& m = Mixer();
    if (!m.initialised)
        return Fail(BASS_ERROR_INIT);
    // Comes before the lock is taken, because closing waits for a callback that may itself be
    // waiting for that lock.
    CloseOutput(m);
    std::lock_guard<std::mutex> guard(m.lock);
    m.channels.clear();
    m.initialised = false;
    m.paused = false;
    return Ok();
}

BOOL BASS_Start()
{
    SMixer& m = Mixer();
    {
        std::lock_guard<std::mutex> guard(m.lock);
        if (!m.initialised)
            return Fail(BASS_ERROR_INIT);
        m.paused = false;
    }
    // Called with m.lock released: SDL takes its device lock here, which it also holds while the
    // callback waits for m.lock.
    if (m.device)
        SDL_PauseAudioDevice(m.device, 0);
    return Ok();
}

BOOL BASS_Pause()
{
    SMixer& m = Mixer();
    {
        std::lock_guard<std::mutex> guard(m.lock);
        if (!m.initialised)
            return Fail(BASS_ERROR_INIT);
        // Silences pulled mixes as well, where there is no device to pause. The channels keep
        // their playing flag, so BASS_Start continues them.
        m.paused = true;
    }
    if (m.device)
        SDL_PauseAudioDevice(m.device, 1);
    return Ok();
}

BOOL BASS_Stop()
{
    SMixer& m = Mixer();
    {
        std::lock_guard<std::mutex> guard(m.lock);
        if (!m.initialised)
            return Fail(BASS_ERROR_INIT);
        // Unlike a pause, this ends each channel's play: after BASS_Start they stay silent until
        // played again, though their positions are kept.
        for (auto& [handle, ch] : m.channels)
            ch->playing = false;
        m.paused = true;
    }
    if (m.device)
        SDL_PauseAudioDevice(m.device, 1);
    return Ok();
}

int BASS_ErrorGetCode()
{
    return g_error;
}

DWORD BASS_SetConfig(DWORD option, DWORD value)
{
    SMixer& m = Mixer();
    std::lock_guard<std::mutex> guard(m.lock);
    if (option != BASS_CONFIG_GVOL_MUSIC && option != BASS_CONFIG_GVOL_STREAM)
    {
        g_error = BASS_ERROR_ILLTYPE;
        // 0 is a valid volume, so failure is reported as all bits set.
        return static_cast<DWORD>(-1);
    }
    if (value > 100)
    {
        g_error = BASS_ERROR_ILLPARAM;
        return static_cast<DWORD>(-1);
    }
    (option == BASS_CONFIG_GVOL_MUSIC ? m.gvolMusic : m.gvolStream) = static_cast<int>(value);
    g_error = BASS_OK;
    return value;
}

HMUSIC BASS_MusicLoad(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags,
                      DWORD freq)
{
    SMixer& m = Mixer();
    if (!m.initialised)
        return Fail(BASS_ERROR_INIT);
    std::vector<uint8_t> bytes;
    if (!Source(mem, file, offset, length, bytes))
        return Fail(BASS_ERROR_FILEOPEN);
    auto ch = std::make_unique<SChannel>();
    ch->music = true;
    ch->flags = flags;
    try
    {
        std::ostringstream log; // the player's messages are not ours to print
        ch->module = std::make_unique<openmpt::module>(bytes.data(), bytes.size(), log);
        // -1 repeats forever, 0 plays the module once.
        ch->module->set_repeat_count((flags & BASS_SAMPLE_LOOP) ? -1 : 0);
    }
    catch (...)
    {
        return Fail(BASS_ERROR_FILEFORM);
    }
    CloseOutputAtExitBeforeThePlayer();
    // Taken only now, so reading and parsing the file don't hold up the device's callback.
    std::lock_guard<std::mutex> guard(m.lock);
    return Add(m, std::move(ch));
}

BOOL BASS_MusicSetAttribute(HMUSIC handle, DWORD attrib, DWORD value)
{
    SMixer& m = Mixer();
    std::lock_guard<std::mutex> guard(m.lock);
    SChannel* ch = Find(m, handle);
    if (!ch)
        return FALSE;
    if (!ch->music)
        return Fail(BASS_ERROR_HANDLE);
    if (attrib != BASS_MUSIC_ATTRIB_AMPLIFY)
        return Fail(BASS_ERROR_ILLTYPE);
    if (value > 100)
        return Fail(BASS_ERROR_ILLPARAM);
    // 50 leaves the music as it is, 100 doubles it and 0 mutes it.
    ch->amplify = value / 50.0f;
    return Ok();
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags)
{
    SMixer& m = Mixer();
    if (!m.initialised)
        return Fail(BASS_ERROR_INIT);
    std::vector<uint8_t> bytes;
    if (!Source(mem, file, offset, length, bytes))
        return Fail(BASS_ERROR_FILEOPEN);
    auto ch = std::make_unique<SChannel>();
    ch->flags = flags;
    // The whole sound is decoded at load time, so the mixer only has to copy and scale floats.
    if (!qv::audio::DecodeSamples(bytes.data(), bytes.size(), ch->samples))
        return Fail(BASS_ERROR_FILEFORM);
    std::lock_guard<std::mutex> guard(m.lock);
    return Add(m, std::move(ch));
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart)
{
    SMixer& m = Mixer();
    std::lock_guard<std::mutex> guard(m.lock);
    SChannel* ch = Find(m, handle);
    if (!ch)
        return FALSE;
    // Without restart the channel goes on from where it is; a stream that doesn't loop and stands
    // at its end stops again in the next mix.
    if (restart)
    {
        if (ch->music)
            ch->module->set_position_order_row(0, 0);
        else
            ch->pos = 0;
    }
    ch->playing = true;
    if (m.recordPlays)
        m.plays.push_back(handle);
    return Ok();
}

BOOL BASS_ChannelStop(DWORD handle)
{
    SMixer& m = Mixer();
    std::lock_guard<std::mutex> guard(m.lock);
    SChannel* ch = Find(m, handle);
    if (!ch)
        return FALSE;
    ch->playing = false;
    return Ok();
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos)
{
    SMixer& m = Mixer();
    std::lock_guard<std::mutex> guard(m.lock);
    SChannel* ch = Find(m, handle);
    if (!ch)
        return FALSE;
    if (ch->music)
    {
        // Music positions pack the order in the low word and the row in the high word: 0x00100002
        // is order 2, row 16.
        const int order = LOWORD(pos);
        const int row = HIWORD(pos);
        if (order >= ch->module->get_num_orders())
            return Fail(BASS_ERROR_POSITION);
        ch->module->set_position_order_row(order, row);
        return Ok();
    }
    // Streams: bytes of 16-bit stereo.
    const QWORD frame = pos / 4;
    // Position 176400 is frame 44100, one second in. The frame just past the last is accepted; the
    // next mix then wraps or stops the stream.
    if (frame > ch->samples.size() / 2)
        return Fail(BASS_ERROR_POSITION);
    ch->pos = static_cast<size_t>(frame);
    return Ok();
}

BOOL BASS_ChannelSetFlags(DWORD handle, DWORD flags)
{
    SMixer& m = Mixer();
    std::lock_guard<std::mutex> guard(m.lock);
    SChannel* ch = Find(m, handle);
    if (!ch)
        return FALSE;
    // Flags are only added, so a loop once set stays. Streams read it in each mix, but a module
    // has to be told.
    ch->flags |= flags;
    if (ch->music)
        ch->module->set_repeat_count((ch->flags & BASS_SAMPLE_LOOP) ? -1 : 0);
    return Ok();
}

BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int pan)
{
    SMixer& m = Mixer();
    std::lock_guard<std::mutex> guard(m.lock);
    SChannel* ch = Find(m, handle);
    if (!ch)
        return FALSE;
    // -1 for volume and -101 for pan mean "leave unchanged". Both are checked before either is
    // stored, so a refused call changes nothing.
    if ((volume != -1 && (volume < 0 || volume > 100)) ||
        (pan != -101 && (pan < -100 || pan > 100)))
        return Fail(BASS_ERROR_ILLPARAM);
    // The output rate is fixed; a frequency other than "unchanged" is accepted and not applied.
    if (volume != -1)
        ch->volume = volume / 100.0f;
    if (pan != -101)
        ch->pan = pan / 100.0f;
    return Ok();
}

namespace qv::test
{
void UseNullAudio(bool on)
{
    // Read by BASS_Init only, so it has to be set before that call.
    Mixer().nullAudio = on;
}

void FakeAudioVersion(DWORD version)
{
    g_fakeVersion = version;
}

void FailAudioDevice(bool on)
{
    Mixer().failDevice = on;
}

void MixAudio(float* stereo, int frames)
{
    SMixer& m = Mixer();
    std::lock_guard<std::mutex> guard(m.lock);
    // Moves the channels on just as the device would, so successive calls return successive
    // stretches of sound.
    MixLocked(m, stereo, frames);
}

void RecordChannelPlays(bool on)
{
    SMixer& m = Mixer();
    std::lock_guard<std::mutex> guard(m.lock);
    m.recordPlays = on;
    // Cleared when switching off too: take the list before that.
    m.plays.clear();
}

std::vector<DWORD> TakeChannelPlays()
{
    SMixer& m = Mixer();
    std::lock_guard<std::mutex> guard(m.lock);
    // Leaves an empty list behind, so each call returns the plays since the one before.
    return std::exchange(m.plays, {});
}
} // namespace qv::test
